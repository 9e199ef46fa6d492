#pragma once

#include "Components/FileHandlers/VxIApplicationSettingsDocument.h"
#include "Components/FileHandlers/VxIProjectBundleFiles.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX::Data
{
struct VxApplicationSettings;
class VxProjectData;
class VxSide;
}

namespace VX::FileHandling
{
class VxZipArchiveReader;
}

namespace VX::ProjectHandling
{
class VxProjectDataAccess;
}

// The on-disk side of the open project: the working folder in the temporary data folder that holds the
// project unpacked, the ".quorvin" bundle it was last read from or saved to, the project's JSON files and
// the application settings file. Works on the caller's thread; every failure is raised as an error. Names
// inside the working folder, whether given by callers or read from a bundle, are plain relative names that
// stay inside it.
class VxProjectFileHandler : public VX::FileHandling::VxIProjectBundleFiles
{
public:
    static constexpr const char* LegacyProjectFileName = "config.json";
    static constexpr const char* ApplicationSettingsFileName = "app_settings.json";
    // The most entries the bundle reader takes: a project holds far fewer files.
    static constexpr int MaximumBundleEntries = 0xFFFF;

    // How many bytes the volume of a folder has free.
    using FreeSpaceQuery = std::function<std::int64_t(const juce::File& folder)>;

    // What became of unpacking one entry: a write that failed is the disk's or the folder's fault, damaged data
    // the bundle's.
    struct EntryUnpackingResult
    {
        enum class Outcome
        {
            Unpacked,
            DataDamaged,
            NotWritten
        };
        Outcome outcome = Outcome::Unpacked;
        std::string reason;
        juce::File target;
        std::int64_t unwrittenBytes = 0;
    };

    VxProjectFileHandler();
    // Deletes the working folder.
    ~VxProjectFileHandler() override;

    VxProjectFileHandler(const VxProjectFileHandler&) = delete;
    VxProjectFileHandler& operator=(const VxProjectFileHandler&) = delete;

    // A new folder named by a random 32-digit id; the folder used so far is left as it is.
    void createWorkingDirectory();
    // Only a working folder that exists inside the temporary data folder is deleted.
    void deleteWorkingDirectory();
    // A fresh working folder and no bundle file.
    void resetWorkingDirectory();
    // Deletes every folder of the temporary data folder except the working folder (left by earlier runs).
    void purgeTemporaryProjectFolder();
    std::int64_t getWorkingDirectorySize() const;

    const juce::File& getWorkingDirectory() const { return m_working_directory; }
    const juce::File& getProjectBundleFile() const { return m_project_bundle_file; }

    // Copies the source into the working folder under the name. A source the user may not read, a volume
    // without room for the copy and a copy cut short are each refused as what they are.
    void addFile(const juce::File& source, const juce::String& name);
    juce::File getFile(const juce::String& name) const;
    // Whether the working folder holds a file of that plain name; raises nothing.
    bool hasFile(const juce::String& name) const;
    void deleteFile(const juce::String& name);

    // Writes "settings.json", "metadata.json" and "data.json"; the lock of the access's kind must be held.
    void writeProjectFile(const VX::ProjectHandling::VxProjectDataAccess& access) override;
    // Reads the working folder's files into the project; the project-data write lock must be held. A project of
    // a bundle that is refused leaves no working folder.
    void readProjectFile(VX::ThreadPool::VxJobControlObject& job) override;

    // Zips the working folder into the target, or into the stored bundle file when the target is empty. The
    // bundle is written beside the target and replaces it only once it has been written and read back as the open
    // reads it (VxBundleSaveCheck): a bundle the open would refuse raises the open's error and replaces nothing.
    void saveProjectBundle(const juce::File& target, double* progress) override;
    void saveProjectBundle(const juce::File& bundle);
    // Checks every entry, then unpacks the project's documents into the working folder; a bundle that fails
    // leaves no working folder. The files the documents name are unpacked when the documents are read, and the
    // entries no document names stay in the bundle. Only a regular file is opened.
    void unzipProjectBundle(const juce::File& bundle) override;

