/*
 * Hands results of the preset handler to VxPresetHandlerEH and checks the error records that come
 * out. A record can arrive in two ways: the announcer set in SetUp collects it in m_announced, and
 * thrownBy catches it when the report throws. Most failures do both, a failed load is announced
 * without a throw, and Ok or an unknown result raises an assertion at most. The error handler must
 * be created before the announcer is used, and the announcer is taken off before the components
 * are destroyed in reverse order.
 */
#include "PresetTestSupport.h"

#include "Components/Presets/detail/VxPresetHandlerEH.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using VX::ErrorHandling::VxError;
using VX::ErrorHandling::VxErrorHandler;
using VX::Preset::Result;
using VX::Preset::VxPresetHandlerEH;
using VX::Preset::VxPresetItem;

namespace
{
const VxSourceLocationInfo presetHandlerSite("/src/Source/Components/Presets/detail/VxPresetHandler.cpp", 212,
                                             "VX::Preset::VxPresetHandler::deletePreset");

// The public text shared by InvalidPreset and PresetNotFound, which have no preset error of their
// own and are reported under code 201.
const std::string genericInternalErrorText =
    "An internal error has occurred. \n\nA proper functioning of Quorvin cannot be guaranteed.\nIt is highly "
    "recommended to save your work and restart the application. \n\nIf this happens regularly, please contact the "
    "support.";

// The preset errors raised with the English text table loaded; every announced record is kept.
class VxPresetHandlerEHTest : public Quorvin::Test::PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        // The callback captures this, so it must not outlive the fixture; TearDown replaces it
        // with an empty one. It is set last, when the error handler exists.
        VxErrorHandler::setAnnouncer([this](VxErrorHandler::NotificationType type, VxErrorHandler::ErrorDataPtr record) {
            // Other kinds of notification are ignored, so the size of m_announced is the number of
            // errors that occurred.
            if (type == VxErrorHandler::ErrorOccurred)
                m_announced.push_back(std::move(record));
        });
    }

    void TearDown() override
    {
        // First of all steps, so that nothing reported while the components go down can reach the
        // fixture.
        VxErrorHandler::setAnnouncer({});
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        PresetFixture::TearDown();
    }

    // The record the report threw, or nullptr when it returned.
    static VxErrorHandler::ErrorDataPtr thrownBy(Result result, std::shared_ptr<VxPresetItem> item)
    {
        try
        {
            VxPresetHandlerEH::reportErrorIfAny(result, presetHandlerSite, std::move(item));
        }
        catch (const VxError& error)
        {
            // Hands out the record held by the exception, so that a test can compare it by pointer
            // with the announced one.
            return error.getErrorData();
        }
        // Reached for Ok, but also for a failure that is announced without a throw, so nullptr
        // alone does not mean that nothing was reported.
        return nullptr;
    }

    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    // Records in the order of their announcement. Tests that run several cases clear it before
    // each one.
    std::vector<VxErrorHandler::ErrorDataPtr> m_announced;
};
} // namespace

TEST_F(VxPresetHandlerEHTest, EveryFailureBecomesItsErrorKindWithItsText)
{
    struct Case
    {
        Result result;
        int code;
        std::string code_name;
        std::string text;
        bool thrown;
    };
    // FileLoadPresetFailed is the one result here that does not throw, so loading can go on after
    // it. The texts for adding, deleting and saving name the preset, while the others do not use
    // the item.
    const std::vector<Case> cases{
        {Result::ContainerAddingPresetFailed, 400, "ErrorCode::Preset::ContainerAddingPresetFailed",
         "Adding the following preset failed:\n Cut 45", true},
        {Result::ContainerDeletingPresetFailed, 401, "ErrorCode::Preset::ContainerDeletingPresetFailed",
         "Deleting the following preset failed:\n Cut 45", true},
        {Result::FileSavePresetFailed, 402, "ErrorCode::Preset::FileSavePresetFailed",
         "Saving the following preset failed:\n Cut 45", true},
        {Result::FileLoadPresetFailed, 403, "ErrorCode::Preset::FileLoadPresetFailed",
         "Loading of at least one preset failed.", false},
        {Result::FileDeletePresetFailed, 404, "ErrorCode::Preset::FileDeletePresetFailed",
         "Deleting the following preset failed:\n Cut 45", true},
        {Result::MaxPresetLimitReached, 405, "ErrorCode::Preset::MaxPresetLimitReached",
         "The maximum number of preset is reached.", true},
        {Result::InvalidPreset, 201, "ErrorCode::Internal::GeneralError", genericInternalErrorText, true},
        {Result::NoFactoryPresetsFound, 406, "ErrorCode::Preset::NoFactoryPresetsFound",
         "No factory presets found. Installation appears to be broken.\nTry to reinstall Quorvin.", true},
        {Result::PresetNotFound, 201, "ErrorCode::Internal::GeneralError", genericInternalErrorText, true},
    };
    // One item serves every case; its name is what appears as "Cut 45" at the end of four of the
    // texts.
    const auto item = placedItem("Cut 45", 1000, VX::Preset::PresetType::User);
    for (const auto& test_case : cases)
    {
        m_announced.clear();
        const auto thrown = thrownBy(test_case.result, item);
        const auto label = static_cast<int>(test_case.result);

        // Exactly one record, whether the report throws or not. It ends the test on failure
        // because front() needs an element.
        ASSERT_EQ(m_announced.size(), 1u) << label;
        const auto& record = m_announced.front();
        EXPECT_EQ(thrown != nullptr, test_case.thrown) << label;
        if (thrown)
        {
            // Compares pointers: the record thrown is the very one announced, not a second one
            // with the same content.
            EXPECT_EQ(thrown, record) << label;
        }
        EXPECT_EQ(record->getErrorCode(), test_case.code) << label;
        EXPECT_EQ(record->getErrorCodeName(), test_case.code_name) << label;
        EXPECT_EQ(record->getPublicText(), test_case.text) << label;
        EXPECT_EQ(record->getLocation().getLine(), 212) << label;
    }
    // None of the nine failures raises an assertion when an item is given.
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetHandlerEHTest, OkAndUnknownResultsOnlyRaiseTheAssertion)
{
    // reportErrorIfAny returns quietly for Ok. The loop below calls reportError directly, which
    // does not make this exception and treats Ok as unhandled.
    EXPECT_EQ(thrownBy(Result::Ok, nullptr), nullptr);
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty()) << "Ok is nothing to report";

    // The cast yields a value for which reportError has no error. It has to end like Ok, in an
    // assertion without a throw or a record.
    for (const auto result : {Result::Ok, static_cast<Result>(10)})
    {
        m_log.clear();
        EXPECT_NO_THROW(VxPresetHandlerEH::reportError(result, presetHandlerSite, nullptr));
        EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log),
                    testing::ElementsAre("!\"Preset error not handled for VxErrorHandler.\""));
        EXPECT_TRUE(m_log.contains("VX::Preset::VxPresetHandlerEH::reportError"));
    }
    EXPECT_TRUE(m_announced.empty());
}

// The text still has to name a preset, so the missing item leaves an empty name and the message
// ends after the line break and the space.
TEST_F(VxPresetHandlerEHTest, AFailureThatNamesAPresetWithoutAnItemIsReportedWithAnEmptyName)
{
    const auto thrown = thrownBy(Result::FileSavePresetFailed, nullptr);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->getPublicText(), "Saving the following preset failed:\n ");
    // The assertion tests the item before it asks for its preset, so a null item is not
    // dereferenced.
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log),
                testing::ElementsAre("item != nullptr && item->getPresetPtr() != nullptr"));
}
