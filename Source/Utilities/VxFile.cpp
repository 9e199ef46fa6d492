/*
 * Finds the application's folders from environment variables, the home folder and the path of the
 * executable, and creates the user data and temporary folders on demand. The start marker lives in
 * the private temporary folder, so its functions pass through the ownership check made there and
 * do nothing when that folder is refused. Reading checks a file both before and after opening it
 * and keeps to a size bound while the bytes come in. The one piece of shared state is the atomic
 * flag that tells whether this process set the marker.
 */
#include "Utilities/VxFile.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::Util
{
namespace
{
constexpr const char* applicationFolderName = "Quorvin";
constexpr const char* startCookieName = "start_cookie";

void appendText(StringConcatCustom& text, const juce::String& value)
{
    text.append(value.toStdString());
}

// Stands in for the assertion report until assertions exist; writes the report's first lines.
void logFileLine(LogLevel level, std::string_view before, std::string_view kindWord, std::string_view after,
                 const juce::String& path)
{
    StringConcatCustom text;
    text.append(before);
    text.append(kindWord);
    text.append(after);
    appendText(text, path);
    logMessage(level, VxLogCategory::FileHandling, text);
}

// An unset variable and one set to nothing both come back as an empty string, so callers need not
// tell them apart.
juce::String environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String(juce::CharPointer_UTF8(value)) : juce::String();
}

// Relative values are ignored, as the XDG base-directory rules say.
juce::File absoluteFolderFromEnvironment(const char* name)
{
    // An unset, empty or relative value gives an empty juce::File, which the callers take as the
    // sign to use their default.
    const auto value = environmentValue(name);
    return juce::File::isAbsolutePath(value) ? juce::File(value) : juce::File();
}

juce::File configHome()
{
    const auto folder = absoluteFolderFromEnvironment("XDG_CONFIG_HOME");
    if (folder != juce::File())
        return folder;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}

// Only works out the path; creating and checking the folder is left to getTempDataDirectory.
juce::File privateTempFolderLocation()
{
    const auto runtimeFolder = absoluteFolderFromEnvironment("XDG_RUNTIME_DIR");
    if (runtimeFolder != juce::File())
        return runtimeFolder.getChildFile(applicationFolderName);

    auto tempBase = absoluteFolderFromEnvironment("TMPDIR");
    if (tempBase == juce::File())
        tempBase = juce::File("/tmp");
    // The temporary folder is shared between users, so the user id keeps their folders apart: user
    // 1000 without TMPDIR gets /tmp/Quorvin-1000. The runtime folder above needs no such suffix,
    // as it belongs to one user already.
    return tempBase.getChildFile(juce::String(applicationFolderName) + "-" + juce::String(static_cast<int64_t>(::getuid())));
}

// Set once this process has created the marker: a process deletes only the marker it created, so a second
// instance leaves the running one's alone.
std::atomic<bool> startCookieCreatedHere{false};

juce::File startCookieFile()
{
    const auto folder = VxFile::getTempDataDirectory();
    // A refused folder is passed on as an empty file rather than given a child, and the marker
    // functions test for that before touching the disk.
    return folder == juce::File() ? juce::File() : folder.getChildFile(startCookieName);
}
} // namespace

juce::File VxFile::getApplicationPath(VxApplicationPathType kind)
{
    switch (kind)
    {
        case VxApplicationPathType::SystemApplicationData:
        case VxApplicationPathType::ApplicationDirectory: return getApplicationDirectory();
        case VxApplicationPathType::UserApplicationData: return getUserDataDirectory();
        case VxApplicationPathType::UserHome: return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
        case VxApplicationPathType::UserDesktop: return juce::File::getSpecialLocation(juce::File::userDesktopDirectory);
        case VxApplicationPathType::Help: return getApplicationDirectory().getChildFile("Help");
        case VxApplicationPathType::UserTemporaryData: return getTempDataDirectory();
        case VxApplicationPathType::UserPresets:
        {
            // Of the folders below the user data or application folder, this is the one created
            // here when missing; Help and FactoryPresets are returned whether they exist or not.
            auto presets = getUserDataDirectory().getChildFile("UserPresets");
            if (!presets.isDirectory())
                presets.createDirectory();
            return presets;
        }
        case VxApplicationPathType::FactoryPresets: return getApplicationDirectory().getChildFile("FactoryPresets");
    }

    // Reached for a number without a case, such as 6. The negated string literal is always false,
    // so the check fails and its text appears in the log as the failed expression. The empty file
    // is returned only if the assertion mode does not throw.
    VX_ASSERT(!"Not handled application path type");
    return {};
}

