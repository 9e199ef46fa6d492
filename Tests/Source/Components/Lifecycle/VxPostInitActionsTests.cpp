// The notice of an unclean end of the last run: the question, the send-crash-log dialog it leads to and the
// marker it leaves.

#include "Components/Lifecycle/VxPostInitActions.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/ProjectHandling/VxWorkUnderWay.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/ProjectHandling/ProjectHandlerStandIn.h"
#include "Support/DialogsStandIn.h"
#include "Support/LogCapture.h"
#include "Support/ProjectLockHolder.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/UserInteractionStandIn.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "Utilities/VxFile.h"

#include <gmock/gmock.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{
using Quorvin::Test::LogCapture;
using Quorvin::Test::ScopedEnvironmentValue;

// Answers the crash question as told and counts how often it was asked.
class CrashQuestionAnswer : public Quorvin::Test::UserInteractionStandIn
{
public:
    // The answer decides what follows: true leads to the crash-log dialog, false to nothing more.
    bool showCrashDialogAtStart() override
    {
        ++asked;
        return send;
    }

    bool send = false;
    int asked = 0;
};

// Records the parents of the send-crash-log dialogs it was asked to open.
class CrashLogDialogs : public Quorvin::Test::DialogsStandIn
{
public:
    // Keeps the parent and not just a count, to show that the main component is handed through to
    // the dialog.
    void showSendCrashLogDialog(juce::Component* parent) override { crashLogParents.push_back(parent); }

    std::vector<juce::Component*> crashLogParents;
};

// Gives each test its own runtime folder, dialogs and user interaction, and puts back what was
// there before.
class VxPostInitActionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = juce::File::createTempFile("post-init");
        ASSERT_TRUE(m_root.createDirectory());
        // Set once the folder exists. What the code keeps under the runtime folder then lies in
        // m_root, apart from the files of a running application.
        m_runtime_folder.emplace("XDG_RUNTIME_DIR", m_root.getFullPathName().toRawUTF8());
        InterfaceManager::setInterface<VX::UI::VxIDialogs>(&m_dialogs);
        m_previous_interaction = VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_answer);
    }

    // The marker is deleted while the variable still points to the test's folder; after that the
    // variable is put back and the folder removed.
    void TearDown() override
    {
        VX::UI::VxUserInteractionRegistry::setActiveUserInteraction(m_previous_interaction);
        InterfaceManager::removeInterface<VX::UI::VxIDialogs>();
        // Also forgets that this process made the marker.
        VX::Util::VxFile::deleteStartCookie();
        m_runtime_folder.reset();
        m_root.deleteRecursively();
    }

    // Counts messages and not occurrences: the text twice in one message still adds 1. Unlike a
    // plain search, the number shows that the line was logged just once.
    int crashLines() const
    {
        int count = 0;
        for (const auto& message : m_log.messages())
            count += message.find("Last session of Quorvin not ended in a normal way; indicating a crash.")
                             != std::string::npos
                         ? 1
                         : 0;
        return count;
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    LogCapture m_log;
    juce::File m_root;
    // Optional because its value, the path of m_root, is known only in SetUp, and because TearDown
    // has to end it before the folder goes.
    std::optional<ScopedEnvironmentValue> m_runtime_folder;
    CrashLogDialogs m_dialogs;
    // Held here as well as in the registry, so that tests can set the answer and read the count.
    std::shared_ptr<CrashQuestionAnswer> m_answer = std::make_shared<CrashQuestionAnswer>();
    std::shared_ptr<VX::UI::VxIUserInteraction> m_previous_interaction;
    // Never shown; only its address matters, as the parent expected at the dialog.
    juce::Component m_main_component;
};
} // namespace

TEST_F(VxPostInitActionsTest, WithoutTheMarkerNothingIsAskedAndTheMarkerIsMade)
{
    // The fresh folder has no marker, as after a run that ended normally. The same call makes the
    // marker for the present run.
    VX::Lifecycle::VxPostInitActions::checkUncleanShutdown(&m_main_component);

    EXPECT_EQ(m_answer->asked, 0);
    EXPECT_TRUE(m_dialogs.crashLogParents.empty());
    EXPECT_EQ(crashLines(), 0);
    EXPECT_TRUE(VX::Util::VxFile::startCookieExists());
}

