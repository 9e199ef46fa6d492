/*
 * Turns the stored preview audio of a project into sound files, one for each side or one for each
 * track, through a page of options. The page works on m_settings, a copy filled by loadSettings,
 * and updateSettings rebuilds the controls from that copy. Export first writes the copy back to
 * the application settings and then runs writePreview, which holds one read lock while it checks
 * the audio, makes the folder and copies the samples. Nothing is exported until loadSettings has
 * succeeded once, which m_has_settings records.
 */
#include "UserInterface/Windows/Export/VxExportDialogAnalogPreview.h"

#include "Components/FileHandlers/VxAudioFileWriter.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Controls/VxFileControl.h"
#include "UserInterface/Controls/VxRadioControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Windows/Export/VxExportFiles.h"
#include "UserInterface/Windows/Export/VxExportedFiles.h"

namespace VX::UI
{
namespace
{
constexpr auto previewControlsChange = static_cast<Data::NotificationAction>(4096);

using PreviewLock = ProjectHandling::VxProjectDataLock;

// Gives the one-based track number from a zero-based index, padded to two digits: 0 gives 01, 8
// gives 09 and 9 gives 10.
juce::String previewTrackNumber(int index)
{
    return (index < 9 ? "0" : "") + juce::String(index + 1);
}

// Whether every side's stored preview covers its samples and its tracks add up to them: the export copies
// the stored buffer and must not read past it.
bool previewCoversEverySide(const Data::VxProjectData& project)
{
    // Without the project state or its preview flag the stored buffers count as absent, so the
    // sides are not looked at.
    const auto* state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();
    if (state == nullptr || !state->isFlagSet(ProjectHandling::VxProjectStateFlag::HasPreviewData))
        return false;
    for (const auto& side : project.getSides())
    {
        const int count = side.getMetadata().m_audio_sample_count.get();
        // Summed in a wider type than the int sample counts, so that many long tracks cannot
        // overflow before the comparison.
        long long tracks = 0;
        for (const auto& track : side.getTracks())
            tracks += track.getSampleCount();
        const auto& preview = side.getPreviewAudio();
        // A side of 1000 samples passes with tracks of 400 and 600 and a stereo preview of at
        // least 1000 samples; tracks of 400 and 500 fail it. A side with a count of 0 may have a
        // preview without channels, since nothing is copied from it.
        if (count < 0 || tracks != count || preview.getNumSamples() < count || (count > 0 && preview.getNumChannels() < 2))
            return false;
    }
    return true;
}
} // namespace

VxExportDialogAnalogPreview::VxExportDialogAnalogPreview()
{
    registerWithDispatcher();
    addAndMakeVisible(m_audio_group);
    addAndMakeVisible(m_export_group);
    addAndMakeVisible(m_export_button);
    addAndMakeVisible(m_back_button);

    VxExportFiles::setUpPageButtons(*this, m_export_button, [this] { exportAction(); }, m_back_button, [this] {
        if (onBack)
            onBack();
    });

    // When the project data is busy the page opens with its buttons but without controls, and
    // m_load calls loadSettings again later.
    if (!loadSettings())
        m_load.retryLater();
}

bool VxExportDialogAnalogPreview::loadSettings()
{
    {
        // The inner scope releases the read lock before the controls are built. On failure it
        // returns with m_settings and m_has_settings untouched, so the call can simply be
        // repeated.
        PreviewLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return false;
        m_settings = lock.getAccess().getApplicationSettings().m_export.m_preview;
        m_has_settings = true;
    }
    updateSettings();
    // The groups are placed by their own heights, which change with the controls just added, so
    // the layout has to run again.
    resized();
    return true;
}

VxExportDialogAnalogPreview::~VxExportDialogAnalogPreview()
{
    unregisterFromDispatcher();
}

void VxExportDialogAnalogPreview::updateSettings()
{
    // Lives until the end of the method and so spans the building of all the controls below.
    const Data::VxNotificationChangeInfo changeInfo(previewControlsChange);

    m_audio_group.setTitle(Resources::translateText(Resources::TextIdDialogExportAudioOptionsGroup));
    // Each group is emptied first because this method runs again on every rebuild and would
    // otherwise add its controls twice.
    m_audio_group.clearControls();
    m_audio_group.addControl(new VxRadioControl(m_settings.m_export_audio_format), 0);
    m_audio_group.addControl(new VxSwitchControl(m_settings.m_export_merge_tracks, true, 0), 0);
    // Issue markers are offered only for merged files in a format other than FLAC. Leaving the
    // switch out does not clear the setting, so the earlier choice shows again once both
    // conditions hold.
    if (m_settings.m_export_audio_format.get() != Data::VxExportAudioFormat::FLAC
        && m_settings.m_export_merge_tracks.get())
        m_audio_group.addControl(new VxSwitchControl(m_settings.m_export_include_issues, true, 0), 0);

    m_export_group.setTitle(Resources::translateText(Resources::TextIdDialogExportExportOptionsGroup));
    m_export_group.clearControls();
    m_export_group.addControl(
        new VxFileControl(m_settings.m_export_path,
                          Resources::translateText(Resources::TextIdDialogExportSelectExportDirectory)),
        0);
}

void VxExportDialogAnalogPreview::resized()
{
    // Leaves 20 pixels at each side: in a page 600 wide and 400 high the groups are 560 wide, and
    // Export sits at x 480, y 355.
    const int width = getWidth() - 40;
    m_audio_group.setBounds(20, 25, width, m_audio_group.getHeight());
    m_export_group.setBounds(20, m_audio_group.getBottom() + 20, width, m_export_group.getHeight());
    m_export_button.setBounds(getWidth() - 20 - 100, getHeight() - 20 - 25, 100, 25);
    m_back_button.setBounds(20, getHeight() - 20 - 25, 100, 25);
}

void VxExportDialogAnalogPreview::paint(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(Style::VxColourId::DialogBackground));
}

