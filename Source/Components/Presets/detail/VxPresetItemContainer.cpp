/*
 * Keeps the preset items in one vector and maintains the ids and positions by which they are
 * found, listed and reordered. A new item first gets any id or position it lacks or shares, then
 * joins the vector; listing sorts that vector and hands out cloned records, kept per type under a
 * hash over all items. Position indices drive the numbering, the sorting and the choice of a
 * fallback default. Methods that lock call only helpers that do not, because a second lock on the
 * same thread would not succeed.
 */
#include "Components/Presets/detail/VxPresetItemContainer.h"

#include "Components/Presets/detail/VxPresetCache.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <string>

namespace VX::Preset
{
namespace
{
// Stands in for the configured start of the user positions when the configuration item cannot be
// found.
constexpr std::int32_t defaultFirstUserPositionIndex = 1000;

std::int32_t configuredFirstUserPositionIndex()
{
    using MaxPresetCountItem = Config::VxConfigItemTypeOf<Config::VxConfigItemId::MaxPresetCount>::type;
    const auto* item = Config::getConfigItem<MaxPresetCountItem>(Config::VxConfigItemId::MaxPresetCount);
    VX_ASSERT(item != nullptr);
    return item != nullptr ? static_cast<std::int32_t>(item->get()) : defaultFirstUserPositionIndex;
}

void logPresetContainerLine(LogLevel level, const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(level, VxLogCategory::Preset, line);
}

// Both items need a record. An unplaced one, at -1, sorts before all placed ones.
bool isBeforeByPosition(const VxPresetItemContainer::ItemPtr& left, const VxPresetItemContainer::ItemPtr& right)
{
    return left->getPresetPtr()->getPositionIndex() < right->getPresetPtr()->getPositionIndex();
}

// The type of the record for the numbering: factory or user.
PresetType numberingTypeOf(const VxPreset& preset)
{
    return preset.isFactoryPreset() ? PresetType::Factory : PresetType::User;
}
} // namespace

VxPresetItemContainer::PresetVector VxPresetItemContainer::PresetsCache::getPresets(std::size_t index) const
{
    // The caller compares getHash first, since a list not built yet has hash 0 and is empty.
    VX_ASSERT(m_data[index].m_hash != 0);
    return m_data[index].m_presets;
}

void VxPresetItemContainer::PresetsCache::setPresets(std::size_t index, PresetVector presets, std::uint64_t hash)
{
    m_data[index].m_presets = std::move(presets);
    m_data[index].m_hash = hash;
}

VxPresetItemContainer::VxPresetItemContainer()
    : m_first_user_position_index(configuredFirstUserPositionIndex())
{
}

VxPresetItemContainer::ItemPtr VxPresetItemContainer::getPresetItemNoLock(const Util::VxUuid& id,
                                                                          bool missing_allowed) const
{
    for (const auto& item : m_preset_item_vector)
    {
        if (item->getPresetPtr()->getId() == id)
            return item;
    }
    if (!missing_allowed)
        VX_ASSERT(!"No item found for given preset id.");
    return {};
}

// The lock covers only the search. The returned pointer keeps the item alive after a deletion, but
// later access to its content is no longer under the lock.
VxPresetItemContainer::ItemPtr VxPresetItemContainer::getPresetItem(const Util::VxUuid& id, bool missing_allowed)
{
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    return getPresetItemNoLock(id, missing_allowed);
}

// Checks the new record against each present item in turn, so its id and position can change
// during the loop. It is not in the vector yet, so the numbering counts only admitted items.
// Example: with user presets at 1000 and 1001, a new one at 1000 clashes with the first, moves to
// 1002 and passes the second.
bool VxPresetItemContainer::admitPresetItem(ItemPtr new_item)
{
    const auto record = new_item->getPresetPtr();
    const auto place = [this, &record] {
        record->setPositionIndex(getNextFreePositionIndex(numberingTypeOf(*record)));
        logPresetContainerLine(LogLevelInfo, "Preset position set. Preset-Id:" + record->getId().getAbbreviatedString()
                                                 + ", PositionId:" + std::to_string(record->getPositionIndex()));
    };
    const auto markUnplaced = [&record] {
        logPresetContainerLine(LogLevelInfo,
                               "Preset position will be set. Preset-Id: " + record->getId().getAbbreviatedString());
    };

    for (const auto& present_item : m_preset_item_vector)
    {
        const auto present = present_item->getPresetPtr();
        bool to_place = false;
        if (record->getId() == present->getId())
        {
            logPresetContainerLine(LogLevelInfo, "Preset id has not unique id. Presets : \"" + present->getName()
                                                     + "\" and \"" + record->getName() + "\". Setting new id.");
            // The new record gives way and the present one keeps its id, so a stored default
            // preset id still names the same preset.
            record->setId(Util::VxUuid::createRandom());
        }
        if (record->getPositionIndex() == -1)
        {
            markUnplaced();
            to_place = true;
        }
        // Positions are compared across both kinds, so a user record clashes with a factory record
        // at the same index too.
        if (record->getPositionIndex() == present->getPositionIndex())
        {
            logPresetContainerLine(LogLevelInfo, "Preset position id is not unique. Will be adapted. Preset-Id: "
                                                     + record->getId().getAbbreviatedString());
            to_place = true;
        }
        if (to_place)
            place();
    }
    // With no present items the loop above does not run, so a first unplaced item gets its
    // position here. A first item that brings a position keeps it.
    if (m_preset_item_vector.empty() && record->getPositionIndex() == -1)
    {
        markUnplaced();
        place();
    }
    return true;
}

Result VxPresetItemContainer::addPresetItem(ItemPtr new_item)
{
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    if (!admitPresetItem(new_item))
        return Result::ContainerAddingPresetFailed;
    m_preset_item_vector.push_back(std::move(new_item));
    return Result::Ok;
}

// Drops only the vector entry. The remaining positions are not closed up, so a gap stays where the
// preset was.
Result VxPresetItemContainer::deletePresetItem(const Util::VxUuid& id)
{
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    const auto found = std::find_if(m_preset_item_vector.begin(), m_preset_item_vector.end(),
                                    [&id](const ItemPtr& item) { return item->getPresetPtr()->getId() == id; });
    if (found == m_preset_item_vector.end())
        return Result::ContainerDeletingPresetFailed;
    m_preset_item_vector.erase(found);
    return Result::Ok;
}

// Steps count places in the sorted list of one kind, not index values. Example: with positions
// 1000, 1003 and 1007, moving the last one step lower exchanges 1007 and 1003 and leaves 1000
// alone.
Result VxPresetItemContainer::changePosition(const Util::VxUuid& id, int direction, std::int32_t steps,
                                             ItemVector& changed)
{
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    const auto moving = getPresetItemNoLock(id, false);
    // An unknown id gives Ok with nothing added to changed, the same answer as a move that has no
    // target.
    if (!moving)
        return Result::Ok;

    auto of_kind = getItemsOfType(numberingTypeOf(*moving->getPresetPtr()));
    std::stable_sort(of_kind.begin(), of_kind.end(), isBeforeByPosition);
    // Signed 64-bit values let place - steps fall below zero, where an unsigned size would wrap to
    // a huge place.
    const auto count = static_cast<std::int64_t>(of_kind.size());
    const auto place = static_cast<std::int64_t>(std::find(of_kind.begin(), of_kind.end(), moving) - of_kind.begin());

    std::int64_t target_place = -1;
    // One step lower from place 0 gives -1, so the target stays place 0: the exchange then alters
    // nothing and changed receives the same item twice.
    if (direction == TowardsLowerPositions)
        target_place = place - steps < 0 ? place : place - steps;
    else if (direction == TowardsHigherPositions)
        target_place = place + steps;
    // Also catches a direction that is neither of the two values, because target_place is then
    // still -1.
    if (target_place < 0 || target_place >= count)
        return Result::Ok;

    const auto target = of_kind[static_cast<std::size_t>(target_place)];
    const auto moving_position = moving->getPresetPtr()->getPositionIndex();
    moving->getPresetPtr()->setPositionIndex(target->getPresetPtr()->getPositionIndex());
    target->getPresetPtr()->setPositionIndex(moving_position);
    changed.push_back(moving);
    changed.push_back(target);
    return Result::Ok;
}

VxPresetItemContainer::PresetVector VxPresetItemContainer::getPresets(PresetType type, bool& rebuilt)
{
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    VX_PRECONDITION(m_preset_item_vector.size() > 0);
    const auto index = static_cast<std::size_t>(type);
    // The hash covers the items of both kinds, so a changed user preset makes the factory list
    // rebuild as well.
    const auto combined_hash = getCombinedHash();
    if (combined_hash == m_presets_cache.getHash(index))
    {
        rebuilt = false;
        return m_presets_cache.getPresets(index);
    }

    // Reorders the member vector itself, not a copy. The combined hash stays valid because it does
    // not depend on the order.
    std::stable_sort(m_preset_item_vector.begin(), m_preset_item_vector.end(), isBeforeByPosition);
    PresetVector presets;
    for (const auto& item : m_preset_item_vector)
    {
        if (item->getPresetPtr()->isOfType(type))
            presets.push_back(item->getPresetPtr()->clone(true));
    }
    std::stable_sort(presets.begin(), presets.end(), [](const auto& left, const auto& right) {
        return left->getPositionIndex() < right->getPositionIndex();
    });
    // The cached list and the returned one point to the same clones, which later calls hand out
    // again while the hash matches.
    m_presets_cache.setPresets(index, presets, combined_hash);
    rebuilt = true;
    return presets;
}

void VxPresetItemContainer::updatePresetFlags()
{
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    const auto cache = VxPresetCache::getInstance();
    VX_ASSERT(cache != nullptr);
    // Without a cache the id is nil. Records read from a document never have a nil id, as the
    // serializer refuses them, so the fallback below applies to those.
    const auto default_id = cache ? cache->getDefaultPresetId() : Util::VxUuid();

    ItemPtr first_factory;
    bool default_found = false;
    for (const auto& item : m_preset_item_vector)
    {
        const auto preset = item->getPresetPtr();
        // The vector may be unsorted here, as only getPresets sorts it, so the lowest factory
        // position is searched for. Among equal positions the first item found stays.
        if (preset->isFactoryPreset()
            && (!first_factory || preset->getPositionIndex() < first_factory->getPresetPtr()->getPositionIndex()))
            first_factory = item;
        item->updateModifiedFlag();
        const bool is_default = preset->getId() == default_id;
        preset->setIsDefaultPreset(is_default);
        default_found = default_found || is_default;
    }
    // Marks only the record; the default preset id in the cache stays as it was. Without a factory
    // preset no record is marked.
    if (!default_found && first_factory)
    {
        first_factory->getPresetPtr()->setIsDefaultPreset(true);
        logPresetContainerLine(LogLevelDebug, "No default preset found. Setting it to the first factory preset.");
    }
}

VxPresetItemContainer::ItemVector VxPresetItemContainer::getItemsOfType(PresetType type) const
{
    ItemVector items;
    std::copy_if(m_preset_item_vector.begin(), m_preset_item_vector.end(), std::back_inserter(items),
                 [type](const ItemPtr& item) { return item->getPresetPtr()->isOfType(type); });
    return items;
}

// Continues after the highest position of the type and does not refill gaps: user presets at 1000
// and 1004 give 1005. Unplaced records, at -1, do not raise the highest value, so a type with only
// those starts at its first number.
std::int32_t VxPresetItemContainer::getNextFreePositionIndex(PresetType type) const
{
    std::int32_t highest = -1;
    for (const auto& item : m_preset_item_vector)
    {
        const auto preset = item->getPresetPtr();
        if (preset->isOfType(type))
            highest = std::max(highest, preset->getPositionIndex());
    }
    if (highest >= 0)
        return highest + 1;
    return type == PresetType::Factory ? 0 : m_first_user_position_index;
}

std::uint64_t VxPresetItemContainer::getCombinedHash() const
{
    // Addition gives the same result in any order, so sorting the vector does not make the lists
    // look outdated. Unsigned overflow wraps by definition. Each item needs a record, since its
    // hash reads it.
    std::uint64_t sum = 0;
    for (const auto& item : m_preset_item_vector)
        sum += item->getHash();
    return sum;
}
} // namespace VX::Preset
