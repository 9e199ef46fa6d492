// The calls of JUCE's reader of a page view's reports: on its thread a poll that would not wait waits for its
// descriptors, and the end of the view's pipe is read once and then left out of the wait. Other threads get
// the system's calls unchanged. The first reply of a view is awaited within a bound.

#include "UserInterface/Windows/WebBrowser/VxPageViewReaderCalls.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{
using VX::UI::VxPageViewReaderCalls;

struct ReaderTestPipe
{
    ReaderTestPipe()
    {
        int ends[2] = {-1, -1};
        EXPECT_EQ(::pipe(ends), 0);
        readEnd = ends[0];
        writeEnd = ends[1];
    }
    ~ReaderTestPipe()
    {
        closeWriteEnd();
        ::close(readEnd);
    }
    void closeWriteEnd()
    {
        if (writeEnd >= 0)
            ::close(writeEnd);
        writeEnd = -1;
    }
    void send() const { EXPECT_EQ(::write(writeEnd, "x", 1), 1); }

    int readEnd = -1;
    int writeEnd = -1;
};

double threadProcessorSeconds()
{
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

bool isAsleep(pid_t tid)
{
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto nameEnd = text.rfind(')');
    return nameEnd != std::string::npos && text.compare(nameEnd + 1, 3, " S ") == 0;
}

// Runs the body on a thread of its own that carries the reader's name; once that thread sleeps (in the call
// under test), or after a bound if it never does, a byte is sent into the pipe to release it.
template <typename Body>
void runAsReaderUntilReleased(const ReaderTestPipe& release, Body body)
{
    std::atomic<pid_t> readerId{0};
    std::thread reader([&] {
        ::prctl(PR_SET_NAME, VxPageViewReaderCalls::readerThreadName);
        readerId = ::gettid();
        body();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(readerId != 0 && isAsleep(readerId)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    release.send();
    reader.join();
}

TEST(VxPageViewReaderCallsTest, OnTheReadersThreadAPollWithoutWaitingWaitsUntilADescriptorIsReady)
{
    ReaderTestPipe control;
    ReaderTestPipe view;
    pollfd elsewhere[2] = {{control.readEnd, POLLIN, 0}, {view.readEnd, POLLIN, 0}};
    EXPECT_EQ(::poll(elsewhere, 2, 0), 0);
    EXPECT_FALSE(VxPageViewReaderCalls::isReaderThread());

    int result = -2;
    double processorSeconds = 0.0;
    runAsReaderUntilReleased(control, [&] {
        EXPECT_TRUE(VxPageViewReaderCalls::isReaderThread());
        pollfd descriptors[2] = {{control.readEnd, POLLIN, 0}, {view.readEnd, POLLIN, 0}};
        const double processorBefore = threadProcessorSeconds();
        result = ::poll(descriptors, 2, 0);
        processorSeconds = threadProcessorSeconds() - processorBefore;
        EXPECT_EQ(descriptors[0].revents & POLLIN, POLLIN);
        EXPECT_EQ(descriptors[1].revents, 0);
    });
    EXPECT_EQ(result, 1);
    EXPECT_LT(processorSeconds, 0.05);
}

TEST(VxPageViewReaderCallsTest, TheEndOfTheViewsPipeIsReadOnceAndThenLeftOutOfTheWait)
{
    ReaderTestPipe control;
    ReaderTestPipe view;
    view.closeWriteEnd();
    char byte = 0;
    EXPECT_EQ(::read(view.readEnd, &byte, 1), 0);

    ssize_t readResult = 0;
    int readError = 0;
    int pollResult = -2;
    // The caller leaves a place of its own out of the poll, as poll lets it, with a negative descriptor.
    pollfd descriptors[3] = {{control.readEnd, POLLIN, 0}, {-1, POLLIN, 0}, {view.readEnd, POLLIN, 0}};
    runAsReaderUntilReleased(control, [&] {
        readResult = ::read(view.readEnd, &byte, 1);
        readError = errno;
        pollResult = ::poll(descriptors, 3, 0);
    });
    EXPECT_EQ(readResult, -1);
    EXPECT_EQ(readError, EAGAIN);
    EXPECT_EQ(pollResult, 1);
    // The caller's descriptors come back as they were given.
    EXPECT_EQ(descriptors[0].fd, control.readEnd);
    EXPECT_EQ(descriptors[1].fd, -1);
    EXPECT_EQ(descriptors[2].fd, view.readEnd);
    EXPECT_EQ(descriptors[0].revents & POLLIN, POLLIN);
    EXPECT_EQ(descriptors[1].revents, 0);
    EXPECT_EQ(descriptors[2].revents, 0);
    // A poll with a time-out of its own is the system's, also on the reader's thread.
    std::thread([&view] {
        ::prctl(PR_SET_NAME, VxPageViewReaderCalls::readerThreadName);
        pollfd ended{view.readEnd, POLLIN, 0};
        EXPECT_EQ(::poll(&ended, 1, 10), 1);
        EXPECT_NE(ended.revents & POLLHUP, 0);
    }).join();
}

// A reader that waits with nothing to read is idle, and stays so until one of its descriptors is ready: from then
// on it counts as busy, before it has even woken. Other threads and a reader that returned are not idle.
TEST(VxPageViewReaderCallsTest, AReaderIsIdleOnlyWhileItWaitsWithNothingToRead)
{
    ReaderTestPipe control;
    ReaderTestPipe view;
    std::atomic<pid_t> readerId{0};
    std::atomic<bool> returned{false};
    std::thread reader([&] {
        ::prctl(PR_SET_NAME, VxPageViewReaderCalls::readerThreadName);
        readerId = ::gettid();
        pollfd descriptors[2] = {{control.readEnd, POLLIN, 0}, {view.readEnd, POLLIN, 0}};
        EXPECT_EQ(::poll(descriptors, 2, 0), 1);
        returned = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(readerId != 0 && VxPageViewReaderCalls::isReaderIdle(readerId)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(VxPageViewReaderCalls::isReaderIdle(readerId)) << "waiting with nothing to read";
    EXPECT_FALSE(VxPageViewReaderCalls::isReaderIdle(::gettid())) << "a thread that is no reader";
    EXPECT_FALSE(VxPageViewReaderCalls::isReaderIdle(0));

    view.send();
    EXPECT_FALSE(VxPageViewReaderCalls::isReaderIdle(readerId)) << "a report to read";
    reader.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(VxPageViewReaderCalls::isReaderIdle(readerId)) << "returned";
}

// Disarms the calling thread's bound at the end, however the test ends.
struct ArmedFirstReplyBound
{
    explicit ArmedFirstReplyBound(int timeoutMs) { VxPageViewReaderCalls::armFirstReplyBound(timeoutMs); }
    ~ArmedFirstReplyBound() { VxPageViewReaderCalls::disarmFirstReplyBound(); }
    ArmedFirstReplyBound(const ArmedFirstReplyBound&) = delete;
    ArmedFirstReplyBound& operator=(const ArmedFirstReplyBound&) = delete;
};

enum class ViewBehaviour
{
    Answers,
    EndsWithoutAnswering,
    NeverAnswers
};

// The first reply of a view the armed thread forked: it is read when it comes; a view that ends first ends the
// wait at once although its pipe shows no end (this process holds a copy of the view's end, as another process
// started meanwhile may); a view that stays silent is ended once the bound has passed and the read fails. The
// bound is used up by that read, and the view is collected by the caller, as JUCE does.
TEST(VxPageViewReaderCallsTest, TheFirstReplyOfAViewIsAwaitedWithinTheBound)
{
    constexpr int boundMs = 400;
    constexpr unsigned long window = 0x4a00007ul;
    struct Case
    {
        const char* name;
        ViewBehaviour behaviour;
        ssize_t result;
        int error;
        bool endedByTheBound;
    };
    const Case cases[] = {{"answers", ViewBehaviour::Answers, sizeof(window), 0, false},
                          {"ends without answering", ViewBehaviour::EndsWithoutAnswering, 0, 0, false},
                          {"never answers", ViewBehaviour::NeverAnswers, -1, ETIMEDOUT, true}};
    for (const auto& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        ReaderTestPipe reply;
        pid_t view = -1;
        ssize_t result = -2;
        int error = 0;
        unsigned long received = 0;
        const auto start = std::chrono::steady_clock::now();
        {
            const ArmedFirstReplyBound bound(boundMs);
            view = ::fork();
            if (view == 0)
            {
                if (expected.behaviour == ViewBehaviour::Answers)
                {
                    [[maybe_unused]] const auto written = ::write(reply.writeEnd, &window, sizeof(window));
                }
                if (expected.behaviour == ViewBehaviour::NeverAnswers)
                    ::pause();
                ::_exit(0);
            }
            ASSERT_GT(view, 0);
            result = ::read(reply.readEnd, &received, sizeof(received));
            error = errno;
        }
        const auto elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        int status = 0;
        ASSERT_EQ(::waitpid(view, &status, 0), view);

        EXPECT_EQ(result, expected.result);
        if (expected.result < 0)
        {
            EXPECT_EQ(error, expected.error);
        }
        if (expected.behaviour == ViewBehaviour::Answers)
        {
            EXPECT_EQ(received, window);
        }
        EXPECT_EQ(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, expected.endedByTheBound);
        EXPECT_GE(elapsedMs, expected.endedByTheBound ? boundMs : 0);
        EXPECT_LT(elapsedMs, boundMs + 3000);

        // Used up: the next read of a window number is the system's, which does not wait on an empty pipe.
        ASSERT_EQ(::fcntl(reply.readEnd, F_SETFL, O_NONBLOCK), 0);
        EXPECT_EQ(::read(reply.readEnd, &received, sizeof(received)), -1);
        EXPECT_EQ(errno, EAGAIN);
    }
}
} // namespace
