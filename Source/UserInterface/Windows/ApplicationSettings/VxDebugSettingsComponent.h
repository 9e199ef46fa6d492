#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::Data
{
class VxDebugSettings;
}

namespace VX::UI
{
// The groove-layout debug settings: switches for bypassing processing stages and for special grooves, and
// the start diameter, pitch and count of a groove fragment while one is asked for. Writes every change
// straight into the settings it is given.
class VxDebugSettingsComponent : public VxControlSet,
                                 public Data::VxProjectDataChangeNotificationClient<VxDebugSettingsComponent>
{
public:
    // The change information every edit of the page carries.
    static constexpr int changeInfo = 512;

    explicit VxDebugSettingsComponent(Data::VxDebugSettings& debugSettings);
    ~VxDebugSettingsComponent() override;

    void updateControls() override;
    void resized() override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    const VxControlGroup& getGroup() const { return m_group; }

private:
    Data::VxDebugSettings& m_debug_settings;
    VxControlGroup m_group;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxDebugSettingsComponent)
};
} // namespace VX::UI
