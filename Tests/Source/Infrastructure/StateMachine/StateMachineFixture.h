/*
 * Sets up the application's state machine with a message loop and a thread pool, and records what
 * it does. A test calls enterInitialState(), posts events, and pumps the loop with
 * pumpUntilProcessed() until the machine has reported the event's number and has nothing
 * outstanding. Meanwhile scripted actions and listeners write into one shared journal, whose order
 * the test then checks. Recorders can be written on one thread and read on another, so they guard
 * their data with a mutex. TearDown lets running work end before it takes the parts down, since
 * they hold plain pointers to each other.
 */
#pragma once

#include "RecordingStateMachine.h"
#include "Source/Infrastructure/ErrorHandler/ErrorHandlerFixture.h"
#include "Support/PumpMessages.h"
#include "Source/Infrastructure/ThreadPool/ThreadPoolTestSupport.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxIStateMachineListenerTesting.h"
#include "Infrastructure/StateMachine/VxStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineDefinition.h"
#include "Infrastructure/ThreadPool/VxThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolThread.h"
#include "Infrastructure/Threading/VxApplicationThread.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace StateMachineTesting
{
using StateId = StateMachineClient::StateId;
using EventId = StateMachineClient::EventId;
using EventPtr = std::shared_ptr<Ostrel::Lib::StateMachine::StateEvent>;

// What ran, in order, across threads: listener notifications and actions.
class SharedJournal
{
public:
    void add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    // Answers a copy made under the lock, so the caller can compare it while other threads go on
    // adding.
    std::vector<std::string> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// A gate an action waits at until the test opens it; tells the test when the action has arrived.
class ActionGate
{
public:
    // Must not be called on the thread that is to open the gate, as it blocks until open() has
    // run.
    void waitHere()
    {
        std::unique_lock lock(m_mutex);
        // Set under the mutex and before the wait, so once hasArrived() answers true the action
        // has reached the gate.
        m_arrived = true;
        m_condition.notify_all();
        // The wait releases the mutex, which is what lets hasArrived() and open() get in. Because
        // m_open is tested first, an action arriving after open() passes straight through, and a
        // spurious wake-up does not let it go early.
        m_condition.wait(lock, [this] { return m_open; });
    }
    bool hasArrived() const
    {
        std::lock_guard lock(m_mutex);
        return m_arrived;
    }
    // Nothing closes the gate again, so later actions pass too. A test has to open it before
    // TearDown, which waits for the machine to finish its transition.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_arrived = false;
    bool m_open = false;
};

// Stands for the project handler: every action writes "action <name> <current state>" into the journal,
// then runs what the test scripted for it (set before the events are posted).
class ScriptedActions : public VX::StateMachine::VxIStateMachineActions
{
public:
    ScriptedActions(SharedJournal& journal, std::function<StateId()> currentState)
        : m_journal(journal)
        , m_current_state(std::move(currentState))
    {
    }

    void onSwitchCurrentSide(std::shared_ptr<VxEventSwitchCurrentSide> event) override
    {
        // The side index becomes part of the entry, so the event from makeEvent() is written as
        // "action onSwitchCurrentSide(1)" followed by the state.
        run("onSwitchCurrentSide(" + std::to_string(event->getSideIndex()) + ")");
    }
    void onAddTracks(std::shared_ptr<VxEventAddTracks>) override { run("onAddTracks"); }
    void onAddSide(std::shared_ptr<VxEvent<3>>) override { run("onAddSide"); }
    void onRemoveSides(std::shared_ptr<VxEventRemoveSides>) override { run("onRemoveSides"); }
    void onRemoveTracks(std::shared_ptr<VxEventRemoveTracks>) override { run("onRemoveTracks"); }
    void onMoveTracks(std::shared_ptr<VxEventMoveTracks>) override { run("onMoveTracks"); }
    void onNewProject(std::shared_ptr<VxEvent<9>>) override { run("onNewProject"); }
    void onLoadProject(std::shared_ptr<VxEventProjectProcessing<10>>) override { run("onLoadProject"); }
    void onSaveProject(std::shared_ptr<VxEventProjectProcessing<11>>) override { run("onSaveProject"); }
    void onGenerateGroove(std::shared_ptr<VxEventGenerateGroove>) override { run("onGenerateGroove"); }
    void onClearGroove(std::shared_ptr<VxEvent<16>>) override { run("onClearGroove"); }
    void onCancelGrooveProcessing(std::shared_ptr<VxEvent<17>>) override { run("onCancelGrooveProcessing"); }

    // What the action of that name (without arguments) does after writing its entry.
    std::map<std::string, std::function<void()>> m_script;

private:
    void run(const std::string& name)
    {
        // Written before the script runs, so the entry is already visible while the script is held
        // at an ActionGate.
        m_journal.add("action " + name + " " + StateMachineClient::getStateName(m_current_state()));
        // Cuts the arguments off to get the script's key: in "onSwitchCurrentSide(1)" the
        // parenthesis is at position 19, which leaves "onSwitchCurrentSide". Without one, find()
        // gives npos and substr() keeps the whole name. Nothing is caught around the call, so a
        // script that throws makes the action throw.
        const auto scripted = m_script.find(name.substr(0, name.find('(')));
        if (scripted != m_script.end())
            scripted->second();
    }

    SharedJournal& m_journal;
    std::function<StateId()> m_current_state;
};

// A primary listener writing "<name> exit|entry <state> <event> now <current state>" into the journal.
class JournalListener : public VX::StateMachine::VxIStateMachineListener
{
public:
    JournalListener(std::string name, SharedJournal& journal)
        : m_name(std::move(name))
        , m_journal(journal)
    {
    }

    void StateEntry(StateId state, EventPtr event) override { record("entry", state, event); }
    void StateExit(StateId state, EventPtr event) override
    {
        // The entry comes first, so whatever m_on_exit adds to the journal follows it.
        record("exit", state, event);
        if (m_on_exit)
            m_on_exit();
    }

    // Optional; when empty it is skipped. It runs inside the exit notification, on the thread that
    // delivers it.
    std::function<void()> m_on_exit;

private:
    void record(const char* kind, StateId state, const EventPtr& event)
    {
        // Asks the registered machine and not the notification, so the entry shows whether the
        // state had already moved on when the listener heard of it. A machine therefore has to be
        // registered whenever a notification arrives.
        const auto current = InterfaceManager::getTypedInterface<VX::StateMachine::VxIStateMachine>()->getCurrentState();
        m_journal.add(m_name + " " + kind + " " + StateMachineClient::getStateName(state) + " " +
                      StateMachineClient::getEventName(event->getId()) + " now " + StateMachineClient::getStateName(current));
    }

    std::string m_name;
    SharedJournal& m_journal;
};

// The numbers of the processed events, in order.
class ProcessedEvents : public VX::StateMachine::VxIStateMachineListenerTesting
{
public:
    void eventProcessed(std::int32_t eventNumber) override
    {
        std::lock_guard lock(m_mutex);
        m_numbers.push_back(eventNumber);
    }
    std::vector<std::int32_t> numbers() const
    {
        std::lock_guard lock(m_mutex);
        return m_numbers;
    }
    bool contains(std::int32_t number) const
    {
        // Searches a copy, so the mutex is free during the search. Taking the lock here as well
        // would lock it twice, as numbers() takes it too and std::mutex is not recursive.
        const auto seen = numbers();
        return std::find(seen.begin(), seen.end(), number) != seen.end();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::int32_t> m_numbers;
};
} // namespace StateMachineTesting

// The message loop on the test thread, the message and error handlers, a thread pool, and a state machine
// with the application's definition, registered as VxIStateMachine, whose actions are scripted.
class StateMachineFixture : public ErrorHandlerFixture
{
protected:
    using StateId = StateMachineTesting::StateId;
    using EventId = StateMachineTesting::EventId;

    void SetUp() override
    {
        // The base comes first, so that the message and error handlers exist before the pool
        // thread and the machine start to work.
        ErrorHandlerFixture::SetUp();
        m_pool_thread = std::make_unique<VX::ThreadPool::VxThreadPoolThread>(m_pool.get());
        m_pool_thread->start();
        InterfaceManager::setInterface<VX::ThreadPool::VxIThreadPool>(m_pool.get());
        InterfaceManager::setInterface<VX::ThreadPool::VxIThreadPoolMessageThread>(m_pool_thread.get());
        m_machine = std::make_unique<VX::StateMachine::VxStateMachine>();
        // Definition and receiver are attached before the machine is registered, so whoever finds
        // it through InterfaceManager gets a complete one.
        m_machine->attachDefinition(
            std::make_shared<VX::StateMachine::VxStateMachineDefinition<VX::StateMachine::VxStateMachine>>());
        m_machine->getClientRegistration().setReceiver(&m_actions);
        InterfaceManager::setInterface<VX::StateMachine::VxIStateMachine>(m_machine.get());
        m_processed = std::make_unique<StateMachineTesting::ProcessedEvents>();
    }

    void TearDown() override
    {
        // A test may already have called destroyMachine(); then there is no machine left to wait
        // for.
        if (m_machine)
        {
            // A transition in progress needs this thread at its barrier: let it end first.
            EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !m_machine->compareEventCounter(false); }));
            destroyMachine();
        }
        // Pumps instead of blocking, because a job still running may need this thread's message
        // loop to finish.
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !m_pool->hasJobGroup(VX::ThreadPool::StandAlone); }));
        m_pool->cancelAllAndWaitForFinishedJobs();
        // Each interface is removed before its object is destroyed, as the registration was given
        // a plain pointer. The pool thread goes before the pool because it was built with a
        // pointer to it.
        InterfaceManager::removeInterface<VX::ThreadPool::VxIThreadPoolMessageThread>();
        m_pool_thread.reset();
        InterfaceManager::removeInterface<VX::ThreadPool::VxIThreadPool>();
        m_pool.reset();
        ErrorHandlerFixture::TearDown();
        // Puts back the installer that was replaced when the fixture object was built, so that
        // later tests find the previous one again.
        VX::Threading::VxApplicationThread::setThreadExceptionHandlerInstaller(m_default_installer);
    }

    void destroyMachine()
    {
        // Has to go while the machine still exists, since it is registered there.
        m_processed.reset();
        InterfaceManager::removeInterface<VX::StateMachine::VxIStateMachine>();
        // reset() clears m_machine before the machine's destructor runs, and m_actions reads the
        // state through that pointer. No action may therefore run from here on, which is why
        // TearDown waits for the transition first.
        m_machine.reset();
    }

    // Enters DiscLayout and lets the listeners hear of it.
    void enterInitialState()
    {
        m_machine->setInitialState();
        // The state is expected as soon as setInitialState() returns; only the notifications come
        // later, through stand-alone jobs. A failed ASSERT leaves this helper only, and the
        // calling test goes on.
        ASSERT_EQ(m_machine->getCurrentState(), StateId::DiscLayout);
        ASSERT_TRUE(Quorvin::Test::pumpMessagesUntil([this] { return !m_pool->hasJobGroup(VX::ThreadPool::StandAlone); }));
    }

    // Posts the event as the application does; answers its number.
    static std::int32_t post(EventId id)
    {
        return post(Quorvin::Test::makeEvent(id));
    }

    static std::int32_t post(StateMachineTesting::EventPtr event)
    {
        // The send id of the message serves as the event's number. It is cast to the signed type
        // that eventProcessed() reports, so the result can go straight into pumpUntilProcessed().
        return static_cast<std::int32_t>(VxMessageHandler::postMessageAsync(
            VxMessageHandler::createMessage<VxMessageStateMachineEvent>(std::move(event))));
    }

    // Runs the message loop until the event has been processed and nothing is outstanding.
    bool pumpUntilProcessed(std::int32_t number)
    {
        // The number alone is not enough, because the machine may still have events outstanding
        // when it reports this one. A false answer means that the condition was not met.
        return Quorvin::Test::pumpMessagesUntil(
            [this, number] { return m_processed->contains(number) && !m_machine->compareEventCounter(true); });
    }

    std::vector<std::string> logTexts() const { return m_log.texts(); }

    // Counts texts, not occurrences: a text that contains the part twice counts once.
    std::size_t countLogLines(const std::string& part) const
    {
        // Fetched once, so that begin() and end() belong to the same container.
        const auto texts = m_log.texts();
        return static_cast<std::size_t>(std::count_if(texts.begin(), texts.end(), [&part](const std::string& text) {
            return text.find(part) != std::string::npos;
        }));
    }

    // Declared before the other members, so JUCE is initialised before they are built and shut
    // down after they are gone.
    juce::ScopedJuceInitialiser_GUI m_juce;
    // Replaces the installer with null while the members are built, thus before SetUp starts the
    // pool thread, and keeps the previous one for TearDown.
    VX::Threading::VxApplicationThread::ThreadExceptionHandlerInstaller m_default_installer =
        VX::Threading::VxApplicationThread::setThreadExceptionHandlerInstaller(nullptr);
    std::shared_ptr<RecordingAnnouncer> m_announcer = std::make_shared<RecordingAnnouncer>();
    std::unique_ptr<VX::ThreadPool::VxThreadPool> m_pool = std::make_unique<VX::ThreadPool::VxThreadPool>(m_announcer);
    std::unique_ptr<VX::ThreadPool::VxThreadPoolThread> m_pool_thread;
    StateMachineTesting::SharedJournal m_journal;
    std::unique_ptr<VX::StateMachine::VxStateMachine> m_machine;
    // The callback reads m_machine only when an action runs, so it does no harm that the pointer
    // is still null here and is filled in SetUp.
    StateMachineTesting::ScriptedActions m_actions{m_journal, [this] { return m_machine->getCurrentState(); }};
    // Registered with the machine, so made after it and destroyed before it.
    std::unique_ptr<StateMachineTesting::ProcessedEvents> m_processed;
};
