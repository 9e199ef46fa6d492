/*
 * Turns titles, tracks and issues into the names, folders and cue markers of an export, and wires
 * up the buttons and rebuilds of the export pages. It keeps no state of its own; pages, folders
 * and sides come in as parameters. The name functions and the folder creation share one cut by
 * bytes, so their results keep to the same limit. A busy project leaves an export as a thrown
 * ProjectBusy, which the click handler installed here turns into a notice.
 */
#include "UserInterface/Windows/Export/VxExportFiles.h"

#include "Components/FileHandlers/VxBWFMarker.h"
#include "Components/FileHandlers/VxBWFMetadataHandler.h"
#include "Components/FileHandlers/VxWorkingFolderTarget.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <vector>

namespace VX::UI
{
namespace
{
// Counts encoded bytes, not characters, and leaves out the terminating null: "ü" counts 2.
int exportNameBytes(const juce::String& text)
{
    return static_cast<int>(text.getNumBytesAsUTF8());
}

// Drops whole characters from the end, so a character of several bytes is not split. A budget of
// zero or less gives an empty text, where the loop stops.
juce::String exportNameCutToBytes(juce::String text, int bytes)
{
    while (text.isNotEmpty() && exportNameBytes(text) > bytes)
        text = text.dropLastCharacters(1);
    return text;
}

juce::Array<FileHandling::VxBWFMarker> exportTrackSpans(const Data::VxSide& side)
{
    juce::Array<FileHandling::VxBWFMarker> spans;
    // Tracks lie end to end, so each starts at the sum of the lengths before it: lengths of 1000
    // and 500 samples give starts of 0 and 1000.
    int start = 0;
    for (const auto& track : side.getTracks())
    {
        spans.add({track.getTitle(), start, track.getSampleCount()});
        start += track.getSampleCount();
    }
    return spans;
}

std::vector<FileHandling::VxBWFIssueMarker> exportIssueMarkers(const Data::VxSide& side)
{
    std::vector<FileHandling::VxBWFIssueMarker> markers;
    const auto issues = side.getIssueContainer().getAllIssues(Data::VxIssueSorting::Timestamp,
                                                              Data::VxIssueFilter::WarningsAndErrors);
    // The markers keep the order of the issue list; the values are matched to the marker's fields
    // by position only.
    for (const auto& issue : issues)
        markers.push_back({issue.m_analysis_parameter.get(), issue.m_issue_level.get(), issue.m_start_sample.get(),
                           issue.m_stop_sample.get(), issue.m_issue_peak_value.get()});
    return markers;
}
} // namespace

juce::String VxExportFiles::legalName(const juce::String& text)
{
    auto name = exportNameCutToBytes(juce::File::createLegalFileName(text), maxNameBytes);
    // Tested last, because cleaning the text may leave nothing. As a child path, "." would mean
    // the base folder itself and ".." its parent.
    if (name.isEmpty() || name == "." || name == "..")
        return "_";
    return name;
}

juce::String VxExportFiles::fittedName(const juce::String& stem, const juce::String& extension)
{
    // The extension is kept whole and takes its bytes first: ".wav" leaves 251 of the 255 bytes to
    // the stem.
    return exportNameCutToBytes(stem, maxNameBytes - exportNameBytes(extension)) + extension;
}

juce::File VxExportFiles::createFolder(const juce::File& base, const juce::String& title)
{
    const auto name = legalName(title);
    auto folder = base.getChildFile(name);
    // Each number is added to the original name, not to the previous candidate: with "Demo" and
    // "Demo 2" taken the result is "Demo 3". A plain file of that name counts as taken too.
    for (int number = 2; folder.exists(); ++number)
    {
        const juce::String suffix = " " + juce::String(number);
        folder = base.getChildFile(fittedName(name, suffix));
    }
    // Stands before the creation, so that nothing is on disk yet when the target is checked.
    FileHandling::VxWorkingFolderTarget::refuse<ErrorHandling::ErrorCode::Directory::Create>(
        VX_SOURCE_LOCATION(), folder, base.getFullPathName().toStdString());
    // An empty base ends the test before createDirectory is called.
    const bool created = base != juce::File() && folder.createDirectory().wasOk() && folder.isDirectory();
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Directory::Create>(
        VX_SOURCE_LOCATION(), created, base.getFullPathName().toStdString());
    return folder;
}

juce::StringPairArray VxExportFiles::trackMarkers(const Data::VxSide& side)
{
    return FileHandling::VxBWFMetadataHandler::createTrackMarkers(exportTrackSpans(side));
}

juce::StringPairArray VxExportFiles::trackAndIssueMarkers(const Data::VxSide& side, bool metric)
{
    return FileHandling::VxBWFMetadataHandler::createTrackAndIssueMarkers(exportTrackSpans(side),
                                                                          exportIssueMarkers(side), metric);
}

void VxExportFiles::showFinishedMessage(const juce::File& folder, juce::Component* associated)
{
    juce::AlertWindow::showMessageBoxAsync(
        juce::MessageBoxIconType::InfoIcon, Resources::translateText(Resources::TextIdDialogExportExportTitle),
        Resources::translateAndReplaceSingle(Resources::TextIdDialogExportExportMessage,
                                             {"ExportPath", folder.getFullPathName()}),
        Resources::translateText(Resources::TextIdDialogButtonsOk), associated);
}

void VxExportFiles::hideDialogWindow(juce::Component& component)
{
    if (auto* window = component.findParentComponentOfClass<juce::DialogWindow>())
        window->setVisible(false);
}

// The exception is no VxError, so VxExportedFiles::run lets it pass and the destructor there
// removes what was made. Call it only inside the export action, where the handler from
// setUpPageButtons catches it.
void VxExportFiles::abandonBusy()
{
    throw ProjectBusy{};
}

void VxExportFiles::setUpPageButtons(juce::Component& page, juce::TextButton& exportButton,
                                     std::function<void()> exportAction, juce::TextButton& backButton,
                                     std::function<void()> backAction)
{
    exportButton.setButtonText(Resources::translateText(Resources::TextIdDialogButtonsExport));
    VxDefaultButtonKey::makeDefault(exportButton);
    // The action is moved into the handler, which outlives this call. Exceptions other than
    // ProjectBusy leave the handler unchanged.
    VxPendingEdits::setClickAction(exportButton, page, [exportAction = std::move(exportAction)] {
        try
        {
            exportAction();
        }
        catch (const ProjectBusy&)
        {
            VxProjectBusyNotice::show();
        }
    });
    backButton.setButtonText(Resources::translateText(Resources::TextIdDialogButtonsBack));
    backButton.onClick = ErrorHandling::VxTryCatchWrappedCallable(std::move(backAction));
}

// These ids must match the ones tested in isAudioSettingsChange; a new one has to be added to
// both.
Data::VxNotificationProfile VxExportFiles::audioSettingsProfile()
{
    Data::VxNotificationProfile profile;
    profile.createEntry()->m_item_ids = {Data::ItemId::ExportAudioFormat, Data::ItemId::ExportMergeTracks};
    return profile;
}

bool VxExportFiles::isAudioSettingsChange(const std::shared_ptr<Data::VxNotificationData>& data)
{
    return data != nullptr
           && (data->containsItem(Data::ItemId::ExportAudioFormat) || data->containsItem(Data::ItemId::ExportMergeTracks));
}

// The safe pointer is captured in place of a reference, as the page may be deleted before the task
// runs. The action casts the component back to its page type, which holds because postRebuild
// makes both from the same page.
void VxExportFiles::postToPage(juce::Component::SafePointer<juce::Component> page,
                               std::function<void(juce::Component&)> action)
{
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::NonBlocking | Threading::AlwaysPost,
                                            [page, action = std::move(action)] {
                                                if (page != nullptr)
                                                    action(*page);
                                            }});
}
} // namespace VX::UI
