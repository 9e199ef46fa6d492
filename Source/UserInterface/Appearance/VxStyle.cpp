#include "UserInterface/Appearance/VxStyle.h"

#include "Utilities/VxAssertUtils.h"

#include <utility>

namespace VX::UI::Style
{
namespace
{
constexpr std::pair<VxColourId, juce::uint32> styleColourTable[] = {
    {VxColourId::Accent, 0xFFD8D852},
    {VxColourId::SectionBackground, 0xFF1B1B1B},
};

constexpr std::pair<VxDimensionId, float> styleDimensionTable[] = {
    {VxDimensionId::MainWindowWidth, 1280.0f},     {VxDimensionId::Extent2000, 2000.0f},
    {VxDimensionId::MainWindowAspectRatio, 1.5f},  {VxDimensionId::OuterMargin, 25.0f},
    {VxDimensionId::InnerMargin, 20.0f},           {VxDimensionId::Spacing, 10.0f},
    {VxDimensionId::SmallSpacing, 5.0f},           {VxDimensionId::Extent320, 320.0f},
    {VxDimensionId::Extent30, 30.0f},              {VxDimensionId::LabelWidth, 100.0f},
    {VxDimensionId::RowHeight, 25.0f},             {VxDimensionId::SegmentHeight, 23.0f},
    {VxDimensionId::ToggleSize, 15.0f},            {VxDimensionId::ControlTitleHeight, 21.0f},
    {VxDimensionId::DropdownHeight, 24.0f},        {VxDimensionId::Extent240, 240.0f},
    {VxDimensionId::ValueLabelHeight, 23.0f},      {VxDimensionId::SwitchWidth, 30.0f},
    {VxDimensionId::ListRowHeight, 20.0f},         {VxDimensionId::MarkerSize, 14.0f},
    {VxDimensionId::PlayheadSize, 14.0f},          {VxDimensionId::WaveformRulerHeight, 25.0f},
    {VxDimensionId::TooltipMaxWidth, 300.0f},
};
} // namespace

void VxStyle::initialise()
{
    for (const auto& [id, argb] : styleColourTable)
        m_colours.emplace(id, juce::Colour(argb));
    for (const auto& [id, value] : styleDimensionTable)
        m_dimensions.emplace(id, value);
}

void VxStyle::release()
{
}

const juce::Colour& VxStyle::getColour(VxColourId id) const
{
    VX_ASSERT(m_colours.find(id) != m_colours.end());
    return m_colours.at(id);
}

float VxStyle::getDimension(VxDimensionId id) const
{
    VX_ASSERT(m_dimensions.find(id) != m_dimensions.end());
    return m_dimensions.at(id);
}
} // namespace VX::UI::Style
