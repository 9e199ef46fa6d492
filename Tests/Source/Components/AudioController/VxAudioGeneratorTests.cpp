/*
 * Drives the generator without an audio device, calling its block function as a device would and
 * comparing the samples with computed values. The handler registered by the fixture only records
 * rate requests. Items are changed through setGeneratorItem, and the effects tests read from a
 * shared log what the probe processors did. Several expectations depend on how many samples the
 * test has already played, since the sine's angle carries on from one render call to the next. The
 * last test renders on a second thread while the main thread keeps replacing the effects.
 */
#include "GeneratorTestSupport.h"

#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <thread>

using namespace Quorvin::Test;
using VX::Audio::VxAudioGenerator;
using VX::Data::VxGeneratorMode;
using VX::Util::Units::decibel_t;
using VX::Util::Units::degree_t;
using VX::Util::Units::hertz_t;

namespace
{
// Stands in for the device handler: its manager never opens a device, so nothing but the test renders.
class GeneratorRecordingDeviceHandler : public VX::Audio::VxIAudioDeviceHandler
{
public:
    void setRunLevel(Interfaceable::RunLevel) override {}
    void saveAudioDeviceState() override {}
    double getDeviceSampleRate() override { return m_rate; }
    bool setDeviceSampleRate(double sampleRate, bool restartIfUnchanged) override
    {
        // Recorded before the refusal, so a request that throws is still counted while m_rate
        // keeps its old value.
        m_requests.emplace_back(sampleRate, restartIfUnchanged);
        if (m_refuse)
            throw std::runtime_error("refused");
        m_rate = sampleRate;
        return true;
    }
    juce::AudioDeviceManager& getAudioDeviceManager() override { return m_manager; }
    void logAudioDeviceInfo() override {}

    std::vector<std::pair<double, bool>> m_requests;
    bool m_refuse = false;
    double m_rate = 0.0;

private:
    juce::AudioDeviceManager m_manager;
};

// Registers the recording handler for the length of a test. Generators are locals of the test
// bodies, so they are destroyed before TearDown removes the interface.
class VxAudioGeneratorTest : public EffectsFixture
{
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        InterfaceManager::setInterface<VX::Audio::VxIAudioDeviceHandler>(&m_device_handler);
    }
    void TearDown() override
    {
        InterfaceManager::removeInterface<VX::Audio::VxIAudioDeviceHandler>();
        EffectsFixture::TearDown();
    }

    // Renders consecutive blocks of the given sizes into one buffer, as a device would.
    static juce::AudioBuffer<float> render(VxAudioGenerator& generator, std::initializer_list<int> blockSizes,
                                           int channels = 2)
    {
        int total = 0;
        for (const int size : blockSizes)
            total += size;
        juce::AudioBuffer<float> buffer(channels, total);
        // A new JUCE buffer holds undefined samples; a gain of zero turns them into silence before
        // the generator is called.
        buffer.applyGain(0.0f);
        int start = 0;
        for (const int size : blockSizes)
        {
            // All blocks share one buffer and differ only in their start, so the generator must
            // write at the given offset and not at sample 0.
            generator.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, start, size));
            start += size;
        }
        return buffer;
    }

    // The largest absolute sample value of the channel, so negative peaks count as well.
    static float peak(const juce::AudioBuffer<float>& buffer, int channel)
    {
        return buffer.getMagnitude(channel, 0, buffer.getNumSamples());
    }

    // Declared before the handler because members are built in order and destroyed in reverse:
    // JUCE is then initialised for the whole life of the handler's AudioDeviceManager.
    juce::ScopedJuceInitialiser_GUI m_juce;
    GeneratorRecordingDeviceHandler m_device_handler;
};

// Sample n of a sine counted from the first one played, with the phase in radians although the
// generator's items take degrees. The sine is rounded to float before the gain is applied in
// double. At 1000 Hz and 48000 Hz, n = 12 gives sin(pi / 2) = 1 and so the gain itself.
double expectedGeneratorSine(int n, double frequency, double rate, double gain, double phase = 0.0)
{
    return static_cast<float>(std::sin(phase + 2.0 * M_PI * frequency * n / rate)) * gain;
}
} // namespace

