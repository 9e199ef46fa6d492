#include "Components/FileHandlers/VxProjectFileHandler.h"

#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include "Components/FileHandlers/VxApplicationSettingsFileCheck.h"
#include "Components/FileHandlers/VxApplicationSettingsJsonDocument.h"
#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/FileHandlers/VxStoredZipWriter.h"
#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/FileHandlers/VxZipEntryChecksums.h"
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
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxUuid.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <set>
#include <string>
#include <zlib.h>

namespace
{
using VX::ErrorHandling::PreparedRecord;
using VX::ErrorHandling::VxConditionVerifier;
using VxErrorCode = VX::ErrorHandling::ErrorCode;

constexpr int bundleWriteBufferSize = 16384;
constexpr int bundleUnpackBufferSize = 65536;
// What a stored entry adds to the archive besides its data and twice its name: the local header (30
// bytes) and the central directory record (46 bytes). The end record adds 22 bytes once.
constexpr std::int64_t bundleBytesPerEntry = 30 + 46;
constexpr std::int64_t bundleEndRecordBytes = 22;
// Deflate, the densest coding a zip entry may use, expands a byte to at most 1,032.
constexpr std::int64_t largestDeflateExpansion = 1032;
constexpr std::int64_t largestBundleDocumentBytes = VX::Data::VxProjectDataJsonFile::MaximumDocumentBytes;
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

juce::File projectTemporaryDataFolder()
{
    return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserTemporaryData);
}

// The folder search also lists sockets (the single-instance socket lives beside the working folders):
// only real folders and links are purged.
bool isFolderOrLink(const juce::File& entry)
{
    struct stat status{};
    if (::lstat(entry.getFullPathName().toRawUTF8(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode);
}

// A bundle is written to ".<name>_temp<hex number><extension>" beside it first (juce::TemporaryFile, which adds
// "_<n>" or "<n>" when the name is taken). A save that was killed leaves that file behind.
bool isLeftoverOfBundleSave(const juce::File& candidate, const juce::File& bundle)
{
    const auto prefix = "." + bundle.getFileNameWithoutExtension() + "_temp";
    const auto extension = bundle.getFileExtension();
    const auto name = candidate.getFileName();
    if (name.length() <= prefix.length() + extension.length() || !name.startsWith(prefix) || !name.endsWith(extension))
        return false;
    const auto number = name.substring(prefix.length(), name.length() - extension.length());
    return number[0] != '_' && number.containsOnly("0123456789abcdef_");
}

void removeLeftoversOfBundleSaves(const juce::File& bundle)
{
    const auto folder = bundle.getParentDirectory();
    for (const auto& entry : folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        if (entry.isSymbolicLink() || !isLeftoverOfBundleSave(entry, bundle))
            continue;
        if (entry.deleteFile())
            logProjectFileLine(LogLevelInfo, "Save project: removed the leftover of an earlier save: ",
                               entry.getFullPathName());
    }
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
    verifier.getErrorData()->getAdditionalText() = additionalText.toStdString();
    if (!verifier.check(location, condition))
        verifier.raiseError();
}

void verifyProjectFileNotCorrupt(const VxSourceLocationInfo& location, bool condition, const std::string& name)
{
    VxConditionVerifier<VxErrorCode::File::Corrupt> verifier(location, condition, name);
}

// An entry name of a bundle: a relative path of plain names separated by "/", or a folder ending in "/". The
// format library keeps a name's bytes as they are; a name that is no UTF-8 makes JUCE's path functions misread
// it (one of a few kilobytes sent the check that it stays in the working folder into endless recursion).
bool isSafeBundleEntryName(const juce::String& name)
{
    const char* bytes = name.toRawUTF8();
    if (name.isEmpty() || !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(std::strlen(bytes))))
        return false;
    if (name.startsWithChar('/') || name.containsChar('\\') || name.containsChar('\0'))
        return false;
    auto parts = juce::StringArray::fromTokens(name, "/", {});
    if (name.endsWithChar('/'))
        parts.remove(parts.size() - 1);
    for (const auto& part : parts)
        if (!VX::FileHandling::VxWorkingFolderFileName::isPlainFileName(part))
            return false;
    return true;
}

// Every entry is safe to unpack, and no two of them name the same file.
bool bundleHasOnlySafeEntries(const juce::ZipFile& zip)
{
    std::set<juce::String> names;
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto* entry = zip.getEntry(index);
        if (entry == nullptr || entry->isSymbolicLink || !isSafeBundleEntryName(entry->filename))
            return false;
        if (!names.insert(entry->filename.trimCharactersAtEnd("/")).second)
            return false;
    }
    return true;
}
// Whether the sizes the entries declare can be true of this bundle and fit the volume of the folder they are
// unpacked into. The sizes come from the bundle itself: a few kilobytes may declare gigabytes.
bool declaredSizesFit(const juce::ZipFile& zip, const juce::File& bundle, const juce::File& folder)
{
    const auto limit = std::min(bundle.getSize() * largestDeflateExpansion, folder.getBytesFreeOnVolume());
    std::int64_t declared = 0;
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        // Compared before it is added, so that no declared sizes can overflow the sum.
        const auto size = zip.getEntry(index)->uncompressedSize;
        if (size < 0 || size > limit - declared)
            return false;
        declared += size;
    }
    return true;
}

