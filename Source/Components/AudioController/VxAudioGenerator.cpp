/*
 * Synthesizes the test signal sample by sample into the device's block and then runs the effect
 * chain over it in place. Mode, level and phase are read from their settings at each block, while
 * frequency and rate reach the audio thread as phase increments, recomputed on a change
 * notification and when the device prepares the source. A chain replacement is kept from the audio
 * thread by a busy flag, tested at the start of a block, and by a mutex around the chain itself;
 * in either case the block is silent.
 */
#include "Components/AudioController/VxAudioGenerator.h"

#include "InterfaceManagement/InterfaceManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VX::Audio
{
namespace
{
using Data::VxGeneratorMode;
using Util::Units::decibel_t;
using Util::Units::degree_t;
using Util::Units::hertz_t;

constexpr double generatorTwoPi = 6.283185307179586;

// Decibels to a linear factor, 10^(dB/20): -3 dB gives about 0.708 and -60 dB gives 0.001. From
// -100 dB down the result is exactly zero.
double generatorGainOfLevel(decibel_t level)
{
    return level.value() <= -100.0 ? 0.0 : std::pow(10.0, level.value() * 0.05);
}

double generatorRadiansOfPhase(degree_t phase)
{
    return phase.value() * juce::MathConstants<double>::pi / 180.0;
}

// Sets the flag for its lifetime and then restores the value it had.
class GeneratorBusyScope
{
public:
    // The exchange sets the flag and fetches its old value in one step, so an inner scope puts
    // back true and the flag stays set until the outer one ends.
    explicit GeneratorBusyScope(std::atomic<bool>& busy)
        : m_busy(busy), m_previous(busy.exchange(true))
    {
    }
    ~GeneratorBusyScope() { m_busy = m_previous; }

    GeneratorBusyScope(const GeneratorBusyScope&) = delete;
    GeneratorBusyScope& operator=(const GeneratorBusyScope&) = delete;

private:
    std::atomic<bool>& m_busy;
    bool m_previous;
};
} // namespace

// The settings get their defaults first because attaching can already call prepareToPlay, which
// divides by the sample rate setting.
VxAudioGenerator::VxAudioGenerator()
    : m_device_handler(InterfaceManager::getTypedInterface<VxIAudioDeviceHandler>())
{
    setItemRangesAndDefaults();
    registerWithDispatcher();
    try
    {
        attachToDevice();
        m_device_handler->setDeviceSampleRate(m_generator_sample_rate.get().value(), true);
    }
    catch (...)
    {
        // The destructor does not run for a failed construction: nothing may stay registered.
        detachFromDevice();
        unregisterFromDispatcher();
        throw;
    }
}

// Notifications end before the player is detached, and both happen while the members they use
// still exist.
VxAudioGenerator::~VxAudioGenerator()
{
    unregisterFromDispatcher();
    detachFromDevice();
}

void VxAudioGenerator::setItemRangesAndDefaults()
{
    m_generator_mode.setPool({VxGeneratorMode::Off, VxGeneratorMode::Noise, VxGeneratorMode::Sine,
                              VxGeneratorMode::Sweep},
                             VxGeneratorMode::Off);
    m_generator_sample_rate.setPool({hertz_t(44100.0), hertz_t(48000.0), hertz_t(88200.0), hertz_t(96000.0),
                                     hertz_t(192000.0)},
                                    hertz_t(48000.0));
    m_generator_level_left.setRangeAndInitialValue(decibel_t(-60.0), decibel_t(0.0), decibel_t(-3.0));
    m_generator_level_right.setRangeAndInitialValue(decibel_t(-60.0), decibel_t(0.0), decibel_t(-3.0));
    m_generator_frequency_left.setRangeAndInitialValue(hertz_t(5.0), hertz_t(20000.0), hertz_t(1000.0));
    m_generator_frequency_right.setRangeAndInitialValue(hertz_t(5.0), hertz_t(20000.0), hertz_t(1000.0));
    m_generator_phase_left.setRangeAndInitialValue(degree_t(0.0), degree_t(360.0), degree_t(0.0));
    m_generator_phase_right.setRangeAndInitialValue(degree_t(0.0), degree_t(360.0), degree_t(0.0));
}

void VxAudioGenerator::attachToDevice()
{
    // If a device is running, adding the callback tells the player its rate and block size, so
    // setSource can prepare this source before the first block asks for it.
    m_device_handler->getAudioDeviceManager().addAudioCallback(&m_player);
    m_player.setSource(this);
}

void VxAudioGenerator::detachFromDevice()
{
    // The player swaps its source under the lock its callback holds, so after this call no block
    // is still rendering from this object.
    m_player.setSource(nullptr);
    m_device_handler->getAudioDeviceManager().removeAudioCallback(&m_player);
}

// Radians per sample, from the generator's own rate setting: 1000 Hz at 48000 Hz gives about
// 0.1309, or 48 samples per cycle.
void VxAudioGenerator::updatePhaseIncrements()
{
    const double rate = m_generator_sample_rate.get().value();
    m_phase_increment_left = m_generator_frequency_left.get().value() / rate * generatorTwoPi;
    m_phase_increment_right = m_generator_frequency_right.get().value() / rate * generatorTwoPi;
}

void VxAudioGenerator::setAudioEffects(const Data::VxAudioEffectsContainer& effects)
{
    // Declared before the chain and so destroyed after it: blocks stay silent until the old
    // processors are gone.
    GeneratorBusyScope busy(m_busy);
    // The new processors are prepared before the audio thread can reach them.
    auto chain = effects.createAudioProcessors();
    chain.prepareToPlay(m_generator_sample_rate.get().value(), -1);
    {
        // Held for the swap alone, so that the slow work of building, preparing and destroying
        // processors stays outside the lock.
        std::lock_guard lock(m_chain_mutex);
        std::swap(m_chain, chain);
    }
    // The old processors go here, on this thread.
}

void VxAudioGenerator::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    updatePhaseIncrements();
    // A block that arrives while the chain is being prepared finds the mutex taken and is silenced
    // in runProcessors.
    std::lock_guard lock(m_chain_mutex);
    m_chain.prepareToPlay(sampleRate, samplesPerBlockExpected);
}

