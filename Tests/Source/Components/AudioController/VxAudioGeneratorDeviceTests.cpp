/*
 * Runs the generator through a real device handler whose null output device renders blocks on its
 * own, then checks the captured audio. Each test builds a generator, changes its items and calls
 * captureFromDevice, which waits for the change to take effect before it records. The sine checks
 * compare samples with their neighbours or with the other channel, because a capture can begin
 * anywhere in the signal. Construction, destruction and a refused rate are judged by the device
 * rate, the dispatcher's client count and what the device plays afterwards.
 */
#include "../AudioDevice/AudioDeviceFixture.h"
#include "Components/AudioController/VxVUMeter.h"
#include "GeneratorTestSupport.h"

#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quorvin::Test;
using VX::Audio::VxAudioDeviceHandler;
using VX::Audio::VxAudioGenerator;
using VX::Data::VxGeneratorMode;
using VX::Util::Units::decibel_t;
using VX::Util::Units::degree_t;

namespace
{
constexpr auto generatorDeviceTimeout = std::chrono::seconds(20);

// The generator played by the null output device with the handler registered as the components factory
// would.
class VxAudioGeneratorDeviceTest : public AudioDeviceFixture
{
protected:
    void SetUp() override
    {
        AudioDeviceFixture::SetUp();
        m_handler = std::make_unique<VxAudioDeviceHandler>();
        InterfaceManager::setInterface<VX::Audio::VxIAudioDeviceHandler>(m_handler.get());
    }
    void TearDown() override
    {
        // The interface was registered as a raw pointer, so it has to be removed before reset
        // destroys the handler behind it.
        InterfaceManager::removeInterface<VX::Audio::VxIAudioDeviceHandler>();
        m_handler.reset();
        AudioDeviceFixture::TearDown();
    }

    // The next stretch the device renders, once a whole block has passed so that changes made before the
    // call have reached the audio thread.
    juce::AudioBuffer<float> captureFromDevice(int numSamples)
    {
        auto* device = nullDevice(*m_handler);
        // ASSERT macros need a function that returns void, so a missing device is reported with
        // EXPECT and an empty buffer goes back.
        EXPECT_NE(device, nullptr);
        if (device == nullptr)
            return {};
        const auto rendered = device->getRenderedSampleCount();
        // Two blocks rather than one, because a block may already be under way with the old
        // settings when the count is read.
        EXPECT_TRUE(device->waitForRenderedSamples(rendered + 2 * device->getCurrentBufferSizeSamples(),
                                                   generatorDeviceTimeout));
        device->startCapture(numSamples);
        EXPECT_TRUE(device->waitForCapture(generatorDeviceTimeout));
        return device->getCapture();
    }

    // The largest deviation from the recursion every sampled sine obeys, x[n+1] = 2 cos(w) x[n] - x[n-1].
    static double sineRecursionError(const juce::AudioBuffer<float>& buffer, int channel, double increment)
    {
        // Amplitude and starting phase drop out of the recursion, so any stretch of a steady sine
        // fits, while a jump in angle at a block border shows as a large error. For 1000 Hz at
        // 48000 Hz the increment is about 0.1309 and the factor 2 cos(w) about 1.9829.
        double worst = 0.0;
        for (int n = 1; n + 1 < buffer.getNumSamples(); ++n)
        {
            const double predicted =
                2.0 * std::cos(increment) * buffer.getSample(channel, n) - buffer.getSample(channel, n - 1);
            worst = std::max(worst, std::abs(predicted - buffer.getSample(channel, n + 1)));
        }
        return worst;
    }

    std::unique_ptr<VxAudioDeviceHandler> m_handler;
};
} // namespace

TEST_F(VxAudioGeneratorDeviceTest, DevicePlaysAContinuousSineAtTheGeneratorsRate)
{
    // Starting at a rate other than 48000 lets the next rate check prove that constructing the
    // generator changed it.
    ASSERT_EQ(m_handler->getDeviceSampleRate(), 44100.0);
    {
        VxAudioGenerator generator;
        EXPECT_EQ(m_handler->getDeviceSampleRate(), 48000.0) << "the device follows the generator's rate";
        EXPECT_EQ(captureFromDevice(2048).getMagnitude(0, 0, 2048), 0.0f) << "mode Off is silent";

        setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sine);
        setGeneratorItem(generator.getGeneratorPhaseRight(), degree_t(90.0));
        const auto sine = captureFromDevice(4096);
        const double increment = 2.0 * M_PI * 1000.0 / 48000.0;
        EXPECT_LT(sineRecursionError(sine, 0, increment), 2e-6) << "continuous across the device's blocks";
        EXPECT_LT(sineRecursionError(sine, 1, increment), 2e-6);
        EXPECT_NEAR(sine.getMagnitude(0, 0, 4096), 0.7079f, 1e-4f);
        // One period is 48000 / 1000 = 48 samples, so 90 degrees put the right channel 12 samples
        // ahead of the left.
        for (int n = 0; n + 12 < 4096; ++n)
            ASSERT_NEAR(sine.getSample(1, n), sine.getSample(0, n + 12), 1e-5) << n;

        // A meter fed what the device played reads the steady level of the sine.
        setGeneratorItem(generator.getGeneratorLevelLeft(), decibel_t(0.0));
        const auto full = captureFromDevice(48000);
        VX::Audio::VxVUMeter meter;
        meter.init(48000.0);
        float reading = 0.0f;
        // 1000 blocks of 48 samples use up the 48000 captured, and only the last reading counts,
        // so the meter has a full second to settle.
        for (int ms = 0; ms < 1000; ++ms)
        {
            meter.process(full.getReadPointer(0, ms * 48), 48);
            reading = meter.readVU();
        }
        EXPECT_NEAR(reading, 0.999f, 0.002f);
    }
    EXPECT_EQ(m_handler->getDeviceSampleRate(), 48000.0) << "the generator leaves the device at its rate";
    EXPECT_EQ(captureFromDevice(2048).getMagnitude(0, 0, 2048), 0.0f) << "its player is gone";
}

TEST_F(VxAudioGeneratorDeviceTest, RefusedRateLeavesNothingOfTheGeneratorBehind)
{
    useRefusingDevice(*m_handler);
    // Has to be set before the generator exists, because the rate is requested during
    // construction.
    m_refused_rate = 48000.0;
    const auto clients = dispatcher().getClientCount();
    const auto error = raisedBy([] { VxAudioGenerator generator; });
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(static_cast<int>(error->getErrorCode()), 250);
    EXPECT_EQ(dispatcher().getClientCount(), clients);

    // The device renders again with whatever is still registered; a second generator is heard alone.
    m_refused_rate = 0.0;
    auto& manager = m_handler->getAudioDeviceManager();
    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = VX::Audio::VxNullAudioDevice::deviceName;
    ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), "");
    // The samples are not needed; the expectations inside the helper fail if the device does not
    // render again.
    captureFromDevice(1024);

    VxAudioGenerator generator;
    setGeneratorItem(generator.getGeneratorMode(), VxGeneratorMode::Sine);
    EXPECT_NEAR(captureFromDevice(4096).getMagnitude(0, 0, 4096), 0.7079f, 1e-4f);
}