// The project's documents, unpacked at once; every other entry is unpacked only when a document names it.
bool isBundleDocument(const juce::String& entry)
{
    using VX::Data::VxProjectDataJsonFile;
    return entry == VxProjectDataJsonFile::SettingsFileName || entry == VxProjectDataJsonFile::DataFileName
           || entry == VxProjectDataJsonFile::MetadataFileName || entry == VxProjectFileHandler::LegacyProjectFileName;
}

// The first document of the bundle that declares more bytes than a document may have; empty when none does.
juce::String oversizedBundleDocument(const juce::ZipFile& zip)
{
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto* entry = zip.getEntry(index);
        if (isBundleDocument(entry->filename) && entry->uncompressedSize > largestBundleDocumentBytes)
            return entry->filename;
    }
    return {};
}

// Copies up to limit bytes of the data and answers how many it copied, adding them to the checksum.
std::int64_t copyEntryData(juce::InputStream& data, juce::OutputStream& out, std::int64_t limit, std::uint32_t& checksum)
{
    juce::HeapBlock<char> buffer(bundleUnpackBufferSize);
    std::int64_t copied = 0;
    while (copied < limit)
    {
        const auto wanted = static_cast<int>(std::min<std::int64_t>(bundleUnpackBufferSize, limit - copied));
        const int read = data.read(buffer, wanted);
        if (read <= 0)
            break;
        checksum = static_cast<std::uint32_t>(::crc32_z(checksum, reinterpret_cast<const Bytef*>(buffer.get()),
                                                        static_cast<std::size_t>(read)));
        if (!out.write(buffer, static_cast<std::size_t>(read)))
            break;
        copied += read;
    }
    return copied;
}

// Unpacks one checked entry into the folder: no more than the bytes it declares are written, and data that is
// shorter or longer than declared, or whose checksum is not the one the archive records, fails it.
bool unpackBundleEntry(juce::ZipFile& zip, int index, std::uint32_t recordedChecksum, const juce::File& folder)
{
    const auto* entry = zip.getEntry(index);
    const auto target = folder.getChildFile(entry->filename);
    if (!target.isAChildOf(folder))
        return false;
    if (entry->filename.endsWithChar('/'))
        return target.createDirectory().wasOk();
    if (!target.getParentDirectory().createDirectory().wasOk() || (target.exists() && !target.deleteFile()))
        return false;

    std::unique_ptr<juce::InputStream> data(zip.createStreamForEntry(index));
    if (data == nullptr)
        return false;
    juce::FileOutputStream out(target);
    if (out.failedToOpen())
        return false;
    std::uint32_t checksum = 0;
    const auto written = copyEntryData(*data, out, entry->uncompressedSize, checksum);
    out.flush();
    char beyondDeclared = 0;
    return written == entry->uncompressedSize && data->read(&beyondDeclared, 1) <= 0 && out.getStatus().wasOk()
           && checksum == recordedChecksum;
}