juce::String VxFile::getDefaultApplicationPathDescription(const juce::File& folder)
{
    struct Description
    {
        VxApplicationPathType kind;
        const char* text;
    };
    // Searched in order, the first match winning. The application directory has no entry of its
    // own: it is the same folder as the system application data and gets that description.
    static constexpr Description descriptions[] = {
        {VxApplicationPathType::SystemApplicationData, "System Application Data Directory"},
        {VxApplicationPathType::UserApplicationData, "User Application Data Directory"},
        {VxApplicationPathType::UserTemporaryData, "User Temporary Data Directory"},
        {VxApplicationPathType::UserHome, "User Home Directory"},
        {VxApplicationPathType::UserDesktop, "User Desktop"},
    };

    const auto path = folder.getFullPathName();
    // Looking up a kind can create its folder, so even a search that finds nothing may leave the
    // user data and temporary folders behind.
    for (const auto& description : descriptions)
        if (getApplicationPath(description.kind).getFullPathName() == path)
            return description.text;

    // An unknown folder is also reported as a failed assertion, so this is not a silent way to ask
    // whether a folder is one of the above.
    VX_ASSERT(!"Not handled application path type");
    return {};
}

juce::File VxFile::getUserDataDirectory()
{
    auto folder = configHome().getChildFile(applicationFolderName);
    if (folder.getFullPathName().isEmpty() || !folder.exists())
    {
        const auto result = folder.createDirectory();
        // Execution goes on after the report unless the mode throws, so a caller can receive a
        // path whose folder could not be created.
        VX_ASSERT(result.wasOk());
    }
    return folder;
}

juce::File VxFile::getTempDataDirectory()
{
    const auto folder = privateTempFolderLocation();
    // Checked anew on each call, so a folder that was replaced since the last one is noticed.
    const bool created = makePrivateFolder(folder, ::getuid());
    if (!created)
    {
        // An unsafe folder (a symlink, or someone else's) is not handed out.
        VX::Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "result.wasOk()");
        return {};
    }
    return folder;
}

juce::File VxFile::getApplicationDirectory()
{
    char buffer[4096];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it. A
    // failure gives -1 and must not reach the indexing below.
    const auto length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return {};
    buffer[length] = '\0';
    return juce::File(juce::CharPointer_UTF8(buffer)).getParentDirectory();
}

bool VxFile::makePrivateFolder(const juce::File& folder, uid_t owner)
{
    if (folder == juce::File())
        return false;

    // mkdir makes only the last level, so the parents must exist first; they get the default mode,
    // not 0700.
    folder.getParentDirectory().createDirectory();
    const auto path = folder.getFullPathName().toStdString();
    ::mkdir(path.c_str(), 0700);

    // The result of mkdir is not looked at, as it also fails when the folder is already there;
    // what now stands at the path decides. lstat does not follow links, so a symlink to a folder
    // is not taken for a folder.
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == owner;
}

void VxFile::createStartCookie()
{
    const auto cookie = startCookieFile();
    if (cookie != juce::File() && cookie.create().wasOk())
        startCookieCreatedHere.store(true);
}

// Asking resolves the temporary folder first, which may create it or, when it is refused, set off
// the reaction of the assertion mode.
bool VxFile::startCookieExists()
{
    const auto cookie = startCookieFile();
    return cookie != juce::File() && cookie.existsAsFile();
}

void VxFile::deleteStartCookie()
{
    // The flag is read and cleared in one step, so when two threads get here after the marker was
    // set, only one goes on to delete it.
    if (!startCookieCreatedHere.exchange(false))
        return;
    const auto cookie = startCookieFile();
    if (cookie != juce::File())
        cookie.deleteFile();
}

bool VxFile::isRegularFile(const juce::File& file)
{
    struct stat status{};
    // The order matters: the mode is meaningful only after stat succeeded. A missing file and an
    // empty path both give false.
    return file != juce::File() && ::stat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISREG(status.st_mode);
}

