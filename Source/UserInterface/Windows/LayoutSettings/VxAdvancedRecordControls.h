#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::Data
{
class VxRecordSettings;
}

namespace VX::UI
{
// The custom record layout: the four record diameters of a record settings group, kept in their physical
// order (each at least the next one inward), and an Ok button closing the enclosing dialog window.
class VxAdvancedRecordControls : public VxControlSet,
                                 public Data::VxProjectDataChangeNotificationClient<VxAdvancedRecordControls>
{
public:
    // The change information every edit of the page carries.
    static constexpr int changeInfo = 512;

    explicit VxAdvancedRecordControls(Data::VxRecordSettings& recordSettings);
    ~VxAdvancedRecordControls() override;

    void updateControls() override;
    void resized() override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    bool usesMetricUnits() const { return m_use_metric_units; }
    const VxControlGroup& getGroup() const { return m_group; }
    juce::TextButton& getOkButton() { return m_ok_button; }

private:
    // Raises outer diameters that lie inside the next inner one; answers whether it changed one.
    bool raiseOneOuterDiameter();

    Data::VxRecordSettings& m_record_settings;
    bool m_use_metric_units = true;
    VxControlGroup m_group;
    juce::TextButton m_ok_button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxAdvancedRecordControls)
};
} // namespace VX::UI
