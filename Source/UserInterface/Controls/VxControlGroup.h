#pragma once

#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A titled column (or row) of controls that it owns; its height follows from the controls' sizes.
class VxControlGroup : public juce::Component, public VxUIComponent
{
public:
    static constexpr int defaultRowHeight = 35;

    VxControlGroup();

    // In a column a size of 0 or less takes the row height; in a row a size above 0 is the control's width
    // and a control of size 0 sizes itself.
    void addControl(juce::Component* control, int size);
    void clearControls();
    void setHorizontal(bool horizontal);
    void setTitle(const juce::String& title);
    // Help anchors have no visible effect.
    void setHelpAnchor(const juce::String& anchor);

    const juce::Label& getTitleLabel() const { return m_title_label; }
    int getNumControls() const { return m_controls.size(); }
    juce::Component* getControl(int index) const { return m_controls[index]; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void layOutVertically();
    void layOutHorizontally();

    juce::OwnedArray<juce::Component> m_controls;
    bool m_horizontal = false;
    juce::Label m_title_label;
    VxDrawableButton m_help_button;
    juce::Array<int> m_sizes;
    int m_row_height = defaultRowHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxControlGroup)
};
} // namespace VX::UI
