/*
 * Tests VxErrorHandler as the list of open errors. Raising an error makes a record, lists it, logs
 * it and announces it; the end of a scope or an explicit clear takes it off again with a log line
 * and a second announcement. Closing goes by thread, so several tests use a helper thread to put a
 * foreign record on the list. Further tests cover the chain of exception handlers, the startup
 * sink, the handler while switched off, and assertions that raise through it. All but the
 * switched-off test run on ErrorHandlerFixture, whose log and announcements they inspect.
 */
#include "ErrorHandlerFixture.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler_ExceptionHandlerBase.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>

using namespace VX::ErrorHandling;
using testing::ElementsAre;

namespace
{
const VxSourceLocationInfo raiserLocation("/src/Source/Raiser.cpp", 30, "VX::Raiser::raise");

// Runs work in a scope with the default catch and finally steps. An error thrown by work ends
// here, and the errors of the calling thread are closed on the way out.
void runScope(const std::function<void()>& work)
{
    VxTryCatchWrapper::tryCatchFinally(raiserLocation, work, defaultCatchFunction, defaultFinallyInvocationData);
}

class VxErrorHandlerTest : public ErrorHandlerFixture
{
};
} // namespace

TEST_F(VxErrorHandlerTest, RaisedRecordIsListedLoggedAnnouncedAndClosedAtScopeEnd)
{
    // A record of another thread stays listed while this thread's scope ends.
    ErrorDataPtr otherThreadRecord;
    std::thread([&] { otherThreadRecord = VxErrorHandler::setError<VxErrorData_LogicError>(raiserLocation); }).join();

    ErrorDataPtr raised;
    runScope([&] {
        try
        {
            VxErrorHandler::setErrorAndThrow<VxErrorData_FileNotFound>(raiserLocation, std::string("a.wav"));
        }
        catch (const VxError& error)
        {
            // Keeps the record beyond the catch block, as it is needed after the scope has dropped
            // it from the list.
            raised = error.getErrorData();
            EXPECT_EQ(VxErrorHandler::getError(raised->getId()), raised);
            // Passes the error on to the wrapper; otherwise the scope would end like one without a
            // fault.
            throw;
        }
    });

    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(VxErrorHandler::getError(raised->getId()), nullptr);
    EXPECT_EQ(VxErrorHandler::getError(otherThreadRecord->getId()), otherThreadRecord);
    EXPECT_TRUE(m_log.contains("Error occurred.: " + raised->toString()));
    EXPECT_TRUE(m_log.contains("Clearing error. Id:" + std::to_string(raised->getId())));

    // The helper thread's record was announced too, so the list is filtered down to the raised
    // one. What remains must be exactly one ErrorOccurred followed by one ClearingError.
    std::vector<std::pair<int, ErrorDataPtr>> seen;
    for (const auto& announcement : announcements())
        if (announcement.errorData == raised)
            seen.emplace_back(announcement.type, announcement.errorData);
    EXPECT_THAT(seen, ElementsAre(std::make_pair(int(VxErrorHandler::ErrorOccurred), raised),
                                  std::make_pair(int(VxErrorHandler::ClearingError), raised)));
}

TEST_F(VxErrorHandlerTest, RecordWithoutAnnounceIsLoggedButNotPosted)
{
    auto record = createErrorData<VxErrorData_GeneralError>(raiserLocation);
    // Clears only this bit and leaves the others set. It has to happen before registerError, which
    // would otherwise announce the record.
    record->getFlags() &= ~VxErrorData_Base::Announce;
    VxErrorHandler::registerError(record);
    // An error object without a record closes the listed errors of the current thread. The missing
    // flag silences this announcement as well, while both log lines remain.
    VxErrorHandler::clearErrors(VxError());
    EXPECT_TRUE(announcements().empty());
    EXPECT_TRUE(m_log.contains("Error occurred.: "));
    EXPECT_TRUE(m_log.contains("Clearing error. Id:" + std::to_string(record->getId())));
}

TEST_F(VxErrorHandlerTest, ListQueries)
{
    // The undefined id asks for the first listed error and not for a particular one, so an empty
    // list gives null.
    EXPECT_EQ(VxErrorHandler::getError(ErrorIdUndefined), nullptr);
    auto first = VxErrorHandler::setError<VxErrorData_GeneralError>(raiserLocation);
    auto second = VxErrorHandler::setError<VxErrorData_LogicError>(raiserLocation);
    EXPECT_EQ(VxErrorHandler::getError(ErrorIdUndefined), first);
    EXPECT_EQ(VxErrorHandler::getError(second->getId()), second);
    EXPECT_EQ(VxErrorHandler::getError(999999), nullptr);

    const auto before = announcements().size();
    // Registering a record that is already listed causes no second announcement.
    VxErrorHandler::registerError(second);
    EXPECT_EQ(announcements().size(), before);
}

