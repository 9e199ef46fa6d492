#pragma once

#include <cstddef>

namespace Ostrel::Lib::Util
{
// Writes all of the bytes to the file descriptor with write(2) alone, so it may be called from a signal
// handler; a write interrupted by a signal is repeated, and the first failed write ends it.
void writeAll(int fd, const char* data, std::size_t size) noexcept;
} // namespace Ostrel::Lib::Util
