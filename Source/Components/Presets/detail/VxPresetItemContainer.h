#pragma once

#include "Components/Presets/VxPreset.h"
#include "Components/Presets/detail/VxPresetItem.h"
#include "Components/Presets/detail/VxPresetResult.h"
#include "Threading/MutexWrapper.h"
#include "Utilities/VxUuid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::Preset
{
class VxPresetHandler;

// Every preset item of the application, factory and user presets alike. Keeps preset ids and position
// indices unique at admission, numbers new presets (factory presets from 0, user presets from configuration
// item 6), exchanges positions on reordering, marks the default and the modified presets and hands out
// sorted copies of the records, rebuilt only when an item changed.
// Operations that do not lock run under the container lock taken by their caller; the preset handler takes
// it itself when it works on the items directly. The lock is not recursive.
class VxPresetItemContainer
{
public:
    using ItemPtr = std::shared_ptr<VxPresetItem>;
    using ItemVector = std::vector<ItemPtr>;
    using PresetVector = std::vector<std::shared_ptr<VxPreset>>;

    enum Direction : int
    {
        TowardsLowerPositions = 1,
        TowardsHigherPositions = 2
    };

    // The lists handed out, one per PresetType, each with the combined hash it was built for (0: never built).
    class PresetsCache
    {
    public:
        PresetVector getPresets(std::size_t index) const;
        void setPresets(std::size_t index, PresetVector presets, std::uint64_t hash);
        std::uint64_t getHash(std::size_t index) const { return m_data[index].m_hash; }

    private:
        struct Entry
        {
            PresetVector m_presets;
            std::uint64_t m_hash = 0;
        };
        std::array<Entry, 3> m_data;
    };

    VxPresetItemContainer();
    VxPresetItemContainer(const VxPresetItemContainer&) = delete;
    VxPresetItemContainer& operator=(const VxPresetItemContainer&) = delete;

    std::size_t size() const { return m_preset_item_vector.size(); }

    // The item whose record has the id, or an empty pointer (an assertion unless missing_allowed).
    ItemPtr getPresetItemNoLock(const Util::VxUuid& id, bool missing_allowed) const;
    ItemPtr getPresetItem(const Util::VxUuid& id, bool missing_allowed);
    // Gives the new record a fresh id when its id is taken and a position when it has none or a taken one.
    bool admitPresetItem(ItemPtr new_item);
    Result addPresetItem(ItemPtr new_item);
    Result deletePresetItem(const Util::VxUuid& id);
    // Exchanges the position of the preset with that of the preset steps places further in the direction
    // among the presets of its kind; both items are appended to changed. Before the first place the preset
    // is its own target; a place past the last is no target.
    Result changePosition(const Util::VxUuid& id, int direction, std::int32_t steps, ItemVector& changed);
    // Copies of the records of the type, ordered by position index; the same copies as before while no item
    // changed (rebuilt false).
    PresetVector getPresets(PresetType type, bool& rebuilt);
    // Recomputes the modified marks against the preset cache and the default marks from its default preset
    // id; without a match, the factory preset with the lowest position is marked default.
    void updatePresetFlags();

    ItemVector getItemsOfType(PresetType type) const;
    std::int32_t getNextFreePositionIndex(PresetType type) const;
    // The sum of the item hashes, wrapping.
    std::uint64_t getCombinedHash() const;

private:
    friend class VxPresetHandler;

    ItemVector m_preset_item_vector;
    std::int32_t m_first_user_position_index;
    Ostrel::Lib::Threading::MutexWrapper<std::mutex> m_mutex;
    PresetsCache m_presets_cache;
};
} // namespace VX::Preset