TEST_F(VxErrorHandlerTest, ClearErrorRemovesEveryEntryAndAnnouncesOnce)
{
    auto record = VxErrorHandler::setError<VxErrorData_GeneralError>(raiserLocation);
    // addError does not look for duplicates, so the same record is now listed twice.
    VxErrorHandler::addError(record);
    const auto id = std::to_string(record->getId());

    VxErrorHandler::clearError(record);
    EXPECT_EQ(VxErrorHandler::getError(record->getId()), nullptr);
    // Clearing a record that is no longer listed is allowed and must not announce it again.
    VxErrorHandler::clearError(record);

    int clearings = 0;
    for (const auto& announcement : announcements())
        clearings += announcement.type == VxErrorHandler::ClearingError ? 1 : 0;
    EXPECT_EQ(clearings, 1);

    std::vector<std::string> clearLines;
    // rfind with position 0 tests for a prefix, and "Clear" matches both the "Clearing" and the
    // "Cleared" lines.
    for (const auto& text : m_log.texts())
        if (text.rfind("Clear", 0) == 0)
            clearLines.push_back(text);
    EXPECT_THAT(clearLines, ElementsAre("Clearing error. Id:" + id, "Cleared error. Error Id: " + id,
                                        "Cleared error. Error Id: " + id));
}

TEST_F(VxErrorHandlerTest, ChecksOfTheHandler)
{
    // A null record fails the check, which is logged, and the call then returns false instead of
    // going on with the pointer.
    EXPECT_FALSE(VxErrorHandler::removeErrorFromList(nullptr));
    EXPECT_TRUE(m_log.contains("Expression failed     : error_data_ptr.operator bool()"));

    VxErrorHandler::notify(static_cast<VxErrorHandler::NotificationType>(3),
                           createErrorData<VxErrorData_GeneralError>(raiserLocation));
    EXPECT_TRUE(m_log.contains("Expression failed     : !\"Unknown NotificationType\""));

    // The check needs a listed record, of another thread.
    std::thread([] { VxErrorHandler::setError<VxErrorData_LogicError>(raiserLocation); }).join();
    // This error carries a record that was never registered, and the only listed one belongs to
    // another thread. Nothing on the list matches it, which is what the log reports.
    VxErrorHandler::clearErrors(VxError(createErrorData<VxErrorData_GeneralError>(raiserLocation), ""));
    EXPECT_TRUE(m_log.contains("Lonely VxError exception."));
}

TEST_F(VxErrorHandlerTest, ChainDecidesAndUnhandledErrorsReachTheCallback)
{
    // makeExceptionErrorData only builds the record; it is handleError that gets it listed.
    auto handled = VxErrorHandler::makeExceptionErrorData(raiserLocation, std::runtime_error("x"));
    VxErrorHandler::handleError(handled);
    EXPECT_EQ(VxErrorHandler::getError(handled->getId()), handled);

    struct Refuses : VxErrorHandler_ExceptionHandlerBase
    {
        int handleException(std::shared_ptr<VxErrorData_Base>) override { return Unhandled; }
    };
    std::vector<ErrorDataPtr> unhandled;
    VxErrorHandler::setUnhandledErrorCallback([&](ErrorDataPtr errorData) { unhandled.push_back(errorData); });
    // A handler that refuses, standing in front of the always-handled one, decides.
    VxErrorHandler::shutdown();
    // The order shutdown, add, initialize is what puts this handler first. The result Unhandled
    // then ends the matter, and the record goes to the callback.
    VxErrorHandler::addExceptionHandler(std::make_shared<Refuses>());
    VxErrorHandler::initialize();
    auto refused = VxErrorHandler::makeExceptionErrorData(raiserLocation, std::runtime_error("y"));
    VxErrorHandler::handleError(refused);
    // The callback captures a local vector by reference, so it is taken out before that vector
    // goes away.
    VxErrorHandler::setUnhandledErrorCallback({});
    EXPECT_THAT(unhandled, ElementsAre(refused));
}

