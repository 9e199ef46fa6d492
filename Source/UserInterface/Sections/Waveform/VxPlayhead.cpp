#include "UserInterface/Sections/Waveform/VxPlayhead.h"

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
} // namespace VX::UI