void VxAudioGenerator::releaseResources()
{
}

void VxAudioGenerator::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    // Clearing first makes each early return below a silent block and leaves channels beyond the
    // second silent.
    info.clearActiveBufferRegion();
    if (m_busy)
        return;

    const double gainLeft = generatorGainOfLevel(m_generator_level_left.get());
    const double gainRight = generatorGainOfLevel(m_generator_level_right.get());
    switch (m_generator_mode.get())
    {
        // Returns without running the chain, so the effects keep their state and no tail is
        // played.
        case VxGeneratorMode::Off: return;
        case VxGeneratorMode::Sine: renderSine(info, gainLeft, gainRight); break;
        case VxGeneratorMode::Noise: renderNoise(info, gainLeft, gainRight); break;
        case VxGeneratorMode::Sweep:
        default: break;
    }
    runProcessors(info);
}

// Channels beyond the block's own are computed and dropped, so both channels stay in step.
void VxAudioGenerator::renderSine(const juce::AudioSourceChannelInfo& info, double gainLeft, double gainRight)
{
    // Read once per block, so a new phase takes hold at the next block. It is added to the running
    // angle and never stored in it: with equal angles, 0 and 90 degrees keep the channels a
    // quarter cycle apart.
    const double phaseLeft = generatorRadiansOfPhase(m_generator_phase_left.get());
    const double phaseRight = generatorRadiansOfPhase(m_generator_phase_right.get());
    const double incrementLeft = m_phase_increment_left;
    const double incrementRight = m_phase_increment_right;
    const int channels = info.buffer->getNumChannels();
    float* left = channels > 0 ? info.buffer->getWritePointer(0, info.startSample) : nullptr;
    float* right = channels > 1 ? info.buffer->getWritePointer(1, info.startSample) : nullptr;
    for (int n = 0; n < info.numSamples; ++n)
    {
        if (left != nullptr)
            left[n] = static_cast<float>(static_cast<float>(std::sin(phaseLeft + m_angle_left)) * gainLeft);
        if (right != nullptr)
            right[n] = static_cast<float>(static_cast<float>(std::sin(phaseRight + m_angle_right)) * gainRight);
        // The angle carries over into the next block, so the wave continues without a jump, even
        // when the frequency changes. Wrapping keeps it below two pi and the precision constant:
        // 6.2 + 0.1309 becomes about 0.0477.
        m_angle_left = std::fmod(m_angle_left + incrementLeft, generatorTwoPi);
        m_angle_right = std::fmod(m_angle_right + incrementRight, generatorTwoPi);
    }
}

void VxAudioGenerator::renderNoise(const juce::AudioSourceChannelInfo& info, double gainLeft, double gainRight)
{
    const int channels = info.buffer->getNumChannels();
    float* left = channels > 0 ? info.buffer->getWritePointer(0, info.startSample) : nullptr;
    float* right = channels > 1 ? info.buffer->getWritePointer(1, info.startSample) : nullptr;
    for (int n = 0; n < info.numSamples; ++n)
    {
        // Each channel draws its own value, so left and right are independent noise. A draw from 0
        // up to but not including 1 is mapped to -1 up to 1 and scaled: 0.75 at gain 0.708 gives
        // about 0.354.
        const float valueLeft = m_noise.nextFloat();
        const float valueRight = m_noise.nextFloat();
        if (left != nullptr)
            left[n] = static_cast<float>((valueLeft - 0.5) * 2.0 * gainLeft);
        if (right != nullptr)
            right[n] = static_cast<float>((valueRight - 0.5) * 2.0 * gainRight);
    }
}

void VxAudioGenerator::runProcessors(const juce::AudioSourceChannelInfo& info)
{
    std::unique_lock lock(m_chain_mutex, std::try_to_lock);
    // The signal already rendered is wiped rather than played without its effects.
    if (!lock.owns_lock())
    {
        info.clearActiveBufferRegion();
        return;
    }
    const int channels = std::min(2, info.buffer->getNumChannels());
    // Refers to the samples of the device's block instead of copying them, so the chain's output
    // lands where the player reads it.
    juce::AudioBuffer<float> block(info.buffer->getArrayOfWritePointers(), channels, info.startSample,
                                   info.numSamples);
    m_chain.processBlock(block);
}

void VxAudioGenerator::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    if (data == nullptr || data->getDomain() != Data::NotificationDomain::ProjectData)
        return;
    // A rate change alters both increments and the device, so this branch covers a frequency
    // change reported with it.
    if (data->containsItem(Data::ItemId::GeneratorSampleRate))
    {
        updatePhaseIncrements();
        m_device_handler->setDeviceSampleRate(m_generator_sample_rate.get().value(), true);
    }
    else if (data->containsItem(Data::ItemId::GeneratorFrequencyLeft)
             || data->containsItem(Data::ItemId::GeneratorFrequencyRight))
    {
        updatePhaseIncrements();
    }
}

Data::VxNotificationProfile VxAudioGenerator::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    // Only the items that feed the increments or the device rate are listed; the others are read
    // afresh at each block.
    profile.createEntry()->m_item_ids = {Data::ItemId::GeneratorSampleRate, Data::ItemId::GeneratorFrequencyLeft,
                                         Data::ItemId::GeneratorFrequencyRight};
    return profile;
}
} // namespace VX::Audio
