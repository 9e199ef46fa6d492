/*
 * Operates the controls bound to project items by mouse clicks, focus changes and direct
 * callbacks, then checks the item's value, what the control displays and the change records heard
 * by the fixture's dispatcher. Expected rectangles pin the layouts, partly as plain numbers and
 * partly computed from font metrics. The desktop chooser tests put a shell script on the search
 * path in place of the real program; as the browse click blocks until that script ends, a timer
 * set beforehand carries out the steps in between. The last part runs a list of enumerations
 * through the control kinds and compares their entries with the translated texts.
 */
#include "UserInterface/Controls/BoundControlFixture.h"

#include "Components/Lifecycle/RunlevelHandler/VxRunlevelHandler.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Controls/VxDropdownControl.h"
#include "UserInterface/Controls/VxFileControl.h"
#include "UserInterface/Controls/VxRadioControl.h"
#include "UserInterface/Controls/VxSegmentedControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Controls/VxTextByteLimit.h"
#include "UserInterface/Controls/VxTextControl.h"
#include "Support/ScopedEnvironmentValue.h"
#include "UserInterface/Common/VxUserInteraction.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace
{
using Quorvin::Test::BoundControlFixture;
using Quorvin::Test::CountingControlListener;
using Quorvin::Test::HeardChange;
using Quorvin::Test::MouseDriver;
using VX::Data::ItemId;
using VX::Data::NotificationAction;

using BoundControlTest = BoundControlFixture;

// The bounds are relative to the parent, so the point suits a MouseDriver built on the child's
// direct parent. Integer halves are used: a switch at (245, 0) of 21 by 25 gives (255, 12).
juce::Point<float> centreOf(const juce::Component& child)
{
    return child.getBounds().getCentre().toFloat();
}

TEST_F(BoundControlTest, TheNameLabelShowsTheItemNameAndWritesCarryTheChangeInfoOfConstruction)
{
    VX::Data::VxProjectDataBool item(ItemId::ExportMergeTracks, false);
    // Held in an optional so that it can be built inside the inner scope and outlive it. The click
    // comes after that scope has closed, so the action in the record can only come from what the
    // control kept at construction.
    std::optional<VX::UI::VxSwitchControl> control;
    {
        VX::Data::VxNotificationChangeInfo dialogScope(NotificationAction::LayoutSettingsDialog_General);
        control.emplace(item, false, 0);
    }
    EXPECT_EQ(control->getChangeInfo(), NotificationAction::LayoutSettingsDialog_General);
    control->setSize(300, 25);
    // The name label is expected as the first child; the width test further down relies on the
    // same position.
    const auto* nameLabel = dynamic_cast<juce::Label*>(control->getChildComponent(0));
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->getText(), "Merge Tracks into one Master File");
    EXPECT_EQ(nameLabel->getBorderSize(), juce::BorderSize<int>());

    MouseDriver mouse(*control);
    mouse.click(centreOf(control->getSwitchButton()));
    EXPECT_TRUE(item.get());
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::ExportMergeTracks,
                                                           NotificationAction::LayoutSettingsDialog_General)});
    // The scope was closed again after the write.
    EXPECT_EQ(VX::Data::VxNotificationChangeInfo::getCurrent(), NotificationAction::ProjectData_General);
}

TEST_F(BoundControlTest, TheSwitchWritesItsStateShowsItAndTellsItsListenersInOrder)
{
    VX::Data::VxProjectDataBool item(ItemId::ScopeViewShowLegend, true);
    VX::UI::VxSwitchControl control(item, true, 4);
    control.setSize(300, 25);
    EXPECT_TRUE(control.getSwitchButton().getToggleState());
    EXPECT_EQ(control.getStateLabel().getText(), "On");
    EXPECT_EQ(control.getStateLabel().findColour(juce::Label::textColourId).getARGB(),
              argb(VX::UI::Style::VxColourId::Accent));
    // State label 30 wide, 4 from the right edge; the switch left of it.
    EXPECT_EQ(control.getStateLabel().getBounds(), juce::Rectangle<int>(266, 0, 30, 25));
    // The switch ends where the state label starts: 300 - 4 - 30 = 266 for the label, and 266 - 21
    // = 245 for the switch.
    EXPECT_EQ(control.getSwitchButton().getBounds(), juce::Rectangle<int>(245, 0, 21, 25));

    std::vector<std::string> order;
    // The listeners append to one shared vector, so it shows the order of the calls across them
    // and not just that each was called.
    struct NamedListener : VX::UI::VxControlChangeListener
    {
        NamedListener(std::vector<std::string>& order, std::string name) : m_order(order), m_name(std::move(name)) {}
        void controlValueChanged(juce::Component* changed) override
        {
            m_order.push_back(m_name);
            m_changed = changed;
        }
        std::vector<std::string>& m_order;
        std::string m_name;
        juce::Component* m_changed = nullptr;
    } first(order, "first"), second(order, "second"), removed(order, "removed");
    control.addListener(&first);
    control.addListener(&removed);
    control.addListener(&second);
    // Taken from the middle of the list, so the check below also shows that the listeners around
    // it keep their order.
    control.removeListener(&removed);

    MouseDriver mouse(control);
    mouse.click(centreOf(control.getSwitchButton()));
    EXPECT_FALSE(item.get());
    EXPECT_EQ(control.getStateLabel().getText(), "Off");
    EXPECT_EQ(control.getStateLabel().findColour(juce::Label::textColourId).getARGB(),
              argb(VX::UI::Style::VxColourId::TextBright));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(first.m_changed, &control);
    // One click gives exactly one record: neither building the control nor updating its label and
    // switch announces a change.
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::ScopeViewShowLegend)});
}

