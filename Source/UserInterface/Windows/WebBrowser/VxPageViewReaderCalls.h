#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>

namespace VX::UI
{
// The system calls of JUCE's reader of a page view's reports, as this program lets them behave.
// JUCE's reader (the thread it names "Webview") waits for the view's reports with a poll of timeout 0 in a
// loop, which keeps a processor busy for as long as the browser lives; and once the view has ended it reads
// the end of its pipe again and again. The build hands every poll and read of this program to the functions
// below: on the reader's thread a poll waits until one of its descriptors is ready (JUCE's own quit writes
// to one of them), a descriptor that reached its end no longer counts as ready, and a read at that end
// reports "try again" instead of an end that would be read again at once. Every other thread gets the
// system's calls unchanged.
class VxPageViewReaderCalls
{
public:
    // The name JUCE gives the reader's thread.
    static constexpr const char* readerThreadName = "Webview";

    static int poll(pollfd* descriptors, nfds_t count, int timeoutMs);
    static ssize_t read(int descriptor, void* buffer, std::size_t size);

    // Whether the calling thread is a page view's report reader.
    static bool isReaderThread();
};
} // namespace VX::UI
