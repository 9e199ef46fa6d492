#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxGainControl.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentBase.h"

namespace VX::UI
{
class VxTracksTreeViewItemSide;

// The row component of a side: its label, duration, gain and effects button.
class VxTracksTreeViewComponentSide : public VxTracksTreeViewComponentBase
{
public:
    using GainControl = VxGainControl<Data::VxProjectDataDecibelRange, Util::Units::decibel_t>;

    explicit VxTracksTreeViewComponentSide(VxTracksTreeViewItemSide& item);

    void resized() override;

    GainControl& getGainControl() { return m_gain_control; }
    VxDrawableButton& getEffectsButton() { return m_effects_button; }

private:
    VxTracksTreeViewItemSide& m_item;
    juce::Label m_side_label;
    juce::Label m_duration_label;
    GainControl m_gain_control;
    VxDrawableButton m_effects_button;
};
} // namespace VX::UI
