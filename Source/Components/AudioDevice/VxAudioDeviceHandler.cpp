/*
 * Drives a JUCE device manager from three sides: the saved state at construction, the project
 * sample rate while running, and explicit save and log requests. The constructor settles which
 * device types exist before it opens a device from the saved state. Both ways of changing the rate
 * end in verifyNoDeviceError, which reports a failure and turns it into the returned bool. Saving
 * goes through a replacement file, and its failure is recorded, not returned.
 */
#include "Components/AudioDevice/VxAudioDeviceHandler.h"

#include "Components/AudioDevice/VxNullAudioDeviceType.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace VX::Audio
{
namespace
{
constexpr const char* audioDeviceStateFileName = "audiostate.xml";
constexpr const char* missingAudioDeviceStateTag = "NULL";
constexpr const char* noDeviceAfterRestartText = "No audio device is open after the restart.";
// A device state names a device and a few of its settings; a larger file is no state JUCE wrote.
constexpr std::int64_t largestAudioDeviceStateBytes = 1024 * 1024;

bool isNullAudioDeviceRequested()
{
    // The comparison is case-sensitive: "Null" does not select the null device.
    return juce::SystemStats::getEnvironmentVariable("QUORVIN_AUDIO_DEVICE", {}) == "null";
}

void logDeviceInfoLine(StringConcatCustom& text)
{
    logMessage(LogLevelDebug, VxLogCategory::Audio, text);
}

void logDeviceInfoLine(const char* label, const juce::String& value)
{
    StringConcatCustom text;
    text.appendCString(label);
    text.appendJuceString(value);
    logDeviceInfoLine(text);
}

void logDeviceInfoLine(const char* label, double value)
{
    StringConcatCustom text;
    text.appendCString(label);
    text.appendDouble(value);
    logDeviceInfoLine(text);
}

void logDeviceInfoLine(const char* line)
{
    StringConcatCustom text;
    text.appendCString(line);
    logDeviceInfoLine(text);
}

// Writes the element to a temporary file beside the target and puts it in the target's place only when
// every byte was written; the target stays as it was otherwise.
Util::VxFileReplacement::Failure writeAudioDeviceStateFile(const juce::File& target, const juce::XmlElement& element)
{
    // The result is not checked here; the caller learns the outcome from the failure returned at
    // the end.
    target.getParentDirectory().createDirectory();
    Util::VxFileReplacement replacement(target);
    if (replacement.isOpen())
    {
        element.writeTo(replacement.getStream());
        replacement.commit();
    }
    // Asked in both cases, so a stream that never opened is reported the same way as a failed
    // commit.
    return replacement.getFailure();
}
} // namespace

VxAudioDeviceHandler::VxAudioDeviceHandler()
{
    // Has to come before the initialisation: JUCE adds the platform's device types only while its
    // list is empty, so this one entry keeps them all out.
    if (isNullAudioDeviceRequested())
        m_device_manager.addAudioDeviceType(std::make_unique<VxNullAudioDeviceType>());
    VxMessageHandler::registerMessageCallback(this, &VxAudioDeviceHandler::handleMessageProjectSampleRateChanged);
    initialiseAudioDevice();
    m_device_manager.addChangeListener(this);
}

VxAudioDeviceHandler::~VxAudioDeviceHandler()
{
    m_device_manager.closeAudioDevice();
    m_device_manager.removeChangeListener(this);
}

void VxAudioDeviceHandler::changeListenerCallback(juce::ChangeBroadcaster*)
{
}

void VxAudioDeviceHandler::setRunLevel(Interfaceable::RunLevel)
{
}

juce::File VxAudioDeviceHandler::getAudioDeviceStateFile()
{
    return Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserApplicationData)
        .getChildFile(audioDeviceStateFileName);
}

void VxAudioDeviceHandler::initialiseAudioDevice()
{
    const auto state = readAudioDeviceState();
    // Without a state JUCE opens the default device. With one it tries the saved device first and,
    // because of the fourth argument, falls back to the default if that fails.
    const bool hasState = !state.getTagName().equalsIgnoreCase(missingAudioDeviceStateTag);
    // A device that cannot be opened leaves the manager without one; the error text is not needed.
    m_device_manager.initialise(0, 2, hasState ? &state : nullptr, true, {}, nullptr);
}

juce::XmlElement VxAudioDeviceHandler::readAudioDeviceState() const
{
    // The limit of 1,048,576 bytes is far below the int range, which the cast of the size in the
    // parse call relies on.
    const auto content = Util::VxFile::readOwnFile(getAudioDeviceStateFile(), largestAudioDeviceStateBytes);
    if (!content.wasRead)
        return juce::XmlElement(missingAudioDeviceStateTag);
    const auto document =
        juce::parseXML(juce::String::fromUTF8(content.bytes.data(), static_cast<int>(content.bytes.size())));
    if (document == nullptr)
        return juce::XmlElement(missingAudioDeviceStateTag);
    // Returns a copy, since the parsed document is deleted with its pointer at the end of this
    // function.
    return *document;
}

