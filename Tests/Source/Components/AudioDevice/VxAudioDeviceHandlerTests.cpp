/*
 * Runs the audio device handler against the null device and checks how it opens, changes rate,
 * reports errors, saves and reloads its state, and logs. A handler reads the state file and the
 * environment when it is constructed, so the tests prepare both first and use inner scopes to end
 * one handler before the next step. Saving depends on whether the device manager has a state,
 * which it gets once a set-up has been chosen or loaded. Rate changes are observed from outside,
 * through the device itself and a callback that counts its starts and stops.
 */
#include "AudioDeviceFixture.h"

#include "Components/AudioDevice/VxComponent_AudioDeviceHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "InterfaceManagement/InterfaceManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quorvin::Test;
using VX::Audio::VxAudioDeviceHandler;
using VX::Audio::VxNullAudioDevice;

namespace
{
// Counts the starts and stops of the device that it is registered with.
class DeviceStartCounter : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const*, int, int,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
    }
    // JUCE also calls this when the callback is added while a device is open, so a test has to
    // take its baseline after registering.
    void audioDeviceAboutToStart(juce::AudioIODevice*) override { ++m_starts; }
    void audioDeviceStopped() override { ++m_stops; }

    std::atomic<int> m_starts{0};
    std::atomic<int> m_stops{0};
};

class VxAudioDeviceHandlerTest : public AudioDeviceFixture
{
protected:
    // The root tag and two attributes as Debian's Python reads the file.
    static std::string parsedByPython(const juce::File& file)
    {
        // A parser independent of JUCE reads the file, so a fault shared by JUCE's writer and
        // reader would still show. The path goes in as a separate argument and needs no quoting.
        juce::ChildProcess python;
        const juce::StringArray command{
            "/usr/bin/python3", "-c",
            "import sys, xml.etree.ElementTree as E\n"
            "root = E.parse(sys.argv[1]).getroot()\n"
            "print(root.tag, root.get('deviceType'), root.get('audioDeviceRate'))",
            file.getFullPathName()};
        if (!python.start(command))
            return "python did not start";
        // Waits for the process to end and drops the final newline. Error output is captured too,
        // so a failed parse shows its traceback in the comparison.
        return python.readAllProcessOutput().trim().toStdString();
    }

    static std::string customTextOf(const ErrorDataPtr& record)
    {
        // The cast of a null record gives null as well, so both a missing and a wrongly typed
        // record end in the fallback text.
        const auto* typed = dynamic_cast<const VX::ErrorHandling::VxErrorData_AudioDeviceError*>(record.get());
        return typed != nullptr ? std::get<0>(typed->getValues()) : std::string("not an audio device error");
    }

    // Returns the last entries in their order, or the whole log if it is shorter.
    std::vector<std::string> logTail(std::size_t count) const
    {
        const auto texts = m_log.texts();
        return texts.size() < count ? texts : std::vector<std::string>(texts.end() - count, texts.end());
    }
};
} // namespace

TEST_F(VxAudioDeviceHandlerTest, FirstStartOpensTheNullOutputWithoutTouchingTheStateFile)
{
    {
        // The scope ends the handler before the file check, so its destruction must not write the
        // state file either.
        VxAudioDeviceHandler handler;
        // The tag NULL stands for a state that could not be read, here because there is no file
        // yet.
        EXPECT_EQ(handler.readAudioDeviceState().getTagName(), "NULL");
        auto* device = nullDevice(handler);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(handler.getAudioDeviceManager().getCurrentAudioDeviceType(), "Null");
        EXPECT_EQ(device->getActiveOutputChannels().countNumberOfSetBits(), 2);
        EXPECT_TRUE(device->getActiveInputChannels().isZero());
        EXPECT_EQ(handler.getDeviceSampleRate(), 44100.0);
        EXPECT_EQ(device->getAvailableSampleRates(),
                  (juce::Array<double>{44100.0, 48000.0, 88200.0, 96000.0, 192000.0}));
        // Three buffers have to be rendered, so a single first callback would not be enough.
        EXPECT_TRUE(device->waitForRenderedSamples(3 * device->getCurrentBufferSizeSamples(), std::chrono::seconds(10)))
            << "the render thread runs";
        handler.saveAudioDeviceState();
    }
    EXPECT_FALSE(stateFile().exists()) << "the manager had no state to save";
}