    // "app_settings.json" of the user data folder into the application settings, under the write lock taken
    // here. A missing file raises ReadingDefaultProjectFailed without announcing it; reading failures are
    // recorded without announcement and rethrown, so the caller runs in a try/catch scope. On the message thread
    // the lock is only tried: busy data are no reading failure, and it answers false having read nothing.
    bool readApplicationSettingsFile();
    // The application settings into "app_settings.json"; the caller holds the project-data lock.
    void writeApplicationSettingsFile();
    void setApplicationSettingsDocument(std::unique_ptr<VX::FileHandling::VxIApplicationSettingsDocument> document);
    // "app_settings.json" in the user data folder.
    juce::File getApplicationSettingsFile() const;
    // Where the free space of the working folder's volume comes from; tests give one of their own.
    void setFreeSpaceQuery(FreeSpaceQuery query);

private:
    void readProjectDocuments(VX::ThreadPool::VxJobControlObject& job);
    void readLegacyProjectFile(const juce::File& legacyDocument,
                               const VX::ProjectHandling::VxProjectDataAccess& projectAccess,
                               const VX::ProjectHandling::VxProjectDataAccess& settingsAccess,
                               VX::ThreadPool::VxJobControlObject& job);
    const VX::FileHandling::VxIApplicationSettingsDocument& getApplicationSettingsDocument() const;
    // Raises ReadingDefaultProjectFailed, not announced, for a document that cannot be read.
    void readApplicationSettingsDocument(const juce::File& file, VX::Data::VxApplicationSettings& settings) const;
    void verifyWorkingDirectorySet() const;
    juce::File verifiedChild(const juce::String& name) const;
    // How errors name a file of the working folder: by the bundle it was unpacked from and its entry, never by
    // the working folder's copy; by its path when the folder holds no bundle.
    juce::String userNameOf(const juce::String& name) const;
    juce::Array<juce::File> listWorkingDirectoryFiles() const;
    void verifyBundleFits(const juce::File& target, const juce::Array<juce::File>& files) const;
    void writeBundle(const juce::File& target, const juce::Array<juce::File>& files, double* progress) const;
    void unpackBundle(const juce::File& bundle);
    // Deletes the working folder, then raises FileCorrupt with the name and the reason as additional text.
    void refuseBundle(const juce::String& name, const std::string& reason);
    static void refuseAsCorrupt(const juce::String& name, const std::string& reason);
    // A write that failed is reported as a full disk when the volume has no room for what was left to write,
    // otherwise as a write error with the system's reason. While the bundle is being opened, the working folder
    // goes first.
    void verifyEntryUnpacked(const juce::File& bundle, const juce::String& entry,
                             const EntryUnpackingResult& unpacking, bool opening);
    // Raises NotEnoughSpace naming the temporary data folder when its volume has fewer free bytes than needed;
    // deletes the working folder first when told to.
    void verifyRoomInWorkingDirectory(std::int64_t neededBytes, bool deleteWhenFull);
    void copyIntoWorkingDirectory(const juce::File& source, const juce::File& target);
    // Raises NotEnoughMemory naming the first track at which the tracks together need more memory than is
    // available.
    void verifyTracksCanBeHeld(const std::vector<VX::Data::VxSide>& sides) const;
    void verifyMasterFilesCanBeHeld(const std::map<juce::String, std::int64_t>& framesPlayed) const;
    // Unpacks the files of the bundle being opened that the project plays, each at most as large as its tracks
    // need; a file that is larger or damaged is refused as corrupt, named by partOf.
    void unpackNamedFiles(const std::map<juce::String, std::int64_t>& framesPlayed,
                          const std::function<juce::String(const juce::String&)>& partOf);
    void forgetPackedFiles();

    juce::File m_project_bundle_file;
    juce::File m_working_directory;
    std::unique_ptr<VX::FileHandling::VxIApplicationSettingsDocument> m_application_settings_document;
    // The bundle being opened, from its unpacking until its documents are read: the files that its documents name
    // are unpacked from it then, and what no document names is left in it.
    std::unique_ptr<VX::FileHandling::VxZipArchiveReader> m_bundle_zip;
    std::map<juce::String, int> m_packed_files;
    FreeSpaceQuery m_free_space_query;
};
