#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <signal.h>

namespace VX::Main
{
// Turns SIGTERM and SIGINT into a stop request on the message thread. The signal handler only sets an
// atomic flag; a timer on the message thread polls it and calls the stop function.
class VxStopSignalWatcher : private juce::Timer
{
public:
    explicit VxStopSignalWatcher(std::function<void()> onStopRequest);
    ~VxStopSignalWatcher() override;

    // Once the quit has begun a repeated SIGTERM (service managers and scripts send it again) must not cut
    // the shutdown short; SIGINT keeps its default, so that a second Ctrl+C still ends a stuck process.
    static void ignoreFurtherTerminationRequests();

private:
    void timerCallback() override;

    std::function<void()> m_on_stop_request;
    struct sigaction m_previous_term_action{};
    struct sigaction m_previous_int_action{};

    JUCE_DECLARE_NON_COPYABLE(VxStopSignalWatcher)
};
} // namespace VX::Main
