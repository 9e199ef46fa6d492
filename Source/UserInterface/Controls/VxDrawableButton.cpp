/*
 * Keeps one recoloured copy of an icon per state and picks among them at each paint, so a change
 * of state needs no recolouring.
 */
#include "UserInterface/Controls/VxDrawableButton.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
VxDrawableButton::VxDrawableButton() : juce::Button("DrawableButton")
{
}

void VxDrawableButton::setImages(const juce::Drawable* drawable, int inset)
{
    // In the order of the Image enumeration, whose values index m_drawable.
    const std::array<Style::VxColourId, 3> colours{Style::VxColourId::Neutral, Style::VxColourId::Accent,
                                                   Style::VxColourId::AccentSecondary};
    for (std::size_t index = 0; index < m_drawable.size(); ++index)
    {
        // Each state needs its own copy, because replaceColour changes the drawable itself.
        m_drawable[index] = drawable != nullptr ? drawable->createCopy() : nullptr;
        if (m_drawable[index] != nullptr)
            m_drawable[index]->replaceColour(juce::Colours::black, m_style->getColour(colours[index]));
    }
    m_inset = inset;
    repaint();
}

void VxDrawableButton::mouseUp(const juce::MouseEvent& event)
{
    juce::Button::mouseUp(event);
    setState(buttonOver);
}

void VxDrawableButton::paintButton(juce::Graphics& g, bool, bool down)
{
    VX_ASSERT(m_drawable[Disabled] != nullptr);
    // One check is enough, as setImages fills or empties all three together.
    if (m_drawable[Disabled] == nullptr)
        return;
    // Disabled wins over a toggle that is on.
    const auto image = !isEnabled() ? Disabled : (down || getToggleState()) ? Active : Normal;
    // A height of 35 with an inset of 7 gives a square of 21 at (7, 7).
    const auto side = static_cast<float>(getHeight() - 2 * m_inset);
    const auto inset = static_cast<float>(m_inset);
    m_drawable[image]->drawWithin(g, {inset, inset, side, side}, juce::RectanglePlacement::fillDestination, 1.0f);
    if (hasKeyboardFocus(true))
        VxLookAndFeel::drawFocusMark(g, *m_style, getLocalBounds().toFloat(), 3.0f);
}
} // namespace VX::UI
