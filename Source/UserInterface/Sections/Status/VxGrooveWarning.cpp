/*
 * Builds and lays out a translated warning text below an icon. Text, font and colours are set once
 * in the constructor, so only a change of size needs work later.
 */
#include "UserInterface/Sections/Status/VxGrooveWarning.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxLayout.h"

#include <algorithm>

namespace VX::UI
{
namespace
{
constexpr int grooveWarningIconSize = 40;
} // namespace

VxGrooveWarning::VxGrooveWarning()
{
    setName("VxGrooveWarning");
    m_label.setFont(m_style->getFont(Style::VxFontId::Body));
    m_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Warning));
    // Without a border the text can use the whole label, which resized() makes as wide as the
    // component.
    m_label.setBorderSize(juce::BorderSize<int>(0));
    static const juce::Identifier grooveWarningTextId("TextIdDialogAlertGrooveNeedsProcessing");
    m_label.setText(Resources::translateText(grooveWarningTextId), juce::dontSendNotification);
    m_label.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(m_label);
    addAndMakeVisible(m_icon);
}

void VxGrooveWarning::resized()
{
    const float spacing = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float smallSpacing = m_style->getDimension(Style::VxDimensionId::SmallSpacing);

    m_icon.setSize(grooveWarningIconSize, grooveWarningIconSize);
    VxLayout::relative(this, m_icon, AlignTopEdge | CenterHorizontally, 0.0f, spacing);

    // The label gets the height left under the icon: with a height of 100 and a small spacing of 4
    // that is 56. A component lower than the icon would give a negative height, hence the limit at
    // 0.
    const int labelHeight = std::max(0, getHeight() - grooveWarningIconSize - static_cast<int>(smallSpacing));
    m_label.setSize(getWidth(), labelHeight);
    VxLayout::relative(this, m_label, AlignBottomEdge | CenterHorizontally, 0.0f, 0.0f);
}
} // namespace VX::UI