TEST_F(VxPostInitActionsTest, AfterAnUncleanEndSendOpensTheCrashLogDialogAndIgnoreDoesNot)
{
    // Both answers go through the same steps, so the counts, the parents and the log of the first
    // pass are reset for the second.
    for (const bool send : {true, false})
    {
        m_answer->asked = 0;
        m_answer->send = send;
        m_dialogs.crashLogParents.clear();
        m_log.clear();
        // Stands for a last run that ended without removing its marker.
        VX::Util::VxFile::createStartCookie();

        VX::Lifecycle::VxPostInitActions::checkUncleanShutdown(&m_main_component);

        EXPECT_EQ(m_answer->asked, 1) << "send " << send;
        EXPECT_EQ(m_dialogs.crashLogParents,
                  send ? std::vector<juce::Component*>{&m_main_component} : std::vector<juce::Component*>{})
            << "send " << send;
        EXPECT_EQ(crashLines(), 1) << "send " << send;
        EXPECT_TRUE(VX::Util::VxFile::startCookieExists()) << "the marker stays for this run to remove";
    }
}

namespace
{
// Counts the new projects started, each with the write lock held.
class NewProjectCounter : public Quorvin::Test::ProjectHandlerStandIn
{
public:
    void projectNew() override
    {
        // Once false it stays false, so a single start without the write lock is enough to fail
        // the check. Without any start it stays true, so it says something only together with
        // started.
        heldForWriting = heldForWriting && VX::ProjectHandling::VxProjectDataLock::getCurrentAccessType()
                                               == VX::ProjectHandling::AccessType::Write;
        ++started;
    }
    // Starting a new project needs none of the functions from here on, so a call to one of them is
    // handed to "unexpected".
    juce::File getFile(const juce::String&) override { return unexpected<juce::File>("getFile"); }
    void deleteFile(const juce::String&) override { unexpected<void>("deleteFile"); }
    VX::Data::VxProjectData& getProjectData() override { return unexpected<VX::Data::VxProjectData&>("getProjectData"); }
    VX::Data::VxProjectSettings& getProjectSettings() override
    {
        return unexpected<VX::Data::VxProjectSettings&>("getProjectSettings");
    }
    VX::Data::VxApplicationSettings& getApplicationSettings() override
    {
        return unexpected<VX::Data::VxApplicationSettings&>("getApplicationSettings");
    }

    int started = 0;
    bool heldForWriting = true;
};

// Busy project data at the start are no internal error: the new project comes once they are free.
TEST_F(VxPostInitActionsTest, TheFirstNewProjectWaitsForBusyProjectData)
{
    NewProjectCounter handler;
    {
        // Keeps the write access until the end of this scope, so attempts made within it find the
        // data busy.
        const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
        VX::Lifecycle::VxPostInitActions::startNewProjectThenCommandLine(handler);
        // Four intervals leave time for several attempts, none of which may start a project while
        // the data are held.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(
            4 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
        EXPECT_EQ(handler.started, 0);
    }
    // The data are free now, so the next attempt gets through.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return handler.started == 1; }));
    // Another four intervals would bring to light a retry that goes on after its success and
    // starts a second project.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(
        4 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
    EXPECT_EQ(handler.started, 1);
    EXPECT_TRUE(handler.heldForWriting);
    EXPECT_FALSE(m_log.contains("TryLockError"));
    // The waiting start counts as work under way, as the next test shows, and has to sign off once
    // it is done.
    EXPECT_FALSE(VX::ProjectHandling::VxWorkUnderWay::isAnyUnderWay());
}

// While the start's own first project waits for busy data, a project handed over waits for it; a project opened
// meanwhile is neither replaced by it nor by the command line's project.
TEST_F(VxPostInitActionsTest, TheWaitingFirstNewProjectHoldsAHandOverAndReplacesNoProjectOpenedMeanwhile)
{
    NewProjectCounter handler;
    {
        const Quorvin::Test::ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
        VX::Lifecycle::VxPostInitActions::startNewProjectThenCommandLine(handler);
        // The wait is entered as work under way under this description, which is how a hand-over
        // can know that it has to wait.
        EXPECT_EQ(VX::ProjectHandling::VxWorkUnderWay::describe(), "the start's new project");
        // Opened under the busy hold, as a load replaces the project.
        VX::ProjectHandling::VxProjectGeneration::advance();
    }
    // Waits for the work to end and not for a start, since none is to come.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([] { return !VX::ProjectHandling::VxWorkUnderWay::isAnyUnderWay(); }));
    // Leaves time for a late attempt, which would raise started above 0.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(
        4 * VX::ProjectHandling::VxProjectDataRetry::retryIntervalMilliseconds);
    EXPECT_EQ(handler.started, 0);
    // Shows that the start was given up for this reason and is not merely still waiting.
    EXPECT_TRUE(m_log.contains("another project has been opened meanwhile"));
}
} // namespace
