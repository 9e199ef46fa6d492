/*
 * Drives the export dialog in three ways: as a bare component for sizes and direct export calls,
 * in a modal window for titles and results, and through the launcher with real key presses and
 * clicks sent by the X server. A test prepares the project data and settings first, then operates
 * the dialog, pumps messages until the awaited state is reached and checks what was written to the
 * output folder and to the error record. Waiting matters because window closing, triggered clicks
 * and X events arrive through the message loop, not within the call that causes them.
 */
#include "UserInterface/Windows/Export/ExportFixture.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/Payloads/VxDialogId.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Dialogs/VxDialogs.h"
#include "UserInterface/Windows/Export/VxExportDialog.h"
#include "UserInterface/Windows/Export/VxExportDialogIssues.h"
#include "UserInterface/Windows/Export/VxExportDialogLatheMaster.h"
#include "Support/SmallDisk.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstring>
#include <string>

using testing::ElementsAre;
using VX::UI::VxExportDialog;

namespace
{
// The dialog in a modal dialog window of its own, as the launcher shows it; records the modal result.
class ExportDialogWindow
{
public:
    ExportDialogWindow()
    {
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Project Export";
        // Ownership passes to the window in the same expression that stores the raw pointer, so
        // the pointer dangles as soon as the window has been deleted.
        options.content.setOwned(dialog = new VxExportDialog());
        options.useNativeTitleBar = true;
        options.escapeKeyTriggersCloseButton = true;
        window = options.create();
        // The last argument makes JUCE delete the window when it is dismissed, which is why the
        // window is held by a SafePointer. The callback writes into this object, so the object has
        // to outlive the modal state.
        window->enterModalState(true, juce::ModalCallbackFunction::create([this](int r) { result = r; }), true);
    }
    ~ExportDialogWindow()
    {
        // A test may already have closed the window; then the pointer is null and the wait below
        // ends at once. Otherwise the window is dismissed here, and its deletion follows later
        // from the message loop.
        if (window != nullptr)
            window->exitModalState(0);
        Quorvin::Test::pumpMessagesUntil([this] { return window == nullptr; });
    }

    // Not owned: valid just as long as the window lives.
    VxExportDialog* dialog = nullptr;
    juce::Component::SafePointer<juce::DialogWindow> window;
    // Stands for "no result so far"; the tests wait for it to change, so it must differ from the
    // dialog's 2 and the destructor's 0.
    int result = -1;
};

class VxExportDialogTest : public Quorvin::Test::ExportFixture
{
protected:
    Quorvin::Test::StandaloneApplicationScope m_standalone;
};

TEST_F(VxExportDialogTest, TheChooserIsLaidOutWithTheLatheMasterChosen)
{
    VxExportDialog dialog;
    EXPECT_EQ(dialog.getWidth(), 500);
    EXPECT_EQ(dialog.getHeight(), 300);
    EXPECT_TRUE(dialog.getLatheMasterChoice().getToggleState());
    EXPECT_FALSE(dialog.getIssuesChoice().getToggleState());
    EXPECT_EQ(dialog.getIssuesChoice().getRadioGroupId(), 1001);
    // Group 0 means no radio group in JUCE, so the hidden choice cannot switch off the visible
    // ones, nor be switched off by them.
    EXPECT_FALSE(dialog.getKestraneMasterChoice().isVisible());
    EXPECT_EQ(dialog.getKestraneMasterChoice().getRadioGroupId(), 0);
    // Next ends at 380 + 100 = 480 and 255 + 25 = 280, a margin of 20 in the 500 by 300 dialog.
    // Cancel ends at 370, 10 before Next, and the choices share the right edge at 50 + 430 = 480.
    EXPECT_EQ(dialog.getNextButton().getBounds(), juce::Rectangle<int>(380, 255, 100, 25));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), juce::Rectangle<int>(270, 255, 100, 25));
    EXPECT_EQ(dialog.getIssuesChoice().getBounds(), juce::Rectangle<int>(50, 25, 430, 25));
    EXPECT_EQ(dialog.getLatheMasterChoice().getBounds(), juce::Rectangle<int>(50, 175, 430, 25));
    click(dialog.getNextButton());
    EXPECT_EQ(dialog.getWidth(), 500);
    // The page makes the dialog 200 higher and leaves its width alone; Back has to take the height
    // back to 300.
    EXPECT_EQ(dialog.getHeight(), 500);
    click(dynamic_cast<VX::UI::VxExportDialogLatheMaster*>(dialog.getCurrentPage())->getBackButton());
    EXPECT_EQ(dialog.getHeight(), 300);
}