TEST_F(VxAudioGeneratorTest, SettingsHaveTheirPoolsRangesAndDefaults)
{
    VxAudioGenerator generator;
    EXPECT_EQ(generator.getGeneratorMode().get(), VxGeneratorMode::Off);
    EXPECT_EQ(generator.getGeneratorMode().getPool(),
              (std::vector<VxGeneratorMode>{VxGeneratorMode::Off, VxGeneratorMode::Noise, VxGeneratorMode::Sine,
                                            VxGeneratorMode::Sweep}));
    EXPECT_EQ(generator.getGeneratorSampleRate().get(), hertz_t(48000.0));
    EXPECT_EQ(generator.getGeneratorSampleRate().getPool().size(), 5u);
    // A refused value is reported by the return value of set, not by an exception; the same holds
    // for the range checks below.
    EXPECT_FALSE(generator.getGeneratorSampleRate().set(hertz_t(22050.0), 0, 0)) << "a rate outside the pool";
    EXPECT_TRUE(generator.getGeneratorSampleRate().set(hertz_t(192000.0), 0, 0));

    for (auto* level : {&generator.getGeneratorLevelLeft(), &generator.getGeneratorLevelRight()})
    {
        EXPECT_EQ(level->get(), decibel_t(-3.0));
        EXPECT_EQ(level->getMinimum(), decibel_t(-60.0));
        EXPECT_EQ(level->getMaximum(), decibel_t(0.0));
        EXPECT_FALSE(level->set(decibel_t(0.5), 0, 0));
        EXPECT_FALSE(level->set(decibel_t(-60.5), 0, 0));
    }
    for (auto* frequency : {&generator.getGeneratorFrequencyLeft(), &generator.getGeneratorFrequencyRight()})
    {
        EXPECT_EQ(frequency->get(), hertz_t(1000.0));
        EXPECT_EQ(frequency->getMinimum(), hertz_t(5.0));
        EXPECT_EQ(frequency->getMaximum(), hertz_t(20000.0));
        EXPECT_FALSE(frequency->set(hertz_t(4.0), 0, 0));
    }
    for (auto* phase : {&generator.getGeneratorPhaseLeft(), &generator.getGeneratorPhaseRight()})
    {
        EXPECT_EQ(phase->get(), degree_t(0.0));
        EXPECT_EQ(phase->getMaximum(), degree_t(360.0));
        EXPECT_FALSE(phase->set(degree_t(361.0), 0, 0));
    }

    EXPECT_EQ(generator.getGeneratorMode().getItemId(), VX::Data::ItemId::GeneratorMode);
    EXPECT_EQ(generator.getGeneratorPhaseRight().getItemId(), VX::Data::ItemId::GeneratorPhaseRight);
    EXPECT_EQ(generator.getGeneratorFrequencyLeft().getItemId(), VX::Data::ItemId::GeneratorFrequencyLeft);
}

TEST_F(VxAudioGeneratorTest, ConstructionAsksForItsRateAndDestructionLeavesTheDevice)
{
    // Compared with a count taken beforehand, so clients that the fixture may have registered do
    // not matter.
    const auto clients = dispatcher().getClientCount();
    {
        VxAudioGenerator generator;
        ASSERT_EQ(m_device_handler.m_requests.size(), 1u);
        EXPECT_EQ(m_device_handler.m_requests[0], std::make_pair(48000.0, true)) << "restarted at an unchanged rate";
        EXPECT_EQ(dispatcher().getClientCount(), clients + 1);
    }
    EXPECT_EQ(m_device_handler.m_requests.size(), 1u);
    EXPECT_EQ(m_device_handler.m_rate, 48000.0);
    EXPECT_EQ(dispatcher().getClientCount(), clients);

    m_device_handler.m_refuse = true;
    // The exception comes from the handler's rate request inside the constructor. No destructor
    // runs for an object that was never completed, so the constructor has to leave no registration
    // behind.
    EXPECT_THROW(VxAudioGenerator(), std::runtime_error);
    EXPECT_EQ(dispatcher().getClientCount(), clients) << "a failed construction stays no client";
}

