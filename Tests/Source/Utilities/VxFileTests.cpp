/*
 * Checks where the program keeps its folders and how it treats its own files: marking a running
 * instance, deleting and reading. Before each test the fixture points the environment variables
 * behind the user's folders at fresh folders below m_root, and it puts the old values back
 * afterwards. Several functions tell their outcome twice, as a return value and as a log line, so
 * m_capture records the log, and a test clears it where an earlier line could satisfy a later
 * check. The start cookie lies in the temporary data folder and so depends on that folder being
 * accepted.
 */
#include "Utilities/VxFile.h"
#include "Source/Infrastructure/ErrorHandler/FakeTranslation.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "InterfaceManagement/InterfaceManager.h"

#include "Support/FifoWatchdog.h"
#include "Support/LogCapture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Quorvin::Test::LogCapture;
using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using VX::Util::VxApplicationPathType;
using VX::Util::VxFile;
using VX::Util::VxFileDeleteResult;

namespace
{
// Points the folder variables at fresh folders of this test and restores them afterwards.
class VxFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        {
            const char* value = std::getenv(name);
            // A variable that was not set is saved as nullopt, apart from one set to nothing,
            // because TearDown must unset the first and set the second again.
            m_saved.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        }
        m_root = juce::File::createTempFile("folders");
        ASSERT_TRUE(m_root.createDirectory().wasOk());
        setVariable("HOME", m_root.getChildFile("home"));
        setVariable("XDG_CONFIG_HOME", m_root.getChildFile("config"));
        setVariable("XDG_RUNTIME_DIR", m_root.getChildFile("runtime"));
        setVariable("TMPDIR", m_root.getChildFile("tmp"));
        for (const char* name : {"home", "config", "runtime", "tmp"})
            ASSERT_TRUE(m_root.getChildFile(name).createDirectory().wasOk());
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        m_root.deleteRecursively();
    }

    static void setVariable(const char* name, const juce::File& folder)
    {
        ::setenv(name, folder.getFullPathName().toRawUTF8(), 1);
    }

    // lstat looks at a link itself and not at its target, and the mask leaves the nine permission
    // bits. status starts as zeros, so a failed call gives 0 and cannot pass for 0700.
    static unsigned modeOf(const juce::File& folder)
    {
        struct stat status{};
        ::lstat(folder.getFullPathName().toRawUTF8(), &status);
        return status.st_mode & 0777;
    }

    juce::File m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    LogCapture m_capture;
};
} // namespace

TEST_F(VxFileTest, UserDataFolderLiesInTheConfigHomeAndIsCreated)
{
    const auto expected = m_root.getChildFile("config/Quorvin");
    // Asking for the path is what creates the folder, so the check on disk has to come after this
    // call.
    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::UserApplicationData), expected);
    EXPECT_TRUE(expected.isDirectory());

    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::UserPresets), expected.getChildFile("UserPresets"));
    EXPECT_TRUE(expected.getChildFile("UserPresets").isDirectory());
}

TEST_F(VxFileTest, WithoutAnAbsoluteConfigHomeTheUserDataFolderIsBelowTheHomeFolder)
{
    // A value that is no absolute path counts as no value, so these rounds and the unset variable
    // below all end at home/.config/Quorvin.
    for (const char* configHome : {"", "relative/config"})
    {
        ::setenv("XDG_CONFIG_HOME", configHome, 1);
        EXPECT_EQ(VxFile::getUserDataDirectory(), m_root.getChildFile("home/.config/Quorvin")) << configHome;
    }
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(VxFile::getUserDataDirectory(), m_root.getChildFile("home/.config/Quorvin"));
}

TEST_F(VxFileTest, TemporaryDataFolderIsPrivateInTheRuntimeFolder)
{
    const auto expected = m_root.getChildFile("runtime/Quorvin");
    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::UserTemporaryData), expected);
    EXPECT_TRUE(expected.isDirectory());
    EXPECT_EQ(modeOf(expected), 0700u);
}

TEST_F(VxFileTest, WithoutRuntimeFolderTheTemporaryDataFolderCarriesTheUserId)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    // The id keeps the folders of several users apart where they share one place for temporary
    // files: user 1000 gets tmp/Quorvin-1000.
    const auto expected = m_root.getChildFile("tmp/Quorvin-" + juce::String(static_cast<int64_t>(::getuid())));
    EXPECT_EQ(VxFile::getTempDataDirectory(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);
}

