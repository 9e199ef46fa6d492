#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxGainControl.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentBase.h"

#include <memory>

namespace VX::UI
{
class VxTracksTreeViewItemSide;

// The row component of a side: its label, duration, gain and effects button, a dot when it is the current
// side and a separator line. Return on the selected row makes its side the current one. A row made while the
// project's sides are being changed binds no gain control.
class VxTracksTreeViewComponentSide : public VxTracksTreeViewComponentBase
{
public:
    using GainControl = VxGainControl<Data::VxProjectDataDecibelRange, Util::Units::decibel_t>;

    explicit VxTracksTreeViewComponentSide(VxTracksTreeViewItemSide& item);

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // Opens the effects dialog of the side.
    void showEffectsDialog();

    juce::Label& getSideLabel() { return m_side_label; }
    juce::Label& getDurationLabel() { return m_duration_label; }
    // The gain control; every row has one.
    GainControl& getGainControl();
    GainControl* findGainControl() { return m_gain_control.get(); }
    VxDrawableButton& getEffectsButton() { return m_effects_button; }

private:
    VxTracksTreeViewItemSide& m_item;
    juce::Label m_side_label;
    juce::Label m_duration_label;
    std::unique_ptr<GainControl> m_gain_control;
    VxDrawableButton m_effects_button;
};
} // namespace VX::UI
