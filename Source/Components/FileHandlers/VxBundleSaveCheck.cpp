/*
 * Reads a written bundle back and answers whether its entries and its three documents hold. The
 * entry checks come first, then each document is unpacked whole, compared with its checksum and
 * handed to the JSON verification. The first failure ends the check. Errors name the target and
 * not the file that was read.
 */
#include "Components/FileHandlers/VxBundleSaveCheck.h"

#include "Components/FileHandlers/VxBundleEntryCheck.h"
#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace VX::FileHandling
{
namespace
{
using ErrorHandling::ErrorCode;
constexpr int saveCheckReadBufferSize = 65536;
} // namespace

// The archive is opened from m_written, so the class must declare that member before m_zip:
// members are initialised in the order of their declaration.
VxBundleSaveCheck::VxBundleSaveCheck(juce::File written, juce::File target, juce::File workingFolder)
    : m_written(std::move(written))
    , m_target(std::move(target))
    , m_working_folder(std::move(workingFolder))
    , m_zip(m_written)
{
}

// The order matters: readDocument allocates the size an entry declares, which entriesPass has by
// then held to the limit for documents.
bool VxBundleSaveCheck::verify()
{
    return entriesPass() && documentsPass();
}

bool VxBundleSaveCheck::entriesPass()
{
    // Called without a part, so the message names the bundle as a whole.
    if (VxBundleEntryCheck::checkEntries(m_zip).refuses())
        return refuse();
    const auto oversized = VxBundleEntryCheck::checkDocumentSizes(m_zip);
    return !oversized.refuses() || refuse(oversized.entry);
}

bool VxBundleSaveCheck::documentsPass()
{
    using Data::VxProjectDataJsonFile;
    // The objects read are the check's own: their changes reach no client, as the open's reading does not.
    const Data::VxProjectDataChangePropagationInhibitor inhibitor;
    // In the order the open reads them, one text in memory at a time.
    std::string text;
    // readDocument assigns the text anew, so it can be used again after it was moved from.
    if (!readDocument(VxProjectDataJsonFile::MetadataFileName, text))
        return false;
    // Metadata comes first because checking the sides needs its sample rate.
    const auto sampleRate =
        VxProjectDataJsonFile(VxProjectDataJsonFile::MetadataFileName, m_target, std::move(text)).verifyMetadataJson();
    if (!readDocument(VxProjectDataJsonFile::SettingsFileName, text))
        return false;
    VxProjectDataJsonFile(VxProjectDataJsonFile::SettingsFileName, m_target, std::move(text)).verifyProjectSettingsJson();
    if (!readDocument(VxProjectDataJsonFile::DataFileName, text))
        return false;
    return VxProjectDataJsonFile(VxProjectDataJsonFile::DataFileName, m_target, std::move(text))
        .verifySidesJson(sampleRate, [this](const juce::String& name) { return masterFileOf(name); });
}

// A document that is missing is reported as not found; one that cannot be read whole, or has
// another checksum, as corrupt.
bool VxBundleSaveCheck::readDocument(const char* name, std::string& text)
{
    const int index = m_zip.getIndexOfFileName(name);
    const auto partName = VxBundlePartName::of(m_target, name).toStdString();
    if (index < 0)
    {
        ErrorHandling::VxConditionVerifier<ErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), false, partName);
        return false;
    }
    const auto size = m_zip.getEntry(index)->uncompressedSize;
    const auto data = m_zip.createStreamForEntry(index);
    if (data == nullptr)
        return refuse(name);
    text.assign(static_cast<std::size_t>(size), '\0');
    std::int64_t read = 0;
    while (read < size)
    {
        // A document of 70000 bytes is asked for as 65536 and then 4464; a shorter read only adds
        // passes. The minimum is taken in 64 bits, so the cast to int loses nothing.
        const auto wanted = static_cast<int>(std::min<std::int64_t>(saveCheckReadBufferSize, size - read));
        const int got = data->read(text.data() + read, wanted);
        // An early end or a read error leaves the count below the size, which the last line
        // refuses.
        if (got <= 0)
            break;
        read += got;
    }
    // Covers only the bytes that arrived.
    const auto checksum = static_cast<std::uint32_t>(
        ::crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<std::size_t>(read)));
    return (read == size && checksum == m_zip.getEntry(index)->checksum) || refuse(name);
}

juce::File VxBundleSaveCheck::masterFileOf(const juce::String& name) const
{
    if (!VxWorkingFolderFileName::isPlainFileName(name))
        return {};
    // A master the bundle lacks is one gone from the working folder, which the refusal names as where it was.
    const auto file = m_working_folder.getChildFile(name);
    // The working folder's path is returned when the bundle holds the master, or when the folder
    // lacks it too. A master that is in the folder but not in the bundle gives an empty file.
    return m_zip.getIndexOfFileName(name) >= 0 || !file.existsAsFile() ? file : juce::File();
}

// Answers false in every case, so that callers can return its result directly.
bool VxBundleSaveCheck::refuse(const juce::String& part) const
{
    const auto name = part.isEmpty() ? m_target.getFullPathName() : VxBundlePartName::of(m_target, part);
    ErrorHandling::VxConditionVerifier<ErrorCode::File::Corrupt> verifier(VX_SOURCE_LOCATION(), false,
                                                                           name.toStdString());
    return false;
}
} // namespace VX::FileHandling
