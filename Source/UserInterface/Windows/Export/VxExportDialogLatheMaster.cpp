/*
 * Produces the material for cutting a lathe master: a cut sheet, a calibration tone and the audio
 * of each side, merged or split by track, with the side and track effects applied. The page edits
 * the copy in m_settings, and exportAction stores that copy before it exports. writeLatheMaster
 * works in a fixed order, since the cut sheet writer needs the project-data lock for itself: the
 * first lock is released before the sheet is written, and a second one is taken for the audio.
 * VxExportedFiles follows each file and folder from the start, and is told of the end only when
 * all of them are done.
 */
#include "UserInterface/Windows/Export/VxExportDialogLatheMaster.h"

#include "Components/FileHandlers/VxAudioFileWriter.h"
#include "Components/FileHandlers/VxCutSheetWriter.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Controls/VxFileControl.h"
#include "UserInterface/Controls/VxRadioControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Windows/Export/VxExportFiles.h"
#include "UserInterface/Windows/Export/VxExportedFiles.h"

#include <optional>

namespace VX::UI
{
namespace
{
constexpr auto latheMasterControlsChange = static_cast<Data::NotificationAction>(4096);
constexpr double calibrationToneSeconds = 30.0;

using LatheMasterLock = ProjectHandling::VxProjectDataLock;

// Creates an empty file to prove that the place is writable, and raises a write error with the
// full path if that fails. A file that already exists passes unchanged.
void latheMasterVerifyFileCreated(const juce::File& file)
{
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::File::Write>(
        VX_SOURCE_LOCATION(), file.create().wasOk(), file.getFullPathName().toStdString());
}

// Processes a copy of the track's audio through the side's chain, then through the track's own.
juce::AudioBuffer<float> latheMasterProcessedTrack(const Data::VxTrack& track,
                                                    SignalProcessing::VxAudioProcessorChain& sideChain, double rate)
{
    // The effects work in place, so they run on this copy and the project's master audio stays as
    // it is. The caller must have prepared sideChain.
    juce::AudioBuffer<float> audio;
    audio.makeCopyOf(track.getMasterAudio());
    auto trackChain = track.getEffects().createAudioProcessors();
    // The block size is the whole track because the audio goes through in one call: a track of
    // 480000 samples is one block of 480000.
    trackChain.prepareToPlay(rate, track.getSampleCount());
    sideChain.processBlock(audio);
    trackChain.processBlock(audio);
    // Only the track's chain is released here; the side's chain is still needed for the next
    // track.
    trackChain.releaseResources();
    return audio;
}

juce::String latheMasterTrackNumber(int index)
{
    // Pads to two digits, so 9 gives 09 and 10 gives 10, and the files sort in track order.
    return (index <= 9 ? "0" : "") + juce::String(index);
}
} // namespace

VxExportDialogLatheMaster::VxExportDialogLatheMaster()
{
    registerWithDispatcher();
    addAndMakeVisible(m_audio_group);
    addAndMakeVisible(m_cut_sheet_group);
    addAndMakeVisible(m_export_group);
    addAndMakeVisible(m_export_button);
    addAndMakeVisible(m_back_button);

    VxExportFiles::setUpPageButtons(*this, m_export_button, [this] { exportAction(); }, m_back_button, [this] {
        if (onBack)
            onBack();
    });

    // If the data is busy now, m_load tries again later, and the page shows its groups without
    // controls until then.
    if (!loadSettings())
        m_load.retryLater();
}

bool VxExportDialogLatheMaster::loadSettings()
{
    {
        // The lock covers the copy of the settings and nothing more. Returning false leaves the
        // page as it was, which lets m_load repeat the call.
        LatheMasterLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return false;
        m_settings = lock.getAccess().getApplicationSettings().m_export.m_lathe_master;
        m_has_settings = true;
    }
    updateSettings();
    // The new controls change the group heights, and resized stacks the groups by those heights.
    resized();
    return true;
}

VxExportDialogLatheMaster::~VxExportDialogLatheMaster()
{
    // Undoes the registration of the constructor while the members are still alive, so no
    // notification reaches a page that is partly destroyed.
    unregisterFromDispatcher();
}

void VxExportDialogLatheMaster::updateSettings()
{
    // Has to stay a named variable: a temporary would be gone before the first control is made.
    const Data::VxNotificationChangeInfo changeInfo(latheMasterControlsChange);

    m_audio_group.setTitle(Resources::translateText(Resources::TextIdDialogExportAudioOptionsGroup));
    m_audio_group.clearControls();
    m_audio_group.addControl(new VxRadioControl(m_settings.m_export_audio_format), 0);
    m_audio_group.addControl(new VxSwitchControl(m_settings.m_export_merge_tracks, true, 0), 0);
    // The issue switch appears only when tracks are merged and the format is not FLAC, so changing
    // either of those choices changes the content of this group.
    if (m_settings.m_export_audio_format.get() != Data::VxExportAudioFormat::FLAC
        && m_settings.m_export_merge_tracks.get())
        m_audio_group.addControl(new VxSwitchControl(m_settings.m_export_include_issues, true, 0), 0);

    m_cut_sheet_group.setTitle(Resources::translateText(Resources::TextIdDialogExportCutSheetOptionsGroup));
    m_cut_sheet_group.clearControls();
    m_cut_sheet_group.addControl(new VxSwitchControl(m_settings.m_export_include_track_list, true, 0), 0);
    m_cut_sheet_group.addControl(new VxRadioControl(m_settings.m_display_units_export_lathe_master), 0);

    m_export_group.setTitle(Resources::translateText(Resources::TextIdDialogExportExportOptionsGroup));
    m_export_group.clearControls();
    m_export_group.addControl(
        new VxFileControl(m_settings.m_export_path,
                          Resources::translateText(Resources::TextIdDialogExportSelectExportDirectory)),
        0);
}

void VxExportDialogLatheMaster::resized()
{
    const int margin = 20;
    // One margin on each side: a page 640 wide gives groups of 600, and a page 500 high puts both
    // buttons at y 455.
    const int width = getWidth() - 2 * margin;
    m_audio_group.setBounds(margin, margin, width, m_audio_group.getHeight());
    m_cut_sheet_group.setBounds(margin, m_audio_group.getBottom() + margin, width, m_cut_sheet_group.getHeight());
    m_export_group.setBounds(margin, m_cut_sheet_group.getBottom() + margin, width, m_export_group.getHeight());
    m_export_button.setBounds(getWidth() - margin - 100, getHeight() - margin - 25, 100, 25);
    m_back_button.setBounds(margin, getHeight() - margin - 25, 100, 25);
}

void VxExportDialogLatheMaster::paint(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(Style::VxColourId::DialogBackground));
}

