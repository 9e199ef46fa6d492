/*
 * Builds, lays out and paints the row of one side: its label, duration, gain knob and effects
 * button. The constructor fills the controls from the row item, so later changes to the effects
 * show once the row is built again. resized places the parts from right to left, and paint
 * positions the current-side dot by the label bounds set there. The effects dialog looks the side
 * up afresh when it opens, and the base class writes the confirmed result back by identifier. The
 * item must outlive this component, which keeps referring to it.
 */
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentSide.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/StateMachine/VxEventSwitchCurrentSide.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStringConverter.h"

#include <cmath>

namespace VX::UI
{
namespace
{
// Red, green and blue darkened for a disabled row; alpha kept.
juce::Colour sideRowDisabledColour(juce::Colour colour)
{
    // The cast truncates, so a channel of 200 becomes 142 and 255 becomes 182.
    constexpr float factor = 0.71428573f;
    return juce::Colour(static_cast<std::uint8_t>(colour.getRed() * factor),
                        static_cast<std::uint8_t>(colour.getGreen() * factor),
                        static_cast<std::uint8_t>(colour.getBlue() * factor), colour.getAlpha());
}
} // namespace

VxTracksTreeViewComponentSide::VxTracksTreeViewComponentSide(VxTracksTreeViewItemSide& item)
    : m_item(item)
{
    const auto accent = m_style->getColour(Style::VxColourId::AccentSecondary);
    m_side_label.setFont(m_style->getFont(Style::VxFontId::TreeSide));
    m_side_label.setColour(juce::Label::textColourId, accent);
    m_side_label.setJustificationType(juce::Justification::bottomLeft);
    m_side_label.setText(m_item.getLabel(), juce::dontSendNotification);
    // The labels ignore clicks and the base class makes the row do the same, so a press on the
    // text reaches the tree below and selects the row.
    m_side_label.setInterceptsMouseClicks(false, false);

    m_duration_label.setFont(m_style->getFont(Style::VxFontId::TreeItemMono));
    m_duration_label.setColour(juce::Label::textColourId, accent);
    m_duration_label.setJustificationType(juce::Justification::bottomRight);
    // Keeps the digits from being squeezed horizontally; resized reserves a fixed width for them
    // instead.
    m_duration_label.setMinimumHorizontalScale(1.0f);
    m_duration_label.setText(Util::VxStringConverter::samplesToTimeString(m_item.getAudioSampleCount(), false),
                             juce::dontSendNotification);
    m_duration_label.setInterceptsMouseClicks(false, false);

    const bool editable = !m_item.isReadOnly();
    // A side that cannot be reached now gets a knob that shows its gain as built and edits nothing.
    auto* side = m_item.findSettledSide();
    // The gain effect is dereferenced directly, so the effects of a side found here must contain
    // one.
    m_gain_control = std::make_unique<GainControl>(
        side != nullptr ? side->getEffects().getEffect<Data::VxAudioEffectGain>()->getAudioGain()
                        : m_item.getGainWhenBuilt(),
        1);
    m_gain_control->setWantsKeyboardFocus(false);
    m_gain_control->setEnabled(editable && side != nullptr);
    m_effects_button.setImages(m_style->getDrawable(Style::VxDrawableId::Effects).get(), 2);
    m_effects_button.setWantsKeyboardFocus(false);
    // Needs only an editable row, unlike the knob, because showEffectsDialog looks for the side
    // again on each click.
    m_effects_button.setEnabled(editable);
    m_effects_button.setToggleState(m_item.isAnyFilterEnabled(), juce::dontSendNotification);

    addAndMakeVisible(m_side_label);
    addAndMakeVisible(m_duration_label);
    addAndMakeVisible(*m_gain_control);
    addAndMakeVisible(m_effects_button);
    setWantsKeyboardFocus(false);

    m_effects_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { showEffectsDialog(); });
    // Must follow the creation of the knob, since a mouse listener is added to each part passed
    // in.
    chooseRowOnClicksOf(m_item, {m_gain_control.get(), &m_effects_button});
}

