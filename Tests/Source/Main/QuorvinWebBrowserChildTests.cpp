// JUCE shows a help page in a process started from the Quorvin executable: that process runs the page view
// and nothing of the application.

#include "Support/WebBrowserChildRun.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace
{
TEST(QuorvinWebBrowserChildTest, ThePageViewProcessWritesNoLogAndTakesNoLock)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvin-browser-child-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root(pattern);
    for (const char* folder : {"home", "config", "runtime", "tmp"})
        std::filesystem::create_directories(root / folder);

    const auto outcome = Quorvin::Test::runAsWebBrowserChild(
        QUORVIN_PATH, {{"HOME", (root / "home").string()},
                       {"XDG_CONFIG_HOME", (root / "config").string()},
                       {"XDG_RUNTIME_DIR", (root / "runtime").string()},
                       {"TMPDIR", (root / "tmp").string()}});
    EXPECT_TRUE(outcome.reportedItsWindow) << outcome.output;
    EXPECT_TRUE(outcome.endedWhenToldToQuit);
    EXPECT_EQ(outcome.exitCode, 0);
    // Neither the log folder nor the single-instance lock nor any other file of the application.
    for (const char* folder : {"config", "runtime", "tmp"})
        EXPECT_TRUE(std::filesystem::is_empty(root / folder)) << folder;
    std::filesystem::remove_all(root);
}
} // namespace
