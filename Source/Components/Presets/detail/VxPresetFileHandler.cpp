/*
 * Loads, saves and deletes presets and logs the loads and saves. loadPresets takes the lock, then
 * goes through either the embedded texts or the files of a folder; the serializer turns each into
 * an item, and the counts of loaded and failed ones decide the status returned. One preset that
 * fails does not stop the others. The private load methods and the folder listing take no lock
 * themselves, because loadPresets already holds it and it is not recursive.
 */
#include "Components/Presets/detail/VxPresetFileHandler.h"

#include "Components/Presets/detail/VxFactoryPresetTexts.h"
#include "Components/Presets/detail/VxPresetFolders.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <string>
#include <utility>

namespace VX::Preset
{
namespace
{
void logPresetFileLine(StringConcatCustom& line)
{
    logMessage(LogLevelInfo, VxLogCategory::Preset, line);
}

std::vector<juce::String> embeddedFactoryPresetTexts()
{
    std::vector<juce::String> texts;
    // No length is given, so each text is read up to its zero byte.
    for (const char* text : VxFactoryPresetTexts::getTexts())
        texts.push_back(juce::String::fromUTF8(text));
    return texts;
}

// Appends ".inactive" to the name of a preset file that failed to load, so that it is not listed again. A
// file already holding that name gives way; when it cannot, the failed file stays as it is. The log names the
// file, why it failed and where it went: the user who finds a preset missing looks there.
void setAsideFailedPresetFile(const juce::File& file, const std::string& failure)
{
    // A load can also fail because the file has vanished; then there is nothing to rename.
    if (!file.existsAsFile())
        return;
    const juce::File inactive(file.getFullPathName() + ".inactive");
    // The order matters: an old inactive file is deleted first, and the move is tried only once
    // the name is free. With the extension .preset, a.preset becomes a.preset.inactive, which the
    // search for names ending in the extension no longer finds.
    const bool setAside = (!inactive.exists() || inactive.deleteFile()) && file.moveFileTo(inactive);
    StringConcatCustom line;
    line.appendCString("The preset file ");
    line.appendJuceString(file.getFullPathName());
    line.appendCString(setAside ? " is set aside as " : " could not be set aside as ");
    line.appendJuceString(inactive.getFullPathName());
    line.appendCString(". It failed to load: ");
    line.append(failure.empty() ? std::string("no reason was given") : failure);
    logMessage(LogLevelWarning, VxLogCategory::Preset, line);
}
} // namespace

VxPresetFileHandler::VxPresetFileHandler()
    : VxPresetFileHandler(embeddedFactoryPresetTexts())
{
}

VxPresetFileHandler::VxPresetFileHandler(std::vector<juce::String> factory_texts)
    : m_factory_texts(std::move(factory_texts))
{
}

FileStatus VxPresetFileHandler::LoadCounts::getStatus() const
{
    // Nothing tried counts as Success, so an empty folder is no failure. With 3 loaded and 1
    // failed the result is PartiallyFailed, with 0 and 2 it is Failed.
    if (m_failed == 0)
        return FileStatus::Success;
    return m_loaded > 0 ? FileStatus::PartiallyFailed : FileStatus::Failed;
}

FileStatus VxPresetFileHandler::loadPresets(PresetType preset_type, ItemVector& items)
{
    // Declared before the lock, so it covers the whole load and ends only after the lock is
    // released.
    const Data::VxProjectDataChangePropagationInhibitor inhibitor;
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);

    LoadCounts counts;
    // Both is no valid kind here: it takes the file branch and fails the precondition of the
    // folder listing.
    if (preset_type == PresetType::Factory)
        loadFactoryPresets(items, counts);
    else
        loadPresetFiles(preset_type, items, counts);

    StringConcatCustom line;
    line.appendCString("Loaded presets. Type = ");
    line.append(getEnumValueName(preset_type));
    line.appendCString("Loaded successfully/Failed : ");
    line.appendInt(counts.m_loaded);
    line.appendCString("/");
    line.appendInt(counts.m_failed);
    logPresetFileLine(line);
    return counts.getStatus();
}

void VxPresetFileHandler::loadFactoryPresets(ItemVector& items, LoadCounts& counts) const
{
    for (const auto& text : m_factory_texts)
    {
        ItemPtr item;
        StringConcatCustom line;
        // The item starts null and is used only after a success; a text that fails adds nothing to
        // items.
        if (m_serializer.loadFactoryPresetFromBinaryData(text, item) == FileStatus::Success)
        {
            ++counts.m_loaded;
            items.push_back(item);
            line.appendCString("Loaded Preset successfully.");
            line.append(item->getPresetPtr()->toString());
        }
        else
        {
            ++counts.m_failed;
            line.appendCString("Loading Preset failed.");
        }
        logPresetFileLine(line);
    }
}

