#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace VX::UI
{
// A button drawn from an icon in three recoloured copies: disabled, normal and active (pressed or on).
class VxDrawableButton : public juce::Button, public VxUIComponent
{
public:
    VxDrawableButton();

    // Copies the drawable three times with its opaque black replaced by the state colours; the icon is drawn
    // into the square of the button's height less the inset on every side.
    void setImages(const juce::Drawable* drawable, int inset);

    void mouseUp(const juce::MouseEvent& event) override;

protected:
    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    enum Image
    {
        Disabled,
        Normal,
        Active
    };

    std::array<std::unique_ptr<juce::Drawable>, 3> m_drawable;
    int m_inset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxDrawableButton)
};
} // namespace VX::UI