TEST_F(VxAudioDeviceHandlerTest, SampleRateChangesFollowTheirRules)
{
    VxAudioDeviceHandler handler;
    DeviceStartCounter counter;
    handler.getAudioDeviceManager().addAudioCallback(&counter);
    // Registering on the open device has already counted as a start, so later checks are relative
    // to this value.
    const int starts = counter.m_starts;

    // The restart flag is set as well, which shows that the rate is rejected before any restart.
    EXPECT_FALSE(handler.setDeviceSampleRate(-1.0, true));
    EXPECT_EQ(handler.getDeviceSampleRate(), 44100.0);
    EXPECT_EQ(counter.m_starts, starts) << "a negative rate leaves the device alone";

    EXPECT_TRUE(handler.setDeviceSampleRate(96000.0, false));
    EXPECT_EQ(handler.getDeviceSampleRate(), 96000.0);
    EXPECT_EQ(counter.m_starts, starts + 1);

    EXPECT_TRUE(handler.setDeviceSampleRate(96000.0, false));
    EXPECT_EQ(counter.m_starts, starts + 1) << "an unchanged rate keeps the device running";

    EXPECT_TRUE(handler.setDeviceSampleRate(96000.0, true));
    EXPECT_EQ(counter.m_starts, starts + 2) << "asked to, it closes and reopens the device";
    // One stop belongs to the change from 44100 to 96000 and one to the requested restart; the
    // refused and the unchanged rate added none.
    EXPECT_EQ(counter.m_stops, 2);
    EXPECT_EQ(handler.getDeviceSampleRate(), 96000.0);

    handler.getAudioDeviceManager().removeAudioCallback(&counter);
}

TEST_F(VxAudioDeviceHandlerTest, RefusedRateAndFailedRestartRaiseTheAudioDeviceError)
{
    VxAudioDeviceHandler handler;
    useRefusingDevice(handler);
    // Set once the replacement device is running at its earlier rate, so only the coming open at
    // 96000 fails.
    m_refused_rate = 96000.0;

    const auto refused = raisedBy([&] { handler.setDeviceSampleRate(96000.0, false); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(static_cast<int>(refused->getErrorCode()), 250);
    EXPECT_EQ(customTextOf(refused), "The test device refuses 96000 Hz.");
    EXPECT_EQ(refused->getPublicText(), "The audio device reported an error.\nThe test device refuses 96000 Hz.");
    EXPECT_EQ(refused->getLocation().getFunction(), "VX::Audio::VxAudioDeviceHandler::setDeviceSampleRate");
    EXPECT_EQ(handler.getDeviceSampleRate(), 0.0) << "the earlier set-up is not restored";

    // The failed change left no device open. The refusal is lifted so that the second half can
    // start from a device running at 48000.
    m_refused_rate = 0.0;
    auto& manager = handler.getAudioDeviceManager();
    auto setup = manager.getAudioDeviceSetup();
    // A set-up without any device name opens nothing in JUCE, so the output is named explicitly.
    setup.outputDeviceName = VxNullAudioDevice::deviceName;
    setup.sampleRate = 48000.0;
    ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), "");
    ASSERT_EQ(handler.getDeviceSampleRate(), 48000.0);
    // Does not disturb the running device, since the rate is looked at only in open. The restart
    // closes the device and then fails to reopen it.
    m_refused_rate = 48000.0;
    // The restart flag is essential: an unchanged rate without it keeps the device running and
    // would never meet the refusal.
    const auto restart = raisedBy([&] { handler.setDeviceSampleRate(48000.0, true); });
    ASSERT_NE(restart, nullptr) << "a restart that leaves no device open is no success";
    EXPECT_EQ(static_cast<int>(restart->getErrorCode()), 250);
    EXPECT_EQ(handler.getDeviceSampleRate(), 0.0);
}

