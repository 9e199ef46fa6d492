#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxGainControl.h"
#include "UserInterface/Controls/VxValueLabel.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentBase.h"

namespace VX::UI
{
class VxTracksTreeViewItemTrack;

// The row component of a track: number, editable title, start, duration, gain and effects button. While the
// title editor is open every command is paused.
class VxTracksTreeViewComponentTrack : public VxTracksTreeViewComponentBase
{
public:
    using GainControl = VxGainControl<Data::VxProjectDataDecibelRange, Util::Units::decibel_t>;

    explicit VxTracksTreeViewComponentTrack(VxTracksTreeViewItemTrack& item);

    void resized() override;

    VxValueLabel& getTitleLabel() { return m_title_label; }
    GainControl& getGainControl() { return m_gain_control; }
    VxDrawableButton& getEffectsButton() { return m_effects_button; }

private:
    void titleEditorShown();
    void titleEditorHidden();

    VxTracksTreeViewItemTrack& m_item;
    juce::Label m_number_label;
    VxValueLabel m_title_label;
    juce::Label m_start_label;
    juce::Label m_duration_label;
    GainControl m_gain_control;
    VxDrawableButton m_effects_button;
};
} // namespace VX::UI
