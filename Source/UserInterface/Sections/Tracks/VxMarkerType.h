#pragma once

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
    const auto index = static_cast<int>(value);
    if (index < 0 || index >= static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(index)];
}
