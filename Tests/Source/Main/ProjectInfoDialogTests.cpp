// The project info dialog over the application's real project data, lock and project state; the saved bundle
// is read back with python.

#include "Main/DialogsFixture.h"

#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Main/VxDispatchLoopWake.h"
#include "Support/HangGuard.h"
#include "Support/ProjectLockHolder.h"
#include "Support/XWindowTool.h"
#include "UserInterface/Common/MeasuredTextCount.h"
#include "UserInterface/Windows/ProjectInfo/VxProjectInfoDialog.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::DialogsFixture;
using VX::UI::VxProjectInfoDialog;

using ProjectInfoTexts = std::array<std::string, 5>;

// Runs the project info dialog against real project data and checks what reaches the stored
// metadata, how often the change is announced and whether the IsSaved flag survives. The five
// texts travel as one array in the order title, number, artist, client, comments, so one index
// names the same row in the data, the editors and the expectations. Tests seed the metadata
// directly, open the dialog either through the command's path or in a window whose modal result
// they can see, act on its editors and buttons, then read the metadata back. Closing destroys the
// dialog, so its pointers and references end there.
class ProjectInfoDialogTest : public DialogsFixture
{
protected:
    // Copies the texts out while the access is held, so the result stays valid after it ends. The
    // busy test calls this after its lock holder's scope has closed, since it needs the write
    // access itself.
    static ProjectInfoTexts storedTexts()
    {
        ProjectInfoTexts texts;
        withWriteAccess([&](const VX::ProjectHandling::VxProjectDataAccess& access) {
            const auto& metadata = access.getProjectData().getMetadata();
            texts = {metadata.m_project_title.get(), metadata.m_project_number.get(), metadata.m_project_artist.get(),
                     metadata.m_project_client.get(), metadata.m_project_comments.get()};
        });
        return texts;
    }

    // Writes straight into the metadata, past the dialog. Tests rely on this not counting as an
    // announced change: several store texts first and then expect projectMetadataChanged to be 0.
    static void storeTexts(const ProjectInfoTexts& texts)
    {
        withWriteAccess([&](const VX::ProjectHandling::VxProjectDataAccess& access) {
            auto& metadata = access.getProjectData().getMetadata();
            metadata.m_project_title.set(texts[0], 0, 0);
            metadata.m_project_number.set(texts[1], 0, 0);
            metadata.m_project_artist.set(texts[2], 0, 0);
            metadata.m_project_client.set(texts[3], 0, 0);
            metadata.m_project_comments.set(texts[4], 0, 0);
        });
    }

    // The order must match storedTexts and storeTexts, because callers pair the editors with texts
    // by index. The pointers belong to the dialog and end with it.
    static std::array<juce::TextEditor*, 5> editorsOf(VxProjectInfoDialog& dialog)
    {
        return {&dialog.getTitleEditor(), &dialog.getNumberEditor(), &dialog.getArtistEditor(),
                &dialog.getClientEditor(), &dialog.getCommentsEditor()};
    }

    // Opens the dialog in a modal window of the test's own, to see the window's result.
    VxProjectInfoDialog& openWithResult()
    {
        // Forgets the result of an earlier opening in the same test, so that -1 again means the
        // window has not been dismissed.
        m_result = -1;
        auto* dialog = new VxProjectInfoDialog();
        dialog->setSize(500, 450);
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Project Info";
        // The window now owns the dialog and deletes it with itself, so the returned reference
        // must not be used once the window has closed.
        options.content.setOwned(dialog);
        options.escapeKeyTriggersCloseButton = true;
        // The last argument deletes the window when it is dismissed, which is why the pointer from
        // create() is not kept. The callback writes into the fixture, so the window has to be
        // dismissed or destroyed without a callback before the fixture goes.
        options.create()->enterModalState(true, juce::ModalCallbackFunction::create([this](int result) {
                                                    m_result = result;
                                                }),
                                          true);
        settle();
        return *dialog;
    }

    // Stays -1 while the window is open. The cases below expect 1 from Apply and 2 from Cancel or
    // a close message.
    int m_result = -1;
};

