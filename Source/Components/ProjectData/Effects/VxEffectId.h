#pragma once

#include "Util/NameTable.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace VX::Data
{
// The kinds of audio effect; the names are the keys of the effects in the project documents.
enum class VxEffectId : std::int32_t
{
    Unknown = 0,
    Gain = 1,
    HighPass = 2,
    LowPass = 3,
    LowShelf = 4,
    HighShelf = 5,
    Elliptic = 6,
    DCBlocker = 7,
    RIAAPre = 8,
    RIAAPost = 9
};

namespace detail
{
inline constexpr std::array<std::string_view, 10> VxEffectIdNames{
    "Unknown", "Gain", "HighPass", "LowPass", "LowShelf", "HighShelf", "Elliptic", "DCBlocker", "RIAAPre", "RIAAPost",
};
} // namespace detail

// The name of an effect kind; the empty text outside the table.
inline std::string_view getEnumValueName(VxEffectId id)
{
    return Ostrel::Lib::Util::nameFromTable(detail::VxEffectIdNames, id);
}
} // namespace VX::Data
