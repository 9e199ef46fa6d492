#pragma once

#include "Utilities/VxFileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace Quorvin::Test
{
// A disk with room for the given number of bytes, in the place of the real one while a
// VxFileSystemCalls::Scoped holds it: the write that crosses the room is cut short, as the system cuts it, and
// the next one fails with ENOSPC.
class SmallDisk : public VX::Util::VxFileSystemCalls
{
public:
    explicit SmallDisk(std::size_t room) : m_room(room) {}

    ssize_t write(int descriptor, const void* data, std::size_t count) override
    {
        if (m_room == 0)
        {
            errno = ENOSPC;
            return -1;
        }
        const auto written = VxFileSystemCalls::write(descriptor, data, std::min(count, m_room));
        if (written > 0)
            m_room -= static_cast<std::size_t>(written);
        return written;
    }

private:
    std::size_t m_room;
};
} // namespace Quorvin::Test