void VxExportDialogAnalogPreview::applySettings()
{
    // The lines after the check use the access without a further test, so they count on
    // abandonBusy not returning.
    PreviewLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    if (!lock.isLocked())
        VxExportFiles::abandonBusy();
    lock.getAccess().getApplicationSettings().m_export.m_preview = m_settings;
}

void VxExportDialogAnalogPreview::exportAction()
{
    // A page built while the data was busy holds the defaults: storing them would overwrite the user's choices.
    if (!m_has_settings)
        VxExportFiles::abandonBusy();
    // Stored before the export, so the choices are kept even if writing fails. The write lock ends
    // with applySettings, before writePreview asks for its read lock.
    applySettings();
    exportAnalogPreview();
    VxExportFiles::hideDialogWindow(*this);
}

void VxExportDialogAnalogPreview::createExportDirectory(juce::File& folder, const juce::File& base,
                                                        const juce::String& title)
{
    folder = VxExportFiles::createFolder(base, title);
}

void VxExportDialogAnalogPreview::exportAnalogPreview()
{
    VxExportedFiles written;
    written.run([&] { writePreview(written); });
}

void VxExportDialogAnalogPreview::writePreview(VxExportedFiles& written)
{
    // Held to the end of the method, because project, the sides and their preview buffers are used
    // by reference throughout the copying.
    PreviewLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        VxExportFiles::abandonBusy();
    const auto access = lock.getAccess();
    const auto& project = access.getProjectData();
    const double rate = Lifecycle::getProjectSampleRate();
    // Checked before the folder is made, so a project without a rate or with an incomplete preview
    // leaves nothing on disk.
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Internal::Uninitialized>(
        VX_SOURCE_LOCATION(), rate > 0.0 && previewCoversEverySide(project));

    juce::File folder;
    // Has to come before createExportDirectory: once the folder exists, the parents that were
    // missing can no longer be told from those already there.
    written.addMissingFolders(m_settings.m_export_path.get());
    createExportDirectory(folder, m_settings.m_export_path.get(), project.getMetadata().getProjectTitle());
    written.addCreatedFolder(folder);

    const bool merge = m_settings.m_export_merge_tracks.get();
    const bool includeIssues = m_settings.m_export_include_issues.get();
    const auto format = m_settings.m_export_audio_format.get();
    const juce::String ext = format == Data::VxExportAudioFormat::FLAC ? ".flac" : ".wav";
    const bool metric = access.getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;

    for (const auto& side : project.getSides())
    {
        const auto name = "Preview - Side " + VxExportFiles::legalName(side.getLabel());
        const int count = side.getMetadata().m_audio_sample_count.get();
        const auto& preview = side.getPreviewAudio();
        if (merge)
        {
            const auto markers = includeIssues ? VxExportFiles::trackAndIssueMarkers(side, metric)
                                               : VxExportFiles::trackMarkers(side);
            // The file is registered with written before the writer gets it, so it is on record
            // even if opening or writing fails.
            FileHandling::VxAudioFileWriter writer(written.add(folder.getChildFile(VxExportFiles::fittedName(name, ext))),
                                                   rate, format, markers);
            // A count of 0 would mean the whole buffer to the writer.
            if (count > 0)
                writer.write(preview, 0, count);
            writer.close();
            continue;
        }
        // Start of the current track in the side's preview. With tracks of 400 and 600 samples the
        // writes are 0 to 399 and 400 to 999. The sum stays within int because
        // previewCoversEverySide found it equal to the side's count.
        int offset = 0;
        const auto& tracks = side.getTracks();
        for (int i = 0; i < static_cast<int>(tracks.size()); ++i)
        {
            const auto& track = tracks[static_cast<std::size_t>(i)];
            const auto stem = name + " - " + previewTrackNumber(i) + " - " + VxExportFiles::legalName(track.getTitle());
            FileHandling::VxAudioFileWriter writer(written.add(folder.getChildFile(VxExportFiles::fittedName(stem, ext))),
                                                   rate, format);
            const int samples = track.getSampleCount();
            // An empty track must skip the write, as a count of 0 would put the whole side into
            // its file. The file is still opened and closed, and offset does not move.
            if (samples > 0)
                writer.write(preview, offset, samples);
            writer.close();
            offset += samples;
        }
    }
    // Reached only after every writer was closed without an error.
    written.finish();
    VxExportFiles::showFinishedMessage(folder, nullptr);
}

void VxExportDialogAnalogPreview::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // The format and merge choices decide which switches the page shows, so a change that passes
    // this test leads to a rebuild of the page.
    if (VxExportFiles::isAudioSettingsChange(data))
        VxExportFiles::postRebuild(*this);
}

Data::VxNotificationProfile VxExportDialogAnalogPreview::getNotificationProfile()
{
    return VxExportFiles::audioSettingsProfile();
}
} // namespace VX::UI
