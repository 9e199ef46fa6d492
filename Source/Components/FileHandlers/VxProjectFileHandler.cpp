/*
 * Keeps the files of a project in a temporary working folder and moves them between that folder
 * and a bundle, which is a ZIP archive. Opening has two stages: unzipProjectBundle checks the
 * archive and unpacks its documents, then readProjectFile reads these and unpacks the master files
 * that the tracks name; the open archive and the list of packed entries are held in between. For
 * saving, writeProjectFile puts the documents into the folder, and saveProjectBundle packs the
 * folder and reads the result back before it replaces the target. A working folder has to be
 * created before either.
 */
#include "Components/FileHandlers/VxProjectFileHandler.h"

#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include "Components/FileHandlers/VxApplicationSettingsFileCheck.h"
#include "Components/FileHandlers/VxApplicationSettingsJsonDocument.h"
#include "Components/FileHandlers/VxAvailableMemory.h"
#include "Components/FileHandlers/VxBundleEntryCheck.h"
#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/FileHandlers/VxBundleSaveCheck.h"
#include "Components/FileHandlers/VxCheckedFileOutputStream.h"
#include "Components/FileHandlers/VxReadPermission.h"
#include "Components/FileHandlers/VxStoredZipWriter.h"
#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/FileHandlers/VxWorkingFolderTarget.h"
#include "Components/FileHandlers/VxZipArchiveReader.h"
#include "Components/ProjectHandling/VxLegacyProjectDataReader.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxStringConverter.h"
#include "Utilities/VxUuid.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <set>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
using VX::ErrorHandling::PreparedRecord;
using EntryUnpackingResult = VxProjectFileHandler::EntryUnpackingResult;
using VX::ErrorHandling::VxConditionVerifier;
using VxErrorCode = VX::ErrorHandling::ErrorCode;

constexpr int bundleUnpackBufferSize = 65536;
constexpr const char* readOnlyBundleAdditionalText = "File is not writable. Readonly flag is set.";
constexpr const char* notARegularFileAdditionalText = "It is no regular file.";
// Two channels of 64-bit samples: the widest frame the audio reader takes.
constexpr std::int64_t widestFrameBytes = 16;
// What an audio file holds besides its samples: its headers and chunks of metadata.
constexpr std::int64_t audioFileHeaderMargin = 1024 * 1024;

void logProjectFileLine(LogLevel level, const char* text, const juce::String& value = {})
{
    StringConcatCustom line;
    line.appendCString(text);
    line.append(value.toStdString());
    logMessage(level, VxLogCategory::FileHandling, line);
}

std::string projectFilePathText(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

juce::String diskSizeText(std::int64_t bytes)
{
    // Negative counts take this branch as well, so the cast to unsigned below does not turn them
    // into huge sizes.
    if (bytes < 1024)
        return juce::String(bytes) + " bytes";
    return VX::Util::VxStringConverter::bytesToString(static_cast<std::uint64_t>(bytes));
}

juce::File projectTemporaryDataFolder()
{
    return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserTemporaryData);
}

