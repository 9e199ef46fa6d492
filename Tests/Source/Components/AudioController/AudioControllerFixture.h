#pragma once

#include "../AudioDevice/AudioDeviceFixture.h"
#include "../ProjectData/Tracks/TrackTestSupport.h"
#include "Components/AudioController/VxAudioController.h"
#include "Components/AudioController/VxIAudioControllerProjectData.h"
#include "Components/AudioDevice/VxAudioDeviceHandler.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "GeneratorTestSupport.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Quorvin::Test
{
// Stands for the processing state machine where the controller registers as listener.
class ListenerOnlyStateMachine : public VX::StateMachine::VxIStateMachine
{
public:
    ListenerOnlyStateMachine() { InterfaceManager::setInterface<VX::StateMachine::VxIStateMachine>(this); }
    ~ListenerOnlyStateMachine() override { InterfaceManager::removeInterface<VX::StateMachine::VxIStateMachine>(); }

    void setRunLevel(RunLevel) override {}
    StateId getCurrentState() override { return StateId::DiscLayout; }
    void setInitialState() override {}
    void addListener(VX::StateMachine::VxIStateMachineListener* listener) override { m_listeners.push_back(listener); }
    void removeListener(VX::StateMachine::VxIStateMachineListener* listener) override
    {
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    void addSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    void removeSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    void setAcceptInfo(const StateMachineClient::AcceptInfo&) override {}
    StateMachineClient::AcceptInfo getAcceptInfo() override { return {}; }
    void stateNotRegistered(StateId) override {}
    bool compareEventCounter(bool) override { return false; }
    int getEventCounter() override { return 0; }
    std::string getStateName(StateId) override { return {}; }
    std::string getEventName(EventId) override { return {}; }
    bool isStableState(StateId) override { return true; }
    bool isTransitionalState(StateId) override { return false; }

    std::vector<VX::StateMachine::VxIStateMachineListener*> m_listeners;
};

// The open project as the project handler would show it to the controller: one side and the settings.
// Counts how often the side was asked for, on which the pause tests rely.
class TestPlaybackProject : public VX::Audio::VxIAudioControllerProjectData
{
public:
    const VX::Data::VxSide* getCurrentSide(const VX::ProjectHandling::VxProjectDataAccess&) override
    {
        ++m_side_requests;
        return m_side;
    }
    const VX::Data::VxProjectSettings* getProjectSettings(const VX::ProjectHandling::VxProjectDataAccess& access) override
    {
        if (onSettingsRequest)
            onSettingsRequest();
        access.doTypeCheck();
        return m_settings;
    }

    // Called on every settings request, before the access is checked, on the asking thread.
    std::function<void()> onSettingsRequest;

    std::atomic<const VX::Data::VxSide*> m_side{nullptr};
    const VX::Data::VxProjectSettings* m_settings = nullptr;
    std::atomic<int> m_side_requests{0};
};

// Multiplies every sample by its factor; records misuse in the probe log like the offset probes.
class ScaleProbeProcessor : public GeneratorProbeProcessor
{
public:
    ScaleProbeProcessor(std::shared_ptr<GeneratorProbeLog> log, float factor)
        : GeneratorProbeProcessor(std::move(log), 0.0f), m_factor(factor)
    {
    }
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        GeneratorProbeProcessor::processBlock(buffer, midi);
        buffer.applyGain(m_factor);
    }

private:
    float m_factor;
};

class ScaleProbeEffect : public VX::Data::VxAudioEffectBase
{
public:
    ScaleProbeEffect(std::shared_ptr<GeneratorProbeLog> log, float factor) : m_log(std::move(log)), m_factor(factor) {}
    std::unique_ptr<VX::SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        return std::make_unique<ScaleProbeProcessor>(m_log, m_factor);
    }

private:
    std::shared_ptr<GeneratorProbeLog> m_log;
    float m_factor;
};

// The controller over a side of the test's own, the null device opened at 44.1 kHz and a project rate of
// 44.1 kHz. Tests render by calling the controller directly; its player is taken off the device so that
// the device's own thread never renders at the same time.
class AudioControllerFixture : public AudioDeviceFixture
{
protected:
    using StateId = StateMachineClient::StateId;
    using EventId = StateMachineClient::EventId;