VxFile::OwnFileContent VxFile::readOwnFile(const juce::File& file, std::int64_t maximumBytes)
{
    OwnFileContent content;
    const auto path = file.getFullPathName();
    // Records the reason, logs it and returns a copy of the content, so that a failing step can
    // end the function in one statement.
    const auto refuse = [&content, &path](std::string reason) {
        content.refusal = std::move(reason);
        StringConcatCustom text;
        text.appendCString("The file ");
        appendText(text, path);
        text.appendCString(" is not read: ");
        text.append(content.refusal);
        logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
        return content;
    };
    // Looks at kind and size only. A file of exactly maximumBytes passes.
    const auto isOwnRegularFile = [maximumBytes](const struct stat& status) {
        return S_ISREG(status.st_mode) && status.st_size <= maximumBytes;
    };
    const auto refusalOf = [maximumBytes](const struct stat& status) {
        if (!S_ISREG(status.st_mode))
            return std::string(S_ISDIR(status.st_mode) ? "it is a folder" : "it is no regular file");
        return "it holds " + std::to_string(status.st_size) + " bytes, more than the " + std::to_string(maximumBytes)
               + " bytes a file of its kind may hold";
    };

    struct stat before{};
    if (path.isEmpty() || ::stat(path.toRawUTF8(), &before) != 0)
    {
        // A missing file is an ordinary case and returns without a log line. The empty path is
        // tested first because no stat was made for it, so errno would say nothing about it.
        if (path.isEmpty() || errno == ENOENT)
        {
            content.wasMissing = true;
            content.refusal = "it does not exist";
            return content;
        }
        return refuse(std::string("it cannot be examined (") + std::strerror(errno) + ")");
    }
    // Done before opening, since merely opening a device can have effects of its own.
    if (!isOwnRegularFile(before))
        return refuse(refusalOf(before));

    // Not blocking: the path may have been replaced by a FIFO since it was examined.
    const int descriptor = ::open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return refuse(std::string("it cannot be opened (") + std::strerror(errno) + ")");
    // Asks about the file actually opened, as the path may name another one by now. The checks are
    // therefore repeated on this result, and its size is the one used below.
    struct stat opened{};
    if (::fstat(descriptor, &opened) != 0 || !isOwnRegularFile(opened))
    {
        ::close(descriptor);
        return refuse(refusalOf(opened));
    }
    // The spare byte lets the end of the file show without growing the buffer: a file of 10 bytes
    // gets 11, the first read fills 10 and the next returns 0.
    content.bytes.resize(static_cast<std::size_t>(opened.st_size) + 1);
    std::size_t length = 0;
    for (;;)
    {
        // Reached only when the file grew or understated its size. The buffer doubles but stops at
        // one byte past the bound, which is enough to prove the file too long: with a bound of
        // 100, 80 bytes grow to 101, not 160.
        if (length == content.bytes.size())
            content.bytes.resize(std::min<std::size_t>(length * 2, static_cast<std::size_t>(maximumBytes) + 1));
        const auto count = ::read(descriptor, content.bytes.data() + length, content.bytes.size() - length);
        if (count > 0)
            length += static_cast<std::size_t>(count);
        else if (count == 0 || errno != EINTR)
        {
            // Saved before close, which may overwrite errno. A read interrupted by a signal does
            // not get here and is simply repeated.
            const int failure = count == 0 ? 0 : errno;
            ::close(descriptor);
            if (failure != 0)
            {
                content.bytes.clear();
                return refuse(std::string("it cannot be read (") + std::strerror(failure) + ")");
            }
            break;
        }
        // Checked after each read, so the buffer cannot be full at its largest size when the loop
        // comes round to grow it.
        if (length > static_cast<std::size_t>(maximumBytes))
        {
            ::close(descriptor);
            content.bytes.clear();
            return refuse("it grew past the " + std::to_string(maximumBytes)
                          + " bytes a file of its kind may hold while it was read");
        }
    }
    // Cuts off the unused end, so the size of the string is the number of bytes read, also when
    // the file shrank meanwhile.
    content.bytes.resize(length);
    content.wasRead = true;
    return content;
}

VxFileDeleteResult VxFile::deleteFile(juce::File file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || !file.exists())
    {
        logFileLine(LogLevelWarning, "Cannot delete non-existing ", "file", ": ", path);
        return VxFileDeleteResult::NotExisting;
    }

    // Asked before deleting, as afterwards the path no longer tells what it was. The answer picks
    // both the word in the log and the error raised on failure.
    const bool isDirectory = file.isDirectory();
    const std::string_view kindWord = isDirectory ? "directory" : "file";
    if (file.deleteFile())
    {
        logFileLine(LogLevelInfo, "Deleted ", kindWord, " successfully: ", path);
        return VxFileDeleteResult::Deleted;
    }

    using ErrorHandling::VxErrorHandler;
    const auto fullPath = path.toStdString();
    if (isDirectory)
        VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_DirectoryDelete>(VX_SOURCE_LOCATION(), fullPath);
    else
        VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_FileDelete>(VX_SOURCE_LOCATION(), fullPath);
    // Reached only if setErrorAndThrow returns, so callers must be ready for an exception as well
    // as for this result.
    return VxFileDeleteResult::Failed;
}
} // namespace VX::Util
