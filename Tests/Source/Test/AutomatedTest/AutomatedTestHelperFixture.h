#pragma once

// The automated-test helper over the running application (real components, state machine and handlers, null
// audio, a main component): the test body runs on a runner thread of its own, as the automated tests do,
// while the test's thread serves the message loop.

#include "Main/DialogsFixture.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"

#include <atomic>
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
        if (m_helper != nullptr)
        {
            m_helper->clearStopRequest();
            m_helper->setWaitBudget(Helper::defaultWaitBudgetMs);
        }
        m_helper.reset();
        DialogsFixture::TearDown();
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
        const bool finished = pumpUntil([&] { return done.load(); });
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

    std::shared_ptr<Helper> m_helper;
};
} // namespace Quorvin::Test
