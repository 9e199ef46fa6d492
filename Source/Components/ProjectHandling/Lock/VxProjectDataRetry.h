#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace VX::ProjectHandling
{
// Catches up on the message thread an update that found the project data busy: the message thread never waits
// for the lock, so the attempt runs again every short while until it answers that it is done. The attempt runs
// on the message thread inside a try/catch scope; an attempt that throws is not repeated.
class VxProjectDataRetry : private juce::Timer
{
public:
    explicit VxProjectDataRetry(std::function<bool()> attempt);
    ~VxProjectDataRetry() override;

    VxProjectDataRetry(const VxProjectDataRetry&) = delete;
    VxProjectDataRetry& operator=(const VxProjectDataRetry&) = delete;

    // Starts the retries unless they run already; any thread.
    void retryLater();
    void cancel();
    bool isPending() const { return isTimerRunning(); }

    // The same for an attempt that belongs to no object: it lives until it is done. With words naming it, it counts
    // as work under way for the project until then.
    static void retryLater(std::function<bool()> attempt, const juce::String& workUnderWay = {});

    static constexpr int retryIntervalMilliseconds = 50;

private:
    void timerCallback() override;

    std::function<bool()> m_attempt;
};
} // namespace VX::ProjectHandling
