#pragma once

#include <cstdint>

namespace Ostrel::Typewrapper
{
// One 32-bit flag word of the enumeration E, zero at construction.
template <typename E>
class Flags
{
public:
    std::uint32_t getFlags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    bool hasFlag(E flag) const { return (m_flags & static_cast<std::uint32_t>(flag)) != 0; }

protected:
    std::uint32_t m_flags = 0;
};
} // namespace Ostrel::Typewrapper
