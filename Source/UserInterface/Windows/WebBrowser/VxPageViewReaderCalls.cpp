#include "UserInterface/Windows/WebBrowser/VxPageViewReaderCalls.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

// The system's own calls, reached past the build's redirection (the linker's --wrap).
extern "C" int __real_poll(pollfd* descriptors, nfds_t count, int timeoutMs);
extern "C" ssize_t __real_read(int descriptor, void* buffer, std::size_t size);
extern "C" pid_t __real_fork();

extern "C" int __wrap_poll(pollfd* descriptors, nfds_t count, int timeoutMs)
{
    return VX::UI::VxPageViewReaderCalls::poll(descriptors, count, timeoutMs);
}

extern "C" ssize_t __wrap_read(int descriptor, void* buffer, std::size_t size)
{
    return VX::UI::VxPageViewReaderCalls::read(descriptor, buffer, size);
}

extern "C" pid_t __wrap_fork()
{
    return VX::UI::VxPageViewReaderCalls::fork();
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

// The published waits of the readers, one slot per reader thread. A slot whose thread has ended is taken over by
// the next reader that needs one.
struct ReaderWait
{
    std::atomic<pid_t> thread{0};
    // Odd while the thread waits in its poll; each wait counts twice, so a change shows a new wait.
    std::atomic<unsigned> waits{0};
    std::atomic<int> count{0};
    std::atomic<int> descriptors[maxEndedDescriptors] = {};
};
constexpr int readerWaitSlots = 32;
ReaderWait readerWaits[readerWaitSlots];
thread_local ReaderWait* readerCallsOwnWait = nullptr;

bool threadRuns(pid_t thread)
{
    return ::syscall(SYS_tgkill, ::getpid(), thread, 0) == 0;
}

ReaderWait* ownReaderWait()
{
    if (readerCallsOwnWait != nullptr)
        return readerCallsOwnWait;
    const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
    for (auto& slot : readerWaits)
        if (slot.thread.load() == self)
            return readerCallsOwnWait = &slot;
    for (auto& slot : readerWaits)
    {
        pid_t holder = slot.thread.load();
        if ((holder == 0 || !threadRuns(holder)) && slot.thread.compare_exchange_strong(holder, self))
        {
            slot.waits.store(0);
            return readerCallsOwnWait = &slot;
        }
    }
    return nullptr;
}

// Publishes the descriptors of the wait that begins.
void beginWait(ReaderWait& wait, const pollfd* descriptors, nfds_t count)
{
    const int published = static_cast<int>(std::min<nfds_t>(count, maxEndedDescriptors));
    for (int index = 0; index < published; ++index)
        wait.descriptors[index].store(descriptors[index].fd);
    wait.count.store(published);
    wait.waits.fetch_add(1);
}

// The bound of the calling thread's wait for a view's first reply (0: none), and the view it started.
thread_local int firstReplyBoundMs = 0;
thread_local pid_t firstReplyView = 0;
// How often the wait looks whether the view has ended: its pipe shows no end while another process that was
// started meanwhile holds a copy of the view's end.
constexpr int viewCheckIntervalMs = 50;
constexpr int viewEndTimeMs = 2000;

long long monotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void pauseMs(int milliseconds)
{
    timespec pause{0, static_cast<long>(milliseconds) * 1000000L};
    while (::nanosleep(&pause, &pause) < 0 && errno == EINTR)
    {
    }
}

// Whether the child has ended, without collecting it: JUCE collects its view itself.
bool viewHasEnded(pid_t view)
{
    siginfo_t info{};
    const int result = ::waitid(P_PID, static_cast<id_t>(view), &info, WEXITED | WNOHANG | WNOWAIT);
    return (result == 0 && info.si_pid == view) || (result < 0 && errno == ECHILD);
}

void endView(pid_t view)
{
    ::kill(view, SIGKILL);
    for (int waitedMs = 0; !viewHasEnded(view) && waitedMs < viewEndTimeMs; waitedMs += 5)
        pauseMs(5);
}

ssize_t readFirstReply(int descriptor, void* buffer, std::size_t size, int boundMs, pid_t view)
{
    const int error = errno;
    const long long deadline = monotonicMs() + boundMs;
    for (;;)
    {
        const long long leftMs = deadline - monotonicMs();
        if (leftMs <= 0)
        {
            if (view > 0)
                endView(view);
            errno = ETIMEDOUT;
            return -1;
        }
        pollfd reply{descriptor, POLLIN, 0};
        const int ready = __real_poll(&reply, 1, static_cast<int>(std::min<long long>(leftMs, viewCheckIntervalMs)));
        if (ready > 0)
        {
            errno = error;
            return __real_read(descriptor, buffer, size);
        }
        if (ready < 0 && errno != EINTR)
            return -1;
        if (view > 0 && viewHasEnded(view))
        {
            errno = error;
            return 0;
        }
    }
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
    // A negative descriptor is left out of a poll. Only the descriptors hidden here are turned back, so the
    // caller's own negative ones stay as they were; the reader polls two, far fewer than can be hidden.
    nfds_t hidden[maxEndedDescriptors];
    int hiddenCount = 0;
    for (nfds_t index = 0; index < count && hiddenCount < maxEndedDescriptors; ++index)
        if (hasEnded(descriptors[index].fd))
        {
            descriptors[index].fd = ~descriptors[index].fd;
            hidden[hiddenCount++] = index;
        }
    auto* wait = count <= maxEndedDescriptors ? ownReaderWait() : nullptr;
    if (wait != nullptr)
        beginWait(*wait, descriptors, count);
    const int result = __real_poll(descriptors, count, -1);
    const int error = errno;
    if (wait != nullptr)
        wait->waits.fetch_add(1);
    for (int entry = 0; entry < hiddenCount; ++entry)
        descriptors[hidden[entry]].fd = ~descriptors[hidden[entry]].fd;
    errno = error;
    return result;
}

bool VxPageViewReaderCalls::isReaderIdle(pid_t readerThread)
{
    for (const auto& wait : readerWaits)
    {
        if (readerThread == 0 || wait.thread.load() != readerThread)
            continue;
        const unsigned waitBefore = wait.waits.load();
        if (waitBefore % 2 == 0)
            return false;
        pollfd descriptors[maxEndedDescriptors] = {};
        const int count = wait.count.load();
        for (int index = 0; index < count; ++index)
            descriptors[index] = {wait.descriptors[index].load(), POLLIN, 0};
        const int ready = __real_poll(descriptors, static_cast<nfds_t>(count), 0);
        // Unchanged: the descriptors read belong to the wait that is still going on.
        return ready == 0 && wait.waits.load() == waitBefore;
    }
    return false;
}

ssize_t VxPageViewReaderCalls::read(int descriptor, void* buffer, std::size_t size)
{
    if (firstReplyBoundMs > 0 && size == sizeof(unsigned long))
    {
        const int boundMs = firstReplyBoundMs;
        const pid_t view = firstReplyView;
        disarmFirstReplyBound();
        return readFirstReply(descriptor, buffer, size, boundMs, view);
    }
    const ssize_t result = __real_read(descriptor, buffer, size);
    if (result != 0 || size == 0 || !isReaderThread())
        return result;
    noteEnded(descriptor);
    errno = EAGAIN;
    return -1;
}

pid_t VxPageViewReaderCalls::fork()
{
    const pid_t pid = __real_fork();
    if (pid == 0)
        disarmFirstReplyBound();
    else if (pid > 0 && firstReplyBoundMs > 0 && firstReplyView == 0)
        firstReplyView = pid;
    return pid;
}

void VxPageViewReaderCalls::armFirstReplyBound(int timeoutMs)
{
    firstReplyBoundMs = std::max(timeoutMs, 0);
    firstReplyView = 0;
}
} // namespace VX::UI
