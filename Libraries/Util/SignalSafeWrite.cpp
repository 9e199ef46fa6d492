/*
 * Repeats write(2) from the first unsent byte, since one call may accept only part of the buffer.
 */
#include "Util/SignalSafeWrite.h"

#include <cerrno>
#include <unistd.h>

namespace Ostrel::Lib::Util
{
void writeAll(int fd, const char* data, std::size_t size) noexcept
{
    std::size_t written = 0;
    while (written < size)
    {
        const auto result = ::write(fd, data + written, size - written);
        if (result < 0 && errno == EINTR)
            continue;
        // A result of zero also ends the loop, which might otherwise never advance.
        if (result <= 0)
            return;
        written += static_cast<std::size_t>(result);
    }
}
} // namespace Ostrel::Lib::Util
