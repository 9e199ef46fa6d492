// The user's questions answered through the X server, the project file choosers with a chooser that answers
// as told, and which implementation is in force.
#include "UserInterface/Common/VxUserInteraction.h"

#include "Components/Lifecycle/RunlevelHandler/VxRunlevelHandler.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Source/Components/ProjectHandling/ProjectHandlerStandIn.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/BusyNoticeRecorder.h"
#include "Support/LogCapture.h"
#include "Support/ProjectLockHolder.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Quorvin::Test::WindowAnswerer;
using VX::UI::VxUserInteraction;
using VX::UI::VxUserResponse;

// The project handler as the choosers need it: the application settings only.
class SettingsProjectHandler : public Quorvin::Test::ProjectHandlerStandIn
{
public:
    // Registers itself under the interface type for exactly its own lifetime, so code that looks
    // up the project handler finds this object. Only one should exist at a time, since the
    // destructor removes the registration by type and not by object.
    SettingsProjectHandler() { InterfaceManager::setInterface<VX::ProjectHandling::VxIProjectHandler>(this); }
    ~SettingsProjectHandler() override { InterfaceManager::removeInterface<VX::ProjectHandling::VxIProjectHandler>(); }

    // The members the choosers have no business calling go to unexpected with their own name, so a
    // call can be traced to the member concerned.
    juce::File getFile(const juce::String&) override { return unexpected<juce::File>("getFile"); }
    void deleteFile(const juce::String&) override { unexpected<void>("deleteFile"); }
    VX::Data::VxProjectData& getProjectData() override { return unexpected<VX::Data::VxProjectData&>("getProjectData"); }
    VX::Data::VxProjectSettings& getProjectSettings() override
    {
        return unexpected<VX::Data::VxProjectSettings&>("getProjectSettings");
    }
    // Returns the member itself and not a copy, so a folder stored by the interaction under test
    // is the one the fixture reads back through folderSetting().
    VX::Data::VxApplicationSettings& getApplicationSettings() override { return m_settings; }

    VX::Data::VxApplicationSettings m_settings;
};

// Records the reported preconditions instead of stopping.
class UserInteractionAssertionRecorder
{
public:
    // Switches the mode first and then pushes the action; the destructor pops the action before
    // m_mode goes. The lambda appends to this object's list, so the recorder must outlive whatever
    // may still report into it, including other threads.
    UserInteractionAssertionRecorder()
        : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    ~UserInteractionAssertionRecorder() { VX::Util::VxAssertionControl::popUserAction(); }

    const std::vector<std::string>& expressions() const { return m_expressions; }

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

void broadcastRunLevel(Interfaceable::RunLevel level)
{
    VX::Lifecycle::VxRunlevelHandler::getInstance().setRunLevel(level);
}

// Brings up the components the questions and choosers rely on, then the project handler, and takes
// them down in exactly the reverse order. The handler is an optional so that it can be built after
// the components are created and reset before they are destroyed. Each test gets its own temporary
// folder as the stored project folder, which makes a changed or an unchanged setting visible.
class VxUserInteractionTest : public testing::Test
{
protected:
    VxUserInteractionTest()
    {
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_handler.emplace();
        // The call only yields an unused name; the directory has to be created separately.
        m_folder = juce::File::createTempFile("user-interaction");
        m_folder.createDirectory();
        folderSetting().set(m_folder, Ostrel::Typewrapper::NotificationOptions::None,
                            Ostrel::Typewrapper::ChangeOrigin::Setter);
        // An earlier test's teardown may have left the shut-down run level, under which a question from
        // another thread gets its fallback without a box.
        broadcastRunLevel(Interfaceable::Running);
    }

    ~VxUserInteractionTest() override
    {
        m_folder.deleteRecursively();
        m_handler.reset();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
    }

    // Needs m_handler to be filled, which holds from the emplace in the constructor to the reset
    // in the destructor. The reference points into the handler's settings and must not be kept
    // beyond that.
    VX::Data::VxProjectDataFile& folderSetting()
    {
        return m_handler->m_settings.m_default_folders.m_default_project_data_directory;
    }