// Gives two lower-case digits for each byte, the same form as Python's bytes.hex(), so the two
// strings can be compared directly.
std::string projectInfoHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // The byte must be unsigned: where char is signed, 0xc3 would be -61, and shifting it by 4
    // would index before the digits. Unsigned, it gives 12 and 3, so "c3".
    for (const unsigned char byte : bytes)
    {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

TEST_F(ProjectInfoDialogTest, ApplyStoresTheTextsVerbatimAndTheSavedBundleKeepsThemByteForByte)
{
    m_main->handleCommandProjectNew();
    ASSERT_TRUE(settle());
    // Mixes characters of two and three UTF-8 bytes, an empty text, spaces at both ends and a
    // final line break. Trimming, skipping empty texts or a wrong decoding would each change at
    // least one row.
    const ProjectInfoTexts typed{"\xc3\x84 \xe2\x80\x93 Title", "", "  Artist  ", "Client",
                                 "  Studio \xc3\x84 \xe2\x80\x93 1\n"};
    // Set beforehand so that its absence after Apply shows that Apply cleared it.
    m_state->addFlag(Quorvin::Test::DialogsFlag::IsSaved);

    m_dialogs->showProjectInfo(m_main.get());
    settle();
    auto* dialog = findDialogContent<VxProjectInfoDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), windowOf(dialog));
    EXPECT_EQ(windowOf(dialog)->getName(), "Project Info");
    const auto editors = editorsOf(*dialog);
    // Read before anything is typed, so the loop first proves that each editor was filled from the
    // project and then replaces its text.
    const auto loaded = storedTexts();
    for (std::size_t row = 0; row < editors.size(); ++row)
    {
        EXPECT_EQ(editors[row]->getText().toStdString(), loaded[row]) << row;
        // The bytes need an explicit UTF-8 decoding, as a plain char pointer is not read as UTF-8
        // by juce::String. The false leaves out the editor's change notification.
        editors[row]->setText(juce::String::fromUTF8(typed[row].c_str()), false);
    }
    ASSERT_TRUE(click(dialog->getApplyButton()));
    EXPECT_EQ(findDialogContent<VxProjectInfoDialog>(), nullptr);
    EXPECT_EQ(storedTexts(), typed);
    EXPECT_EQ(m_counter->projectMetadataChanged, 1);
    EXPECT_FALSE(m_state->isFlagSet(Quorvin::Test::DialogsFlag::IsSaved));

    // The choice has to be in place before the save starts, because the save takes its target from
    // it.
    m_user->saveChoice = bundleFile("info");
    const auto [started, event] = m_main->saveProjectAsync(true);
    ASSERT_TRUE(started);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(m_user->saveChoice.existsAsFile());
    // Finds metadata.json at any depth in the zip archive and prints the five values as hex with
    // single spaces between them. Hex keeps line breaks and non-ASCII characters out of the way of
    // the console's encoding.
    const juce::String program =
        "import json, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "name = [n for n in z.namelist() if n.split('/')[-1] == 'metadata.json'][0]\n"
        "m = json.loads(z.read(name).decode('utf-8'))['metadata']\n"
        "keys = ['ProjectTitle', 'ProjectNumber', 'ProjectArtist', 'ProjectClient', 'ProjectComments']\n"
        "print(' '.join(m[k].encode('utf-8').hex() for k in keys), end='')\n";
    // An empty text still adds its separator, so the empty number leaves two spaces in a row, just
    // as Python's join does. This holds while the first text is not empty, since expected.empty()
    // decides whether a separator is written.
    std::string expected;
    for (const auto& text : typed)
        expected += (expected.empty() ? "" : " ") + projectInfoHex(text);
    EXPECT_EQ(runPython(program, m_user->saveChoice), expected);
}

