/*
 * Shows two stacked control groups whose controls are bound to the general settings passed in by
 * reference, so those settings must outlive the page. updateControls() empties and refills both
 * groups and then calls resized() itself. Nothing here listens for outside changes, so a caller
 * that replaces the settings' values has to call updateControls() to rebuild.
 */
#include "UserInterface/Windows/ApplicationSettings/VxGeneralSettingsComponent.h"

#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Controls/VxDropdownControl.h"
#include "UserInterface/Controls/VxTextControl.h"

namespace VX::UI
{
namespace
{
// The change information of the page's own controls.
constexpr auto generalSettingsChangeInfo = static_cast<Data::NotificationAction>(0x800);
} // namespace

VxGeneralSettingsComponent::VxGeneralSettingsComponent(Data::VxGeneralSettings& settings)
    : m_settings(settings)
{
    setName("VxGeneralSettingsComponent");
    addAndMakeVisible(m_user_interface_group);
    addAndMakeVisible(m_miscellaneous_group);
    updateControls();
}

void VxGeneralSettingsComponent::updateControls()
{
    // Stays alive for the whole build, so that the controls are created under the page's change
    // tag.
    const Data::VxNotificationChangeInfo changeInfo(generalSettingsChangeInfo);
    m_user_interface_group.setTitle(Resources::translateText("TextIdDialogApplicationSettingsUserInterfaceGroup"));
    m_user_interface_group.clearControls();
    m_user_interface_group.addControl(
        new VxDropdownControl<Data::VxProjectDataEnum<Data::VxDisplayUnits>>(m_settings.m_display_units), 0);
    m_miscellaneous_group.setTitle(Resources::translateText("TextIdDialogApplicationSettingsMiscellaneousGroup"));
    m_miscellaneous_group.clearControls();
    m_miscellaneous_group.addControl(new VxTextControl(m_settings.m_studio_info), 100);
    // New contents can alter the group heights without altering the page size, so JUCE would not
    // trigger this layout.
    resized();
}

void VxGeneralSettingsComponent::resized()
{
    const float gap = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    m_user_interface_group.setBounds(0, 0, getWidth(), m_user_interface_group.getHeight());
    m_miscellaneous_group.setSize(getWidth(), m_miscellaneous_group.getHeight());
    VxLayout::relative(m_user_interface_group, m_miscellaneous_group, AttachBelow | AlignLeftEdge, 0.0f, gap);
}
} // namespace VX::UI
