// Where each command of the table leads when the command manager performs it: the audio controller and the
// dialog launcher are recording stand-ins; the main component's own commands and the section commands reach
// neither (those targets are checked with the real main component).

#include "CommandHandlerFixture.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Support/ScopedEnvironmentValue.h"
#include "UserInterface/Command/VxCommands.h"

#include <gmock/gmock.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace VxCommandActionsTestCases
{
using namespace VX::UI;
namespace
{

// One line per call: the operation and its arguments as text.
class CallLog
{
public:
    // Joins the operation and its values into one string, so add("audio.offsetSamples", -10)
    // stores "audio.offsetSamples(-10)". The stream keeps its default format: a bool comes out as
    // 1 or 0 and 1.0 as 1, which is the spelling the expected table below uses.
    template <typename... Values>
    void add(const std::string& operation, const Values&... values)
    {
        std::ostringstream line;
        line << operation << '(';
        // Empty before the first value and set to ", " after each one by the fold, so two values
        // give "a, b". With no values the fold does nothing and the line is the operation followed
        // by "()".
        const char* separator = "";
        ((line << separator << values, separator = ", "), ...);
        line << ')';
        calls.push_back(line.str());
    }
    std::vector<std::string> calls;
};

// Operations that change playback are recorded; the queries return fixed values and leave no
// trace, so a command that first asks for the state doesn't add a line to the log.
class RecordingAudioController : public VxIAudioController
{
public:
    explicit RecordingAudioController(CallLog& log) : m_log(log) {}
    void setRunLevel(RunLevel) override {}
    void prepareToPlay(int, double) override {}
    void getNextAudioBlock(const juce::AudioSourceChannelInfo&) override {}
    void releaseResources() override {}
    void startPlayback() override { m_log.add("audio.startPlayback"); }
    void stopPlayback() override { m_log.add("audio.stopPlayback"); }
    bool isPlaying() override { return false; }
    // No entry of the expected table names this call or setMute, so a production command that
    // reached either would fail the comparison.
    void setPlayAnalogPreview(bool analog) override { m_log.add("audio.setPlayAnalogPreview", analog); }
    void setMute(bool mute) override { m_log.add("audio.setMute", mute); }
    bool isMuted() override { return false; }
    void setPlayheadPosition(int sample) override { m_log.add("audio.setPlayheadPosition", sample); }
    void offsetPlayheadPositionSamples(int samples) override { m_log.add("audio.offsetSamples", samples); }
    void offsetPlayheadPositionSeconds(double seconds) override { m_log.add("audio.offsetSeconds", seconds); }
    void offsetPlayheadPositionRevolutions(int turns) override { m_log.add("audio.offsetRevolutions", turns); }
    void stepPlayheadPosition(bool forward) override { m_log.add("audio.step", forward); }
    void skipPlayhead(bool forward) override { m_log.add("audio.skip", forward); }
    void returnToLastPlayPosition() override { m_log.add("audio.returnToLastPlayPosition"); }
    int getPlayheadPosition() override { return 0; }
    float getCurrentVUValue(int) override { return -1.0f; }
    float getCurrentPeakHoldValue(int) override { return -1.0f; }
    VX::Audio::VxAudioRenderingPause stopPlaybackSynchronously() override { return {}; }

private:
    // Shared with the dialog recorder, which keeps calls to both targets in one list and in the
    // order they happened.
    CallLog& m_log;
};

// Names the parent a dialog is centred on by the name of the component.
class RecordingDialogs : public VxIDialogs
{
public:
    explicit RecordingDialogs(CallLog& log) : m_log(log) {}
    void setRunLevel(RunLevel) override {}
    void showLayoutSettings(juce::Component* p) override { add("showLayoutSettings", p); }
    void showAnalysisSettings(juce::Component* p) override { add("showAnalysisSettings", p); }
    void showGrooveStatistics(juce::Component* p) override { add("showGrooveStatistics", p); }
    void showHelp(juce::Component* p, juce::String anchor) override
    {
        // The quotes make an empty anchor visible: the line reads dialogs.showHelp(main, "") and
        // not one that ends in a bare comma.
        m_log.add("dialogs.showHelp", name(p), "\"" + anchor.toStdString() + "\"");
    }
    void showAcknowledgements(juce::Component* p) override { add("showAcknowledgements", p); }
    void showWhatsNew(juce::Component* p) override { add("showWhatsNew", p); }
    void showAbout(juce::Component* p) override { add("showAbout", p); }
    // There is no parent to name, so this bypasses add() and the line ends in an empty pair of
    // brackets.
    void showEffectsDialogTest() override { m_log.add("dialogs.showEffectsDialogTest"); }
    void showApplicationSettings(juce::Component* p) override { add("showApplicationSettings", p); }
    void showProjectInfo(juce::Component* p) override { add("showProjectInfo", p); }
    void showExportDialog(juce::Component* p) override { add("showExportDialog", p); }
    void showPresetDialog(juce::Component* p) override { add("showPresetDialog", p); }
    void showSavePresetDialog(juce::Component* p) override { add("showSavePresetDialog", p); }
    void showSendCrashLogDialog(juce::Component* p) override { add("showSendCrashLogDialog", p); }
    void showTestDialog(juce::Component* p) override { add("showTestDialog", p); }
    void showDebugSettingsDialog(juce::Component* p) override { add("showDebugSettingsDialog", p); }

private:
    static std::string name(juce::Component* parent)
    {
        // A dialog may be given no parent. Writing "null" tells that case apart from a component,
        // whose own name is printed.
        return parent != nullptr ? parent->getName().toStdString() : std::string("null");
    }
    void add(const std::string& operation, juce::Component* parent) { m_log.add("dialogs." + operation, name(parent)); }

    CallLog& m_log;
};

// Puts recording targets in place of the fixture's silent ones and gives the command table a main
// view to centre its dialogs on. Both happen before a test calls initialise().
class CommandActionsTest : public Quorvin::Test::CommandHandlerFixture
{
protected:
    void SetUp() override
    {
        CommandHandlerFixture::SetUp();
        // The launcher of the fixture opens nothing and records nothing: this one records.
        InterfaceManager::removeInterface<VxIDialogs>();
        InterfaceManager::setInterface<VxIDialogs>(&m_recording_dialogs);
        InterfaceManager::removeInterface<VxIAudioController>();
        InterfaceManager::setInterface<VxIAudioController>(&m_recording_audio);
        // RecordingDialogs prints this name, which is where "main" in the expected lines comes
        // from.
        m_main_view.setName("main");
        // The record section is left unset here: the dialogs centred on it get none.
        m_previous_binder = VxCommands::installMainComponentBinder(
            [this](VxCommands& commands) { commands.m_main_component_view = &m_main_view; });
    }

    void TearDown() override
    {
        // The installed binder captures this test object, so the previous one must be back before
        // the object goes away, or a later table would be built through a dangling pointer.
        VxCommands::installMainComponentBinder(std::move(m_previous_binder));
        InterfaceManager::removeInterface<VxIAudioController>();
        InterfaceManager::setInterface<VxIAudioController>(&m_audio);
        InterfaceManager::removeInterface<VxIDialogs>();
        InterfaceManager::setInterface<VxIDialogs>(&m_dialogs);
        CommandHandlerFixture::TearDown();
    }

    // Declared ahead of the two recorders, which hold references to it, so it is constructed
    // before them and destroyed after them.
    CallLog m_calls;
    RecordingAudioController m_recording_audio{m_calls};
    RecordingDialogs m_recording_dialogs{m_calls};
    juce::Component m_main_view;
    VxCommands::Binder m_previous_binder;
};
} // namespace

// Runs each production command once and compares what the recorders saw with the table. A command
// missing from the table must succeed as well, but without leaving a line.
TEST_F(CommandActionsTest, EveryCommandReachesItsTargetWithItsFixedArguments)
{
    // The commands not listed reach the main component or a section, neither of which is bound here.
    const std::map<VxCommandIdentifier, std::string> expected{
        {ProjectExport, "dialogs.showExportDialog(main)"},
        {ProjectInfo, "dialogs.showProjectInfo(main)"},
        {PresetLoad, "dialogs.showPresetDialog(main)"},
        {PresetSave, "dialogs.showSavePresetDialog(main)"},
        {PresetDelete, "dialogs.showSavePresetDialog(main)"},
        {PresetEdit, "dialogs.showPresetDialog(main)"},
        {ShowLayoutSettings, "dialogs.showLayoutSettings(main)"},
        {ShowAnalysisSettings, "dialogs.showAnalysisSettings(null)"},
        {ShowApplicationSettings, "dialogs.showApplicationSettings(main)"},
        {ShowGrooveStatistics, "dialogs.showGrooveStatistics(null)"},
        {TransportReturnToLastPlayPosition, "audio.returnToLastPlayPosition()"},
        {TransportSkipToNextTrack, "audio.skip(1)"},
        {TransportSkipToPreviousTrack, "audio.skip(0)"},
        {TransportForward, "audio.step(1)"},
        {TransportForward1smpl, "audio.offsetSamples(1)"},
        {TransportForward10smpl, "audio.offsetSamples(10)"},
        {TransportForwardOneRevolution, "audio.offsetRevolutions(1)"},
        {TransportForward1ms, "audio.offsetSeconds(0.001)"},
        {TransportForward10ms, "audio.offsetSeconds(0.01)"},
        {TransportForward100ms, "audio.offsetSeconds(0.1)"},
        {TransportForward1000ms, "audio.offsetSeconds(1)"},
        {TransportRewind, "audio.step(0)"},
        {TransportRewind1smpl, "audio.offsetSamples(-1)"},
        {TransportRewind10smpl, "audio.offsetSamples(-10)"},
        {TransportRewindOneRevolution, "audio.offsetRevolutions(-1)"},
        {TransportRewind1ms, "audio.offsetSeconds(-0.001)"},
        {TransportRewind10ms, "audio.offsetSeconds(-0.01)"},
        {TransportRewind100ms, "audio.offsetSeconds(-0.1)"},
        {TransportRewind1000ms, "audio.offsetSeconds(-1)"},
        {HelpShowHelp, "dialogs.showHelp(main, \"\")"},
        {HelpWhatsNew, "dialogs.showWhatsNew(main)"},
        {HelpAbout, "dialogs.showAbout(null)"},
        {HelpShowAcknowledgements, "dialogs.showAcknowledgements(main)"},
    };
    initialise();
    auto& manager = m_handler->getCommandManager();

    // Production ids run without gaps from 1 to num_production_items, so counting through them
    // covers commands the expected table doesn't mention.
    for (int value = 1; value <= num_production_items; ++value)
    {
        const auto id = static_cast<VxCommandIdentifier>(value);
        SCOPED_TRACE(std::string(getEnumValueName(id)));
        // Cleared on each pass so that a line left by the previous command can't be taken for this
        // one's.
        m_calls.calls.clear();
        // The false asks JUCE for a synchronous call, so the action has finished before the log is
        // read below.
        EXPECT_TRUE(manager.invokeDirectly(id, false));
        const auto row = expected.find(id);
        if (row == expected.end())
        {
            EXPECT_THAT(m_calls.calls, testing::IsEmpty());
        }
        else
        {
            // ElementsAre accepts exactly one line, so a command that called its target twice, or
            // called a second target, would fail here.
            EXPECT_THAT(m_calls.calls, testing::ElementsAre(row->second));
        }
    }
}

// Changes the builder's launcher after the table has been built and checks that the existing
// commands follow the change, which they couldn't if their actions had stored the pointer at build
// time.
TEST_F(CommandActionsTest, DialogCommandsReadTheLauncherWhenTheyRun)
{
    initialise();
    auto& builder = m_handler->getCommandBuilder();
    CallLog laterCalls;
    RecordingDialogs laterDialogs(laterCalls);
    builder.m_dialogs = &laterDialogs;
    EXPECT_TRUE(m_handler->executeCommand(HelpAbout));
    // Without a launcher the command still counts as executed and opens nothing. Ending on null
    // also leaves the handler, which lives until TearDown(), no pointer to the local laterDialogs.
    builder.m_dialogs = nullptr;
    EXPECT_TRUE(m_handler->executeCommand(ProjectInfo));

    EXPECT_THAT(laterCalls.calls, testing::ElementsAre("dialogs.showAbout(null)"));
    // The recorder registered in SetUp() must have seen neither command, not even the one run
    // without a launcher.
    EXPECT_THAT(m_calls.calls, testing::IsEmpty());
}

// Counts the stop requests delivered while it lives.
class StopTestCounter : public VxMessageListener<StopTestCounter>
{
public:
    // Registration happens on construction, so a counter must exist before the stop command is
    // run.
    StopTestCounter() { VxMessageHandler::registerMessageCallback(this, &StopTestCounter::onStop); }
    void onStop(const VxMessageStopTest&) { ++count; }
    int count = 0;
};

// Builds a fresh table under four values of the access variable. Of these, "1" alone adds the
// three developer commands; an empty value, "0" and "yes" leave the production set as it is.
TEST_F(CommandActionsTest, TheDeveloperCommandsExistOnlyWithDeveloperAccess)
{
    const std::vector<VxCommandIdentifier> developerIds{TestStartTestDialog, TestStopTest, TestEffectDialog};
    for (const char* value : {"", "0", "yes", "1"})
    {
        SCOPED_TRACE(std::string("QUORVIN_DEVELOPER=") + value);
        const bool on = std::string(value) == "1";
        // Must be in place before the handler is created and its table built, and stays in force
        // until the end of this pass.
        const Quorvin::Test::ScopedEnvironmentValue access(VxCommands::developerAccessVariable, value);
        // A table built in an earlier pass reflects that pass's value, so each pass needs its own
        // handler. The new one is constructed before the assignment destroys the old one.
        m_handler = std::make_unique<Quorvin::Test::CommandHandlerUnderTest>();
        m_handler->setRunLevel(Interfaceable::Initializing);
        // Drops what creating the handler logged, so the check below sees just the failed checks
        // that building the table reports.
        m_log.clear();
        initialise();
        EXPECT_THAT(Quorvin::Test::reportedFailedChecks(m_log), testing::IsEmpty());

        juce::Array<juce::CommandID> all;
        m_handler->getAllCommands(all);
        // With 66 production commands this is 69 when access is on and 66 otherwise.
        EXPECT_EQ(all.size(), num_production_items + (on ? 3 : 0));
        for (const auto id : developerIds)
            EXPECT_EQ(all.contains(id), on) << id;
        // These two ids stay out of the table in all four passes, even with access on.
        EXPECT_FALSE(all.contains(DebugSettingsDialog));
        EXPECT_FALSE(all.contains(TestRaiseAssert));
        if (!on)
            continue;

        const std::vector<std::pair<VxCommandIdentifier, char>> keys{
            {TestStartTestDialog, 't'}, {TestStopTest, 's'}, {TestEffectDialog, 'f'}};
        for (const auto& [id, key] : keys)
        {
            juce::ApplicationCommandInfo info(id);
            m_handler->getCommandInfo(id, info);
            // An assertion that ends the test, because the next line reads element 0.
            ASSERT_EQ(info.defaultKeypresses.size(), 1);
            EXPECT_EQ(info.defaultKeypresses[0],
                      juce::KeyPress(key, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0));
        }

        // Created anew in this pass, so its count starts at zero and takes in just the stop
        // request sent below.
        StopTestCounter stops;
        m_calls.calls.clear();
        auto& manager = m_handler->getCommandManager();
        EXPECT_TRUE(manager.invokeDirectly(TestStartTestDialog, false));
        EXPECT_TRUE(manager.invokeDirectly(TestEffectDialog, false));
        EXPECT_TRUE(manager.invokeDirectly(TestStopTest, false));
        // The stop command posts a message where the other two call the launcher directly, so the
        // message loop has to run before its effect can be counted.
        deliverPosted();
        EXPECT_THAT(m_calls.calls,
                    testing::ElementsAre("dialogs.showTestDialog(main)", "dialogs.showEffectsDialogTest()"));
        EXPECT_EQ(stops.count, 1);
    }
}
} // namespace VxCommandActionsTestCases
