#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxIStateMachineListenerTesting.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "Test/Utilities/VxTestingDataFiles.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class VxIAudioController;

namespace VX::Config
{
class VxIConfigManager;
}

namespace VX::Data
{
class VxTrack;
}

namespace VX::ProjectHandling
{
class VxIProjectHandler;
class VxIProjectState;
} // namespace VX::ProjectHandling

namespace VX::StateMachine
{
class VxIStateMachine;
}

namespace VX::ThreadPool
{
class VxIThreadPool;
}

namespace VX::UI
{
class VxICommandHandler;
}

namespace VX::Test
{
class VxITestManager;
}

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestCaseExecutor;

// The automated tests' one handle on the running application. It follows the processing state machine (the
// state last entered, the event that ended the last state, the send ids of the processed events), waits on
// these, posts events and commands, opens file choosers on the message thread, counts and builds small
// projects, and checks the test data before a run.
//
// Every wait belongs on the test runner thread (on the message thread it would hold up what it waits for),
// is bounded by the wait budget and ends early on a stop request. Needs the state machine, the message
// handler and the application's services registered.
class VxAutomatedTestHelper : public StateMachine::VxIStateMachineListener,
                              public StateMachine::VxIStateMachineListenerTesting,
                              public VxMessageListener<VxAutomatedTestHelper>
{
public:
    using StateId = StateMachineClient::StateId;
    using EventId = StateMachineClient::EventId;
    // Side index (from 0), running track number over all sides (from 0), the track.
    using TrackFunction = std::function<void(int sideIndex, int trackNumber, Data::VxTrack& track)>;

    enum FileObjectToBrowse : int
    {
        FileToSave = 0,
        FileToOpen = 1,
        Directory = 2
    };

    // The budget of every wait, 20 minutes, and the poll steps of the waits.
    static constexpr int defaultWaitBudgetMs = 1200000;
    static constexpr int stateListStepMs = 10;
    static constexpr int idlePollMs = 50;
    static constexpr int deliveryPollMs = 100;
    enum class CommandRun
    {
        Pending,
        Started,
        Refused
    };
    static constexpr int commandPollMs = 500;
    static constexpr int muteSettleMs = 100;

    VxAutomatedTestHelper();
    ~VxAutomatedTestHelper() override;

    // Listener callbacks: state entry and exit on the message thread, processed events on the state-machine
    // thread.
    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;
    void eventProcessed(std::int32_t sendId) override;

    // The tracked values, shared by every helper of the process.
    StateId getCurrentState() const;
    EventId getLastEvent() const;
    static StateId getTrackedCurrentState();
    static bool hasEventEndedInDiscLayout(EventId event, std::uint64_t sinceTransition);
    // True once the event has moved the machine after the given transition count.
    static bool hasEventMovedMachine(EventId event, std::uint64_t sinceTransition);

    // True when the value is (or becomes) the awaited one before the timeout; false on a timeout, a stop
    // request, or a timeout or interval that is not positive.
    bool waitForState(StateId state, int timeoutMs, int intervalMs);
    bool waitForEvent(EventId event, int timeoutMs, int intervalMs);
    // True when one of the listed values is current within the budget; an empty list fails the test.
    bool waitForStates(const std::vector<StateId>& states);
    bool waitForEvents(const std::vector<EventId>& events, int intervalMs);
    bool waitForDiscLayout();
    // The number of transitions so far, taken before an action whose event is then awaited below.
    std::uint64_t getTransitionCount() const;
    // True once the event has moved the machine after the given transition count and the machine has since
    // come back to DiscLayout; unlike waitForEvent it cannot miss an event that later ones followed at once.
    bool waitForEventThenDiscLayout(EventId event, std::uint64_t sinceTransition);
    // Waits until the event of the send id has been processed and, when it moved the machine, until the machine
    // has come back to DiscLayout after it: the end of the work the event started. sinceTransition is the count
    // taken before the event was sent. True once that end has come; false on a stop request, and past the
    // budget, which fails the test. A caller checks the work's result only after true.
    bool waitForEventToEnd(std::int32_t sendId, EventId event, std::uint64_t sinceTransition);
    // The same for an event the application sends on a command: false also when the wait ran out its budget,
    // which fails the test.
    bool waitForCommandEventToEnd(EventId event, std::uint64_t sinceTransition);
    // Polls until the condition is false: true when that happened within the budget.
    bool waitWhile(int intervalMs, const std::function<bool()>& condition);

    // Returns once the asynchronous messages posted before this call have reached their receivers.
    bool waitForPendingMessages();
    // Returns once the message with the send id and every one posted before it have been delivered. Past the
    // budget the test fails; on a stop request the answer is false.
    bool waitForMessageDelivered(std::int32_t sendId);
    // Returns once the state machine has processed the event of the send id, which is consumed, or once the
    // event has been delivered and the machine has nothing outstanding (a dispatch that failed). Past the
    // budget the test fails; on a stop request the answer is false.
    bool waitForEventProcessed(std::int32_t sendId);

    // Waits until the state machine has nothing outstanding, then posts the event E built from the
    // arguments; answers the send id (0 when stopped before posting).
    template <class E, class... Args>
    std::int32_t sendEvent(Args&&... arguments)
    {
        if (!waitUntilStateMachineIdle())
            return 0;
        return static_cast<std::int32_t>(
            StateMachine::sendStateMachineEvent<E>(std::forward<Args>(arguments)...));
    }

    template <class E, class... Args>
    bool sendEventAndWait(Args&&... arguments)
    {
        const std::int32_t sendId = sendEvent<E>(std::forward<Args>(arguments)...);
        return sendId != 0 && waitForEventProcessed(sendId);
    }

    // Sends the event E, whose id is event, and waits for the end of the work it started (waitForEventToEnd).
    template <class E, class... Args>
    bool sendEventAndWaitForEnd(EventId event, Args&&... arguments)
    {
        const auto sinceTransition = getTransitionCount();
        const std::int32_t sendId = sendEvent<E>(std::forward<Args>(arguments)...);
        return sendId != 0 && waitForEventToEnd(sendId, event, sinceTransition);
    }

    // Waits while the state machine holds events it has received but not processed (50 ms polls, within the
    // budget); false when a stop was requested.
    bool waitUntilStateMachineIdle();

    // Waits until the command is enabled, then hands it to the message thread and returns before it has run.
    // An unknown command or one that stays disabled fails the test.
    bool executeCommand(UI::VxCommandIdentifier id);

    // Runs a file chooser on the message thread while the caller waits; the chosen file, or an empty file.
    juce::File browseForFileObject(FileObjectToBrowse kind, std::string_view title, const juce::File& startingFile);

    // Project counts, each under a read lock of the project data.
    int getNumFiles(int sideIndex);
    int getNumFilesOfAllSides();
    int getNumSides();
    int getMaxNumSides();

    // Fills the first min(maximum side count, numberOfSides) sides with the files of the data set.
    void addFilesToSides(Util::VxTestingDataFiles data, int numberOfSides);
    // The caller holds the project-data write lock.
    void forEachTrack(const TrackFunction& function);

    // TEMP, TMP, TMPDIR (absolute values only), else the application's private temporary folder.
    static juce::File getTemporaryFolder();
    // A new, not yet existing file in the temporary folder named by a random uuid and the project extension.
    static juce::File createTemporaryProjectFile();
    static juce::File getTestProjectFile();

    // A project of the one audio file, saved to a new temporary project file; answers that file.
    juce::File createProjectFile(const juce::File& audioFile);
    juce::File createProjectFileWithGroove(const juce::File& audioFile);

    bool isProjectSaved() const;
    void setProjectUnsaved();
    void setMuted(bool muted);

    VxIAudioController* getAudioController() const { return m_audio_controller; }
    VxITestManager* getTestManager() const { return m_test_manager; }
    bool isErrorTestActive() const { return m_error_test_active; }
    void setErrorTestActive(bool active) { m_error_test_active = active; }

    // A stop request of the test runs, or one made here, ends every wait of this helper; the one made here
    // lasts until it is cleared.
    void requestStop() { m_stop_requested = true; }
    void clearStopRequest() { m_stop_requested = false; }
    bool isStopRequested() const;

    // The budget of the waits of this helper; lowered by unit tests.
    void setWaitBudget(int milliseconds);
    int getWaitBudget() const { return m_wait_budget_ms; }

    // Raises FileNotFound with the path of the first listed test data file that is missing.
    static void CheckTestFiles();
    // Asks the user for the test data folder when it is unknown; a run from the command line never asks and
    // raises FileNotFound instead. A choice that is no folder raises FileNotFound and is not stored.
    static void checkAndSetCloudFolderIfNeeded(bool startedFromCommandLine = false);

    void handleTestMessage(const VxMessageTestMessage& message);

private:
    // Checks the listed values in turn, sleeping the interval after each that does not match, until one does
    // within the budget; a stop request ends it.
    bool waitForAnyListed(std::size_t count, const std::function<bool(std::size_t)>& matches, int intervalMs);

    // Sets the user-interaction mock's answer to the save question; the previous answer comes back on leaving.
    class ScopedSaveProjectAnswer
    {
    public:
        ScopedSaveProjectAnswer(VxAutomatedTestHelper& helper, int answer);
        ~ScopedSaveProjectAnswer();
        ScopedSaveProjectAnswer(const ScopedSaveProjectAnswer&) = delete;
        ScopedSaveProjectAnswer& operator=(const ScopedSaveProjectAnswer&) = delete;

    private:
        VxAutomatedTestHelper& m_helper;
        int m_previous_answer = 2;
        bool m_changed = false;
    };

    // The project-building steps, run as test commands.
    static void runAddSide(VxAutomatedTestCaseExecutor& executor);
    static void runAddFiles(VxAutomatedTestCaseExecutor& executor, const juce::Array<juce::File>& files);
    static void runGenerateGroove(VxAutomatedTestCaseExecutor& executor);
    static void runSaveProject(VxAutomatedTestCaseExecutor& executor, const juce::File& projectFile);

    bool takeProcessedEvent(std::int32_t sendId);
    juce::File buildProjectFile(const juce::File& audioFile, bool withGroove);

    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    ProjectHandling::VxIProjectHandler* m_project_handler = nullptr;
    StateMachine::VxIStateMachine* m_state_machine = nullptr;
    UI::VxICommandHandler* m_command_handler = nullptr;
    VxIAudioController* m_audio_controller = nullptr;
    Config::VxIConfigManager* m_config_manager = nullptr;
    ThreadPool::VxIThreadPool* m_thread_pool = nullptr;
    VxITestManager* m_test_manager = nullptr;

    std::mutex m_processed_event_lock;
    std::unordered_set<std::int32_t> m_processed_events;
    std::atomic<bool> m_error_test_active{false};
    std::atomic<bool> m_stop_requested{false};
    std::atomic<int> m_wait_budget_ms{defaultWaitBudgetMs};
};
} // namespace VX::Test::AutomatedTest
