#include "UserInterface/Sections/PresetControl/VxPresetControlSection.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/Lock/VxProjectDataUnlockedAccess.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Controls/VxTooltipMenuItem.h"
#include "Utilities/VxAssertUtils.h"

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

namespace VX::UI
{
namespace
{
// Whether the flags hold no bit outside the mask (an empty set passes every mask).
bool presetFlagsWithin(std::uint32_t flags, std::uint32_t mask)
{
    return (flags & ~mask) == 0;
}
} // namespace

VxPresetControlSection::VxPresetControlSection()
{
    setName("VxPresetControlSection");
    m_command_handler = InterfaceManager::getTypedInterface<VxICommandHandler>();
    m_preset_handler = InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>();
    VxMessageHandler::registerMessageCallback(this, &VxPresetControlSection::handleMessagePresetsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxPresetControlSection::handleMessageProjectMetadataChanged);

    addAndMakeVisible(m_preset_combo);
    m_preset_combo.onChange = ErrorHandling::VxTryCatchWrappedCallable([this] { applySelectedPreset(); });

    const std::array<std::tuple<VxDrawableButton*, Style::VxDrawableId, VxCommandIdentifier>, 3> buttons{{
        {&m_layout_settings_button, Style::VxDrawableId::Controls, ShowLayoutSettings},
        {&m_save_preset_button, Style::VxDrawableId::SavePreset, PresetSave},
        {&m_manage_presets_button, Style::VxDrawableId::Edit, PresetEdit},
    }};
    for (const auto& [button, drawable, command] : buttons)
    {
        addAndMakeVisible(*button);
        button->setImages(m_style->getDrawable(drawable).get(), 3);
        m_command_handler->attachCommandToButton(*button, command);
    }
    updatePresets();
}

VxPresetControlSection::~VxPresetControlSection() = default;

// The list is cleared without a change notice: the notice would arrive after the rebuild and apply whatever the
// list then shows, the default preset in place of a project's preset that is not listed.
void VxPresetControlSection::updatePresets()
{
    m_preset_combo.clear(juce::dontSendNotification);
    m_item_ids_map.clear();
    auto factory = m_preset_handler->getPresets(Preset::PresetType::Factory);
    auto user = m_preset_handler->getPresets(Preset::PresetType::User);
    const auto listPresets = [this](const Preset::VxIPresetHandler::PresetVector& presets, int base) {
        for (std::size_t i = 0; i < presets.size(); ++i)
        {
            m_item_ids_map[base + static_cast<int>(i)] = presets[i];
            if (presets[i] != nullptr && presets[i]->isDefaultPreset())
                m_default_preset_id = presets[i]->getId();
        }
    };
    listPresets(factory, m_factory_item_id_base);
    listPresets(user, m_user_item_id_base);

    // The project's preset, also after a load, which names it without announcing it.
    if (const auto project_preset = readProjectPreset())
    {
        m_selected_preset_id = project_preset->id;
        listUninstalledProjectPreset(*project_preset);
    }
    if (m_selected_preset_id != PresetId())
        setSelectedPreset(m_selected_preset_id);
    else if (m_default_preset_id != PresetId())
        setSelectedPreset(m_default_preset_id);
    else
        VX_ASSERT(!"No Preset to select not found. What should we do?");

    m_preset_combo.clear(juce::dontSendNotification);
    for (const auto& [itemId, item] : m_item_ids_map)
    {
        if (item == nullptr)
            continue;
        const auto name = juce::String::fromUTF8(item->getName().c_str());
        if (itemId == m_user_item_id_base ||
            (itemId == m_factory_item_id_base && m_item_ids_map.count(m_project_item_id) > 0))
            m_preset_combo.addSeparator();
        if (name.isNotEmpty() && itemId != 0)
            m_preset_combo.getRootMenu()->addCustomItem(itemId, std::make_unique<VxTooltipMenuItem>(m_preset_combo),
                                                        nullptr, name);
    }
    setSelectedPreset(m_selected_preset_id);
}

// The mark goes with the entry the box shows, whichever preset the project names: an unlisted preset shows as
// the default preset, which is marked when the project's settings differ from it.
void VxPresetControlSection::markShownEntry(int shownItemId)
{
    for (const auto& [itemId, item] : m_item_ids_map)
    {
        if (item == nullptr || m_preset_combo.indexOfItemId(itemId) < 0)
            continue;
        auto text = juce::String::fromUTF8(item->getName().c_str());
        if (itemId == shownItemId && item->isModified())
            text += " *";
        if (m_preset_combo.getItemText(m_preset_combo.indexOfItemId(itemId)) != text)
            m_preset_combo.changeItemText(itemId, text);
    }
}

// The box cuts a long name; its whole text is then its tooltip.
void VxPresetControlSection::updateComboTooltip()
{
    juce::String tooltip;
    for (auto* child : m_preset_combo.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && VxLookAndFeel::isLabelTextCut(*label))
            tooltip = label->getText();
    m_preset_combo.setTooltip(tooltip);
}

void VxPresetControlSection::setSelectedPreset(const PresetId& id)
{
    PresetId remembered = id;
    int itemId = findItemIdOf(getPresetById(id));
    if (itemId == 0)
    {
        itemId = findItemIdOf(getPresetById(m_default_preset_id));
        remembered = m_default_preset_id;
    }
    if (itemId == 0)
    {
        VX_ASSERT(false);
        return;
    }
    markShownEntry(itemId);
    m_preset_combo.setSelectedId(itemId, juce::dontSendNotification);
    m_selected_preset_id = remembered;
    updateComboTooltip();
}

std::shared_ptr<Preset::VxPreset> VxPresetControlSection::findListedPreset(const PresetId& id) const
{
    for (const auto& [itemId, item] : m_item_ids_map)
        if (item != nullptr && item->getId() == id)
            return item;
    return {};
}

// Falls back to the default preset once; when that is not listed either, there is nothing to show.
std::shared_ptr<Preset::VxPreset> VxPresetControlSection::getPresetById(const PresetId& id) const
{
    VX_ASSERT(m_item_ids_map.size() > 0);
    if (auto item = findListedPreset(id))
        return item;
    return findListedPreset(m_default_preset_id);
}

int VxPresetControlSection::findItemIdOf(const std::shared_ptr<Preset::VxPreset>& item) const
{
    if (item == nullptr)
        return 0;
    for (const auto& [itemId, listed] : m_item_ids_map)
        if (listed == item)
            return itemId;
    return 0;
}

VxPresetControlSection::PresetId VxPresetControlSection::getSelectedPresetId() const
{
    const int itemId = m_preset_combo.getSelectedId();
    PresetId preset_id;
    if (itemId == 0)
        preset_id = m_default_preset_id;
    else if (const auto entry = m_item_ids_map.find(itemId); entry != m_item_ids_map.end() && entry->second)
        preset_id = entry->second->getId();
    VX_ASSERT(preset_id != PresetId());
    return preset_id;
}

// A change with nothing selected (the asynchronous notice of clearing the list) applies nothing. A busy lock
// applies nothing either: the user is told, and the box shows the preset in force again.
void VxPresetControlSection::applySelectedPreset()
{
    if (m_preset_combo.getSelectedId() == 0)
        return;
    const auto id = getSelectedPresetId();
    if (id == PresetId() || id == m_selected_preset_id)
        return;
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
    {
        setSelectedPreset(m_selected_preset_id);
        VxProjectBusyNotice::show();
        return;
    }
    m_preset_handler->applyPreset(id);
    m_selected_preset_id = id;
    lock.unlock();
}

void VxPresetControlSection::handleMessagePresetsChanged(const VxMessagePresetsChanged& message)
{
    const std::uint32_t flags = message.getPayload().getParameter<0>().getValue();
    const auto id = message.getPayload().getParameter<1>();
    if (presetFlagsWithin(flags, 0x2F))
        updatePresets();
    if (presetFlagsWithin(flags, 0x40))
    {
        updatePresets();
        setSelectedPreset(id);
    }
    if (presetFlagsWithin(flags, 0x01))
        setSelectedPreset(id);
}

// Rebuilt, so that the mark follows the preset the project names.
void VxPresetControlSection::handleMessageProjectMetadataChanged(const VxMessageProjectMetadataChanged& /*message*/)
{
    if (readProjectPresetId())
        updatePresets();
}

std::optional<VxPresetControlSection::PresetId> VxPresetControlSection::readProjectPresetId() const
{
    const auto preset = readProjectPreset();
    return preset ? std::optional<PresetId>(preset->id) : std::nullopt;
}

std::optional<VxPresetControlSection::ProjectPreset> VxPresetControlSection::readProjectPreset() const
{
    const auto named = [](const Data::VxProjectData& data) {
        return ProjectPreset{data.getMetadata().m_project_preset_id.get(), data.getMetadata().m_project_preset_title.get()};
    };
    const auto held = ProjectHandling::VxProjectDataLock::getCurrentAccessType();
    if (held == ProjectHandling::AccessType::Read || held == ProjectHandling::AccessType::Write)
        return named(ProjectHandling::VxProjectDataUnlockedAccess().getProjectData());
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return std::nullopt;
    return named(lock.getAccess().getProjectData());
}

// A project from elsewhere names a preset that is not installed here: it is listed under its own title, not
// shown as the default preset. Its settings are unknown here, so it counts as modified unless an installed
// preset of that title, or of any title when none has it, has the project's settings.
void VxPresetControlSection::listUninstalledProjectPreset(const ProjectPreset& project_preset)
{
    if (project_preset.title.empty() || project_preset.id == PresetId() || findListedPreset(project_preset.id) != nullptr)
        return;
    bool any_of_that_name = false;
    bool a_match_of_that_name = false;
    bool any_match = false;
    for (const auto& [itemId, item] : m_item_ids_map)
    {
        if (item == nullptr)
            continue;
        const bool same_name = item->getName() == project_preset.title;
        any_of_that_name = any_of_that_name || same_name;
        a_match_of_that_name = a_match_of_that_name || (same_name && !item->isModified());
        any_match = any_match || !item->isModified();
    }
    auto listed = std::make_shared<Preset::VxPreset>(project_preset.title);
    listed->setId(project_preset.id);
    listed->setModified(any_of_that_name ? !a_match_of_that_name : !any_match);
    m_item_ids_map[m_project_item_id] = listed;
}

void VxPresetControlSection::paint(juce::Graphics& /*g*/) {}

void VxPresetControlSection::resized()
{
    const float b = m_style->getDimension(Style::VxDimensionId::RowHeight);
    const float m = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const auto w = static_cast<float>(getWidth());

    m_layout_settings_button.setSize(static_cast<int>(b), static_cast<int>(b));
    VxLayout::relative(this, m_layout_settings_button, AlignLeftEdge | CenterVertically, 0.0f, 0.0f);
    m_preset_combo.setSize(static_cast<int>(w - 3.0f * b - 3.0f * m),
                           static_cast<int>(m_style->getDimension(Style::VxDimensionId::DropdownHeight)));
    VxLayout::relative(m_layout_settings_button, m_preset_combo, AttachRight | CenterVertically, m, 0.0f);
    m_save_preset_button.setSize(static_cast<int>(b), static_cast<int>(b));
    VxLayout::relative(m_preset_combo, m_save_preset_button, AttachRight | AlignTopEdge, m, 0.0f);
    VxLayout::relative(m_save_preset_button, m_manage_presets_button, AttachRight | EqualSize | AlignTopEdge, m, 0.0f);
    updateComboTooltip();
}
} // namespace VX::UI
