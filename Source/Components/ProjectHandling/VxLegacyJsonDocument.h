#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>

namespace VX::ProjectHandling
{
// The JSON text of an older project as JUCE's reader parses it. That reader, and the values it builds, recurse
// once per nesting level, so a text nested deeper than any project document would exhaust the stack; its number
// reading overflows its counters on long numbers, so it reads each number only as VxJsonNumberCanonicalizer
// rewrites it. Texts it could not read safely are refused like one that is not JSON at all.
class VxLegacyJsonDocument
{
public:
    // Far deeper than the older format's documents, which nest six levels.
    static constexpr int MaximumNesting = 256;

    VxLegacyJsonDocument() = delete;

    // The parsed document of a UTF-8 text, whose strings are made valid UTF-8 as every reader makes them; void
    // when the text is no JSON (a minus before anything but a digit, a number with leading zeros included), nests
    // deeper than MaximumNesting or holds a number beyond the range of a double. For the last two, which may well
    // be JSON, the reason is put into refusal when one is given.
    static juce::var parse(std::string_view text, std::string* refusal = nullptr);
    // The file's bytes as the text to parse: without a UTF-8 byte-order mark, and a file with a UTF-16
    // byte-order mark, as JUCE's text reading takes it, decoded into UTF-8. Empty, which no parse takes, for a file
    // that is no regular file or larger than a project's documents may be.
    static std::string textOf(const juce::File& file);
    // Whether no array or object of the text lies deeper than the given number of levels; brackets inside
    // strings (in double or single quotes, as the reader takes them) do not count.
    static bool nestsWithin(std::string_view text, int maximumNesting);
};
} // namespace VX::ProjectHandling
