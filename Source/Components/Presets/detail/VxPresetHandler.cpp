/*
 * Carries out the preset operations by keeping three places in step: the items in the container,
 * their files on disk, and the project data with the application settings. Starting up fills the
 * container from the files. A later edit changes the container's item, writes its file and then
 * posts an asynchronous message that also picks up changes left pending. A process-wide snapshot
 * of the project settings exists before project notifications can arrive and outlives them, and
 * the presets' marks are recomputed after it changes. Failures go to the error helper, which can
 * raise, so the order of steps decides what is left behind.
 */
#include "Components/Presets/detail/VxPresetHandler.h"

#include "Components/Presets/detail/VxPresetApplyTarget.h"
#include "Components/Presets/detail/VxPresetCache.h"
#include "Components/Presets/detail/VxPresetHandlerEH.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataNotifyByMessage.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxApplicationSettingsWrite.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxAssertUtils.h"

#include <fmt/format.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace VX::Preset
{
namespace
{
// Stands in when the configuration has no item for the maximum.
constexpr std::int32_t defaultMaxUserPresets = 1000;

// Both constructors read this once into a member, and the handler compares against that member
// from then on.
std::int32_t configuredMaxUserPresets()
{
    using MaxPresetCountItem = Config::VxConfigItemTypeOf<Config::VxConfigItemId::MaxPresetCount>::type;
    const auto* item = Config::getConfigItem<MaxPresetCountItem>(Config::VxConfigItemId::MaxPresetCount);
    VX_ASSERT(item != nullptr);
    // The fallback keeps a missing item from being dereferenced if execution goes on after the
    // assertion.
    return item != nullptr ? static_cast<std::int32_t>(item->get()) : defaultMaxUserPresets;
}

void logPresetHandlerLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelDebug, VxLogCategory::Preset, line);
}
// The project handler, which holds the project data and writes the application settings file.
ProjectHandling::VxIProjectHandler* presetHandlerProjectHandler()
{
    auto* project_handler = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>();
    // A null pointer is still returned after the assertion, so both callers test it before use.
    VX_ASSERT(project_handler != nullptr && "No project handler for the presets.");
    return project_handler;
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

// Runs in the constructor body, when the members already exist: a notification uses the container,
// the cache and the pending changes.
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

// The list is logged only when the container had to rebuild it, so repeated reads do not fill the
// log. logPresets asks the container directly and ignores its own rebuilt flag, so logging cannot
// lead back here.
VxIPresetHandler::PresetVector VxPresetHandler::getPresets(PresetType preset_type)
{
    bool rebuilt = false;
    auto presets = m_preset_item_container.getPresets(preset_type, rebuilt);
    if (rebuilt)
        logPresets(PresetType::Both);
    return presets;
}

// The marks are computed once, after both kinds are in the container. An error raised by the
// factory load leaves this method, so neither the user presets nor the marks are reached.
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
    // Clamped before the cast, because a negative maximum would turn into a huge unsigned number
    // and lift the limit. A configured -5 becomes 0, so a single user preset is already over the
    // maximum.
    const auto max_user_presets = static_cast<std::size_t>(std::max(m_max_user_presets, 0));
    if (preset_type == PresetType::User && items.size() > max_user_presets)
    {
        // The application still starts, with the same presets at every start; the others stay on disk unloaded.
        VxPresetHandlerEH::registerError(Result::MaxPresetLimitReached, VX_SOURCE_LOCATION(), {});
        keepFirstUserPresets(items, max_user_presets);
    }

    // A partial failure still adds the items that could be read. With a status of Failed nothing
    // is added.
    if (status == FileStatus::Success || status == FileStatus::PartiallyFailed)
    {
        for (const auto& item : items)
            addPresetItem(item);
    }
    // Comes after the adding, so the readable presets are in place by the time the error is
    // reported.
    if (status == FileStatus::PartiallyFailed || status == FileStatus::Failed)
        VxPresetHandlerEH::reportError(Result::FileLoadPresetFailed, VX_SOURCE_LOCATION(), {});
}

