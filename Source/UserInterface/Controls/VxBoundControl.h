#pragma once

#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/VxItemId.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The part every control bound to a data item shares: the name label with the item's display name and the
// change information in force when the control was built, which tags every write of the control.
class VxBoundControl : public juce::Component, public VxUIComponent
{
public:
    explicit VxBoundControl(Data::ItemId itemId);

    Data::NotificationAction getChangeInfo() const { return m_change_info; }
    Data::ItemId getItemId() const { return m_item_id; }

    // Replaces the item's display name; the owner lays the control out again.
    void setTitleText(const juce::String& text);
    const juce::Label& getTitleLabel() const { return m_name_label; }

protected:
    // Runs the write inside a change-information scope of the control's value.
    template <typename Write>
    void writeTagged(Write&& write) const
    {
        Data::VxNotificationChangeInfo scope(m_change_info);
        write();
    }

    // Writes of a control are user edits: notified, with the origin Setter.
    static constexpr int notifyFlags = 1;
    static constexpr int silentFlags = 0;
    static constexpr int setterOrigin = 3;

    juce::Label m_name_label;

private:
    Data::ItemId m_item_id;
    Data::NotificationAction m_change_info;
};
} // namespace VX::UI
