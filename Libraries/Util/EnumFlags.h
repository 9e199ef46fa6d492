/*
 * Keeps flags in one unsigned number, so that they can be combined, compared and tested without
 * losing the type of their enumeration.
 */
#pragma once

#include <cstdint>
#include <type_traits>

namespace Ostrel::Lib::Util
{
// A 32-bit set of the flags of an enumeration, combined with bitwise or; 0 means no flag.
template <typename Enum>
class EnumFlags
{
public:
    constexpr EnumFlags() = default;
    // Implicit, so that a plain enumerator can stand to the right of | or |=.
    constexpr EnumFlags(Enum flag)
        : m_value(static_cast<std::uint32_t>(flag))
    {
    }

    constexpr std::uint32_t getValue() const { return m_value; }
    constexpr bool isSet(Enum flag) const
    {
        const auto bits = static_cast<std::uint32_t>(flag);
        // Every bit of the flag must be present: a set of 1 tested for a flag of 3 gives 1 & 3 =
        // 1, so false. A flag of 0 counts as set.
        return (m_value & bits) == bits;
    }

    constexpr EnumFlags& operator|=(EnumFlags other)
    {
        m_value |= other.m_value;
        return *this;
    }
    constexpr EnumFlags operator|(EnumFlags other) const { return EnumFlags(m_value | other.m_value); }
    constexpr bool operator==(EnumFlags other) const { return m_value == other.m_value; }
    constexpr bool operator!=(EnumFlags other) const { return m_value != other.m_value; }

private:
    constexpr explicit EnumFlags(std::uint32_t value)
        : m_value(value)
    {
    }

    std::uint32_t m_value = 0;
};
} // namespace Ostrel::Lib::Util
