#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace VX::Util
{
// Every folder of the application by kind. The numbers are fixed; 6 is not used.
enum class VxApplicationPathType : unsigned int
{
    SystemApplicationData = 0,
    ApplicationDirectory = 1,
    UserApplicationData = 2,
    UserHome = 3,
    UserDesktop = 4,
    Help = 5,
    UserTemporaryData = 7,
    UserPresets = 8,
    FactoryPresets = 9
};

enum class VxFileDeleteResult : std::uint8_t
{
    Deleted = 0,
    Failed = 1,
    NotExisting = 2
};

// Where the application keeps its files, the marker of a running session, and file deletion with a
// uniform log line. No state of its own; callable from any thread.
class VxFile
{
public:
    VxFile() = delete;

    static juce::File getApplicationPath(VxApplicationPathType kind);
    // The description of the folder kind whose folder is the given one; empty for any other folder.
    static juce::String getDefaultApplicationPathDescription(const juce::File& folder);

    // $XDG_CONFIG_HOME/Quorvin (default ~/.config/Quorvin), created when missing.
    static juce::File getUserDataDirectory();
    // $XDG_RUNTIME_DIR/Quorvin, else ${TMPDIR:-/tmp}/Quorvin-<uid>, private to the user. An empty
    // juce::File when that folder cannot be made private (a symlink, or someone else's).
    static juce::File getTempDataDirectory();
    // The folder of the running executable; an empty juce::File when it cannot be found.
    static juce::File getApplicationDirectory();

    static void createStartCookie();
    static bool startCookieExists();
    // Deletes the marker only when this process created it.
    static void deleteStartCookie();

    static VxFileDeleteResult deleteFile(juce::File file);
    // Whether the path names a regular file, links followed. Opening anything else that exists as a file, a FIFO
    // or a device, may block for ever or never end; this asks without opening it.
    static bool isRegularFile(const juce::File& file);

    // What reading one of Quorvin's own files gave: its whole content, or why nothing of it was read.
    struct OwnFileContent
    {
        bool wasRead = false;
        bool wasMissing = false;
        std::string bytes;
        // Empty when the file was read.
        std::string refusal;
    };

    // The whole content of a file Quorvin reads from its own folders, read only when the path names a regular
    // file (links followed) of at most maximumBytes: a FIFO or device is never opened for reading, and a file that
    // grows past the bound while it is read is refused as well. Every refusal but that of a missing file is logged
    // naming the file; the readers treat a refused file as a damaged one.
    static OwnFileContent readOwnFile(const juce::File& file, std::int64_t maximumBytes);

    // Creates the folder with mode 0700 when missing (parents as needed). True when the folder then is
    // a real folder, not a symlink, owned by the given user.
    static bool makePrivateFolder(const juce::File& folder, uid_t owner);
};
} // namespace VX::Util