// The window's frame is the virtual display's: the tests check the titles there, the sizes without a window.
TEST_F(VxExportDialogTest, NextShowsTheLatheMasterPageAndBackReturnsToTheChooser)
{
    ExportDialogWindow shown;
    auto& dialog = *shown.dialog;
    // triggerClick delivers the click through the message loop, so the page does not exist yet
    // when the call returns.
    dialog.getNextButton().triggerClick();
    Quorvin::Test::pumpMessagesUntil([&] { return dialog.getCurrentPage() != nullptr; });
    auto* page = dynamic_cast<VX::UI::VxExportDialogLatheMaster*>(dialog.getCurrentPage());
    ASSERT_NE(page, nullptr);
    // The three bytes are the UTF-8 form of an en dash. CharPointer_UTF8 is needed because a
    // juce::String made from a plain char pointer expects ASCII.
    EXPECT_EQ(shown.window->getName(), juce::String(juce::CharPointer_UTF8("Project Export \xe2\x80\x93 Analog Lathe Master")));
    // The chooser underneath is hidden, so that Return reaches only the page.
    EXPECT_FALSE(dialog.getNextButton().isVisible());
    EXPECT_TRUE(page->isVisible());

    // Becomes null when the page is deleted, which tells a removed page from one that is merely
    // hidden. The raw page pointer must not be used after the click on Back.
    juce::Component::SafePointer<juce::Component> watched(page);
    click(page->getBackButton());
    EXPECT_EQ(watched, nullptr);
    EXPECT_EQ(dialog.getCurrentPage(), nullptr);
    EXPECT_EQ(shown.window->getName(), "Project Export");
    EXPECT_TRUE(dialog.getNextButton().isVisible());
}

TEST_F(VxExportDialogTest, CloseDialogWithTheExportIdCancelsTheDialog)
{
    ExportDialogWindow shown;
    const auto deliver = [this](VX::UI::VxDialogId id) {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(id));
        settle();
    };
    // The id of another dialog comes first: it must leave this one modal. Passing false asks
    // whether the window is modal at any depth, not just whether it is the foremost one.
    deliver(VX::UI::VxDialogId::ProjectInfo);
    EXPECT_TRUE(shown.window->isCurrentlyModal(false));
    deliver(VX::UI::VxDialogId::Export);
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return shown.result != -1; }));
    // The message ends the dialog with the same result as the Cancel button, which the second
    // window below confirms.
    EXPECT_EQ(shown.result, 2);

    ExportDialogWindow cancelled;
    cancelled.dialog->getCancelButton().triggerClick();
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return cancelled.result != -1; }));
    EXPECT_EQ(cancelled.result, 2);
}

