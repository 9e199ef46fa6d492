#include "UserInterface/Menu/VxMenuBar.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"

namespace VX::UI
{
VxMenuBar::VxMenuBar()
{
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandEnabled);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandTicked);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandsEnabled);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandsTicked);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessagePauseAllCommands);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageResumeAllCommands);
}

VxMenuBar::~VxMenuBar()
{
    setApplicationCommandManagerToWatch(nullptr);
}

void VxMenuBar::updateMenus()
{
    ++m_menu_update_count;
    menuItemsChanged();
}

juce::StringArray VxMenuBar::getMenuBarNames()
{
    return {};
}

juce::PopupMenu VxMenuBar::getMenuForIndex(int /*topLevelMenuIndex*/, const juce::String& /*menuName*/)
{
    return {};
}

void VxMenuBar::menuItemSelected(int /*menuItemID*/, int /*topLevelMenuIndex*/)
{
}

void VxMenuBar::handleMessageChangeCommandEnabled(const VxMessageChangeCommandEnabled& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessageChangeCommandTicked(const VxMessageChangeCommandTicked& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessageChangeCommandsEnabled(const VxMessageChangeCommandsEnabled& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessageChangeCommandsTicked(const VxMessageChangeCommandsTicked& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessagePauseAllCommands(const VxMessagePauseAllCommands& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessageResumeAllCommands(const VxMessageResumeAllCommands& /*message*/)
{
    updateMenus();
}
} // namespace VX::UI