// The folder search also lists sockets (the single-instance socket lives beside the working folders):
// only real folders and links are purged.
bool isFolderOrLink(const juce::File& entry)
{
    // lstat looks at the link itself and not at what it points to, so a link whose target is gone
    // still counts. An entry that cannot be examined is left alone.
    struct stat status{};
    if (::lstat(entry.getFullPathName().toRawUTF8(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode);
}

// A bundle is written to ".<name>_temp<hex number><extension>" beside it first (juce::TemporaryFile, which adds
// "_<n>" or "<n>" when the name is taken). A save that was killed leaves that file behind.
bool isLeftoverOfBundleSave(const juce::File& candidate, const juce::File& bundle)
{
    // For the bundle "Album.zip" the name ".Album_temp1f3a.zip" leaves the number "1f3a" and is a
    // leftover, while ".Album_temp_2.zip" leaves "_2" and is not.
    const auto prefix = "." + bundle.getFileNameWithoutExtension() + "_temp";
    const auto extension = bundle.getFileExtension();
    const auto name = candidate.getFileName();
    // The length has to exceed both parts together, so that prefix and extension cannot overlap
    // and at least one character remains for the number read below.
    if (name.length() <= prefix.length() + extension.length() || !name.startsWith(prefix) || !name.endsWith(extension))
        return false;
    const auto number = name.substring(prefix.length(), name.length() - extension.length());
    return number[0] != '_' && number.containsOnly("0123456789abcdef_");
}

void removeLeftoversOfBundleSaves(const juce::File& bundle)
{
    const auto folder = bundle.getParentDirectory();
    // The search does not leave out hidden files, which matters because the names of the leftovers
    // start with a dot.
    for (const auto& entry : folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        if (entry.isSymbolicLink() || !isLeftoverOfBundleSave(entry, bundle))
            continue;
        // A leftover that cannot be deleted is passed over without an error, since it does not
        // stand in the way of the new save.
        if (entry.deleteFile())
            logProjectFileLine(LogLevelInfo, "Save project: removed the leftover of an earlier save: ",
                               entry.getFullPathName());
    }
}

// The written bundle as the open will read it; a refusal is logged as the save's failure before its error leaves.
bool passesSaveCheck(const juce::File& written, const juce::File& target, const juce::File& workingFolder)
{
    try
    {
        if (VX::FileHandling::VxBundleSaveCheck(written, target, workingFolder).verify())
            return true;
    }
    catch (...)
    {
        // A thrown refusal would bypass the log line in writeBundle, so it is logged here; a plain
        // false is logged there.
        logProjectFileLine(LogLevelError, "Save project: End saving zipped project file: FAILED");
        throw;
    }
    return false;
}

void verifyProjectFileInitialized(const VxSourceLocationInfo& location, bool condition)
{
    VxConditionVerifier<VxErrorCode::Internal::Uninitialized> verifier(location, condition);
}

// Raises the file-open error with an additional text when the condition does not hold.
void verifyProjectFileOpened(const VxSourceLocationInfo& location, bool condition, const juce::File& file,
                  const juce::String& additionalText = {})
{
    VxConditionVerifier<VxErrorCode::File::Open> verifier(PreparedRecord{}, location, projectFilePathText(file));
    // The text has to be in the prepared record before the check below, which is why the condition
    // is not handed to the constructor.
    verifier.getErrorData()->getAdditionalText() = additionalText.toStdString();
    if (!verifier.check(location, condition))
        verifier.raiseError();
}

void verifyProjectFileNotCorrupt(const VxSourceLocationInfo& location, bool condition, const std::string& name)
{
    VxConditionVerifier<VxErrorCode::File::Corrupt> verifier(location, condition, name);
}

// Copies up to limit bytes of the data and answers how many it copied, adding them to the checksum. Stops at
// the first write that fails.
std::int64_t copyStreamBytes(juce::InputStream& data, juce::OutputStream& out, std::int64_t limit, std::uint32_t& checksum)
{
    juce::HeapBlock<char> buffer(bundleUnpackBufferSize);
    std::int64_t copied = 0;
    while (copied < limit)
    {
        // With a limit of 100000 the requests are 65536 and then at most 34464 bytes. Nothing
        // beyond the limit is taken from the stream, so the caller can still probe for surplus
        // data.
        const auto wanted = static_cast<int>(std::min<std::int64_t>(bundleUnpackBufferSize, limit - copied));
        const int read = data.read(buffer, wanted);
        if (read <= 0)
            break;
        // The checksum takes in a block before it is written, while the count grows after the
        // write. After a failed write the two no longer cover the same bytes, so callers look at
        // the state of the output before they judge the count or the checksum.
        checksum = static_cast<std::uint32_t>(::crc32_z(checksum, reinterpret_cast<const Bytef*>(buffer.get()),
                                                        static_cast<std::size_t>(read)));
        if (!out.write(buffer, static_cast<std::size_t>(read)))
            break;
        copied += read;
    }
    return copied;
}

EntryUnpackingResult entryNotWritten(const juce::File& target, std::int64_t unwrittenBytes, const juce::String& reason)
{
    // The missing bytes let verifyEntryUnpacked tell a full disk from another failure to write.
    return {EntryUnpackingResult::Outcome::NotWritten, reason.toStdString(), target, unwrittenBytes};
}

EntryUnpackingResult entryDataDamaged(const std::string& reason)
{
    return {EntryUnpackingResult::Outcome::DataDamaged, reason, {}, 0};
}

// Unpacks one checked entry into the folder: no more than the bytes it declares are written, and data that is
// shorter or longer than declared, or whose checksum is not the one the archive records, fails it.
EntryUnpackingResult unpackBundleEntry(const VX::FileHandling::VxZipArchiveReader& zip, int index, const juce::File& folder)
{
    const auto* entry = zip.getEntry(index);
    const auto target = folder.getChildFile(entry->filename);
    // An entry named "../other" resolves to a place beside the folder. It is refused here, before
    // any folder is created or file deleted.
    if (!target.isAChildOf(folder))
        return entryDataDamaged("the entry leads out of the folder it is unpacked into");
    // A name ending in a slash stands for a folder in a ZIP archive: there is no data to copy, and
    // a failure reports 0 missing bytes.
    if (entry->filename.endsWithChar('/'))
    {
        const auto created = target.createDirectory();
        return created.wasOk() ? EntryUnpackingResult{} : entryNotWritten(target, 0, created.getErrorMessage());
    }
    const auto parent = target.getParentDirectory().createDirectory();
    if (parent.failed())
        return entryNotWritten(target, entry->uncompressedSize, parent.getErrorMessage());
    // The old file goes first, so that none of its bytes can remain in the new one.
    if (target.exists() && !target.deleteFile())
        return entryNotWritten(target, entry->uncompressedSize, "the file cannot be replaced");

    if (const auto refusal = VX::FileHandling::VxZipArchiveReader::unpackRefusalOf(*entry); !refusal.empty())
        return entryDataDamaged(refusal);
    const auto data = zip.createStreamForEntry(index);
    if (data == nullptr)
        return entryDataDamaged("its data cannot be read");
    VX::FileHandling::VxCheckedFileOutputStream out(target);
    std::uint32_t checksum = 0;
    const auto written = copyStreamBytes(*data, out, entry->uncompressedSize, checksum);
    // This has to come before the length check: a full disk also makes the count too small, and
    // the bundle would then be blamed for damaged data.
    if (!out.close())
        return entryNotWritten(target, entry->uncompressedSize - written, out.getStatus().getErrorMessage());
    if (written < entry->uncompressedSize)
        return entryDataDamaged("its data ends after " + std::to_string(written) + " of the " +
                                std::to_string(entry->uncompressedSize) + " bytes it declares");
    // The copy stops at the declared size, so surplus data shows only when one more byte is asked
    // for: an entry that declares 100 bytes fails if a 101st can be read.
    char beyondDeclared = 0;
    if (data->read(&beyondDeclared, 1) > 0)
        return entryDataDamaged("its data goes on beyond the " + std::to_string(entry->uncompressedSize) +
                                " bytes it declares");
    // Reached once the length is right, so a mismatch here means changed content and not missing
    // bytes.
    if (checksum != entry->checksum)
        return entryDataDamaged("its data does not match the checksum the archive records");
    return {};
}

// The most bytes a master file unpacks to: no more than its entry takes in the bundle, unless its tracks need
// more, as a file compressed by another tool may. An entry that inflates beyond both is padding.
std::int64_t largestMasterFileBytes(std::int64_t framesPlayed, std::int64_t bytesInBundle)
{
    // 1,000,000 frames allow 16,000,000 + 1,048,576 = 17,048,576 bytes. An entry that takes
    // 20,000,000 bytes in the bundle may unpack to 20,000,000 instead.
    return std::max(bytesInBundle, framesPlayed * widestFrameBytes + audioFileHeaderMargin);
}

// Per master file, how far into it its tracks play.
std::map<juce::String, std::int64_t> framesPlayedOfMasterFiles(const VX::Data::VxSideList& sides)
{
    std::map<juce::String, std::int64_t> frames;
    for (const auto& side : sides)
        for (const auto& track : side.getTracks())
        {
            // A new name starts at 0, and the furthest end wins: tracks from 0 with 500 samples
            // and from 400 with 300 samples give 700. Negative starts and counts are taken as 0,
            // and the sum is formed in 64 bits, where two large int values cannot overflow.
            auto& played = frames[track.getMasterFilePath()];
            played = std::max<std::int64_t>(played, std::max(track.getStartSample(), 0)
                                                        + static_cast<std::int64_t>(std::max(track.getSampleCount(), 0)));
        }
    return frames;
}
} // namespace

// There is no working folder after construction; createWorkingDirectory or resetWorkingDirectory
// has to run before the methods that verify one. The free space is asked of the volume until
// another query is set.
VxProjectFileHandler::VxProjectFileHandler()
    : m_application_settings_document(std::make_unique<VX::FileHandling::VxApplicationSettingsJsonDocument>())
    , m_free_space_query([](const juce::File& folder) { return folder.getBytesFreeOnVolume(); })
{
}

// The query is called by verifyRoomInWorkingDirectory without a check, so it has to be callable.
void VxProjectFileHandler::setFreeSpaceQuery(FreeSpaceQuery query)
{
    m_free_space_query = std::move(query);
}

VxProjectFileHandler::~VxProjectFileHandler()
{
    if (m_working_directory == juce::File())
        return;
    // Nothing may leave a destructor; a folder that cannot be deleted is left to the next purge.
    VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [this] { deleteWorkingDirectory(); }, VX::ErrorHandling::defaultCatchFunction,
        VX::ErrorHandling::defaultFinallyInvocationData);
}

