// The built Quorvin driven through its menu bar with the mouse, as a user does: Edit ▸ Edit Title… opens the
// title editor with the keyboard focus, so the keys typed next are the title and Return commits it.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/XWindowTool.h"
#include "UserInterface/ScreenPixels.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::countLogLines;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using Quorvin::Test::Run::writeStereoTone;

constexpr std::chrono::seconds titleEditEffectTimeout{20};
constexpr std::chrono::milliseconds titleEditRetryPause{1000};
constexpr std::chrono::milliseconds menuReleaseGuard{500};

// Places in the main window at its first size: the first track's row in the track list and the menu bar's
// "Edit"; the place of "Edit Title…" in the menu's own window.
const std::string trackRowX = "300", trackRowY = "151";
constexpr int rowMarginX = 35, rowMarginY = 160;
const std::string editMenuX = "69", editMenuY = "14";
const std::string editTitleItemX = "46", editTitleItemY = "115";
constexpr int itemMarginX = 10;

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

    bool logged(const std::string& line, int count,
                std::chrono::milliseconds timeout = std::chrono::duration_cast<std::chrono::milliseconds>(
                    titleEditEffectTimeout))
    {
        return pollUntil([&] { return countLogLines(logText(), line) >= count; }, timeout);
    }
};
} // namespace

TEST_F(QuorvinTitleEditTest, EditTitleFromTheMenuTakesTheTypedTitleAndReturnCommitsIt)
{
    const auto tone = m_folder / "tone.wav";
    ASSERT_TRUE(writeStereoTone(tone, 5, 100.0, 0.5f));
    const auto bundle = m_folder / "titles.quorvin";
    writeOneTrackProject(bundle, "Titles", tone);
    ASSERT_TRUE(fs::exists(bundle));
    writeSettingsOfAnEarlierRun();

    Quorvin::Test::Run::QuorvinProcess* started = nullptr;
    auto window = startOnLoadedProject(bundle, started);
    ASSERT_FALSE(window.empty());
    auto& quorvin = *started;

    // Each step is taken again until its own sign shows: a click that reaches the window before it takes clicks
    // is lost. JUCE may replace a window's X window while it opens: clicks go to the window as it is now.
    // The row's margin shows the selection's colour once the track is selected.
    const auto rowMargin = [&] {
        auto geometry = Quorvin::Test::windowGeometry(visibleWindowOf(quorvin.pid));
        return Quorvin::Test::screenPixel(geometry["X"] + rowMarginX, geometry["Y"] + rowMarginY).value_or(0);
    };
    const auto unselected = rowMargin();
    ASSERT_TRUE(pollUntil([&] {
        window = visibleWindowOf(quorvin.pid);
        click(window, trackRowX, trackRowY);
        return pollUntil([&] { return rowMargin() != unselected; }, titleEditRetryPause * 3);
    }, appStartTimeout, titleEditRetryPause)) << "the track was not selected\n" << logText();

    // The item is placed in the menu's own window, wherever that opens. The menu's window takes the X focus with
    // the click on its item and is gone when the command runs.
    std::string menu;
    std::ostringstream tries;
    ASSERT_TRUE(pollUntil([&] {
        window = visibleWindowOf(quorvin.pid);
        click(window, editMenuX, editMenuY);
        if (!pollUntil([&] { return !(menu = visibleWindowOf(quorvin.pid, "^menu$")).empty(); },
                       titleEditRetryPause * 3))
            return false;
        // JUCE's menus ignore a button's release in their first 250 ms, so that the release of the click that
        // opened one chooses nothing.
        const auto clickableAt = std::chrono::steady_clock::now() + menuReleaseGuard;
        // The menu follows the mouse on a timer of its own and triggers only the item it has marked by then.
        auto geometry = Quorvin::Test::windowGeometry(menu);
        const auto itemMargin = [&] {
            return Quorvin::Test::screenPixel(geometry["X"] + itemMarginX, geometry["Y"] + std::stoi(editTitleItemY))
                .value_or(0);
        };
        const auto unmarked = itemMargin();
        toolOutput({"xdotool", "mousemove", "--window", menu, editTitleItemX, editTitleItemY});
        const bool marked = pollUntil([&] { return itemMargin() != unmarked; }, titleEditRetryPause * 3);
        std::this_thread::sleep_until(clickableAt);
        toolOutput({"xdotool", "click", "1"});
        tries << "menu " << menu << " at " << geometry["X"] << "," << geometry["Y"] << " " << geometry["WIDTH"] << "x"
              << geometry["HEIGHT"] << (marked ? " marked " : " unmarked ") << std::hex << unmarked << "->"
              << itemMargin() << std::dec << "\n";
        if (logged("Executing command TracklistEditTitle", 1, titleEditRetryPause * 3))
            return true;
        // A menu that took no click stays open: closed before the next try.
        pressKeysIn(window, {"Escape"});
        pollUntil([&] { return visibleWindowOf(quorvin.pid, "^menu$").empty(); }, titleEditRetryPause * 3);
        return false;
    }, appStartTimeout, titleEditRetryPause)) << "Edit Title… did not run from the menu\n" << tries.str();

    // Typed on the server's keyboard, to whatever has the focus now, as a user types.
    toolOutput({"xdotool", "type", "--delay", "20", "Opener"});
    toolOutput({"xdotool", "key", "Return"});
    ASSERT_TRUE(logged("Post async message <TrackTitlesChanged>", 1)) << "the typed title was not committed";

    const auto saved = countLogLines(logText(), "Save project: End saving zipped project file: Success");
    ASSERT_TRUE(pollUntil([&] {
        pressKeysIn(window, {"ctrl", "ctrl+s"});
        return logged("Save project: End saving zipped project file: Success", saved + 1);
    }, appStartTimeout, titleEditRetryPause)) << logText();
    EXPECT_THAT(projectDocumentOf(bundle), testing::HasSubstr("\"Opener\""));

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(quorvin), 0)) << logText();
}
