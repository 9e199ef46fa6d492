#pragma once

#include "Components/ProjectData/Issues/VxIssueContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VxIAudioController;

namespace VX::UI
{
// The rows of the issue list: copies of the current side's issues of one parameter, sorted and filtered as
// the analysis settings say. Rows are VxAnalysisListBoxItem components; painting never reads project data.
class VxAnalysisListBoxModel : public juce::ListBoxModel
{
public:
    VxAnalysisListBoxModel();
    ~VxAnalysisListBoxModel() override;

    // Reloads the units and the issues; keeps the old content when the project data are busy.
    void update(Data::VxAnalysisParameter parameter);
    const Data::VxIssueList& getIssues() const { return m_issues; }

    int getNumRows() override;
    void paintListBoxItem(int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow(int rowNumber, bool isRowSelected,
                                            juce::Component* existingComponentToUpdate) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int lastRowSelected) override;

private:
    void movePlayheadToIssue(int row);

    VxIAudioController* m_audio_controller;
    bool m_metric_units = true;
    Data::VxIssueList m_issues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisListBoxModel)
};
} // namespace VX::UI