void VxAudioDeviceHandler::saveAudioDeviceState()
{
    // JUCE gives null as long as no settings were explicitly chosen; a file from an earlier run
    // then stays untouched.
    const auto state = m_device_manager.createStateXml();
    if (state == nullptr)
        return;
    const auto file = getAudioDeviceStateFile();
    const auto failure = writeAudioDeviceStateFile(file, *state);
    if (failure.failed())
    {
        // Taken once so that the verifier and the failure record name the same place.
        const auto location = VX_SOURCE_LOCATION();
        ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::File::Write> verifier(
            ErrorHandling::PreparedRecord{}, location, file.getFullPathName().toStdString());
        ErrorHandling::recordFileWriteFailure(verifier, location, failure);
    }
}

double VxAudioDeviceHandler::getDeviceSampleRate()
{
    auto* device = m_device_manager.getCurrentAudioDevice();
    return device != nullptr ? device->getCurrentSampleRate() : 0.0;
}

// Takes one of two routes: closing and reopening the device when the rate is already set and a
// restart is wanted, or handing JUCE a changed set-up. With 48000 set, a request for 48000
// restarts the device if restartIfUnchanged is true; if it is false, JUCE leaves an open device
// alone. A rate of 0 passes the check and means the device's default rate to JUCE.
bool VxAudioDeviceHandler::setDeviceSampleRate(double sampleRate, bool restartIfUnchanged)
{
    if (sampleRate < 0.0)
        return false;

    auto setup = m_device_manager.getAudioDeviceSetup();
    if (setup.sampleRate == sampleRate && restartIfUnchanged)
    {
        // The close is needed, because restartLastAudioDevice does nothing while a device is open.
        // It returns no error either, so the presence of a device afterwards is the only sign of
        // success.
        m_device_manager.closeAudioDevice();
        m_device_manager.restartLastAudioDevice();
        const bool reopened = m_device_manager.getCurrentAudioDevice() != nullptr;
        return verifyNoDeviceError(VX_SOURCE_LOCATION(), reopened ? juce::String() : noDeviceAfterRestartText);
    }

    setup.sampleRate = sampleRate;
    // The second argument marks the set-up as explicitly chosen, so the new rate becomes part of
    // the state that saveAudioDeviceState writes.
    const auto error = m_device_manager.setAudioDeviceSetup(setup, true);
    return verifyNoDeviceError(VX_SOURCE_LOCATION(), error);
}

bool VxAudioDeviceHandler::verifyNoDeviceError(const VxSourceLocationInfo& location, const juce::String& errorText)
{
    // JUCE reports success as an empty text, so emptiness is the condition to verify. The
    // temporary lives only for this statement.
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Audio::DeviceError>(location, errorText.isEmpty(),
                                                                                      errorText.toStdString());
    return errorText.isEmpty();
}

juce::AudioDeviceManager& VxAudioDeviceHandler::getAudioDeviceManager()
{
    return m_device_manager;
}

void VxAudioDeviceHandler::logAudioDeviceInfo()
{
    // The set-up holds what the manager was asked for, the device below what is really running;
    // logging both shows where they differ.
    const auto setup = m_device_manager.getAudioDeviceSetup();
    logDeviceInfoLine("Current Audio Setup:");
    logDeviceInfoLine(" + Device Name: ", setup.outputDeviceName);
    logDeviceInfoLine(" + Sample Rate: ", setup.sampleRate);
    logDeviceInfoLine("--------------------");
    logDeviceInfoLine("Current Audio Device Info:");
    if (auto* device = m_device_manager.getCurrentAudioDevice())
    {
        logDeviceInfoLine(" + Device Type: ", m_device_manager.getCurrentAudioDeviceType());
        logDeviceInfoLine(" + Device Name: ", device->getName());
        logDeviceInfoLine(" + Sample Rate: ", device->getCurrentSampleRate());
        logDeviceInfoLine(" + Last Error : ", device->getLastError());
    }
    else
    {
        logDeviceInfoLine(" + Device is NULL.");
    }
}

void VxAudioDeviceHandler::handleMessageProjectSampleRateChanged(const VxMessageProjectSampleRateChanged&)
{
    // The rate comes from the project, not from the message. With false, a message that brings no
    // new rate does not interrupt an open device. The result can be dropped because a failure has
    // already been reported.
    setDeviceSampleRate(Lifecycle::getProjectSampleRate(), false);
}
} // namespace VX::Audio
