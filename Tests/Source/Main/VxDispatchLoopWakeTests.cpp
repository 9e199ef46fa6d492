// The dispatch loop's wake-up asked for on other threads while wakes come and go: no wake-up may write to a file
// that was given the number of a gone wake's descriptor.

#include "Main/VxDispatchLoopWake.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int wakeRaceRounds = 200;
constexpr std::size_t wakeRaceWriters = 2;

// Counts the rounds in which a file opened right after a wake had gone received a wake-up. Each wake-up also asks
// JUCE to quit, which only a process of its own may be asked.
int countWakeUpsInAnotherFile()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::atomic<bool> stop{false};
    std::array<std::atomic<long>, wakeRaceWriters> passes{};
    std::vector<std::thread> writers;
    for (auto& count : passes)
        writers.emplace_back([&stop, &count] {
            while (!stop.load())
            {
                VX::Main::VxDispatchLoopWake::endDispatchLoop();
                ++count;
            }
        });

    int hits = 0;
    for (int round = 0; round < wakeRaceRounds; ++round)
    {
        {
            const VX::Main::VxDispatchLoopWake wake;
        }
        const int probe = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        // A wake-up that read the gone wake's descriptor has written once its writer has passed twice more.
        std::array<long, wakeRaceWriters> seen{};
        for (std::size_t index = 0; index < wakeRaceWriters; ++index)
            seen[index] = passes[index].load();
        for (std::size_t index = 0; index < wakeRaceWriters; ++index)
            while (passes[index].load() < seen[index] + 2)
                std::this_thread::yield();
        std::uint64_t count = 0;
        if (::read(probe, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count)))
            ++hits;
        ::close(probe);
    }
    stop.store(true);
    for (auto& writer : writers)
        writer.join();
    return hits;
}
} // namespace

TEST(VxDispatchLoopWake, WakeUpsOnOtherThreadsNeverWriteToAFileThatTookTheNumberOfAGoneWakesDescriptor)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(countWakeUpsInAnotherFile() == 0 ? 0 : 1), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
