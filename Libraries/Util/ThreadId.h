#pragma once

#include <cstdint>

namespace Ostrel::Lib::Util
{
// The operating system's id of the calling thread, as log lines and error records print it.
std::int64_t currentThreadId();
} // namespace Ostrel::Lib::Util