TEST_F(VxAudioDeviceHandlerTest, ProjectSampleRateMessageMovesTheDevice)
{
    // The project rate is kept outside the handler, so it is cleared to start from none whatever
    // ran before.
    VX::Lifecycle::clearProjectSampleRate();
    VxAudioDeviceHandler handler;
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(88200.0));
    // The handler learns of the new rate through a message, so the message loop has to run before
    // the device can move.
    EXPECT_TRUE(pumpUntil([&] { return handler.getDeviceSampleRate() == 88200.0; }));

    VX::Lifecycle::clearProjectSampleRate();
    // Calls the handler's message function directly, so the check needs no waiting. The device
    // must stay at 88200 and not fall back to a default.
    handler.handleMessageProjectSampleRateChanged({});
    EXPECT_EQ(handler.getDeviceSampleRate(), 88200.0) << "without a project rate nothing changes";
}

TEST_F(VxAudioDeviceHandlerTest, SavedStateIsWellFormedAndReopensTheDeviceNextTime)
{
    {
        VxAudioDeviceHandler handler;
        // Choosing a rate gives the manager a state to save; a handler that merely opened the
        // default would write nothing.
        ASSERT_TRUE(handler.setDeviceSampleRate(192000.0, false));
        handler.saveAudioDeviceState();
    }
    ASSERT_TRUE(stateFile().existsAsFile());
    EXPECT_EQ(parsedByPython(stateFile()), "DEVICESETUP Null 192000.0");
    const auto text = stateFile().loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml")) << text;
    EXPECT_TRUE(text.contains("\r\n"));
    // Counts files and folders alike, so a leftover of either kind next to the state file raises
    // the count above 1.
    EXPECT_EQ(stateFile().getParentDirectory().findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                              juce::File::FollowSymlinks::no).size(),
              1)
        << "no temporary file is left behind";

    VxAudioDeviceHandler next;
    EXPECT_EQ(next.readAudioDeviceState().getTagName(), "DEVICESETUP");
    // Comes from the file, since a first start opens at 44100.
    EXPECT_EQ(next.getDeviceSampleRate(), 192000.0);
    // Saving right after loading must give the same state, although nothing was chosen in this
    // session.
    next.saveAudioDeviceState();
    EXPECT_EQ(parsedByPython(stateFile()), "DEVICESETUP Null 192000.0");
}