TEST_F(VxExportDialogTest, ReturnOnTheLathePageExportsOnceAndClosesTheWindow)
{
    addTrack(0, "Intro", 480);
    VX::UI::VxDialogs dialogs(m_root);
    dialogs.showExportDialog(nullptr);
    juce::Component::SafePointer<juce::DialogWindow> window;
    // The launcher hands back no window, so it is looked up among the top-level windows by the
    // type of its content.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* found = dynamic_cast<juce::DialogWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
                if (dynamic_cast<VxExportDialog*>(found->getContentComponent()) != nullptr)
                    window = found;
        return window != nullptr;
    }));
    // The lathe master is chosen from the start, so Next leads to its page without a click on a
    // choice.
    click(dynamic_cast<VxExportDialog*>(window->getContentComponent())->getNextButton());
    // Return goes to the page's window through the X server, repeated (with the focus given first) until the
    // window has gone, as a freshly mapped window may miss the first key.
    std::string xWindow;
    // This part of the title appears with the page, so the search also waits until the page is up.
    // The process id keeps windows of other processes out.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
        xWindow = Quorvin::Test::findWindow(::getpid(), "Analog Lathe Master");
        return !xWindow.empty();
    }));
    auto nextPress = std::chrono::steady_clock::now();
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil(
        [&] {
            // The condition is evaluated far more often than a key should be sent, so presses are
            // spaced 500 ms apart; starting from now, the first goes out on the first pass. Once
            // the window has gone no more are sent, so that Return does not reach the alert that
            // follows.
            if (window != nullptr && std::chrono::steady_clock::now() >= nextPress)
            {
                run({"xdotool", "windowfocus", juce::String(xWindow), "key", "Return"});
                nextPress = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            }
            // Both have to hold in the same pass: the export window deleted and exactly one alert
            // open.
            return window == nullptr && alertWindowCount() == 1;
        },
        std::chrono::seconds(30)));
    settle();
    EXPECT_THAT(childNames(m_out), ElementsAre("Album"));
    // ElementsAre fixes the number of files too, so a repeated Return that left a further file
    // behind would show here.
    EXPECT_THAT(childNames(m_out.getChildFile("Album")),
                ElementsAre("Calibration.wav", "Cut Sheet.html", "Master - Side A.wav"));
    EXPECT_TRUE(errorCodes().empty());
}

