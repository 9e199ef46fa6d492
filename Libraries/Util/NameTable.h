#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Ostrel::Lib::Util
{
// The name of an enumeration value from its name table (index is value); the empty text for a value
// outside the table.
template <std::size_t Count, typename Enum>
constexpr std::string_view nameFromTable(const std::array<std::string_view, Count>& names, Enum value)
{
    const auto index = static_cast<long long>(value);
    if (index < 0 || index >= static_cast<long long>(Count))
        return {};
    return names[static_cast<std::size_t>(index)];
}
} // namespace Ostrel::Lib::Util
