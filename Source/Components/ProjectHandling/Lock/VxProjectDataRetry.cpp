/*
 * Repeats an attempt on a timer until it answers true. The object form keeps the attempt and one
 * repeating timer, while the static form chains one-shot delays that carry the attempt along. Both
 * run it through the same guarded helper.
 */
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"

#include "Components/ProjectHandling/VxWorkUnderWay.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"

#include <utility>

namespace VX::ProjectHandling
{
namespace
{
// True when the attempt is done or threw.
bool runRetryAttempt(const std::function<bool()>& attempt)
{
    // Stays true when the attempt throws before assigning, which ends the retries.
    bool done = true;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [&] { done = attempt(); }, ErrorHandling::defaultCatchFunction,
        ErrorHandling::defaultFinallyInvocationData);
    return done;
}
} // namespace

VxProjectDataRetry::VxProjectDataRetry(std::function<bool()> attempt)
    : m_attempt(std::move(attempt))
{
}

VxProjectDataRetry::~VxProjectDataRetry()
{
    stopTimer();
}

void VxProjectDataRetry::retryLater()
{
    // A running timer is left alone, since restarting it would push the next attempt back.
    if (!isTimerRunning())
        startTimer(retryIntervalMilliseconds);
}

void VxProjectDataRetry::cancel()
{
    stopTimer();
}

void VxProjectDataRetry::timerCallback()
{
    if (runRetryAttempt(m_attempt))
        stopTimer();
}

void VxProjectDataRetry::retryLater(std::function<bool()> attempt, const juce::String& workUnderWay)
{
    // The marker travels inside the closure, so later rounds need no name.
    if (workUnderWay.isNotEmpty())
        attempt = [attempt = std::move(attempt), underWay = VxWorkUnderWay::begin(workUnderWay)]() mutable {
            const bool done = attempt();
            if (done)
                underWay.reset();
            return done;
        };
    // The first attempt also waits: two failures and then a success run at about 50, 100 and 150
    // ms.
    juce::Timer::callAfterDelay(retryIntervalMilliseconds, [attempt = std::move(attempt)]() mutable {
        if (!runRetryAttempt(attempt))
            retryLater(std::move(attempt));
    });
}
} // namespace VX::ProjectHandling
