// The built Quorvin with its configuration folder on a small file system of the test's own, read-only or full: a
// start and a quit go on whatever the settings write does, the failure is told once, and the old settings file
// stays as it was.

#include "Source/Main/QuorvinRunFixture.h"
#include "Source/Main/WindowStacking.h"

#include <sys/mount.h>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appEndTimeout;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::lastLines;
using Quorvin::Test::Run::pressKeyInVisibleWindow;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::QuorvinProcess;
using Quorvin::Test::Run::readWholeFile;
using Quorvin::Test::Run::visibleWindowOf;

// How long a quit key is given to be taken before it is sent again.
constexpr std::chrono::seconds quitKeyRepeat{5};

enum class Disk
{
    ReadOnly,
    Full
};

enum class End
{
    Menu,
    Sigterm
};

struct SettingsFolderCase
{
    const char* name;
    Disk disk;
    End end;
};

const SettingsFolderCase settingsFolderCases[] = {
    {"read-only, quit from the menu", Disk::ReadOnly, End::Menu},
    {"read-only, stopped by SIGTERM", Disk::ReadOnly, End::Sigterm},
    {"full, quit from the menu", Disk::Full, End::Menu},
    {"full, stopped by SIGTERM", Disk::Full, End::Sigterm},
};

// Whether the log holds the text; the failure names the text, not the whole log.
testing::AssertionResult contains(const std::string& log, const std::string& text)
{
    if (log.find(text) != std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the log lacks: " << text;
}

const char* causeOf(Disk disk)
{
    return disk == Disk::ReadOnly ? "The folder cannot be written" : "The disk is full";
}

// The configuration folder on a small file system of its own; its log folder a folder of the test bound into it, so
// that the log is written and read whatever the file system lets through.
class QuorvinSettingsFolderTest : public QuorvinApplicationTest
{
protected:
    void TearDown() override
    {
        for (auto& process : m_processes)
            if (process.pid > 0)
            {
                ::kill(process.pid, SIGKILL);
                ::waitpid(process.pid, nullptr, 0);
                process.pid = -1;
            }
        unmount();
        // Where a failed test's report looks for the log.
        std::error_code ignored;
        fs::create_directories(configuration() / "log", ignored);
        fs::copy(m_folder / "log", configuration() / "log", fs::copy_options::overwrite_existing, ignored);
        QuorvinApplicationTest::TearDown();
    }

    fs::path configuration() const { return m_folder / "home/.config/Quorvin"; }

    // A fresh, empty, writable small disk; false when this process may not mount one.
    bool mountFreshDisk()
    {
        unmount();
        std::error_code ignored;
        fs::remove_all(configuration(), ignored);
        fs::remove_all(m_folder / "log", ignored);
        fs::create_directories(configuration());
        fs::create_directories(m_folder / "log");
        if (::mount("tmpfs", configuration().c_str(), "tmpfs", 0, "size=256k") != 0)
            return false;
        m_disk_mounted = true;
        fs::create_directories(configuration() / "log");
        if (::mount((m_folder / "log").c_str(), (configuration() / "log").c_str(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        m_log_mounted = true;
        return true;
    }

    bool spoil(Disk disk)
    {
        if (disk == Disk::ReadOnly)
            return ::mount(nullptr, configuration().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=256k") == 0;
        std::ofstream filler(configuration() / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int written = 0; filler.good() && written < 1024; ++written)
            filler.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
        return true;
    }

    void clearLog() const
    {
        std::error_code error;
        for (fs::directory_iterator entry(m_folder / "log", error), last; !error && entry != last; entry.increment(error))
            fs::remove_all(entry->path(), error);
    }

    void unmount()
    {
        if (m_log_mounted)
            ::umount2((configuration() / "log").c_str(), MNT_DETACH);
        if (m_disk_mounted)
            ::umount2(configuration().c_str(), MNT_DETACH);
        m_log_mounted = m_disk_mounted = false;
    }

    // Answers every error box with Return until Quorvin is up with its window; counts the boxes answered.
    bool getsUpAnsweringErrorBoxes(const QuorvinProcess& quorvin, int& boxes)
    {
        return pollUntil([&] {
            if (!visibleWindowOf(quorvin.pid, "^Error$").empty())
            {
                pressKeyInVisibleWindow(quorvin.pid, "^Error$", "Return");
                if (pollUntil([&] { return visibleWindowOf(quorvin.pid, "^Error$").empty(); }, appStartTimeout,
                              std::chrono::milliseconds(200)))
                    ++boxes;
                return false;
            }
            return isUpAndRunning() && !visibleWindowOf(quorvin.pid).empty();
        }, appStartTimeout, std::chrono::milliseconds(200));
    }

    // Ends the run as the case says; a box that comes on the way is answered with Return and counted. The quit key
    // is sent again until the quit has begun, since the window may not take keys at once.
    std::optional<int> endRun(QuorvinProcess& quorvin, End end, int& boxes)
    {
        if (end == End::Sigterm)
        {
            ::kill(quorvin.pid, SIGTERM);
            return waitForEnd(quorvin);
        }
        std::optional<int> status;
        auto nextQuitKey = std::chrono::steady_clock::now();
        pollUntil([&] {
            if (!visibleWindowOf(quorvin.pid, "^Error$").empty())
            {
                pressKeyInVisibleWindow(quorvin.pid, "^Error$", "Return");
                if (pollUntil([&] { return visibleWindowOf(quorvin.pid, "^Error$").empty(); }, appStartTimeout,
                              std::chrono::milliseconds(200)))
                    ++boxes;
            }
            // One quit key, sent again only while none has been taken: a second one still queued behind the first
            // would be a second quit request, which ends the run under the box the first one opened. A slow run
            // takes a key within seconds.
            else if (!contains(logText(), "Executing command ApplicationQuit")
                     && std::chrono::steady_clock::now() >= nextQuitKey)
            {
                pressKeysIn(visibleWindowOf(quorvin.pid), {"alt+F4"});
                nextQuitKey = std::chrono::steady_clock::now() + quitKeyRepeat;
            }
            int value = 0;
            if (::waitpid(quorvin.pid, &value, WNOHANG) == quorvin.pid)
                status = value;
            return status.has_value();
        }, appEndTimeout, std::chrono::milliseconds(300));
        if (status)
            quorvin.pid = -1;
        return status;
    }

    // Temporary files a failed write left in the folder.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(configuration(), error), last; !error && entry != last; entry.increment(error))
        {
            const auto name = entry->path().filename().string();
            if (name != "log" && name != "filler" && name != "app_settings.json" && name != "UserPresets")
                names.push_back(name);
        }
        return names;
    }

    bool m_disk_mounted = false;
    bool m_log_mounted = false;
};
} // namespace

// First start: the settings cannot be written. The start goes on to its window with the settings in memory and
// tells of the file and the cause once; the run ends by either way with exit code 0 and without a second box.
TEST_F(QuorvinSettingsFolderTest, AFirstStartOnAnUnwritableOrFullFolderTellsOnceAndEndsWithExitCodeZero)
{
    for (const auto& testCase : settingsFolderCases)
    {
        SCOPED_TRACE(testCase.name);
        if (!mountFreshDisk())
            GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
        ASSERT_TRUE(spoil(testCase.disk));

        auto& quorvin = start();
        std::string box;
        ASSERT_TRUE(pollUntil([&] { return !(box = visibleWindowOf(quorvin.pid, "^Error$")).empty(); },
                              appStartTimeout)) << lastLines(logText(), 40);
        const auto page = visibleWindowOf(quorvin.pid, "^What's New$");
        if (!page.empty())
            EXPECT_TRUE(Quorvin::Test::Run::isStackedAbove(box, page)) << "the page covers the error box";
        int boxes = 0;
        ASSERT_TRUE(getsUpAnsweringErrorBoxes(quorvin, boxes)) << lastLines(logText(), 40);
        EXPECT_EQ(boxes, 1);
        const auto log = logText();
        EXPECT_TRUE(contains(log, "Error writing file: " + applicationSettingsFile().string()));
        EXPECT_TRUE(contains(log, causeOf(testCase.disk)));

        EXPECT_TRUE(endedWithCode(endRun(quorvin, testCase.end, boxes), 0)) << lastLines(logText(), 40);
        EXPECT_EQ(boxes, 1) << "told more than once";
        EXPECT_TRUE(contains(logText(), "Quorvin is shutting down. Exit code : 0 (Success)"));
        EXPECT_FALSE(fs::exists(applicationSettingsFile()));
        EXPECT_THAT(leftovers(), testing::IsEmpty());
        if (HasFailure())
            return;
    }
}

// Later start: the settings file an earlier run wrote is read, and the quit's write fails. The run ends by either
// way with exit code 0; the quit from the menu tells of the failure in a box, the stop request in the log only; the
// file stays byte for byte.
TEST_F(QuorvinSettingsFolderTest, ALaterStartOnAnUnwritableOrFullFolderQuitsWithExitCodeZeroAndKeepsTheFile)
{
    for (const auto& testCase : settingsFolderCases)
    {
        SCOPED_TRACE(testCase.name);
        if (!mountFreshDisk())
            GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
        auto& earlier = start();
        ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(earlier));
        ASSERT_TRUE(endedWithCode(terminateAndWaitForEnd(earlier), 0)) << lastLines(logText(), 40);
        const auto written = readWholeFile(applicationSettingsFile());
        ASSERT_THAT(written, testing::HasSubstr("application_settings"));
        clearLog();
        ASSERT_TRUE(spoil(testCase.disk));

        auto& quorvin = start();
        int boxes = 0;
        ASSERT_TRUE(getsUpAnsweringErrorBoxes(quorvin, boxes)) << lastLines(logText(), 40);
        EXPECT_EQ(boxes, 0) << "the start writes nothing";
        EXPECT_TRUE(endedWithCode(endRun(quorvin, testCase.end, boxes), 0)) << lastLines(logText(), 40);
        EXPECT_EQ(boxes, testCase.end == End::Menu ? 1 : 0);
        const auto log = logText();
        EXPECT_TRUE(contains(log, "Error writing file: " + applicationSettingsFile().string()));
        EXPECT_TRUE(contains(log, causeOf(testCase.disk)));
        EXPECT_TRUE(contains(log, "Quorvin is shutting down. Exit code : 0 (Success)"));
        EXPECT_EQ(readWholeFile(applicationSettingsFile()), written);
        EXPECT_THAT(leftovers(), testing::IsEmpty());
        if (HasFailure())
            return;
    }
}

// A folder where the settings file belongs is set aside as the other things that are no regular files are: the
// start writes the settings in its place and the next start reads them.
TEST_F(QuorvinSettingsFolderTest, AFolderInThePlaceOfTheSettingsFileIsSetAsideAndTheSettingsWritten)
{
    fs::create_directories(applicationSettingsFile() / "inside");
    std::ofstream(applicationSettingsFile() / "inside/kept.txt") << "kept";

    auto& quorvin = start();
    int boxes = 0;
    ASSERT_TRUE(getsUpAnsweringErrorBoxes(quorvin, boxes)) << lastLines(logText(), 40);
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(contains(logText(), "The unread file is moved aside as " + applicationSettingsFile().string() + ".bak"));
    EXPECT_TRUE(endedWithCode(endRun(quorvin, End::Sigterm, boxes), 0)) << lastLines(logText(), 40);
    EXPECT_EQ(readWholeFile(applicationSettingsFile().string() + ".bak/inside/kept.txt"), "kept");
    EXPECT_THAT(readWholeFile(applicationSettingsFile()), testing::HasSubstr("application_settings"));
}