void VxProjectFileHandler::createWorkingDirectory()
{
    // A random name keeps the folders of several handlers apart under the same parent.
    const auto folder = projectTemporaryDataFolder().getChildFile(VX::Util::VxUuid::createRandom().toString());
    folder.createDirectory();
    VxConditionVerifier<VxErrorCode::Directory::Create> verifier(VX_SOURCE_LOCATION(), folder.isDirectory(),
                                                                projectFilePathText(folder));
    m_working_directory = folder;
    // The open archive and its list belong to the bundle of the previous folder. If they were
    // kept, a later read could unpack master files of another project into the new folder.
    forgetPackedFiles();
    logProjectFileLine(LogLevelInfo, "Created temporary directory: ", folder.getFullPathName());
}

void VxProjectFileHandler::deleteWorkingDirectory()
{
    const auto folder = m_working_directory;
    // Deletion is recursive, so it is restricted to folders below the temporary data folder. No
    // folder, one that has already gone and one that lies elsewhere are passed over without an
    // error.
    if (folder == juce::File() || !folder.isDirectory() || !folder.isAChildOf(projectTemporaryDataFolder()))
        return;

    // Write access is restored for the whole tree, not just the top folder, because the files
    // below it have to be deleted too.
    if (!folder.hasWriteAccess())
        VxConditionVerifier<VxErrorCode::Directory::AccessDenied> verifier(
            VX_SOURCE_LOCATION(), folder.setReadOnly(false, true), projectFilePathText(folder));
    // Links are not followed: a link inside the folder is removed, while what it points to stays.
    VxConditionVerifier<VxErrorCode::Directory::Delete> verifier(VX_SOURCE_LOCATION(),
                                                                 folder.deleteRecursively(false), projectFilePathText(folder));
    logProjectFileLine(LogLevelInfo, "Deleted temporary directory: ", folder.getFullPathName());
    m_working_directory = juce::File();
}

void VxProjectFileHandler::resetWorkingDirectory()
{
    if (m_working_directory != juce::File())
        deleteWorkingDirectory();
    // Forgetting the bundle keeps a save without a target from writing the new project over the
    // previous project's bundle.
    m_project_bundle_file = juce::File();
    createWorkingDirectory();
}

void VxProjectFileHandler::purgeTemporaryProjectFolder()
{
    const auto folders =
        projectTemporaryDataFolder().findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no);
    for (const auto& folder : folders)
    {
        // The folder in use is skipped. Without one its path is empty and matches no entry, so all
        // the folders and links found are purged.
        if (folder.getFullPathName().equalsIgnoreCase(m_working_directory.getFullPathName())
            || !isFolderOrLink(folder))
            continue;
        VxConditionVerifier<VxErrorCode::Directory::Delete> verifier(VX_SOURCE_LOCATION(),
                                                                     folder.deleteRecursively(false), projectFilePathText(folder));
        logProjectFileLine(LogLevelInfo, "Purged temporary directory: ", folder.getFullPathName());
    }
}

std::int64_t VxProjectFileHandler::getWorkingDirectorySize() const
{
    std::int64_t size = 0;
    if (m_working_directory == juce::File())
        return size;
    // Files in subfolders count too, but master files still packed in the bundle do not, so the
    // size can grow while the project is read.
    for (const auto& file : listWorkingDirectoryFiles())
        size += std::max<std::int64_t>(file.getSize(), 0);
    return size;
}

void VxProjectFileHandler::verifyWorkingDirectorySet() const
{
    verifyProjectFileInitialized(VX_SOURCE_LOCATION(), m_working_directory != juce::File());
}

juce::File VxProjectFileHandler::verifiedChild(const juce::String& name) const
{
    // The name has to be checked before the path is built, because getChildFile resolves ".." and
    // takes an absolute path as it stands.
    verifyProjectFileNotCorrupt(VX_SOURCE_LOCATION(), VX::FileHandling::VxWorkingFolderFileName::isPlainFileName(name),
                     name.toStdString());
    return m_working_directory.getChildFile(name);
}

void VxProjectFileHandler::addFile(const juce::File& source, const juce::String& name)
{
    logProjectFileLine(LogLevelInfo, "Adding file : ", source.getFullPathName());
    verifyWorkingDirectorySet();
    const auto target = verifiedChild(name);
    VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), source.existsAsFile(),
                                                           projectFilePathText(source));
    VX::FileHandling::VxReadPermission::verify(VX_SOURCE_LOCATION(), source);
    // The folder holds the project in use, so a full disk must not delete it; hence false here,
    // unlike when a bundle is opened.
    verifyRoomInWorkingDirectory(source.getSize(), false);
    copyIntoWorkingDirectory(source, target);
    if (target.existsAsFile() && !target.hasWriteAccess())
        verifyProjectFileOpened(VX_SOURCE_LOCATION(), target.setReadOnly(false), target);
}