// Return belongs to the page's Export button: a switch clicked just before, which has the keyboard focus then,
// keeps its new value, and the file is exported once with it.
TEST_F(VxExportDialogTest, ReturnAfterAClickOnASwitchExportsWithTheSwitchsNewValue)
{
    addTrack(0, "Intro", 4800);
    // A land issue is the probe: whether it is listed in the exported file depends on the land
    // switch that is clicked later.
    addIssue(data().getSideRef(0), VX::Data::VxAnalysisParameter::Land, VX::Data::VxIssueLevel::Error, 100, 199, 0.02);
    auto& issueSettings = settings().m_export.m_issues;
    issueSettings.m_export_issue_format.assign(VX::Data::VxExportIssueFormat::Csv);
    // The other three switches start on and land starts off, so the click on land is the one
    // change between these settings and the export.
    for (auto* item : {&issueSettings.m_export_issue_velocity, &issueSettings.m_export_issue_width,
                       &issueSettings.m_export_issue_depth})
        item->assign(true);
    issueSettings.m_export_issue_land.assign(false);

    VX::UI::VxDialogs dialogs(m_root);
    dialogs.showExportDialog(nullptr);
    juce::Component::SafePointer<juce::DialogWindow> window;
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* found = dynamic_cast<juce::DialogWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
                if (dynamic_cast<VxExportDialog*>(found->getContentComponent()) != nullptr)
                    window = found;
        return window != nullptr;
    }));
    auto* dialog = dynamic_cast<VxExportDialog*>(window->getContentComponent());
    // Issues has to be chosen first, since Next would otherwise open the lathe page.
    click(dialog->getIssuesChoice());
    click(dialog->getNextButton());
    auto* page = dynamic_cast<VX::UI::VxExportDialogIssues*>(dialog->getCurrentPage());
    ASSERT_NE(page, nullptr);
    // Of the four switches set above land alone is off, so the check below that this one is off
    // also guards against index 3 meaning another switch.
    auto* land = dynamic_cast<VX::UI::VxSwitchControl*>(page->getParameterGroup().getControl(3));
    ASSERT_NE(land, nullptr);
    ASSERT_FALSE(land->getSwitchButton().getToggleState());
    // The title's dash is not searched for: xdotool's pattern does not match it.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&] {
        // The $ anchors the pattern at the end of the title. The button must be showing as well,
        // because its position on the screen is read for the click.
        return !Quorvin::Test::findWindow(::getpid(), "Issues$").empty() && land->getSwitchButton().isShowing();
    }));

    // The click as a user makes it, through the X server, so that the switch takes the keyboard focus. Once only:
    // a second click could come while the first is still on its way and turn the switch off again.
    const auto centre = land->getSwitchButton().getScreenBounds().getCentre();
    // xdotool works in screen coordinates, hence the centre of the screen bounds.
    Quorvin::Test::runTool(Quorvin::Test::xdotoolAt(centre.x, centre.y, {"click", "1"}));
    // The focus is awaited together with the new value: with the focus elsewhere, Return would not
    // go through the switch and the case would go untested.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil(
        [&] { return land->getSwitchButton().getToggleState() && land->getSwitchButton().hasKeyboardFocus(false); },
        std::chrono::seconds(30)));

    EXPECT_TRUE(Quorvin::Test::holdReturnUntil([&] { return window == nullptr && alertWindowCount() == 1; }));
    settle();
    EXPECT_THAT(childNames(m_out), ElementsAre("Album"));
    const auto csv = m_out.getChildFile("Album").getChildFile("Issues.csv").loadFileAsString();
    EXPECT_FALSE(csv.contains("Not selected")) << csv;
    EXPECT_TRUE(csv.contains("Error;")) << "the land issue is listed\n" << csv;
    // The setting keeps the clicked value after the dialog has closed, beyond its use in the one
    // exported file.
    EXPECT_TRUE(issueSettings.m_export_issue_land.get());
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(VxExportDialogTest, TheKestranePackageHoldsOneGrooveFilePerSideWithTheSpeedAndLayoutFlags)
{
    struct FlagCase
    {
        VX::Data::VxPlaybackSpeed speed;
        bool equidistant;
        std::uint64_t flags;
    };
    // The speed decides the lowest byte: 1 for ThirtyThree, 2 for FourtyFive and also for Custom.
    // Equidistant turns the next byte from 1 into 4, so 0x10101 becomes 0x10401. The 0x10000 is in
    // all four values.
    const FlagCase cases[] = {{VX::Data::VxPlaybackSpeed::ThirtyThree, false, 0x10101},
                              {VX::Data::VxPlaybackSpeed::FourtyFive, false, 0x10102},
                              {VX::Data::VxPlaybackSpeed::Custom, false, 0x10102},
                              {VX::Data::VxPlaybackSpeed::ThirtyThree, true, 0x10401}};
    for (const auto& c : cases)
        EXPECT_EQ(VxExportDialog::kestraneFlags(c.speed, c.equidistant), c.flags);

    // The project starts with one side; the second makes the package two files.
    data().addSide().setLabel("B");
    for (auto& side : data().getSides())
    {
        auto& groove = side.getGrooveBuffer();
        // 64 values at 32 per revolution make two revolutions. The radius is processed last, after
        // the start radius, pitch and depth have been filled in.
        groove.setSize(64, false);
        groove.setStartRadius(146.0f);
        groove.setSampleRate(rate);
        groove.setSamplesPerRevolution(32);
        std::fill_n(groove.getWritePointer(VX::Data::VxGrooveBuffer::Pitch), 64, 0.1f);
        std::fill_n(groove.getWritePointer(VX::Data::VxGrooveBuffer::Depth), 64, 0.03f);
        groove.processRadius(0, 64);
    }
    // With this speed the file header must carry 0x10102, as in the second case of the table
    // above.
    handler().getProjectSettings().m_layout.m_record.m_playback_speed.assign(VX::Data::VxPlaybackSpeed::FourtyFive);
    data().getMetadata().m_project_title.assign("Re: cut?");

    VxExportDialog dialog;
    juce::File initial;
    juce::String pattern;
    // Replaces the file chooser: it records the suggested name and pattern and answers with a name
    // that has no extension. The export derives one name per side from it, so "Album" becomes
    // "Album - Side A.grv" and "Album - Side B.grv".
    dialog.setSaveChooser([&](const juce::String&, const juce::File& start, const juce::String& wildcard) {
        initial = start;
        pattern = wildcard;
        return m_out.getChildFile("Album");
    });
    ASSERT_TRUE(dialog.exportKestraneMaster());
    // The suggestion comes from the project title; the colon and the question mark of "Re: cut?"
    // are dropped.
    EXPECT_EQ(initial.getFileName(), "Re cut.grv");
    EXPECT_EQ(pattern, "*.grv");
    EXPECT_THAT(childNames(m_out), ElementsAre("Album - Side A.grv", "Album - Side B.grv"));
    juce::MemoryBlock header;
    ASSERT_TRUE(m_out.getChildFile("Album - Side B.grv").loadFileAsData(header));
    // The flags take 8 bytes from offset 8, so at least 16 bytes must be there before they are
    // copied.
    ASSERT_GE(header.getSize(), 16u);
    std::uint64_t flags = 0;
    std::memcpy(&flags, static_cast<const char*>(header.getData()) + 8, sizeof(flags));
    // The file stores the flags in little-endian order; the swap acts on big-endian machines
    // alone.
    EXPECT_EQ(juce::ByteOrder::swapIfBigEndian(flags), 0x10102u);

    // An empty file is the answer of a cancelled chooser. Side A is deleted beforehand, so that
    // its return would reveal an export that went on regardless.
    dialog.setSaveChooser([](const juce::String&, const juce::File&, const juce::String&) { return juce::File(); });
    ASSERT_TRUE(m_out.getChildFile("Album - Side A.grv").deleteFile());
    EXPECT_FALSE(dialog.exportKestraneMaster());
    EXPECT_FALSE(m_out.getChildFile("Album - Side A.grv").exists());
}

