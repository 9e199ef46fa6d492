/*
 * Tests the scopes opened by VxTryCatchWrapper. A fault in the work is turned into CatchData,
 * holding a record, a copy of the exception and the actions to take; the callback may change those
 * actions before the wrapper carries them out. The finally function runs before or after that, and
 * the errors of the thread are closed last. Nested scopes are counted per getDepth, which has to
 * return to its old value however a scope is left. The last tests reach the same scopes through
 * operation objects, wrapped callables and message callbacks.
 */
#include "ErrorHandlerFixture.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxAssertionException.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <boost/exception/exception.hpp>
#include <gmock/gmock.h>

#include <thread>

using namespace VX::ErrorHandling;
using testing::ElementsAre;

namespace
{
const VxSourceLocationInfo scopeSite("/src/Source/Site.cpp", 5, "VX::Site::enter");

// A subclass, to show that the VxException clause also takes derived types and keeps only a plain
// VxException of them.
class DerivedVxException : public VxException
{
};

// boost::exception cannot be thrown by itself, so the tests throw this derived type.
struct TaggedBoostException : boost::exception
{
};

class VxTryCatchTest : public ErrorHandlerFixture
{
protected:
    // Runs work in a scope whose finally and catch steps and announcements all write into m_events.
    void runRecorded(const std::function<void()>& work, std::int32_t invocation, std::int32_t actionsToSet = -1)
    {
        // Announcements go into the same list as the steps, which makes their relative order
        // checkable.
        m_on_announce = [this](VxErrorHandler::NotificationType type) {
            m_events.push_back(type == VxErrorHandler::ErrorOccurred ? "announced" : "cleared");
        };
        const FinallyInvocationData finallyData{[this] { m_events.push_back("finally"); }, invocation};
        VxTryCatchWrapper::tryCatchFinally(
            scopeSite, work,
            [this, actionsToSet](CatchData& catchData) {
                m_events.push_back("callback");
                // Copied before the actions are changed, so m_seen shows what the wrapper proposed
                // and not what the callback made of it.
                m_seen = std::make_unique<CatchData>(catchData);
                // The default of -1 leaves the proposed actions alone, while 0 is a real value
                // that removes all of them.
                if (actionsToSet >= 0)
                    catchData.m_actions = actionsToSet;
            },
            finallyData);
        // Keeps announcements made later, outside this call, out of m_events.
        m_on_announce = {};
    }

    std::vector<std::string> m_events;
    // Stays null when the callback was not called, which lets a test tell that apart from a call
    // with empty data.
    std::unique_ptr<CatchData> m_seen;
};
} // namespace

// Without a fault the callback has no part in the scope, so even a null one is accepted, as is an
// empty finally function.
TEST_F(VxTryCatchTest, NormalReturnRunsTheFinallyOnceAndRestoresTheDepth)
{
    const auto depth = VxTryCatchWrapper::getDepth();
    int finallyRuns = 0;
    const FinallyInvocationData counting{[&] { ++finallyRuns; }, BeforeCatch};
    // The work sees depth 1 because this is the outermost scope.
    VxTryCatchWrapper::tryCatchFinally(
        scopeSite, [] { EXPECT_EQ(VxTryCatchWrapper::getDepth(), 1); }, defaultCatchFunction, counting);
    EXPECT_EQ(finallyRuns, 1);
    EXPECT_EQ(VxTryCatchWrapper::getDepth(), depth);
    EXPECT_NO_THROW(VxTryCatchWrapper::tryCatchFinally(scopeSite, [] {}, nullptr, FinallyInvocationData{}));
}

TEST_F(VxTryCatchTest, OrderOfStepsForAHandledFault)
{
    // BeforeCatch puts the finally step ahead of everything else that follows the fault.
    runRecorded([] { throw std::runtime_error("m"); }, BeforeCatch);
    EXPECT_THAT(m_events, ElementsAre("finally", "callback", "announced", "cleared"));

    m_events.clear();
    // AfterCatch moves it behind the handling of the error but still ahead of closing it: the
    // record is announced, then the finally function runs, then the record is cleared.
    runRecorded([] { throw std::runtime_error("m"); }, AfterCatch);
    EXPECT_THAT(m_events, ElementsAre("callback", "announced", "finally", "cleared"));
}

