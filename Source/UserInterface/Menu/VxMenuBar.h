#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxUuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace VX::Preset
{
class VxIPresetHandler;
} // namespace VX::Preset

namespace VX::UI
{
class VxICommandHandler;

// The main window's menu bar. Every item but the presets of "Load Preset" is a command of the command
// manager, whose text, key, enabled state and tick are taken when the menus are built; so all menus are
// rebuilt on every command-state message. It registers for those messages after the command handler, so
// the handler has applied them first. Message thread only.
class VxMenuBar : public juce::MenuBarModel, public VxMessageListener<VxMenuBar>
{
public:
    // The top-level menus; the bar shows File to Help. Apple is built but never shown, Debug not at all.
    enum VxMenuBarItem : int
    {
        File = 0,
        Edit = 1,
        Transport = 2,
        View = 3,
        Help = 4,
        Debug = 5,
        Apple = 6
    };

    // Takes the command handler and the preset handler from the registry (throws when one is missing).
    VxMenuBar();
    ~VxMenuBar() override;

    // Rebuilds every menu from the commands' current states and the current presets.
    void updateMenus();
    int getMenuUpdateCount() const { return m_menu_update_count; }

    juce::StringArray getMenuBarNames() override;
    // A copy of the menu; an index without a menu gets an empty one.
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    // The factory presets, then after a separator the user presets; each item applies its preset.
    juce::PopupMenu getPresetsSubmenu();

    // The display name of a top-level menu.
    static juce::String getMenuName(VxMenuBarItem item);

private:
    void applyPreset(const Util::VxUuid& presetId);

    void handleMessageChangeCommandTicked(const VxMessageChangeCommandTicked& message);
    void handleMessageChangeCommandsTicked(const VxMessageChangeCommandsTicked& message);
    void handleMessageChangeCommandEnabled(const VxMessageChangeCommandEnabled& message);
    void handleMessageChangeCommandsEnabled(const VxMessageChangeCommandsEnabled& message);
    void handleMessagePauseAllCommands(const VxMessagePauseAllCommands& message);
    void handleMessageResumeAllCommands(const VxMessageResumeAllCommands& message);

    std::map<int, juce::PopupMenu> m_menus;
    VxICommandHandler* m_command_handler = nullptr;
    Preset::VxIPresetHandler* m_preset_handler = nullptr;
    int m_menu_update_count = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxMenuBar)
};
} // namespace VX::UI
