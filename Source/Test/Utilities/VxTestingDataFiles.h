#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

namespace VX::Test::Util
{
// One set of test data: files below one folder of the test data folder, which lies outside the application.
// The kind names the base folder: the test data root itself, its audio test tracks or its project files.
struct VxTestingDataFiles
{
    enum Kind : int
    {
        TestDataRoot = 0,
        AudioTestTracks = 1,
        ProjectFiles = 2
    };

    static constexpr const char* ConfigKey = "VX_Cloud";
    static constexpr const char* AudioTestTracksFolder = "Audio/!TestTracks";
    static constexpr const char* ProjectFilesFolder = "Quorvin/ProjectFiles";

    // A set without file names fails the test.
    VxTestingDataFiles(std::string title, int kind, std::string folder, std::vector<std::string> fileNames);

    // The base folder of the set's kind; an unknown kind fails the test and gives the empty text.
    std::string getBaseFolder() const;
    // Base folder, set folder and file name joined, for each file name in order.
    std::vector<std::string> getFilePaths() const;
    juce::Array<juce::File> getFiles() const;
    juce::File getFirstFile() const;

    // The test data root. While it is empty, each call asks the configuration for "VX_Cloud".
    static std::string getTestDataFolder();
    // The folder the user chose before a test suite.
    static void setTestDataFolder(const std::string& folder);
    static std::string getProjectFilesFolder();

    // Joins the non-empty parts with "/", each without one trailing "/"; empty when every part is.
    static std::string joinPath(const std::string& first, const std::string& second, const std::string& third = {});

    // The folders of the older project-file versions below the project files, in version order.
    static std::vector<std::string> getProjectVersionFolders();
    // Each version folder with the files directly in it, in name order; a missing folder holds none.
    static std::map<std::string, juce::Array<juce::File>> getProjectFilesByVersion();

    std::string m_title;
    int m_kind;
    std::string m_folder;
    std::vector<std::string> m_file_names;
};
} // namespace VX::Test::Util
