/*
 * Looks the drawable up at each paint and scales it to cover the bounds in proportion; a null one
 * paints nothing.
 */
#include "UserInterface/Controls/VxDrawable.h"

namespace VX::UI
{
VxDrawable::VxDrawable(Style::VxDrawableId drawableId) : m_drawable_id(drawableId)
{
}

VxDrawable::~VxDrawable() = default;

void VxDrawable::paint(juce::Graphics& g)
{
    if (const auto& drawable = m_style->getDrawable(m_drawable_id))
        drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination, 1.0f);
}
} // namespace VX::UI
