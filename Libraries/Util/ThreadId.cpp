/*
 * Asks the Linux kernel once per thread and keeps the answer.
 */
#include "Util/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Ostrel::Lib::Util
{
std::int64_t currentThreadId()
{
    thread_local const auto id = static_cast<std::int64_t>(::syscall(SYS_gettid));
    return id;
}
} // namespace Ostrel::Lib::Util