// The most bytes a master file unpacks to: no more than its entry takes in the bundle, unless its tracks need
// more, as a file compressed by another tool may. An entry that inflates beyond both is padding.
std::int64_t largestMasterFileBytes(std::int64_t framesPlayed, std::int64_t bytesInBundle)
{
    return std::max(bytesInBundle, framesPlayed * widestFrameBytes + audioFileHeaderMargin);
}

// Per master file, how far into it its tracks play.
std::map<juce::String, std::int64_t> framesPlayedOfMasterFiles(const VX::Data::VxSideList& sides)
{
    std::map<juce::String, std::int64_t> frames;
    for (const auto& side : sides)
        for (const auto& track : side.getTracks())
        {
            auto& played = frames[track.getMasterFilePath()];
            played = std::max<std::int64_t>(played, std::max(track.getStartSample(), 0)
                                                        + static_cast<std::int64_t>(std::max(track.getSampleCount(), 0)));
        }
    return frames;
}
} // namespace

VxProjectFileHandler::VxProjectFileHandler()
    : m_application_settings_document(std::make_unique<VX::FileHandling::VxApplicationSettingsJsonDocument>())
{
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
    const auto folder = projectTemporaryDataFolder().getChildFile(VX::Util::VxUuid::createRandom().toString());
    folder.createDirectory();
    VxConditionVerifier<VxErrorCode::Directory::Create> verifier(VX_SOURCE_LOCATION(), folder.isDirectory(),
                                                                projectFilePathText(folder));
    m_working_directory = folder;
    forgetPackedFiles();
    logProjectFileLine(LogLevelInfo, "Created temporary directory: ", folder.getFullPathName());
}

void VxProjectFileHandler::deleteWorkingDirectory()
{
    const auto folder = m_working_directory;
    if (folder == juce::File() || !folder.isDirectory() || !folder.isAChildOf(projectTemporaryDataFolder()))
        return;

    if (!folder.hasWriteAccess())
        VxConditionVerifier<VxErrorCode::Directory::AccessDenied> verifier(
            VX_SOURCE_LOCATION(), folder.setReadOnly(false, true), projectFilePathText(folder));
    VxConditionVerifier<VxErrorCode::Directory::Delete> verifier(VX_SOURCE_LOCATION(),
                                                                 folder.deleteRecursively(false), projectFilePathText(folder));
    logProjectFileLine(LogLevelInfo, "Deleted temporary directory: ", folder.getFullPathName());
    m_working_directory = juce::File();
}

void VxProjectFileHandler::resetWorkingDirectory()
{
    if (m_working_directory != juce::File())
        deleteWorkingDirectory();
    m_project_bundle_file = juce::File();
    createWorkingDirectory();
}

void VxProjectFileHandler::purgeTemporaryProjectFolder()
{
    const auto folders =
        projectTemporaryDataFolder().findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no);
    for (const auto& folder : folders)
    {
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
    VxConditionVerifier<VxErrorCode::File::Write> copied(VX_SOURCE_LOCATION(), source.copyFileTo(target),
                                                         projectFilePathText(target));
    if (target.existsAsFile() && !target.hasWriteAccess())
        verifyProjectFileOpened(VX_SOURCE_LOCATION(), target.setReadOnly(false), target);
}

juce::File VxProjectFileHandler::getFile(const juce::String& name) const
{
    verifyWorkingDirectorySet();
    verifyProjectFileInitialized(VX_SOURCE_LOCATION(), name.isNotEmpty());
    const auto file = verifiedChild(name);
    VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), file.existsAsFile(),
                                                           name.toStdString());
    verifyProjectFileNotCorrupt(VX_SOURCE_LOCATION(), VX::FileHandling::VxWorkingFolderFileName::staysInItsFolder(file),
                     name.toStdString());
    return file;
}

