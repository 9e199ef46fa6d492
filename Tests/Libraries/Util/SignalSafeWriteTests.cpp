#include "Util/SignalSafeWrite.h"

#include "Support/ThreadState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <signal.h>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <sys/syscall.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using Ostrel::Lib::Util::writeAll;

namespace
{
std::atomic<int> signalSafeWriteInterruptions{0};

void countInterruption(int)
{
    ++signalSafeWriteInterruptions;
}

// A handler for SIGUSR1 that lets the signal interrupt a blocked write (no SA_RESTART); the previous one comes back.
class InterruptingSignal
{
public:
    InterruptingSignal()
    {
        struct sigaction action{};
        action.sa_handler = countInterruption;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, &m_previous);
    }
    ~InterruptingSignal() { ::sigaction(SIGUSR1, &m_previous, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    struct sigaction m_previous{};
};

// The thread sleeps inside write(2) on the descriptor: /proc names the system call by its number, whatever the
// kernel's functions inside it are called, and shows one only while the thread is not running.
bool isBlockedInWrite(pid_t tid, int fd)
{
    if (Quorvin::Test::threadState(tid) != 'S')
        return false;
    std::ifstream syscall("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    std::string firstArgument;
    syscall >> number >> firstArgument;
    return number == SYS_write && std::strtol(firstArgument.c_str(), nullptr, 16) == fd;
}

// Fills the pipe until a write would block, and answers how many bytes it took.
std::size_t fill(int writeEnd)
{
    ::fcntl(writeEnd, F_SETFL, O_NONBLOCK);
    const std::vector<char> block(4096, 'f');
    std::size_t filled = 0;
    for (;;)
    {
        const auto result = ::write(writeEnd, block.data(), block.size());
        if (result <= 0)
            break;
        filled += static_cast<std::size_t>(result);
    }
    ::fcntl(writeEnd, F_SETFL, 0);
    return filled;
}

std::string readExactly(int readEnd, std::size_t size)
{
    std::string text(size, '\0');
    std::size_t done = 0;
    while (done < size)
    {
        const auto result = ::read(readEnd, text.data() + done, size - done);
        if (result <= 0)
            break;
        done += static_cast<std::size_t>(result);
    }
    text.resize(done);
    return text;
}
} // namespace

// A signal that interrupts the write while the pipe is full must not cost the message: the crash log and the
// hand-over to the first instance are written while other signals may arrive.
TEST(SignalSafeWrite, AWriteInterruptedByASignalIsRepeated)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    const InterruptingSignal signal;
    signalSafeWriteInterruptions = 0;
    const std::size_t filled = fill(ends[1]);
    const std::string message = "the end of the message";

    std::atomic<pid_t> writerId{0};
    std::thread writer([&] {
        writerId = ::gettid();
        writeAll(ends[1], message.data(), message.size());
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(writerId != 0 && isBlockedInWrite(writerId, ends[1])) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(isBlockedInWrite(writerId, ends[1])) << "the writer never waited in its write";
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    while (signalSafeWriteInterruptions == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(signalSafeWriteInterruptions, 1);

    EXPECT_EQ(readExactly(ends[0], filled).size(), filled);
    writer.join();
    ::close(ends[1]);
    EXPECT_EQ(readExactly(ends[0], message.size() + 1), message);
    ::close(ends[0]);
}
