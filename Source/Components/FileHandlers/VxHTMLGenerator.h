#pragma once

#include <juce_core/juce_core.h>

namespace VX::Data
{
struct VxProjectMetadata;
}

namespace VX::FileHandling
{
// The pieces every HTML report of the application is made of: the document start with its style sheet,
// the document end, the logo and one operation per element. The wrappers insert their text as it is;
// callers pass values from the project or a file through escape first. Apart from begin_html every
// operation is a pure text function, callable from any thread.
class VxHTMLGenerator
{
public:
    VxHTMLGenerator() = delete;

    // The document start up to the opened body, titled with the project title (escaped). Only try-locks
    // the project data for reading: empty text while the data is busy.
    static juce::String begin_html(const Data::VxProjectMetadata& metadata);
    // The document start for a title already read under a hold of the project data.
    static juce::String begin_html_titled(const juce::String& projectTitle);
    static juce::String end_html();
    static juce::String begin_page();
    static juce::String end_page();
    static juce::String logo();
    static juce::String h2(const juce::String& text);
    static juce::String h3(const juce::String& text);
    static juce::String h4(const juce::String& text);
    static juce::String paragraph(const juce::String& text);
    static juce::String small(const juce::String& text);
    static juce::String sup(const juce::String& text);
    static juce::String footnote(const juce::String& text);
    static juce::String key(const juce::String& text);
    static juce::String value(const juce::String& text);
    static juce::String unit(const juce::String& text);
    static juce::String preformatted(const juce::String& text);
    static juce::String comment_block(const juce::String& text);
    static juce::String begin_list();
    static juce::String end_list();
    static juce::String list_item(const juce::String& text);
    static juce::String list_item_preformatted(const juce::String& text);
    static juce::String line_break();
    static juce::String horizontal_rule();

    // The text with & < > " ' written as character references, so that it stands as text in a page.
    static juce::String escape(const juce::String& text);
};
} // namespace VX::FileHandling