TEST_F(BoundControlTest, TheTextIsWrittenWhenTheFocusMovesAwayAndAfterEscape)
{
    VX::Data::VxProjectDataString item(ItemId::ProjectComments, "first line");
    juce::Component host;
    VX::UI::VxTextControl control(item);
    juce::TextEditor elsewhere;
    host.setSize(400, 300);
    // The height passed is 0, yet the control comes out 25 high, so it sets its own height. The
    // editor starts at x 120 and takes the remaining 180 of the 300 in width.
    control.setBounds(0, 0, 300, 0);
    elsewhere.setBounds(0, 200, 100, 25);
    host.addAndMakeVisible(control);
    // Gives the focus somewhere to go; without a second component that takes it, the editor could
    // not lose it to a neighbour.
    host.addAndMakeVisible(elsewhere);
    EXPECT_EQ(control.getHeight(), 25);
    EXPECT_EQ(control.getEditor().getBounds(), juce::Rectangle<int>(120, 0, 180, 100));
    EXPECT_TRUE(control.getEditor().isMultiLine());
    EXPECT_TRUE(control.getEditor().getReturnKeyStartsNewLine());
    EXPECT_EQ(control.getEditor().getText(), "first line");

    MouseDriver window(host);
    auto& editor = control.getEditor();
    editor.grabKeyboardFocus();
    // Focus can arrive with a later message. Going on without it would leave the editor no focus
    // to lose, and the write under test hangs on that loss.
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&editor] { return editor.hasKeyboardFocus(false); }));
    // The false keeps the editor from sending a text change message, so the text has to reach the
    // item through the loss of focus.
    editor.setText(juce::String::fromUTF8("caf\xc3\xa9\nsecond"), false);
    EXPECT_TRUE(heard().empty()) << "typing alone writes nothing";
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !heard().empty(); }));
    EXPECT_EQ(item.get(), "caf\xc3\xa9\nsecond");

    // Drops the record of the first write. Otherwise the wait after Escape would end at once, and
    // the final comparison would find two records.
    forgetHeard();
    editor.grabKeyboardFocus();
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([&editor] { return editor.hasKeyboardFocus(false); }));
    editor.setText("after escape", false);
    // The key goes straight to the editor, without the window's key handling. Nothing else takes
    // the focus here, so its loss and the write both follow from Escape.
    editor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !heard().empty(); }));
    EXPECT_FALSE(editor.hasKeyboardFocus(false));
    EXPECT_EQ(item.get(), "after escape");
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::ProjectComments)});
}

