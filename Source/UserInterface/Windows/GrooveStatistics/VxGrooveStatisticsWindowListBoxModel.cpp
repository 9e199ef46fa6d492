/*
 * Answers a fixed row count and draws cells the same whatever their row, column or selection.
 */
#include "UserInterface/Windows/GrooveStatistics/VxGrooveStatisticsWindowListBoxModel.h"

namespace VX::UI
{
int VxGrooveStatisticsWindowListBoxModel::getNumRows()
{
    return m_number_of_rows;
}

void VxGrooveStatisticsWindowListBoxModel::paintRowBackground(juce::Graphics&, int, int, int, bool)
{
}

void VxGrooveStatisticsWindowListBoxModel::paintCell(juce::Graphics& graphics, int, int, int width, int height, bool)
{
    graphics.fillAll(juce::Colour(0xff000000));
    graphics.setColour(juce::Colour(0xff808080));
    // A cell of 180 by 20 gets a 178 by 18 frame, leaving a one-pixel black rim.
    graphics.drawRect(1, 1, width - 2, height - 2, 1);
    graphics.setColour(juce::Colour(0xfff5f5f5));
}
} // namespace VX::UI
