#pragma once

#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace VX::ThreadPool
{
// One unit of background work, run by a worker of the thread pool. Owned by its job group once added.
class VxJob : public juce::ThreadPoolJob
{
public:
    using Body = std::function<void(VxJobControlObject&)>;
    using FinishedHandler = std::function<void(VxJobControlObject&)>;

    VxJob(const juce::String& name, VX::Util::VxUuid jobId, VxJobGroupId group, Body body,
          FinishedHandler finishedHandler);
    ~VxJob() override = default;

    JobStatus runJob() override;

    VxJobControlObject& getControlObject() { return m_control; }
    const VxJobControlObject& getControlObject() const { return m_control; }
    bool isStarted() const { return m_started; }
    bool hasFinishedRunning() const { return m_finished_running; }

    // Claims the job for a stop before it has begun: afterwards a worker that picks the job up returns at
    // once without running the body. False when the body has already begun (or the claim was made before).
    bool tryCancelBeforeStart();

protected:
    VxJob(const juce::String& name, VX::Util::VxUuid jobId, VxJobGroupId group, FinishedHandler finishedHandler);

    // The run of the body inside the try/catch/finally scope, with the job-finished handler as finally part.
    void runInScope(const VxSourceLocationInfo& location, const std::function<void()>& callBody,
                    bool writeFinishingLine);
    void setFinishedRunning() { m_finished_running = true; }

private:
    enum StartState : int
    {
        NotStarted = 0,
        BodyStarted = 1,
        CancelledBeforeStart = 2
    };

    bool tryClaimStart();
    void logJobEvent(const char* event) const;

    VxJobControlObject m_control;
    FinishedHandler m_finished_handler;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished_running{false};
    Body m_body;
    std::atomic<int> m_start_state{NotStarted};
};
} // namespace VX::ThreadPool