void VxPresetHandler::keepFirstUserPresets(VxPresetFileHandler::ItemVector& items, std::size_t count)
{
    // By what the user's edits leave alone: a file's time changes with every save, and ordering by it would drop
    // the preset edited last. A record without a place is placed after the others, so it comes last here too.
    const auto placeOf = [](const ItemPtr& item) {
        const auto position = item->getPresetPtr()->getPositionIndex();
        // Places 2, -1 and 0 become 2, the largest 64-bit number and 0, so the presets are kept in
        // the order 0, 2 and then the one without a place.
        return position >= 0 ? static_cast<std::int64_t>(position) : std::numeric_limits<std::int64_t>::max();
    };
    // Taken before the list is cut, because the log line needs it: with 1003 presets and a maximum
    // of 1000 it reports 3 as staying unloaded.
    const auto total = items.size();
    std::stable_sort(items.begin(), items.end(), [&placeOf](const ItemPtr& a, const ItemPtr& b) {
        const auto place_a = placeOf(a);
        const auto place_b = placeOf(b);
        if (place_a != place_b)
            return place_a < place_b;
        // Equal places are settled by file name, so the choice does not depend on the order in
        // which the files were read.
        return a->getFilename() < b->getFilename();
    });
    // The caller passes a count below the size. A larger one would append null items instead of
    // cutting.
    items.resize(count);

    StringConcatCustom line;
    line.append(fmt::format("{} user presets, more than the maximum of {}: the first {} by position are loaded, {} "
                            "stay in the folder unloaded.",
                            total, count, count, total - count));
    logMessage(LogLevelWarning, VxLogCategory::Preset, line);
}

void VxPresetHandler::logPresets(PresetType preset_type)
{
    bool rebuilt = false;
    const auto presets = m_preset_item_container.getPresets(preset_type, rebuilt);
    logPresetHandlerLine("Presets of type " + std::string(getEnumValueName(preset_type)));
    for (const auto& preset : presets)
        logPresetHandlerLine("   " + preset->toString());
}

void VxPresetHandler::postPresetsChanged(ChangedFlags flags, const Util::VxUuid& preset_id)
{
    // The exchange reads and clears the pending bits in one atomic step, so a bit set by another
    // thread meanwhile goes into this message or stays for the next one. With flags 1 and pending
    // 4 the message carries 5, and 0 is left pending.
    const auto combined = flags.getValue() | m_pending_changes.exchange(0);
    if (combined == 0)
        return;
    // The id belongs to the current change alone; pending flags are stored without one. The cast
    // brings the combined bits back into the flags type, even where no single enumerator has that
    // value.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePresetsChanged>(
        ChangedFlags(static_cast<PresetsChangedType>(combined)), preset_id));
}

void VxPresetHandler::addPendingChange(ChangedFlags flags)
{
    // Nothing is posted here. The bit is added to those already waiting, and setting the same one
    // twice has no further effect.
    m_pending_changes.fetch_or(flags.getValue());
}

Result VxPresetHandler::addPresetItem(ItemPtr preset_item_to_add)
{
    VX_PRECONDITION(preset_item_to_add.operator bool());
    // An item without a preset record does not reach the container. It counts as a refused add,
    // and its error is given an empty name.
    const auto result = preset_item_to_add != nullptr && preset_item_to_add->getPresetPtr() != nullptr
                            ? m_preset_item_container.addPresetItem(preset_item_to_add)
                            : Result::ContainerAddingPresetFailed;
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_to_add);
    return result;
}

Result VxPresetHandler::savePresetToDisk(ItemPtr preset_item_ptr)
{
    VX_PRECONDITION(preset_item_ptr.operator bool());
    // Only the status Failed counts as an error; any other status passes as Ok.
    const auto result = m_preset_file_handler.savePreset(preset_item_ptr) == FileStatus::Failed
                            ? Result::FileSavePresetFailed
                            : Result::Ok;
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    return result;
}

