/*
 * Supplies an effect whose processors leave evidence of how they were run. probeEffects puts a
 * GeneratorProbeEffect into a container; whoever builds a chain from it calls
 * createAudioProcessor, and the resulting processors write to the one GeneratorProbeLog they
 * share. The log is held by shared pointer, so a test can read it after the processors are gone.
 */
#pragma once

#include "../ProjectData/Effects/EffectsFixture.h"
#include "Components/AudioController/VxAudioGenerator.h"
#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Components/ProjectData/Effects/VxAudioEffectBase.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Quorvin::Test
{
// What the probe processors of one test did.
struct GeneratorProbeLog
{
    // Guards liveProbes, nextId and preparations; the atomic counters are read and raised without
    // it.
    std::mutex mutex;
    std::set<int> liveProbes;
    int nextId = 0;
    std::atomic<int> processed{0};
    std::atomic<int> processedWhileDead{0};
    std::atomic<int> processedUnprepared{0};
    std::vector<std::pair<double, int>> preparations;
};

// Adds its offset to every sample; reports being run unprepared or after its destruction.
class GeneratorProbeProcessor : public VX::SignalProcessing::VxAudioProcessor
{
public:
    GeneratorProbeProcessor(std::shared_ptr<GeneratorProbeLog> log, float offset)
        : m_log(std::move(log)), m_offset(offset)
    {
        std::lock_guard lock(m_log->mutex);
        // Ids count up and are not handed out again, so a new probe at the address of a destroyed
        // one is still told apart.
        m_id = m_log->nextId++;
        m_log->liveProbes.insert(m_id);
    }
    ~GeneratorProbeProcessor() override
    {
        std::lock_guard lock(m_log->mutex);
        m_log->liveProbes.erase(m_id);
    }

    void prepareToPlay(double sampleRate, int blockSize) override
    {
        std::lock_guard lock(m_log->mutex);
        m_log->preparations.emplace_back(sampleRate, blockSize);
        // Stays set, because releaseResources does nothing: processedUnprepared counts blocks that
        // came before the first prepareToPlay.
        m_prepared = true;
    }
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        {
            // The lock ends with this inner scope, before the samples are touched.
            std::lock_guard lock(m_log->mutex);
            if (m_log->liveProbes.count(m_id) == 0)
                ++m_log->processedWhileDead;
        }
        if (!m_prepared)
            ++m_log->processedUnprepared;
        // An offset of 0 leaves the samples as they are, so a derived probe can use the
        // bookkeeping alone.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.getWritePointer(channel)[n] += m_offset;
        // Raised last, so a count above 0 means that a whole block went through.
        ++m_log->processed;
    }

private:
    std::shared_ptr<GeneratorProbeLog> m_log;
    float m_offset;
    int m_id = 0;
    bool m_prepared = false;
};

class GeneratorProbeEffect : public VX::Data::VxAudioEffectBase
{
public:
    GeneratorProbeEffect(std::shared_ptr<GeneratorProbeLog> log, float offset)
        : m_log(std::move(log)), m_offset(offset)
    {
    }
    std::unique_ptr<VX::SignalProcessing::VxAudioProcessor> createAudioProcessor() override
    {
        // Each call gives a processor with its own id and its own prepared state, all reporting to
        // the same log.
        return std::make_unique<GeneratorProbeProcessor>(m_log, m_offset);
    }

private:
    std::shared_ptr<GeneratorProbeLog> m_log;
    float m_offset;
};

// A chain of the enabled probe alone (the container's own Gain switched off), or of nothing.
inline VX::Data::VxAudioEffectsContainer probeEffects(const std::shared_ptr<GeneratorProbeLog>& log, float offset,
                                                      bool enabled = true)
{
    VX::Data::VxAudioEffectsContainer effects;
    effects.getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().assign(false);
    auto probe = std::make_shared<GeneratorProbeEffect>(log, offset);
    probe->getEffectEnabled().assign(enabled);
    // The slot is merely a place in the chain; the probe put there adds its offset and filters
    // nothing.
    effects.setEffect(VX::Data::VxEffectId::HighPass, probe);
    return effects;
}

// A failed ASSERT leaves this helper but not the calling test, which runs on with the failure
// recorded.
template <typename Item, typename Value>
void setGeneratorItem(Item& item, Value value)
{
    ASSERT_TRUE(item.set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                         Ostrel::Typewrapper::ChangeOrigin::Setter));
}
} // namespace Quorvin::Test