TEST_F(VxAudioGeneratorTest, SineIsContinuousAcrossBlocksAndOnlyAdvancesWhilePlayed)
{
    VxAudioGenerator generator;
    generator.prepareToPlay(512, 48000.0);
    // These 300 silent samples must not move the angle: the sine below is expected to start at n =
    // 0.
    const auto off = render(generator, {300});
    EXPECT_EQ(peak(off, 0), 0.0f);
    EXPECT_EQ(peak(off, 1), 0.0f);

    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sine);
    setGeneratorItem(generator.getGeneratorPhaseRight(), degree_t(90.0));
    // The uneven sizes add up to 760 samples and put block borders at many points of the 48-sample
    // period, where a lost or repeated sample would show.
    const auto sine = render(generator, {1, 47, 512, 100, 3, 97});
    // -3 dB is 10^(-3 / 20) = 10^-0.15, about 0.7079.
    const double gain = std::pow(10.0, -0.15);
    for (int n = 0; n < sine.getNumSamples(); ++n)
        ASSERT_NEAR(sine.getSample(0, n), expectedGeneratorSine(n, 1000.0, 48000.0, gain), 1e-6) << n;
    EXPECT_NEAR(peak(sine, 0), 0.7079f, 1e-4f) << "-3 dB";
    for (int n = 0; n + 12 < sine.getNumSamples(); ++n)
        ASSERT_NEAR(sine.getSample(1, n), sine.getSample(0, n + 12), 1e-5) << "90 degrees lead a quarter period";

    // Noise does not advance the angles either: the sine resumes where it stopped.
    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Noise);
    render(generator, {256});
    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sine);
    const auto resumed = render(generator, {64});
    // 760 samples of sine were played before the noise. 760 is 15 periods and 40 samples, so
    // neither a restart at zero nor an advance by the 256 noise samples would pass.
    for (int n = 0; n < 64; ++n)
        ASSERT_NEAR(resumed.getSample(0, n), expectedGeneratorSine(760 + n, 1000.0, 48000.0, gain), 1e-6) << n;
}

TEST_F(VxAudioGeneratorTest, LevelsSetTheGainOfEachChannel)
{
    VxAudioGenerator generator;
    generator.prepareToPlay(512, 48000.0);
    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sine);
    struct LevelCase
    {
        double decibels;
        float gain;
    };
    // The gain is 10^(dB / 20), so -20 gives 0.1 and -60 gives 0.001.
    for (const LevelCase c : {LevelCase{0.0, 1.0f}, LevelCase{-20.0, 0.1f}, LevelCase{-60.0, 0.001f}})
    {
        SCOPED_TRACE(c.decibels);
        setGeneratorItem(generator.getGeneratorLevelLeft(), decibel_t(c.decibels));
        // 480 samples are ten whole periods, so each block starts at angle zero and meets the
        // exact peak at its 13th sample.
        const auto block = render(generator, {480});
        EXPECT_NEAR(peak(block, 0), c.gain, c.gain * 1e-4f);
        EXPECT_NEAR(peak(block, 1), 0.7079f, 1e-4f) << "the right channel keeps its own level";
    }
}

TEST_F(VxAudioGeneratorTest, NoiseStaysWithinTheGainOnBothChannels)
{
    VxAudioGenerator generator;
    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Noise);
    setGeneratorItem(generator.getGeneratorLevelRight(), decibel_t(-20.0));
    const auto noise = render(generator, {4800, 4800});
    const double gains[2] = {std::pow(10.0, -0.15), 0.1};
    for (int channel = 0; channel < 2; ++channel)
    {
        double sum = 0.0;
        for (int n = 0; n < noise.getNumSamples(); ++n)
        {
            const float sample = noise.getSample(channel, n);
            // The lower bound is included in the range of the draws and gets a little room for
            // float rounding, while the upper bound is excluded.
            ASSERT_GE(sample, -gains[channel] - 1e-6);
            ASSERT_LT(sample, gains[channel]);
            sum += sample;
        }
        // Uniform draws in [-gain, gain) have a standard deviation of gain / sqrt(3); their mean is off zero by
        // more than six standard errors about once in 500 million runs, while an offset of the draws shows.
        const double standardError = gains[channel] / std::sqrt(3.0 * noise.getNumSamples());
        EXPECT_NEAR(sum / noise.getNumSamples(), 0.0, 6.0 * standardError);
        // Guards against noise that is too quiet: with 9600 uniform draws it is practically
        // impossible for all of them to stay below 0.9 of the gain.
        EXPECT_GT(peak(noise, channel), 0.9 * gains[channel]);
    }
    // Scales each left sample from the left gain to the right gain of 0.1. Draws shared by both
    // channels would then match again and again, while independent ones agree only by rare chance.
    int equal = 0;
    for (int n = 0; n < noise.getNumSamples(); ++n)
        equal += noise.getSample(0, n) * 0.1f / static_cast<float>(gains[0]) == noise.getSample(1, n) ? 1 : 0;
    EXPECT_LT(equal, 10) << "each channel takes its own draws";
}