    // An interaction whose chooser records what it was asked and answers the given file.
    VxUserInteraction choosing(const juce::File& answer)
    {
        // The answer is captured by value, but the fixture by pointer, so the returned interaction
        // must not outlive the test. Requests add up in m_requests over several dialogs; its size
        // therefore tells how often a chooser was really opened.
        return VxUserInteraction([this, answer](const VxUserInteraction::FileChooserRequest& request) {
            m_requests.push_back(request);
            return answer;
        });
    }

    // The application scope and JUCE come first among the members and so are destroyed last, after
    // the components and the handler that may use them.
    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ScopedItemGroupHandler m_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    std::optional<SettingsProjectHandler> m_handler;
    juce::File m_folder;
    std::vector<VxUserInteraction::FileChooserRequest> m_requests;
};

// One question with the key that answers it. The answer is an int so that yes/no questions and
// three-button questions fit in the same table; titlePattern is a regular expression, hence the
// escaped question marks and brackets in the cases.
struct QuestionCase
{
    const char* name;
    std::function<int(VxUserInteraction&)> ask;
    const char* titlePattern;
    const char* key;
    int expected;
};

// Makes the enum comparable with the table's numbers: pressing d in the save question is expected
// as 2 here and as VxUserResponse::No in the test that asks from another thread.
int threeButtons(VxUserResponse response)
{
    return static_cast<int>(response);
}

// For the bool questions 1 is true and 0 is false, so c for the groove question means false and p
// means true. The patterns are anchored at both ends, which keeps a window with a merely similar
// title from taking the key.
const QuestionCase question_cases[] = {
    {"SaveProjectSave", [](VxUserInteraction& i) { return threeButtons(i.showAlertSaveProject(nullptr)); },
     "^Save Project\\?$", "s", 1},
    {"SaveProjectDontSave", [](VxUserInteraction& i) { return threeButtons(i.showAlertSaveProject(nullptr)); },
     "^Save Project\\?$", "d", 2},
    {"SaveProjectEscape", [](VxUserInteraction& i) { return threeButtons(i.showAlertSaveProject(nullptr)); },
     "^Save Project\\?$", "Escape", 0},
    {"ApplySettingsApply", [](VxUserInteraction& i) { return threeButtons(i.showAlertApplySettings()); },
     "^Apply Settings\\?$", "a", 1},
    {"ApplySettingsRevert", [](VxUserInteraction& i) { return threeButtons(i.showAlertApplySettings()); },
     "^Apply Settings\\?$", "r", 2},
    {"UseMarkersYes", [](VxUserInteraction& i) { return int(i.showAlertUseMarkers("Side A.wav")); },
     "^Cue Points Found$", "Return", 1},
    {"UseMarkersEscape", [](VxUserInteraction& i) { return int(i.showAlertUseMarkers("Side A.wav")); },
     "^Cue Points Found$", "Escape", 0},
    {"DeletePresetYes", [](VxUserInteraction& i) { return int(i.showAlertDeletePreset("Loud")); },
     "^Delete Preset\\?$", "y", 1},
    {"OverwritePresetNo", [](VxUserInteraction& i) { return int(i.showAlertOverwritePreset("Loud")); },
     "^Preset Name Exists$", "n", 0},
    {"GrooveMustUpdateClear", [](VxUserInteraction& i) { return int(i.showAlertGrooveMustUpdate(nullptr)); },
     "^Track Layout Changed$", "c", 0},
    {"GrooveShouldUpdateProcess", [](VxUserInteraction& i) { return int(i.showAlertGrooveShouldUpdate(nullptr)); },
     "^Groove Settings Changed$", "p", 1},
    {"CrashAtStartIgnore", [](VxUserInteraction& i) { return int(i.showCrashDialogAtStart()); }, "^Oh no! :\\($",
     "i", 0},
    {"CrashAtCrashSend", [](VxUserInteraction& i) { return int(i.showCrashDialogAtCrash()); }, "^Oh no! :\\($", "s",
     1},
};

class VxUserInteractionQuestionTest : public VxUserInteractionTest, public testing::WithParamInterface<QuestionCase>
{
};

// The answerer exists before the question is asked, because asking does not return until the box
// is closed and nothing after it could press the key. That it answered is asserted separately:
// UseMarkersEscape expects 0, which is also what that question returns when no box is shown, so
// the value alone would not prove that a key was pressed.
TEST_P(VxUserInteractionQuestionTest, TheButtonPressedGivesItsAnswer)
{
    VxUserInteraction interaction;
    int answer = -1;
    {
        WindowAnswerer answerer(GetParam().titlePattern, GetParam().key);
        answer = GetParam().ask(interaction);
        ASSERT_TRUE(answerer.answered()) << answerer.failure();
    }
    EXPECT_EQ(answer, GetParam().expected);
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, VxUserInteractionQuestionTest, testing::ValuesIn(question_cases),
                         [](const testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

// The box needs the message thread, which is this one. Calling answer.get() straight away would
// block it and neither side could go on, so the loop is pumped until the future is ready; the zero
// wait only polls it. The limit of 30 seconds turns a box that is never answered into a failure of
// the assertion.
TEST_F(VxUserInteractionTest, AQuestionFromAnotherThreadWaitsForTheAnswerOnTheMessageThread)
{
    VxUserInteraction interaction;
    WindowAnswerer answerer("^Save Project\\?$", "d");
    auto answer = std::async(std::launch::async, [&interaction] { return interaction.showAlertSaveProject(nullptr); });
    ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil(
        [&answer] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        std::chrono::seconds(30)));
    EXPECT_EQ(answer.get(), VxUserResponse::No);
}

// A box's loop delivers on its thread whatever arrives meanwhile, and a thread that waits for the box waits for
// the message thread: a question asked under a lock that such a delivery, or the message thread, may ask for is
// reported before the box opens, from whichever thread it is asked.
TEST_F(VxUserInteractionTest, AQuestionAskedWhileALockIsHeldIsReportedOnEitherThread)
{
    // The two flags cover the four combinations of lock and thread; reported follows lockData
    // alone, since the asking thread must make no difference.
    struct LockCase
    {
        const char* name;
        bool lockData;
        bool fromAnotherThread;
        bool reported;
    };
    const LockCase cases[] = {
        {"no lock, message thread", false, false, false},
        {"no lock, another thread", false, true, false},
        {"data lock, message thread", true, false, true},
        {"data lock, another thread", true, true, true},
    };
    // The text of the failed assertion as it is reported, with its negation and inner quotes, so
    // it must follow any change to the asserted message.
    const std::string expression = "!\"Lock held while a modal loop runs\"";
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        UserInteractionAssertionRecorder recorder;
        VxUserInteraction interaction;
        // The lock is made inside the lambda so that it belongs to whichever thread asks.
        // DeferLock leaves it open until tryLock, so without lockData the same code runs with
        // nothing held. When taken, it stays held until the answer has been returned.
        const auto ask = [&] {
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock,
                                                        VX_SOURCE_LOCATION());
            if (testCase.lockData)
                EXPECT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Read));
            return interaction.showAlertGrooveMustUpdate(nullptr);
        };
        WindowAnswerer answerer("^Track Layout Changed$", "p");
        bool answer = false;
        // From another thread, this one must keep pumping messages so that the box can open; on
        // the message thread the question runs its own loop and a plain call is enough.
        if (testCase.fromAnotherThread)
        {
            auto asked = std::async(std::launch::async, ask);
            ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil(
                [&asked] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                std::chrono::seconds(30)));
            answer = asked.get();
        }
        else
            answer = ask();
        // The report does not replace the question: in each case the box still opens and p still
        // gives true.
        EXPECT_TRUE(answerer.answered()) << answerer.failure();
        EXPECT_TRUE(answer);
        // Counts this one expression and leaves other reports aside. The list is read after the
        // asking call or asked.get() has finished, so the other thread is no longer adding to it.
        // With the data lock held the count must be exactly 1, not merely more than 0.
        const auto reports = std::count(recorder.expressions().begin(), recorder.expressions().end(), expression);
        EXPECT_EQ(reports, testCase.reported ? 1 : 0);
    }
}

