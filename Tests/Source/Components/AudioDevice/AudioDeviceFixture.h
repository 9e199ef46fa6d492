/*
 * Lets audio device tests run without sound hardware and without the user's own settings, and lets
 * them make an open fail on demand. The rate to refuse is one atomic in the fixture, passed by
 * reference through the device type to each device it creates, so a test can change it while a
 * device is running. Handlers are created in the test bodies, after SetUp has redirected the
 * configuration folder and started the services, and must be gone before TearDown undoes this.
 */
#pragma once

#include "../ProjectData/Effects/EffectsFixture.h"
#include "Components/AudioDevice/VxAudioDeviceHandler.h"
#include "Components/AudioDevice/VxNullAudioDevice.h"
#include "Components/AudioDevice/VxNullAudioDeviceType.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "Support/ScopedEnvironmentValue.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Quorvin::Test
{
// A null device that refuses to open at one chosen rate.
class RefusingNullAudioDevice : public VX::Audio::VxNullAudioDevice
{
public:
    // Keeps a reference, not a copy: the atomic must outlive the device, and a new value counts
    // from the next open.
    explicit RefusingNullAudioDevice(const std::atomic<double>& refusedRate) : m_refused_rate(refusedRate) {}

    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double sampleRate,
                      int bufferSize) override
    {
        // JUCE takes a non-empty string from open as failure and an empty one as success. With the
        // initial 0.0, an open at any positive rate passes to the base class.
        if (sampleRate == m_refused_rate)
            return "The test device refuses " + juce::String(sampleRate) + " Hz.";
        return VxNullAudioDevice::open(inputs, outputs, sampleRate, bufferSize);
    }

private:
    const std::atomic<double>& m_refused_rate;
};

class RefusingNullAudioDeviceType : public VX::Audio::VxNullAudioDeviceType
{
public:
    explicit RefusingNullAudioDeviceType(const std::atomic<double>& refusedRate) : m_refused_rate(refusedRate) {}

    juce::AudioIODevice* createDevice(const juce::String& output, const juce::String& input) override
    {
        // The base class decides whether the names are valid. Its device serves only as that
        // answer and is deleted here; the caller owns the returned one.
        std::unique_ptr<juce::AudioIODevice> plain(VxNullAudioDeviceType::createDevice(output, input));
        return plain != nullptr ? new RefusingNullAudioDevice(m_refused_rate) : nullptr;
    }

private:
    const std::atomic<double>& m_refused_rate;
};

// The null output device chosen through the environment, a user data folder of the test's own, and the
// messaging, error handling, translation, change notification and configuration that the handler and
// the generator use.
class AudioDeviceFixture : public EffectsFixture
{
protected:
    using ErrorDataPtr = std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>;

    void SetUp() override
    {
        EffectsFixture::SetUp();
        // createTempFile only picks an unused name, so the folder still has to be created.
        m_config_home = juce::File::createTempFile("config-home");
        ASSERT_TRUE(m_config_home.createDirectory());
        // Must be set before a test constructs its handler, so that the handler finds its state
        // file below this folder.
        m_config_home_value.emplace("XDG_CONFIG_HOME", m_config_home.getFullPathName().toRawUTF8());
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
    }

    void TearDown() override
    {
        // Takes the services down in reverse order of their creation, then restores the
        // environment before the folder it names is deleted.
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        m_config_home_value.reset();
        m_config_home.deleteRecursively();
        EffectsFixture::TearDown();
    }

    // Only builds the path; the file need not exist.
    juce::File stateFile() const { return m_config_home.getChildFile("Quorvin").getChildFile("audiostate.xml"); }

    // Gives null when no device is open or when it is of another kind; a refusing device passes,
    // being derived. The manager owns the device, so fetch the pointer again after a reopen.
    static VX::Audio::VxNullAudioDevice* nullDevice(VX::Audio::VxAudioDeviceHandler& handler)
    {
        return dynamic_cast<VX::Audio::VxNullAudioDevice*>(handler.getAudioDeviceManager().getCurrentAudioDevice());
    }

    // Puts the refusing device type in place of the null type and reopens the device with it.
    void useRefusingDevice(VX::Audio::VxAudioDeviceHandler& handler)
    {
        auto& manager = handler.getAudioDeviceManager();
        // The open device came from the type that is removed next, so it has to be closed first.
        manager.closeAudioDevice();
        manager.removeAudioDeviceType(manager.getAvailableDeviceTypes().getFirst());
        manager.addAudioDeviceType(std::make_unique<RefusingNullAudioDeviceType>(m_refused_rate));
        // Reopens with the last set-up, rate included. A test should therefore set m_refused_rate
        // only afterwards, or this open could already be refused.
        manager.restartLastAudioDevice();
        ASSERT_NE(nullDevice(handler), nullptr);
    }

    // The record of the VxError the action raised; none when it raised nothing.
    static ErrorDataPtr raisedBy(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            // The shared pointer keeps the record alive after the exception is gone. Exceptions of
            // other types pass through to the test.
            return error.getErrorData();
        }
        return {};
    }

    static bool pumpUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return Quorvin::Test::pumpMessagesUntil(condition, timeout);
    }

    // Declared first among these members, so JUCE is initialised before them and shut down after
    // them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    ScopedEnvironmentValue m_null_device{"QUORVIN_AUDIO_DEVICE", "null"};
    // Optional because the path is known only in SetUp and the value has to end in TearDown,
    // before the folder goes.
    std::optional<ScopedEnvironmentValue> m_config_home_value;
    juce::File m_config_home;
    std::atomic<double> m_refused_rate{0.0};
    LogCapture m_log;

private:
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
};
} // namespace Quorvin::Test