// Runs without the fixture, so the handler is not initialized. Records can still be made, but they
// are neither listed nor thrown until the component is created.
TEST(VxErrorHandlerSwitchedOff, DoesNothingButMakeRecords)
{
    Quorvin::Test::LogCapture log;
    FakeTranslation translation;
    InterfaceManager::setInterface<VX::Resources::VxITextTranslationHandler>(&translation);

    EXPECT_NO_THROW(VxErrorHandler::setErrorAndThrow<VxErrorData_GeneralError>(raiserLocation));
    const auto before = VxErrorHandler::getNextErrorId();
    auto record = VxErrorHandler::setError<VxErrorData_GeneralError>(raiserLocation);
    // Asking for an id uses one up, so the record gets the next: if the query returned 10, the
    // record has 11.
    EXPECT_EQ(record->getId(), before + 1);
    EXPECT_TRUE(log.contains("Expression failed     : m_initialized"));
    EXPECT_TRUE(log.contains("VX::ErrorHandling::VxErrorHandler::setError()"));
    EXPECT_EQ(VxErrorHandler::getError(ErrorIdUndefined), nullptr);
    EXPECT_NO_THROW(VxErrorHandler::raiseError(record));

    VX::Lifecycle::VxComponent_ErrorHandler component;
    // Creating the component switches the handler on, so the same record can now be listed;
    // destroying it empties the list again.
    component.create();
    VxErrorHandler::addError(record);
    EXPECT_EQ(VxErrorHandler::getError(ErrorIdUndefined), record);
    component.destroy();
    EXPECT_EQ(VxErrorHandler::getError(ErrorIdUndefined), nullptr);
    InterfaceManager::removeInterface<VX::Resources::VxITextTranslationHandler>();
}

// The sink receives the raised records in the order they were raised.
TEST_F(VxErrorHandlerTest, StartupSinkKeepsEveryRaisedRecord)
{
    std::vector<ErrorDataPtr> kept;
    VxErrorHandler::setStartupErrorSink([&](ErrorDataPtr errorData) { kept.push_back(errorData); });
    auto first = VxErrorHandler::setError<VxErrorData_GeneralError>(raiserLocation);
    auto second = VxErrorHandler::setError<VxErrorData_LogicError>(raiserLocation);
    VxErrorHandler::setStartupErrorSink({});
    EXPECT_THAT(kept, ElementsAre(first, second));
}

TEST_F(VxErrorHandlerTest, AnnouncementThatClearsAtOnceDoesNotDeadlock)
{
    // A receiver delivered on the announcing thread clears the record again, as the default error
    // listener does while quitting.
    m_on_announce = [this](VxErrorHandler::NotificationType type) {
        // Reacts to the closing announcement only, so the record is not cleared while it is still
        // being raised. The entry at the back is the announcement being delivered.
        if (type == VxErrorHandler::ClearingError)
            VxErrorHandler::clearError(announcements().back().errorData);
    };
    // Runs on a second thread so that the wait for it can be limited.
    auto finished = std::async(std::launch::async, [] {
        runScope([] { VxErrorHandler::setErrorAndThrow<VxErrorData_GeneralError>(raiserLocation); });
    });
    // Must come before the hook is reset, because the other thread may be calling it until then.
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    m_on_announce = {};
    EXPECT_TRUE(m_log.contains("Cleared error. Error Id: "));
}

TEST_F(VxErrorHandlerTest, FailedAssertionRaisesThroughTheHandlerInThrowModeUntilTheHandlerIsOff)
{
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::ThrowVxErrorViaEH);
    ErrorDataPtr raised;
    runScope([&] {
        try
        {
            // False on purpose. In this mode a failed assertion throws a VxError that carries a
            // registered record.
            VX_ASSERT(1 + 1 == 3);
            ADD_FAILURE() << "the assertion must leave by exception";
        }
        catch (const VxError& error)
        {
            raised = error.getErrorData();
            throw;
        }
    });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->getErrorCode(), ErrorCode::Exception::Assert);
    EXPECT_THAT(raised->getValuesAsString(), testing::StartsWith("Description:Assert in VxErrorHandlerTests.cpp:"));
    // The location names the function that throws, while the place of the failed assertion is
    // found in the description.
    EXPECT_EQ(raised->getLocation().getFunction(), "VX::Util::VxAssertionControl::throwVxError");

    // The assertion mode is still the throwing one. With the handler off the assertion
    // nevertheless returns, which wentOn proves by being set after it.
    m_component.destroy();
    bool wentOn = false;
    EXPECT_NO_THROW([&] {
        VX_ASSERT(1 + 1 == 3);
        wentOn = true;
    }());
    EXPECT_TRUE(wentOn);
}