TEST_F(VxAudioGeneratorTest, FrequencyAndRateChangesUpdateTheIncrements)
{
    VxAudioGenerator generator;
    const double twoPi = 6.283185307179586;
    setGeneratorItem(generator.getGeneratorFrequencyLeft(), hertz_t(440.0));
    // Radians per sample, here 440 / 48000 * 2 pi, about 0.0576. The right channel keeps its own
    // frequency of 1000 Hz and about 0.1309.
    EXPECT_DOUBLE_EQ(generator.getPhaseIncrementLeft(), 440.0 / 48000.0 * twoPi);
    EXPECT_DOUBLE_EQ(generator.getPhaseIncrementRight(), 1000.0 / 48000.0 * twoPi);

    // Drops the request made during construction, so that the count below covers only the rate
    // change.
    m_device_handler.m_requests.clear();
    setGeneratorItem(generator.getGeneratorSampleRate(), hertz_t(96000.0));
    EXPECT_DOUBLE_EQ(generator.getPhaseIncrementLeft(), 440.0 / 96000.0 * twoPi);
    EXPECT_DOUBLE_EQ(generator.getPhaseIncrementRight(), 1000.0 / 96000.0 * twoPi);
    ASSERT_EQ(m_device_handler.m_requests.size(), 1u);
    EXPECT_EQ(m_device_handler.m_requests[0], std::make_pair(96000.0, true));

    // The increments follow the rate item, not the device's own rate.
    generator.prepareToPlay(512, 44100.0);
    // Following the device's 44100 would give about 0.1425 instead of 0.0654.
    EXPECT_DOUBLE_EQ(generator.getPhaseIncrementRight(), 1000.0 / 96000.0 * twoPi);

    {
        VX::Data::VxNotificationChangeInfo dialog(VX::Data::NotificationAction::LayoutSettingsDialog_General);
        setGeneratorItem(generator.getGeneratorFrequencyRight(), hertz_t(2000.0));
    }
    EXPECT_DOUBLE_EQ(generator.getPhaseIncrementRight(), 1000.0 / 96000.0 * twoPi)
        << "changes of another category are not the generator's";
    EXPECT_EQ(m_device_handler.m_requests.size(), 1u);
}

TEST_F(VxAudioGeneratorTest, OffSkipsTheProcessorsAndSweepRunsThemOnSilence)
{
    auto log = std::make_shared<GeneratorProbeLog>();
    VxAudioGenerator generator;
    generator.prepareToPlay(512, 48000.0);
    generator.setAudioEffects(probeEffects(log, 0.25f));
    // The earlier prepareToPlay logged nothing because no effects were set yet; the one entry
    // comes from setAudioEffects itself.
    ASSERT_EQ(log->preparations.size(), 1u);
    EXPECT_EQ(log->preparations[0], std::make_pair(48000.0, -1)) << "prepared at the rate item, block size -1";

    const auto off = render(generator, {128});
    EXPECT_EQ(peak(off, 0), 0.0f);
    EXPECT_EQ(log->processed, 0);

    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sweep);
    const auto sweep = render(generator, {128});
    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ(sweep.getSample(channel, n), 0.25f);
    EXPECT_EQ(log->processed, 1);

    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sine);
    // Neither the Off block nor the Sweep block moved the angle, so the sine starts at n = 0 with
    // the offset on top.
    const auto sine = render(generator, {64});
    for (int n = 0; n < 64; ++n)
        ASSERT_NEAR(sine.getSample(0, n), expectedGeneratorSine(n, 1000.0, 48000.0, std::pow(10.0, -0.15)) + 0.25, 1e-6);

    generator.prepareToPlay(256, 44100.0);
    EXPECT_EQ(log->preparations.back(), std::make_pair(44100.0, 256)) << "the device's values reach the chain";
    generator.prepareToPlay(512, 48000.0);

    // A container without enabled effects leaves the signal unprocessed; the old processors are gone.
    generator.setAudioEffects(probeEffects(log, 0.25f, false));
    // The replaced processors must already be destroyed when setAudioEffects returns, not at some
    // later block.
    EXPECT_TRUE(log->liveProbes.empty());
    const auto plain = render(generator, {64});
    // Goes on at sample 64, so neither the two prepareToPlay calls nor the change of effects reset
    // the angle.
    for (int n = 0; n < 64; ++n)
        ASSERT_NEAR(plain.getSample(0, n), expectedGeneratorSine(64 + n, 1000.0, 48000.0, std::pow(10.0, -0.15)), 1e-6);
}

