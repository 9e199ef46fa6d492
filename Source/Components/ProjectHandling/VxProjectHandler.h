#pragma once

#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/Presets/detail/VxPresetApplyTarget.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxDisplayUnitsReader.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/ProjectHandling/VxGrooveProcessing.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectProcessing.h"
#include "Components/ProjectHandling/VxTrackProcessing.h"
#include "Infrastructure/StateMachine/VxIStateMachineActions.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "SignalProcessing/Common/VxIGrooveProcessingProject.h"

#include <atomic>

namespace VX::ProjectHandling
{
// Owns the project in memory (model, settings, application settings, working folder) and is the state
// machine's receiver: every transition action is a member. Needs the state machine, the thread pool and the
// project state registered before it is made.
class VxProjectHandler : public VxIProjectHandler,
                         public StateMachine::VxIStateMachineListener,
                         public StateMachine::VxIStateMachineActions,
                         public SignalProcessing::VxIGrooveProcessingProject
{
public:
    VxProjectHandler();
    ~VxProjectHandler() override;

    VxProjectHandler(const VxProjectHandler&) = delete;
    VxProjectHandler& operator=(const VxProjectHandler&) = delete;

    // At Running the item groups are logged once.
    void setRunLevel(RunLevel runLevel) override;

    juce::String getProjectName() const override;
    juce::File getFile(const juce::String& fileName) override;
    bool hasFile(const juce::String& fileName) override;
    std::int64_t getWorkingDirectorySize() const override;
    void deleteFile(const juce::String& fileName) override;
    void purgeTemporaryProjectFolder() override;
    void projectNew() override;
    std::int64_t getProjectMemorySize() const override;
    int getNumSides() const override;
    void writeApplicationSettingsFile() override;
    void loadApplicationSettings() override;

    Data::VxProjectData& getProjectData() override { return m_project_data; }
    const Data::VxProjectData& getProjectData() const { return m_project_data; }
    Data::VxProjectSettings& getProjectSettings() override { return m_project_settings; }
    const Data::VxProjectSettings& getProjectSettings() const { return m_project_settings; }
    Data::VxApplicationSettings& getApplicationSettings() override { return m_application_settings; }
    const Data::VxApplicationSettings& getApplicationSettings() const { return m_application_settings; }
    int getCurrentSideIndex() const override { return m_current_side_index; }
    void setCurrentSideIndex(int index) override;
    Data::VxSide& getCurrentSide();
    const Data::VxSide& getCurrentSide() const;
    VxProjectFileHandler& getProjectFileHandler() { return m_project_file_handler; }

    // What a groove run reaches through the access of its write hold, and the flags it asks about.
    Data::VxProjectData& getProjectData(const VxProjectDataAccess& access) override;
    Data::VxProjectSettings& getProjectSettings(const VxProjectDataAccess& access) override;
    bool isProjectStateSet(SignalProcessing::VxGrooveProjectStateFlag flag) const override;

    // Leaving ProjectProcessing or TracksProcessing logs the side and track list.
    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    void onSwitchCurrentSide(std::shared_ptr<VxEventSwitchCurrentSide> event) override;
    void onAddTracks(std::shared_ptr<VxEventAddTracks> event) override;
    void onAddSide(std::shared_ptr<VxEvent<3>> event) override;
    void onRemoveSides(std::shared_ptr<VxEventRemoveSides> event) override;
    void onRemoveTracks(std::shared_ptr<VxEventRemoveTracks> event) override;
    void onMoveTracks(std::shared_ptr<VxEventMoveTracks> event) override;
    void onNewProject(std::shared_ptr<VxEvent<9>> event) override;
    void onLoadProject(std::shared_ptr<VxEventProjectProcessing<10>> event) override;
    void onSaveProject(std::shared_ptr<VxEventProjectProcessing<11>> event) override;
    void onGenerateGroove(std::shared_ptr<VxEventGenerateGroove> event) override;
    void onClearGroove(std::shared_ptr<VxEvent<16>> event) override;
    void onCancelGrooveProcessing(std::shared_ptr<VxEvent<17>> event) override;

    // The flag updates that follow the track and project actions, whatever the outcome of their processing.
    // After tracks were added, sides or tracks removed (updateTrackData) or tracks moved (not):
    // not saved, groove data out of date, HasTrackData as the project now is.
    void updateFlagsAfterTrackChange(bool updateTrackData);
    void updateFlagsAfterSideAdded();
    void updateFlagsAfterLoad();
    void updateFlagsAfterSave();

    // "Side and track list:" and a line per side and track, left out when the project data is busy.
    void logSideAndTrackList() const;

private:
    void updateHasTrackData();
    // False while the message thread finds the project data busy: the file is read again once they are free.
    bool tryToLoadApplicationSettings();

    std::atomic<int> m_current_side_index{0};
    VxProjectFileHandler m_project_file_handler;
    Data::VxProjectData m_project_data;
    Data::VxProjectSettings m_project_settings;
    Data::VxApplicationSettings m_application_settings;
    VxIProjectState* m_project_state = nullptr;
    // The settings groups read the display units of these application settings while the handler lives.
    Data::VxDisplayUnitsReader::Reader m_previous_display_units_reader;
    Preset::VxPresetApplyTarget::Resolver m_previous_preset_settings_resolver;
    Preset::VxPresetApplyTarget::ApplicationSettingsResolver m_previous_preset_application_settings_resolver;
    VxProjectProcessing m_project_processing{*this};
    VxTrackProcessing m_track_processing{&m_project_file_handler};
    VxProjectDataRetry m_application_settings_retry{[this] { return tryToLoadApplicationSettings(); }};
    // Last, so that it goes first: its run and clear jobs reach back into the members above.
    VxGrooveProcessing m_groove_processing{*this};
};
} // namespace VX::ProjectHandling