// The format library's own copy answers done for a copy that the disk cut short; this one checks every write and
// that the copy has all of the source's bytes. A copy that failed is removed.
void VxProjectFileHandler::copyIntoWorkingDirectory(const juce::File& source, const juce::File& target)
{
    juce::FileInputStream in(source);
    const auto size = in.getTotalLength();
    auto result = in.getStatus();
    std::int64_t copied = 0;
    // The steps run while the result is still good, so the first failure is the one that is
    // reported at the end.
    if (result.wasOk() && target.exists() && !target.deleteFile())
        result = juce::Result::fail("the file in its place cannot be replaced");
    if (result.wasOk())
    {
        VX::FileHandling::VxCheckedFileOutputStream out(target);
        std::uint32_t checksum = 0;
        copied = copyStreamBytes(in, out, size, checksum);
        // Closing comes before the status is read, so that a failure in writing out the last bytes
        // is included.
        out.close();
        result = out.getStatus();
    }
    // Catches a copy without a write error that is still short, such as 800 of 1000 bytes from a
    // source that was cut while it was read.
    if (result.wasOk() && copied != size)
        result = juce::Result::fail("the source gave " + juce::String(copied) + " of its " + juce::String(size) +
                                    " bytes");
    if (result.wasOk())
        return;
    target.deleteFile();
    verifyRoomInWorkingDirectory(size - copied, false);
    VxConditionVerifier<VxErrorCode::File::Write> verifier(PreparedRecord{}, VX_SOURCE_LOCATION(),
                                                           projectFilePathText(target));
    verifier.getErrorData()->getAdditionalText() = result.getErrorMessage().toStdString();
    if (!verifier.check(VX_SOURCE_LOCATION(), false))
        verifier.raiseError();
}

juce::File VxProjectFileHandler::getFile(const juce::String& name) const
{
    verifyWorkingDirectorySet();
    verifyProjectFileInitialized(VX_SOURCE_LOCATION(), name.isNotEmpty());
    const auto file = verifiedChild(name);
    VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), file.existsAsFile(),
                                                           name.toStdString());
    // A plain name does not show where a link leads, so the file that was found is checked as
    // well.
    verifyProjectFileNotCorrupt(VX_SOURCE_LOCATION(), VX::FileHandling::VxWorkingFolderFileName::staysInItsFolder(file),
                     name.toStdString());
    return file;
}

bool VxProjectFileHandler::hasFile(const juce::String& name) const
{
    // Answers false where getFile would raise an error: without a working folder, for a name that
    // is not plain and for a missing file. A master file still packed in the bundle also counts as
    // missing.
    if (m_working_directory == juce::File() || !VX::FileHandling::VxWorkingFolderFileName::isPlainFileName(name))
        return false;
    return m_working_directory.getChildFile(name).existsAsFile();
}

void VxProjectFileHandler::deleteFile(const juce::String& name)
{
    logProjectFileLine(LogLevelInfo, "Deleting file : ", name);
    verifyWorkingDirectorySet();
    const auto file = verifiedChild(name);
    VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), file.existsAsFile(), projectFilePathText(file));
    VX::Util::VxFile::deleteFile(file);
}

void VxProjectFileHandler::writeProjectFile(const VX::ProjectHandling::VxProjectDataAccess& access)
{
    using VX::Data::VxProjectDataJsonFile;
    verifyWorkingDirectorySet();
    const auto document = [this](const char* name) {
        return VxProjectDataJsonFile(m_working_directory.getChildFile(name).getFullPathName());
    };
    // Each document replaces its file only once it has been written whole, so the old files are kept
    // until then and a failed write stops here.
    for (const auto* name : {VxProjectDataJsonFile::SettingsFileName, VxProjectDataJsonFile::DataFileName})
    {
        // The parent folders are made before the first document is written, so a folder that
        // cannot be created is reported while the old documents are still in place.
        const auto file = m_working_directory.getChildFile(name);
        const auto created = file.getParentDirectory().createDirectory();
        verifyProjectFileOpened(VX_SOURCE_LOCATION(), created.wasOk(), file, created.getErrorMessage());
    }
    // The three documents are taken from the caller's one access, so they describe the same state
    // of the project.
    document(VxProjectDataJsonFile::SettingsFileName).writeProjectSettingsJson(access.getProjectSettings());
    document(VxProjectDataJsonFile::MetadataFileName).writeMetadataJson(access.getProjectData().getMetadata());
    document(VxProjectDataJsonFile::DataFileName).writeSidesJson(access.getProjectData().getSides());
}

void VxProjectFileHandler::readProjectFile(VX::ThreadPool::VxJobControlObject& job)
{
    try
    {
        // The archive has to stay open during this call, because the master files are unpacked
        // from it once the tracks are known. It is closed afterwards on success and on failure
        // alike.
        readProjectDocuments(job);
        forgetPackedFiles();
    }
    catch (...)
    {
        forgetPackedFiles();
        // Nothing of a project that was refused is kept.
        if (m_project_bundle_file != juce::File())
        {
            // This applies to projects that came from a bundle. One read straight from the working
            // folder has no other copy there, so its files are kept.
            deleteWorkingDirectory();
            m_project_bundle_file = juce::File();
        }
        throw;
    }
}

