/*
 * Owns the project data, the project settings and the application settings, and applies the state
 * machine's events to them through its track, groove and project processing members. The handlers
 * for track, side and load events pause playback first, let the processing member do its work and
 * bring the project state flags up to date last. A new project is set up in projectNew under a
 * write hold that the caller must already have, while the recovery of unreadable application
 * settings takes the lock itself. Presets and the display units reach the settings through
 * resolvers that are installed for the lifetime of the handler.
 */
#include "Components/ProjectHandling/VxProjectHandler.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataItemGroupHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxApplicationSettingsWrite.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/ProjectHandling/VxPlaybackPause.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/StateMachine/VxEventProjectProcessing.h"
#include "Infrastructure/StateMachine/VxIStateMachineClientRegistration.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxFile.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace VX::ProjectHandling
{
namespace
{
void logProjectHandlingLine(StringConcatCustom& line)
{
    logMessage(LogLevelInfo, VxLogCategory::ProjectHandling, line);
}

// On the message thread the project-data lock is only tried; elsewhere it is waited for.
bool takeProjectDataLock(VxProjectDataLock& lock, AccessType access)
{
    // Waiting here would stall the message loop, so a false result is a normal outcome that the
    // caller has to handle.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return lock.tryLock(access);
    lock.lock(access);
    return lock.isLocked();
}

// Something else than a file in the settings file's place (a folder) goes aside, as the reader sets aside the other
// things that are no regular files, so that the settings can be written.
void moveAsideWhatIsNoFile(const juce::File& settingsFile)
{
    // A missing path and a regular file need no move, so calling this before any write does no
    // harm.
    if (!settingsFile.exists() || Util::VxFile::isRegularFile(settingsFile))
        return;
    const auto backup = settingsFile.getSiblingFile(settingsFile.getFileName() + ".bak");
    // The rename takes a folder with its content in one step, for example "a.json" to
    // "a.json.bak". When it fails, the item stays in place and only the log tells.
    const bool moved =
        ::rename(settingsFile.getFullPathName().toRawUTF8(), backup.getFullPathName().toRawUTF8()) == 0;
    StringConcatCustom text;
    text.appendCString(moved ? "The unread file is moved aside as " : "The unread file could not be moved aside as ");
    text.appendJuceString(backup.getFullPathName());
    logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
}
} // namespace

VxProjectHandler::VxProjectHandler()
{
    // The registration interface must exist before this handler is built, as it is dereferenced at
    // once.
    InterfaceManager::getTypedInterface<StateMachine::VxIStateMachineClientRegistration>()->setReceiver(this);
    m_project_state = InterfaceManager::getTypedInterface<VxIProjectState>();
    // Each install call returns what it displaced, and the handler keeps that for its destructor
    // to put back.
    m_previous_display_units_reader = Data::VxDisplayUnitsReader::install(
        [](const VxProjectDataAccess& access) { return access.getApplicationSettings().m_general.m_display_units.get(); });
    // The presets reach the settings this handler holds; the access they pass is checked before.
    m_previous_preset_settings_resolver = Preset::VxPresetApplyTarget::install(
        [this](const VxProjectDataAccess&) -> Data::VxProjectSettings& { return m_project_settings; });
    m_previous_preset_application_settings_resolver = Preset::VxPresetApplyTarget::installApplicationSettings(
        [this](const VxProjectDataAccess&) -> Data::VxApplicationSettings& { return m_application_settings; });
}

VxProjectHandler::~VxProjectHandler()
{
    // Undone in the reverse order of the constructor. The preset resolvers capture this handler,
    // so they have to be replaced before its settings are destroyed.
    Preset::VxPresetApplyTarget::installApplicationSettings(std::move(m_previous_preset_application_settings_resolver));
    Preset::VxPresetApplyTarget::install(std::move(m_previous_preset_settings_resolver));
    Data::VxDisplayUnitsReader::install(std::move(m_previous_display_units_reader));
}

void VxProjectHandler::setRunLevel(RunLevel runLevel)
{
    if (runLevel == RunLevel::Running)
        Data::VxProjectDataItemGroupHandler::getInstance().logHierarchy();
}

juce::String VxProjectHandler::getProjectName() const
{
    return m_project_file_handler.getProjectBundleFile().getFileName();
}

juce::File VxProjectHandler::getFile(const juce::String& fileName)
{
    return m_project_file_handler.getFile(fileName);
}

bool VxProjectHandler::hasFile(const juce::String& fileName)
{
    return m_project_file_handler.hasFile(fileName);
}

std::int64_t VxProjectHandler::getWorkingDirectorySize() const
{
    return m_project_file_handler.getWorkingDirectorySize();
}

void VxProjectHandler::deleteFile(const juce::String& fileName)
{
    m_project_file_handler.deleteFile(fileName);
}

void VxProjectHandler::purgeTemporaryProjectFolder()
{
    m_project_file_handler.purgeTemporaryProjectFolder();
}

void VxProjectHandler::projectNew()
{
    VX_PRECONDITION(VxProjectDataLock::getCurrentAccessType() == AccessType::Write);
    // The job lock is a local that lives until the method returns, so it covers the whole
    // replacement, from the generation change to the reset of the side index.
    const ThreadPool::VxThreadPoolJobLock jobLock(
        ThreadPool::VxThreadPoolJobLock::DeleteAddedJobs | ThreadPool::VxThreadPoolJobLock::CancelAndWait,
        {ThreadPool::MasterThumbnailGeneration, ThreadPool::PreviewThumbnailGeneration, ThreadPool::LoadProject,
         ThreadPool::SaveProjectBundle, ThreadPool::GrooveProcessing},
        VX_SOURCE_LOCATION());
    // Both the generation and the data change within the caller's write hold, so a reader under
    // the lock sees them change together.
    VxProjectGeneration::advance();
    m_project_state->resetFlags();
    m_project_file_handler.resetWorkingDirectory();
    m_project_data.clear();
    // The default preset reaches m_project_settings through the resolver installed by the
    // constructor. Only when it cannot be applied are default-constructed settings assigned, and
    // the display units adopted afterwards, since the assignment would replace them.
    if (InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>()->applyDefaultPreset() != Preset::Result::Ok)
    {
        m_project_settings.assign(Data::VxProjectSettings(), Data::SettingsChangeOrigin::ProjectData_ReadApplicationSettings);
        m_project_settings.adoptCurrentDisplayUnits();
    }

    // Queued behind the settings messages just posted, whose reactions remove IsSaved.
    auto* state = m_project_state;
    // The task captures the state interface and not the handler, so it does not depend on the
    // handler still being there when it runs.
    Threading::VxMainThreadTask::TaskData task;
    task.task = [state] {
        state->addFlag(VxProjectStateFlag::IsSaved);
        state->addFlag(VxProjectStateFlag::IsTemporary);
    };
    // Running the task at once would set IsSaved ahead of the queued settings messages, which
    // would then remove it. As a consequence, neither flag is set by this task yet when projectNew
    // returns.
    task.execute(VX_SOURCE_LOCATION(), Threading::AlwaysPost);
    m_current_side_index = 0;
}

std::int64_t VxProjectHandler::getProjectMemorySize() const
{
    // No lock is taken here, so the caller has to keep the list of sides from changing during the
    // walk. A project without sides gives 0.
    std::int64_t size = 0;
    for (const auto& side : m_project_data.getSides())
        size += side.getMemorySize();
    return size;
}

int VxProjectHandler::getNumSides() const
{
    return m_project_data.getSideCount();
}

void VxProjectHandler::writeApplicationSettingsFile()
{
    m_project_file_handler.writeApplicationSettingsFile();
}

void VxProjectHandler::loadApplicationSettings()
{
    // Only a busy settings file is tried again; an error while reading it has its own recovery and
    // does not lead here.
    if (!tryToLoadApplicationSettings())
        m_application_settings_retry.retryLater();
}

bool VxProjectHandler::tryToLoadApplicationSettings()
{
    // Assigned only when the read returns. After an error it keeps its false, so the method
    // answers true and no retry is asked for.
    bool busy = false;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [this, &busy] { busy = !m_project_file_handler.readApplicationSettingsFile(); },
        [this](ErrorHandling::CatchData&) {
            // Created without taking the lock, so that takeProjectDataLock can choose between
            // trying and waiting by the current thread. Without the lock, the file and the
            // settings both stay untouched.
            VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
            if (!takeProjectDataLock(lock, AccessType::Write))
                return;
            // A file that could not be read is kept aside, and the defaults, not what was read of it, replace it.
            const auto settingsFile = m_project_file_handler.getApplicationSettingsFile();
            // Only a regular file is copied: copying a FIFO or a device would never end.
            if (Util::VxFile::isRegularFile(settingsFile))
            {
                // Copied before the write below puts new content in the file's place. The
                // extension is replaced, so "a.json" is kept as "a.json.bak".
                settingsFile.copyFileTo(settingsFile.withFileExtension(".json.bak"));
                m_application_settings = Data::VxApplicationSettings();
            }
            // Has to come before the write, which needs the path free of a folder or another item
            // that is no regular file.
            moveAsideWhatIsNoFile(settingsFile);
            // A file that cannot be written is reported; the run goes on with the settings in memory.
            VxApplicationSettingsWrite::write(*this);
        },
        ErrorHandling::defaultFinallyInvocationData);
    return !busy;
}

