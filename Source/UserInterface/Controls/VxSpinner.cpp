/*
 * Dims its whole area with translucent black and shows a spinning bar with a translated text
 * beneath. The constructor sets up the children; the bar's visibility then follows the spinner's
 * through visibilityChanged, and resized places the bar first because the label hangs from its
 * bottom edge.
 */
#include "UserInterface/Controls/VxSpinner.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"

#include <cmath>

namespace VX::UI
{
VxSpinner::VxSpinner()
{
    const auto& accent = m_style->getColour(Style::VxColourId::AccentSecondary);
    m_progress_bar.setColour(juce::ProgressBar::foregroundColourId, accent);
    // Added hidden, since a new component is itself invisible; visibilityChanged shows the bar
    // later.
    addChildComponent(m_progress_bar);
    m_label.setText(Resources::translateText("TextIdMainStatusUpdating"), juce::dontSendNotification);
    m_label.setJustificationType(juce::Justification::centred);
    m_label.setColour(juce::Label::textColourId, accent);
    addAndMakeVisible(m_label);
}

void VxSpinner::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x40)));
}

void VxSpinner::visibilityChanged()
{
    m_progress_bar.setVisible(isVisible());
}

void VxSpinner::resized()
{
    m_progress_bar.setBounds(getLocalBounds().withSizeKeepingCentre(barSize, barSize));
    const auto gap = juce::roundToInt(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    const auto labelHeight = static_cast<int>(std::ceil(m_label.getFont().getHeight()));
    m_label.setBounds(3, m_progress_bar.getBottom() + gap, getWidth(), labelHeight);
}
} // namespace VX::UI