Result VxPresetHandler::deletePresetFromDisk(ItemPtr preset_item_ptr)
{
    VX_PRECONDITION(preset_item_ptr.operator bool());
    // A raised error passes through deletePreset as well, which is how that method stops before it
    // touches the container. It does not look at the returned result.
    const auto result = m_preset_file_handler.deletePreset(preset_item_ptr) == FileStatus::Failed
                            ? Result::FileDeletePresetFailed
                            : Result::Ok;
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    return result;
}

Result VxPresetHandler::addPreset(PresetType preset_type, std::string preset_name,
                                  std::shared_ptr<VxPreset>& new_preset_ptr)
{
    VX_PRECONDITION(preset_type == PresetType::Factory || preset_type == PresetType::User);
    VX_PRECONDITION(preset_name.size() > 0);
    // The maximum counts user presets alone, so a factory preset is added without the check.
    if (preset_type != PresetType::Factory)
        checkRoomForUserPreset();
    const auto current_container_size = m_preset_item_container.size();

    // The settings are the presets' snapshot of the project, which the cache hands out whoever writes it.
    const auto preset_item_ptr = std::make_shared<VxPresetItem>(std::move(preset_name));
    // Set before the add and the save, so that both work on the finished record.
    preset_item_ptr->getPresetPtr()->setPresetType(preset_type);

    addPresetItem(preset_item_ptr);
    saveNewPresetToDisk(preset_item_ptr);
    // The caller gets a clone. What it edits there stays out of the container until modifyPreset
    // takes it over.
    new_preset_ptr = preset_item_ptr->getPresetPtr()->clone(true);
    // Posted after the save, so that an error raised by the save ends the call with nothing
    // announced.
    postPresetsChanged(PresetsChangedType::PresetAdded, new_preset_ptr->getId());
    VX_POSTCONDITION(m_preset_item_container.size() == current_container_size + 1);
    VX_POSTCONDITION(new_preset_ptr->isValid());
    return Result::Ok;
}

Result VxPresetHandler::duplicatePreset(std::shared_ptr<VxPreset> preset_to_duplicate_ptr,
                                        std::shared_ptr<VxPreset>& duplicated_preset_ptr)
{
    VX_PRECONDITION(preset_to_duplicate_ptr.operator bool());
    if (!preset_to_duplicate_ptr)
        return Result::Ok;
    VX_PRECONDITION(preset_to_duplicate_ptr->isValid());
    VX_PRECONDITION(!duplicated_preset_ptr.operator bool());

    const auto preset_item_ptr = m_preset_item_container.getPresetItem(preset_to_duplicate_ptr->getId(), false);
    // A preset unknown to the container is no error here: the result is Ok and the output pointer
    // stays as it was, so callers have to test the pointer and not just the result.
    if (!preset_item_ptr)
        return Result::Ok;
    // Runs whatever the type of the source, so copying a factory preset needs room too.
    checkRoomForUserPreset();
    const auto current_container_size = m_preset_item_container.size();

    // Cloned from the container's item and not from the caller's preset, so changes the caller
    // made to its own copy, apart from the name, stay out of the duplicate.
    const auto new_item_ptr = preset_item_ptr->clone();
    // The caller's name, which may be newer than the stored one.
    new_item_ptr->getPresetPtr()->setName(freeCopyName(preset_to_duplicate_ptr->getName()));
    addPresetItem(new_item_ptr);
    saveNewPresetToDisk(new_item_ptr);
    duplicated_preset_ptr = new_item_ptr->getPresetPtr()->clone(true);
    postPresetsChanged(PresetsChangedType::PresetDuplicated, duplicated_preset_ptr->getId());
    VX_ASSERT(m_preset_item_container.size() == current_container_size + 1);

    VxPresetHandlerEH::reportErrorIfAny(Result::Ok, VX_SOURCE_LOCATION(), preset_item_ptr);
    VX_POSTCONDITION(duplicated_preset_ptr->isValid());
    return Result::Ok;
}

