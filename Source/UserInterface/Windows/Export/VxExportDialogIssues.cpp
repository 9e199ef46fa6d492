/*
 * Writes the issues of a project to a single CSV or HTML file, with the sorting, filters and
 * columns chosen on the page. loadSettings fills the copy in m_settings, updateSettings builds the
 * controls on it, and the Export button runs exportAction. The export itself takes the
 * project-data lock in short, separate steps: once to gather the sources, once for the title, and
 * then inside the writer. The settings are stored last, after the file is written and the window
 * hidden.
 */
#include "UserInterface/Windows/Export/VxExportDialogIssues.h"

#include "Components/FileHandlers/VxIssueCSVWriter.h"
#include "Components/FileHandlers/VxIssueWriter.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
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
constexpr auto issuesControlsChange = static_cast<Data::NotificationAction>(4096);

using IssuesLock = ProjectHandling::VxProjectDataLock;
} // namespace

VxExportDialogIssues::VxExportDialogIssues()
{
    addAndMakeVisible(m_filter_group);
    addAndMakeVisible(m_parameter_group);
    addAndMakeVisible(m_export_group);
    addAndMakeVisible(m_export_button);
    addAndMakeVisible(m_back_button);

    VxExportFiles::setUpPageButtons(*this, m_export_button, [this] { exportAction(); }, m_back_button, [this] {
        if (onBack)
            onBack();
    });

    // The page can open while the data is busy; m_load then repeats loadSettings, and until it
    // succeeds the groups stay empty and exportAction refuses to run.
    if (!loadSettings())
        m_load.retryLater();
}

bool VxExportDialogIssues::loadSettings()
{
    {
        // Only the copying of the settings needs the lock, so the scope ends it before any control
        // is created. A failed attempt changes nothing.
        IssuesLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return false;
        m_settings = lock.getAccess().getApplicationSettings().m_export.m_issues;
        m_has_settings = true;
    }
    updateSettings();
    // Needed after updateSettings because each group's position depends on the height of the group
    // above it.
    resized();
    return true;
}

void VxExportDialogIssues::updateSettings()
{
    // Kept as a named local so that it lasts while the controls below are created.
    const Data::VxNotificationChangeInfo changeInfo(issuesControlsChange);

    m_filter_group.setTitle(Resources::translateText(Resources::TextIdDialogExportFilterOptionsGroup));
    m_filter_group.clearControls();
    m_filter_group.addControl(new VxRadioControl(m_settings.m_issue_sorting), 0);
    m_filter_group.addControl(new VxRadioControl(m_settings.m_issue_level_filter), 0);

    m_parameter_group.setTitle(Resources::translateText(Resources::TextIdDialogExportParameterOptionsGroup));
    m_parameter_group.clearControls();
    // One switch for each measured value, in the order of this list; a further parameter needs
    // only its setting added here.
    for (auto* item : {&m_settings.m_export_issue_velocity, &m_settings.m_export_issue_width,
                       &m_settings.m_export_issue_depth, &m_settings.m_export_issue_land})
        m_parameter_group.addControl(new VxSwitchControl(*item, true, 0), 0);

    m_export_group.setTitle(Resources::translateText(Resources::TextIdDialogExportExportOptionsGroup));
    m_export_group.clearControls();
    m_export_group.addControl(new VxRadioControl(m_settings.m_export_issue_format), 0);
    m_export_group.addControl(
        new VxFileControl(m_settings.m_export_path,
                          Resources::translateText(Resources::TextIdDialogExportSelectExportDirectory)),
        0);
}

