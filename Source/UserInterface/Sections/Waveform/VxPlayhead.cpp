/*
 * Draws the playhead as a vertical line with an icon on top. Three coloured copies of the same
 * style icon are made once in the constructor, and paint only picks one by the enabled and drag
 * state.
 */
#include "UserInterface/Sections/Waveform/VxPlayhead.h"

#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Sections/Waveform/VxTrackMarker.h"

namespace VX::UI
{
VxPlayhead::VxPlayhead()
    : m_drawable_neutral(recolouredStyleDrawable(*m_style, Style::VxDrawableId::Playhead, Style::VxColourId::Neutral))
    , m_drawable_accent(recolouredStyleDrawable(*m_style, Style::VxDrawableId::Playhead, Style::VxColourId::Accent))
    , m_drawable_accent_secondary(
          recolouredStyleDrawable(*m_style, Style::VxDrawableId::Playhead, Style::VxColourId::AccentSecondary))
{
    setName("VxPlayhead");
}

const juce::Drawable* VxPlayhead::getDrawable(int index) const
{
    switch (index)
    {
        case 0: return m_drawable_neutral.get();
        case 1: return m_drawable_accent.get();
        case 2: return m_drawable_accent_secondary.get();
        default: return nullptr;
    }
}

void VxPlayhead::paint(juce::Graphics& g)
{
    // A component 20 wide and 100 high gets its line at x 10, from y 15 down to 97.
    const float centre = static_cast<float>(getWidth()) / 2.0f;
    g.setColour(m_style->getColour(Style::VxColourId::Playhead));
    g.drawLine(centre, 15.0f, centre, static_cast<float>(getHeight() - 3), 1.0f);

    // Disabled wins over dragging. setDragging does not repaint, so its caller has to do that
    // before the other icon shows.
    const auto* drawable = getDrawable(!isEnabled() ? 0 : (m_dragging ? 2 : 1));
    if (drawable == nullptr)
        return;
    const float size = m_style->getDimension(Style::VxDimensionId::PlayheadSize);
    const juce::Rectangle<float> icon((static_cast<float>(getWidth()) - size) / 2.0f, 0.0f, size, size);
    drawable->drawWithin(g, icon, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace VX::UI