void VxProjectFileHandler::readProjectDocuments(VX::ThreadPool::VxJobControlObject& job)
{
    using VX::Data::VxProjectDataJsonFile;
    using VX::ProjectHandling::AccessType;
    // Declared before the two accesses and therefore destroyed after them, so it covers the whole
    // time in which the project data can be written.
    VX::Data::VxProjectDataChangePropagationInhibitor inhibitor;
    const VX::ProjectHandling::VxProjectDataAccess projectAccess(AccessType::Write, true);
    const VX::ProjectHandling::VxProjectDataAccess settingsAccess(AccessType::Write, true);

    const auto legacyDocument = m_working_directory.getChildFile(LegacyProjectFileName);
    // When a legacy document is present it decides the format, and the current documents beside it
    // are not read.
    if (legacyDocument.existsAsFile())
    {
        readLegacyProjectFile(legacyDocument, projectAccess, settingsAccess, job);
        return;
    }

    const auto file = [this](const char* name) { return m_working_directory.getChildFile(name); };
    const auto document = [&](const char* name) {
        return VxProjectDataJsonFile(file(name).getFullPathName(), m_project_bundle_file);
    };
    // All three documents are looked for before the first is read, so a missing one is found
    // before any project data has been replaced.
    for (const auto* name : {VxProjectDataJsonFile::SettingsFileName, VxProjectDataJsonFile::DataFileName,
                             VxProjectDataJsonFile::MetadataFileName})
        VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), file(name).existsAsFile(),
                                                               userNameOf(name).toStdString());

    // The metadata is read into a local object first. A document that fails halfway therefore
    // leaves no half-read values in the project, and the stored sample rate is still at hand for
    // the tracks below.
    VX::Data::VxProjectMetadata metadata;
    document(VxProjectDataJsonFile::MetadataFileName).readMetadataJson(metadata);
    projectAccess.getProjectData().getMetadata().assign(metadata, true);

    VX::Data::VxProjectSettings settings;
    document(VxProjectDataJsonFile::SettingsFileName).readProjectSettingsJson(settings);
    settingsAccess.getProjectSettings().assign(settings, VX::Data::SettingsChangeOrigin::LayoutSettingsDialog_General);
    settingsAccess.getProjectSettings().adoptCurrentDisplayUnits();

    // The tracks are checked against the rate this project stored, not one the process kept from another.
    document(VxProjectDataJsonFile::DataFileName)
        .readSidesJson(
            projectAccess.getProjectData().getSides(),
            [this](const VX::Data::VxSideList& sides) {
                // The memory check needs no more than the sample counts, so it runs before the
                // master files take up disk space.
                verifyTracksCanBeHeld(sides);
                // The function passed along builds the name shown in an error; unpackNamedFiles
                // calls it for a file that it refuses.
                unpackNamedFiles(framesPlayedOfMasterFiles(sides), [this, &sides](const juce::String& file) {
                    return VX::FileHandling::VxBundlePartName::of(
                        m_project_bundle_file, VX::FileHandling::VxBundlePartName::ofMasterFile(sides, file));
                });
            },
            metadata.m_document_sample_rate);
}

// The older single-document format. Its document is removed once read: the folder then holds the project in
// the current format only, so that a bundle saved from it is read back as the current format.
void VxProjectFileHandler::readLegacyProjectFile(const juce::File& legacyDocument,
                                                 const VX::ProjectHandling::VxProjectDataAccess& projectAccess,
                                                 const VX::ProjectHandling::VxProjectDataAccess& settingsAccess,
                                                 VX::ThreadPool::VxJobControlObject& job)
{
    VX::FileHandling::VxLegacyProjectDataReader reader(legacyDocument, userNameOf(legacyDocument.getFileName()));
    VX::Data::VxProjectMetadata metadata;
    reader.parse(metadata);
    projectAccess.getProjectData().getMetadata().assign(metadata, true);

    VX::Data::VxProjectSettings settings;
    reader.parse(settings, settingsAccess.getApplicationSettings());
    settingsAccess.getProjectSettings().assign(settings, VX::Data::SettingsChangeOrigin::LayoutSettingsDialog_General);
    settingsAccess.getProjectSettings().adoptCurrentDisplayUnits();

    // These figures come from the document alone. They are needed before the tracks are parsed,
    // because the memory check and the limit for unpacking both depend on them.
    const auto framesPlayed = reader.getFramesPlayedOfMasterFiles();
    verifyMasterFilesCanBeHeld(framesPlayed);
    unpackNamedFiles(framesPlayed, [this](const juce::String& file) { return userNameOf(file); });
    reader.parse(projectAccess.getProjectData(), job);
    // The current documents are written before the legacy one is deleted. In the other order, a
    // failed write would leave the folder without a readable project.
    writeProjectFile(projectAccess);
    VX::Util::VxFile::deleteFile(legacyDocument);
}

// Before any master file is unpacked: a bundle of a few megabytes may declare tracks of billions of samples.
void VxProjectFileHandler::verifyTracksCanBeHeld(const VX::Data::VxSideList& sides) const
{
    using VX::FileHandling::VxAvailableMemory;
    using VX::FileHandling::VxBundlePartName;
    // The available memory is asked once and compared with a running sum, so the error can name
    // the track that goes over the limit: with 800 MB available and three tracks of 300 MB, the
    // third is checked with 900 MB.
    const auto available = VxAvailableMemory::bytes();
    std::int64_t needed = 0;
    for (const auto& side : sides)
        for (const auto& track : side.getTracks())
        {
            needed += VxAvailableMemory::bytesOfTrack(track.getSampleCount());
            VxAvailableMemory::verifyHolds(
                VX_SOURCE_LOCATION(), needed, available,
                VxBundlePartName::of(m_project_bundle_file, VxBundlePartName::ofTrack(side.getLabel(), track.getTitle())));
        }
}

// The older format's tracks are read only after their master files are unpacked; how far into each master they
// play bounds what they hold.
void VxProjectFileHandler::verifyMasterFilesCanBeHeld(const std::map<juce::String, std::int64_t>& framesPlayed) const
{
    using VX::FileHandling::VxAvailableMemory;
    const auto available = VxAvailableMemory::bytes();
    std::int64_t needed = 0;
    for (const auto& [name, frames] : framesPlayed)
    {
        // A master file counts once, up to the furthest frame played, however many tracks share
        // it.
        needed += VxAvailableMemory::bytesOfTrack(frames);
        VxAvailableMemory::verifyHolds(VX_SOURCE_LOCATION(), needed, available, userNameOf(name));
    }
}

juce::String VxProjectFileHandler::userNameOf(const juce::String& name) const
{
    // Without a bundle the path in the working folder is the real place of the file. With one,
    // that path is temporary, so the name refers to the part of the bundle instead.
    if (m_project_bundle_file == juce::File())
        return m_working_directory.getChildFile(name).getFullPathName();
    return VX::FileHandling::VxBundlePartName::of(m_project_bundle_file, name);
}

