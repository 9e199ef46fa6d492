#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace Quorvin::Test
{
// The kernel's scheduling state of a thread of this process ('S' while it sleeps, for instance waiting for a
// lock or a condition variable; '?' when the thread is gone).
inline char threadState(std::int64_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = content.rfind(')');
    return end == std::string::npos || end + 2 >= content.size() ? '?' : content[end + 2];
}
} // namespace Quorvin::Test
