#pragma once

#include "Components/Presets/detail/VxPresetFileStatus.h"
#include "Components/Presets/detail/VxPresetItem.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>

namespace VX::Preset
{
// Writes preset items as preset documents and reads them back, from files or from embedded texts, and names
// the file of an item. Loads and saves report only their status: a failure leaves no error record. A load
// replaces the caller's item only after the whole document was read; a record read without a name is named
// after its file (its id when read from memory), a description past the limit is cut there. Saves write
// a temporary file next to the target and rename it over the target, so a failed save leaves the old file.
// No state; the preset file handler serialises the calls.
class VxPresetSerializer
{
public:
    using ItemPtr = std::shared_ptr<VxPresetItem>;

    // The file name of every item read from an embedded text.
    static constexpr const char* MemoryFilename = "No File. Loaded from Memory.";
    // A preset file is read whole; its texts are bounded, and even written with every character escaped a preset
    // stays far below this. A larger file, or one that is no regular file, fails to load like a damaged one.
    static constexpr std::int64_t MaximumPresetFileBytes = 16LL * 1024 * 1024;

    FileStatus saveUserPreset(ItemPtr item) const;
    FileStatus saveFactoryPreset(ItemPtr item) const;
    // A failed load puts why into failure, when one is given.
    FileStatus loadUserPreset(const juce::File& file, ItemPtr& item, std::string* failure = nullptr) const;
    FileStatus loadFactoryPreset(const juce::File& file, ItemPtr& item) const;
    FileStatus loadFactoryPresetFromBinaryData(const juce::String& text, ItemPtr& item) const;

    // The item's file name when it has one; otherwise the preset folder of its kind, the preset's name
    // (factory) or its id in 32 hexadecimal digits (user), and the preset extension, which the item keeps from
    // then on. A failure here is handed to the error handler.
    static FileStatus getFilename(ItemPtr item, std::string& filename_full_path);

private:
    FileStatus saveItem(ItemPtr item) const;
    FileStatus loadFile(const juce::File& file, PresetType type, ItemPtr& item) const;
};
} // namespace VX::Preset