// The editors of text items count what they take as the documents do, in bytes of UTF-8: plain text up to the
// whole limit, a selection's bytes make room, and no character is cut in two.
TEST_F(BoundControlTest, ATextEditorTakesAsManyBytesOfUtf8AsItsLimit)
{
    const std::size_t limit = 8;
    juce::TextEditor editor;
    // The true hands the filter to the editor, which deletes it; the test must not keep or free
    // it.
    editor.setInputFilter(new VX::UI::VxTextByteLimit(limit), true);
    const auto umlaut = juce::String::fromUTF8("\xc3\xa4");
    const auto bytes = [&editor] { return editor.getText().getNumBytesAsUTF8(); };

    // Ten one-byte characters against a limit of eight: the first eight are kept and the rest is
    // dropped, rather than the whole insertion being refused.
    editor.insertTextAtCaret(juce::String::repeatedString("x", 10));
    EXPECT_EQ(editor.getText(), "xxxxxxxx");

    editor.selectAll();
    // The eight selected bytes count as free, so all eight are available. Six two-byte characters
    // need twelve, and four of them fit. If the selection counted as used, nothing would fit.
    editor.insertTextAtCaret(juce::String::repeatedString(umlaut, 6));
    EXPECT_EQ(editor.getText(), juce::String::repeatedString(umlaut, 4)) << "a selection's text makes room";

    editor.setText("xxxxxx", false);
    editor.moveCaretToEnd();
    // Six bytes are taken and two are free, so a three-byte character is refused whole and the
    // count stays at six. Taking part of it would leave invalid UTF-8.
    editor.insertTextAtCaret(juce::String::fromUTF8("\xe2\x82\xac"));
    EXPECT_EQ(bytes(), limit - 2) << "a three-byte character does not fit two bytes";
    // Four bytes are offered for the two that are free: the first character fits exactly and the
    // second is dropped. The editor is then full, so the "y" below changes nothing.
    editor.insertTextAtCaret(umlaut + umlaut);
    EXPECT_EQ(editor.getText(), "xxxxxx" + umlaut);
    editor.insertTextAtCaret("y");
    EXPECT_EQ(bytes(), limit);
}

// A folder item whose default lies in the temporary directory. The fixture only forms the path and
// creates no folder there, so tests on it compare paths.
class FileControlTest : public BoundControlFixture
{
protected:
    FileControlTest()
        : m_default(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("default-projects")),
          m_item(ItemId::DefaultProjectDataDirectory, m_default)
    {
    }

    // Must stay declared before m_item, which is initialised from it; members are initialised in
    // order of declaration.
    juce::File m_default;
    VX::Data::VxProjectDataFile m_item;
};

