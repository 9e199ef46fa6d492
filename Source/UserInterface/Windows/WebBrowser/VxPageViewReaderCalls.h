#pragma once

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace VX::UI
{
// The system calls of JUCE's reader of a page view's reports, as this program lets them behave.
// JUCE's reader (the thread it names "Webview") waits for the view's reports with a poll of timeout 0 in a
// loop, which keeps a processor busy for as long as the browser lives; and once the view has ended it reads
// the end of its pipe again and again. The build hands every poll, read and fork of this program to the
// functions below: on the reader's thread a poll waits until one of its descriptors is ready (JUCE's own quit
// writes to one of them), a descriptor that reached its end no longer counts as ready, and a read at that end
// reports "try again" instead of an end that would be read again at once. Every other thread gets the
// system's calls unchanged, but for the bound below.
// The view's first reply, the number of its window, JUCE reads on the thread that starts the view, blocking and
// without end should the view never answer. While a bound is armed on a thread, the view that thread forks is
// noted, and the thread's next read of a window number waits for it at most that long: a view that ends first
// ends the wait at once (read as the end of the pipe), and once the bound has passed the view is ended and the
// read fails with ETIMEDOUT. JUCE then gives the view up.
// Each reader's wait is published, so that the message thread can tell a reader that waits for reports from one
// that holds a report: JUCE hands a report to the message thread and waits there until it has been handled, and
// JUCE destroys a browser on the message thread by waiting for its reader to end.
class VxPageViewReaderCalls
{
public:
    // The name JUCE gives the reader's thread.
    static constexpr const char* readerThreadName = "Webview";

    static int poll(pollfd* descriptors, nfds_t count, int timeoutMs);
    static ssize_t read(int descriptor, void* buffer, std::size_t size);
    static pid_t fork();

    // Arms the bound on the calling thread; a bound of 0 or less disarms it. It is used up by the first read it
    // applies to.
    static void armFirstReplyBound(int timeoutMs);
    static void disarmFirstReplyBound() { armFirstReplyBound(0); }

    // Whether the calling thread is a page view's report reader.
    static bool isReaderThread();

    // Whether the reader thread waits in its poll with none of its descriptors ready. It then stays in that
    // wait until one of them becomes ready: it hands no report to the message thread meanwhile. False for a
    // thread not seen waiting.
    static bool isReaderIdle(pid_t readerThread);
};
} // namespace VX::UI
