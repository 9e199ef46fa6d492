#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"
#include "Main/VxShutDownHandler.h"
#include "UserInterface/Appearance/VxColourMap.h"
#include "UserInterface/Command/VxCommandKeyListener.h"
#include "UserInterface/Command/VxCommands.h"
#include "UserInterface/Common/VxIUserInteraction.h"
#include "UserInterface/Menu/VxMenuBar.h"
#include "UserInterface/Sections/Analysis/VxAnalysisSection.h"
#include "UserInterface/Sections/AnalysisControl/VxAnalysisControlSection.h"
#include "UserInterface/Sections/Meter/VxMeterSection.h"
#include "UserInterface/Sections/PresetControl/VxPresetControlSection.h"
#include "UserInterface/Sections/Record/RenderComponent.h"
#include "UserInterface/Sections/Record/VxRecordSection.h"
#include "UserInterface/Sections/Scope/VxScopeSection.h"
#include "UserInterface/Sections/Status/VxStatusSection.h"
#include "UserInterface/Sections/Tracks/VxTracksSection.h"
#include "UserInterface/Sections/TransportControl/VxTransportControlSection.h"
#include "UserInterface/Sections/Waveform/VxWaveformSection.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

class VxIAudioController;

namespace VX::ProjectHandling
{
class VxIProjectState;
class VxIProjectHandler;
} // namespace VX::ProjectHandling
namespace VX::StateMachine
{
class VxIStateMachine;
}
namespace VX::UI
{
class VxICommandHandler;
class VxProgressBar;
}
namespace VX::ThreadPool
{
class VxIThreadPool;
class VxProgressConsumer;
} // namespace VX::ThreadPool
namespace VX::Test
{
class VxITestManager;
class VxProgressTestStatus;
}
namespace VX::Config
{
class VxIConfigManager;
}

namespace VX::UI
{
class VxCommandStateSender;
}

