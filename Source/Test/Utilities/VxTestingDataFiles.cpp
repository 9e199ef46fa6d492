/*
 * Turns a set's kind, folder and file names into paths and JUCE files below one test data root
 * shared by the whole process. The root is a text behind a mutex, looked up in the configuration
 * while it is empty or set outright by setTestDataFolder. Sets keep only their relative parts and
 * join the root on each call, so a changed root also applies to sets that already exist. Only the
 * listing by project version reads directories; the other paths are built without checking that
 * the files exist.
 */
#include "Test/Utilities/VxTestingDataFiles.h"

#include "Infrastructure/ConfigManagement/VxIConfigManager.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Test/Utilities/VxTestingDataSets.h"

#include <mutex>
#include <utility>

namespace VX::Test::Util
{
namespace
{
// Filled by the first lookup that finds a configured folder, or by the folder the user chose; read by the
// test run's thread and by the message thread.
struct TestDataRootStore
{
    std::mutex mutex;
    std::string folder;
};

// Built on first use, which C++ makes thread-safe, so the mutex exists before anyone can lock it.
TestDataRootStore& testDataRoot()
{
    static TestDataRootStore root;
    return root;
}

// A path without a root is taken, as JUCE takes it, below the working directory.
juce::File fileOfTestDataPath(const std::string& path)
{
    const auto text = juce::String::fromUTF8(path.c_str());
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File::getCurrentWorkingDirectory().getChildFile(text);
}

std::string configuredTestDataFolder()
{
    // Without a registered configuration manager the root stays empty, and the next
    // getTestDataFolder asks again.
    if (!InterfaceManager::isInterfaceRegistered<Config::VxIConfigManager>())
        return {};
    return InterfaceManager::getTypedInterface<Config::VxIConfigManager>()->retrieveConfigString(
        VxTestingDataFiles::ConfigKey, {});
}
} // namespace

VxTestingDataFiles::VxTestingDataFiles(std::string title, int kind, std::string folder,
                                       std::vector<std::string> fileNames)
    : m_title(std::move(title)),
      m_kind(kind),
      m_folder(std::move(folder)),
      m_file_names(std::move(fileNames))
{
    // Checks the member, because the parameter has already been moved from.
    VxTestVerify::verify(!m_file_names.empty());
}

std::string VxTestingDataFiles::getBaseFolder() const
{
    switch (m_kind)
    {
    case TestDataRoot: return getTestDataFolder();
    case AudioTestTracks: return joinPath(getTestDataFolder(), AudioTestTracksFolder);
    case ProjectFiles: return getProjectFilesFolder();
    default: VxTestVerify::verify(false); return {};
    }
}

std::vector<std::string> VxTestingDataFiles::getFilePaths() const
{
    // Read once, so that all paths of one call share a root even if setTestDataFolder runs
    // meanwhile. With the root "/data", tones48k24 gives
    // "/data/Audio/!TestTracks/Music/48k/Tones/Tones.wav".
    const auto base = getBaseFolder();
    std::vector<std::string> paths;
    paths.reserve(m_file_names.size());
    for (const auto& name : m_file_names)
        paths.push_back(joinPath(base, m_folder, name));
    return paths;
}

juce::Array<juce::File> VxTestingDataFiles::getFiles() const
{
    juce::Array<juce::File> files;
    for (const auto& path : getFilePaths())
        files.add(fileOfTestDataPath(path));
    return files;
}

juce::File VxTestingDataFiles::getFirstFile() const
{
    // JUCE's getFirst gives a default File for an empty array instead of reading past its end.
    return getFiles().getFirst();
}

std::string VxTestingDataFiles::getTestDataFolder()
{
    auto& root = testDataRoot();
    // Held during the configuration lookup too, so a second thread waits and then finds the folder
    // filled in. The mutex is not recursive: the lookup must not come back here or to
    // setTestDataFolder. The returned copy is made before the lock is released.
    std::lock_guard lock(root.mutex);
    if (root.folder.empty())
        root.folder = configuredTestDataFolder();
    return root.folder;
}

void VxTestingDataFiles::setTestDataFolder(const std::string& folder)
{
    auto& root = testDataRoot();
    std::lock_guard lock(root.mutex);
    // An empty folder brings the configuration lookup back on the next read.
    root.folder = folder;
}

std::string VxTestingDataFiles::getProjectFilesFolder()
{
    return joinPath(getTestDataFolder(), ProjectFilesFolder);
}

std::string VxTestingDataFiles::joinPath(const std::string& first, const std::string& second, const std::string& third)
{
    std::string joined;
    for (const auto* part : {&first, &second, &third})
    {
        // Skipping an empty part avoids a doubled separator: "a/", "" and "b" grow to "a/" and
        // then "a/b/", and the last separator is removed after the loop to give "a/b".
        if (part->empty())
            continue;
        joined.append(*part, 0, part->back() == '/' ? part->size() - 1 : part->size());
        joined.push_back('/');
    }
    if (!joined.empty())
        joined.pop_back();
    return joined;
}

std::vector<std::string> VxTestingDataFiles::getProjectVersionFolders()
{
    const auto base = getProjectFilesFolder();
    std::vector<std::string> folders;
    // The list is a global of another source file, so call this only after static initialisation.
    for (const auto& version : TestData::projectFileVersions)
        folders.push_back(joinPath(base, version));
    return folders;
}

std::map<std::string, juce::Array<juce::File>> VxTestingDataFiles::getProjectFilesByVersion()
{
    std::map<std::string, juce::Array<juce::File>> filesByVersion;
    for (const auto& folder : getProjectVersionFolders())
    {
        const auto directory = fileOfTestDataPath(folder);
        auto files = directory.isDirectory()
                         ? directory.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no)
                         : juce::Array<juce::File>();
        // The file system lists in no stable order.
        files.sort();
        // The key is the whole joined folder path, not the bare version, and is present even when
        // the folder is missing. The map orders by text, so "v1.10.0" would come before "v1.2.0".
        filesByVersion.emplace(folder, files);
    }
    return filesByVersion;
}
} // namespace VX::Test::Util