std::string VxPresetHandler::freeCopyName(const std::string& name)
{
    bool rebuilt = false;
    // Factory and user presets both count as taken names. The list is fetched once and serves
    // every candidate.
    const auto presets = m_preset_item_container.getPresets(PresetType::Both, rebuilt);
    const auto taken = [&presets](const std::string& candidate) {
        return std::any_of(presets.begin(), presets.end(),
                           [&candidate](const auto& preset) { return preset->getName() == candidate; });
    };
    auto candidate = name + " Copy";
    // The loop ends because each round tries a new name against a finite list. With "Bass Copy"
    // and "Bass Copy 2" taken, a copy of "Bass" becomes "Bass Copy 3". A copy of "Bass Copy"
    // starts from "Bass Copy Copy", as an old suffix is not removed.
    for (int number = 2; taken(candidate); ++number)
        candidate = name + " Copy " + std::to_string(number);
    return candidate;
}

Result VxPresetHandler::deletePreset(std::shared_ptr<VxPreset> preset_ptr)
{
    VX_PRECONDITION(preset_ptr.operator bool());
    if (!preset_ptr)
        return Result::Ok;
    VX_PRECONDITION(preset_ptr->isValid());

    const auto current_container_size = m_preset_item_container.size();
    const auto preset_id = preset_ptr->getId();
    // The caller may hold a clone, so the container's own item is looked up by id. An unknown id
    // ends with Ok and without a message.
    const auto preset_item_ptr = m_preset_item_container.getPresetItem(preset_id, false);
    if (!preset_item_ptr)
        return Result::Ok;

    // The file goes first: a preset whose file stays is kept.
    deletePresetFromDisk(preset_item_ptr);
    const auto result = m_preset_item_container.deletePresetItem(preset_id);
    if (result == Result::Ok)
    {
        postPresetsChanged(PresetsChangedType::PresetDeleted, preset_id);
        VX_ASSERT(m_preset_item_container.size() == current_container_size - 1);
    }
    // The local shared pointer keeps the item alive after its removal from the container, so an
    // error can still name it.
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    return result;
}

Result VxPresetHandler::modifyPreset(std::shared_ptr<VxPreset> preset_ptr, std::int32_t modification_kind)
{
    using ProjectHandling::AccessType;
    using ProjectHandling::VxProjectDataLock;
    // Either kind of access will do: the project data is not written here, but it must hold still
    // while kind 1 takes over settings.
    VX_PRECONDITION(VxProjectDataLock::getCurrentAccessType() == AccessType::Read
                    || VxProjectDataLock::getCurrentAccessType() == AccessType::Write);
    VX_PRECONDITION(preset_ptr.operator bool());
    if (!preset_ptr)
        return Result::Ok;
    VX_PRECONDITION(preset_ptr->isValid());

    const auto preset_item_ptr = m_preset_item_container.getPresetItem(preset_ptr->getId(), false);
    auto result = Result::Ok;
    if (preset_item_ptr && preset_ptr->isValid())
    {
        // Kinds 0 and 2 edit the texts, and kind 1 replaces the preset's settings with the cached
        // snapshot of the project. Any other kind changes nothing, yet the file is still saved and
        // the message posted.
        switch (modification_kind)
        {
            case 0:
            case 2:
            {
                // Only the edited texts: the caller's copy may carry an old position or old marks, and stays
                // the caller's.
                std::lock_guard<decltype(m_preset_item_container.m_mutex)> lock(m_preset_item_container.m_mutex);
                const auto record = preset_item_ptr->getPresetPtr();
                record->setName(preset_ptr->getName());
                record->setDescription(preset_ptr->getDescription());
                break;
            }
            case 1: preset_item_ptr->takeOverCachedSettings(); break;
            default: break;
        }
        // The lock of the text edit ended with its case block, so that block does not hold the
        // container's mutex during the file write.
        savePresetToDisk(preset_item_ptr);
        postPresetsChanged(PresetsChangedType::PresetMetadataModified, Util::VxUuid());
    }
    else if (preset_item_ptr)
    {
        // Reached when the preset is known but the caller's copy is invalid. An unknown preset
        // keeps the result at Ok, with nothing saved or posted.
        result = Result::InvalidPreset;
    }
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    VX_POSTCONDITION(preset_ptr->isValid());
    return result;
}