TEST_F(VxAudioDeviceHandlerTest, UnusableStateFilesOpenTheDefaultDevice)
{
    ASSERT_TRUE(stateFile().getParentDirectory().createDirectory());
    struct Case
    {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"unparsable", [this] { ASSERT_TRUE(stateFile().replaceWithText("this is not XML")); }},
        {"empty", [this] { ASSERT_TRUE(stateFile().replaceWithText("")); }},
        {"folder", [this] { ASSERT_TRUE(stateFile().createDirectory()); }},
        {"other device type", [this] {
             // Well-formed XML with the expected root tag, so it gets past the parser; only the
             // device type does not fit.
             ASSERT_TRUE(stateFile().replaceWithText(
                 "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:9\" audioDeviceRate=\"48000\"/>"));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Also removes the folder made by the case before, which would otherwise stand in the way
        // of writing a file.
        stateFile().deleteRecursively();
        c.make();
        // Constructed after the case has prepared the path, because the state is read at
        // construction.
        VxAudioDeviceHandler handler;
        ASSERT_NE(nullDevice(handler), nullptr);
        EXPECT_EQ(handler.getAudioDeviceManager().getCurrentAudioDeviceType(), "Null");
    }
    stateFile().deleteRecursively();
}

TEST_F(VxAudioDeviceHandlerTest, SavingKeepsTheOldFileWhenNothingOrNothingWholeCanBeWritten)
{
    ASSERT_TRUE(stateFile().getParentDirectory().createDirectory());
    // The comment attribute marks the text as foreign: a state written by the manager would not
    // contain it, so equality shows that the file was left untouched.
    const juce::String custom = "<DEVICESETUP deviceType=\"Null\" audioOutputDeviceName=\"Null Output\" "
                                "audioDeviceRate=\"88200\" comment=\"mine\"/>";
    {
        // Started without a saved state and nothing chosen since: the manager has no state to save.
        VxAudioDeviceHandler handler;
        // Written only after the handler has started, so the handler has not loaded this state and
        // still has none to save.
        ASSERT_TRUE(stateFile().replaceWithText(custom));
        handler.saveAudioDeviceState();
        EXPECT_EQ(stateFile().loadFileAsString(), custom);
    }

    // A folder in the file's place cannot be replaced: the error is reported and the folder stays.
    stateFile().deleteFile();
    // Creates the folder along with a file inside. Being non-empty, the folder cannot simply be
    // replaced, and the file later shows that its content survived.
    ASSERT_TRUE(stateFile().getChildFile("keep").create());
    {
        VxAudioDeviceHandler handler;
        ASSERT_TRUE(handler.setDeviceSampleRate(48000.0, false));
        // Drops earlier entries, so the error found below must come from this save.
        m_log.clear();
        handler.saveAudioDeviceState();
        EXPECT_TRUE(m_log.contains("Error occurred."));
    }
    EXPECT_TRUE(stateFile().getChildFile("keep").existsAsFile());
    // Counts plain files only. The folder in the state file's place is not included, hence 0 here
    // and not 1.
    EXPECT_EQ(stateFile().getParentDirectory().findChildFiles(juce::File::findFiles, false, "*",
                                                              juce::File::FollowSymlinks::no).size(),
              0)
        << "no temporary file is left behind";
    stateFile().deleteRecursively();
}

TEST_F(VxAudioDeviceHandlerTest, DeviceInfoIsLogged)
{
    VxAudioDeviceHandler handler;
    ASSERT_TRUE(handler.setDeviceSampleRate(48000.0, false));
    m_log.clear();
    handler.logAudioDeviceInfo();
    // Four lines cover the set-up, separator included, and five the open device. The last ends
    // after its colon because no error has occurred.
    EXPECT_EQ(logTail(9), (std::vector<std::string>{"Current Audio Setup:", " + Device Name: Null Output",
                                                    " + Sample Rate: 48000", "--------------------",
                                                    "Current Audio Device Info:", " + Device Type: Null",
                                                    " + Device Name: Null Output", " + Sample Rate: 48000",
                                                    " + Last Error : "}));

    handler.getAudioDeviceManager().closeAudioDevice();
    m_log.clear();
    handler.logAudioDeviceInfo();
    const auto lines = m_log.texts();
    // With the device closed, the NULL line ends the log, so six lines remain in place of nine.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.back(), " + Device is NULL.");
}

TEST_F(VxAudioDeviceHandlerTest, ComponentPublishesTheHandlerAndTheNullTypeNeedsTheEnvironment)
{
    VX::Lifecycle::VxComponent_AudioDeviceHandler component;
    EXPECT_EQ(component.getComponentId(), VX::Lifecycle::VxComponentId::AudioDeviceHandler);
    component.create();
    // Valid only between create and destroy, as destroy takes the interface out of the registry
    // again.
    auto* handler = InterfaceManager::getTypedInterface<VX::Audio::VxIAudioDeviceHandler>();
    EXPECT_EQ(handler->getDeviceSampleRate(), 44100.0);
    component.destroy();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VX::Audio::VxIAudioDeviceHandler>());

    // Replaces the fixture's value null for the rest of this test and has to stand before the
    // handler, whose list of device types depends on it.
    ScopedEnvironmentValue otherDevice("QUORVIN_AUDIO_DEVICE", "alsa");
    VxAudioDeviceHandler withoutNull;
    for (auto* type : withoutNull.getAudioDeviceManager().getAvailableDeviceTypes())
        EXPECT_NE(type->getTypeName(), "Null");
}
