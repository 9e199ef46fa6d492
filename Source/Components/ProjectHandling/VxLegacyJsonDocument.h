#pragma once

#include <juce_core/juce_core.h>

namespace VX::ProjectHandling
{
// The JSON text of an older project as JUCE's reader parses it. That reader, and the values it builds, recurse
// once per nesting level, so a text nested deeper than any project document would exhaust the stack; it collects
// an integer in 64 bits and an exponent in 32 without a bound, so a longer one overflows into some other, ordinary
// value. Such texts are refused like one that is not JSON at all.
class VxLegacyJsonDocument
{
public:
    // Far deeper than the older format's documents, which nest six levels.
    static constexpr int MaximumNesting = 256;

    VxLegacyJsonDocument() = delete;

    // The parsed document; void when the text is no JSON, nests deeper than MaximumNesting or holds a number
    // the reader cannot count.
    static juce::var parse(const juce::String& text);
    // Whether no array or object of the text lies deeper than the given number of levels; brackets inside
    // strings do not count.
    static bool nestsWithin(const juce::String& text, int maximumNesting);
    // Whether every number outside the strings of the text is one the reader counts: an integer within 64 bits and
    // an exponent of at most nine digits (any exponent that long makes the number infinite or zero).
    static bool countsEveryNumber(const juce::String& text);
};
} // namespace VX::ProjectHandling