Result VxPresetHandler::setDefaultPreset(std::shared_ptr<VxPreset> preset_ptr)
{
    using ProjectHandling::AccessType;
    using ProjectHandling::VxProjectDataLock;
    VX_PRECONDITION(VxProjectDataLock::getCurrentAccessType() == AccessType::Write);
    VX_PRECONDITION(preset_ptr.operator bool());
    if (!preset_ptr)
        return Result::Ok;
    VX_PRECONDITION(preset_ptr->isValid());

    const auto preset_id = preset_ptr->getId();
    const ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write);
    // Missing settings skip just this step; the cache and the marks still follow the new choice.
    if (auto* application_settings = VxPresetApplyTarget::getApplicationSettings(access))
        application_settings->m_general.m_project_preset_id.set(
            preset_id, Ostrel::Typewrapper::NotificationOptions::SendNotification,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    // applyDefaultPreset reads the default from the cache and not from the settings, so both have
    // to be set.
    if (const auto cache = VxPresetCache::getInstance())
        cache->setDefaultPresetId(preset_id);
    // The notification does this too, unless the calling thread holds change propagation back.
    m_preset_item_container.updatePresetFlags();
    // The caller's object may be a clone, which the update of the container's items does not
    // reach, so it is marked separately.
    preset_ptr->setIsDefaultPreset(true);

    // Also at the start of a run: a settings file that cannot be written is reported, the choice kept in memory.
    if (auto* project_handler = presetHandlerProjectHandler())
        ProjectHandling::VxApplicationSettingsWrite::write(*project_handler);
    postPresetsChanged(PresetsChangedType::DefaultPresetChanged, preset_id);
    VX_POSTCONDITION(preset_ptr->isDefaultPreset());
    return Result::Ok;
}

Result VxPresetHandler::changePosition(const Util::VxUuid& preset_id, std::int32_t direction, std::int32_t steps)
{
    // Filled by the container with the items it changed. One move can shift several presets, and
    // each of those files has to be written for the order to survive a restart.
    VxPresetItemContainer::ItemVector changed_items;
    const auto result = m_preset_item_container.changePosition(preset_id, direction, steps, changed_items);
    if (result == Result::Ok)
    {
        for (const auto& changed_item : changed_items)
            savePresetToDisk(changed_item);
        postPresetsChanged(PresetsChangedType::Filter_OrderOrCountChanged, Util::VxUuid());
    }
    // The item is looked up just to name it in the error. For an unknown id it is null.
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(),
                                        m_preset_item_container.getPresetItem(preset_id, false));
    return result;
}

Result VxPresetHandler::applyPreset(const Util::VxUuid& preset_id)
{
    // False marks a choice made by the user: the settings are applied as read settings, and the
    // new preset name is announced as a change of the project.
    return applyPreset(preset_id, false);
}

Result VxPresetHandler::applyPreset(const Util::VxUuid& preset_id, bool notify)
{
    using ProjectHandling::AccessType;
    using ProjectHandling::VxProjectDataLock;
    VX_PRECONDITION(VxProjectDataLock::getCurrentAccessType() == AccessType::Write);
    const auto preset_item_ptr = m_preset_item_container.getPresetItem(preset_id, false);
    auto result = Result::Ok;
    if (!preset_item_ptr)
    {
        // No project data is touched in this case, and the report below gets a null item.
        result = Result::PresetNotFound;
    }
    else
    {
        VX_ASSERT(preset_item_ptr->getPresetPtr()->isValid());
        // The cache takes the settings first, so that the project's change notifications find nothing new.
        preset_item_ptr->applyPresetSettings(notify);
        // The marks are computed from the new snapshot, so this has to follow the applying.
        m_preset_item_container.updatePresetFlags();
        logPresetHandlerLine("preset applied : " + preset_item_ptr->getPresetPtr()->getName());
        // The flag is inverted on purpose. A user's choice comes in with notify false and is
        // announced here; the default preset comes in with true and is not.
        updateProjectMetaData(preset_item_ptr, !notify);
        postPresetsChanged(PresetsChangedType::PresetApplied, preset_id);
    }
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    return result;
}

