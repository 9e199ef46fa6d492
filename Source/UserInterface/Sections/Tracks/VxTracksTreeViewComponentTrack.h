#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxGainControl.h"
#include "UserInterface/Controls/VxValueLabel.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentBase.h"

#include <memory>

namespace VX::UI
{
class VxTracksTreeViewItemTrack;

// The row component of a track: number, editable title, start, duration, gain and effects button. While the
// title editor is open every command is paused. A row made while the project's tracks are being changed
// shows what its item took and binds no gain control.
class VxTracksTreeViewComponentTrack : public VxTracksTreeViewComponentBase
{
public:
    using GainControl = VxGainControl<Data::VxProjectDataDecibelRange, Util::Units::decibel_t>;

    explicit VxTracksTreeViewComponentTrack(VxTracksTreeViewItemTrack& item);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Opens the effects dialog of the track.
    void showEffectsDialog();

    // The number shown for a track index: two digits up to 09, then as many as needed.
    static juce::String formatTrackNumber(int trackIndex);

    juce::Label& getNumberLabel() { return m_number_label; }
    VxValueLabel& getTitleLabel() { return m_title_label; }
    juce::Label& getStartLabel() { return m_start_label; }
    juce::Label& getDurationLabel() { return m_duration_label; }
    // The gain control; every row has one.
    GainControl& getGainControl();
    GainControl* findGainControl() { return m_gain_control.get(); }
    VxDrawableButton& getEffectsButton() { return m_effects_button; }

private:
    void titleEditorShown();
    void titleEditorHidden();

    VxTracksTreeViewItemTrack& m_item;
    juce::Label m_number_label;
    VxValueLabel m_title_label;
    juce::Label m_start_label;
    juce::Label m_duration_label;
    std::unique_ptr<GainControl> m_gain_control;
    VxDrawableButton m_effects_button;
};
} // namespace VX::UI
