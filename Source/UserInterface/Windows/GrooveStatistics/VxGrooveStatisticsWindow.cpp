/*
 * Builds the table on top of its own model and adds the columns once, in the constructor. The
 * final setSize there leads to resized, which stretches the table over the whole component.
 */
#include "UserInterface/Windows/GrooveStatistics/VxGrooveStatisticsWindow.h"

#include "UserInterface/Appearance/VxStyleIds.h"

namespace VX::UI
{
namespace
{
constexpr int statisticsColumnWidth = 180;
constexpr int statisticsColumnMinimumWidth = 30;
} // namespace

VxGrooveStatisticsWindow::VxGrooveStatisticsWindow()
    : m_table(juce::String(), &m_model)
{
    addAndMakeVisible(m_table);
    m_table.setModel(&m_model);
    auto& header = m_table.getHeader();
    // Ids run from 1 to 4 because JUCE does not accept 0 as a column id. At 180 pixels each the
    // columns take 720.
    int columnId = 1;
    for (const char* name : {"Parameter", "Min", "Max", "Avg"})
        header.addColumn(name, columnId++, statisticsColumnWidth, statisticsColumnMinimumWidth, -1,
                         juce::TableHeaderComponent::defaultFlags, -1);
    setSize(600, 400);
}

VxGrooveStatisticsWindow::~VxGrooveStatisticsWindow() = default;

void VxGrooveStatisticsWindow::paint(juce::Graphics& graphics)
{
    graphics.setColour(m_style->getColour(Style::VxColourId::HighlightFill1));
}

void VxGrooveStatisticsWindow::resized()
{
    m_table.setSize(getWidth(), getHeight());
}

bool VxGrooveStatisticsWindow::canClose()
{
    return true;
}

bool VxGrooveStatisticsWindow::dialogShouldClose()
{
    return canClose();
}
} // namespace VX::UI