    void SetUp() override
    {
        AudioDeviceFixture::SetUp();
        m_work = juce::File::createTempFile("audio-controller");
        ASSERT_TRUE(m_work.createDirectory());
        m_project_handler = std::make_unique<WorkingFolderProjectHandler>(m_work);
        m_state_machine = std::make_unique<ListenerOnlyStateMachine>();
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        m_device_handler = std::make_unique<VX::Audio::VxAudioDeviceHandler>();
        InterfaceManager::setInterface<VX::Audio::VxIAudioDeviceHandler>(m_device_handler.get());
        ASSERT_TRUE(m_device_handler->setDeviceSampleRate(44100.0, false));
        m_side = std::make_unique<VX::Data::VxSide>();
        m_settings = std::make_unique<VX::Data::VxProjectSettings>();
        m_project = std::make_shared<TestPlaybackProject>();
        m_project->m_side = m_side.get();
        m_project->m_settings = m_settings.get();
    }

    void TearDown() override
    {
        m_controller.reset();
        m_project.reset();
        m_settings.reset();
        m_side.reset();
        if (m_device_handler != nullptr)
            InterfaceManager::removeInterface<VX::Audio::VxIAudioDeviceHandler>();
        m_device_handler.reset();
        VX::Lifecycle::clearProjectSampleRate();
        m_state_machine.reset();
        m_project_handler.reset();
        m_work.deleteRecursively();
        AudioDeviceFixture::TearDown();
    }

    // The controller, detached from the device and prepared for blocks of 512 at 44.1 kHz.
    VX::Audio::VxAudioController& makeController()
    {
        m_controller.reset();
        m_controller = std::make_unique<VX::Audio::VxAudioController>(m_project);
        m_device_handler->getAudioDeviceManager().removeAudioCallback(&m_controller->getPlayer());
        m_controller->prepareToPlay(512, 44100.0);
        return *m_controller;
    }

    // A track whose two channels hold value(i) and -value(i) for its sample i, with the container's Gain off.
    VX::Data::VxTrack& addTrack(int sampleCount, const std::function<float(int)>& value)
    {
        VX::Data::VxTrack track("master.wav", "track", 0, sampleCount);
        track.getEffects().getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().assign(false);
        auto& audio = track.getMasterAudio();
        audio.setSize(2, sampleCount);
        for (int n = 0; n < sampleCount; ++n)
        {
            audio.setSample(0, n, value(n));
            audio.setSample(1, n, -value(n));
        }
        return m_side->addTrack(track);
    }

    // Without deleting master files: the tracks share one that does not exist.
    void removeAllTracks()
    {
        while (m_side->getTrackCount() > 0)
            m_side->removeTrack(0);
    }

    VX::Data::VxTrack& addConstantTrack(int sampleCount, float value)
    {
        return addTrack(sampleCount, [value](int) { return value; });
    }

    // What the state machine tells on reaching DiscLayout: ranges, side length and chains are read.
    void enterDiscLayout() { m_controller->StateEntry(StateId::DiscLayout, nullptr); }

    juce::AudioBuffer<float> renderBlock(int blockSize = 512, int channels = 2)
    {
        juce::AudioBuffer<float> block(channels, blockSize);
        block.clear();
        // Something that is not silence, so that a block left alone shows.
        for (int channel = 0; channel < channels; ++channel)
            juce::FloatVectorOperations::fill(block.getWritePointer(channel), 9.0f, blockSize);
        m_controller->getNextAudioBlock(juce::AudioSourceChannelInfo(&block, 0, blockSize));
        return block;
    }

    static bool isSilent(const juce::AudioBuffer<float>& block, int start = 0, int count = -1)
    {
        const int length = count < 0 ? block.getNumSamples() - start : count;
        return block.getMagnitude(start, length) == 0.0f;
    }

    juce::File m_work;
    std::unique_ptr<WorkingFolderProjectHandler> m_project_handler;
    std::unique_ptr<ListenerOnlyStateMachine> m_state_machine;
    std::unique_ptr<VX::Audio::VxAudioDeviceHandler> m_device_handler;
    std::unique_ptr<VX::Data::VxSide> m_side;
    std::unique_ptr<VX::Data::VxProjectSettings> m_settings;
    std::shared_ptr<TestPlaybackProject> m_project;
    std::unique_ptr<VX::Audio::VxAudioController> m_controller;
};
} // namespace Quorvin::Test
