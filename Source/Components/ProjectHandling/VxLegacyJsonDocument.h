#pragma once

#include <juce_core/juce_core.h>

namespace VX::ProjectHandling
{
// The JSON text of an older project as JUCE's reader parses it. That reader, and the values it builds, recurse
// once per nesting level, so a text nested deeper than any project document would exhaust the stack: such a
// text is refused like one that is not JSON at all.
class VxLegacyJsonDocument
{
public:
    // Far deeper than the older format's documents, which nest six levels.
    static constexpr int MaximumNesting = 256;

    VxLegacyJsonDocument() = delete;

    // The parsed document; void when the text is no JSON or nests deeper than MaximumNesting.
    static juce::var parse(const juce::String& text);
    // Whether no array or object of the text lies deeper than the given number of levels; brackets inside
    // strings do not count.
    static bool nestsWithin(const juce::String& text, int maximumNesting);
};
} // namespace VX::ProjectHandling
