#include "UserInterface/Windows/WebBrowser/VxPageViewReaderCalls.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// The system's own calls, reached past the build's redirection (the linker's --wrap).
extern "C" int __real_poll(pollfd* descriptors, nfds_t count, int timeoutMs);
extern "C" ssize_t __real_read(int descriptor, void* buffer, std::size_t size);

extern "C" int __wrap_poll(pollfd* descriptors, nfds_t count, int timeoutMs)
{
    return VX::UI::VxPageViewReaderCalls::poll(descriptors, count, timeoutMs);
}

extern "C" ssize_t __wrap_read(int descriptor, void* buffer, std::size_t size)
{
    return VX::UI::VxPageViewReaderCalls::read(descriptor, buffer, size);
}

namespace VX::UI
{
namespace
{
// Plain values only: these calls may run in a signal handler, where a thread-local object with a constructor
// could allocate.
enum class ReaderKind : signed char
{
    Unknown,
    Reader,
    Other
};
thread_local ReaderKind readerCallsThreadKind = ReaderKind::Unknown;

// The reader watches its control pipe and the view's pipe: room for both and then some.
constexpr int maxEndedDescriptors = 8;
thread_local int readerCallsEndedDescriptors[maxEndedDescriptors];
thread_local int readerCallsEndedCount = 0;

bool hasEnded(int descriptor)
{
    for (int index = 0; index < readerCallsEndedCount; ++index)
        if (readerCallsEndedDescriptors[index] == descriptor)
            return true;
    return false;
}

void noteEnded(int descriptor)
{
    if (!hasEnded(descriptor) && readerCallsEndedCount < maxEndedDescriptors)
        readerCallsEndedDescriptors[readerCallsEndedCount++] = descriptor;
}
} // namespace

bool VxPageViewReaderCalls::isReaderThread()
{
    if (readerCallsThreadKind == ReaderKind::Unknown)
    {
        // JUCE names its threads before they run anything of their own.
        char name[17] = {};
        const bool named = ::prctl(PR_GET_NAME, name) == 0;
        readerCallsThreadKind =
            named && std::strcmp(name, readerThreadName) == 0 ? ReaderKind::Reader : ReaderKind::Other;
    }
    return readerCallsThreadKind == ReaderKind::Reader;
}

int VxPageViewReaderCalls::poll(pollfd* descriptors, nfds_t count, int timeoutMs)
{
    if (timeoutMs != 0 || !isReaderThread())
        return __real_poll(descriptors, count, timeoutMs);
    // A negative descriptor is left out of a poll; the caller gets its own descriptors back.
    for (nfds_t index = 0; index < count; ++index)
        if (hasEnded(descriptors[index].fd))
            descriptors[index].fd = ~descriptors[index].fd;
    const int result = __real_poll(descriptors, count, -1);
    const int error = errno;
    for (nfds_t index = 0; index < count; ++index)
        if (descriptors[index].fd < 0)
            descriptors[index].fd = ~descriptors[index].fd;
    errno = error;
    return result;
}

ssize_t VxPageViewReaderCalls::read(int descriptor, void* buffer, std::size_t size)
{
    const ssize_t result = __real_read(descriptor, buffer, size);
    if (result != 0 || size == 0 || !isReaderThread())
        return result;
    noteEnded(descriptor);
    errno = EAGAIN;
    return -1;
}
} // namespace VX::UI
