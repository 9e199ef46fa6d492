#pragma once

#include "UserInterface/Dialogs/VxDialogWindowComponent.h"
#include "UserInterface/VxUIComponent.h"
#include "UserInterface/Windows/GrooveStatistics/VxGrooveStatisticsWindowListBoxModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The content of the groove statistics dialog: a table with the columns "Parameter", "Min", "Max" and "Avg"
// and one row per groove quantity. The table is laid out but carries no values yet.
class VxGrooveStatisticsWindow : public juce::Component, public VxUIComponent, public VxDialogWindowComponent
{
public:
    // Needs the style registered.
    VxGrooveStatisticsWindow();
    ~VxGrooveStatisticsWindow() override;

    void paint(juce::Graphics& graphics) override;
    void resized() override;

    // Asked by the dialog window before it closes; the statistics never hold it open.
    bool canClose();
    bool dialogShouldClose() override;

    juce::TableListBox& getTable() { return m_table; }

private:
    VxGrooveStatisticsWindowListBoxModel m_model;
    juce::TableListBox m_table;
};
} // namespace VX::UI
