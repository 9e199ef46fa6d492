#include "Components/Presets/detail/VxPresetHandler.h"

#include "Components/Presets/detail/VxPresetApplyTarget.h"
#include "Components/Presets/detail/VxPresetCache.h"
#include "Components/Presets/detail/VxPresetHandlerEH.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <string>
#include <utility>

namespace VX::Preset
{
namespace
{
constexpr std::int32_t defaultMaxUserPresets = 1000;

std::int32_t configuredMaxUserPresets()
{
    using MaxPresetCountItem = Config::VxConfigItemTypeOf<Config::VxConfigItemId::MaxPresetCount>::type;
    const auto* item = Config::getConfigItem<MaxPresetCountItem>(Config::VxConfigItemId::MaxPresetCount);
    VX_ASSERT(item != nullptr);
    return item != nullptr ? static_cast<std::int32_t>(item->get()) : defaultMaxUserPresets;
}

void logPresetListingLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelDebug, VxLogCategory::Preset, line);
}
} // namespace

VxPresetHandler::VxPresetHandler()
    : m_max_user_presets(configuredMaxUserPresets())
{
    startFollowingTheProject();
}

VxPresetHandler::VxPresetHandler(std::vector<juce::String> factory_texts)
    : m_preset_file_handler(std::move(factory_texts))
    , m_max_user_presets(configuredMaxUserPresets())
{
    startFollowingTheProject();
}

void VxPresetHandler::startFollowingTheProject()
{
    VxPresetCache::createInstance();
    // Last: notifications may arrive on other threads as soon as the handler is registered.
    registerWithDispatcher();
}

VxPresetHandler::~VxPresetHandler()
{
    // First: waits for notifications running on other threads, which use the members and the cache.
    unregisterFromDispatcher();
    VxPresetCache::releaseInstance();
}

void VxPresetHandler::setRunLevel(RunLevel run_level)
{
    if (run_level == Initializing)
        loadPresets();
}

VxIPresetHandler::PresetVector VxPresetHandler::getPresets(PresetType preset_type)
{
    bool rebuilt = false;
    auto presets = m_preset_item_container.getPresets(preset_type, rebuilt);
    if (rebuilt)
        logPresets(PresetType::Both);
    return presets;
}

void VxPresetHandler::loadPresets()
{
    loadPresets(PresetType::Factory);
    VX_ASSERT(m_preset_item_container.size() > 0);
    loadPresets(PresetType::User);
    m_preset_item_container.updatePresetFlags();
    logPresets(PresetType::Factory);
    logPresets(PresetType::User);
}

void VxPresetHandler::loadPresets(PresetType preset_type)
{
    VxPresetFileHandler::ItemVector items;
    const auto status = m_preset_file_handler.loadPresets(preset_type, items);

    if (preset_type == PresetType::Factory && items.empty())
        VxPresetHandlerEH::reportError(Result::NoFactoryPresetsFound, VX_SOURCE_LOCATION(), {});
    const auto max_user_presets = static_cast<std::size_t>(std::max(m_max_user_presets, 0));
    if (preset_type == PresetType::User && items.size() > max_user_presets)
    {
        // The application still starts: the first presets in file-name order are kept, the others stay on disk.
        VxPresetHandlerEH::registerError(Result::MaxPresetLimitReached, VX_SOURCE_LOCATION(), {});
        items.resize(max_user_presets);
    }

    if (status == FileStatus::Success || status == FileStatus::PartiallyFailed)
    {
        for (const auto& item : items)
            addPresetItem(item);
    }
    if (status == FileStatus::PartiallyFailed || status == FileStatus::Failed)
        VxPresetHandlerEH::reportError(Result::FileLoadPresetFailed, VX_SOURCE_LOCATION(), {});
}

void VxPresetHandler::logPresets(PresetType preset_type)
{
    bool rebuilt = false;
    const auto presets = m_preset_item_container.getPresets(preset_type, rebuilt);
    logPresetListingLine("Presets of type " + std::string(getEnumValueName(preset_type)));
    for (const auto& preset : presets)
        logPresetListingLine("   " + preset->toString());
}

