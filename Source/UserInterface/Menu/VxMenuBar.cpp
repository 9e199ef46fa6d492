/*
 * Builds the top-level menus from a fixed layout table and serves them to JUCE's menu bar.
 * updateMenus() turns the table's entries into command items, separators and the preset submenu,
 * stores the menus under their enum values and tells the bar to fetch them again. The message
 * handlers all end in that same full rebuild, because the stored menus are snapshots. Chosen
 * commands run through the command manager, while preset items carry their own action, which needs
 * the project's write lock. The constructor builds nothing, so the menus stay empty until the
 * first updateMenus() call or command-state message.
 */
#include "UserInterface/Menu/VxMenuBar.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Presets/VxPreset.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"

#include <array>
#include <utility>
#include <vector>

namespace VX::UI
{
namespace
{
// A menu entry: a command, a separator, or the place of the "Load Preset" submenu.
enum class MenuEntryKind
{
    Command,
    Separator,
    PresetSubmenu
};

// The command field counts for the kind Command alone; the other two kinds carry a zero there that
// updateMenus() does not read.
struct MenuEntry
{
    MenuEntryKind kind;
    VxCommandIdentifier command;
};

constexpr MenuEntry menuCommand(VxCommandIdentifier id)
{
    return {MenuEntryKind::Command, id};
}
constexpr MenuEntry menuSeparator{MenuEntryKind::Separator, static_cast<VxCommandIdentifier>(0)};
constexpr MenuEntry menuPresetSubmenu{MenuEntryKind::PresetSubmenu, static_cast<VxCommandIdentifier>(0)};

struct MenuLayout
{
    VxMenuBar::VxMenuBarItem item;
    std::vector<MenuEntry> entries;
};

// The menus in the order they are built.
const std::vector<MenuLayout>& menuBarLayout()
{
    // Built on the first call and kept for the life of the program. A new menu needs a row here,
    // and one that the bar is to show also needs its place in getMenuBarNames().
    static const std::vector<MenuLayout> layout{
        {VxMenuBar::File,
         {menuCommand(ProjectNew), menuCommand(ProjectOpen), menuSeparator, menuCommand(ProjectSave),
          menuCommand(ProjectSaveAs), menuCommand(ProjectExport), menuSeparator, menuCommand(ProjectInfo),
          menuSeparator, menuCommand(ProjectGenerate), menuCommand(ProjectClear), menuSeparator,
          menuCommand(ShowApplicationSettings), menuSeparator, menuCommand(ApplicationQuit)}},
        {VxMenuBar::Edit,
         {menuCommand(TracklistAddSide), menuCommand(TracklistAddTracks), menuCommand(TracklistSelectAllTracks),
          menuSeparator, menuCommand(TracklistDeleteItems), menuCommand(TracklistEditTitle),
          menuCommand(TracklistShowEffects), menuSeparator, menuPresetSubmenu, menuCommand(PresetEdit),
          menuSeparator, menuCommand(ShowLayoutSettings), menuCommand(ShowAnalysisSettings)}},
        {VxMenuBar::Transport,
         {menuCommand(TransportTogglePlayback), menuCommand(TransportReturnToLastPlayPosition), menuSeparator,
          menuCommand(TransportPlayDigitalMaster), menuCommand(TransportPlayAnalogPreview), menuSeparator,
          menuCommand(TransportSkipToNextTrack), menuCommand(TransportSkipToPreviousTrack), menuSeparator,
          menuCommand(TransportForward1ms), menuCommand(TransportForward10ms), menuCommand(TransportForward100ms),
          menuCommand(TransportForward1000ms), menuCommand(TransportRewind1000ms),
          menuCommand(TransportRewind100ms), menuCommand(TransportRewind10ms), menuCommand(TransportRewind1ms),
          menuSeparator, menuCommand(TransportForward1smpl), menuCommand(TransportForward10smpl),
          menuCommand(TransportForwardOneRevolution), menuCommand(TransportRewindOneRevolution),
          menuCommand(TransportRewind10smpl), menuCommand(TransportRewind1smpl), menuSeparator,
          menuCommand(TransportSkipToTimestamp)}},
        {VxMenuBar::View,
         {menuCommand(AnalysisShowStylusVelocity), menuCommand(AnalysisShowGrooveWidth),
          menuCommand(AnalysisShowGrooveDepth), menuCommand(AnalysisShowLand), menuSeparator,
          menuCommand(AnalysisShowGrooveView), menuCommand(AnalysisShowScopeView), menuSeparator,
          menuCommand(AnalysisToggleScopeZoom), menuCommand(AnalysisToggleScopeRuler),
          menuCommand(AnalysisCenterScopeRuler), menuCommand(AnalysisToggleScopeDetails),
          menuCommand(AnalysisToggleScopeLegend), menuSeparator, menuCommand(WaveformZoomIn),
          menuCommand(WaveformZoomOut), menuCommand(WaveformZoomFull)}},
        {VxMenuBar::Help,
         {menuCommand(HelpWhatsNew), menuCommand(HelpShowHelp), menuSeparator, menuCommand(HelpAbout),
          menuCommand(HelpShowAcknowledgements)}},
        {VxMenuBar::Apple, {menuCommand(HelpAbout), menuCommand(ShowApplicationSettings)}},
    };
    return layout;
}

// Indexed by the value of VxMenuBarItem, so order and number must follow the enum: Transport is 2
// and finds the third name. The names are parts of translation IDs and are not shown as they
// stand.
constexpr std::array<const char*, 7> menuBarItemNames{"File", "Edit", "Transport", "View", "Help", "Debug", "Apple"};
constexpr const char* loadPresetCaptionId = "TextIdEnumVxMenuBarItemLoadPreset";
} // namespace

VxMenuBar::VxMenuBar()
    : m_command_handler(InterfaceManager::getTypedInterface<VxICommandHandler>()),
      m_preset_handler(InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>())
{
    // A command-state message without a registration here would leave outdated ticks or enabled
    // states in the menus until some other rebuild.
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandTicked);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandsTicked);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandEnabled);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageChangeCommandsEnabled);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessagePauseAllCommands);
    VxMessageHandler::registerMessageCallback(this, &VxMenuBar::handleMessageResumeAllCommands);
}