// Takes each way out with the same two edits, so the cases differ only in the modal result and in
// whether the edits are stored.
TEST_F(ProjectInfoDialogTest, ApplyWritesAllFiveAndTheOtherWaysOutWriteNothing)
{
    const ProjectInfoTexts kept{"Kept", "K-1", "Kept Artist", "Kept Client", "Kept comments"};
    struct CloseCase
    {
        const char* name;
        std::function<void(VxProjectInfoDialog&)> close;
        int result;
        bool written;
    };
    const std::vector<CloseCase> cases{
        {"Apply", [](VxProjectInfoDialog& dialog) { dialog.getApplyButton().triggerClick(); }, 1, true},
        {"Cancel", [](VxProjectInfoDialog& dialog) { dialog.getCancelButton().triggerClick(); }, 2, false},
        {"CloseDialog 4",
         [](VxProjectInfoDialog&) {
             VxMessageHandler::postMessageAsync(
                 VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::ProjectInfo));
         },
         2, false},
    };
    // The counter runs on through the whole test, so the expected number is accumulated: 1 after
    // the Apply case and still 1 after the two that write nothing.
    int posts = 0;
    for (const auto& closeCase : cases)
    {
        SCOPED_TRACE(closeCase.name);
        storeTexts(kept);
        // Needed again for each case, because a preceding Apply has cleared the flag.
        m_state->addFlag(Quorvin::Test::DialogsFlag::IsSaved);
        auto& dialog = openWithResult();
        EXPECT_EQ(dialog.getCommentsEditor().getText(), "Kept comments");
        // Emptying a filled row shows that Apply stores an empty text instead of treating it as no
        // change.
        dialog.getTitleEditor().setText("", false);
        dialog.getClientEditor().setText("New Client", false);
        closeCase.close(dialog);
        // triggerClick and the close message are both posted, not run in place, so the loop must
        // turn before the result can be read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        ASSERT_TRUE(settle());
        EXPECT_EQ(m_result, closeCase.result);
        auto expected = kept;
        if (closeCase.written)
        {
            expected[0] = "";
            expected[3] = "New Client";
            ++posts;
        }
        EXPECT_EQ(storedTexts(), expected);
        EXPECT_EQ(m_counter->projectMetadataChanged, posts);
        EXPECT_EQ(m_state->isFlagSet(Quorvin::Test::DialogsFlag::IsSaved), !closeCase.written);
    }

    // Another dialog's id leaves it open; Apply without a change still announces the metadata once.
    auto& dialog = openWithResult();
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VX::UI::VxDialogId::About));
    settle();
    EXPECT_EQ(m_result, -1);
    m_state->addFlag(Quorvin::Test::DialogsFlag::IsSaved);
    ASSERT_TRUE(click(dialog.getApplyButton()));
    EXPECT_EQ(m_result, 1);
    // Only the Apply case in the table wrote, so posts is 1 here and the expected count is 2.
    EXPECT_EQ(m_counter->projectMetadataChanged, posts + 1);
    EXPECT_FALSE(m_state->isFlagSet(Quorvin::Test::DialogsFlag::IsSaved));
}

TEST_F(ProjectInfoDialogTest, ReturnAndEscapeMoveTheFocusToApplyAndOnlyTheCommentsTakeNewLines)
{
    storeTexts({"Title", "1", "Artist", "Client", "First line"});
    auto& dialog = openWithResult();
    auto& apply = dialog.getApplyButton();
    // Pumps messages while it waits, since the focus may arrive only after further events have
    // been handled.
    const auto applyFocused = [&] {
        return pumpUntil([&] { return juce::Component::getCurrentlyFocusedComponent() == &apply; });
    };
    const std::vector<std::pair<juce::TextEditor*, int>> singleLineKeys{
        {&dialog.getTitleEditor(), juce::KeyPress::returnKey},  {&dialog.getNumberEditor(), juce::KeyPress::escapeKey},
        {&dialog.getArtistEditor(), juce::KeyPress::returnKey}, {&dialog.getClientEditor(), juce::KeyPress::escapeKey}};
    for (const auto& [editor, key] : singleLineKeys)
    {
        editor->grabKeyboardFocus();
        ASSERT_TRUE(pumpUntil([&] { return juce::Component::getCurrentlyFocusedComponent() == editor; }));
        const auto text = editor->getText();
        // Calling the editor directly tests its own handling of the key. Escape sent through the
        // window could also reach the window's close shortcut.
        editor->keyPressed(juce::KeyPress(key));
        EXPECT_TRUE(applyFocused()) << editor->getText();
        EXPECT_EQ(editor->getText(), text);
    }
    EXPECT_EQ(m_counter->projectMetadataChanged, 0);
    // Escape in a row must only move the focus; a result other than -1 would mean that it closed
    // the dialog.
    EXPECT_EQ(m_result, -1);

    auto& comments = dialog.getCommentsEditor();
    comments.grabKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return juce::Component::getCurrentlyFocusedComponent() == &comments; }));
    comments.moveCaretToEnd();
    comments.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    comments.insertTextAtCaret("Second line");
    EXPECT_EQ(comments.getText(), "First line\nSecond line");
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), &comments);
    comments.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(applyFocused());
    // The caret was behind the second line, so 0 shows that leaving by Escape moved it back to the
    // start.
    EXPECT_EQ(comments.getCaretPosition(), 0);

    // Losing the focus also brings the start of the comments into view.
    comments.grabKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return juce::Component::getCurrentlyFocusedComponent() == &comments; }));
    comments.moveCaretToEnd();
    dialog.getTitleEditor().grabKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return comments.getCaretPosition() == 0; }));
    // The caret must jump without selecting: a selection left behind would be replaced by the next
    // typed character.
    EXPECT_EQ(comments.getHighlightedRegion().getLength(), 0);
    // The second line exists only in the editor, as Apply was never pressed.
    EXPECT_EQ(storedTexts()[4], "First line");
}

