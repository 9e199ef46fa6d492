#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VX::Data
{
// Rewrites every number of a JSON text from a file, before a JSON parser sees it, into a form that parser reads
// exactly and safely. The parsers' own number reading has failed on shapes no writer makes (RapidJSON 1.1.0 read
// outside its table of powers of ten and overflowed its exponent sum; JUCE's parser overflowed its counters),
// so the number's value is taken by the C library, which reads any shape, and the parser only ever sees short
// texts of the kind the writers make. An integer the parser counts as an integer keeps its text; any other
// number becomes the shortest text in exponent form that reads back as the same double, so that it stays a
// floating-point number to the parser. A number beyond the range of a double cannot be rewritten. As the one
// pass over every document's text before its parser, it also makes the document's strings valid UTF-8
// (VxUtf8Text), so that no reader takes text into the project that its writers would save broken.
class VxJsonNumberCanonicalizer
{
public:
    // The parser that reads the rewritten text.
    enum class Dialect
    {
        // RapidJSON, which counts integers from -2^63 to 2^64 - 1.
        RapidJson,
        // JUCE's parser, which counts integers from -(2^63 - 1) to 2^63 - 1 and also takes texts in single quotes.
        Juce,
    };

    // The text with its numbers rewritten; none when a number lies beyond the range of a double. Where anything
    // outside the strings of the text is no JSON token (white space, a bracket, a brace, a comma, a colon, a
    // number, true, false, null, NaN, Inf or Infinity, the last three also after a minus), the text is cut after
    // a character that is none, so that the parser refuses it there as it refused the original text.
    static std::optional<std::string> canonicalize(std::string_view text, Dialect dialect);
};
} // namespace VX::Data
