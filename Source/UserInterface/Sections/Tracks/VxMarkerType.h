#pragma once

#include "Util/NameTable.h"

#include <array>
#include <string_view>

// Kind of marker row in the tracks tree. Declared outside any namespace: its text ids read
// "TextIdEnumVxMarkerType" + name.
enum class VxMarkerType : int
{
    LeadIn = 0,
    LeadOut = 1
};

inline std::string_view getEnumValueName(VxMarkerType value)
{
    static constexpr std::array<std::string_view, 2> names{"LeadIn", "LeadOut"};
    return Ostrel::Lib::Util::nameFromTable(names, value);
}