bool VxProjectFileHandler::hasFile(const juce::String& name) const
{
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
        const auto file = m_working_directory.getChildFile(name);
        const auto created = file.getParentDirectory().createDirectory();
        verifyProjectFileOpened(VX_SOURCE_LOCATION(), created.wasOk(), file, created.getErrorMessage());
    }
    document(VxProjectDataJsonFile::SettingsFileName).writeProjectSettingsJson(access.getProjectSettings());
    document(VxProjectDataJsonFile::MetadataFileName).writeMetadataJson(access.getProjectData().getMetadata());
    document(VxProjectDataJsonFile::DataFileName).writeSidesJson(access.getProjectData().getSides());
}

void VxProjectFileHandler::readProjectFile(VX::ThreadPool::VxJobControlObject& job)
{
    try
    {
        readProjectDocuments(job);
        forgetPackedFiles();
    }
    catch (...)
    {
        forgetPackedFiles();
        // Nothing of a project that was refused is kept.
        if (m_project_bundle_file != juce::File())
        {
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
    VX::Data::VxProjectDataChangePropagationInhibitor inhibitor;
    const VX::ProjectHandling::VxProjectDataAccess projectAccess(AccessType::Write, true);
    const VX::ProjectHandling::VxProjectDataAccess settingsAccess(AccessType::Write, true);

    const auto legacyDocument = m_working_directory.getChildFile(LegacyProjectFileName);
    if (legacyDocument.existsAsFile())
    {
        readLegacyProjectFile(legacyDocument, projectAccess, settingsAccess, job);
        return;
    }

    const auto file = [this](const char* name) { return m_working_directory.getChildFile(name); };
    const auto document = [&](const char* name) {
        return VxProjectDataJsonFile(file(name).getFullPathName(), m_project_bundle_file);
    };
    for (const auto* name : {VxProjectDataJsonFile::SettingsFileName, VxProjectDataJsonFile::DataFileName,
                             VxProjectDataJsonFile::MetadataFileName})
        VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), file(name).existsAsFile(),
                                                               userNameOf(name).toStdString());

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

    unpackNamedFiles(reader.getFramesPlayedOfMasterFiles(), [this](const juce::String& file) { return userNameOf(file); });
    reader.parse(projectAccess.getProjectData(), job);
    writeProjectFile(projectAccess);
    VX::Util::VxFile::deleteFile(legacyDocument);
}

juce::String VxProjectFileHandler::userNameOf(const juce::String& name) const
{
    if (m_project_bundle_file == juce::File())
        return m_working_directory.getChildFile(name).getFullPathName();
    return VX::FileHandling::VxBundlePartName::of(m_project_bundle_file, name);
}

juce::Array<juce::File> VxProjectFileHandler::listWorkingDirectoryFiles() const
{
    return m_working_directory.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
}

void VxProjectFileHandler::verifyBundleFits(const juce::File& target, const juce::Array<juce::File>& files) const
{
    std::int64_t bytes = bundleEndRecordBytes;
    for (const auto& file : files)
    {
        const auto nameBytes = static_cast<std::int64_t>(
            file.getRelativePathFrom(m_working_directory).toUTF8().sizeInBytes() - 1);
        bytes += std::max<std::int64_t>(file.getSize(), 0) + bundleBytesPerEntry + 2 * nameBytes;
    }
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), files.size() <= MaximumBundleEntries, target,
                 "The project holds too many files for a bundle.");
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), bytes <= MaximumBundleBytes, target,
                 "The project is too large for a bundle.");
}

