#pragma once

#include <cstdint>

namespace VX::ProjectHandling
{
// The kind of hold on the project data: shared for reading, exclusive for writing.
enum class AccessType : std::int32_t
{
    Unknown = 0,
    Read = 1,
    Write = 2
};

// What a project-data lock is asked for when it is built.
enum class LockFlags : std::uint32_t
{
    Unknown = 0,
    AccessRead = 0x1,
    AccessWrite = 0x2,
    // The constructor takes no hold; the owner calls lock or tryLock later.
    DeferLock = 0x10,
    // The destructor does not release; the owner calls unlock.
    ExplicitUnlock = 0x20,
    // No per-thread owner record: the hold may be released on another thread.
    NoThreadCheck = 0x40
};

constexpr LockFlags operator|(LockFlags left, LockFlags right)
{
    return static_cast<LockFlags>(static_cast<std::uint32_t>(left) | static_cast<std::uint32_t>(right));
}

constexpr LockFlags operator&(LockFlags left, LockFlags right)
{
    return static_cast<LockFlags>(static_cast<std::uint32_t>(left) & static_cast<std::uint32_t>(right));
}

constexpr LockFlags operator&(LockFlags left, std::uint32_t mask)
{
    return static_cast<LockFlags>(static_cast<std::uint32_t>(left) & mask);
}

// Whether every bit of the flag is set in the flags.
constexpr bool IsBitSet(LockFlags flags, LockFlags flag)
{
    return (flags & flag) == flag && flag != LockFlags::Unknown;
}

// Whether the access asks for a shared or an exclusive hold (bit 0 or bit 1).
constexpr bool isReadOrWrite(AccessType access_type)
{
    return (static_cast<std::int32_t>(access_type) & 0x3) != 0;
}

constexpr bool isReadBitSet(AccessType access_type)
{
    return (static_cast<std::int32_t>(access_type) & 0x1) != 0;
}

constexpr bool isWriteBitSet(AccessType access_type)
{
    return (static_cast<std::int32_t>(access_type) & 0x2) != 0;
}
} // namespace VX::ProjectHandling