TEST_F(VxFileTest, TemporaryDataFolderThatIsASymlinkIsRefused)
{
    const auto elsewhere = m_root.getChildFile("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory().wasOk());
    // elsewhere is the target and runtime/Quorvin becomes the link, so the place of the private
    // folder is already taken when it is asked for.
    ASSERT_TRUE(elsewhere.createSymbolicLink(m_root.getChildFile("runtime/Quorvin"), false));

    EXPECT_EQ(VxFile::getTempDataDirectory(), juce::File());
    EXPECT_TRUE(m_capture.contains("Expression failed     : result.wasOk()"));

    // Without an accepted folder the cookie has no place: none may be found afterwards, and above
    // all none may have been written through the link into elsewhere.
    VxFile::createStartCookie();
    EXPECT_FALSE(VxFile::startCookieExists());
    EXPECT_FALSE(elsewhere.getChildFile("start_cookie").exists());
}

TEST_F(VxFileTest, PrivateFolderOfAnotherUserIsRefused)
{
    const auto folder = m_root.getChildFile("tmp/private");
    // Giving a folder to another user takes privileges, so the test names a different owner
    // instead: what this process makes belongs to getuid(), not to getuid() + 1. The same path
    // must still be accepted right afterwards for the real id.
    EXPECT_FALSE(VxFile::makePrivateFolder(folder, ::getuid() + 1));
    EXPECT_TRUE(VxFile::makePrivateFolder(folder, ::getuid()));
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(VxFileTest, FoldersBesideTheExecutable)
{
    // Taken from the running test program, so these paths do not depend on m_root. Only the home
    // folder at the end does, as it follows HOME.
    const auto executableFolder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    EXPECT_EQ(VxFile::getApplicationDirectory(), executableFolder);
    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::SystemApplicationData), executableFolder);
    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::ApplicationDirectory), executableFolder);
    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::Help), executableFolder.getChildFile("Help"));
    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::FactoryPresets),
              executableFolder.getChildFile("FactoryPresets"));
    EXPECT_EQ(VxFile::getApplicationPath(VxApplicationPathType::UserHome), m_root.getChildFile("home"));
}

TEST_F(VxFileTest, UnknownKindIsReportedAndGivesAnEmptyFile)
{
    // The cast forms a value the function has no branch for. It must report this and still return,
    // with an empty File.
    EXPECT_EQ(VxFile::getApplicationPath(static_cast<VxApplicationPathType>(10)), juce::File());
    EXPECT_TRUE(m_capture.contains("Expression failed     : !\"Not handled application path type\""));
    EXPECT_TRUE(m_capture.contains("VX::Util::VxFile::getApplicationPath"));
}

TEST_F(VxFileTest, DescriptionsOfTheKnownFolders)
{
    EXPECT_EQ(VxFile::getDefaultApplicationPathDescription(VxFile::getTempDataDirectory()), "User Temporary Data Directory");
    EXPECT_EQ(VxFile::getDefaultApplicationPathDescription(VxFile::getUserDataDirectory()), "User Application Data Directory");
    // SystemApplicationData and ApplicationDirectory are one folder, and the lookup is given only
    // the path, so it can answer with just one description for both.
    EXPECT_EQ(VxFile::getDefaultApplicationPathDescription(VxFile::getApplicationDirectory()),
              "System Application Data Directory");
    EXPECT_EQ(VxFile::getDefaultApplicationPathDescription(m_root.getChildFile("home")), "User Home Directory");
    // Has to stand before the lookup of m_root, which adds an assertion to the log. Up to here
    // every folder was a known one.
    EXPECT_FALSE(m_capture.contains("Assertion occurred in"));

    EXPECT_EQ(VxFile::getDefaultApplicationPathDescription(m_root), "");
    EXPECT_TRUE(m_capture.contains("VX::Util::VxFile::getDefaultApplicationPathDescription"));
}

TEST_F(VxFileTest, StartCookieIsCreatedTestedAndDeleted)
{
    EXPECT_FALSE(VxFile::startCookieExists());
    VxFile::createStartCookie();
    EXPECT_TRUE(VxFile::startCookieExists());
    EXPECT_TRUE(m_root.getChildFile("runtime/Quorvin/start_cookie").existsAsFile());
    VxFile::deleteStartCookie();
    EXPECT_FALSE(VxFile::startCookieExists());
}

