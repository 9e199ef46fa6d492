/*
 * Sets up the name label and captures the change information current at construction, which later
 * writes use whatever scope is then in force.
 */
#include "UserInterface/Controls/VxBoundControl.h"

#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"

namespace VX::UI
{
VxBoundControl::VxBoundControl(Data::ItemId itemId)
    : m_item_id(itemId),
      m_change_info(Data::VxNotificationChangeInfo::getCurrent())
{
    m_name_label.setText(Resources::translateEnumValue(itemId), juce::dontSendNotification);
    // The empty border removes the label's default inset around the text.
    m_name_label.setBorderSize({});
    addAndMakeVisible(m_name_label);
}

void VxBoundControl::setTitleText(const juce::String& text)
{
    m_name_label.setText(text, juce::dontSendNotification);
}
} // namespace VX::UI
