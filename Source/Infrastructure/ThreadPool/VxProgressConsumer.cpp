/*
 * Turns a job group's start, progress and stop into changes of a progress window, an optional test
 * status and a status message. Window changes are posted to the main thread, and each posted task
 * holds its own shared pointer to the content, so it can still run after the consumer is gone.
 * m_shown links the calls: start sets it, progress reaches the window while it is set, and stop
 * clears it.
 */
#include "Infrastructure/ThreadPool/VxProgressConsumer.h"

#include "Infrastructure/Threading/VxMainThreadTask.h"

#include <limits>

namespace VX::ThreadPool
{
VxProgressConsumer::VxProgressConsumer(std::shared_ptr<VxIProgressWindowContent> content,
                                       VxIProgressTestStatus* testStatus)
    : m_content(std::move(content))
    , m_test_status(testStatus)
{
    VxMessageHandler::registerMessageCallback(this, &VxProgressConsumer::setCancelFunctor);
}

void VxProgressConsumer::start(VxJobGroupId /*group*/)
{
    // A repeated start leaves the text and progress of an open window alone until stop has cleared
    // the flag.
    if (!m_shown && isProgressBarEnabled())
    {
        m_shown = true;
        Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [content = m_content] {
            content->setLabelText({});
            content->setProgressValue(0.0);
            content->setContentEnabled(true);
            content->showProgressWindow();
        });
    }
    if (isTestActive())
        m_test_status->setTestStatusProgress(0.0);
}

void VxProgressConsumer::progressUpdate(double percent, const juce::String& text)
{
    if (m_shown && isProgressBarEnabled())
    {
        Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [content = m_content, percent, text] {
            content->setLabelText(text);
            // Percent becomes a fraction: 50 gives 0.5 and keeps the content enabled; 100 gives
            // 1.0, which disables it and drops an earlier cancel press, so that press no longer
            // affects the close result.
            const double value = percent / 100.0;
            content->setProgressValue(value);
            if (value >= 1.0)
            {
                content->setCancelPressed(false);
                content->setContentEnabled(false);
            }
            else
            {
                content->setContentEnabled(true);
            }
        });
    }
    if (isTestActive())
    {
        m_test_status->setTestStatusProgress(percent);
        m_test_status->reportTestStatus();
    }
    // Sent even with the window switched off, and with the percent, not the fraction.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageUpdateStatusInfo>(std::string(), percent));
}

void VxProgressConsumer::stop()
{
    if (isProgressBarEnabled())
    {
        m_shown = false;
        Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [content = m_content] {
            // The press is read when this task runs, so a cancel made shortly after stop was
            // called still counts.
            content->closeProgressWindow(content->isCancelPressed() ? std::numeric_limits<int>::min() : 0);
        });
    }
    if (isTestActive())
        m_test_status->setTestStatusProgress(-1.0);
}

void VxProgressConsumer::setCancelFunctor(const VxMessageProgressBarSetCancelFunctor& message)
{
    const auto& payload = message.getPayload();
    m_content->setCancelAction(payload.getCancelFunction());
    m_content->setCancelButtonEnabled(payload.isCancelOffered());
    m_content->setCancelButtonVisible(payload.isCancelOffered());
}

bool VxProgressConsumer::isProgressBarEnabled() const
{
    return m_test_status == nullptr || m_test_status->isProgressBarEnabled();
}

bool VxProgressConsumer::isTestActive() const
{
    return m_test_status != nullptr && m_test_status->isTestActive();
}
} // namespace VX::ThreadPool