// Naming another preset changes the project, not its sound: it is announced as a metadata change, which
// leaves the groove as it is.
void VxPresetHandler::updateProjectMetaData(const ItemPtr& preset_item_ptr, bool announce)
{
    VX_PRECONDITION(preset_item_ptr->getPresetPtr()->isValid());
    if (presetHandlerProjectHandler() == nullptr)
        return;
    // Declared outside the block because the message is posted after the write access has ended.
    bool renamed = false;
    {
        // Declared before the access and therefore destroyed after it, so it covers the whole time
        // the metadata can be written.
        const Data::VxProjectDataNotifyByMessage<VxMessageProjectMetadataChanged> byMessage;
        const ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write);
        auto& metadata = access.getProjectData().getMetadata();
        const auto preset = preset_item_ptr->getPresetPtr();
        // Compared before the two sets, after which the values would be equal. Applying the same
        // preset again leaves this false, and no message is posted.
        renamed = metadata.m_project_preset_title.get() != preset->getName() ||
                  metadata.m_project_preset_id.get() != preset->getId();
        metadata.m_project_preset_title.set(preset->getName(),
                                            Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                            Ostrel::Typewrapper::ChangeOrigin::Setter);
        metadata.m_project_preset_id.set(preset->getId(), Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                         Ostrel::Typewrapper::ChangeOrigin::Setter);
    }
    if (renamed && announce)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProjectMetadataChanged>());
}

Result VxPresetHandler::applyDefaultPreset()
{
    using ProjectHandling::AccessType;
    using ProjectHandling::VxProjectDataLock;
    VX_PRECONDITION(VxProjectDataLock::getCurrentAccessType() == AccessType::Write);
    const auto cache = VxPresetCache::getInstance();
    auto preset_id = cache ? cache->getDefaultPresetId() : Util::VxUuid();
    ItemPtr default_item_ptr;
    {
        // The NoLock lookup leaves the locking to its caller. The lock ends with this block,
        // before the fallback calls into the container again.
        std::lock_guard<decltype(m_preset_item_container.m_mutex)> lock(m_preset_item_container.m_mutex);
        default_item_ptr = m_preset_item_container.getPresetItemNoLock(preset_id, true);
    }

    // The stored default can be gone, for example when that preset has been deleted. The first
    // factory preset then becomes the default, and not just a substitute for this call.
    if (!default_item_ptr)
    {
        const auto first_factory_preset = firstFactoryPreset();
        if (!first_factory_preset)
        {
            // Nothing to fall back on: the project keeps the default settings.
            VxPresetHandlerEH::registerError(Result::PresetNotFound, VX_SOURCE_LOCATION(), {});
            return Result::PresetNotFound;
        }
        // Replaced so that the lookup and the apply further down use the fallback preset.
        preset_id = first_factory_preset->getId();
        if (cache)
            cache->setDefaultPresetId(preset_id);
        setDefaultPreset(first_factory_preset);
        // Added after setDefaultPreset has posted its own message, so the one posted by the apply
        // below can carry it.
        addPendingChange(PresetsChangedType::PresetMetadataModified);
    }

    const auto preset_item_ptr = m_preset_item_container.getPresetItem(preset_id, false);
    const auto result = applyPreset(preset_id, true);
    VxPresetHandlerEH::reportErrorIfAny(result, VX_SOURCE_LOCATION(), preset_item_ptr);
    return result;
}

std::shared_ptr<VxPreset> VxPresetHandler::firstFactoryPreset()
{
    if (m_preset_item_container.size() == 0)
        return {};
    bool rebuilt = false;
    const auto factory_presets = m_preset_item_container.getPresets(PresetType::Factory, rebuilt);
    // A container that holds just user presets passes the size test above and ends here with null.
    return factory_presets.empty() ? nullptr : factory_presets.front();
}

