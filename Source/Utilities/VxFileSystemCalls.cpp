/*
 * Passes file operations to the system, or to a substitute that Scoped installs through one atomic
 * pointer shared by all threads.
 */
#include "Utilities/VxFileSystemCalls.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace VX::Util
{
namespace
{
VxFileSystemCalls& systemFileCalls()
{
    static VxFileSystemCalls calls;
    return calls;
}

std::atomic<VxFileSystemCalls*> replacedFileCalls{nullptr};
} // namespace

int VxFileSystemCalls::createNew(const char* path, mode_t mode)
{
    // O_EXCL refuses an existing name, even a dangling link, so no other file is opened or cut
    // short. O_CLOEXEC keeps the descriptor out of programs started by exec.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

ssize_t VxFileSystemCalls::write(int descriptor, const void* data, std::size_t count)
{
    return ::write(descriptor, data, count);
}

int VxFileSystemCalls::sync(int descriptor)
{
    return ::fsync(descriptor);
}

int VxFileSystemCalls::close(int descriptor)
{
    return ::close(descriptor);
}

int VxFileSystemCalls::rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

VxFileSystemCalls& VxFileSystemCalls::current()
{
    auto* replaced = replacedFileCalls.load();
    return replaced != nullptr ? *replaced : systemFileCalls();
}

VxFileSystemCalls::Scoped::Scoped(VxFileSystemCalls& calls)
    : m_previous(replacedFileCalls.exchange(&calls))
{
}

VxFileSystemCalls::Scoped::~Scoped()
{
    // Puts back what the constructor found, so nested scopes must end in reverse order.
    replacedFileCalls.store(m_previous);
}
} // namespace VX::Util