juce::Array<juce::File> VxProjectFileHandler::listWorkingDirectoryFiles() const
{
    // Subfolders are searched, but just files are listed, so an empty subfolder does not get into
    // a bundle. Linked folders are not entered, which keeps files from outside out of the list.
    return m_working_directory.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
}

void VxProjectFileHandler::verifyBundleFits(const juce::File& target, const juce::Array<juce::File>& files) const
{
    // Checked before the temporary file is created, so a project with too many files fails without
    // anything being written.
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), files.size() <= MaximumBundleEntries, target,
                 "The project holds too many files for a bundle.");
}

void VxProjectFileHandler::writeBundle(const juce::File& target, const juce::Array<juce::File>& files,
                                       double* progress) const
{
    // The archive goes to a temporary file first. The target keeps its old content until
    // replaceTarget, so a failure at an earlier step does not cost the user the previous bundle.
    VX::Util::VxFileReplacement replacement(target);
    if (!replacement.isOpen())
        VX::ErrorHandling::raiseFileWriteFailure<VxErrorCode::File::Open>(
            VX_SOURCE_LOCATION(), projectFilePathText(target), replacement.getFailure());
    bool written = false;
    {
        VX::FileHandling::VxStoredZipWriter writer;
        for (const auto& file : files)
        {
            const auto entryName = file.getRelativePathFrom(m_working_directory);
            logProjectFileLine(LogLevelTrace, "Save project: putting file to zip:", file.getFileName());
            writer.addFile(file, entryName);
        }
        logProjectFileLine(LogLevelInfo, "Save project: Start saving zipped project file");
        written = writer.writeToStream(replacement.getStream(), progress);
        // finishWriting stands on the left so that it runs even when writing has already failed;
        // the other way round, && would skip it.
        written = replacement.finishWriting() && written;
    }

    // Read back what was written before it replaces anything.
    if (written)
    {
        const VX::FileHandling::VxZipArchiveReader zip(replacement.getTemporaryFile());
        // The list of files is the measure: the archive must have as many entries, and entry n
        // must carry the name and the size of file n.
        written = zip.getNumEntries() == files.size();
        for (int index = 0; written && index < files.size(); ++index)
        {
            const auto* entry = zip.getEntry(index);
            // The size is asked of the file again at this point, so a file that grew or shrank
            // while it was being packed makes the save fail.
            written = entry != nullptr && entry->filename == files[index].getRelativePathFrom(m_working_directory)
                      && entry->uncompressedSize == files[index].getSize();
        }
    }
    // The steps are chained by &&, so after a failure neither the save check nor the replacement
    // runs. The check needs the finished temporary file, and the replacement has to come last.
    written = written && passesSaveCheck(replacement.getTemporaryFile(), target, m_working_directory);
    written = written && replacement.replaceTarget();

    if (written)
        logProjectFileLine(LogLevelInfo, "Save project: End saving zipped project file: Success");
    else
        logProjectFileLine(LogLevelError, "Save project: End saving zipped project file: FAILED");
    if (!written)
        VX::ErrorHandling::raiseFileWriteFailure<VxErrorCode::File::Open>(
            VX_SOURCE_LOCATION(), projectFilePathText(target), replacement.getFailure());
}

// Packs the files as they lie in the working folder and does not bring the documents up to date,
// so writeProjectFile has to run first for changes to be saved.
void VxProjectFileHandler::saveProjectBundle(const juce::File& requestedTarget, double* progress)
{
    verifyWorkingDirectorySet();
    // An empty target stands for the bundle that was last opened or saved. If there is none
    // either, the next check raises the error.
    const auto target = requestedTarget == juce::File() ? m_project_bundle_file : requestedTarget;
    verifyProjectFileInitialized(VX_SOURCE_LOCATION(), target != juce::File());
    // A bundle in the working folder would be packed into itself, and deleted with the folder.
    VX::FileHandling::VxWorkingFolderTarget::refuse<VxErrorCode::File::Write>(VX_SOURCE_LOCATION(), target,
                                                                               projectFilePathText(target));

    // A write-protected bundle is not refused at once: the protection is lifted, and the error is
    // raised if that does not succeed.
    if (target.exists() && !target.isDirectory() && !target.hasWriteAccess())
        verifyProjectFileOpened(VX_SOURCE_LOCATION(), target.setReadOnly(false), target, readOnlyBundleAdditionalText);

    // Links are resolved first, because the leftovers lie beside the real file and not beside a
    // link to it.
    removeLeftoversOfBundleSaves(VX::Util::VxFileReplacement::resolveLinks(target));
    const auto files = listWorkingDirectoryFiles();
    verifyBundleFits(target, files);
    writeBundle(target, files, progress);
    // Remembered after the bundle is in place, so a failed save under a new name leaves the former
    // bundle as the target of the next save.
    m_project_bundle_file = target;
}

void VxProjectFileHandler::saveProjectBundle(const juce::File& bundle)
{
    saveProjectBundle(bundle, nullptr);
}

void VxProjectFileHandler::unpackBundle(const juce::File& bundle)
{
    using VX::FileHandling::VxBundleEntryCheck;
    auto zip = std::make_unique<VX::FileHandling::VxZipArchiveReader>(bundle);
    // The checks read what the archive declares and come before anything is unpacked. The first
    // two refuse the bundle as a whole, while the one for document sizes can name the entry at
    // fault.
    auto refusal = VxBundleEntryCheck::checkEntries(*zip);
    if (!refusal.refuses())
        refusal = VxBundleEntryCheck::checkDeclaredSizes(*zip, bundle.getSize());
    if (refusal.refuses())
        refuseBundle(bundle.getFullPathName(), refusal.reason);
    refusal = VxBundleEntryCheck::checkDocumentSizes(*zip);
    if (refusal.refuses())
        refuseBundle(VX::FileHandling::VxBundlePartName::of(bundle, refusal.entry), refusal.reason);

    // The list and the archive are built in local variables and handed to the members at the end.
    // If unpacking fails, the members stay empty and no later read can use a half-opened bundle.
    std::map<juce::String, int> packedFiles;
    std::int64_t documentBytes = 0;
    // The sizes of the documents are added up first, so that a lack of space is found before the
    // first of them is written.
    for (int index = 0; index < zip->getNumEntries(); ++index)
        if (VxBundleEntryCheck::isDocument(zip->getEntry(index)->filename))
            documentBytes += zip->getEntry(index)->uncompressedSize;
    // The folder holds nothing but parts of the bundle being opened, so it may be deleted when the
    // disk is full.
    verifyRoomInWorkingDirectory(documentBytes, true);
    for (int index = 0; index < zip->getNumEntries(); ++index)
    {
        const auto entry = zip->getEntry(index)->filename;
        if (!VxBundleEntryCheck::isDocument(entry))
        {
            // Other entries stay packed, because the limit on their size depends on the tracks,
            // which are read later. The index is kept to find the entry again; if a name came
            // twice, emplace would keep the first.
            packedFiles.emplace(entry, index);
            continue;
        }
        const auto unpacking = unpackBundleEntry(*zip, index, m_working_directory);
        verifyEntryUnpacked(bundle, entry, unpacking, true);
    }
    m_bundle_zip = std::move(zip);
    m_packed_files = std::move(packedFiles);
}

