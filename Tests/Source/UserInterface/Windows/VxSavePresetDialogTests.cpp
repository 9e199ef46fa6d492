#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/AnsweringPresetHandler.h"
#include "Support/LogCapture.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Sections/Scope/ScopeOverlayFixture.h"
#include "UserInterface/StyledComponentFixture.h"
#include "UserInterface/Windows/SavePreset/VxSavePresetDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::pumpMessagesUntil;
using VX::Preset::PresetType;
using VX::Preset::VxPreset;
using VX::UI::VxDialogId;
using VX::UI::VxSavePresetDialog;

// Presets the test lists; records what the dialog asks of the handler and whether it held the write lock.
class RecordingPresetHandler : public Quorvin::Test::AnsweringPresetHandler
{
public:
    // The asked type is ignored: factory and user presets come back together, whichever the dialog
    // wants.
    PresetVector getPresets(PresetType) override { return presets; }
    Result addPreset(PresetType type, std::string name, std::shared_ptr<VxPreset>& added) override
    {
        calls.push_back("add " + std::string(type == PresetType::User ? "user " : "other ") + name);
        added = std::make_shared<VxPreset>(name);
        added->setPresetType(type);
        // The new preset joins the list so that applyPreset can find its name by id: saving "Loud"
        // gives "add user Loud" and then "apply Loud locked".
        presets.push_back(added);
        return Result::Ok;
    }
    Result modifyPreset(std::shared_ptr<VxPreset> preset, std::int32_t kind) override
    {
        calls.push_back("modify " + preset->getName() + " " + std::to_string(kind));
        return Result::Ok;
    }
    Result applyPreset(const VX::Util::VxUuid& id) override
    {
        // A question mark in the record tells that the id belongs to no preset in the list.
        std::string name = "?";
        for (const auto& preset : presets)
            if (preset->getId() == id)
                name = preset->getName();
        // The lock is read during the call, because the test looks at the records later, when the
        // dialog may have released it.
        const bool writing =
            VX::ProjectHandling::VxProjectDataLock::getCurrentAccessType() == VX::ProjectHandling::AccessType::Write;
        calls.push_back("apply " + name + (writing ? " locked" : " unlocked"));
        return Result::Ok;
    }

    static std::shared_ptr<VxPreset> make(const std::string& name, PresetType type)
    {
        auto preset = std::make_shared<VxPreset>(name);
        preset->setPresetType(type);
        return preset;
    }

    PresetVector presets;
    std::vector<std::string> calls;
};

// Takes the user's place: the overwrite question is answered at once with a value set beforehand,
// and questions and message boxes are recorded instead of shown.
class OverwriteAnswer : public Quorvin::Test::UserInteractionStandIn
{
public:
    bool showAlertOverwritePreset(const juce::String& name) override
    {
        asked.push_back(name.toStdString());
        return answer;
    }
    // Of a message box only the title is kept; that is enough to tell the refusals apart.
    void showMessageBox(juce::Component*, juce::MessageBoxIconType, std::string title, bool, std::string) override
    {
        titles.push_back(std::move(title));
    }
    // Declines unless a test says otherwise, so an overwrite needs an explicit yes.
    bool answer = false;
    std::vector<std::string> asked;
    std::vector<std::string> titles;
};