TEST_F(FileControlTest, BrowsingAndResetWriteTheFolderAndTheResetButtonShowsOnlyAwayFromTheDefault)
{
    const auto chosen = m_default.getSiblingFile("chosen-projects");
    // Each browse takes the first answer off the list, and nullopt stands for a cancelled dialog.
    // There must be one answer per expected click, as the chooser below calls front() without
    // checking for an empty list.
    std::vector<std::optional<juce::File>> answers{chosen, std::nullopt};
    std::vector<std::pair<juce::String, juce::File>> asked;
    VX::UI::VxFileControl control(m_item, "Choose a folder");
    // Replaces the real dialog, so the click is answered at once and no window opens. The lambda
    // refers to answers and asked, which are declared before the control and therefore outlive it.
    control.setDirectoryChooser([&](const juce::String& title, const juce::File& start) {
        asked.emplace_back(title, start);
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    control.setSize(400, 35);
    EXPECT_EQ(control.getPathLabel().getText(), "Default (" + m_default.getFullPathName() + ")");
    EXPECT_FALSE(control.getResetButton().isVisible());
    EXPECT_EQ(control.getBrowseButton().getButtonText(), "...");
    // From the right edge at 400: the browse button covers 375 to 400, the reset button 345 to 370
    // after a gap of 5, and the path label ends at 335 after a gap of 10. The reset button has its
    // place even while hidden, so showing it moves nothing.
    EXPECT_EQ(control.getBrowseButton().getBounds(), juce::Rectangle<int>(375, 8, 25, 18));
    EXPECT_EQ(control.getResetButton().getBounds(), juce::Rectangle<int>(345, 5, 25, 25));
    EXPECT_EQ(control.getPathLabel().getBounds(), juce::Rectangle<int>(160, 5, 175, 24));

    MouseDriver mouse(control);
    mouse.click(centreOf(control.getBrowseButton()));
    EXPECT_EQ(m_item.get(), chosen);
    EXPECT_EQ(control.getPathLabel().getText(), chosen.getFullPathName());
    EXPECT_TRUE(control.getResetButton().isVisible());

    mouse.click(centreOf(control.getBrowseButton()));
    EXPECT_EQ(m_item.get(), chosen) << "cancelling changes nothing";
    ASSERT_EQ(asked.size(), 2u);
    // The second dialog starts from the folder chosen first, so the start folder is the item's
    // current value and not its default.
    EXPECT_EQ(asked[1], std::make_pair(juce::String("Choose a folder"), chosen));

    mouse.click(centreOf(control.getResetButton()));
    EXPECT_EQ(m_item.get(), m_default);
    EXPECT_FALSE(control.getResetButton().isVisible());
    EXPECT_EQ(control.getPathLabel().getText(), "Default (" + m_default.getFullPathName() + ")");
    // Three clicks, two records: the choice and the reset each write once, the celled dialog not
    // at all.
    EXPECT_EQ(heard(), (std::vector<HeardChange>{userChange(ItemId::DefaultProjectDataDirectory),
                                                 userChange(ItemId::DefaultProjectDataDirectory)}));
}

TEST_F(FileControlTest, AFolderOtherThanTheDefaultShowsItsPathAndTheResetButton)
{
    // Set before the control exists, so the path and the visible reset button come from reading
    // the item at construction and not from handling a change.
    m_item.set(m_default.getChildFile("inner"), 0, 3);
    VX::UI::VxFileControl control(m_item, "Choose a folder");
    EXPECT_EQ(control.getPathLabel().getText(), m_default.getChildFile("inner").getFullPathName());
    EXPECT_TRUE(control.getResetButton().isVisible());
}

// The folder chooser of the desktop, which JUCE runs as a program of its own where the search path finds zenity: a
// stand-in for zenity notes where it was started and answers the folder once the test lets it. Left unanswered it
// ends by itself after 20 s, so that a chooser nobody ends fails the test instead of hanging it.
class DesktopFolderChooserTest : public FileControlTest
{
protected:
    DesktopFolderChooserTest()
        : m_folder(juce::File::createTempFile("desktop-chooser")),
          m_working_folder(juce::File::getCurrentWorkingDirectory())
    {
        const auto program = m_folder.getChildFile("programs/zenity");
        program.getParentDirectory().createDirectory();
        // The script appends its process id and working folder to "started", then polls for
        // "answer": 400 rounds of 0.05 s make up the 20 s. The last arguments write plain text
        // without a byte order mark and with bare line feeds, since either extra would spoil the
        // "#!" line.
        program.replaceWithText("#!/bin/sh\n"
                                "folder='" + m_folder.getFullPathName() + "'\n"
                                "echo \"$$ $(pwd)\" >> \"$folder/started\"\n"
                                "waited=0\n"
                                "while [ ! -e \"$folder/answer\" ]; do\n"
                                "    if [ $waited -ge 400 ]; then touch \"$folder/ended-unanswered\"; exit 1; fi\n"
                                "    sleep 0.05\n"
                                "    waited=$((waited + 1))\n"
                                "done\n"
                                "cat \"$folder/answer\"\n",
                                false, false, "\n");
        // Without the execute permission a search of the path passes over the file.
        program.setExecutePermission(true);
        const auto* path = std::getenv("PATH");
        m_path.emplace("PATH", (program.getParentDirectory().getFullPathName() + ":" + (path != nullptr ? path : ""))
                                   .toRawUTF8());
        // This folder must really exist, unlike the default one: it becomes the working folder in
        // which the chooser is started.
        m_start.createDirectory();
        m_item.set(m_start, 0, 3);
        // Counted after the item was set, so a test can tell that nothing was written since
        // without depending on whether that set left a record.
        m_heard_before = heard().size();
        // An earlier test's teardown may have left the shut-down run level, under which no chooser opens.
        VX::Lifecycle::VxRunlevelHandler::getInstance().setRunLevel(Interfaceable::Running);
    }

    ~DesktopFolderChooserTest() override
    {
        // The step refers to locals of the test body, which are gone by now, so the timer must not
        // fire again. The working folder is then put back before the temporary folder that may
        // contain it is deleted.
        m_watch.stopTimer();
        m_working_folder.setAsCurrentWorkingDirectory();
        m_folder.deleteRecursively();
    }

    // The stand-in's starts: its process and its working folder, one line each.
    juce::StringArray starts() const
    {
        // Before the script has run there is no "started" file. It then loads as an empty string
        // and the result has no lines, which the timer reads as not started yet.
        juce::StringArray lines;
        lines.addLines(m_folder.getChildFile("started").loadFileAsString().trim());
        lines.removeEmptyStrings();
        return lines;
    }

    // Runs the step on the message thread, inside the chooser's loop, once the stand-in has started.
    void onceTheChooserHasStarted(std::function<void()> step)
    {
        // Must be set up before the browse button is clicked: the click returns only when the
        // chooser has ended, and in the modal test it is the step that supplies the answer.
        m_watch.m_ready = [this] { return !starts().isEmpty(); };
        m_watch.m_step = std::move(step);
        m_watch.startTimer(20);
    }

    // Stops before the step runs: a step that opens a chooser runs a loop that would call it again.
    struct Watch : juce::Timer
    {
        void timerCallback() override
        {
            if (m_ready())
            {
                stopTimer();
                m_step();
            }
        }
        std::function<bool()> m_ready;
        std::function<void()> m_step;
    };

    juce::File m_folder;
    juce::File m_working_folder;
    juce::File m_start{m_folder.getChildFile("start")};
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_path;
    std::size_t m_heard_before = 0;
    // Declared last and so destroyed first, before m_folder, which its condition reads through
    // starts().
    Watch m_watch;
};

// While the chooser is open the application takes no input and a second chooser does not open; the folder chosen is
// written, and the working folder, which JUCE makes the chooser's start folder, is the one it was.
TEST_F(DesktopFolderChooserTest, TheChooserIsModalOneAtATimeAndLeavesTheWorkingFolder)
{
    ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable()) << "JUCE took no desktop chooser in this process";
    const auto chosen = m_folder.getChildFile("chosen");
    VX::UI::VxFileControl control(m_item, "Choose a folder");
    VX::UI::VxFileControl other(m_item, "Choose another folder");
    // Empty until the step runs, so the comparison with true also fails when the step was never
    // reached, not only when the control was not blocked.
    std::optional<bool> blocked;
    onceTheChooserHasStarted([&] {
        blocked = control.isCurrentlyBlockedByAnotherModalComponent();
        // Has to come before the answer is written, while the first chooser is still waiting. A
        // second chooser would start the script again and add a second line to "started".
        other.getBrowseButton().onClick();
        // The file's appearance ends the script's loop, and its content is what the script prints
        // as the chosen folder. The folder itself is not created; only its path matters.
        m_folder.getChildFile("answer").replaceWithText(chosen.getFullPathName() + "\n");
    });
    control.getBrowseButton().onClick();
    // Checked without pumping messages first: by the time the click returns, the answer has been
    // written to the item.
    EXPECT_EQ(m_item.get(), chosen);
    EXPECT_EQ(blocked, std::optional<bool>(true)) << "the application took input while the chooser was open";
    EXPECT_EQ(juce::File::getCurrentWorkingDirectory(), m_working_folder);
    // A line such as "4711 /tmp/x/start" holds the process id, a space and the folder. Cutting at
    // the first space leaves the whole path even if that contains spaces.
    EXPECT_EQ(starts()[0].fromFirstOccurrenceOf(" ", false, false), m_start.getFullPathName());
    EXPECT_EQ(starts().size(), 1) << "a second chooser opened";
}

// A quit that nobody may answer closes the open questions: the chooser ends unanswered with its process, and what
// waits for the questions runs once the chooser has returned.
TEST_F(DesktopFolderChooserTest, ClosingTheOpenQuestionsEndsTheChooserAndItsProcessFirst)
{
    ASSERT_TRUE(juce::FileChooser::isPlatformDialogAvailable()) << "JUCE took no desktop chooser in this process";
    VX::UI::VxFileControl control(m_item, "Choose a folder");
    std::vector<std::string> order;
    // Called from inside the chooser's loop. The callback must not run there: its entry has to
    // come after the one added once the click has returned.
    onceTheChooserHasStarted(
        [&] { VX::UI::VxUserInteraction::closeOpenQuestions([&] { order.emplace_back("what waited"); }); });
    control.getBrowseButton().onClick();
    order.emplace_back("the chooser returned");

    // The click has already returned here, but the callback may still be waiting in the message
    // queue, so messages are pumped until both entries are present.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return order.size() == 2; }, std::chrono::seconds(30)));
    EXPECT_EQ(order, (std::vector<std::string>{"the chooser returned", "what waited"}));
    EXPECT_EQ(m_item.get(), m_start);
    EXPECT_EQ(heard().size(), m_heard_before);
    // The script creates this file only after waiting out all of its rounds, so its presence would
    // mean that the script ended by itself.
    EXPECT_FALSE(m_folder.getChildFile("ended-unanswered").exists()) << "the chooser's process was left running";
}

// The pool holds Timestamp and Relevance; an item outside it holds a value the pool lacks.
class EnumControlTest : public BoundControlFixture
{
protected:
    EnumControlTest() : m_item(ItemId::IssueSorting)
    {
        // The second argument is the value the item starts with: Relevance, the second of the
        // pool. Tests can therefore tell a displayed value from a mere fallback to the first
        // entry.
        m_item.setPool({VX::Data::VxIssueSorting::Timestamp, VX::Data::VxIssueSorting::Relevance},
                       VX::Data::VxIssueSorting::Relevance);
        m_outside.setPool({VX::Data::VxIssueFilter::WarningsOnly, VX::Data::VxIssueFilter::ErrorsOnly},
                          VX::Data::VxIssueFilter::WarningsOnly);
        // Assigned through the accessor, as the pool has only the other two values. This leaves no
        // change record, which the tests that expect an empty list depend on.
        m_outside.valueAccessor() = VX::Data::VxIssueFilter::WarningsAndErrors;
    }

    VX::Data::VxProjectDataEnum<VX::Data::VxIssueSorting> m_item;
    VX::Data::VxProjectDataEnum<VX::Data::VxIssueFilter> m_outside{ItemId::IssueLevelFilter};
};

TEST_F(EnumControlTest, TheDropdownListsThePoolAndWritesTheChosenValue)
{
    VX::UI::VxDropdownControl<decltype(m_item)> control(m_item);
    control.setSize(300, 0);
    auto& combo = control.getComboBox();
    EXPECT_EQ(control.getHeight(), 24);
    EXPECT_EQ(combo.getBounds(), juce::Rectangle<int>(120, 0, 180, 24));
    ASSERT_EQ(combo.getNumItems(), 2);
    // Entry ids are the pool index plus one, because a JUCE combo box uses 0 for no selection.
    // Timestamp at index 0 gets 1 and Relevance at index 1 gets 2.
    EXPECT_EQ(combo.getItemId(0), 1);
    EXPECT_EQ(combo.getItemText(0), VX::Resources::translateEnumValue(VX::Data::VxIssueSorting::Timestamp));
    EXPECT_EQ(combo.getItemText(1), VX::Resources::translateEnumValue(VX::Data::VxIssueSorting::Relevance));
    EXPECT_EQ(combo.getSelectedId(), 2);
    EXPECT_TRUE(heard().empty());

    // The synchronous notification runs the control's handler inside this call, so the item can be
    // checked on the next line without pumping messages.
    combo.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(m_item.get(), VX::Data::VxIssueSorting::Timestamp);
    EXPECT_EQ(heard(), std::vector<HeardChange>{userChange(ItemId::IssueSorting)});

    VX::UI::VxDropdownControl<decltype(m_outside)> outside(m_outside);
    // For a value outside the pool the dropdown selects nothing, whereas the radio and segmented
    // controls switch their first button on.
    EXPECT_EQ(outside.getComboBox().getSelectedId(), 0);
}

TEST_F(EnumControlTest, RadioAndSegmentedButtonsAreSwitchedByAPlainClick)
{
    VX::UI::VxRadioControl<decltype(m_item)> radio(m_item);
    // The width passed is 0 because the control works out its own from the texts; the width test
    // below checks the sum.
    radio.setSize(0, 30);
    ASSERT_EQ(radio.getButtons().size(), 2);
    EXPECT_TRUE(radio.getButtons()[1]->getToggleState());
    // A group id other than 0 lets JUCE switch the other buttons off when one goes on. The group
    // reaches only buttons with the same parent, so several controls can share the number.
    EXPECT_EQ(radio.getButtons()[0]->getRadioGroupId(), 100);
    {
        MouseDriver mouse(radio);
        mouse.click(centreOf(*radio.getButtons()[0]));
    }
    EXPECT_TRUE(radio.getButtons()[0]->getToggleState());
    EXPECT_FALSE(radio.getButtons()[1]->getToggleState());
    EXPECT_EQ(m_item.get(), VX::Data::VxIssueSorting::Timestamp);

    // Built after the click on the radio control, so its first segment being on shows that it
    // starts from the item's present value, now Timestamp.
    VX::UI::VxSegmentedControl<decltype(m_item)> segmented(m_item);
    segmented.setSize(0, 30);
    ASSERT_EQ(segmented.getSegments().size(), 2);
    EXPECT_TRUE(segmented.getSegments()[0]->getToggleState());
    {
        MouseDriver mouse(segmented);
        mouse.click(centreOf(*segmented.getSegments()[1]));
    }
    EXPECT_EQ(m_item.get(), VX::Data::VxIssueSorting::Relevance);
    EXPECT_FALSE(segmented.getSegments()[0]->getToggleState());
    // One record for each of the two clicks. Building the controls and switching the neighbouring
    // buttons off adds none.
    EXPECT_EQ(heard(), (std::vector<HeardChange>{userChange(ItemId::IssueSorting), userChange(ItemId::IssueSorting)}));
}

TEST_F(EnumControlTest, AValueOutsideThePoolSwitchesTheFirstButtonOnWithoutWriting)
{
    VX::UI::VxRadioControl<decltype(m_outside)> radio(m_outside);
    VX::UI::VxSegmentedControl<decltype(m_outside)> segmented(m_outside);
    EXPECT_TRUE(radio.getButtons()[0]->getToggleState());
    EXPECT_FALSE(radio.getButtons()[1]->getToggleState());
    EXPECT_TRUE(segmented.getSegments()[0]->getToggleState());
    // The display and the item differ here: the first button is on, but the item keeps its value
    // until the user picks one. A write at this point would change a project merely by showing it.
    EXPECT_EQ(m_outside.get(), VX::Data::VxIssueFilter::WarningsAndErrors);
    EXPECT_TRUE(heard().empty());
}

// Widths follow the texts in their fonts: the name label's text + 20, toggle buttons sized to their texts
// with gaps of 20, segments as wide as the widest value text + 20.
TEST_F(EnumControlTest, RadioAndSegmentedWidthsComeFromTheFontMetrics)
{
    // Rounded up so that the text is not cut: a text 61.2 wide needs 62.
    const auto textWidth = [](const juce::Font& font, const juce::String& text) {
        return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
    };
    const auto& body = style().getFont(VX::UI::Style::VxFontId::Body);
    const juce::String name = VX::Resources::translateEnumValue(ItemId::IssueSorting);
    const juce::String timestamp = VX::Resources::translateEnumValue(VX::Data::VxIssueSorting::Timestamp);
    const juce::String relevance = VX::Resources::translateEnumValue(VX::Data::VxIssueSorting::Relevance);

    VX::UI::VxRadioControl<decltype(m_item)> radio(m_item);
    radio.setSize(0, 30);
    // The name is measured in the font the look and feel gives that label, the buttons in the body
    // font. Using one font for both would make the sums wrong wherever the two differ.
    const auto nameWidth = textWidth(radio.getLookAndFeel().getLabelFont(*dynamic_cast<juce::Label*>(radio.getChildComponent(0))), name);
    const auto indent = juce::roundToInt(style().getDimension(VX::UI::Style::VxDimensionId::ToggleSize) +
                                         style().getDimension(VX::UI::Style::VxDimensionId::Spacing));
    // Each button keeps room for its focus mark on either side.
    const auto firstWidth = textWidth(body, timestamp) + indent + 2 * 5;
    const auto secondWidth = textWidth(body, relevance) + indent + 2 * 5;
    // The 40 is two gaps of 20, one after the name and one between the buttons. With a name of 80
    // and buttons of 90 and 100 the control is 80 + 20 + 90 + 20 + 100 = 310 wide.
    EXPECT_EQ(radio.getWidth(), 40 + firstWidth + secondWidth + nameWidth);
    EXPECT_EQ(radio.getButtons()[1]->getBounds(), juce::Rectangle<int>(radio.getWidth() - secondWidth, 0, secondWidth, 30));
    EXPECT_EQ(radio.getButtons()[0]->getRight(), radio.getButtons()[1]->getX() - 20);
    EXPECT_EQ(radio.getButtons()[0]->getX(), nameWidth + 20);

    VX::UI::VxSegmentedControl<decltype(m_item)> segmented(m_item);
    // Called directly, with no size set before: the control must arrive at its height and width by
    // itself.
    segmented.resized();
    EXPECT_EQ(segmented.getHeight(), 40);
    // Both segments take the wider text, so texts of 50 and 64 give two segments of 84. Unlike the
    // radio buttons they touch, and the single gap of 20 lies after the name.
    const auto segmentWidth = std::max(textWidth(body, timestamp), textWidth(body, relevance)) + 20;
    EXPECT_EQ(segmented.getSegmentWidth(), segmentWidth);
    EXPECT_EQ(segmented.getWidth(), nameWidth + 2 * segmentWidth + 20);
    EXPECT_EQ(segmented.getSegments()[0]->getBounds(), juce::Rectangle<int>(nameWidth + 20, 8, segmentWidth, 23));
    EXPECT_EQ(segmented.getSegments()[1]->getX(), nameWidth + 20 + segmentWidth);

    // A visible trailing button takes room at the right: 5 + 25.
    segmented.getTrailingButton().setVisible(true);
    segmented.setSize(400, 40);
    // The trailing button covers 375 to 400, and the gap of 5 before it leaves 370 as the right
    // end of the segments. They are placed from the right edge, so extra width goes to the left of
    // them.
    EXPECT_EQ(segmented.getSegments()[1]->getRight(), 370);
    EXPECT_EQ(segmented.getTrailingButton().getBounds(), juce::Rectangle<int>(375, 8, 25, 25));
}
} // namespace