// Nothing of a refused bundle is kept, not even the entries that were whole.
void VxProjectFileHandler::refuseBundle(const juce::String& name, const std::string& reason)
{
    // The folder has to go first, since the next call ends in an error and does not come back.
    deleteWorkingDirectory();
    refuseAsCorrupt(name, reason);
}

// Callers rely on this not returning: unpackNamedFiles would otherwise go on to unpack the file it
// has just refused.
void VxProjectFileHandler::refuseAsCorrupt(const juce::String& name, const std::string& reason)
{
    VxConditionVerifier<VxErrorCode::File::Corrupt> verifier(PreparedRecord{}, VX_SOURCE_LOCATION(), name.toStdString());
    verifier.getErrorData()->getAdditionalText() = reason;
    if (!verifier.check(VX_SOURCE_LOCATION(), false))
        verifier.raiseError();
}

// A bundle that is being opened leaves no working folder when it is refused; a project that is being read leaves
// that to the reading.
void VxProjectFileHandler::verifyEntryUnpacked(const juce::File& bundle, const juce::String& entry,
                                               const EntryUnpackingResult& unpacking, bool opening)
{
    // This branch deletes the working folder whatever the value of opening, so unpackNamedFiles
    // deals with damaged data itself before it calls this method.
    if (unpacking.outcome == EntryUnpackingResult::Outcome::DataDamaged)
        refuseBundle(VX::FileHandling::VxBundlePartName::of(bundle, entry), unpacking.reason);
    if (unpacking.outcome != EntryUnpackingResult::Outcome::NotWritten)
        return;
    // Tested before the write error is raised: if the missing bytes exceed the free space, the
    // user is told about the full disk and not about a file that could not be written.
    verifyRoomInWorkingDirectory(unpacking.unwrittenBytes, opening);
    if (opening)
        deleteWorkingDirectory();
    VxConditionVerifier<VxErrorCode::File::Write> verifier(PreparedRecord{}, VX_SOURCE_LOCATION(),
                                                           projectFilePathText(unpacking.target));
    verifier.getErrorData()->getAdditionalText() = unpacking.reason;
    if (!verifier.check(VX_SOURCE_LOCATION(), false))
        verifier.raiseError();
}

void VxProjectFileHandler::verifyRoomInWorkingDirectory(std::int64_t neededBytes, bool deleteWhenFull)
{
    // Taken before the deletion below, which clears the working folder; the error message still
    // needs its parent. The free space is also asked before it, so the message shows the figure
    // that was too small.
    const auto folder = m_working_directory.getParentDirectory();
    const auto freeBytes = m_free_space_query(m_working_directory);
    // An exact fit passes: 1000 bytes needed and 1000 free are enough.
    if (neededBytes <= freeBytes)
        return;
    if (deleteWhenFull)
        deleteWorkingDirectory();
    // A negative answer from the query is shown as 0 bytes.
    VxConditionVerifier<VxErrorCode::Directory::NotEnoughSpace> verifier(
        VX_SOURCE_LOCATION(), false, projectFilePathText(folder), diskSizeText(neededBytes).toStdString(),
        diskSizeText(std::max<std::int64_t>(freeBytes, 0)).toStdString());
}

void VxProjectFileHandler::unpackNamedFiles(const std::map<juce::String, std::int64_t>& framesPlayed,
                                            const std::function<juce::String(const juce::String&)>& partOf)
{
    // No archive is open when the project is read straight from its folder; the files are then
    // expected to be there already.
    if (m_bundle_zip == nullptr)
        return;
    const auto bundleBytes = m_project_bundle_file.getSize();
    // The files are collected in a first pass and written in a second. All the size limits and the
    // total space are thus checked before the first master file reaches the disk.
    std::vector<std::pair<juce::String, int>> unpacked;
    std::int64_t neededBytes = 0;
    for (const auto& [name, frames] : framesPlayed)
    {
        // A file the bundle does not hold is refused by the track that plays it.
        const auto packed = m_packed_files.find(name);
        if (packed == m_packed_files.end())
            continue;
        const int index = packed->second;
        // Taken off the list, so that the same entry is not unpacked a second time.
        m_packed_files.erase(packed);
        // The packed size is a figure from the archive and raises the limit for unpacking, so it
        // is capped by the size of the bundle: an entry that claims 5 GB in a bundle of 10 MB
        // counts as 10 MB.
        const auto bytesInBundle = std::min<std::int64_t>(m_bundle_zip->getEntry(index)->compressedSize, bundleBytes);
        const auto declaredBytes = m_bundle_zip->getEntry(index)->uncompressedSize;
        const auto largest = largestMasterFileBytes(frames, bytesInBundle);
        if (declaredBytes > largest)
            refuseAsCorrupt(partOf(name), "the master file is larger than its tracks need");
        unpacked.emplace_back(name, index);
        neededBytes += declaredBytes;
    }
    // The folder is left in place here even when the disk is full; readProjectFile deletes it when
    // the error reaches it.
    verifyRoomInWorkingDirectory(neededBytes, false);
    for (const auto& [name, index] : unpacked)
    {
        const auto unpacking =
            unpackBundleEntry(*m_bundle_zip, index, m_working_directory);
        // Handled here and not by verifyEntryUnpacked, so that the error uses the name built by
        // partOf and the folder is left to readProjectFile. What remains for the call below is a
        // failed write.
        if (unpacking.outcome == EntryUnpackingResult::Outcome::DataDamaged)
            refuseAsCorrupt(partOf(name), unpacking.reason);
        verifyEntryUnpacked(m_project_bundle_file, name, unpacking, false);
    }
}