// Busy data are an ordinary state: the dialog opens, reads the texts once they are free into the rows the user
// has not typed in, and Apply writes nothing before that or while the data are busy, saying so.
TEST_F(ProjectInfoDialogTest, ABusyProjectOpensTheDialogWhichCatchesUpAndAppliesOnlyOnceFree)
{
    storeTexts({"Title", "1", "Artist", "Client", "Comments"});
    VxProjectInfoDialog* dialog = nullptr;
    {
        // Holds the write lock to the end of this block, covering the opening, the retries and the
        // first Apply.
        const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
        m_dialogs->showProjectInfo(m_main.get());
        // Long enough for several retries to come up against the lock, so the check below covers
        // failed retries and not just the first attempt.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(
            4 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
        dialog = findDialogContent<VxProjectInfoDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->hasLoadedDetails());
        dialog->getArtistEditor().setText("Typed while busy", false);
        // Called directly, the handler runs while the lock is still held. A triggered click would
        // be posted and could run after the release.
        dialog->getApplyButton().onClick();
        EXPECT_EQ(findDialogContent<VxProjectInfoDialog>(), dialog);
        // One notice in all: Apply gave it, and opening on busy data gave none.
        EXPECT_EQ(m_user->busyNotices(), 1);
    }
    ASSERT_TRUE(pumpUntil([&] { return dialog->hasLoadedDetails(); }));
    EXPECT_EQ(dialog->getTitleEditor().getText(), "Title");
    EXPECT_EQ(dialog->getArtistEditor().getText(), "Typed while busy");
    EXPECT_EQ(dialog->getCommentsEditor().getText(), "Comments");
    // The catch-up only fills editors; the text typed while busy has not gone into the project.
    EXPECT_EQ(storedTexts()[2], "Artist");

    // Loaded, a busy Apply still writes nothing and keeps the dialog open with the edits.
    Quorvin::Test::whileAnotherThreadWritesTheProject([&] { dialog->getApplyButton().onClick(); });
    settle();
    EXPECT_EQ(m_user->busyNotices(), 2);
    ASSERT_EQ(findDialogContent<VxProjectInfoDialog>(), dialog);
    EXPECT_EQ(storedTexts()[2], "Artist");
    EXPECT_EQ(m_counter->projectMetadataChanged, 0);
    ASSERT_TRUE(click(dialog->getApplyButton()));
    EXPECT_EQ(findDialogContent<VxProjectInfoDialog>(), nullptr);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(storedTexts(), (ProjectInfoTexts{"Title", "1", "Typed while busy", "Client", "Comments"}));
    EXPECT_FALSE(m_log.contains("TryLockError"));
    // Two boxes in the whole test, the two busy notices, so neither the retries nor the final
    // Apply raised another.
    EXPECT_EQ(m_user->boxes, 2);
}

// The texts belong to the project the dialog was opened on: once another has been opened, Apply says so and
// writes nothing into it; the edits stay in view.
TEST_F(ProjectInfoDialogTest, ApplyAfterAnotherProjectWasOpenedWritesNothingAndSaysSo)
{
    storeTexts({"Album X", "", "", "", ""});
    auto& dialog = openWithResult();
    dialog.getArtistEditor().setText("Pending Artist", false);
    // Compared after the new project has loaded: without a changed generation, the rest of the
    // test would prove nothing.
    const auto generation = VX::ProjectHandling::VxProjectGeneration::current();
    m_main->handleCommandProjectNew();
    ASSERT_TRUE(settle());
    ASSERT_NE(VX::ProjectHandling::VxProjectGeneration::current(), generation);
    // Stored after the switch and different from the dialog's texts, so a write by the stale
    // dialog would show in both title and artist.
    storeTexts({"Album Y", "", "Artist Y", "", ""});

    dialog.getApplyButton().onClick();
    settle();
    // Still -1, so the window is open and the dialog reference below is still valid.
    EXPECT_EQ(m_result, -1);
    EXPECT_EQ(std::count(m_user->titles.begin(), m_user->titles.end(), "Project Changed"), 1);
    EXPECT_EQ(dialog.getArtistEditor().getText(), "Pending Artist");
    EXPECT_EQ(storedTexts(), (ProjectInfoTexts{"Album Y", "", "Artist Y", "", ""}));
    EXPECT_EQ(m_counter->projectMetadataChanged, 0);
}