class SavePresetDialogTest : public testing::Test
{
protected:
    SavePresetDialogTest()
    {
        InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&Quorvin::Test::sharedStyle());
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        // Held in an optional so that the project is built after the components above have been
        // created and goes before they are destroyed; a plain member would exist before the
        // constructor's body runs.
        m_project.emplace();
        // Registered by address: the handler is a member, and the destructor takes it out again
        // before it goes.
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(&m_presets);
        m_previous_interaction = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_answer);
        // The first two entries are the fixed stock of the tests. One round may add presets behind
        // them, and cutting the list back to two restores this state.
        m_presets.presets = {RecordingPresetHandler::make("Factory A", PresetType::Factory),
                             RecordingPresetHandler::make("Mastering", PresetType::User)};
        m_project->m_project.getMetadata().m_project_preset_title.set("Mastering", 0, 3);
    }
    ~SavePresetDialogTest() override
    {
        // Calls still waiting in the queue run while the handler, the project and the components
        // are there to serve them.
        deliverPosted();
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_interaction);
        InterfaceManager::removeInterface<VX::Preset::VxIPresetHandler>();
        m_project.reset();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
    }

    // JUCE handles posted messages in order, so once this marker has run, whatever was posted
    // before it has run too. Messages posted in the meantime may still wait behind it.
    static void deliverPosted()
    {
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        pumpMessagesUntil([&reached] { return reached; });
    }

    // The dialog inside a modal dialog window whose result the test keeps.
    void open()
    {
        m_result.reset();
        m_dialog = std::make_unique<VxSavePresetDialog>();
        m_dialog->setSize(400, 130);
        m_window = std::make_unique<juce::DialogWindow>("Save User Preset", juce::Colours::grey, false, false);
        // The window only points at the dialog, which stays with m_dialog, and takes its size from
        // it; that is why the dialog got its 400 by 130 first.
        m_window->setContentNonOwned(m_dialog.get(), true);
        // The last argument keeps JUCE from deleting the window when its modal state ends, since
        // m_window owns it.
        m_window->enterModalState(false, juce::ModalCallbackFunction::create([this](int r) { m_result = r; }), false);
    }
    // Ends a window still open first, so that its result arrives before the next dialog's.
    void close()
    {
        if (m_window != nullptr && m_window->isCurrentlyModal())
            m_window->exitModalState(0);
        // The result callback is delivered while the window still exists.
        deliverPosted();
        // The window lets go of the dialog before either of them is destroyed.
        if (m_window != nullptr)
            m_window->clearContentComponent();
        m_window.reset();
        m_dialog.reset();
    }

    // With true as second argument the editor reports the change, but by a posted message: without
    // the delivery the Save button would still show the state for the old text.
    void type(const juce::String& text)
    {
        m_dialog->getTitleEditor().setText(text, true);
        deliverPosted();
    }

    // Calls the editor directly, so the key works without keyboard focus or a window on the
    // screen.
    void press(int key)
    {
        m_dialog->getTitleEditor().keyPressed(juce::KeyPress(key));
        deliverPosted();
    }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    Quorvin::Test::QuietX11Errors m_quiet_x11_errors;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ScopedItemGroupHandler m_item_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    std::optional<Quorvin::Test::ScopeProjectHandler> m_project;
    RecordingPresetHandler m_presets;
    std::shared_ptr<OverwriteAnswer> m_answer = std::make_shared<OverwriteAnswer>();
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_interaction;
    // Declared before the window, so that the window, which points at the dialog, is destroyed
    // first even when a failed assertion skips close.
    std::unique_ptr<VxSavePresetDialog> m_dialog;
    std::unique_ptr<juce::DialogWindow> m_window;
    std::optional<int> m_result;
};

TEST_F(SavePresetDialogTest, OpeningShowsTheProjectsPresetTitleWithBothButtons)
{
    open();
    EXPECT_EQ(m_dialog->getTitleEditor().getText(), "Mastering");
    EXPECT_EQ(m_dialog->getTitleLabel().getText(), "Title");
    EXPECT_EQ(m_dialog->getSaveButton().getButtonText(), "Save");
    EXPECT_EQ(m_dialog->getCancelButton().getButtonText(), "Cancel");
    // In the 400 wide dialog the editor leaves 25 on either side. The buttons are 100 wide and 5
    // apart, with Save ending at 375 like the editor.
    EXPECT_EQ(m_dialog->getTitleEditor().getBounds(), juce::Rectangle<int>(25, m_dialog->getTitleLabel().getBottom() + 5, 350, 25));
    EXPECT_EQ(m_dialog->getSaveButton().getBounds().getHorizontalRange(), juce::Range<int>(275, 375));
    EXPECT_EQ(m_dialog->getCancelButton().getBounds().getHorizontalRange(), juce::Range<int>(170, 270));
    EXPECT_EQ(m_dialog->getSaveButton().getY(), m_dialog->getTitleEditor().getBottom() + 20);
    close();

    // Busy project data: no title, but the dialog can still be cancelled.
    {
        // The data is busy only while the dialog opens. It is free again at the checks, and the
        // title nevertheless stays empty.
        Quorvin::Test::ScopeBusyProjectData busy;
        open();
    }
    EXPECT_TRUE(m_dialog->getTitleEditor().getText().isEmpty());
    EXPECT_TRUE(m_dialog->getCancelButton().isVisible());
    EXPECT_FALSE(m_dialog->getSaveButton().isEnabled()) << "an empty title cannot be saved";
    m_dialog->getCancelButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([this] { return m_result.has_value(); }));
    EXPECT_EQ(*m_result, 2);
    close();
}

