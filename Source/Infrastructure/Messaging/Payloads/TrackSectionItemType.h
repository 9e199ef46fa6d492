#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace VX::UI
{
// The kinds of rows of the tracks section, as messages and tests name them.
enum class TrackSectionItemType : std::int32_t
{
    Unknown = 0,
    Root = 1,
    Side = 2,
    Track = 3
};

// The name of a row kind; the empty text for a value outside the table.
inline std::string_view getTrackSectionItemTypeName(TrackSectionItemType type)
{
    constexpr std::array<std::string_view, 4> names{"Unknown", "Root", "Side", "Track"};
    const auto index = static_cast<std::int32_t>(type);
    return index >= 0 && index < static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                                          : std::string_view();
}
} // namespace VX::UI