void VxExportDialogLatheMaster::applySettings()
{
    // The lock lasts for this method only, so it is free again when exportAction goes on to the
    // export, which takes read locks of its own.
    LatheMasterLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    if (!lock.isLocked())
        VxExportFiles::abandonBusy();
    lock.getAccess().getApplicationSettings().m_export.m_lathe_master = m_settings;
}

void VxExportDialogLatheMaster::exportAction()
{
    // A page built while the data was busy holds the defaults, not the user's settings: storing them
    // would overwrite the user's choices.
    if (!m_has_settings)
        VxExportFiles::abandonBusy();
    // Comes first so that a failed export does not lose the choices made on the page.
    applySettings();
    exportLatheMaster();
    VxExportFiles::hideDialogWindow(*this);
}

void VxExportDialogLatheMaster::createExportDirectory(const juce::File& base, juce::File& folder)
{
    // The title is copied out under the lock, and the folder is made after the lock has ended. A
    // busy project stops the export here, before there is a folder.
    juce::String title;
    {
        LatheMasterLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            VxExportFiles::abandonBusy();
        title = lock.getAccess().getProjectData().getMetadata().getProjectTitle();
    }
    folder = VxExportFiles::createFolder(base, title);
}

void VxExportDialogLatheMaster::exportLatheMaster()
{
    VxExportedFiles written;
    written.run([&] { writeLatheMaster(written); });
}

