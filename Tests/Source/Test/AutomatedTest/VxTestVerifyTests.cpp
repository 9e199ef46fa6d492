/*
 * Checks how a test condition is verified: one that holds has no effect, while a failed one stores
 * an error record and throws an error that carries it. The basic behaviour is run in both
 * verification modes, the texts of named checks only in mode 1. Each test switches the error
 * handler on through a scoped object before it verifies anything, except the last one, which shuts
 * the handler down and starts it again if it was running.
 */
#include "ExecutorTestSupport.h"

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Util/DebuggerBreak.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
using VX::ErrorHandling::ErrorCode;
using VX::ErrorHandling::VxErrorHandler;
using VX::Test::Util::VxTestVerify;

// The parameter is the verification mode, which each test passes on to setVerificationMode itself.
class VxTestVerifyTests : public testing::TestWithParam<int>
{
protected:
    Quorvin::Test::ScopedTestRunSwitches m_switches;
};

TEST_P(VxTestVerifyTests, AHoldingConditionDoesNothing)
{
    Quorvin::Test::ScopedErrorHandlerOn errors;
    VxTestVerify::setVerificationMode(GetParam());
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([] { VxTestVerify::verify(true); }), ErrorCode::NotSet);
}

// Without a debugger attached, mode 0 cannot break: the failure is raised as in mode 1, never lost.
TEST_P(VxTestVerifyTests, AFailedCheckStoresAndThrowsTheTestFailure)
{
    ASSERT_FALSE(Ostrel::Lib::Util::isDebuggerAttached());
    Quorvin::Test::ScopedErrorHandlerOn errors;
    VxTestVerify::setVerificationMode(GetParam());
    // Declared outside the try block, because the record is examined after the caught error is
    // gone.
    std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> record;
    try
    {
        VxTestVerify::verify(false);
        // Reached only if verify returned normally, which a failed condition must not do.
        ADD_FAILURE() << "no error thrown";
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        record = error.getErrorData();
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getErrorCode(), ErrorCode::Test::AutomatedTestFailed);
    // Pointers are compared, so the handler has to hold the very record that was thrown and not an
    // equal one.
    EXPECT_EQ(VxErrorHandler::getError(record->getId()), record);
    // The recorded place is inside verify and not in its caller, so the location alone does not
    // tell which check failed.
    EXPECT_NE(record->getLocation().getFunction().find("VxTestVerify::verify"), std::string::npos);
}

// A failed run's log shows the stored record: it must name the check that failed.
TEST(VxTestVerifyNamedChecks, AFailedCheckNamesItselfInTheStoredRecord)
{
    Quorvin::Test::ScopedTestRunSwitches switches;
    Quorvin::Test::ScopedErrorHandlerOn errors;
    VxTestVerify::setVerificationMode(1);
    struct Case
    {
        std::function<void()> check;
        std::string additionalText;
    };
    // The rows go from no text over a name to a name with both values. An empty actual value is
    // still printed, as "actual: )", so it can be told from a check without values.
    const Case cases[] = {
        {[] { VxTestVerify::verify(false); }, ""},
        {[] { VxTestVerify::verify(false, "project file exists"); }, "Failed check: project file exists"},
        {[] { VxTestVerify::verify(false, "state after the command", "DiscLayout", "GrooveAnalysis"); },
         "Failed check: state after the command (expected: DiscLayout, actual: GrooveAnalysis)"},
        {[] { VxTestVerify::verify(false, "track count", "3", ""); },
         "Failed check: track count (expected: 3, actual: )"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.additionalText);
        std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> record;
        try
        {
            row.check();
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            record = error.getErrorData();
        }
        // Also catches a check that threw nothing, as the record is then still null.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getAdditionalText(), row.additionalText);
        EXPECT_EQ(VxErrorHandler::getError(record->getId()), record) << "stored before it is thrown";
        if (!row.additionalText.empty())
            EXPECT_NE(record->toString().find("Additional text : " + row.additionalText), std::string::npos);
    }
    // The condition alone decides: the values "1" and "0" differ, yet nothing is thrown.
    EXPECT_NO_THROW(VxTestVerify::verify(true, "holds", "1", "0"));
}

// Runs both parameterized tests once per mode, which makes four test runs.
INSTANTIATE_TEST_SUITE_P(BothModes, VxTestVerifyTests, testing::Values(1, 0));

TEST(VxTestVerifyBeforeStart, AFailedCheckBeforeTheErrorHandlerRunsHasNoEffect)
{
    Quorvin::Test::ScopedTestRunSwitches switches;
    // The handler is shared by the whole process, so its state is noted here and put back at the
    // end for the tests that follow.
    const bool wasOn = VxErrorHandler::isInitialized();
    VxErrorHandler::shutdown();
    VxTestVerify::setVerificationMode(1);
    // Without a running handler the failed check ends quietly, and the helper reports NotSet just
    // as for a condition that holds.
    EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([] { VxTestVerify::verify(false); }), ErrorCode::NotSet);
    if (wasOn)
        VxErrorHandler::initialize();
}
} // namespace