TEST_F(VxUserInteractionTest, OnceQuittingHasBegunAQuestionFromAnotherThreadAnswersCancelWithoutABox)
{
    // The flag is set by hand, while the run level stays at Running, so the fallback seen here
    // comes from quitting and not from a shut-down level.
    auto* quitting = VX::Config::getConfigItem<VX::Config::VxConfigItemId::QuitInProgress>();
    ASSERT_NE(quitting, nullptr);
    quitting->set(true, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    VxUserInteraction interaction;
    // Nobody runs the message loop here: an answer proves that no box was waited for.
    auto save = std::async(std::launch::async, [&interaction] { return interaction.showAlertSaveProject(nullptr); });
    // Both kinds of answer are covered: the three-button question falls back to Cancel and the
    // yes/no question to false.
    auto markers = std::async(std::launch::async, [&interaction] { return interaction.showAlertUseMarkers("a.wav"); });
    const auto saveAnswer = save.get();
    const auto markersAnswer = markers.get();
    // Put back before the checks, once both threads are done; resetting it earlier could let a
    // question still on its way open a box.
    quitting->set(false, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    EXPECT_EQ(saveAnswer, VxUserResponse::Cancel);
    EXPECT_FALSE(markersAnswer);
}

// A stop request: nobody may be there to answer the box that is open, nor any box after it.
TEST_F(VxUserInteractionTest, ClosedOpenQuestionsTakeTheirFallbackAndWhatWaitsRunsAfterTheirAskers)
{
    auto* quitting = VX::Config::getConfigItem<VX::Config::VxConfigItemId::QuitInProgress>();
    ASSERT_NE(quitting, nullptr);
    // Clears the flag on leaving the test by whatever path, as the flag is set inside a callback
    // and not in the test's own sequence.
    struct QuittingReset
    {
        decltype(quitting) item;
        ~QuittingReset()
        {
            item->set(false, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
        }
    } reset{quitting};
    VxUserInteraction interaction;
    bool boxShown = false;
    bool askerReturned = false;
    bool ranAfterAskers = false;
    // Runs in the question's modal loop once its box is up, in place of a user.
    std::function<void()> closeOnceShown = [&] {
        if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
        {
            juce::Timer::callAfterDelay(10, closeOnceShown);
            return;
        }
        boxShown = true;
        // Set before the closing, so that any question asked from then on also takes its fallback
        // instead of opening a new box.
        quitting->set(true, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
        // Copies askerReturned at the moment it runs. If it ran while showAlertSaveProject was
        // still on the stack, it would store false, and the pumping below would never see true.
        VxUserInteraction::closeOpenQuestions([&] { ranAfterAskers = askerReturned; });
    };
    juce::Timer::callAfterDelay(10, closeOnceShown);
    const auto answer = interaction.showAlertSaveProject(nullptr);
    askerReturned = true;
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(answer, VxUserResponse::Cancel);
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return ranAfterAskers; }));

    // A box shown now would take the key and answer yes.
    WindowAnswerer answerer("^Cue Points Found$", "Return");
    EXPECT_FALSE(interaction.showAlertUseMarkers("a.wav"));
    bool ranAtOnce = false;
    // With no question open there is no asker to wait for, but the callback must still run.
    // Pumping accepts it whether it runs within the call or from the message queue.
    VxUserInteraction::closeOpenQuestions([&] { ranAtOnce = true; });
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return ranAtOnce; }));
}