void VxExportDialogLatheMaster::writeLatheMaster(VxExportedFiles& written)
{
    const auto format = m_settings.m_export_audio_format.get();
    const juce::String ext = format == Data::VxExportAudioFormat::FLAC ? ".flac" : ".wav";
    const double rate = Lifecycle::getProjectSampleRate();
    // The calibration tone and the masters need the project's rate: refused before anything is written.
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::Uninitialized>(VX_SOURCE_LOCATION(),
                                                                                           rate > 0.0);

    juce::File folder;
    // Must run before the folder is made, while it can still be seen which parents of the export
    // path are missing.
    written.addMissingFolders(m_settings.m_export_path.get());
    createExportDirectory(m_settings.m_export_path.get(), folder);
    written.addCreatedFolder(folder);

    {
        LatheMasterLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            VxExportFiles::abandonBusy();
        const auto access = lock.getAccess();
        // Gathered while the lock is held, since all three parts come from the project data.
        const FileHandling::VxCutSheetSources sources{access.getProjectData(), access.getProjectSettings(),
                                                      access.getApplicationSettings().m_general};
        lock.unlock();
        const auto cutSheet = written.add(folder.getChildFile("Cut Sheet.html"));
        // Tests the target before the sheet is generated, so an unwritable folder stops the export
        // early with the path in the error.
        latheMasterVerifyFileCreated(cutSheet);
        // The writer takes the project-data lock itself.
        FileHandling::VxCutSheetWriter(
            m_settings.m_display_units_export_lathe_master.get() == Data::VxDisplayUnits::Metric,
            m_settings.m_export_include_track_list.get(), sources)
            .write(cutSheet);
    }

    const auto calibrationFile = written.add(folder.getChildFile("Calibration" + ext));
    latheMasterVerifyFileCreated(calibrationFile);

    // A new lock for the rest of the export, as the first was given up for the cut sheet. It stays
    // until all sides are written, because settings, the sides and their tracks are used by
    // reference.
    LatheMasterLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        VxExportFiles::abandonBusy();
    const auto access = lock.getAccess();
    const auto& settings = access.getProjectSettings();
    const bool mergeTracks = m_settings.m_export_merge_tracks.get();
    const bool includeIssues = m_settings.m_export_include_issues.get();
    // The general display unit applies to the issue markers, whereas the cut sheet above uses the
    // unit chosen on this page.
    const bool metric = access.getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;

    FileHandling::VxAudioFileWriter calibration(calibrationFile, rate, format);
    // The level follows from the input sensitivity set for the lathe in this project, so the tone
    // differs between projects with different lathe settings.
    calibration.writeCalibrationTone(settings.m_layout.m_lathe.m_input_sensitivity.get().value(),
                                     calibrationToneSeconds);

    for (const auto& side : access.getProjectData().getSides())
    {
        const auto name = "Master - Side " + VxExportFiles::legalName(side.getLabel());
        // One chain for the whole side, prepared once and used for its tracks in order. What its
        // effects keep from one track thus carries over into the next, with merged and with
        // separate files alike.
        auto sideChain = side.getEffects().createAudioProcessors();
        sideChain.prepareToPlay(rate, -1);
        if (mergeTracks)
        {
            const auto markers = includeIssues ? VxExportFiles::trackAndIssueMarkers(side, metric)
                                               : VxExportFiles::trackMarkers(side);
            // One writer takes all the tracks in turn, so the merged file holds them one after
            // another without gaps between the writes.
            FileHandling::VxAudioFileWriter writer(written.add(folder.getChildFile(VxExportFiles::fittedName(name, ext))),
                                                   rate, format, markers);
            // The processed buffer holds exactly one track, so it is written from 0 with a count
            // of 0, which means the whole buffer to the writer.
            for (const auto& track : side.getTracks())
                writer.write(latheMasterProcessedTrack(track, sideChain, rate), 0, 0);
            writer.close();
        }
        else
        {
            const auto& tracks = side.getTracks();
            for (int i = 0; i < static_cast<int>(tracks.size()); ++i)
            {
                const auto& track = tracks[static_cast<std::size_t>(i)];
                const auto stem = name + " - " + latheMasterTrackNumber(i) + " " + VxExportFiles::legalName(track.getTitle());
                // Each track gets a writer of its own, without markers, since the file starts and
                // ends with the track.
                FileHandling::VxAudioFileWriter writer(
                    written.add(folder.getChildFile(VxExportFiles::fittedName(stem, ext))), rate, format);
                writer.write(latheMasterProcessedTrack(track, sideChain, rate), 0, 0);
                writer.close();
            }
        }
        // Only after the last track of the side, in both branches, because every track goes
        // through this chain.
        sideChain.releaseResources();
    }
    calibration.close();
    // Let go before the message, so the project data is not held while the user reads it. No
    // reference into the project may be used from here on.
    lock.unlock();
    written.finish();
    VxExportFiles::showFinishedMessage(folder, this);
}

void VxExportDialogLatheMaster::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // Which switches are shown depends on the format and merge settings, so a change to the audio
    // settings calls for a rebuild.
    if (VxExportFiles::isAudioSettingsChange(data))
        VxExportFiles::postRebuild(*this);
}

Data::VxNotificationProfile VxExportDialogLatheMaster::getNotificationProfile()
{
    // Should match the test in projectDataItemChanged, which acts on nothing but audio settings
    // changes.
    return VxExportFiles::audioSettingsProfile();
}
} // namespace VX::UI
