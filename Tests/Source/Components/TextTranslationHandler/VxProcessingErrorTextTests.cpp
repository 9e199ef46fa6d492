/*
 * Raises two errors through the real error handler and checks the record each one leaves behind:
 * code, name, public text, values, log entry and announcement. SetUp creates the components and
 * installs an announcer that collects records. Each test then raises an error, takes the record
 * out of the caught VxError and compares it with what the log capture and the announcer received.
 */
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VX::ErrorHandling::ErrorCode;
using VX::ErrorHandling::VxConditionVerifier;
using VX::ErrorHandling::VxError;
using VX::ErrorHandling::VxErrorData_NotImplemented;
using VX::ErrorHandling::VxErrorHandler;

namespace
{
// The error records of groove processing, raised as a layout would, with the English text table loaded.
class ProcessingErrorTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Creation goes from text table to message handler to error handler, and TearDown runs the
        // exact reverse, so the error handler is the last one up and the first one down.
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        VxErrorHandler::setAnnouncer(
            [this](VxErrorHandler::NotificationType type, VxErrorHandler::ErrorDataPtr record) {
                // Other notification types are dropped, so the size of m_announced counts raised
                // errors alone.
                if (type == VxErrorHandler::ErrorOccurred)
                    m_announced.push_back(std::move(record));
            });
    }

    void TearDown() override
    {
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
    }

    // Declared before the components, so it is constructed first and destroyed last and can
    // capture during their whole lifetime.
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    std::vector<VxErrorHandler::ErrorDataPtr> m_announced;
};

const VxSourceLocationInfo layoutSite("/src/Source/SignalProcessing/Layout/VxGrooveLayout.cpp", 310,
                                      "VX::SignalProcessing::VxGrooveLayout::processPitch");
} // namespace

TEST_F(ProcessingErrorTextTest, LayoutOverrunShowsPercentageAndSideAndIsLoggedWithItsCode)
{
    VxErrorHandler::ErrorDataPtr raised;
    try
    {
        // The false condition makes the constructor itself throw. The two strings fill the
        // record's values in order: "12.5" becomes ExcessPercentage and "2" becomes Side, and both
        // turn up again in the public text.
        VxConditionVerifier<ErrorCode::Processing::LayoutOverrun> verifier(layoutSite, false, std::string("12.5"),
                                                                           std::string("2"));
        FAIL() << "a failed condition must throw";
    }
    catch (const VxError& error)
    {
        raised = error.getErrorData();
    }
    // Stays null unless the catch block ran, so this must be a fatal check ahead of the
    // dereferences below.
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->getErrorCode(), 350);
    EXPECT_EQ(raised->getErrorCodeName(), "ErrorCode::Processing::LayoutOverrun");
    EXPECT_EQ(raised->getPublicText(),
              "Disc capacity exhausted. With the current settings, the program exceeds the disc capacity by 12.5 % on "
              "Side 2. Reduce the overall level to fit the program.");
    EXPECT_EQ(raised->getValuesAsString(), "ExcessPercentage:12.5; Side:2; ");
    EXPECT_EQ(raised->getFlags(), 3u);
    EXPECT_TRUE(m_log.contains("Error occurred.: " + raised->toString()));
    EXPECT_TRUE(m_log.contains("ErrorCode       : ErrorCode::Processing::LayoutOverrun (Code:350)"));
    ASSERT_EQ(m_announced.size(), 1u);
    // Compares pointers, not contents: the announcer must receive the same record object that the
    // exception carries.
    EXPECT_EQ(m_announced.front(), raised);
}

TEST_F(ProcessingErrorTextTest, NotImplementedShowsTheGenericInternalErrorText)
{
    VxErrorHandler::ErrorDataPtr raised;
    try
    {
        // This path has no condition and passes no values, which is why the values string is
        // expected to be empty further down.
        VxErrorHandler::setErrorAndThrow<VxErrorData_NotImplemented>(layoutSite);
        FAIL() << "an initialised error handler must throw";
    }
    catch (const VxError& error)
    {
        raised = error.getErrorData();
    }
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->getErrorCode(), 204);
    EXPECT_EQ(raised->getErrorCodeName(), "ErrorCode::Internal::NotImplemented");
    EXPECT_EQ(raised->getPublicText(),
              "An internal error has occurred. \n\nA proper functioning of Quorvin cannot be guaranteed.\nIt is highly "
              "recommended to save your work and restart the application. \n\nIf this happens regularly, please "
              "contact the support.");
    EXPECT_EQ(raised->getValuesAsString(), "");
    EXPECT_TRUE(m_log.contains("ErrorCode       : ErrorCode::Internal::NotImplemented (Code:204)"));
    ASSERT_EQ(m_announced.size(), 1u);
}
