// The built Quorvin driven through its menu bar with the mouse, as a user does: Edit ▸ Edit Title… opens the
// title editor with the keyboard focus, so the keys typed next are the title and Return commits it.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/XWindowTool.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using Quorvin::Test::Run::writeStereoTone;

constexpr std::chrono::seconds titleEditEffectTimeout{20};
constexpr std::chrono::milliseconds titleEditRetryPause{1000};

// Places in the main window at its first size: the first track's row in the track list, the menu bar's "Edit"
// and the "Edit Title…" item of its menu.
const std::string trackRowX = "300", trackRowY = "151";
const std::string editMenuX = "69", editMenuY = "14";
const std::string editTitleItemX = "91", editTitleItemY = "143";

int countTitleEditLogLines(const std::string& text, const std::string& line)
{
    int count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// The project document inside a saved bundle.
std::string projectDocumentOf(const fs::path& bundle)
{
    juce::ZipFile zip(juce::File(bundle.string()));
    const auto* entry = zip.getEntry("data.json");
    if (entry == nullptr)
        return {};
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(*entry));
    return stream != nullptr ? stream->readEntireStreamAsString().toStdString() : std::string();
}

class QuorvinTitleEditTest : public QuorvinApplicationTest
{
protected:
    void click(const std::string& window, const std::string& x, const std::string& y)
    {
        toolOutput({"xdotool", "mousemove", "--window", window, x, y, "click", "1"});
    }

    bool logged(const std::string& line, int count)
    {
        return pollUntil([&] { return countTitleEditLogLines(logText(), line) >= count; }, titleEditEffectTimeout);
    }
};
} // namespace

// Disabled: the clicks into the menu bar did not reach the command in one of four runs within a minute; the
// way into the menu needs a surer sign than fixed positions before this can guard the editor's focus.
TEST_F(QuorvinTitleEditTest, DISABLED_EditTitleFromTheMenuTakesTheTypedTitleAndReturnCommitsIt)
{
    const auto tone = m_folder / "tone.wav";
    ASSERT_TRUE(writeStereoTone(tone, 5, 100.0, 0.5f));
    const auto bundle = m_folder / "titles.quorvin";
    writeOneTrackProject(bundle, "Titles", tone);
    ASSERT_TRUE(fs::exists(bundle));
    fs::create_directories(applicationSettingsFile().parent_path());
    std::ofstream(applicationSettingsFile()) << "{}";

    auto& quorvin = start({bundle.string()});
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout));
    ASSERT_TRUE(pollUntil([&] {
        return logText().find("State transition finished triggered by event <ProjectProcessingDidFinish>") !=
               std::string::npos;
    }, appStartTimeout)) << logText();

    // A click that reaches the window before it takes clicks is lost, and the item is disabled until the track is
    // selected: the whole way is taken again until the command runs. The menu's popup window takes the X focus
    // with the click on its item and is gone when the command runs.
    ASSERT_TRUE(pollUntil([&] {
        // JUCE may replace a window's X window while it opens: clicks go to the window as it is now.
        window = visibleWindowOf(quorvin.pid);
        // The window has the focus, as a window manager gives it to the window clicked; Escape closes a menu
        // left open by a click on its disabled item.
        pressKeysIn(window, {"Escape"});
        click(window, trackRowX, trackRowY);
        click(window, editMenuX, editMenuY);
        if (!pollUntil([&] { return !visibleWindowOf(quorvin.pid, "^menu$").empty(); }, titleEditEffectTimeout))
            return false;
        click(window, editTitleItemX, editTitleItemY);
        return pollUntil([&] { return countTitleEditLogLines(logText(), "Executing command TracklistEditTitle") > 0; },
                         titleEditRetryPause * 5);
    }, appStartTimeout, titleEditRetryPause)) << logText();

    // Typed on the server's keyboard, to whatever has the focus now, as a user types.
    toolOutput({"xdotool", "type", "--delay", "20", "Opener"});
    toolOutput({"xdotool", "key", "Return"});
    ASSERT_TRUE(logged("Post async message <TrackTitlesChanged>", 1)) << "the typed title was not committed";

    const auto saved = countTitleEditLogLines(logText(), "Save project: End saving zipped project file: Success");
    ASSERT_TRUE(pollUntil([&] {
        pressKeysIn(window, {"ctrl", "ctrl+s"});
        return logged("Save project: End saving zipped project file: Success", saved + 1);
    }, appStartTimeout, titleEditRetryPause)) << logText();
    EXPECT_THAT(projectDocumentOf(bundle), testing::HasSubstr("\"Opener\""));

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(quorvin), 0)) << logText();
}