void VxProjectFileHandler::writeBundle(const juce::File& target, const juce::Array<juce::File>& files,
                                       double* progress) const
{
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    bool written = false;
    {
        juce::FileOutputStream stream(temporary.getFile(), bundleWriteBufferSize);
        verifyProjectFileOpened(VX_SOURCE_LOCATION(), stream.openedOk(), target);

        VX::FileHandling::VxStoredZipWriter writer;
        for (const auto& file : files)
        {
            const auto entryName = file.getRelativePathFrom(m_working_directory);
            logProjectFileLine(LogLevelTrace, "Save project: putting file to zip:", file.getFileName());
            writer.addFile(file, entryName);
        }
        logProjectFileLine(LogLevelInfo, "Save project: Start saving zipped project file");
        written = writer.writeToStream(stream, progress);
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }

    // Read back what was written before it replaces anything.
    if (written)
    {
        juce::ZipFile zip(temporary.getFile());
        written = zip.getNumEntries() == files.size();
        for (int index = 0; written && index < files.size(); ++index)
        {
            const auto* entry = zip.getEntry(index);
            written = entry != nullptr && entry->filename == files[index].getRelativePathFrom(m_working_directory)
                      && entry->uncompressedSize == files[index].getSize();
        }
    }
    written = written && temporary.overwriteTargetFileWithTemporary();

    if (written)
        logProjectFileLine(LogLevelInfo, "Save project: End saving zipped project file: Success");
    else
        logProjectFileLine(LogLevelError, "Save project: End saving zipped project file: FAILED");
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), written, target);
}

void VxProjectFileHandler::saveProjectBundle(const juce::File& requestedTarget, double* progress)
{
    verifyWorkingDirectorySet();
    const auto target = requestedTarget == juce::File() ? m_project_bundle_file : requestedTarget;
    verifyProjectFileInitialized(VX_SOURCE_LOCATION(), target != juce::File());

    if (target.exists() && !target.isDirectory() && !target.hasWriteAccess())
        verifyProjectFileOpened(VX_SOURCE_LOCATION(), target.setReadOnly(false), target, readOnlyBundleAdditionalText);

    removeLeftoversOfBundleSaves(target);
    const auto files = listWorkingDirectoryFiles();
    verifyBundleFits(target, files);
    writeBundle(target, files, progress);
    m_project_bundle_file = target;
}

void VxProjectFileHandler::saveProjectBundle(const juce::File& bundle)
{
    saveProjectBundle(bundle, nullptr);
}

void VxProjectFileHandler::unpackBundle(const juce::File& bundle)
{
    auto zip = std::make_unique<juce::ZipFile>(bundle);
    auto checksums = std::make_unique<VX::FileHandling::VxZipEntryChecksums>(bundle);
    bool unpacked = zip->getNumEntries() > 0 && checksums->matches(*zip) && bundleHasOnlySafeEntries(*zip)
                    && declaredSizesFit(*zip, bundle, m_working_directory);
    juce::String damagedEntry = unpacked ? oversizedBundleDocument(*zip) : juce::String();
    unpacked = unpacked && damagedEntry.isEmpty();
    std::map<juce::String, int> packedFiles;
    for (int index = 0; unpacked && index < zip->getNumEntries(); ++index)
    {
        const auto entry = zip->getEntry(index)->filename;
        if (!isBundleDocument(entry))
            packedFiles.emplace(entry, index);
        else if (!unpackBundleEntry(*zip, index, checksums->getChecksum(index), m_working_directory))
        {
            unpacked = false;
            damagedEntry = entry;
        }
    }
    if (!unpacked)
    {
        // Nothing of a damaged bundle is kept, not even the entries that were whole.
        deleteWorkingDirectory();
        const auto name = damagedEntry.isEmpty() ? bundle.getFullPathName()
                                                 : VX::FileHandling::VxBundlePartName::of(bundle, damagedEntry);
        verifyProjectFileNotCorrupt(VX_SOURCE_LOCATION(), false, name.toStdString());
    }
    m_bundle_zip = std::move(zip);
    m_bundle_checksums = std::move(checksums);
    m_packed_files = std::move(packedFiles);
}

