#include "Components/Presets/detail/VxPresetSerializer.h"

#include "Components/Presets/detail/VxPresetDocument.h"
#include "Components/Presets/detail/VxPresetFolders.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxUuid.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace VX::Preset
{
namespace
{
// Runs a load or save: whatever it throws makes the status Failed and, unless it was raised as an error
// already, leaves no error record.
template <typename Work>
FileStatus runPresetFileOperation(VxSourceLocationInfo location, Work work)
{
    auto status = FileStatus::Success;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        std::move(location), [&status, &work] { status = work(); },
        [&status](ErrorHandling::CatchData& catchData) {
            status = FileStatus::Failed;
            catchData.m_actions &= ~ErrorHandling::HandleError;
        },
        ErrorHandling::defaultFinallyInvocationData);
    return status;
}

// Writes the document into a new file beside the target and renames it over the target once it is written
// and closed without fault; until then the target keeps its old contents.
void writePresetDocumentReplacing(const std::string& filename, const VxPresetItem& item)
{
    Util::VxFileReplacement replacement(juce::File(juce::String::fromUTF8(filename.c_str())));
    bool saved = false;
    if (replacement.isOpen())
    {
        VxPresetDocument::write(replacement.getStandardStream(), item);
        saved = replacement.commit();
    }
    if (!saved)
        throw std::runtime_error("Saving the preset file " + filename
                                 + " failed: " + replacement.getFailure().describe());
}

// The text cut to at most the byte count, never inside a UTF-8 character.
std::string cutPresetText(std::string text, std::size_t byte_count)
{
    if (text.size() <= byte_count)
        return text;
    std::size_t end = byte_count;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// A record without a name or with a description past the limit is kept, in a valid form: every operation on
// presets relies on valid records. One without a place is placed by the container.
void makeReadPresetValid(VxPreset& preset, const std::string& name_if_missing)
{
    if (preset.getName().empty())
        preset.setName(name_if_missing.empty() ? preset.getId().toStdString() : name_if_missing);
    if (preset.getDescription().size() > VxPreset::MaximumDescriptionSize)
        preset.setDescription(cutPresetText(preset.getDescription(), VxPreset::MaximumDescriptionSize));
}

// A new item holding the document of the stream, of the kind and with the file name; a record without a name
// takes name_if_missing, or its id when that is empty.
VxPresetSerializer::ItemPtr readPresetItem(std::istream& stream, PresetType type, std::string filename,
                                           const std::string& name_if_missing)
{
    VxPresetItem local;
    VxPresetDocument::read(stream, local);
    // A nil id names no preset, and would match the nil default preset id.
    if (local.getPresetPtr()->getId() == Util::VxUuid())
        throw std::runtime_error("The preset record has no id.");
    makeReadPresetValid(*local.getPresetPtr(), name_if_missing);
    auto loaded = std::make_shared<VxPresetItem>(local);
    loaded->getPresetPtr()->setPresetType(type);
    loaded->setFilename(std::move(filename));
    return loaded;
}
} // namespace

FileStatus VxPresetSerializer::saveUserPreset(ItemPtr item) const
{
    return runPresetFileOperation(VX_SOURCE_LOCATION(), [&] { return saveItem(item); });
}

FileStatus VxPresetSerializer::saveFactoryPreset(ItemPtr item) const
{
    return runPresetFileOperation(VX_SOURCE_LOCATION(), [&] { return saveItem(item); });
}

FileStatus VxPresetSerializer::loadUserPreset(const juce::File& file, ItemPtr& item, std::string* failure) const
{
    return runPresetFileOperation(VX_SOURCE_LOCATION(), [&] {
        try
        {
            return loadFile(file, PresetType::User, item);
        }
        catch (const std::exception& exception)
        {
            if (failure != nullptr)
                *failure = exception.what();
            throw;
        }
        catch (...)
        {
            if (failure != nullptr)
                *failure = "an error was raised while reading it";
            throw;
        }
    });
}

FileStatus VxPresetSerializer::loadFactoryPreset(const juce::File& file, ItemPtr& item) const
{
    return runPresetFileOperation(VX_SOURCE_LOCATION(), [&] { return loadFile(file, PresetType::Factory, item); });
}

FileStatus VxPresetSerializer::loadFactoryPresetFromBinaryData(const juce::String& text, ItemPtr& item) const
{
    return runPresetFileOperation(VX_SOURCE_LOCATION(), [&] {
        std::istringstream stream(text.toStdString());
        item = readPresetItem(stream, PresetType::Factory, MemoryFilename, {});
        return FileStatus::Success;
    });
}

FileStatus VxPresetSerializer::getFilename(ItemPtr item, std::string& filename_full_path)
{
    auto status = FileStatus::Success;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            VX_PRECONDITION(item != nullptr && item->getPresetPtr() != nullptr);
            if (item == nullptr || item->getPresetPtr() == nullptr)
                throw std::invalid_argument("A preset file name needs a preset.");
            if (!item->getFilename().empty())
            {
                filename_full_path = item->getFilename();
                return;
            }
            const auto& preset = *item->getPresetPtr();
            const auto base_name = preset.isFactoryPreset() ? juce::String::fromUTF8(preset.getName().c_str())
                                                            : preset.getId().toString();
            const auto folder = VxPresetFolders::getFolder(preset.getPresetType());
            filename_full_path = folder.getChildFile(base_name + VxPresetFolders::getFileExtension())
                                     .getFullPathName()
                                     .toStdString();
            item->setFilename(filename_full_path);
        },
        [&status](ErrorHandling::CatchData&) { status = FileStatus::Failed; },
        ErrorHandling::defaultFinallyInvocationData);
    VX_POSTCONDITION(filename_full_path.size() > 0);
    return status;
}

FileStatus VxPresetSerializer::saveItem(ItemPtr item) const
{
    std::string filename;
    const auto status = getFilename(item, filename);
    if (status != FileStatus::Success)
        return status;
    writePresetDocumentReplacing(filename, *item);
    return FileStatus::Success;
}

FileStatus VxPresetSerializer::loadFile(const juce::File& file, PresetType type, ItemPtr& item) const
{
    const auto filename = file.getFullPathName().toStdString();
    auto content = Util::VxFile::readOwnFile(file, MaximumPresetFileBytes);
    if (!content.wasRead)
        throw std::runtime_error("Cannot read the preset file " + filename + ": " + content.refusal);
    std::istringstream stream(std::move(content.bytes));
    item = readPresetItem(stream, type, filename, file.getFileNameWithoutExtension().toStdString());
    return FileStatus::Success;
}
} // namespace VX::Preset
