// The About window's content: its texts by development stage, its geometry at the launcher's size, the logo
// it draws and the close request it answers.
#include "UserInterface/Windows/About/VxAboutDialog.h"

#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Source/UserInterface/StyledComponentFixture.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Utilities/VxBuildInfo.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>

namespace
{
using VX::UI::VxAboutDialog;

// Sets the process's development stage while it lives and restores the one before.
class AboutScopedStage : public VX::Util::VxDevelopmentStageHandler
{
public:
    // The initialiser list runs before the body, so the stage in force is read before setStage()
    // overwrites it.
    explicit AboutScopedStage(const std::string& stage) : m_previous(getStageString(AsConfigured)) { setStage(stage); }
    ~AboutScopedStage() override { setStage(m_previous); }

private:
    std::string m_previous;
};

// The message handler exists before a test body builds its dialog and is destroyed only after that
// body's locals are gone, because the fixture outlives them.
class VxAboutDialogTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    VxAboutDialogTest() { m_message_handler.create(); }
    ~VxAboutDialogTest() override { m_message_handler.destroy(); }

    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
};
} // namespace

TEST_F(VxAboutDialogTest, NamesTheStageOutsideReleaseBuildsOnly)
{
    struct Case
    {
        std::string stage;
        juce::String title;
        juce::String version;
    };
    const juce::String build = VX::Util::getVersionHash();
    // The spelling of the stage differs by label: "rc2" becomes "RC2" in the title but stays "rc2"
    // in the version. The blank after the name remains for Release, so the expected title there
    // ends in a space.
    for (const auto& testCase : {Case{"Beta", "Quorvin  (Beta)", "Version 2.1.0 beta (" + build + ")"},
                                 Case{"rc2", "Quorvin  (RC2)", "Version 2.1.0 rc2 (" + build + ")"},
                                 Case{"Release", "Quorvin ", "Version 2.1.0 (" + build + ")"}})
    {
        SCOPED_TRACE(testCase.stage);
        // The stage has to be set before the dialog is built on the next line. Being declared
        // first, it is also restored only after that dialog is destroyed.
        const AboutScopedStage stage(testCase.stage);
        const VxAboutDialog dialog;
        EXPECT_EQ(dialog.getTitleLabel().getText(), testCase.title);
        EXPECT_EQ(dialog.getVersionLabel().getText(), testCase.version);
        EXPECT_TRUE(dialog.getNoticeLabel().getText().isNotEmpty());
    }
    // MatchesRegex must match the whole string, so the hash is exactly nine lowercase hex digits.
    // Without this check an empty hash would still satisfy the comparisons above, which use the
    // same value.
    EXPECT_THAT(build.toStdString(), testing::MatchesRegex("[0-9a-f]{9}"));
}

TEST_F(VxAboutDialogTest, LaysOutTitleVersionAndNoticeBelowTheLogoSquare)
{
    VxAboutDialog dialog;
    dialog.setSize(280, 330);
    const auto& title = dialog.getTitleLabel();
    // The width of 260 is 280 less 10 on both sides. The top of 198 is the logo's bottom, 25 + 163
    // = 188, plus 10.
    EXPECT_EQ(title.getBounds(), juce::Rectangle<int>(10, 198, 260, static_cast<int>(title.getFont().getHeight())));
    EXPECT_EQ(dialog.getVersionLabel().getY(), title.getBottom() + 20);
    EXPECT_EQ(dialog.getVersionLabel().getX(), 10);
    EXPECT_EQ(dialog.getNoticeLabel().getY(), dialog.getVersionLabel().getBottom() + 20);
    // Centring 163 in 280 leaves 58.5 on each side, and the expected left edge is 59.
    EXPECT_EQ(dialog.getLogoArea(), juce::Rectangle<int>(59, 25, 163, 163));
    EXPECT_EQ(title.findColour(juce::Label::textColourId).getARGB(), 0xFFD8D852u);

    // The logo is drawn into its square and nothing else is painted.
    const auto snapshot = dialog.createComponentSnapshot(dialog.getLocalBounds());
    const auto centre = dialog.getLogoArea().getCentre();
    const auto label = snapshot.getPixelAt(centre.x + 15, centre.y);
    EXPECT_GT(label.getRed(), 0xC0) << "the yellow record label";
    EXPECT_GT(label.getGreen(), 0xC0);
    EXPECT_LT(label.getBlue(), 0x70);
    const auto vinyl = snapshot.getPixelAt(centre.x + 60, centre.y);
    EXPECT_LT(vinyl.getBrightness(), 0.25f);
    EXPECT_EQ(vinyl.getAlpha(), 255);
    // The logo spans x from 59 to 221, so x = 230 lies just right of it at a height the logo does
    // cover. Alpha 0 at both points shows that the dialog fills no background.
    EXPECT_EQ(snapshot.getPixelAt(5, 5).getAlpha(), 0);
    EXPECT_EQ(snapshot.getPixelAt(230, 100).getAlpha(), 0);
}

TEST_F(VxAboutDialogTest, OnlyItsOwnCloseRequestEndsTheWindow)
{
    std::optional<int> result;
    juce::DialogWindow window("About Quorvin", juce::Colours::black, true, false);
    // The window takes ownership through setContentOwned(), so this raw pointer must not be
    // deleted here.
    auto* dialog = new VxAboutDialog();
    dialog->setSize(280, 330);
    window.setContentOwned(dialog, true);
    window.setVisible(true);
    window.enterModalState(false, juce::ModalCallbackFunction::create([&result](int value) { result = value; }));

    // A close request for another dialog comes first. Waiting until the queued calls have run
    // matters: otherwise the missing result could just mean that the message had not been
    // delivered yet.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::ApplicationSettings));
    ASSERT_TRUE(Quorvin::Test::pumpUntilQueuedCallsHaveRun());
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(window.isCurrentlyModal());

    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::About));
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&result] { return result.has_value(); }));
    EXPECT_EQ(*result, 1);
}