void VxProjectFileHandler::unpackNamedFiles(const std::map<juce::String, std::int64_t>& framesPlayed,
                                            const std::function<juce::String(const juce::String&)>& partOf)
{
    if (m_bundle_zip == nullptr)
        return;
    const auto bundleBytes = m_project_bundle_file.getSize();
    for (const auto& [name, frames] : framesPlayed)
    {
        // A file the bundle does not hold is refused by the track that plays it.
        const auto packed = m_packed_files.find(name);
        if (packed == m_packed_files.end())
            continue;
        const int index = packed->second;
        m_packed_files.erase(packed);
        const auto bytesInBundle = std::min<std::int64_t>(m_bundle_checksums->getCompressedSize(index), bundleBytes);
        const bool fits = m_bundle_zip->getEntry(index)->uncompressedSize <= largestMasterFileBytes(frames, bytesInBundle);
        if (fits && unpackBundleEntry(*m_bundle_zip, index, m_bundle_checksums->getChecksum(index), m_working_directory))
            continue;
        VxConditionVerifier<VxErrorCode::File::Corrupt> verifier(PreparedRecord{}, VX_SOURCE_LOCATION(),
                                                                 partOf(name).toStdString());
        if (!fits)
            verifier.getErrorData()->getAdditionalText() = "the master file is larger than its tracks need";
        if (!verifier.check(VX_SOURCE_LOCATION(), false))
            verifier.raiseError();
    }
}

void VxProjectFileHandler::forgetPackedFiles()
{
    m_bundle_zip.reset();
    m_bundle_checksums.reset();
    m_packed_files.clear();
}

void VxProjectFileHandler::unzipProjectBundle(const juce::File& bundle)
{
    forgetPackedFiles();
    VxConditionVerifier<VxErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), bundle.existsAsFile(),
                                                           projectFilePathText(bundle));
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), VX::Util::VxFile::isRegularFile(bundle), bundle,
                            notARegularFileAdditionalText);
    verifyWorkingDirectorySet();
    unpackBundle(bundle);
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
    m_application_settings_document = std::move(document);
}

const VX::FileHandling::VxIApplicationSettingsDocument& VxProjectFileHandler::getApplicationSettingsDocument() const
{
    VxConditionVerifier<VxErrorCode::Internal::NotImplemented> verifier(VX_SOURCE_LOCATION(),
                                                                        m_application_settings_document != nullptr);
    return *m_application_settings_document;
}

void VxProjectFileHandler::readApplicationSettingsFile()
{
    using VX::ErrorHandling::CatchData;
    const auto file = getApplicationSettingsFile();
    VX::FileHandling::VxApplicationSettingsFileCheck::verifyExists(VX_SOURCE_LOCATION(), file);

    VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this, &file] {
            VX::Data::VxNotificationChangeInfo changeInfo(VX::Data::NotificationAction::ProjectData_ReadApplicationSettings);
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
            // On the message thread the lock is only tried; when it is busy, reading fails like any other
            // reading failure, recorded without announcement.
            if (juce::MessageManager::existsAndIsCurrentThread())
                lock.tryLock(VX::ProjectHandling::AccessType::Write);
            else
                lock.lock(VX::ProjectHandling::AccessType::Write);
            VxConditionVerifier<VxErrorCode::Internal::TryLockError> locked(PreparedRecord{}, VX_SOURCE_LOCATION());
            locked.getErrorData()->getFlags() &= ~static_cast<std::uint32_t>(VX::ErrorHandling::VxErrorData_Base::Announce);
            if (!locked.check(VX_SOURCE_LOCATION(), lock.isLocked()))
                locked.raiseError();
            getApplicationSettingsDocument().read(file, lock.getAccess().getApplicationSettings());
            VxMessageHandler::postMessageAsync(new VxMessageApplicationSettingsChanged());
        },
        [](CatchData& catchData) {
            if (catchData.m_error_data != nullptr)
                catchData.m_error_data->getFlags() &= ~static_cast<std::uint32_t>(VX::ErrorHandling::VxErrorData_Base::Announce);
            catchData.m_actions |= VX::ErrorHandling::Rethrow;
        },
        VX::ErrorHandling::defaultFinallyInvocationData);
}

void VxProjectFileHandler::writeApplicationSettingsFile()
{
    const auto file = getApplicationSettingsFile();
    const auto created = file.getParentDirectory().createDirectory();
    verifyProjectFileOpened(VX_SOURCE_LOCATION(), created.wasOk(), file, created.getErrorMessage());
    const VX::ProjectHandling::VxProjectDataAccess access(VX::ProjectHandling::AccessType::Read, true);
    // The document replaces the old file only once the new one is written whole.
    getApplicationSettingsDocument().write(file, access.getApplicationSettings());
}