TEST_F(VxAudioGeneratorTest, BlocksWithFewerThanTwoChannelsKeepBothChannelsInStep)
{
    auto log = std::make_shared<GeneratorProbeLog>();
    VxAudioGenerator generator;
    generator.prepareToPlay(512, 48000.0);
    generator.setAudioEffects(probeEffects(log, 0.5f));
    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sine);
    const double gain = std::pow(10.0, -0.15);

    const auto mono = render(generator, {100}, 1);
    for (int n = 0; n < 100; ++n)
        ASSERT_NEAR(mono.getSample(0, n), expectedGeneratorSine(n, 1000.0, 48000.0, gain) + 0.5, 1e-6);
    // A block without channels has nowhere to write, yet it still has to count as 50 played
    // samples.
    render(generator, {50}, 0);

    const auto stereo = render(generator, {20});
    // The right channel had no buffer in the first two blocks but must have moved on by 100 + 50 =
    // 150 samples.
    for (int n = 0; n < 20; ++n)
        ASSERT_NEAR(stereo.getSample(1, n), expectedGeneratorSine(150 + n, 1000.0, 48000.0, gain) + 0.5, 1e-6);
    EXPECT_EQ(log->processedUnprepared, 0);
}

// The audio thread renders without pause while the chain is replaced again and again: no block may run a
// processor that is being destroyed or one not yet prepared, and each block is either silent or processed.
TEST_F(VxAudioGeneratorTest, ChainReplacementNeverExposesADyingProcessor)
{
    auto log = std::make_shared<GeneratorProbeLog>();
    VxAudioGenerator generator;
    generator.prepareToPlay(256, 48000.0);
    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sweep);
    generator.setAudioEffects(probeEffects(log, 1.0f));

    // Shared by both threads, hence atomic. The audio thread only counts odd values, and the main
    // thread judges the count after the join.
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> unexpected{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        while (!stop)
        {
            generator.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, 256));
            const float first = buffer.getSample(0, 0);
            // On Sweep's silence a block shows 1 or 2 from the chain that ran, or 0 if it stayed
            // silent during a swap. A value of 3 would mean that both chains ran on the same
            // block.
            if (first != 0.0f && first != 1.0f && first != 2.0f)
                ++unexpected;
            ++blocks;
        }
    });

    for (int i = 0; i < 400; ++i)
    {
        const int before = blocks;
        generator.setAudioEffects(probeEffects(log, i % 2 == 0 ? 2.0f : 1.0f));
        // Now and then the audio thread must get through, so that swaps and blocks really interleave.
        if (i % 50 == 0)
        {
            // Runs at i = 0, 50 and so on up to 350, and waits for three more finished blocks; the
            // first wait also makes sure the thread has started. EXPECT is needed here, because
            // leaving the test early would destroy a thread that was never joined and end the
            // program.
            EXPECT_TRUE(waitUntil([&] { return blocks > before + 2; }));
        }
    }
    stop = true;
    // The thread uses the generator and the locals above, so it must have ended before they are
    // destroyed and before the log is read.
    audio.join();

    EXPECT_EQ(log->processedWhileDead, 0);
    EXPECT_EQ(log->processedUnprepared, 0);
    EXPECT_EQ(unexpected, 0);
    // Without this the zero counts above would also pass if no processor had ever run.
    EXPECT_GT(log->processed, 0);
}