// A package that does not fit removes the files it made; a file of the same name that was there keeps its content,
// and nothing goes into the project's working folder.
TEST_F(VxExportDialogTest, AKestranePackageThatFailsRemovesOnlyWhatItMade)
{
    data().addSide().setLabel("B");
    for (auto& side : data().getSides())
    {
        auto& groove = side.getGrooveBuffer();
        groove.setSize(64, false);
        groove.setSampleRate(rate);
        groove.setSamplesPerRevolution(32);
    }
    VxExportDialog dialog;
    // The chooser captures this variable by reference, so assigning another target further down
    // redirects the next export.
    juce::File target = m_out.getChildFile("Album");
    dialog.setSaveChooser([&](const juce::String&, const juce::File&, const juce::String&) { return target; });
    ASSERT_TRUE(dialog.exportKestraneMaster());
    const auto sideA = m_out.getChildFile("Album - Side A.grv");
    const auto sideB = m_out.getChildFile("Album - Side B.grv");
    // The first, complete export serves to measure one side; that size becomes the room on the
    // small disk, too little for two.
    const auto oneSide = static_cast<std::size_t>(sideA.getSize());
    ASSERT_GT(oneSide, 0u);
    ASSERT_TRUE(sideA.deleteFile());
    // Side A is gone and side B holds foreign content, so the failing run meets both cases: a file
    // it has to create and one that was there before.
    ASSERT_TRUE(sideB.replaceWithText("old bytes"));
    errorCodes();

    // As the Next button runs it: inside the error handling's scope.
    const auto exportPackage = VX::ErrorHandling::VxTryCatchWrappedCallable([&] { dialog.exportKestraneMaster(); });
    Quorvin::Test::SmallDisk disk(oneSide);
    {
        // The replaced file system calls end with this block, so the checks below read the real
        // folder again.
        const VX::Util::VxFileSystemCalls::Scoped scoped(disk);
        exportPackage();
    }
    settle();
    const auto texts = errorTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts.front(), testing::EndsWith("\nThe export was not finished: the files it had written were removed."));
    // Side A, made by the failed run, is gone, while the older side B is still there with its old
    // bytes.
    EXPECT_THAT(childNames(m_out), ElementsAre("Album - Side B.grv"));
    EXPECT_EQ(sideB.loadFileAsString(), "old bytes");

    const auto working = handler().getProjectFileHandler().getWorkingDirectory();
    const auto before = childNames(working);
    target = working.getChildFile("Album");
    exportPackage();
    settle();
    const auto refused = errorTexts();
    ASSERT_EQ(refused.size(), 1u);
    // The refusal names the chosen file with .grv appended, not the name of a side, and it is
    // reported once although the project has two sides.
    EXPECT_EQ(refused.front(), "Error writing file: " + target.getFullPathName().toStdString() +
                                   ".grv\nThis folder holds Quorvin's temporary project files and is deleted with them: " +
                                   working.getFullPathName().toStdString() + "\nChoose another folder.");
    EXPECT_EQ(childNames(working), before);
}
} // namespace