void VxPresetHandler::postPresetsChanged(ChangedFlags flags, const Util::VxUuid& preset_id)
{
    const auto combined = flags.getValue() | m_pending_changes.exchange(0);
    if (combined == 0)
        return;
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePresetsChanged>(
        ChangedFlags(static_cast<PresetsChangedType>(combined)), preset_id));
}

void VxPresetHandler::addPendingChange(ChangedFlags flags)
{
    m_pending_changes.fetch_or(flags.getValue());
}

Result VxPresetHandler::addPresetItem(ItemPtr preset_item_to_add)
{
    VX_PRECONDITION(preset_item_to_add.operator bool());
    const auto result = preset_item_to_add != nullptr && preset_item_to_add->getPresetPtr() != nullptr
                            ? m_preset_item_container.addPresetItem(preset_item_to_add)
                            : Result::ContainerAddingPresetFailed;
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_to_add);
    return result;
}

Result VxPresetHandler::savePresetToDisk(ItemPtr preset_item_ptr)
{
    VX_PRECONDITION(preset_item_ptr.operator bool());
    const auto result = m_preset_file_handler.savePreset(preset_item_ptr) == FileStatus::Failed
                            ? Result::FileSavePresetFailed
                            : Result::Ok;
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    return result;
}

Result VxPresetHandler::deletePresetFromDisk(ItemPtr preset_item_ptr)
{
    VX_PRECONDITION(preset_item_ptr.operator bool());
    const auto result = m_preset_file_handler.deletePreset(preset_item_ptr) == FileStatus::Failed
                            ? Result::FileDeletePresetFailed
                            : Result::Ok;
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    return result;
}

Data::VxNotificationProfile VxPresetHandler::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    const auto entry = profile.createEntry();
    entry->m_action = static_cast<int>(Data::NotificationAction::ProjectData_General);
    entry->m_all_items = true;
    return profile;
}

void VxPresetHandler::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // Changes the presets make to their own copies carry another domain and are no change of the project.
    if (data == nullptr || data->getDomain() != Data::NotificationDomain::ProjectData)
        return;
    const auto cache = VxPresetCache::getInstance();
    if (cache == nullptr)
        return;

    // The notifying thread holds the project-data lock.
    const ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Read);
    if (data->containsItem(Data::ItemId::ProjectPresetId))
    {
        if (const auto* application_settings = VxPresetApplyTarget::getApplicationSettings(access))
            cache->setDefaultPresetId(application_settings->m_general.m_project_preset_id.get());
        m_preset_item_container.updatePresetFlags();
    }

    const auto* project_settings = VxPresetApplyTarget::getProjectSettings(access);
    if (project_settings == nullptr || project_settings->getHash() == cache->getHash())
        return;
    cache->update(*project_settings);
    m_preset_item_container.updatePresetFlags();
    postPresetsChanged(PresetsChangedType::PresetMetadataModified, Util::VxUuid());
}

void VxPresetHandler::StateEntry(StateId state, EventPtr /*event*/)
{
    if (state != StateId::DiscLayout)
        return;
    {
        // The message thread never waits for the project data: a busy lock leaves snapshot and marks as
        // they are until the next change of the project settings.
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (lock.tryLock(ProjectHandling::AccessType::Read))
        {
            const auto cache = VxPresetCache::getInstance();
            const auto* project_settings = VxPresetApplyTarget::getProjectSettings(lock.getAccess());
            if (cache != nullptr && project_settings != nullptr)
                cache->update(*project_settings);
            m_preset_item_container.updatePresetFlags();
        }
    }
    postPresetsChanged(PresetsChangedType::PresetMetadataModified, Util::VxUuid());
}

void VxPresetHandler::StateExit(StateId /*state*/, EventPtr /*event*/)
{
}
} // namespace VX::Preset