namespace VX::Main
{

// The main window's content: owns the menu bar, the sections and the helpers of the window, lays the
// sections out, refreshes the playback views while audio plays and opens a project file dropped on it.
// Built once, after every component exists; message thread only.
class MainComponent : public juce::Component,
                      public UI::VxUIComponent,
                      public juce::FileDragAndDropTarget,
                      public juce::Timer,
                      public StateMachine::VxIStateMachineListener,
                      public Data::VxProjectDataChangeNotificationClient<MainComponent>,
                      public VxMessageListener<MainComponent>
{
public:
    MainComponent();
    ~MainComponent() override;

    // The one instance, or nullptr while there is none.
    static MainComponent* getInstance();

    UI::VxMenuBar& getMenuBar() { return m_menu_bar; }
    // Hands keys to the commands; the window adds it too, for keys that reach the window itself.
    juce::KeyListener& getCommandKeys() { return *m_command_keys; }
    UI::VxTracksSection& getTracksSection() { return m_tracks_section; }
    UI::VxRecordSection& getRecordSection() { return m_record_section; }
    UI::VxScopeSection& getScopeSection() { return m_scope_section; }
    UI::VxWaveformSection& getWaveformSection() { return m_waveform_section; }
    UI::VxTransportControlSection& getTransportControlSection() { return m_transport_control_section; }
    UI::VxPresetControlSection& getPresetControlSection() { return m_preset_control_section; }

    // No state-machine event waits and every message posted has been delivered.
    bool isApplicationIdle();

    // Starts the refresh timer at the configured refresh rate; stops it when the rate is 0 or less.
    void startRefreshTimer();

    // The project commands. Each returns at once: the work is done by the state machine's events.
    void handleCommandApplicationQuit();
    void handleCommandProjectNew();
    // Opens the project file (a dropped file or one handed over by another instance); with an empty file the
    // user chooses one. Unsaved work is asked about first.
    virtual void handleCommandProjectOpen(const juce::File& file);
    void handleCommandProjectSave();
    void handleCommandProjectSaveAs();
    void handleCommandProjectGenerate();
    void handleCommandProjectClear();
    void handleCommandTransportTogglePlayback();
    void handleCommandTransportSkipToTimestamp();
    void handleCommandTransportPlayDigitalMaster();
    void handleCommandTransportPlayAnalogPreview();
    void handleCommandAnalysisShowGrooveWidth();
    void handleCommandAnalysisShowGrooveDepth();
    void handleCommandAnalysisShowLand();
    void handleCommandAnalysisShowStylusVelocity();
    void handleCommandAnalysisShowGrooveView();
    void handleCommandAnalysisShowScopeView();
    void handleCommandHelpContactSupport();
    void handleCommandHelpFeedback();

    // The quit the framework asks for (the window's close button): starts the shutdown directly.
    void quitViaFramework();
    // The quit the system asks for (a stop signal): starts the shutdown without asking about unsaved work,
    // which nobody may be there to answer. Refused while processing runs, it comes again when processing ends.
    void quitOnStopRequest();

    // Asks whether the open project should be saved.
    UI::VxUserResponse askUserToSaveProject();
    // Asks about unsaved work, then: Cancel drops the continuation; No runs it at once; Yes saves and runs it
    // on a pool worker (a job named after the reason) once the save has ended, and only if it succeeded.
    UI::VxUserResponse checkAndSaveUnsavedDataSync(const std::string& reason, std::function<void()> continuation);
    // Posts the loading of the file; with an empty file the user chooses one first. Any thread.
    void loadProject(juce::File file);
    // (started or nothing to save, the posted save event or none). Save-as and a temporary project ask for
    // the target file; a cancelled choice answers (false, none).
    std::pair<bool, std::shared_ptr<VxEventSaveProject>> saveProjectAsync(bool saveAs);

    // The address of the maker's page with the given path ("/support/").
    static juce::URL getWebPage(const juce::String& path);

    // Recomposes the window title: "Quorvin", the stage of a build before release, the project title, the
    // bundle's file name and an asterisk while there are unsaved changes.
    void updateWindowState();
    // Tells once per run, on entering the resting state, that the temporary data folder's volume runs short.
    void checkDiskCapacity();

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

protected:
    // Where every quit of this window starts: the shutdown handler.
    virtual void initiateShutdown(Lifecycle::ApplicationExitCode exitCode, const std::string& reason, bool force);

public:

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    // Inside the window a click on a part that takes no keys gives them to this component, whose keys are the
    // commands'; Tab from here starts the focus order of the controls at either end.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    bool isFileDragActive() const { return m_file_drag_active; }
    // The window that shows the progress of loading, saving and groove processing.
    UI::VxProgressBar& getProgressBar() const { return *m_progress_bar; }
    bool isQuitAllowed() const { return m_quit_allowed; }
    bool isQuitUnderway() const { return m_shutdown_handler.isQuitUnderway(); }

private:
    void lookUpInterfaces();
    void registerMessageCallbacks();
    void createProgressConsumer();
    void addSections();
    void watchCommandManager();
    void createCommandStateSender();
    void layoutBottomRow();
    void layoutTopRow();
    void showPlayheadTime();
    void bindCommands(UI::VxCommands& commands);
    void showAnalysisView(bool grooveView);
    void selectPlayMode(bool analogPreview);

    void handleMessageProjectMetadataChanged(const VxMessageProjectMetadataChanged& message);
    void handleMessageProjectStateFlagsChanged(const VxMessageProjectStateFlagsChanged& message);
    void handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& message);
    void handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& message);
    void handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& message);
    void handleMessagePreviewSettingsChanged(const VxMessagePreviewSettingsChanged& message);
    void handleMessageShowMessageBox(const VxMessageShowMessageBox& message);
    void handleMessageAudioPlaybackPositionChanged(const VxMessageAudioPlaybackPositionChanged& message);
    void handleMessageClearingError(const VxMessageClearingError& message);
    void showErrorWithoutAnnouncing(UI::VxIUserInteraction& interaction,
                                    const std::shared_ptr<ErrorHandling::VxErrorData_Base>& error);
    void askWhetherGrooveShouldUpdate();
    void enterDiscLayout(const EventPtr& event);
    void enterProcessingState();

    friend class Lifecycle::VxShutDownHandler;

    class KeysTraverser;

    // First of the members: the record view's colour maps read the project settings while the sections are built.
    struct ColourMapSettingsInstallation
    {
        ColourMapSettingsInstallation();
        ~ColourMapSettingsInstallation();
        UI::VxColourMap::SettingsReader m_previous_reader;
    };
    ColourMapSettingsInstallation m_colour_map_settings;

    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    ProjectHandling::VxIProjectHandler* m_project_handler = nullptr;
    VxIAudioController* m_audio_controller = nullptr;
    StateMachine::VxIStateMachine* m_state_machine = nullptr;
    UI::VxICommandHandler* m_command_handler = nullptr;
    ThreadPool::VxIThreadPool* m_thread_pool = nullptr;
    Test::VxITestManager* m_test_manager = nullptr;
    Config::VxIConfigManager* m_config_manager = nullptr;

    std::shared_ptr<UI::VxCommandStateSender> m_command_state_sender;
    std::unique_ptr<UI::VxCommandKeyListener> m_command_keys;
    UI::VxMenuBar m_menu_bar;
    juce::TooltipWindow m_tooltip_window;
    bool m_quit_allowed = true;
    bool m_file_drag_active = false;
    bool m_low_disk_notice_shown = false;

    UI::VxTracksSection m_tracks_section;
    UI::RenderComponent m_render_component;
    UI::VxRecordSection m_record_section;
    UI::VxScopeSection m_scope_section;
    UI::VxPresetControlSection m_preset_control_section;
    UI::VxTransportControlSection m_transport_control_section;
    UI::VxAnalysisControlSection m_analysis_control_section;
    UI::VxAnalysisSection m_analysis_section;
    UI::VxWaveformSection m_waveform_section;
    UI::VxMeterSection m_meter_section;
    UI::VxStatusSection m_status_section;

    std::unique_ptr<Test::VxProgressTestStatus> m_progress_test_status;
    std::shared_ptr<UI::VxProgressBar> m_progress_bar;
    std::shared_ptr<ThreadPool::VxProgressConsumer> m_progress_consumer;
    Test::AutomatedTest::VxAutomatedTests m_automated_tests;
    Lifecycle::VxShutDownHandler m_shutdown_handler{this};
    UI::VxCommands::Binder m_previous_command_binder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
} // namespace VX::Main