// The menus go first, the message callbacks with the listener base, the watched command manager last with the
// framework's base.
VxMenuBar::~VxMenuBar()
{
    m_menus.clear();
}

juce::String VxMenuBar::getMenuName(VxMenuBarItem item)
{
    // The cast turns a negative value into a very large one, so the single comparison below
    // catches both ends: -1 and 7 both give an empty string.
    const auto index = static_cast<std::size_t>(item);
    if (index >= menuBarItemNames.size())
        return {};
    // For File the ID becomes TextIdEnumVxMenuBarItemFile.
    return Resources::translateText(juce::String("TextIdEnumVxMenuBarItem") + menuBarItemNames[index]);
}

void VxMenuBar::updateMenus()
{
    ++m_menu_update_count;
    // This also drops the empty menus that getMenuForIndex() may have added for indexes without a
    // layout row.
    m_menus.clear();
    auto* commandManager = &m_command_handler->getCommandManager();
    for (const auto& layout : menuBarLayout())
    {
        juce::PopupMenu menu;
        for (const auto& entry : layout.entries)
        {
            switch (entry.kind)
            {
            // An ID that is not registered with the command manager adds no item, so the commands
            // have to be registered before this runs.
            case MenuEntryKind::Command: menu.addCommandItem(commandManager, entry.command); break;
            case MenuEntryKind::Separator: menu.addSeparator(); break;
            case MenuEntryKind::PresetSubmenu:
                // The presets are read afresh here, so an added or renamed preset shows up with
                // the next rebuild and not before.
                menu.addSubMenu(Resources::translateText(loadPresetCaptionId), getPresetsSubmenu(), true);
                break;
            }
        }
        m_menus[layout.item] = std::move(menu);
    }
    // Comes last, when all menus are in place, because the bar reacts by asking for the names and
    // menus again.
    menuItemsChanged();
}

juce::StringArray VxMenuBar::getMenuBarNames()
{
    juce::StringArray names;
    // The position in this list comes back as topLevelMenuIndex and is the key into m_menus, so
    // the order has to match the enum values 0 to 4 without a gap.
    for (const auto item : {File, Edit, Transport, View, Help})
        names.add(getMenuName(item));
    return names;
}

juce::PopupMenu VxMenuBar::getMenuForIndex(int topLevelMenuIndex, const juce::String& /*menuName*/)
{
    // operator[] creates an empty menu for a missing key: index 5, which has no layout row, yields
    // one instead of failing.
    return m_menus[topLevelMenuIndex];
}

// Needs no body, since JUCE invokes command items through their command manager and preset items
// through their action.
void VxMenuBar::menuItemSelected(int /*menuItemID*/, int /*topLevelMenuIndex*/)
{
}

juce::PopupMenu VxMenuBar::getPresetsSubmenu()
{
    juce::PopupMenu submenu;
    const auto addPresets = [this, &submenu](const Preset::VxIPresetHandler::PresetVector& presets) {
        for (const auto& preset : presets)
        {
            if (preset == nullptr)
                continue;
            juce::PopupMenu::Item item(juce::String(preset->getName()));
            // The action keeps a copy of the ID and not the preset, because it runs when the user
            // picks the item, after the local preset list is gone. It also holds this, so the menu
            // bar has to outlive the menus it hands out.
            item.setAction(ErrorHandling::VxTryCatchWrappedCallable(
                [this, presetId = preset->getId()] { applyPreset(presetId); }));
            submenu.addItem(std::move(item));
        }
    };
    addPresets(m_preset_handler->getPresets(Preset::PresetType::Factory));
    const auto userPresets = m_preset_handler->getPresets(Preset::PresetType::User);
    // Without user presets the separator is left out too, as it would have nothing below it.
    if (!userPresets.empty())
    {
        submenu.addSeparator();
        addPresets(userPresets);
    }
    return submenu;
}

void VxMenuBar::applyPreset(const Util::VxUuid& presetId)
{
    // Deferred, so constructing the lock does not acquire it yet; tryLock() then fails when the
    // project is busy, and the user gets a notice instead of a blocked message thread.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
    {
        VxProjectBusyNotice::show();
        return;
    }
    // The lock object lives to the end of the function, so write access covers the whole change.
    m_preset_handler->applyPreset(presetId);
}

// The message's content is not needed, since updateMenus() takes the state of all commands from
// the command manager. The same holds for the handlers below.
void VxMenuBar::handleMessageChangeCommandTicked(const VxMessageChangeCommandTicked& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessageChangeCommandsTicked(const VxMessageChangeCommandsTicked& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessageChangeCommandEnabled(const VxMessageChangeCommandEnabled& /*message*/)
{
    updateMenus();
}

void VxMenuBar::handleMessageChangeCommandsEnabled(const VxMessageChangeCommandsEnabled& /*message*/)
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
