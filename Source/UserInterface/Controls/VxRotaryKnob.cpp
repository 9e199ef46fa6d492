/*
 * Turns vertical mouse movement into a position from 0 to 1. Each change is proposed to the
 * callback, and the knob stores the answer, clamped, so the owner has the last word; without a
 * callback the proposal itself is stored. Drags report as unfinished, while a release or
 * double-click reports as final. The mouse handlers do not call those of juce::Button, so a press
 * here does not start a button click.
 */
#include "UserInterface/Controls/VxRotaryKnob.h"

#include "UserInterface/Appearance/VxLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace VX::UI
{
namespace
{
constexpr double knobCoarseStepPerPixel = 0.005;
constexpr double knobFineStepPerPixel = 0.001;

double clampedKnobValue(double value)
{
    return std::clamp(value, 0.0, 1.0);
}
} // namespace

VxRotaryKnob::VxRotaryKnob() : juce::Button("RotaryKnob")
{
}

void VxRotaryKnob::setValue(double value)
{
    store(value);
}

void VxRotaryKnob::setDefaultValue(double value)
{
    m_default_position = clampedKnobValue(value);
}

void VxRotaryKnob::setSteps(int steps)
{
    m_steps = std::max(steps, 0);
}

double VxRotaryKnob::snapped(double value) const
{
    if (m_steps == 0)
        return value;
    // A single step has only the one position 0.
    if (m_steps == 1)
        return 0.0;
    // Five steps make four intervals, so 0.6 becomes round(2.4) / 4 = 0.5. Only drags are snapped;
    // setValue and the default position are taken as given.
    const auto intervals = static_cast<double>(m_steps - 1);
    return std::round(intervals * value) / intervals;
}

void VxRotaryKnob::store(double value)
{
    m_position = clampedKnobValue(value);
    repaint();
}

void VxRotaryKnob::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    m_press_y = event.position.y;
    m_reference_y = event.position.y;
}

void VxRotaryKnob::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
        return;
    const auto perPixel = event.mods.isShiftDown() ? knobFineStepPerPixel : knobCoarseStepPerPixel;
    // Screen y grows downwards, so moving up adds to the position: 20 pixels up from 0.5 at the
    // coarse rate give 0.6.
    const auto proposed = snapped(clampedKnobValue(m_position - (event.position.y - m_reference_y) * perPixel));
    // The reference height stays put while nothing changes, so small moves add up until a step is
    // reached. With five steps, 10 pixels up from 0.5 snap back to 0.5, but 30 pixels give 0.65,
    // which snaps to 0.75.
    if (proposed == m_position)
        return;
    store(m_change_callback ? m_change_callback(proposed, false) : proposed);
    m_reference_y = event.position.y;
}

void VxRotaryKnob::mouseUp(const juce::MouseEvent& event)
{
    // A release at the height of the press sends no final report, so a plain click writes nothing.
    if (!isEnabled() || event.position.y == m_press_y)
        return;
    if (m_change_callback)
        store(m_change_callback(m_position, true));
    else
        store(m_position);
}

void VxRotaryKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    store(m_change_callback ? m_change_callback(m_default_position, true) : m_default_position);
}

void VxRotaryKnob::paintButton(juce::Graphics& g, bool, bool)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    g.setColour(m_style->getColour(Style::VxColourId::FrameDark));
    g.fillEllipse(0.0f, 0.0f, width, height);
    g.setColour(m_style->getColour(Style::VxColourId::FrameFill));
    g.fillEllipse(1.0f, 1.0f, std::max(width - 2.0f, 0.0f), std::max(height - 2.0f, 0.0f));

    juce::Path pointer;
    pointer.addRoundedRectangle(width / 2.0f - 1.5f, 3.0f, 3.0f, 6.0f, 1.5f);
    // The pointer is drawn at the top and turned around the centre. Position 0.5 gives no turn,
    // and 0 and 1 give 135 degrees to the left and right, a sweep of 270 degrees.
    const auto angle = static_cast<float>((m_position - 0.5) * 1.5 * juce::MathConstants<double>::pi);
    g.setColour(m_style->getColour(isEnabled() ? Style::VxColourId::Accent : Style::VxColourId::Neutral));
    g.fillPath(pointer, juce::AffineTransform::rotation(angle, width / 2.0f, height / 2.0f));
    if (hasKeyboardFocus(false))
        VxLookAndFeel::drawFocusMark(g, *m_style, getLocalBounds().toFloat(),
                                     std::min(width, height) / 2.0f);
}
} // namespace VX::UI