namespace
{
using VX::Data::VxDisplayUnits;
using VX::Data::VxExportAudioFormat;
using VX::Data::VxExportIssueFormat;
using VX::Data::VxGeneratorMode;
using VX::Data::VxIssueFilter;
using VX::Data::VxIssueSorting;
using VX::Data::VxLatheModel;
using VX::Data::VxPitchComputer;
using VX::Data::VxPlaybackSpeed;
using VX::Data::VxRecordLayout;
using VX::Data::VxVelocityCalibration;

// Every enumeration the dialogs show has English value texts; the control offers one entry per pool value.
template <template <typename> class Control, typename Enum>
void expectEnglishEntries(std::vector<Enum> pool)
{
    // The item id is the same for all enumerations, since only the value texts are compared. The
    // pool must not be empty, because its first value becomes the item's start value.
    VX::Data::VxProjectDataEnum<Enum> item(ItemId::UnitTestType);
    item.setPool(pool, pool.front());
    Control<VX::Data::VxProjectDataEnum<Enum>> control(item);
    juce::StringArray texts;
    // The control kinds offer their entries through different methods. Only the matching branch is
    // instantiated, so the others may name methods this control lacks; whatever is neither
    // dropdown nor radio must have getSegments().
    if constexpr (std::is_base_of_v<VX::UI::VxDropdownControlBase, Control<VX::Data::VxProjectDataEnum<Enum>>>)
        for (int i = 0; i < control.getComboBox().getNumItems(); ++i)
            texts.add(control.getComboBox().getItemText(i));
    else if constexpr (std::is_base_of_v<VX::UI::VxRadioControlBase, Control<VX::Data::VxProjectDataEnum<Enum>>>)
        for (auto* button : control.getButtons())
            texts.add(button->getButtonText());
    else
        for (auto* segment : control.getSegments())
            texts.add(segment->getButtonText());
    // Guards the indexing of the pool below. On failure it leaves only this helper, so the caller
    // still goes on to the next enumeration.
    ASSERT_EQ(texts.size(), static_cast<int>(pool.size())) << typeid(Enum).name();
    for (int i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(texts[i], VX::Resources::translateEnumValue(pool[static_cast<std::size_t>(i)]));
        // The comparison above could hold even without a translation, as both sides may come from
        // the same lookup. A text that still begins with the id's prefix shows that the entry has
        // no English text.
        EXPECT_FALSE(texts[i].startsWith("TextIdEnum")) << texts[i];
    }
}

TEST_F(EnumControlTest, TheDialogEnumerationsHaveTheirControls)
{
    // Only the control template is named; the enumeration is deduced from the vector. The vector's
    // order is also the order in which the entries must appear.
    expectEnglishEntries<VX::UI::VxDropdownControl>(std::vector<VxIssueFilter>{
        VxIssueFilter::WarningsAndErrors, VxIssueFilter::WarningsOnly, VxIssueFilter::ErrorsOnly});
    expectEnglishEntries<VX::UI::VxDropdownControl>(
        std::vector<VxIssueSorting>{VxIssueSorting::Timestamp, VxIssueSorting::Relevance});
    expectEnglishEntries<VX::UI::VxDropdownControl>(
        std::vector<VxDisplayUnits>{VxDisplayUnits::Metric, VxDisplayUnits::Imperial});
    expectEnglishEntries<VX::UI::VxDropdownControl>(
        std::vector<VxLatheModel>{VxLatheModel::VMS80, VxLatheModel::VMS70, VxLatheModel::Kestrane});
    expectEnglishEntries<VX::UI::VxDropdownControl>(
        std::vector<VxPitchComputer>{VxPitchComputer::VMS80, VxPitchComputer::Pitch18, VxPitchComputer::Zuma});
    expectEnglishEntries<VX::UI::VxRadioControl>(
        std::vector<VxExportIssueFormat>{VxExportIssueFormat::Html, VxExportIssueFormat::Csv});
    expectEnglishEntries<VX::UI::VxRadioControl>(std::vector<VxExportAudioFormat>{
        VxExportAudioFormat::WAV32, VxExportAudioFormat::WAV24, VxExportAudioFormat::FLAC});
    expectEnglishEntries<VX::UI::VxRadioControl>(std::vector<VxVelocityCalibration>{
        VxVelocityCalibration::DIN, VxVelocityCalibration::NAB, VxVelocityCalibration::Custom});
    expectEnglishEntries<VX::UI::VxSegmentedControl>(
        std::vector<VxPlaybackSpeed>{VxPlaybackSpeed::ThirtyThree, VxPlaybackSpeed::FourtyFive});
    expectEnglishEntries<VX::UI::VxSegmentedControl>(std::vector<VxRecordLayout>{
        VxRecordLayout::TwelveInch, VxRecordLayout::TenInch, VxRecordLayout::SevenInch});
    expectEnglishEntries<VX::UI::VxSegmentedControl>(std::vector<VxGeneratorMode>{
        VxGeneratorMode::Off, VxGeneratorMode::Sine, VxGeneratorMode::Noise, VxGeneratorMode::Sweep});
}
} // namespace