// Throws one exception per catch clause and checks the proposed action, the code of the record and
// the type under which the exception is kept.
TEST_F(VxTryCatchTest, EachFaultLandsInItsClause)
{
    struct Case
    {
        const char* name;
        std::function<void()> work;
        int initialActions;
        int recordCode;
        // any_cast matches the stored type exactly and not its bases, so each check also fixes
        // what that clause stores.
        std::function<void(const std::any&)> checkHeld;
    };
    // What is kept is often less than what was thrown. A boost exception survives only as a type
    // name, a std::out_of_range("range") as a std::runtime_error with the same text, and an int as
    // a bare std::exception.
    const Case cases[] = {
        {"boost", [] { throw TaggedBoostException(); }, HandleError, ErrorCode::Exception::BoostException,
         [](const std::any& held) { EXPECT_EQ(std::any_cast<std::string>(held), "class boost::exception"); }},
        {"VxException", [] { throw DerivedVxException(); }, HandleError, ErrorCode::Exception::VxException,
         [](const std::any& held) { EXPECT_NO_THROW(std::any_cast<VxException>(held)); }},
        {"OstrelException",
         [] { throw Ostrel::Lib::Exception::OstrelException(SourceLocationInfo("/l/O.cpp", 9, "O::o"), "bad"); },
         HandleError, ErrorCode::Exception::OstrelException,
         [](const std::any& held) {
             EXPECT_EQ(std::any_cast<Ostrel::Lib::Exception::OstrelException>(held).getDescription(), "bad");
         }},
        {"std", [] { throw std::out_of_range("range"); }, HandleError, ErrorCode::Exception::StdException,
         [](const std::any& held) { EXPECT_STREQ(std::any_cast<std::runtime_error>(held).what(), "range"); }},
        {"int", [] { throw 42; }, HandleError, ErrorCode::Exception::Unknown,
         [](const std::any& held) { EXPECT_NO_THROW(std::any_cast<std::exception>(held)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Otherwise a case whose callback is not called would be checked against the data of the
        // case before it.
        m_seen.reset();
        runRecorded(c.work, BeforeCatch);
        ASSERT_NE(m_seen, nullptr);
        EXPECT_EQ(m_seen->m_actions, c.initialActions);
        ASSERT_NE(m_seen->m_error_data, nullptr);
        EXPECT_EQ(m_seen->m_error_data->getErrorCode(), c.recordCode);
        c.checkHeld(m_seen->m_exception);
    }
    // Every record handled in the loop must have been closed at the end of its scope.
    EXPECT_EQ(VxErrorHandler::getError(ErrorIdUndefined), nullptr);
}

TEST_F(VxTryCatchTest, OstrelRecordTakesTheExceptionsOwnLocation)
{
    runRecorded([] { throw Ostrel::Lib::Exception::OstrelException(SourceLocationInfo("/l/O.cpp", 9, "O::o"), "x"); },
                BeforeCatch);
    EXPECT_EQ(m_seen->m_error_data->getLocation().toString(), "O.cpp:9 --- O::o()");

    // A standard exception knows no location, so its record takes that of the scope.
    runRecorded([] { throw std::logic_error("y"); }, BeforeCatch);
    EXPECT_EQ(m_seen->m_error_data->getLocation().toString(), "Site.cpp:5 --- VX::Site::enter()");
}

// An error raised through the handler is already listed and announced. The wrapper therefore
// proposes no action for it, since HandleError would report the same fault a second time.
TEST_F(VxTryCatchTest, AVxErrorIsNotHandedToTheHandlerAgain)
{
    ErrorDataPtr own;
    runRecorded(
        [&] {
            // Listing and announcing happen here; raiseError then only has to throw.
            own = VxErrorHandler::setError<VxErrorData_FileCorrupt>(scopeSite, std::string("p.quorvin"));
            VxErrorHandler::raiseError(own);
        },
        BeforeCatch);
    EXPECT_EQ(m_seen->m_actions, 0);
    EXPECT_EQ(m_seen->m_error_data->getErrorCode(), ErrorCode::Exception::VxException);
    // The callback sees a new record with the VxException code. The raised one is reached through
    // the exception that is kept beside it.
    EXPECT_NE(m_seen->m_error_data, own);
    EXPECT_EQ(std::any_cast<VxError>(m_seen->m_exception).getErrorData(), own);

    int occurred = 0;
    for (const auto& announcement : announcements())
        occurred += announcement.type == VxErrorHandler::ErrorOccurred ? 1 : 0;
    EXPECT_EQ(occurred, 1) << "only the raised record is announced";
    EXPECT_EQ(VxErrorHandler::getError(own->getId()), nullptr) << "the scope end closes the raised record";
}

TEST_F(VxTryCatchTest, CallbackMayKeepTheRecordFromTheHandler)
{
    // Setting the actions to 0 takes away HandleError, so the record exists but is not announced.
    runRecorded([] { throw std::runtime_error("kept"); }, BeforeCatch, 0);
    EXPECT_NE(m_seen->m_error_data, nullptr);
    EXPECT_TRUE(announcements().empty());
}

// The inner callback asks for Rethrow, and the outer scope must then receive the original record
// and exception and not data about the rethrow itself.
TEST_F(VxTryCatchTest, RethrowReachesTheOuterScopeWithTheSameRecord)
{
    ErrorDataPtr innerRecord;
    std::any innerHeld;
    // No scope can have this depth, so the value would show that the outer callback was not
    // called.
    std::int32_t depthInOuterCallback = -1;
    std::unique_ptr<CatchData> outerSeen;

    VxTryCatchWrapper::tryCatchFinally(
        scopeSite,
        [&] {
            VxTryCatchWrapper::tryCatchFinally(
                scopeSite, [] { throw std::runtime_error("inner"); },
                [&](CatchData& catchData) {
                    innerRecord = catchData.m_error_data;
                    // Replaces HandleError instead of adding to it, so the inner scope passes the
                    // fault on without handling it.
                    catchData.m_actions = Rethrow;
                },
                defaultFinallyInvocationData);
            ADD_FAILURE() << "a rethrow leaves the inner scope";
        },
        [&](CatchData& catchData) {
            // Reads 1 and not 2, because the inner scope has already been left when the outer
            // callback runs.
            depthInOuterCallback = VxTryCatchWrapper::getDepth();
            outerSeen = std::make_unique<CatchData>(catchData);
        },
        defaultFinallyInvocationData);

    ASSERT_NE(outerSeen, nullptr);
    EXPECT_EQ(outerSeen->m_error_data, innerRecord);
    // The outer scope proposes nothing on its own for a rethrown fault; its callback would have to
    // ask for handling.
    EXPECT_EQ(outerSeen->m_actions, 0);
    EXPECT_STREQ(std::any_cast<std::runtime_error>(outerSeen->m_exception).what(), "inner");
    EXPECT_EQ(depthInOuterCallback, 1);
    EXPECT_EQ(VxTryCatchWrapper::getDepth(), 0);
}

// Rethrow needs an enclosing scope. Here the counter is 1, so the check for more than 1 fails and
// is logged, and the VxRethrowException goes on to the caller.
TEST_F(VxTryCatchTest, RethrowAtTheOutermostScopeIsReportedAndLeavesTheWrapper)
{
    EXPECT_THROW(VxTryCatchWrapper::tryCatchFinally(
                     scopeSite, [] { throw std::runtime_error("x"); },
                     [](CatchData& catchData) { catchData.m_actions = Rethrow; }, defaultFinallyInvocationData),
                 VxRethrowException);
    EXPECT_TRUE(m_log.contains("Expression failed     : m_try_catch_instance_counter > 1"));
    EXPECT_TRUE(m_log.contains("VX::ErrorHandling::VxTryCatchWrapper::handleException()"));
    EXPECT_EQ(VxTryCatchWrapper::getDepth(), 0);
}

// An exception from the callback replaces the original fault and reaches the caller, but only
// after the depth has been put back.
TEST_F(VxTryCatchTest, ThrowingCallbackLeavesAfterTheScopeEnd)
{
    EXPECT_THROW(VxTryCatchWrapper::tryCatchFinally(
                     scopeSite, [] { throw std::runtime_error("x"); },
                     [](CatchData&) { throw std::logic_error("callback"); }, defaultFinallyInvocationData),
                 std::logic_error);
    EXPECT_EQ(VxTryCatchWrapper::getDepth(), 0);
    EXPECT_TRUE(announcements().empty()) << "HandleError does not happen after the callback threw";
}

TEST_F(VxTryCatchTest, ThrowingFinallyFunctionIsContained)
{
    // The work is empty, so the only exception comes from the finally function, and the wrapper
    // must not let it out.
    const FinallyInvocationData throwing{[] { throw std::runtime_error("finally"); }, BeforeCatch};
    EXPECT_NO_THROW(VxTryCatchWrapper::tryCatchFinally(scopeSite, [] {}, defaultCatchFunction, throwing));
    EXPECT_EQ(VxTryCatchWrapper::getDepth(), 0);
}

TEST_F(VxTryCatchTest, AnotherThreadsScopeEndLeavesOurErrorsListed)
{
    // Raised outside any scope, so nothing on this thread closes it until the explicit clearErrors
    // below.
    auto ours = VxErrorHandler::setError<VxErrorData_GeneralError>(scopeSite);
    std::thread([] { VxTryCatchWrapper::tryCatchFinally(scopeSite, [] {}, defaultCatchFunction, defaultFinallyInvocationData); })
        .join();
    EXPECT_EQ(VxErrorHandler::getError(ours->getId()), ours);
    VxErrorHandler::clearErrors(VxError());
    EXPECT_EQ(VxErrorHandler::getError(ours->getId()), nullptr);
}

// In this mode a failed assertion throws an exception that the OstrelException clause catches. It
// brings no description, and it is handled like any other fault.
TEST_F(VxTryCatchTest, AssertionExceptionIsTakenAsFoundationException)
{
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::ThrowException);
    runRecorded([] { VX_ASSERT(false); }, BeforeCatch);
    ASSERT_NE(m_seen, nullptr);
    EXPECT_EQ(m_seen->m_error_data->getErrorCode(), ErrorCode::Exception::OstrelException);
    EXPECT_TRUE(std::any_cast<Ostrel::Lib::Exception::OstrelException>(m_seen->m_exception).getDescription().empty());
    EXPECT_EQ(m_seen->m_actions, HandleError);
}

TEST_F(VxTryCatchTest, OperationObjectsAndWrappedCallables)
{
    struct Operation : VxITryCatch
    {
        void tryFunction() override { throw std::runtime_error("op"); }
        void catchFunction(CatchData& catchData) override
        {
            m_caught = catchData.m_error_data;
            // Without any action the record is not handed to the handler; the exception still ends
            // in the wrapper.
            catchData.m_actions = 0;
        }
        ErrorDataPtr m_caught;
    };
    // Kept in a local pointer so that m_caught can be read after the scope has ended.
    auto operation = std::make_shared<Operation>();
    VxTryCatchWrapper::tryCatch(scopeSite, operation);
    EXPECT_NE(operation->m_caught, nullptr);

    int sum = 0;
    // The wrapper passes its arguments on, here 2 and 3. The sum 5 is stored before the throw, so
    // it proves that the body ran although the exception stays inside.
    auto wrapped = VxTryCatchWrappedCallable([&](int a, int b) {
        sum = a + b;
        throw std::runtime_error("wrapped");
    });
    EXPECT_NO_THROW(wrapped(2, 3));
    EXPECT_EQ(sum, 5);
}

// These scopes are opened without a location from the caller, so their records name the closure
// that runs the work.
TEST_F(VxTryCatchTest, WrappedCallablesAndMessageCallbacksNameTheirClosureAsScope)
{
    struct ThrowingReceiver : public VxMessageListener<ThrowingReceiver>
    {
        void onMessage(const VxMessageEmpty<VxMessageId::UnitTestId4, 0>&) { throw std::runtime_error("receiver"); }
    };
    ThrowingReceiver receiver;
    VxMessageHandler::registerMessageCallback(&receiver, &ThrowingReceiver::onMessage);
    VxMessageEmpty<VxMessageId::UnitTestId4, 0> message;
    // The synchronous post runs the receiver before it returns, which is why its error comes first
    // in the expected list.
    VxMessageHandler::postMessageSync(message);

    VxTryCatchWrappedCallable([] { throw std::runtime_error("wrapped"); })();

    std::vector<std::string> scopes;
    for (const auto& announcement : announcements())
        if (announcement.type == VxErrorHandler::ErrorOccurred)
            scopes.push_back(announcement.errorData->getLocation().getFunction());
    EXPECT_THAT(scopes, ElementsAre("VxMessageHandler::registerMessageCallback::<lambda_1>::operator ()",
                                    "VX::ErrorHandling::VxTryCatchWrappedCallable::<lambda_1>::operator ()"));
}