void VxPresetHandler::checkRoomForUserPreset()
{
    // Kept outside the block so that the mutex is free again before an error is raised. With a
    // maximum of 1000, a count of 999 passes and a count of 1000 raises.
    std::size_t user_preset_count = 0;
    {
        std::lock_guard<decltype(m_preset_item_container.m_mutex)> lock(m_preset_item_container.m_mutex);
        user_preset_count = m_preset_item_container.getItemsOfType(PresetType::User).size();
    }
    // The next start would leave the presets beyond the maximum out.
    if (user_preset_count >= static_cast<std::size_t>(std::max(m_max_user_presets, 0)))
        VxPresetHandlerEH::reportError(Result::MaxPresetLimitReached, VX_SOURCE_LOCATION(), {});
}

void VxPresetHandler::saveNewPresetToDisk(const ItemPtr& preset_item_ptr)
{
    // A preset without its file would be gone at the next start, so it goes now.
    const auto takeOut = [this, &preset_item_ptr] {
        m_preset_item_container.deletePresetItem(preset_item_ptr->getPresetPtr()->getId());
    };
    // The save can fail in two ways, with a returned result or with an exception, and both must
    // take the item out of the container.
    try
    {
        if (savePresetToDisk(preset_item_ptr) != Result::Ok)
            takeOut();
    }
    catch (...)
    {
        takeOut();
        // Passes the same exception on, so addPreset and duplicatePreset end before they hand out
        // a preset or post a message.
        throw;
    }
}

// Asks for general changes of all project items, which is why projectDataItemChanged filters by
// domain, item and hash itself.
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
    // Handled ahead of the hash test below, because a new default preset leaves the project
    // settings as they are and would be missed there.
    if (data->containsItem(Data::ItemId::ProjectPresetId))
    {
        if (const auto* application_settings = VxPresetApplyTarget::getApplicationSettings(access))
            cache->setDefaultPresetId(application_settings->m_general.m_project_preset_id.get());
        m_preset_item_container.updatePresetFlags();
    }

    const auto* project_settings = VxPresetApplyTarget::getProjectSettings(access);
    // An equal hash means the snapshot already holds these settings, as after applyPreset, which
    // fills the cache first. No message is posted then.
    if (project_settings == nullptr || project_settings->getHash() == cache->getHash())
        return;
    // The snapshot has to be new before the marks are computed, or they would describe the project
    // as it was.
    cache->update(*project_settings);
    m_preset_item_container.updatePresetFlags();
    postPresetsChanged(PresetsChangedType::PresetMetadataModified, Util::VxUuid());
}

void VxPresetHandler::StateEntry(StateId state, EventPtr /*event*/)
{
    // Entering this one state refreshes the snapshot and the marks; the others are ignored.
    if (state != StateId::DiscLayout)
        return;
    {
        // The message thread never waits for the project data: a busy lock leaves the snapshot as it is until
        // the next change of the project settings.
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (lock.tryLock(ProjectHandling::AccessType::Read))
        {
            const auto cache = VxPresetCache::getInstance();
            // The settings pointer comes from the lock's access, so it is used up within this
            // block, while the lock is held.
            const auto* project_settings = VxPresetApplyTarget::getProjectSettings(lock.getAccess());
            if (cache != nullptr && project_settings != nullptr)
                cache->update(*project_settings);
        }
    }
    // Also on a busy lock: the default mark may have changed since, and the marks follow the snapshot there is.
    m_preset_item_container.updatePresetFlags();
    // Posted at each entry of the state, without checking whether anything differs.
    postPresetsChanged(PresetsChangedType::PresetMetadataModified, Util::VxUuid());
}

// Leaving a state needs no work, as the refresh is done on entry.
void VxPresetHandler::StateExit(StateId /*state*/, EventPtr /*event*/)
{
}
} // namespace VX::Preset
