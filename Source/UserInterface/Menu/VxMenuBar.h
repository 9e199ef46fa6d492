#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// The main window's menu bar. Rebuilds its menus whenever the command states change; registers for those
// messages after the command handler, so the handler has applied them first. Message thread only.
class VxMenuBar : public juce::MenuBarModel, public VxMessageListener<VxMenuBar>
{
public:
    VxMenuBar();
    ~VxMenuBar() override;

    // Rebuilds every menu from the commands' current states.
    void updateMenus();
    int getMenuUpdateCount() const { return m_menu_update_count; }

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

private:
    void handleMessageChangeCommandEnabled(const VxMessageChangeCommandEnabled& message);
    void handleMessageChangeCommandTicked(const VxMessageChangeCommandTicked& message);
    void handleMessageChangeCommandsEnabled(const VxMessageChangeCommandsEnabled& message);
    void handleMessageChangeCommandsTicked(const VxMessageChangeCommandsTicked& message);
    void handleMessagePauseAllCommands(const VxMessagePauseAllCommands& message);
    void handleMessageResumeAllCommands(const VxMessageResumeAllCommands& message);

    int m_menu_update_count = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxMenuBar)
};
} // namespace VX::UI
