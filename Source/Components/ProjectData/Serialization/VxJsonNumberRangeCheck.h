#pragma once

#include <string>

namespace VX::Data
{
// Refuses a JSON document holding a number beyond the range of a double before RapidJSON parses it. RapidJSON
// 1.1.0 parsing such a number at full precision looks its power of ten up outside its table of cached powers,
// instead of making it infinite or zero; no document the application writes holds one.
class VxJsonNumberRangeCheck
{
public:
    // Throws cereal::Exception, as for any malformed document, when a number of the text is 10^309 or more in
    // magnitude, or so far below the smallest double that RapidJSON misreads it. A text that is no well-formed
    // document is left to the parse that reads it.
    static void refuseNumbersBeyondDoubleRange(const std::string& text);

    // Whether the number text is 10^309 or more in magnitude, or a tiny number RapidJSON would not make zero
    // (written with many digits and an exponent far below -324).
    static bool isBeyondDoubleRange(const char* text, std::size_t length);
};
} // namespace VX::Data
