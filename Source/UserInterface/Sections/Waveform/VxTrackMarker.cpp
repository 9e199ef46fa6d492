/*
 * Draws a track's start marker and provides the recolouring of style icons that the playhead uses
 * too. The icon is recoloured once in the constructor; paint then draws icon, title and dashed
 * line from the component's bounds, which the waveform section sets.
 */
#include "UserInterface/Sections/Waveform/VxTrackMarker.h"

#include "UserInterface/Appearance/VxIStyle.h"

#include <algorithm>

namespace VX::UI
{
std::unique_ptr<juce::Drawable> recolouredStyleDrawable(const Style::VxIStyle& style, Style::VxDrawableId drawable,
                                                        Style::VxColourId colour)
{
    const auto& source = style.getDrawable(drawable);
    if (source == nullptr)
        return nullptr;
    // The source belongs to the style and serves other users as well, so only a copy may be
    // recoloured.
    auto copy = source->createCopy();
    copy->replaceColour(juce::Colour(0xff000000), style.getColour(colour));
    return copy;
}

VxTrackMarker::VxTrackMarker(const juce::String& title, std::int32_t start)
    : m_title(title)
    , m_start_sample(start)
    , m_drawable(recolouredStyleDrawable(*m_style, Style::VxDrawableId::Marker, Style::VxColourId::AccentSecondary))
{
    setName("VxTrackMarker");
}

juce::String VxTrackMarker::shownTitle(const juce::String& title, int room)
{
    // A room of 50 cuts a title of 200 characters to 50; a room of zero or less still keeps one
    // character.
    return title.substring(0, std::max(1, room));
}

void VxTrackMarker::paint(juce::Graphics& g)
{
    const float size = m_style->getDimension(Style::VxDimensionId::MarkerSize);
    g.setFont(m_style->getFont(Style::VxFontId::Marker));
    if (m_drawable != nullptr)
        m_drawable->drawWithin(g, {0.0f, 0.0f, size, size}, juce::RectanglePlacement::stretchToFit,
                               isEnabled() ? 1.0f : 0.7f);

    const int titleX = juce::roundToInt(size) + 2;
    g.setColour(m_style->getColour(Style::VxColourId::AccentSecondary));
    const juce::Rectangle<int> titleArea(titleX, -1, getWidth() - titleX, 16);
    g.drawText(shownTitle(m_title, titleArea.getWidth()), titleArea, juce::Justification::topLeft, true);

    // The line runs under the middle of the icon. The section places the marker half an icon left
    // of the track's start, which puts this line on the start itself.
    const float lineX = size / 2.0f;
    const float dashes[] = {1.0f, 2.0f};
    g.drawDashedLine(juce::Line<float>(lineX, size, lineX, static_cast<float>(getY() + getHeight() - 3)), dashes, 2,
                     1.0f);
}
} // namespace VX::UI
