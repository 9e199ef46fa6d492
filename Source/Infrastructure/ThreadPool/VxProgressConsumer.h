#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/ThreadPool/VxIProgressConsumer.h"
#include "Infrastructure/ThreadPool/VxIProgressTestStatus.h"
#include "Infrastructure/ThreadPool/VxIProgressWindowContent.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"

#include <atomic>
#include <memory>

namespace VX::ThreadPool
{
// Shows a job group's progress in the modal progress window: opens it with the group's first job, follows
// the progress and closes it when the group is complete. Called from several threads with the group's lock
// held, so every change of the window is handed to the message thread without waiting.
class VxProgressConsumer : public VxIProgressConsumer, public VxMessageListener<VxProgressConsumer>
{
public:
    // Without test status, the progress window is switched on and no automated test is active.
    explicit VxProgressConsumer(std::shared_ptr<VxIProgressWindowContent> content,
                                VxIProgressTestStatus* testStatus = nullptr);

    void start(VxJobGroupId group) override;
    void progressUpdate(double percent, const juce::String& text) override;
    void stop() override;

    void setCancelFunctor(const VxMessageProgressBarSetCancelFunctor& message);

private:
    bool isProgressBarEnabled() const;
    bool isTestActive() const;

    std::shared_ptr<VxIProgressWindowContent> m_content;
    VxIProgressTestStatus* m_test_status;
    std::atomic<bool> m_shown{false};
};
} // namespace VX::ThreadPool
