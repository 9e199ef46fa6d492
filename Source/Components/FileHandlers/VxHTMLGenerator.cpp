/*
 * Produces the pieces of an HTML page as strings, which a caller joins in document order. The
 * begin and end functions are separate halves and nothing here checks that they are paired.
 * Styling lives in one table in the page head, and the snippets refer to it by class name. Text
 * passes through the wrapping functions unchanged, while the page title is escaped on its way in,
 * so other plain text has to go through escape() first.
 */
#include "Components/FileHandlers/VxHTMLGenerator.h"

#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::FileHandling
{
namespace
{
// One entry per rule; a line that ends without a comma continues on the next, so a lost comma
// merges two rules. The class names must match those in the snippets below. Spans floated right
// stack from the right edge inwards, so a unit has to be emitted before its value to appear behind
// it. The tr:last-child rule has the same weight as the odd-row rule and wins only because it
// comes later.
const char* const htmlStyleRules[] = {
    "body{background: white;font-family: 'Noto Sans', sans-serif;font-weight: 400; width: 200mm; margin-left: 20pt; }",
    "div.page{page-break-inside: avoid; }",
    "h2{margin-bottom: 2pt; }",
    "h2+p{margin-top: 2pt; }",
    "h3{border-bottom: 3px solid #a0a0a0; color: #1b1b1b; font-weight: 400 }",
    "li{line-height: 2em; list-style: none; margin-left: -38pt; }",
    "ul>ul{margin-bottom: 10pt; }",
    "ul+ul{margin-top: 15pt; margin-bottom: 15pt; }",
    "li.preformatted{display:inline-block; width: 200mm; }",
    "li:nth-child(even){background: #fafafa; }",
    "span.key{display: inline-block; font-weight: 400; color:black; margin-left: 8pt }",
    "span.value{float:right; display: inline-block; font-weight: 200; color: #17526b; margin-right: 8pt; }",
    "span.comment_block{float:right; color: #17526b; margin-right: 8pt; margin-left: 8pt; margin-bottom: 9pt;"
    "line-height: 1.4em; font-size: small; }",
    "span.preformatted{float:right; color: #17526b; margin-right: 8pt; margin-left: 8pt; margin-bottom: 9pt;"
    "line-height: 1.4em; font-size: small;overflow-x: auto; white-space: pre-wrap; white-space: -moz-pre-wrap; "
    "white-space: -pre-wrap; white-space: -o-pre-wrap; word-wrap: break-word; }",
    "span.unit{float:right; display: inline-block; font-weight: 400; color:black; margin-right: 8pt; }",
    "span.footnote{font-size: smaller; margin: 2pt; }",
    "table{width: 100%; }",
    "table{border-spacing: 0px; border-collapse: collapse }",
    "tr:nth-child(odd) {background: #fafafa; }",
    "tr:last-child{background: #ffffff; border-top: solid thin; border-color: #a0a0a0 }",
    "th{padding: 8pt; background: #d0d0d0; }",
    "th.index{text-align: right; }",
    "th.title{text-align: left; }",
    "th.timestamp{text-align: right; padding-left: 12pt; }",
    "td{padding: 8pt; }",
    "td.index{text-align: right; font-weight: 600; color:#17526b }",
    "td.title{text-align: left; width: 50%; }",
    "td.timestamp{text-align: right; font-family: 'Noto Sans', sans-serif; font-weight: 200; "
    "font-variant-numeric: tabular-nums; color: #17526b; }",
    "td.summary{text-align: right; font-weight: 600; }",
};

// Drawn in a 128-unit square and scaled to 41pt. The circles find their gradients through the ids
// disc and label, which share one namespace with the rest of the page, so other elements must not
// reuse them.
const char* const htmlLogoSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"41pt\" "
    "height=\"41pt\" style=\"float:right\" viewBox=\"0 0 128 128\" version=\"1.1\">\n"
    "<title>app_icon_128</title>\n"
    "<defs>\n"
    "<linearGradient id=\"disc\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#3a3a3a\"/><stop offset=\"1\" stop-color=\"#0c0c0c\"/></linearGradient>\n"
    "<linearGradient id=\"label\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
    "<stop offset=\"0\" stop-color=\"#2b8fb8\"/><stop offset=\"1\" stop-color=\"#17526b\"/></linearGradient>\n"
    "</defs>\n"
    "<circle cx=\"64\" cy=\"64\" r=\"62\" fill=\"url(#disc)\"/>\n"
    "<g fill=\"none\" stroke=\"#4a4a4a\" stroke-width=\"1\">"
    "<circle cx=\"64\" cy=\"64\" r=\"56\"/><circle cx=\"64\" cy=\"64\" r=\"50\"/>"
    "<circle cx=\"64\" cy=\"64\" r=\"44\"/><circle cx=\"64\" cy=\"64\" r=\"38\"/></g>\n"
    "<circle cx=\"64\" cy=\"64\" r=\"26\" fill=\"url(#label)\"/>\n"
    "<circle cx=\"64\" cy=\"64\" r=\"4\" fill=\"#f4f4f4\"/>\n"
    "</svg>\n";

// Leaves the text unescaped so that snippets can be nested: list_item(key("Pitch")) gives
// <li><span class='key'>Pitch</span></li>.
juce::String htmlWrap(const char* open, const juce::String& text, const char* close)
{
    return juce::String(open) + text + close;
}
} // namespace

juce::String VxHTMLGenerator::begin_html(const Data::VxProjectMetadata& metadata)
{
    // The lock is only prepared here and is requested by tryLock(). It then lives until the
    // return, so it still covers the reading of the title.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return {};
    return begin_html_titled(metadata.getProjectTitle());
}

// Expects the raw title: one escaped beforehand would show its entities as text. The body and html
// elements are left open for end_html() to close.
juce::String VxHTMLGenerator::begin_html_titled(const juce::String& projectTitle)
{
    juce::String html;
    html << "<!DOCTYPE html>\n"
         << "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">"
         << "\n<head>\n<meta charset=\"utf-8\" />\n<title>" << escape(projectTitle) << "</title>\n"
         << "<link rel=\"stylesheet\" href=\"https://fonts.googleapis.com/css2?family=Noto+Sans&amp;display=swap\" />\n"
         << "<style type=\"text/css\">\n";
    for (const auto* rule : htmlStyleRules)
        html << rule << "\n";
    html << "</style>\n</head>\n<body>\n";
    return html;
}

juce::String VxHTMLGenerator::end_html() { return "</body>\n</html>\n"; }
// The page class asks the browser not to break this block across printed sheets.
juce::String VxHTMLGenerator::begin_page() { return "<div class='page'>\n"; }
juce::String VxHTMLGenerator::end_page() { return "</div>\n"; }
juce::String VxHTMLGenerator::logo() { return htmlLogoSvg; }
juce::String VxHTMLGenerator::h2(const juce::String& text) { return htmlWrap("<h2>", text, "</h2>\n"); }
juce::String VxHTMLGenerator::h3(const juce::String& text) { return htmlWrap("<h3>", text, "</h3>\n"); }
juce::String VxHTMLGenerator::h4(const juce::String& text) { return htmlWrap("<h4>", text, "</h4>\n"); }
juce::String VxHTMLGenerator::paragraph(const juce::String& text) { return htmlWrap("<p>", text, "</p>\n"); }
juce::String VxHTMLGenerator::small(const juce::String& text) { return htmlWrap("<small>", text, "</small>"); }
juce::String VxHTMLGenerator::sup(const juce::String& text) { return htmlWrap("<sup>", text, "</sup>"); }

juce::String VxHTMLGenerator::footnote(const juce::String& text)
{
    return htmlWrap("<span class='footnote'>", text, "</span>\n");
}

juce::String VxHTMLGenerator::key(const juce::String& text) { return htmlWrap("<span class='key'>", text, "</span>"); }

juce::String VxHTMLGenerator::value(const juce::String& text)
{
    return htmlWrap("<span class='value'>", text, "</span>");
}

juce::String VxHTMLGenerator::unit(const juce::String& text) { return htmlWrap("<span class='unit'>", text, "</span>"); }

juce::String VxHTMLGenerator::preformatted(const juce::String& text)
{
    return htmlWrap("<span class='preformatted'>", text, "</span>");
}

// Line breaks in this text collapse into spaces as usual in HTML, whereas the style of
// preformatted() keeps them and still wraps long lines.
juce::String VxHTMLGenerator::comment_block(const juce::String& text)
{
    return htmlWrap("<span class='comment_block'>", text, "</span>");
}

juce::String VxHTMLGenerator::begin_list() { return "<ul>\n"; }
juce::String VxHTMLGenerator::end_list() { return "</ul>\n"; }
juce::String VxHTMLGenerator::list_item(const juce::String& text) { return htmlWrap("<li>", text, "</li>\n"); }

juce::String VxHTMLGenerator::list_item_preformatted(const juce::String& text)
{
    // The class makes the item an inline block, which encloses the floated span inside it; a plain
    // item would not grow with its floats.
    return htmlWrap("<li class='preformatted'>", text, "</li>\n");
}

juce::String VxHTMLGenerator::line_break() { return "<br>\n"; }
juce::String VxHTMLGenerator::horizontal_rule() { return "<hr>\n"; }

// Works in one pass over the original characters, so the ampersands it inserts are not escaped
// again: "<b>" becomes "&lt;b&gt;". Calling it twice on the same text does double them, turning
// "&" into "&amp;amp;".
juce::String VxHTMLGenerator::escape(const juce::String& text)
{
    juce::String escaped;
    // Only a starting size to save reallocations; the string grows past it when characters are
    // replaced by longer entities.
    escaped.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto character : text)
    {
        switch (character)
        {
            case '&': escaped << "&amp;"; break;
            case '<': escaped << "&lt;"; break;
            case '>': escaped << "&gt;"; break;
            case '"': escaped << "&quot;"; break;
            // Needed as much as the double quote, since the snippets here put their attribute
            // values in single quotes.
            case '\'': escaped << "&#39;"; break;
            default: escaped << juce::String::charToString(character); break;
        }
    }
    return escaped;
}
} // namespace VX::FileHandling
