/*
 * Feeds the issue list from copies that update() takes out of the project data, so rows can be
 * filled later without access to it. The list box asks for row components through
 * refreshComponentForRow(), which reuses or replaces them, and a double click or the return key
 * moves the playhead to the issue's peak. update() does not notify the list box, so its caller has
 * to refresh the list afterwards.
 */
#include "UserInterface/Sections/Analysis/VxAnalysisListBoxModel.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "UserInterface/Common/VxTryReadProjectData.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Sections/Analysis/VxAnalysisListBoxItem.h"

namespace VX::UI
{
VxAnalysisListBoxModel::VxAnalysisListBoxModel()
    : m_audio_controller(InterfaceManager::getTypedInterface<VxIAudioController>())
{
}

VxAnalysisListBoxModel::~VxAnalysisListBoxModel() = default;

void VxAnalysisListBoxModel::update(Data::VxAnalysisParameter parameter)
{
    tryReadProjectData([this, parameter](const ProjectHandling::VxProjectDataAccess& access) {
        m_metric_units =
            access.getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;
        const Data::VxProjectDataChangePropagationInhibitor inhibitor;
        const auto& analysis = access.getProjectSettings().m_analysis;
        m_issues = access.getCurrentSide().getIssueContainer().getIssues(
            parameter, analysis.m_issue_sorting.get(), analysis.m_issue_level_filter.get());
    });
}

int VxAnalysisListBoxModel::getNumRows()
{
    return static_cast<int>(m_issues.size());
}

// Stays empty because the row components draw everything themselves.
void VxAnalysisListBoxModel::paintListBoxItem(int /*rowNumber*/, juce::Graphics& /*g*/, int /*width*/,
                                              int /*height*/, bool /*rowIsSelected*/)
{
}

juce::Component* VxAnalysisListBoxModel::refreshComponentForRow(int rowNumber, bool isRowSelected,
                                                                juce::Component* existingComponentToUpdate)
{
    // The list box hands over ownership of the old component, so it has to be deleted here when it
    // is not returned.
    if (rowNumber < 0 || rowNumber + 1 > getNumRows())
    {
        delete existingComponentToUpdate;
        return nullptr;
    }
    // Gives null both for a missing component and for one of another type; deleting null below is
    // harmless.
    auto* item = dynamic_cast<VxAnalysisListBoxItem*>(existingComponentToUpdate);
    if (item == nullptr)
    {
        delete existingComponentToUpdate;
        item = new VxAnalysisListBoxItem();
    }
    // Done for reused rows as well, since a component may have shown a different issue before.
    item->setIssue(m_issues[static_cast<size_t>(rowNumber)], m_metric_units);
    item->setSelected(isRowSelected);
    return item;
}

void VxAnalysisListBoxModel::listBoxItemDoubleClicked(int row, const juce::MouseEvent& /*event*/)
{
    movePlayheadToIssue(row);
}

void VxAnalysisListBoxModel::returnKeyPressed(int lastRowSelected)
{
    movePlayheadToIssue(lastRowSelected);
}

void VxAnalysisListBoxModel::movePlayheadToIssue(int row)
{
    // The list box reports -1 when nothing is selected; a row past the end cannot be listed either.
    if (row < 0 || row >= getNumRows())
        return;
    // Copied to a local value, so the call below does not depend on the list. The target is the
    // peak sample, not the issue's start.
    const int peak = m_issues[static_cast<size_t>(row)].m_issue_peak_sample.get();
    ErrorHandling::VxTryCatchWrappedCallable([this, peak] { m_audio_controller->setPlayheadPosition(peak); })();
}
} // namespace VX::UI
