#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The rows of the groove statistics table: one per groove quantity, each cell an empty frame.
class VxGrooveStatisticsWindowListBoxModel : public juce::TableListBoxModel
{
public:
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& graphics, int rowNumber, int width, int height,
                            bool rowIsSelected) override;
    // A black cell with a grey inner frame; no text.
    void paintCell(juce::Graphics& graphics, int rowNumber, int columnId, int width, int height,
                   bool rowIsSelected) override;

private:
    int m_number_of_rows = 5;
};
} // namespace VX::UI