// The folder stored is the parent of the chosen file, Live, and not the file itself. Neither
// exists on disk, so the store does not depend on the folder being there. The start folder in the
// request is the setting as it was before the choice.
TEST_F(VxUserInteractionTest, TheOpenChooserStartsInTheProjectFolderAndStoresTheChosenFolder)
{
    const auto chosen = m_folder.getChildFile("Live").getChildFile("set.quorvin");
    auto interaction = choosing(chosen);
    EXPECT_EQ(interaction.showDialogOpenProject(), chosen);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].title, "Select Project File to Open");
    EXPECT_EQ(m_requests[0].startFolder, m_folder);
    EXPECT_EQ(m_requests[0].pattern, "*.quorvin");
    EXPECT_EQ(m_requests[0].flags, 5);
    EXPECT_EQ(folderSetting().get(), m_folder.getChildFile("Live"));
}

// Two requests prove that both choosers were opened and that the empty files come from cancelling.
// For saving, the empty answer must also stay empty and not gain the project extension.
TEST_F(VxUserInteractionTest, CancellingEitherChooserAnswersAnEmptyFileAndKeepsTheFolder)
{
    auto interaction = choosing(juce::File());
    EXPECT_EQ(interaction.showDialogOpenProject(), juce::File());
    EXPECT_EQ(interaction.showDialogSaveProject(), juce::File());
    EXPECT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(folderSetting().get(), m_folder);
}

