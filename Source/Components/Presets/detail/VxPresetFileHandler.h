#pragma once

#include "Components/Presets/VxPreset.h"
#include "Components/Presets/detail/VxPresetFileStatus.h"
#include "Components/Presets/detail/VxPresetItem.h"
#include "Components/Presets/detail/VxPresetSerializer.h"
#include "Threading/MutexWrapper.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <vector>

namespace VX::Preset
{
// The one place that touches preset files: loads all presets of a kind (factory presets from the embedded
// texts, user presets from the user preset folder), saves and deletes the file of a user preset, and refuses
// to save or delete a factory preset. A user preset file that fails to load is set aside by appending
// ".inactive" to its name. Loading, saving and deleting are serialised by a lock that is not recursive.
class VxPresetFileHandler
{
public:
    using ItemPtr = std::shared_ptr<VxPresetItem>;
    using ItemVector = std::vector<ItemPtr>;

    // With the embedded factory presets.
    VxPresetFileHandler();
    // With other factory texts, loaded in the order given.
    explicit VxPresetFileHandler(std::vector<juce::String> factory_texts);
    VxPresetFileHandler(const VxPresetFileHandler&) = delete;
    VxPresetFileHandler& operator=(const VxPresetFileHandler&) = delete;

    // Appends the presets of the kind that load to items. Success when none failed, PartiallyFailed when some
    // loaded and some failed, Failed when all that were tried failed.
    FileStatus loadPresets(PresetType preset_type, ItemVector& items);
    FileStatus savePreset(ItemPtr preset_item_ptr);
    // Success also when the file does not exist (any more).
    FileStatus deletePreset(ItemPtr preset_item_ptr);
    // The preset files of the kind's folder in file-name order, without subfolders. Always Success.
    FileStatus getPresetAbsoluteFilenamesFromFolder(PresetType preset_type, juce::Array<juce::File>& files) const;

private:
    struct LoadCounts
    {
        int m_loaded = 0;
        int m_failed = 0;

        FileStatus getStatus() const;
    };

    void loadFactoryPresets(ItemVector& items, LoadCounts& counts) const;
    void loadPresetFiles(PresetType preset_type, ItemVector& items, LoadCounts& counts) const;

    Ostrel::Lib::Threading::MutexWrapper<std::mutex> m_mutex;
    std::vector<juce::String> m_factory_texts;
    VxPresetSerializer m_serializer;
};
} // namespace VX::Preset
