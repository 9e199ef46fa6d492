/*
 * Declares a control that couples a switch button and a bool item: clicks are written to the item
 * and reported through the change notifier.
 */
#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "UserInterface/Controls/VxBoundControl.h"
#include "UserInterface/Controls/VxControlChangeNotifier.h"
#include "UserInterface/Controls/VxSwitchButton.h"

namespace VX::UI
{
// A switch over a bool item, optionally with an "On"/"Off" text left of it.
class VxSwitchControl : public VxBoundControl, public VxControlChangeNotifier
{
public:
    VxSwitchControl(Data::VxProjectDataBool& item, bool showState, int stateLabelGap);

    void setLabelText(const juce::String& text);
    // The button's onClick carries the write to the item; a caller that replaces it cuts the
    // switch off from the item.
    VxSwitchButton& getSwitchButton() { return m_switch_button; }
    const juce::Label& getStateLabel() const { return m_state_label; }

    void resized() override;

private:
    void displayState(bool on);
    void switchClicked();

    // Held by reference: the item must outlive the control.
    Data::VxProjectDataBool& m_item;
    bool m_show_state;
    int m_state_label_gap;
    juce::Label m_state_label;
    VxSwitchButton m_switch_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSwitchControl)
};
} // namespace VX::UI
