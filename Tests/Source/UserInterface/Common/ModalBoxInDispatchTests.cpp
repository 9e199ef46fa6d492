// Modal boxes opened and closed by a callback of JUCE's dispatch loop while other descriptors are ready too, as
// every synchronous box of the application is: the pass that called the box's callback must not go on over the
// callbacks a pass inside the box released, nor call one whose descriptor the box's passes have already served.
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace juce
{
// One pass of the message loop on Linux (juce_linux_Messaging.cpp), without the sleep of runDispatchLoopUntil.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int boxRounds = 60;
// More descriptors than any pass before has met, so that the list of a pass inside the first box outgrows the
// one of the pass that opened it.
constexpr int otherPipes = 48;
constexpr int passesPerRound = 1000;

// A pipe whose read end the dispatch loop watches. Its callback drains it and counts the calls that found
// nothing to read: the loop called it for a readiness that was no longer there.
class WatchedPipe
{
public:
    explicit WatchedPipe(std::function<void()> onData = {})
        : m_on_data(std::move(onData))
    {
        if (::pipe2(m_ends, O_NONBLOCK | O_CLOEXEC) != 0)
            m_ends[0] = m_ends[1] = -1;
        else
            juce::LinuxEventLoop::registerFdCallback(m_ends[0], [this](int) { onReadable(); });
    }
    ~WatchedPipe()
    {
        if (m_ends[0] < 0)
            return;
        juce::LinuxEventLoop::unregisterFdCallback(m_ends[0]);
        ::close(m_ends[0]);
        ::close(m_ends[1]);
    }
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    bool isOpen() const { return m_ends[0] >= 0; }
    void makeReady() const
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(m_ends[1], &byte, 1);
    }
    int callsWithoutData() const { return m_calls_without_data; }

private:
    void onReadable()
    {
        char buffer[64];
        bool read = false;
        while (::read(m_ends[0], buffer, sizeof(buffer)) > 0)
            read = true;
        if (!read)
            ++m_calls_without_data;
        else if (m_on_data)
            m_on_data();
    }

    int m_ends[2]{-1, -1};
    std::function<void()> m_on_data;
    int m_calls_without_data = 0;
};

// Shows a modal box and runs its loop until a message queued before it closes every modal box.
using BoxRun = void (*)();

void runComponentModalLoop()
{
    juce::Component box;
    box.setSize(200, 100);
    juce::MessageManager::callAsync([] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
    box.runModalLoop();
}

void runAlertWindow()
{
    juce::MessageManager::callAsync([] { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, "Refused", "The file was refused.");
}

struct BoxCase
{
    const char* name;
    BoxRun run;
};

void PrintTo(const BoxCase& box, std::ostream* out)
{
    *out << box.name;
}

class ModalBoxInDispatch : public testing::TestWithParam<BoxCase>
{
protected:
    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
};

TEST_P(ModalBoxInDispatch, PassThatOpenedTheBoxCallsNoCallbackTheBoxsPassesServedOrReleased)
{
    std::vector<std::unique_ptr<WatchedPipe>> others;
    int boxesClosed = 0;
    // Made first, so that its descriptor comes before the others in every pass.
    WatchedPipe opener([&] {
        // Ready now, the others are served by the passes inside the box.
        for (std::size_t index = 1; index < others.size(); ++index)
            others[index]->makeReady();
        GetParam().run();
        ++boxesClosed;
    });
    for (int index = 0; index < otherPipes; ++index)
        others.push_back(std::make_unique<WatchedPipe>());
    ASSERT_TRUE(opener.isOpen());
    for (const auto& pipe : others)
        ASSERT_TRUE(pipe->isOpen());

    for (int round = 0; round < boxRounds; ++round)
    {
        // The pass that opens the box has another ready descriptor to call after the opener.
        opener.makeReady();
        others.front()->makeReady();
        for (int pass = 0; pass < passesPerRound && boxesClosed == round; ++pass)
            juce::dispatchNextMessageOnSystemQueue(true);
        ASSERT_EQ(boxesClosed, round + 1) << "the box of round " << round << " was not opened and closed";
    }
    ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());

    int callsWithoutData = opener.callsWithoutData();
    for (const auto& pipe : others)
        callsWithoutData += pipe->callsWithoutData();
    EXPECT_EQ(callsWithoutData, 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes,
                         ModalBoxInDispatch,
                         testing::Values(BoxCase{"ComponentModalLoop", runComponentModalLoop},
                                         BoxCase{"AlertWindow", runAlertWindow}),
                         [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });
} // namespace
