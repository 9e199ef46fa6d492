#pragma once

namespace VX::UI::Style
{
// The dimensions of the appearance, as floats; all but MainWindowAspectRatio are pixel counts.
enum class VxDimensionId : int
{
    MainWindowWidth = 1,
    Extent2000 = 2,
    MainWindowAspectRatio = 3,
    OuterMargin = 4,
    InnerMargin = 5,
    Spacing = 6,
    SmallSpacing = 7,
    Extent320 = 8,
    Extent30 = 9,
    LabelWidth = 10,
    RowHeight = 11,
    SegmentHeight = 12,
    ToggleSize = 13,
    ControlTitleHeight = 14,
    DropdownHeight = 15,
    Extent240 = 16,
    ValueLabelHeight = 17,
    SwitchWidth = 18,
    ListRowHeight = 19,
    MarkerSize = 20,
    PlayheadSize = 21,
    WaveformRulerHeight = 22,
    TooltipMaxWidth = 23
};

// The colours of the appearance. Only those the application uses so far are listed.
enum class VxColourId : int
{
    Accent = 1,
    SectionBackground = 4
};
} // namespace VX::UI::Style
