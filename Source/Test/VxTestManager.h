#pragma once

#include "Test/VxITestManager.h"

#include <atomic>
#include <memory>

namespace VX::Test
{
namespace Util
{
class VxWatchdog;
}

// Holds the switches of automated testing and runs the watchdog thread from its creation to its end (or
// to the application's shutdown), whether or not a test run ever starts, and owns the user-interaction mock.
class VxTestManager : public VxITestManager
{
public:
    // Starts the watchdog; the message handler must exist.
    VxTestManager();
    ~VxTestManager() override;

    void setRunLevel(RunLevel runLevel) override;
    bool isAutomatedTestingActive() const override;
    void setAutomatedTestingActive(bool active) override;
    void setWatchdogEnabled(bool enabled) override;
    bool isShowProgressBar() const override;
    void setShowProgressBar(bool show) override;
    bool isShowUserInteractionWindows() const override;
    void setShowUserInteractionWindows(bool show) override;
    Mockups::VxUserInteractionMock* getUserInteractionMock() const override;
    std::shared_ptr<Mockups::VxUserInteractionMock> getUserInteractionMockShared() const override;
    bool getSpareSwitch() const override;
    void setSpareSwitch(bool value) override;

private:
    std::atomic<bool> m_automated_testing_active{false};
    std::atomic<bool> m_show_user_interaction_windows{false};
    std::atomic<bool> m_spare_switch{false};
    std::atomic<bool> m_show_progress_bar{true};
    Mockups::VxUserInteractionMock* m_user_interaction_mock = nullptr;
    std::shared_ptr<Mockups::VxUserInteractionMock> m_user_interaction_mock_shared;
    std::unique_ptr<Util::VxWatchdog> m_watchdog;
};
} // namespace VX::Test
