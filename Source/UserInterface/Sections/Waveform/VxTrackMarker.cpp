#include "UserInterface/Sections/Waveform/VxTrackMarker.h"

namespace VX::UI
{
std::unique_ptr<juce::Drawable> recolouredStyleDrawable(const Style::VxIStyle& style, Style::VxDrawableId drawable,
                                                        Style::VxColourId colour)
{
    const auto& source = style.getDrawable(drawable);
    if (source == nullptr)
        return nullptr;
    auto copy = source->createCopy();
    copy->replaceColour(juce::Colour(0xff000000), style.getColour(colour));
    return copy;
}

VxTrackMarker::VxTrackMarker(const juce::String& title, std::int32_t start)
    : m_title(title)
    , m_start(start)
    , m_drawable(recolouredStyleDrawable(*m_style, Style::VxDrawableId::Marker, Style::VxColourId::AccentSecondary))
{
    setName("VxTrackMarker");
}
} // namespace VX::UI
