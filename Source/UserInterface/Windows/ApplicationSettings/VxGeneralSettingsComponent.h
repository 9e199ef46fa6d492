#pragma once

#include "Components/ProjectData/ApplicationSettings/VxGeneralSettings.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"

namespace VX::UI
{
// The "General" page of the application settings: the display units and the studio info of the settings it
// is given (the dialog's working copy).
class VxGeneralSettingsComponent : public VxControlSet
{
public:
    explicit VxGeneralSettingsComponent(Data::VxGeneralSettings& settings);

    void updateControls() override;
    void resized() override;

    VxControlGroup& getUserInterfaceGroup() { return m_user_interface_group; }
    VxControlGroup& getMiscellaneousGroup() { return m_miscellaneous_group; }

private:
    Data::VxGeneralSettings& m_settings;
    VxControlGroup m_user_interface_group;
    VxControlGroup m_miscellaneous_group;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxGeneralSettingsComponent)
};
} // namespace VX::UI