// Needs no window, as setSize lays the rows out at once. At width 500 with margins of 20, the
// title covers 20 to 370 and the number 380 to 480, a gap of 10. Apply starts at 500 - 20 - 100 =
// 380 and Cancel at 380 - 5 - 100 = 275.
TEST_F(ProjectInfoDialogTest, LaysOutItsRowsAndEnlargesATooSmallDialog)
{
    VxProjectInfoDialog dialog;
    dialog.setSize(500, 450);
    EXPECT_EQ(dialog.getTitleEditor().getBounds().getWidth(), 350);
    EXPECT_EQ(dialog.getTitleEditor().getX(), 20);
    EXPECT_EQ(dialog.getNumberEditor().getBounds().getWidth(), 100);
    EXPECT_EQ(dialog.getNumberEditor().getX(), 380);
    EXPECT_EQ(dialog.getNumberEditor().getY(), dialog.getTitleEditor().getY());
    EXPECT_EQ(dialog.getNumberLabel().getRight(), 480);
    EXPECT_EQ(dialog.getArtistEditor().getWidth(), 460);
    EXPECT_EQ(dialog.getCommentsEditor().getBottom(), 450 - 40 - 25);
    EXPECT_EQ(dialog.getApplyButton().getBounds(), juce::Rectangle<int>(380, 405, 100, 25));
    EXPECT_EQ(dialog.getCancelButton().getBounds(), juce::Rectangle<int>(275, 405, 100, 25));

    // Both sides are below the minimum, and the width of 245 is two margins of 20, two buttons of
    // 100 and the gap of 5. Apply then lies at 245 - 20 - 100 = 125 and 350 - 20 - 25 = 305.
    dialog.setSize(200, 300);
    EXPECT_EQ(dialog.getWidth(), 245);
    EXPECT_EQ(dialog.getHeight(), 350);
    EXPECT_EQ(dialog.getApplyButton().getBounds(), juce::Rectangle<int>(125, 305, 100, 25));
}

// Opened as the command opens it, the dialog takes typing and Tab at once: its first editor has the focus.
TEST_F(ProjectInfoDialogTest, OpenedItTakesTypingAndTabWithoutAClick)
{
    // Empty rows make the expected texts exactly what is typed.
    storeTexts({"", "", "", "", ""});
    // As in the application: without it the key's events that a repaint read into Xlib's queue wait for the next input.
    VX::Main::VxDispatchLoopWake wake;
    m_dialogs->showProjectInfo(m_main.get());
    auto* dialog = findDialogContent<VxProjectInfoDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* window = windowOf(dialog);
    // xdotool types into whichever window the X server has focused, so the window must exist there
    // and hold the focus before any key is sent.
    ASSERT_TRUE(pumpUntil([&] {
        return !Quorvin::Test::findWindow(::getpid(), "^Project Info$").empty() && window->getPeer() != nullptr
               && window->getPeer()->isFocused();
    }));
    EXPECT_TRUE(pumpUntil([&] { return dialog->getTitleEditor().hasKeyboardFocus(false); }, std::chrono::seconds(30)));

    Quorvin::Test::runTool({"xdotool", "key", "ctrl", "type", "KB2"});
    EXPECT_TRUE(pumpUntil([&] { return dialog->getTitleEditor().getText() == "KB2"; }, std::chrono::seconds(30)));
    Quorvin::Test::runTool({"xdotool", "key", "ctrl", "Tab", "type", "7"});
    EXPECT_TRUE(pumpUntil([&] { return dialog->getNumberEditor().getText() == "7"; }, std::chrono::seconds(30)));
    // Unchanged, so neither the Tab nor the 7 went into the title.
    EXPECT_EQ(dialog->getTitleEditor().getText(), "KB2");
}