// Shown on the screen, the dialog gives the editor the keys with the project's preset title selected: the name the
// user types takes its place instead of being added to it.
TEST_F(SavePresetDialogTest, ATypedTitleReplacesTheProjectsPresetTitle)
{
    open();
    m_window->addToDesktop();
    m_window->setVisible(true);
    m_window->toFront(true);
    auto& editor = m_dialog->getTitleEditor();
    // Focus is granted by the window system in its own time, so the window asks for it again on
    // each pass until the editor has it.
    ASSERT_TRUE(pumpMessagesUntil([&] {
        if (!editor.hasKeyboardFocus(false))
            m_window->toFront(true);
        return editor.hasKeyboardFocus(false);
    }, std::chrono::seconds(30)));
    // "Mastering" has nine characters, so the whole title is selected.
    EXPECT_EQ(editor.getHighlightedRegion(), juce::Range<int>(0, 9));
    // The keys go through the window's peer to whatever has the focus. "N" replaces the selection
    // and the other three letters follow it.
    for (const auto character : juce::String("Nova"))
        m_window->getPeer()->handleKeyPress(juce::KeyPress(static_cast<int>(character), {}, character));
    deliverPosted();
    EXPECT_EQ(editor.getText(), "Nova");
    close();
}

// Save takes 1 to 99 characters (code points, not bytes); Return saves any title that is not empty.
TEST_F(SavePresetDialogTest, SaveTakesOneTo99CharactersAndReturnAnyTitle)
{
    struct TitleCase
    {
        juce::String title;
        bool accepted;
    };
    // One character that takes two bytes in UTF-8: 99 of them are 198 bytes and must still be
    // accepted, which a limit on bytes would refuse.
    const juce::String accent = juce::String::fromUTF8("\xc3\xa9");
    const std::vector<TitleCase> cases{{"", false},
                                       {"a", true},
                                       {juce::String::repeatedString("a", 99), true},
                                       {juce::String::repeatedString(accent, 99), true},
                                       {juce::String::repeatedString("a", 100), false},
                                       {juce::String::repeatedString("a", 150), false}};
    for (const auto& [title, accepted] : cases)
    {
        open();
        type(title);
        EXPECT_EQ(m_dialog->getSaveButton().isEnabled(), accepted) << title.length();
        // With 100 characters the button is disabled, yet Return saves; with an empty title
        // neither does.
        press(juce::KeyPress::returnKey);
        const bool saved = title.isNotEmpty();
        EXPECT_EQ(m_result.has_value(), saved) << title.length();
        // A save makes two calls, add and apply. The titles of the rounds differ, so none meets a
        // preset saved by an earlier round and turns into an overwrite.
        EXPECT_EQ(m_presets.calls.size(), saved ? 2u : 0u) << title.length();
        close();
        // Closing a dialog that was still open stores 0, which must not count for the next round.
        m_result.reset();
        m_presets.calls.clear();
    }
}

// The name decides, and its case counts: "Factory A" is refused, while "factory a" is a new name
// and is added. A user preset of the same name is modified, but only after a yes.
TEST_F(SavePresetDialogTest, NamesDecideBetweenAddingOverwritingAndRefusing)
{
    struct NameCase
    {
        const char* title;
        bool answer;
        std::vector<std::string> asked;
        std::vector<std::string> calls;
        // Empty means that the dialog is still open when the round is checked.
        std::optional<int> result;
    };
    const std::vector<NameCase> cases{
        {"Mastering", false, {"Mastering"}, {}, std::nullopt},
        {"Mastering", true, {"Mastering"}, {"modify Mastering 1", "apply Mastering locked"}, 1},
        // Refused: back in the dialog with the name selected, ready to be typed over.
        {"Factory A", true, {}, {}, std::nullopt},
        {"factory a", true, {}, {"add user factory a", "apply factory a locked"}, 1},
        {"Loud", true, {}, {"add user Loud", "apply Loud locked"}, 1},
    };
    for (const auto& expected : cases)
    {
        // Cases that expect no question carry a yes all the same; the empty list of questions
        // shows that it was not used.
        m_answer->answer = expected.answer;
        m_answer->asked.clear();
        m_presets.calls.clear();
        m_log.clear();
        open();
        type(expected.title);
        m_dialog->getSaveButton().triggerClick();
        deliverPosted();
        EXPECT_EQ(m_answer->asked, expected.asked) << expected.title;
        EXPECT_EQ(m_presets.calls, expected.calls) << expected.title;
        EXPECT_EQ(m_result, expected.result) << expected.title;
        if (!expected.result.has_value())
            EXPECT_EQ(m_dialog->getTitleEditor().getText(), expected.title) << "declining keeps the dialog";
        // Made a std::string so that the characters are compared and not two pointers.
        const bool refused = expected.title == std::string("Factory A");
        const auto& editor = m_dialog->getTitleEditor();
        EXPECT_EQ(editor.getHighlightedRegion() == juce::Range<int>(0, editor.getTotalNumChars()), refused)
            << expected.title;
        EXPECT_EQ(m_log.contains("OverwritingFactoryPresetNotAllowed"), refused) << expected.title;
        close();
        m_result.reset();
        // Drops what this round added, so that the next one finds the same two presets.
        m_presets.presets.resize(2);
    }
}