TEST_F(VxFileTest, StartCookieOfAnotherProcessIsKept)
{
    const auto cookie = m_root.getChildFile("runtime/Quorvin/start_cookie");
    // Asking for the folder creates it with its private mode before the cookie is put in.
    ASSERT_NE(VxFile::getTempDataDirectory(), juce::File());
    ASSERT_TRUE(cookie.create().wasOk()); // made by the running instance, not by this process

    // This process has not created the cookie, so the call must leave it alone: it marks another
    // instance as running.
    VxFile::deleteStartCookie();
    EXPECT_TRUE(cookie.existsAsFile());

    // Creating counts as taking over, even where the file exists already, so the deletion that
    // follows does remove it.
    VxFile::createStartCookie();
    VxFile::deleteStartCookie();
    EXPECT_FALSE(cookie.existsAsFile());
}

TEST_F(VxFileTest, DeletingLogsItsOutcome)
{
    const auto file = m_root.getChildFile("tmp/a.txt");
    ASSERT_TRUE(file.replaceWithText("x"));
    const auto emptyFolder = m_root.getChildFile("tmp/empty");
    ASSERT_TRUE(emptyFolder.createDirectory().wasOk());
    const auto missingFolder = m_root.getChildFile("tmp/missing");
    const auto path = [](const juce::File& f) { return f.getFullPathName().toStdString(); };

    struct Case
    {
        juce::File target;
        VxFileDeleteResult result;
        std::string line;
    };
    // The order matters: file is listed twice, first to be deleted and then to be found missing. A
    // missing folder is logged as a file too, since nothing is left on disk to tell its kind by.
    const Case cases[] = {
        {file, VxFileDeleteResult::Deleted, "Deleted file successfully: " + path(file)},
        {file, VxFileDeleteResult::NotExisting, "Cannot delete non-existing file: " + path(file)},
        {missingFolder, VxFileDeleteResult::NotExisting, "Cannot delete non-existing file: " + path(missingFolder)},
        {emptyFolder, VxFileDeleteResult::Deleted, "Deleted directory successfully: " + path(emptyFolder)},
        {juce::File(), VxFileDeleteResult::NotExisting, "Cannot delete non-existing file: "},
    };
    for (const auto& c : cases)
    {
        // Without this, a line logged for an earlier case could satisfy the check.
        m_capture.clear();
        EXPECT_EQ(VxFile::deleteFile(c.target), c.result) << c.line;
        EXPECT_THAT(m_capture.messages(), Contains(EndsWith("[FileHandli] " + c.line)));
    }
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(emptyFolder.exists());
}

TEST_F(VxFileTest, DeletingANonEmptyFolderFails)
{
    const auto folder = m_root.getChildFile("tmp/full");
    ASSERT_TRUE(folder.getChildFile("inside.txt").create().wasOk());

    // While the error handler is off, the failure is only answered.
    EXPECT_EQ(VxFile::deleteFile(folder), VxFileDeleteResult::Failed);
    EXPECT_TRUE(folder.getChildFile("inside.txt").existsAsFile());

    // With the error handler on, the directory-delete error is raised.
    FakeTranslation translation;
    // The handler is registered by its address, so translation has to live until removeInterface
    // below.
    InterfaceManager::setInterface<VX::Resources::VxITextTranslationHandler>(&translation);
    VX::Lifecycle::VxComponent_MessageHandler messageHandler;
    messageHandler.create();
    // Created after the message handler and destroyed before it, so the message handler is there
    // for as long as the error handler is.
    VX::Lifecycle::VxComponent_ErrorHandler errorHandler;
    errorHandler.create();
    try
    {
        VxFile::deleteFile(folder);
        // Reached only when deleteFile returns normally. The failure is not fatal, so the handlers
        // are still taken down below and do not leak into later tests.
        ADD_FAILURE() << "the failed deletion must raise its error";
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        EXPECT_EQ(error.getErrorCode(), VX::ErrorHandling::ErrorCode::Directory::Delete);
        EXPECT_EQ(error.getErrorData()->getValuesAsString(), "Path:" + folder.getFullPathName().toStdString() + "; ");
        EXPECT_EQ(error.getErrorData()->getLocation().getFunction(), "VX::Util::VxFile::deleteFile");
    }
    errorHandler.destroy();
    messageHandler.destroy();
    InterfaceManager::removeInterface<VX::Resources::VxITextTranslationHandler>();
    EXPECT_TRUE(folder.getChildFile("inside.txt").existsAsFile());
}