// With the longest text the project holds in every row, of any shape, the dialog opens as the command opens it
// and takes keys from the keyboard at once, in a single-line row and in the comments, with work in proportion to
// the texts.
TEST_F(ProjectInfoDialogTest, OpensAndTakesKeysAtOnceWithTheLongestTextsOfAnyShape)
{
    // Adds whole pieces only, so a character of several bytes is never cut. With a limit of 10
    // bytes, a four-byte piece would stop at 8.
    const auto repeated = [](const std::string& piece) {
        std::string text;
        while (text.size() + piece.size() <= VX::Data::MaximumTextBytes)
            text += piece;
        return text;
    };
    const std::vector<std::pair<const char*, std::string>> shapes{
        {"one word", repeated("b")},
        {"short lines", repeated("ab\n")},
        {"three-byte characters", repeated("\xe2\x82\xac")},
        {"four-byte characters", repeated("\xf0\x9f\x8e\xb5")},
        {"words", repeated("word ")}};
    // How often each character of a text may be measured or laid out, by all five editors together, to open the
    // dialog, and again to take the keys of two rows. An editor that lays a long word out again for every line
    // it fills measures it more often than that on its own.
    constexpr std::int64_t measuresPerCharacter = 1500;
    VX::Main::VxDispatchLoopWake wake;
    for (const auto& [shape, text] : shapes)
    {
        SCOPED_TRACE(shape);
        storeTexts({text, text, text, text, text});
        const Quorvin::Test::HangGuard guard(std::string("the project info dialog with ") + shape,
                                             std::chrono::seconds(120));
        // Counted in characters, not bytes, because the bounds are per character: 9 bytes of
        // three-byte characters are 3.
        const auto length = static_cast<std::int64_t>(juce::String::fromUTF8(text.c_str()).length());
        // Past both bounds the count ends the work at once, instead of the minutes it would take.
        const Quorvin::Test::MeasuredTextCount measured(measuresPerCharacter * 2 * length);
        m_dialogs->showProjectInfo(m_main.get());
        auto* dialog = findDialogContent<VxProjectInfoDialog>();
        ASSERT_NE(dialog, nullptr);
        auto* window = windowOf(dialog);
        ASSERT_TRUE(pumpUntil([&] {
            return window->getPeer() != nullptr && window->getPeer()->isFocused() &&
                   dialog->getTitleEditor().hasKeyboardFocus(false);
        }, std::chrono::seconds(60)));
        // Splits the running count: what was measured up to the focus belongs to opening, and the
        // rest to the keys.
        const auto opened = measured.characters();

        // BackSpace makes room before the x is typed, so the text never grows past the longest
        // allowed. For the short lines it removes the final line break, and the text ends in
        // "abx".
        const auto typed = juce::String::fromUTF8(text.c_str()).dropLastCharacters(1) + "x";
        Quorvin::Test::runTool({"xdotool", "key", "ctrl", "ctrl+End", "BackSpace", "type", "x"});
        EXPECT_TRUE(pumpUntil([&] { return dialog->getTitleEditor().getText() == typed; }, std::chrono::seconds(60)));
        auto& comments = dialog->getCommentsEditor();
        comments.grabKeyboardFocus();
        ASSERT_TRUE(pumpUntil([&] { return comments.hasKeyboardFocus(false); }));
        Quorvin::Test::runTool({"xdotool", "key", "ctrl", "ctrl+End", "BackSpace", "type", "x"});
        EXPECT_TRUE(pumpUntil([&] { return comments.getText() == typed; }, std::chrono::seconds(60)));
        const auto keys = measured.characters() - opened;
        std::cout << shape << ": characters measured per character of a text: "
                  << static_cast<double>(opened) / length << " to open, " << static_cast<double>(keys) / length
                  << " to take the keys\n";
        // A count of 0 would meet both upper bounds without proving anything.
        EXPECT_GT(opened, 0) << "the count sees the editors' font";
        EXPECT_LE(opened, measuresPerCharacter * length);
        EXPECT_LE(keys, measuresPerCharacter * length);
        // Cancel drops the typed x, so the stored comments must still equal the full text.
        ASSERT_TRUE(click(dialog->getCancelButton()));
        // The dialog took its fonts from the counting style: it is gone before the count ends.
        ASSERT_TRUE(pumpUntil([&] { return findDialogContent<VxProjectInfoDialog>() == nullptr; }));
        EXPECT_EQ(storedTexts()[4], text);
    }
}
} // namespace
