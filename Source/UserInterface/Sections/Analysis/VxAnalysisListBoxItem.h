#pragma once

#include "Components/ProjectData/Issues/VxIssue.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// One row of the issue list: level and title, start time (and duration for a stretch), cause and fix. It
// lets every mouse click through to the list row underneath.
class VxAnalysisListBoxItem : public juce::Component, public VxUIComponent
{
public:
    VxAnalysisListBoxItem();
    ~VxAnalysisListBoxItem() override;

    // Fills the row from the issue and lays it out again; an issue of level Undefined empties the row.
    void setIssue(const Data::VxIssue& issue, bool metricUnits);
    void setSelected(bool selected);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Formats a length in millimetres as micrometres or mils, and a velocity in cm/s.
    static juce::String formatLength(double millimetres, bool metricUnits);
    static juce::String formatVelocity(double centimetresPerSecond);

private:
    void clear();

    juce::Label m_title_label;
    juce::Label m_start_caption_label;
    juce::Label m_duration_caption_label;
    juce::Label m_start_label;
    juce::Label m_duration_label;
    juce::Label m_description_label;
    bool m_selected = false;
    Data::VxIssueLevel m_level = Data::VxIssueLevel::Undefined;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAnalysisListBoxItem)
};
} // namespace VX::UI