// The name entered in the chooser and the file name expected back from the save dialog.
struct SaveNameCase
{
    const char* typed;
    const char* saved;
};

class VxUserInteractionSaveNameTest : public VxUserInteractionTest, public testing::WithParamInterface<SaveNameCase>
{
};

// The extension is appended unless the name already ends in it, ignoring case: set.QUORVIN stays
// as it is, while album.wav becomes album.wav.quorvin and set.quorvin.bak gains a second one.
// Masters is never created, so no file of that name exists and no question about replacing one
// gets in the way.
TEST_P(VxUserInteractionSaveNameTest, TheSavedFileTakesTheProjectExtension)
{
    const auto folder = m_folder.getChildFile("Masters");
    auto interaction = choosing(folder.getChildFile(GetParam().typed));
    EXPECT_EQ(interaction.showDialogSaveProject(), folder.getChildFile(GetParam().saved));
    ASSERT_EQ(m_requests.size(), 1u);
    // The title holds a character outside ASCII, given as its UTF-8 bytes; fromUTF8 is needed
    // because juce::String expects plain ASCII from a char pointer.
    EXPECT_EQ(m_requests[0].title, juce::String::fromUTF8("Save as\xe2\x80\xa6"));
    EXPECT_EQ(m_requests[0].pattern, "*.quorvin");
    EXPECT_EQ(m_requests[0].flags, 0x86);
    EXPECT_EQ(folderSetting().get(), folder);
}

// A dot in a typed name is part of the name: cutting there would name another project.
const SaveNameCase save_name_cases[] = {
    {"album", "album.quorvin"},
    {"album.wav", "album.wav.quorvin"},
    {"mix.final", "mix.final.quorvin"},
    {"Album 1.5 final", "Album 1.5 final.quorvin"},
    {"set.quorvin", "set.quorvin"},
    {"set.QUORVIN", "set.QUORVIN"},
    {"set.quorvin.bak", "set.quorvin.bak.quorvin"},
};

// The cases are numbered instead of named, since typed names with dots and spaces are not valid in
// a GoogleTest name.
INSTANTIATE_TEST_SUITE_P(Names, VxUserInteractionSaveNameTest, testing::ValuesIn(save_name_cases));

// The chooser returns album, which does not exist; only after the extension is added does the name
// meet the existing album.quorvin. The question therefore has to come from the interaction, after
// the name is completed.
TEST_F(VxUserInteractionTest, AnExistingFileTheChooserDidNotWarnAboutIsReplacedOnlyWhenTheUserAgrees)
{
    const auto existing = m_folder.getChildFile("album.quorvin");
    ASSERT_TRUE(existing.replaceWithText("project"));
    auto interaction = choosing(m_folder.getChildFile("album"));
    // Moves the setting away from m_folder first. Otherwise a folder stored in spite of the
    // refusal would equal the old value and go unnoticed.
    folderSetting().set(m_folder.getParentDirectory(), Ostrel::Typewrapper::NotificationOptions::None,
                        Ostrel::Typewrapper::ChangeOrigin::Setter);
    {
        WindowAnswerer answerer("^File already exists$", "n");
        EXPECT_EQ(interaction.showDialogSaveProject(), juce::File());
        EXPECT_TRUE(answerer.answered()) << answerer.failure();
    }
    EXPECT_EQ(folderSetting().get(), m_folder.getParentDirectory());
    {
        // The same choice again, now agreed to: the existing file is returned and its folder is
        // stored, in contrast to the refusal above.
        WindowAnswerer answerer("^File already exists$", "Return");
        EXPECT_EQ(interaction.showDialogSaveProject(), existing);
        EXPECT_TRUE(answerer.answered()) << answerer.failure();
    }
    EXPECT_EQ(folderSetting().get(), m_folder);
}