void VxPresetFileHandler::loadPresetFiles(PresetType preset_type, ItemVector& items, LoadCounts& counts) const
{
    // The list is complete before the first file is loaded, so renaming failed files inside the
    // loop does not disturb it.
    juce::Array<juce::File> files;
    getPresetAbsoluteFilenamesFromFolder(preset_type, files);
    for (const auto& file : files)
    {
        ItemPtr item;
        StringConcatCustom line;
        std::string failure;
        const bool loaded = m_serializer.loadUserPreset(file, item, &failure) == FileStatus::Success;
        if (loaded)
        {
            ++counts.m_loaded;
            items.push_back(item);
            line.appendCString("Loaded preset successfully. Filename: ");
            line.appendJuceString(file.getFullPathName());
            line.appendCString(", ");
            line.append(item->getPresetPtr()->toString());
        }
        else
        {
            ++counts.m_failed;
            line.appendCString("Loaded preset failed. Filename: ");
            line.appendJuceString(file.getFullPathName());
        }
        logPresetFileLine(line);
        // Only user preset files are set aside; a failed file of another kind keeps its name and
        // is tried again at the next load.
        if (!loaded && preset_type == PresetType::User)
            setAsideFailedPresetFile(file, failure);
    }
}

FileStatus VxPresetFileHandler::savePreset(ItemPtr preset_item_ptr)
{
    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    VX_PRECONDITION(preset_item_ptr != nullptr && preset_item_ptr->getPresetPtr() != nullptr);
    // Tested again because a failed precondition may let execution go on, depending on the
    // assertion mode.
    if (preset_item_ptr == nullptr || preset_item_ptr->getPresetPtr() == nullptr)
        return FileStatus::Failed;
    VX_PRECONDITION(preset_item_ptr->getPresetPtr()->getPresetType() == PresetType::Factory
                    || preset_item_ptr->getPresetPtr()->getPresetType() == PresetType::User);

    // Stays Failed for a factory preset, also when the assertion lets execution go on.
    auto status = FileStatus::Failed;
    if (preset_item_ptr->getPresetPtr()->isFactoryPreset())
        VX_ASSERT(!"Factory Presets were loaded from BinaryData.h; saving not supported.");
    else
        status = m_serializer.saveUserPreset(preset_item_ptr);

    StringConcatCustom line;
    line.appendCString("Saved preset. Filename : ");
    line.append(preset_item_ptr->getFilename());
    line.appendCString(", ");
    line.append(preset_item_ptr->getPresetPtr()->toString());
    logPresetFileLine(line);
    return status;
}

FileStatus VxPresetFileHandler::deletePreset(ItemPtr preset_item_ptr)
{
    VX_PRECONDITION(preset_item_ptr != nullptr && preset_item_ptr->getPresetPtr() != nullptr);
    if (preset_item_ptr == nullptr || preset_item_ptr->getPresetPtr() == nullptr)
        return FileStatus::Failed;
    if (preset_item_ptr->getPresetPtr()->isFactoryPreset())
    {
        VX_ASSERT(!"Factory Presets were loaded from BinaryData.h; deleting not supported.");
        return FileStatus::Failed;
    }

    std::lock_guard<decltype(m_mutex)> lock(m_mutex);
    std::string filename;
    auto status = VxPresetSerializer::getFilename(preset_item_ptr, filename);
    // A failure to get the name is passed on. A name that is no absolute path ends here too, with
    // status Success and no file touched, as juce::File expects an absolute path.
    if (status != FileStatus::Success || !juce::File::isAbsolutePath(filename))
        return status;
    const juce::File file(filename);
    // A file that is already gone leaves Success; only one that exists and cannot be deleted gives
    // Failed.
    if (file.existsAsFile() && !file.deleteFile())
        status = FileStatus::Failed;
    return status;
}

FileStatus VxPresetFileHandler::getPresetAbsoluteFilenamesFromFolder(PresetType preset_type,
                                                                     juce::Array<juce::File>& files) const
{
    VX_PRECONDITION(preset_type == PresetType::Factory || preset_type == PresetType::User);
    files.clearQuick();
    const auto folder = VxPresetFolders::getFolder(preset_type);
    files = folder.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                  "*" + juce::String(VxPresetFolders::getFileExtension()));
    // The file system gives no dependable order, so sorting makes the load order repeatable. The
    // comparison is case-sensitive: B.preset comes before a.preset.
    std::sort(files.begin(), files.end(), [](const juce::File& left, const juce::File& right) {
        return left.getFileName().compare(right.getFileName()) < 0;
    });

    StringConcatCustom line;
    line.appendCString("Found ");
    line.appendInt(files.size());
    line.appendCString(" preset files in ");
    line.appendJuceString(folder.getFullPathName());
    logPresetFileLine(line);
    return FileStatus::Success;
}
} // namespace VX::Preset
