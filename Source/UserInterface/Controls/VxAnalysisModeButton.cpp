/*
 * Adds up to two status dots on top of the normal button drawing, from flags that stay stored but
 * are not drawn while the button is disabled.
 */
#include "UserInterface/Controls/VxAnalysisModeButton.h"

namespace VX::UI
{
void VxAnalysisModeButton::setIssueIndicators(bool warning, bool error)
{
    m_warning = warning;
    m_error = error;
    repaint();
}

void VxAnalysisModeButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    VxDrawableButton::paintButton(g, over, down);
    if (!isEnabled())
        return;
    const auto height = static_cast<float>(getHeight());
    if (m_warning)
    {
        g.setColour(m_style->getColour(Style::VxColourId::Warning));
        // At height 24 this dot covers y 13 to 19 and the error dot y 5 to 11, so both can show.
        g.fillEllipse(height + 2.0f, height - 11.0f, 6.0f, 6.0f);
    }
    if (m_error)
    {
        g.setColour(m_style->getColour(Style::VxColourId::Error));
        g.fillEllipse(height + 2.0f, height - 19.0f, 6.0f, 6.0f);
    }
}
} // namespace VX::UI