void VxProjectFileHandler::forgetPackedFiles()
{
    // The list holds indices into this archive, so the two have to go together.
    m_bundle_zip.reset();
    m_packed_files.clear();
}

void VxProjectFileHandler::unzipProjectBundle(const juce::File& bundle)
{
    // The previous archive is dropped before the new bundle is checked, so its entries are gone
    // even if the new one is refused.
    forgetPackedFiles();
    VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), bundle.existsAsFile(),
                                                           projectFilePathText(bundle));
    // existsAsFile rules out folders but not pipes or devices, and opening a pipe could wait
    // without end. The kind of file is therefore settled before anything opens it.
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), VX::Util::VxFile::isRegularFile(bundle), bundle,
                            notARegularFileAdditionalText);
    VX::FileHandling::VxReadPermission::verify(VX_SOURCE_LOCATION(), bundle);
    verifyWorkingDirectorySet();
    unpackBundle(bundle);
    // Set once the bundle has been unpacked, so a refused bundle does not become the target of the
    // next save. Until then, unpackBundle works with its parameter.
    m_project_bundle_file = bundle;
}

juce::File VxProjectFileHandler::getApplicationSettingsFile() const
{
    return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserApplicationData)
        .getChildFile(ApplicationSettingsFileName);
}

void VxProjectFileHandler::setApplicationSettingsDocument(
    std::unique_ptr<VX::FileHandling::VxIApplicationSettingsDocument> document)
{
    // The handler takes ownership. A null document is accepted here, but it fails the check in
    // getApplicationSettingsDocument when the settings are next read or written.
    m_application_settings_document = std::move(document);
}

const VX::FileHandling::VxIApplicationSettingsDocument& VxProjectFileHandler::getApplicationSettingsDocument() const
{
    VxConditionVerifier<VxErrorCode::Internal::NotImplemented> verifier(VX_SOURCE_LOCATION(),
                                                                        m_application_settings_document != nullptr);
    return *m_application_settings_document;
}

bool VxProjectFileHandler::readApplicationSettingsFile()
{
    using VX::ErrorHandling::CatchData;
    const auto file = getApplicationSettingsFile();
    VX::FileHandling::VxApplicationSettingsFileCheck::verifyExists(VX_SOURCE_LOCATION(), file);

    // False is the answer for busy project data, in which case no settings were changed and the
    // caller may try again. A file that cannot be read raises an error instead.
    bool read = true;
    VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this, &file, &read] {
            VX::Data::VxNotificationChangeInfo changeInfo(VX::Data::NotificationAction::ProjectData_ReadApplicationSettings);
            // The lock is not taken on construction, because the way of taking it depends on the
            // thread. The message thread just tries, since waiting there would stop the user
            // interface, while other threads wait until the data is free.
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
            // Busy data would otherwise count as an unreadable file, and the defaults would take its place.
            if (juce::MessageManager::existsAndIsCurrentThread())
                lock.tryLock(VX::ProjectHandling::AccessType::Write);
            else
                lock.lock(VX::ProjectHandling::AccessType::Write);
            if (!lock.isLocked())
            {
                read = false;
                return;
            }
            readApplicationSettingsDocument(file, lock.getAccess().getApplicationSettings());
            // Posted and not called directly, so that the handlers do not run inside this scope
            // while it still holds the write lock.
            VxMessageHandler::postMessageAsync(new VxMessageApplicationSettingsChanged());
        },
        [](CatchData& catchData) {
            // The error goes on to the caller without its Announce flag. The record may be
            // missing, so it is tested before the flag is cleared.
            if (catchData.m_error_data != nullptr)
                catchData.m_error_data->getFlags() &= ~static_cast<std::uint32_t>(VX::ErrorHandling::VxErrorData_Base::Announce);
            catchData.m_actions |= VX::ErrorHandling::Rethrow;
        },
        VX::ErrorHandling::defaultFinallyInvocationData);
    return read;
}

// A document that cannot be read is no internal fault: its caller starts from the default settings.
void VxProjectFileHandler::readApplicationSettingsDocument(const juce::File& file,
                                                           VX::Data::VxApplicationSettings& settings) const
{
    std::string failure;
    try
    {
        getApplicationSettingsDocument().read(file, settings);
        return;
    }
    catch (const VX::ErrorHandling::VxError&)
    {
        // An error of the application's own kind already carries its code and passes unchanged.
        // Other standard exceptions are turned into the error about the default project below.
        throw;
    }
    catch (const std::exception& exception)
    {
        // The text is copied because the exception ends with this handler, while the new error is
        // raised after it.
        failure = exception.what();
    }
    VxConditionVerifier<VxErrorCode::Project::ReadingDefaultProjectFailed> verifier(PreparedRecord{},
                                                                                   VX_SOURCE_LOCATION());
    verifier.getErrorData()->getFlags() &= ~static_cast<std::uint32_t>(VX::ErrorHandling::VxErrorData_Base::Announce);
    verifier.getErrorData()->getAdditionalText() =
        "The settings file " + projectFilePathText(file) + " cannot be read (" + failure +
        "); the application settings start from their defaults.";
    if (!verifier.check(VX_SOURCE_LOCATION(), false))
        verifier.raiseError();
}

void VxProjectFileHandler::writeApplicationSettingsFile()
{
    const auto file = getApplicationSettingsFile();
    // The folder may not exist yet when the settings are first written, so it is created before
    // the document is asked to write.
    const auto created = file.getParentDirectory().createDirectory();
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), created.wasOk(), file, created.getErrorMessage());
    // The read access is held until the document has been written, so the settings cannot change
    // halfway through the file.
    const VX::ProjectHandling::VxProjectDataAccess access(VX::ProjectHandling::AccessType::Read, true);
    // The document replaces the old file only once the new one is written whole.
    getApplicationSettingsDocument().write(file, access.getApplicationSettings());
}