// Busy project data, or another project opened since the dialog came up, save nothing, whether the title is new
// or names a preset to overwrite: the dialog stays open with the title, and the box says why.
TEST_F(SavePresetDialogTest, BusyDataOrAnotherProjectSaveNothingKeepTheDialogAndSayWhy)
{
    struct RefusalCase
    {
        const char* title;
        bool busy;
        const char* box;
        std::vector<std::string> asked;
    };
    const std::vector<RefusalCase> cases{
        {"Loud", true, "Quorvin Is Busy", {}},
        {"Mastering", true, "Quorvin Is Busy", {"Mastering"}},
        {"Loud", false, "Project Changed", {}},
        {"Mastering", false, "Project Changed", {"Mastering"}},
    };
    // The user agrees to overwrite, so nothing but the refusal can stop the save. For "Mastering"
    // on busy data that means: question asked, yes given, no call to the handler, and the box
    // "Quorvin Is Busy".
    m_answer->answer = true;
    for (const auto& refusal : cases)
    {
        SCOPED_TRACE(std::string(refusal.title) + (refusal.busy ? " busy" : " replaced"));
        m_answer->asked.clear();
        m_answer->titles.clear();
        m_presets.calls.clear();
        m_log.clear();
        open();
        type(refusal.title);
        if (refusal.busy)
        {
            // The data turns busy after opening and typing, and stays so until the click has been
            // handled.
            Quorvin::Test::ScopeBusyProjectData busy;
            m_dialog->getSaveButton().triggerClick();
            deliverPosted();
        }
        else
        {
            // As a load does when it replaces the project data.
            VX::ProjectHandling::VxProjectGeneration::advance();
            // The generation moved on after this dialog was opened, so the dialog belongs to the
            // one before.
            m_dialog->getSaveButton().triggerClick();
            deliverPosted();
        }
        EXPECT_EQ(m_answer->asked, refusal.asked);
        EXPECT_TRUE(m_presets.calls.empty());
        EXPECT_EQ(m_answer->titles, std::vector<std::string>{refusal.box});
        EXPECT_EQ(m_result, std::nullopt);
        EXPECT_EQ(m_dialog->getTitleEditor().getText(), refusal.title);
        // Busy data is an expected answer here, told by the box and not logged as a lock error.
        EXPECT_FALSE(m_log.contains("TryLockError"));
        close();
    }
    // Free data and the same project: saved and applied.
    open();
    // The refused rounds added nothing, so "Loud" is still a new name, and this dialog was opened
    // after the last change of generation.
    type("Loud");
    m_dialog->getSaveButton().triggerClick();
    deliverPosted();
    EXPECT_EQ(m_presets.calls, (std::vector<std::string>{"add user Loud", "apply Loud locked"}));
    EXPECT_EQ(m_result, 1);
    close();
}

TEST_F(SavePresetDialogTest, EscapeAndItsOwnCloseDialogCancel)
{
    open();
    press(juce::KeyPress::escapeKey);
    EXPECT_EQ(m_result, 2);
    close();
    m_result.reset();

    open();
    // The message carries the id of another dialog. It has to be delivered before the check, or
    // the missing result would prove nothing.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VxDialogId::WebPage));
    deliverPosted();
    EXPECT_FALSE(m_result.has_value()) << "another dialog's id";
    // Its own id closes the dialog with the same result as Escape.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(VxDialogId::SavePreset));
    ASSERT_TRUE(pumpMessagesUntil([this] { return m_result.has_value(); }));
    EXPECT_EQ(*m_result, 2);
    close();
}
} // namespace
