#pragma once

#include <string>

namespace VX::Data
{
// Refuses a JSON document holding a number beyond the range of a double before RapidJSON parses it. RapidJSON
// 1.1.0 parsing such a number at full precision looks its power of ten up past the end of its table of cached
// powers, instead of making it infinite; no document the application writes holds one.
class VxJsonNumberRangeCheck
{
public:
    // Throws cereal::Exception, as for any malformed document, when a number of the text is 10^309 or more in
    // magnitude. A text that is no well-formed document is left to the parse that reads it.
    static void refuseNumbersBeyondDoubleRange(const std::string& text);

    // Whether the number text is 10^309 or more in magnitude.
    static bool isBeyondDoubleRange(const char* text, std::size_t length);
};
} // namespace VX::Data