void VxExportDialogIssues::resized()
{
    // The three groups are stacked with gaps of 10 pixels. If the filter group is 80 high it ends
    // at 100, and the parameter group starts at 110.
    const int width = getWidth() - 40;
    m_filter_group.setBounds(20, 20, width, m_filter_group.getHeight());
    m_parameter_group.setBounds(20, m_filter_group.getBottom() + 10, width, m_parameter_group.getHeight());
    m_export_group.setBounds(20, m_parameter_group.getBottom() + 10, width, m_export_group.getHeight());
    m_export_button.setBounds(getWidth() - 20 - 100, getHeight() - 20 - 25, 100, 25);
    m_back_button.setBounds(20, getHeight() - 20 - 25, 100, 25);
}

void VxExportDialogIssues::paint(juce::Graphics& g)
{
    g.fillAll(m_style->getColour(Style::VxColourId::DialogBackground));
}

void VxExportDialogIssues::applySettings()
{
    // Write access is needed to replace the stored issue settings. If it is not granted,
    // abandonBusy must leave the method, since the next statement uses the lock.
    IssuesLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    if (!lock.isLocked())
        VxExportFiles::abandonBusy();
    lock.getAccess().getApplicationSettings().m_export.m_issues = m_settings;
}

void VxExportDialogIssues::exportAction()
{
    // A page built while the data was busy holds the defaults: storing them would overwrite the user's choices.
    if (!m_has_settings)
        VxExportFiles::abandonBusy();
    // An exception from the export skips both following calls, so the window stays open and the
    // stored settings keep their old values.
    exportIssues();
    VxExportFiles::hideDialogWindow(*this);
    applySettings();
}

void VxExportDialogIssues::createExportDirectory(const juce::File& base, juce::File& folder)
{
    juce::String title;
    {
        // Takes a lock of its own, which ends before the folder is made, so the disk work does not
        // hold up other users of the project data. writeIssues has already let go of its lock when
        // it calls this.
        IssuesLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            VxExportFiles::abandonBusy();
        title = lock.getAccess().getProjectData().getMetadata().getProjectTitle();
    }
    folder = VxExportFiles::createFolder(base, title);
}

void VxExportDialogIssues::exportIssues()
{
    VxExportedFiles written;
    written.run([&] { writeIssues(written); });
}

void VxExportDialogIssues::writeIssues(VxExportedFiles& written)
{
    // Optional because the sources can only be built under the lock, inside the block below, yet
    // must outlive that block for the writers.
    std::optional<FileHandling::VxReportSources> sources;
    {
        IssuesLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            VxExportFiles::abandonBusy();
        const auto access = lock.getAccess();
        sources.emplace(FileHandling::VxReportSources{access.getProjectData(), access.getProjectSettings(),
                                                      access.getApplicationSettings().m_general});
    }
    juce::File folder;
    // Notes which parent folders are missing while that can still be seen; after
    // createExportDirectory they would exist.
    written.addMissingFolders(m_settings.m_export_path.get());
    createExportDirectory(m_settings.m_export_path.get(), folder);
    written.addCreatedFolder(folder);

    // The writers take the project-data lock themselves.
    juce::File file;
    if (m_settings.m_export_issue_format.get() == Data::VxExportIssueFormat::Csv)
    {
        // The name goes through written before writing starts, so a partly written file is on
        // record as well.
        file = written.add(folder.getChildFile("Issues.csv"));
        // A false result is treated like a busy project, because the writer needs the lock at this
        // point.
        if (!FileHandling::VxIssueCSVWriter(m_settings, *sources).write(file))
            VxExportFiles::abandonBusy();
    }
    else
    {
        file = written.add(folder.getChildFile("Issues.html"));
        if (!FileHandling::VxIssueWriter(m_settings, *sources).write(file))
            VxExportFiles::abandonBusy();
    }
    // Creating a file that already exists succeeds and leaves its content alone, so this does not
    // disturb the finished report.
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::File::Write>(
        VX_SOURCE_LOCATION(), file.create().wasOk(), file.getFullPathName().toStdString());
    // Marks the export as complete, so it must stay behind the last step that can fail.
    written.finish();
    VxExportFiles::showFinishedMessage(folder, nullptr);
}
} // namespace VX::UI
