/*
 * The markup helpers of the HTML generator are compared with exact strings, since reports are put
 * together by joining their results. The tests cover the document start with its escaped title and
 * style sheet, the wrappers and fixed fragments, and the escaping of text. Line breaks are part of
 * the expected output, so a change in layout fails here as well.
 */
#include "Components/FileHandlers/VxHTMLGenerator.h"

#include <gmock/gmock.h>

#include <string>

using VX::FileHandling::VxHTMLGenerator;
using testing::HasSubstr;

namespace
{
TEST(VxHTMLGeneratorTest, DocumentStartCarriesTheTitleTheStyleSheetAndOpensTheBody)
{
    const auto start = VxHTMLGenerator::begin_html_titled("Side & <B>").toStdString();
    // rfind with start position 0 can match at the beginning alone, so this checks the prefix
    // without searching the whole document.
    EXPECT_EQ(start.rfind("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\" xml:lang=\"en\">"
                          "\n<head>\n<meta charset=\"utf-8\" />\n<title>Side &amp; &lt;B&gt;</title>\n<link rel=\"stylesheet\"",
                          0),
              0u);
    // The ampersand in the style sheet address is written as a reference, as an attribute value
    // requires.
    EXPECT_THAT(start, HasSubstr("family=Noto+Sans&amp;display=swap"));
    EXPECT_THAT(start, HasSubstr("swap\" />\n<style type=\"text/css\">\nbody{background: white;"));
    EXPECT_THAT(start, HasSubstr("\ntr:nth-child(odd) {background: #fafafa; }\n"));
    EXPECT_THAT(start, HasSubstr("\nth.timestamp{text-align: right; padding-left: 12pt; }\n"));
    EXPECT_THAT(start, testing::EndsWith("td.summary{text-align: right; font-weight: 600; }\n</style>\n</head>\n<body>\n"));
    // An empty title still yields its element.
    EXPECT_THAT(VxHTMLGenerator::begin_html_titled("").toStdString(), HasSubstr("<title></title>\n"));
}

TEST(VxHTMLGeneratorTest, ElementsWrapTheirText)
{
    struct Case
    {
        // The wrappers share this signature, which lets one loop check them all. A wrapper with
        // other parameters does not fit the table.
        juce::String (*wrap)(const juce::String&);
        const char* expected;
    };
    // The line breaks differ on purpose of use: headings, paragraphs, list items and the footnote
    // end with one, while the other inline elements do not, so they can be joined within a line.
    const Case cases[] = {
        {&VxHTMLGenerator::h2, "<h2>x</h2>\n"},
        {&VxHTMLGenerator::h3, "<h3>x</h3>\n"},
        {&VxHTMLGenerator::h4, "<h4>x</h4>\n"},
        {&VxHTMLGenerator::paragraph, "<p>x</p>\n"},
        {&VxHTMLGenerator::small, "<small>x</small>"},
        {&VxHTMLGenerator::sup, "<sup>x</sup>"},
        {&VxHTMLGenerator::footnote, "<span class='footnote'>x</span>\n"},
        {&VxHTMLGenerator::key, "<span class='key'>x</span>"},
        {&VxHTMLGenerator::value, "<span class='value'>x</span>"},
        {&VxHTMLGenerator::unit, "<span class='unit'>x</span>"},
        {&VxHTMLGenerator::preformatted, "<span class='preformatted'>x</span>"},
        {&VxHTMLGenerator::comment_block, "<span class='comment_block'>x</span>"},
        {&VxHTMLGenerator::list_item, "<li>x</li>\n"},
        {&VxHTMLGenerator::list_item_preformatted, "<li class='preformatted'>x</li>\n"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.wrap("x").toStdString(), entry.expected);
    EXPECT_EQ(VxHTMLGenerator::paragraph({}).toStdString(), "<p></p>\n");
    // Joined in document order, the fragments also show their pairing: end_page closes the div of
    // begin_page, and end_html closes both the body and the html element opened by
    // begin_html_titled.
    EXPECT_EQ((VxHTMLGenerator::begin_page() + VxHTMLGenerator::begin_list() + VxHTMLGenerator::end_list()
               + VxHTMLGenerator::line_break() + VxHTMLGenerator::horizontal_rule() + VxHTMLGenerator::end_page()
               + VxHTMLGenerator::end_html())
                  .toStdString(),
              "<div class='page'>\n<ul>\n</ul>\n<br>\n<hr>\n</div>\n</body>\n</html>\n");
    const auto logo = VxHTMLGenerator::logo().toStdString();
    EXPECT_THAT(logo, HasSubstr("width=\"41pt\" height=\"41pt\" style=\"float:right\" viewBox=\"0 0 128 128\""));
    EXPECT_THAT(logo, HasSubstr("<title>app_icon_128</title>"));
}

TEST(VxHTMLGeneratorTest, EscapeWritesTheFiveMarkupCharactersAsReferences)
{
    // Each ampersand in the input is escaped once: '<' becomes '&lt;' and not '&amp;lt;', which
    // would happen if ampersands were replaced after the other characters. The two-byte micro sign
    // passes through unchanged.
    EXPECT_EQ(VxHTMLGenerator::escape(juce::String::fromUTF8("a&b<c>d\"e'f \xc2\xb5m")).toStdString(),
              "a&amp;b&lt;c&gt;d&quot;e&#39;f \xc2\xb5m");
    EXPECT_EQ(VxHTMLGenerator::escape(juce::String::fromUTF8("\xc2\xb5m")).toStdString(), "\xc2\xb5m");
    EXPECT_EQ(VxHTMLGenerator::escape({}).toStdString(), "");
}
} // namespace
