#pragma once

// The automated-test helper over the running application (real components, state machine and handlers, null
// audio, a main component): the test body runs on a runner thread of its own, as the automated tests do,
// while the test's thread serves the message loop.

#include "Main/DialogsFixture.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"
#include "Test/VxITestManager.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace Quorvin::Test
{
class AutomatedTestHelperFixture : public DialogsFixture
{
protected:
    using Helper = VX::Test::AutomatedTest::VxAutomatedTestHelper;
    using StateId = Helper::StateId;
    using EventId = Helper::EventId;

    void SetUp() override
    {
        DialogsFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_helper = InterfaceManager::getTypedInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory>()
                       ->getAutomatedTestHelper();
        ASSERT_NE(m_helper, nullptr);
    }

    void TearDown() override
    {
        if (m_testing_switched_on)
            InterfaceManager::getTypedInterface<VX::Test::VxITestManager>()->setAutomatedTestingActive(false);
        if (m_helper != nullptr)
        {
            m_helper->clearStopRequest();
            m_helper->setWaitBudget(Helper::defaultWaitBudgetMs);
        }
        m_helper.reset();
        DialogsFixture::TearDown();
    }

    // As a test run does: the test commands run only then, and the user prompts get the scripted answers.
    void switchTestingOn()
    {
        InterfaceManager::getTypedInterface<VX::Test::VxITestManager>()->setAutomatedTestingActive(true);
        m_testing_switched_on = true;
    }

    // Runs the work on a runner thread while this thread serves the message loop; a failure escaping the
    // work comes back here. A runner that does not end in time is stopped through the helper.
    void onRunner(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::exception_ptr failure;
        std::thread runner([&] {
            try
            {
                work();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            done = true;
        });
        // A sweep through every dialog takes about 4 s on a quiet machine and several times that on a loaded
        // one: the bound is there only to end a runner that hangs.
        const bool finished = pumpUntil([&] { return done.load(); }, runnerLimit);
        if (!finished)
        {
            m_helper->requestStop();
            pumpUntil([&] { return done.load(); });
        }
        runner.join();
        EXPECT_TRUE(finished) << "the runner did not end in time";
        settle();
        if (failure)
            std::rethrow_exception(failure);
    }

    // The error code of the VxError the call throws; -1 when it throws none.
    static int errorCodeOf(const std::function<void()>& call)
    {
        try
        {
            call();
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            return error.getErrorData() != nullptr ? static_cast<int>(error.getErrorData()->getErrorCode()) : -2;
        }
        return -1;
    }

    static constexpr std::chrono::seconds runnerLimit{120};

    std::shared_ptr<Helper> m_helper;
    bool m_testing_switched_on = false;
};
} // namespace Quorvin::Test