VxTracksTreeViewComponentSide::GainControl& VxTracksTreeViewComponentSide::getGainControl()
{
    VX_PRECONDITION(m_gain_control != nullptr);
    return *m_gain_control;
}

void VxTracksTreeViewComponentSide::showEffectsDialog()
{
    // Does nothing when the side cannot be found at this moment. The identifier is passed along
    // because the row may have been deleted by the time the dialog closes.
    if (auto* side = m_item.findSettledSide())
        launchEffectsDialog(side->getEffects(), "TextIdDialogEffectsSide", side->getLabel(), m_item.getIdentifier());
}

// Returning false leaves the key to the parent components. Unlike Return in the tree view, this
// sends the event without checking whether the side is already current.
bool VxTracksTreeViewComponentSide::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::returnKey || modifiers.isShiftDown() || modifiers.isCtrlDown() ||
        modifiers.isAltDown() || !m_item.isSelected())
        return false;
    StateMachine::sendStateMachineEvent<VxEventSwitchCurrentSide>(m_item.getSideIndex());
    return true;
}

void VxTracksTreeViewComponentSide::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int edge = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    const auto base = m_style->getColour(Style::VxColourId::AccentSecondary);
    if (m_item.isSelected())
    {
        // The highlight covers the lower part of the row, at most its full height. With an edge of
        // 5, a font height of 14 and a row height of 60, reach is 34 and the fill runs from y 28
        // to 58.
        const int reach =
            juce::jmin(h, juce::roundToInt(4.0f * static_cast<float>(edge) + m_duration_label.getFont().getHeight()));
        g.setColour(base.withAlpha(static_cast<std::uint8_t>(51)));
        g.fillRect(edge, h - reach + 2, juce::jmax(0, w - 2 * edge), juce::jmax(0, reach - 4));
    }
    const auto mark = isEnabled() ? base : sideRowDisabledColour(base);
    g.setColour(mark);
    // The label text is aligned to the bottom, so the dot is measured from there: with the bottom
    // at 50 and a font height of 16, its top is at 39.5.
    if (m_item.isCurrent())
        g.fillEllipse(static_cast<float>(m_side_label.getX() + 17),
                      static_cast<float>(m_side_label.getBottom()) - m_side_label.getFont().getHeight() / 2.0f - 2.5f,
                      4.0f, 4.0f);
    // Draws the line only if some width remains between the two margins.
    if (w - edge > edge)
        g.fillRect(edge, h - edge, w - 2 * edge, 1);
}

void VxTracksTreeViewComponentSide::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int gap = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    const int size = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight)) - gap;
    const auto border = m_duration_label.getBorderSize();
    // Measures a sample time in the label's own font and adds the borders, so the column is
    // equally wide in every row whatever the duration.
    const int textWidth = static_cast<int>(std::ceil(m_duration_label.getFont().getStringWidthFloat("00:00.000"))) +
                          border.getLeft() + border.getRight();
    const int bottom = h - (gap + 3);
    // Gives the top at which a part of the given height is centred on the anchor: 16 high on an
    // anchor at y 30 with height 20 gives 32.
    const auto centredOn = [](const juce::Rectangle<int>& anchor, int height) {
        return anchor.getY() + (anchor.getHeight() - height) / 2;
    };

    m_duration_label.setBounds(w - gap - textWidth, bottom - size, textWidth, size);
    // Leaves an empty column as wide as a duration, plus two gaps, before the duration. With width
    // 400, gap 5, size 20 and text width 70, the duration starts at 325, the button at 225 and the
    // knob at 170.
    m_effects_button.setBounds(m_duration_label.getX() - (2 * gap + textWidth) - size,
                               centredOn(m_duration_label.getBounds(), size), size, size);
    const juce::Rectangle<int> gainArea(m_effects_button.getX() - gap - 50,
                                        centredOn(m_effects_button.getBounds(), size), 50, size);
    if (m_gain_control != nullptr)
        m_gain_control->setBounds(gainArea);
    // Takes the rest of the width up to the knob; in the same example it runs from 7 to 170.
    m_side_label.setBounds(gap + 2, bottom - size, gainArea.getX() - gap - 2, size);
}
} // namespace VX::UI