TEST_F(VxUserInteractionTest, WhileTheProjectDataIsBusyTheChoosersAnswerAnEmptyFileWithoutADialog)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool locked = false;
    bool release = false;
    // Another thread holds the data for reading, which is enough to make the choosers give up. It
    // sets locked after it has the lock and then waits for release; the wait lets go of the mutex,
    // so the test can set that flag.
    std::thread holder([&] {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        lock.lock(VX::ProjectHandling::AccessType::Read);
        std::unique_lock<std::mutex> guard(mutex);
        locked = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
    });
    {
        // Without this wait the dialogs might run before the holder has its lock and find the data
        // free.
        std::unique_lock<std::mutex> guard(mutex);
        changed.wait(guard, [&] { return locked; });
    }
    auto interaction = choosing(m_folder.getChildFile("set.quorvin"));
    int busyNotices = 0;
    {
        // The recorder lives just around the two dialogs, and its count is copied out before it
        // goes. The checks inside do not leave the test early, so the holder thread is always
        // released and joined further down.
        const Quorvin::Test::BusyNoticeRecorder notices;
        const auto opened = interaction.showDialogOpenProject();
        const auto saved = interaction.showDialogSaveProject();
        EXPECT_EQ(opened, juce::File());
        EXPECT_EQ(saved, juce::File());
        busyNotices = notices.busyNotices();
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        release = true;
    }
    changed.notify_all();
    holder.join();
    // An empty list shows that the busy data was noticed before a chooser was opened; the user
    // does not pick a file only to have it dropped.
    EXPECT_TRUE(m_requests.empty());
    EXPECT_EQ(busyNotices, 2) << "the user asked and is told why nothing opens";
}

// The chosen file is answered at once; the folder to start in next time is stored once the data is free.
TEST_F(VxUserInteractionTest, AFolderThatFindsTheProjectBusyIsStoredOnceItIsFree)
{
    UserInteractionAssertionRecorder recorder;
    const auto chosenFolder = m_folder.getChildFile("later");
    ASSERT_TRUE(chosenFolder.createDirectory());
    std::optional<Quorvin::Test::ProjectLockHolder> busy;
    // The data becomes busy inside the chooser, after the start folder was read and before the
    // chosen one is stored. Locking it any earlier would stop the dialog from opening at all.
    VxUserInteraction interaction([&](const VxUserInteraction::FileChooserRequest&) {
        busy.emplace(VX::ProjectHandling::LockFlags::AccessWrite);
        return chosenFolder.getChildFile("set.quorvin");
    });
    EXPECT_EQ(interaction.showDialogOpenProject(), chosenFolder.getChildFile("set.quorvin"));
    EXPECT_EQ(folderSetting().get(), m_folder);
    // Frees the data; the waiting store then needs the message loop to run, so the new folder is
    // pumped for and not expected at once.
    busy.reset();
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return folderSetting().get() == chosenFolder; }));
    EXPECT_TRUE(recorder.expressions().empty());
}