// Only a regular file within its bound is read, links followed; anything else is refused without being opened
// for reading, and the log names it. A FIFO would block the open for ever, a device never ends.
TEST_F(VxFileTest, OwnFilesAreReadOnlyAsRegularFilesWithinTheirBound)
{
    const auto folder = m_root.getChildFile("tmp");
    const auto path = [](const juce::File& f) { return f.getFullPathName().toStdString(); };
    // Ten bytes is the bound passed to readOwnFile below: this file just fits, and the next one, a
    // single byte longer, is the smallest that does not.
    const auto atBound = folder.getChildFile("at-bound.json");
    ASSERT_TRUE(atBound.replaceWithText("0123456789"));
    const auto overBound = folder.getChildFile("over-bound.json");
    ASSERT_TRUE(overBound.replaceWithText("0123456789A"));
    const auto empty = folder.getChildFile("empty.json");
    ASSERT_TRUE(empty.create().wasOk());
    const auto linkToFile = folder.getChildFile("link.json");
    ASSERT_EQ(::symlink(path(atBound).c_str(), path(linkToFile).c_str()), 0);
    // Links are followed, so the refusal must come from the device at the end and not from the
    // link as such: link.json, which leads to a regular file, is read.
    const auto linkToZero = folder.getChildFile("zero.json");
    ASSERT_EQ(::symlink("/dev/zero", path(linkToZero).c_str()), 0);
    const auto linkToRandom = folder.getChildFile("random.json");
    ASSERT_EQ(::symlink("/dev/urandom", path(linkToRandom).c_str()), 0);
    const auto dangling = folder.getChildFile("dangling.json");
    ASSERT_EQ(::symlink(path(folder.getChildFile("gone")).c_str(), path(dangling).c_str()), 0);
    const auto subfolder = folder.getChildFile("folder.json");
    ASSERT_TRUE(subfolder.createDirectory().wasOk());
    // hasFired() tells at the end whether something opened the FIFO for reading, which a refusal
    // has to avoid.
    Quorvin::Test::FifoWatchdog fifo(folder.getChildFile("fifo.json"), std::chrono::seconds(5));
    ASSERT_TRUE(fifo.wasCreated());

    struct Case
    {
        juce::File file;
        bool read;
        std::string bytes;
        std::string refusal;
    };
    // An empty file counts as read, with no bytes, so only wasRead tells it from a refusal. A
    // folder gets a wording of its own, apart from the other things that are no regular file.
    const Case cases[] = {
        {atBound, true, "0123456789", ""},
        {linkToFile, true, "0123456789", ""},
        {empty, true, "", ""},
        {overBound, false, "", "it holds 11 bytes, more than the 10 bytes a file of its kind may hold"},
        {linkToZero, false, "", "it is no regular file"},
        {linkToRandom, false, "", "it is no regular file"},
        {fifo.getFile(), false, "", "it is no regular file"},
        {subfolder, false, "", "it is a folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(path(c.file));
        m_capture.clear();
        const auto content = VxFile::readOwnFile(c.file, 10);
        EXPECT_EQ(content.wasRead, c.read);
        EXPECT_FALSE(content.wasMissing);
        EXPECT_EQ(content.bytes, c.bytes);
        EXPECT_EQ(content.refusal, c.refusal);
        // The result and the log must give the same reason, so one text serves for both checks. A
        // file that was read leaves no such line.
        if (c.read)
            EXPECT_THAT(m_capture.messages(), testing::Not(Contains(HasSubstr(" is not read: "))));
        else
            EXPECT_THAT(m_capture.messages(),
                        Contains(EndsWith("[FileHandli] The file " + path(c.file) + " is not read: " + c.refusal)));
    }
    EXPECT_FALSE(fifo.hasFired()) << "the FIFO was opened for reading";

    // A missing file is the reader's own case: nothing is logged.
    for (const auto& missing : {folder.getChildFile("missing.json"), dangling, juce::File()})
    {
        m_capture.clear();
        // The dangling link is missing rather than refused, because it is followed and its target
        // does not exist. An empty File is treated alike.
        const auto content = VxFile::readOwnFile(missing, 10);
        EXPECT_FALSE(content.wasRead);
        EXPECT_TRUE(content.wasMissing);
        EXPECT_THAT(m_capture.messages(), testing::Not(Contains(HasSubstr(" is not read: "))));
    }
}
