/*
 * Keeps the testing switches as atomics, which threads can read and write without a lock, and ties
 * the watchdog thread and the user-interaction mock to its own lifetime.
 */
#include "Test/VxTestManager.h"

#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxWatchdog.h"

namespace VX::Test
{
// Members are built in declaration order: the switches have their values before the mock receives
// this, and the raw pointer is set before the shared pointer takes ownership of it.
VxTestManager::VxTestManager()
    : m_user_interaction_mock(new Mockups::VxUserInteractionMock(this)),
      m_user_interaction_mock_shared(m_user_interaction_mock),
      m_watchdog(std::make_unique<Util::VxWatchdog>())
{
    m_watchdog->start();
}

VxTestManager::~VxTestManager()
{
    // The watchdog goes first: the request wakes its sleep, and its destructor stops the thread
    // before the mock is released.
    m_watchdog->requestStop();
    m_watchdog.reset();
    m_user_interaction_mock_shared.reset();
}

void VxTestManager::setRunLevel(RunLevel /*runLevel*/)
{
}

bool VxTestManager::isAutomatedTestingActive() const
{
    return m_automated_testing_active;
}

void VxTestManager::setAutomatedTestingActive(bool active)
{
    m_automated_testing_active = active;
}

void VxTestManager::setWatchdogEnabled(bool enabled)
{
    m_watchdog->setEnabled(enabled);
}

bool VxTestManager::isShowProgressBar() const
{
    return m_show_progress_bar;
}

void VxTestManager::setShowProgressBar(bool show)
{
    m_show_progress_bar = show;
}

bool VxTestManager::isShowUserInteractionWindows() const
{
    return m_show_user_interaction_windows;
}

void VxTestManager::setShowUserInteractionWindows(bool show)
{
    m_show_user_interaction_windows = show;
}

Mockups::VxUserInteractionMock* VxTestManager::getUserInteractionMock() const
{
    return m_user_interaction_mock;
}

std::shared_ptr<Mockups::VxUserInteractionMock> VxTestManager::getUserInteractionMockShared() const
{
    // A copy keeps the mock alive beyond the manager; the raw pointer does not.
    return m_user_interaction_mock_shared;
}

bool VxTestManager::getSpareSwitch() const
{
    return m_spare_switch;
}

void VxTestManager::setSpareSwitch(bool value)
{
    m_spare_switch = value;
}
} // namespace VX::Test