// The lock is tried from a separate thread while the chooser is open. tryLock does not wait, so if
// the dialog kept the data locked the result would be false and not a deadlock with the join. The
// lock ends with that thread, before the chosen folder has to be stored.
TEST_F(VxUserInteractionTest, TheProjectDataIsFreeWhileTheChooserIsOpen)
{
    bool freeForOthers = false;
    VxUserInteraction interaction([&](const VxUserInteraction::FileChooserRequest&) {
        std::thread other([&] {
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock,
                                                        VX_SOURCE_LOCATION());
            freeForOthers = lock.tryLock(VX::ProjectHandling::AccessType::Write);
        });
        other.join();
        return m_folder.getChildFile("set.quorvin");
    });
    EXPECT_EQ(interaction.showDialogSaveProject(), m_folder.getChildFile("set.quorvin"));
    EXPECT_TRUE(freeForOthers);
}

// Within one run level the shared instance stays the same; shutting down replaces it, without any
// assertion. At Initializing an instance is still handed out, and the whole sequence from there to
// Unknown must leave exactly one report, the one that expects Running or Shutdown.
TEST_F(VxUserInteractionTest, TheSharedInstanceFollowsTheRunLevel)
{
    UserInteractionAssertionRecorder assertions;
    broadcastRunLevel(Interfaceable::Running);
    const auto first = VxUserInteraction::getUserInteractionPtr();
    EXPECT_EQ(VxUserInteraction::getUserInteractionPtr(), first);
    broadcastRunLevel(Interfaceable::Shutdown);
    const auto afterShutdown = VxUserInteraction::getUserInteractionPtr();
    EXPECT_NE(afterShutdown, first);
    EXPECT_TRUE(assertions.expressions().empty());

    broadcastRunLevel(Interfaceable::Initializing);
    EXPECT_NE(VxUserInteraction::getUserInteractionPtr(), nullptr);
    broadcastRunLevel(Interfaceable::Shutdown);
    broadcastRunLevel(Interfaceable::Unknown);
    EXPECT_THAT(assertions.expressions(),
                testing::ElementsAre("message_receiver.getRunLevel() == Interfaceable::RunLevel::Running || "
                                     "message_receiver.getRunLevel() == Interfaceable::RunLevel::Shutdown"));
}

// The active interaction and the registry behind it are shared by the whole process. The results
// are therefore collected into locals, and the previous replacement, source and run level are
// dealt with before the first check.
TEST_F(VxUserInteractionTest, AnInstalledReplacementAnswersInPlaceOfTheSharedInstance)
{
    struct Replacement : Quorvin::Test::UserInteractionStandIn
    {
        bool showAlertUseMarkers(const juce::String&) override { return true; }
    };
    broadcastRunLevel(Interfaceable::Running);
    const auto replacement = std::make_shared<Replacement>();
    const auto previous = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(replacement);
    // Returns the source that was installed before, which is handed back to the registry below so
    // that later tests find it unchanged.
    const auto previousSource = VxUserInteraction::installSharedInstance();
    const auto whileReplaced = VxUserInteraction::getActiveUserInteraction();
    // Asks the registry directly, as code that does not use VxUserInteraction would; both ways
    // must lead to the same object, with the replacement and after it.
    const auto belowWhileReplaced = VX::UI::VxUserInteractionRegistry::getActiveUserInteraction();
    const bool answer = whileReplaced->showAlertUseMarkers("a.wav");
    VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(previous);
    const auto afterwards = VxUserInteraction::getActiveUserInteraction();
    const auto belowAfterwards = VX::UI::VxUserInteractionRegistry::getActiveUserInteraction();
    VX::UI::VxUserInteractionRegistry::installSharedInstanceSource(previousSource);
    broadcastRunLevel(Interfaceable::Shutdown);
    broadcastRunLevel(Interfaceable::Unknown);

    EXPECT_EQ(whileReplaced, replacement);
    EXPECT_EQ(belowWhileReplaced, replacement);
    EXPECT_TRUE(answer);
    EXPECT_NE(afterwards, replacement);
    // Being different from the replacement is not enough, as a null pointer would pass that too;
    // the cast shows that the real implementation is back.
    EXPECT_NE(std::dynamic_pointer_cast<VxUserInteraction>(afterwards), nullptr);
    EXPECT_EQ(belowAfterwards, afterwards);
}
} // namespace
