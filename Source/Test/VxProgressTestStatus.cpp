/*
 * Answers the progress consumer from the test manager's switches, read afresh on each call, and
 * hands progress values and report requests to two callbacks.
 */
#include "Test/VxProgressTestStatus.h"

#include "Test/VxITestManager.h"

#include <utility>

namespace VX::Test
{
// The manager is kept as a plain pointer and must outlive this object.
VxProgressTestStatus::VxProgressTestStatus(const VxITestManager* testManager, ProgressWriter writeProgress,
                                           StatusReporter report)
    : m_test_manager(testManager), m_write_progress(std::move(writeProgress)), m_report(std::move(report))
{
}

bool VxProgressTestStatus::isProgressBarEnabled() const
{
    return m_test_manager == nullptr || m_test_manager->isShowProgressBar();
}

bool VxProgressTestStatus::isTestActive() const
{
    return m_test_manager != nullptr && m_test_manager->isAutomatedTestingActive();
}

void VxProgressTestStatus::setTestStatusProgress(double value)
{
    // Calling an empty std::function throws, so without a writer the value is dropped.
    if (m_write_progress)
        m_write_progress(value);
}

void VxProgressTestStatus::reportTestStatus()
{
    if (m_report)
        m_report();
}
} // namespace VX::Test