void VxProjectHandler::setCurrentSideIndex(int index)
{
    // With two sides, 5 becomes 1 and -1 becomes 0. Without sides the upper bound would be -1,
    // below the lower one, for which std::clamp is undefined; the inner max holds it at 0.
    m_current_side_index = std::clamp(index, 0, std::max(0, m_project_data.getSideCount() - 1));
}

Data::VxSide& VxProjectHandler::getCurrentSide()
{
    // The index is used as stored; fitting it to the number of sides is left to
    // setCurrentSideIndex.
    return m_project_data.getSideRef(m_current_side_index);
}

const Data::VxSide& VxProjectHandler::getCurrentSide() const
{
    return m_project_data.getSideRefConst(m_current_side_index);
}

void VxProjectHandler::StateEntry(StateId state, EventPtr)
{
    // Entering a state needs no work. The known states are listed so that the default branch
    // asserts on one this client does not expect.
    switch (state)
    {
        case StateId::DiscLayout:
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing: break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxProjectHandler::StateExit(StateId state, EventPtr)
{
    switch (state)
    {
        // Sides and tracks may have changed during these two states, so the list is logged as they
        // end.
        case StateId::ProjectProcessing:
        case StateId::TracksProcessing: logSideAndTrackList(); break;
        case StateId::DiscLayout:
        case StateId::GrooveProcessing: break;
        default: VX_ASSERT(!"Unknown StateEvent id in switch case"); break;
    }
}

void VxProjectHandler::logSideAndTrackList() const
{
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // The lock is only tried: when the data are in use, the list is left out of the log instead of
    // holding up the state change.
    if (!lock.tryLock(AccessType::Read))
        return;
    // Kept until the method returns, so that it spans the heading and all side and track lines.
    const VxLogBlockGuard block;
    StringConcatCustom heading;
    heading.appendCString("Side and track list:");
    logProjectHandlingLine(heading);
    const auto& sides = m_project_data.getSides();
    for (std::size_t sideIndex = 0; sideIndex < sides.size(); ++sideIndex)
    {
        StringConcatCustom sideLine;
        sideLine.appendCString("   SideIndex:");
        sideLine.append(std::to_string(sideIndex));
        logProjectHandlingLine(sideLine);
        const auto& tracks = sides[sideIndex].getTracks();
        for (std::size_t trackIndex = 0; trackIndex < tracks.size(); ++trackIndex)
        {
            StringConcatCustom trackLine;
            trackLine.appendCString("      TrackIndex:");
            trackLine.append(std::to_string(trackIndex));
            trackLine.appendCString(", Name:");
            trackLine.append(tracks[trackIndex].getMasterFilePath().toStdString());
            trackLine.appendCString(", SamplesCount:");
            trackLine.append(std::to_string(tracks[trackIndex].getSampleCount()));
            logProjectHandlingLine(trackLine);
        }
    }
}

void VxProjectHandler::onSwitchCurrentSide(std::shared_ptr<VxEventSwitchCurrentSide> event)
{
    // The pause must stay in a named local: it then lasts until the handler returns, whereas a
    // discarded result would end it before the index changes.
    const auto pause = pausePlaybackForDataChange();
    setCurrentSideIndex(event->getSideIndex());
}

void VxProjectHandler::onAddTracks(std::shared_ptr<VxEventAddTracks> event)
{
    const auto pause = pausePlaybackForDataChange();
    // A project to which nothing was added has not changed.
    if (m_track_processing.handleEventAddFiles(std::move(event)))
        updateFlagsAfterTrackChange(true);
}

void VxProjectHandler::onAddSide(std::shared_ptr<VxEvent<3>> event)
{
    const auto pause = pausePlaybackForDataChange();
    m_track_processing.handleEventAddSide(std::move(event));
    updateFlagsAfterSideAdded();
}

void VxProjectHandler::onRemoveSides(std::shared_ptr<VxEventRemoveSides> event)
{
    const auto pause = pausePlaybackForDataChange();
    m_track_processing.handleEventRemoveSides(std::move(event));
    // Removing sides can take the last tracks with them, so HasTrackData is worked out again.
    updateFlagsAfterTrackChange(true);
}

void VxProjectHandler::onRemoveTracks(std::shared_ptr<VxEventRemoveTracks> event)
{
    const auto pause = pausePlaybackForDataChange();
    m_track_processing.handleEventRemoveTracks(std::move(event));
    updateFlagsAfterTrackChange(true);
}

void VxProjectHandler::onMoveTracks(std::shared_ptr<VxEventMoveTracks> event)
{
    const auto pause = pausePlaybackForDataChange();
    m_track_processing.handleEventMoveTracks(std::move(event));
    // Moving tracks outdates groove data but neither adds nor removes a track, so HasTrackData is
    // left as it is.
    updateFlagsAfterTrackChange(false);
}

// The groove processing keeps playback paused for as long as a run or a clear lasts.
void VxProjectHandler::onGenerateGroove(std::shared_ptr<VxEventGenerateGroove> event)
{
    m_groove_processing.handleEventGenerateGroove(std::move(event));
}

void VxProjectHandler::onClearGroove(std::shared_ptr<VxEvent<16>> event)
{
    m_groove_processing.handleEventClearGroove(std::move(event));
}

void VxProjectHandler::onCancelGrooveProcessing(std::shared_ptr<VxEvent<17>> event)
{
    m_groove_processing.handleEventCancelGrooveProcessing(std::move(event));
}

Data::VxProjectData& VxProjectHandler::getProjectData(const VxProjectDataAccess& access)
{
    // The access is checked before the reference is handed out. The reference carries no
    // protection of its own and must not be used beyond that access.
    access.doTypeCheck();
    return m_project_data;
}

Data::VxProjectSettings& VxProjectHandler::getProjectSettings(const VxProjectDataAccess& access)
{
    access.doTypeCheck();
    return m_project_settings;
}

bool VxProjectHandler::isProjectStateSet(SignalProcessing::VxGrooveProjectStateFlag flag) const
{
    // The number of the flag is passed on unchanged, so the groove module's flag values must agree
    // with those of the project state.
    return m_project_state->isFlagSet(static_cast<int>(flag));
}

void VxProjectHandler::onNewProject(std::shared_ptr<VxEvent<9>> event)
{
    // No flags are updated in this handler, unlike after a load; projectNew resets them and posts
    // the new ones itself.
    const auto pause = pausePlaybackForDataChange();
    m_project_processing.handleEventProjectNew(std::move(event));
}

void VxProjectHandler::onLoadProject(std::shared_ptr<VxEventProjectProcessing<10>> event)
{
    const auto pause = pausePlaybackForDataChange();
    m_project_processing.handleEventProjectLoad(std::move(event));
    updateFlagsAfterLoad();
}

// A save that failed leaves the flags as they were: the project on disk is not the one in memory. The
// sender is told the save has ended only once the flags tell its outcome, so it may read them on waking.
void VxProjectHandler::onSaveProject(std::shared_ptr<VxEventProjectProcessing<11>> event)
{
    // The event is passed as a copy of the shared pointer and not moved, because it is still
    // needed for the signal below.
    if (m_project_processing.handleEventProjectSave(event))
        updateFlagsAfterSave();
    // Signalled after an unsuccessful save as well, since the sender would otherwise go on
    // waiting.
    event->getPromiseEvent().signal(Threading::SynchronizationId::SaveProject);
}

void VxProjectHandler::updateFlagsAfterTrackChange(bool updateTrackData)
{
    m_project_state->removeFlag(VxProjectStateFlag::IsSaved);
    // Without groove data nothing has been derived from the tracks yet, so there is nothing to
    // mark as outdated.
    if (m_project_state->isFlagSet(VxProjectStateFlag::HasGrooveData))
    {
        m_project_state->addFlag(VxProjectStateFlag::GrooveNeedsUpdate);
        m_project_state->addFlag(VxProjectStateFlag::AnalysisNeedsUpdate);
        m_project_state->addFlag(VxProjectStateFlag::PreviewNeedsUpdate);
    }
    if (updateTrackData)
        updateHasTrackData();
}

void VxProjectHandler::updateFlagsAfterSideAdded()
{
    // Unlike a track change, an added side leaves the groove and track flags alone.
    m_project_state->removeFlag(VxProjectStateFlag::IsSaved);
}

void VxProjectHandler::updateFlagsAfterLoad()
{
    // The reset comes first, as it would otherwise wipe the flags set after it. HasTrackData is
    // then derived from the loaded data.
    m_project_state->resetFlags();
    m_project_state->addFlag(VxProjectStateFlag::IsSaved);
    m_project_state->removeFlag(VxProjectStateFlag::IsTemporary);
    updateHasTrackData();
}

void VxProjectHandler::updateFlagsAfterSave()
{
    // No reset here, in contrast to a load: saving does not alter the data, so the groove and
    // track flags remain valid.
    m_project_state->addFlag(VxProjectStateFlag::IsSaved);
    m_project_state->removeFlag(VxProjectStateFlag::IsTemporary);
}

void VxProjectHandler::updateHasTrackData()
{
    // Removed first, so that the flag goes when the last track has gone. It is therefore briefly
    // unset even while tracks remain.
    m_project_state->removeFlag(VxProjectStateFlag::HasTrackData);
    if (!m_project_data.hasNoTracks())
        m_project_state->addFlag(VxProjectStateFlag::HasTrackData);
}
} // namespace VX::ProjectHandling
