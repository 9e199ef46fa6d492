#pragma once

// Stand-ins for the automated-test runs: a test manager whose switch the test sets, and the run's stop
// request and verification mode restored at the end of a scope.

#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/Mockups/VxUserInteractionMock.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/VxITestManager.h"

#include <functional>
#include <memory>

namespace Quorvin::Test
{
class ExecutorTestManager : public VX::Test::VxITestManager
{
public:
    void setRunLevel(RunLevel) override {}
    bool isAutomatedTestingActive() const override { return active; }
    void setAutomatedTestingActive(bool value) override { active = value; }
    void setWatchdogEnabled(bool) override {}
    bool isShowProgressBar() const override { return false; }
    void setShowProgressBar(bool) override {}
    bool isShowUserInteractionWindows() const override { return false; }
    void setShowUserInteractionWindows(bool) override {}
    VX::Test::Mockups::VxUserInteractionMock* getUserInteractionMock() const override { return mock.get(); }
    std::shared_ptr<VX::Test::Mockups::VxUserInteractionMock> getUserInteractionMockShared() const override
    {
        return mock;
    }
    bool getSpareSwitch() const override { return false; }
    void setSpareSwitch(bool) override {}

    bool active = true;
    std::shared_ptr<VX::Test::Mockups::VxUserInteractionMock> mock =
        std::make_shared<VX::Test::Mockups::VxUserInteractionMock>();
};


// Hands out no helper and no executor: enough for test-case groups and commands that do not reach the
// application.
class ExecutorTestFactory : public VX::Test::AutomatedTest::VxIAutomatedTestFactory
{
public:
    void setRunLevel(RunLevel) override {}
    std::shared_ptr<VX::Test::AutomatedTest::VxAutomatedTestHelper> getAutomatedTestHelper() const override
    {
        return nullptr;
    }
    std::shared_ptr<VX::Test::AutomatedTest::VxAutomatedTestCaseExecutor> getTestCaseExecutor() const override
    {
        return nullptr;
    }
};

// Registers the object under the interface I for the scope, in place of any registered one.
template <typename I>
class ScopedTestInterface
{
public:
    explicit ScopedTestInterface(I& object)
        : m_previous(InterfaceManager::isInterfaceRegistered<I>() ? InterfaceManager::getTypedInterface<I>() : nullptr)
    {
        InterfaceManager::removeInterface<I>();
        InterfaceManager::setInterface<I>(&object);
    }
    ~ScopedTestInterface()
    {
        InterfaceManager::removeInterface<I>();
        if (m_previous != nullptr)
            InterfaceManager::setInterface<I>(m_previous);
    }
    ScopedTestInterface(const ScopedTestInterface&) = delete;
    ScopedTestInterface& operator=(const ScopedTestInterface&) = delete;

private:
    I* m_previous;
};

// The stop request and the verification mode of the test runs, put back at the end of the scope.
class ScopedTestRunSwitches
{
public:
    ScopedTestRunSwitches()
        : m_stop(VX::Test::AutomatedTest::VxAutomatedTests::isStopRequested()),
          m_mode(VX::Test::Util::VxTestVerify::getVerificationMode())
    {
    }
    ~ScopedTestRunSwitches()
    {
        VX::Test::AutomatedTest::VxAutomatedTests::setStopRequested(m_stop);
        VX::Test::Util::VxTestVerify::setVerificationMode(m_mode);
    }
    ScopedTestRunSwitches(const ScopedTestRunSwitches&) = delete;
    ScopedTestRunSwitches& operator=(const ScopedTestRunSwitches&) = delete;

private:
    bool m_stop;
    int m_mode;
};

// The error handler switched on for the scope.
class ScopedErrorHandlerOn
{
public:
    ScopedErrorHandlerOn() : m_was_on(VX::ErrorHandling::VxErrorHandler::isInitialized())
    {
        VX::ErrorHandling::VxErrorHandler::initialize();
    }
    ~ScopedErrorHandlerOn()
    {
        if (!m_was_on)
            VX::ErrorHandling::VxErrorHandler::shutdown();
    }
    ScopedErrorHandlerOn(const ScopedErrorHandlerOn&) = delete;
    ScopedErrorHandlerOn& operator=(const ScopedErrorHandlerOn&) = delete;

private:
    bool m_was_on;
};

// The error code of the VxError the action throws; NotSet when it throws none.
inline VX::ErrorHandling::ErrorCode::Value errorCodeThrownBy(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        return error.getErrorCode();
    }
    return VX::ErrorHandling::ErrorCode::NotSet;
}
} // namespace Quorvin::Test
