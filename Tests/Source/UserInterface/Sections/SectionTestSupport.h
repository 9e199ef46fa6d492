/*
 * Supplies small test doubles for user-interface section tests: an audio controller whose readings
 * are plain public fields, a state machine that records its listeners and answers other queries
 * with fixed values, and a scope guard that publishes an object through InterfaceManager. A test
 * writes the fields or walks the listener list directly. The guard stores no pointer of its own,
 * so the published object has to outlive it.
 */
#pragma once

#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/AudioControllerStandIn.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Quorvin::Test
{
// An audio controller that answers what the test sets: levels, mute and the playhead position.
class LevelFeedingAudioController : public AudioControllerStandIn
{
public:
    void setMute(bool mute) override { muted = mute; }
    bool isMuted() override { return muted; }
    void setPlayheadPosition(int sample) override { playhead = sample; }
    int getPlayheadPosition() override { return playhead; }
    // Only channels 0 and 1 exist. at() throws std::out_of_range for others, including -1, which
    // the cast turns into a huge index.
    float getCurrentVUValue(int channel) override { return vu.at(static_cast<size_t>(channel)); }
    float getCurrentPeakHoldValue(int channel) override { return peak.at(static_cast<size_t>(channel)); }

    bool muted = false;
    int playhead = 0;
    std::array<float, 2> vu{-1.0f, -1.0f};
    std::array<float, 2> peak{-1.0f, -1.0f};
};

// A state machine that only keeps its listeners, for sections that listen to it.
class ListenerKeepingStateMachine : public VX::StateMachine::VxIStateMachine
{
public:
    void setRunLevel(RunLevel /*runLevel*/) override {}
    StateId getCurrentState() override { return StateId::Invalid; }
    void setInitialState() override {}
    void addListener(VX::StateMachine::VxIStateMachineListener* listener) override { listeners.push_back(listener); }
    void removeListener(VX::StateMachine::VxIStateMachineListener* listener) override
    {
        // Erase-remove drops each copy of the pointer, so a listener added twice is gone after one
        // call; an unknown pointer changes nothing. The listeners themselves are not owned and not
        // deleted.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    void addSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting* /*listener*/) override {}
    void removeSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting* /*listener*/) override {}
    void setAcceptInfo(const StateMachineClient::AcceptInfo& /*info*/) override {}
    StateMachineClient::AcceptInfo getAcceptInfo() override { return {}; }
    void stateNotRegistered(StateId /*state*/) override {}
    bool compareEventCounter(bool /*includeHeldEvents*/) override { return true; }
    int getEventCounter() override { return 0; }
    std::string getStateName(StateId /*state*/) override { return {}; }
    std::string getEventName(EventId /*event*/) override { return {}; }
    bool isStableState(StateId /*state*/) override { return true; }
    bool isTransitionalState(StateId /*state*/) override { return false; }

    std::vector<VX::StateMachine::VxIStateMachineListener*> listeners;
};

// Registers an object under its interface for the lifetime of the scope.
template <typename I>
class ScopedInterface
{
public:
    explicit ScopedInterface(I& object) { InterfaceManager::setInterface<I>(&object); }
    // Removal goes by the type I, not by the object, and brings back no earlier registration, so
    // two scopes for one interface must not overlap.
    ~ScopedInterface() { InterfaceManager::removeInterface<I>(); }
    ScopedInterface(const ScopedInterface&) = delete;
    ScopedInterface& operator=(const ScopedInterface&) = delete;
};
} // namespace Quorvin::Test
