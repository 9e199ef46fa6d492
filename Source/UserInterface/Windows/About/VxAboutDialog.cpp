/*
 * Shows the product title, the version and a notice as three centred labels under a logo. The
 * constructor fills the labels once, from constants, the development stage and the build hash;
 * after that resized() places them and paint() draws only the logo. The title label anchors the
 * layout: the other labels hang below it and getLogoArea() measures upwards from its top edge, so
 * the logo rectangle is meaningful only after resized() has run.
 */
#include "UserInterface/Windows/About/VxAboutDialog.h"

#include "BinaryData.h"
#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "Utilities/VxBuildInfo.h"


namespace VX::UI
{
namespace
{
constexpr const char* aboutVersion = "2.1.0";
constexpr const char* aboutNotice = "Vinyl pre-mastering by the Quorvin developers";

bool isReleaseStage()
{
    return Util::VxDevelopmentStageHandler().getStage() == Util::DevelopmentStage::Release;
}
} // namespace

VxAboutDialog::VxAboutDialog()
    : VxIDialogBase(*this, VxDialogId::About),
      m_logo(juce::ImageCache::getFromMemory(BinaryData::about_logo_png, BinaryData::about_logo_pngSize))
{
    setName("VxAboutDialog");
    addAndMakeVisible(m_notice_label);
    m_notice_label.setJustificationType(juce::Justification::centred);
    // A minimum scale of 1 keeps the label from squeezing its text when the width is short.
    m_notice_label.setMinimumHorizontalScale(1.0f);
    m_notice_label.setText(aboutNotice, juce::dontSendNotification);

    addAndMakeVisible(m_version_label);
    // With a build id of abc this reads "Version 2.1.0 beta (abc)" in the Beta stage and "Version
    // 2.1.0 (abc)" in a Release build.
    m_version_label.setText(juce::String("Version ") + aboutVersion + getVersionSuffix() + " (" + getBuildId() + ")",
                            juce::dontSendNotification);
    m_version_label.setJustificationType(juce::Justification::centred);

    addAndMakeVisible(m_title_label);
    m_title_label.setJustificationType(juce::Justification::centred);
    m_title_label.setText("Quorvin " + getTitleSuffix(), juce::dontSendNotification);
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Accent));
    m_title_label.setFont(m_style->getFont(Style::VxFontId::AlertTitle));
    m_title_label.setMinimumHorizontalScale(1.0f);
}

juce::String VxAboutDialog::getTitleSuffix()
{
    if (isReleaseStage())
        return {};
    return " (" + juce::String(Util::VxDevelopmentStageHandler().getStageString(
                      Util::VxDevelopmentStageHandler::EnumName)) + ")";
}

juce::String VxAboutDialog::getVersionSuffix()
{
    if (isReleaseStage())
        return {};
    return " " + juce::String(Util::VxDevelopmentStageHandler().getStageStringLowerCase());
}

juce::String VxAboutDialog::getBuildId()
{
    return Util::getVersionHash();
}

void VxAboutDialog::resized()
{
    const float margin = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float gap = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const int width = static_cast<int>(static_cast<float>(getWidth()) - 2.0f * margin);

    // The height comes from the label's font, so the title font has to be set before this runs;
    // the constructor does that.
    m_title_label.setSize(width, static_cast<int>(m_title_label.getFont().getHeight()));
    VxLayout::relative(this, m_title_label, AlignLeftEdge | AlignTopEdge, margin,
                       0.6f * static_cast<float>(getHeight()));
    m_version_label.setSize(width, static_cast<int>(m_version_label.getFont().getHeight()));
    VxLayout::relative(m_title_label, m_version_label, AttachBelow | CenterHorizontally, 0.0f, gap);
    m_notice_label.setSize(width, static_cast<int>(m_notice_label.getFont().getHeight()));
    VxLayout::relative(m_version_label, m_notice_label, AttachBelow | CenterHorizontally, 0.0f, gap);
}

juce::Rectangle<int> VxAboutDialog::getLogoArea() const
{
    // The square fills the space between the outer margin and one spacing above the title. With
    // the title at 240, an outer margin of 20 and a spacing of 10, the side is 240 - 20 - 10 = 210
    // and the top is 240 - 210 - 10 = 20.
    const int margin = static_cast<int>(m_style->getDimension(Style::VxDimensionId::Spacing));
    const int top = m_title_label.getY();
    const int side = top - static_cast<int>(m_style->getDimension(Style::VxDimensionId::OuterMargin)) - margin;
    return {getWidth() / 2 - side / 2, top - side - margin, side, side};
}

void VxAboutDialog::paint(juce::Graphics& g)
{
    if (!m_logo.isValid() || g.getClipBounds().isEmpty())
        return;
    // The image is stretched to the square whatever its own proportions are.
    g.drawImage(m_logo, getLogoArea().toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace VX::UI
