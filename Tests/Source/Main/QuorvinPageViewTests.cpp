// The built Quorvin with its pages (What's New at the first start, Help on F1): an idle Quorvin costs next to no
// processor time while a page is shown and after it was closed, a page opened later still shows, and Escape typed
// into a page hides its window.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/XWindowTool.h"
#include "UserInterface/ScreenPixels.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;

constexpr std::chrono::milliseconds pageRetryPause{500};
// How long the main window may take to repaint where a closed page was.
constexpr std::chrono::seconds repaintTimeout{2};
constexpr auto idleSpan = std::chrono::seconds(5);
constexpr double idleLimit = 0.05;
constexpr double loadedIdleFactor = 4.0;
// The page's own white, which covers the loading text once the page has loaded.
constexpr std::uint32_t pageWhite = 0xffffffffu;

// The process's processor time (user and system) in seconds.
double processorSeconds(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    // After the name: state is the 3rd field of the line, user time the 14th and system time the 15th.
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::stoll(field);
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The bare JUCE window application the start-up benchmark measures against, idling on the same display. Every
// JUCE window wakes its process at the display's rate, and on a machine that other tests load each wake-up costs
// several times what it costs on a quiet one: what the reference takes meanwhile shows what idling costs then.
class IdleReference
{
public:
    explicit IdleReference(const fs::path& output) : m_output(output)
    {
        std::vector<std::string> arguments{STARTUP_REFERENCE_PATH};
        auto argv = Quorvin::Test::Run::argumentPointers(arguments);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~IdleReference()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    IdleReference(const IdleReference&) = delete;
    IdleReference& operator=(const IdleReference&) = delete;

    pid_t pid() const { return m_pid; }
    bool isUp() const
    {
        return Quorvin::Test::Run::readWholeFile(m_output).find("UpAndRunning") != std::string::npos;
    }

private:
    fs::path m_output;
    pid_t m_pid = -1;
};

struct IdleShares
{
    double quorvin = 0.0;
    double reference = 0.0;
};

// The share of one processor each process takes while the test waits.
IdleShares idleProcessorShares(pid_t quorvin, pid_t reference)
{
    const double quorvinBefore = processorSeconds(quorvin);
    const double referenceBefore = processorSeconds(reference);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(idleSpan);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {(processorSeconds(quorvin) - quorvinBefore) / wall, (processorSeconds(reference) - referenceBefore) / wall};
}

// Idle is under 5 % of a processor; on a machine so loaded that the bare window's idling costs more than a
// quarter of that, under four times what the bare window took meanwhile. A process that keeps a processor busy
// fails either way.
void expectIdle(pid_t quorvin, const IdleReference& reference, const char* when)
{
    const auto shares = idleProcessorShares(quorvin, reference.pid());
    EXPECT_LT(shares.quorvin, std::max(idleLimit, loadedIdleFactor * shares.reference))
        << when << "; the bare JUCE window took " << shares.reference << " meanwhile";
}

struct ScreenPoint
{
    int x = -1;
    int y = -1;
};

// A point near the bottom of the window, where its page shows white once loaded; none while the window has
// no size yet.
std::optional<ScreenPoint> pagePoint(const std::string& window)
{
    auto geometry = Quorvin::Test::windowGeometry(window);
    if (geometry["WIDTH"] <= 0 || geometry["HEIGHT"] <= 40)
        return std::nullopt;
    return ScreenPoint{geometry["X"] + geometry["WIDTH"] / 2, geometry["Y"] + geometry["HEIGHT"] - 30};
}

bool showsPageWhite(const ScreenPoint& point)
{
    return Quorvin::Test::screenPixel(point.x, point.y).value_or(0) == pageWhite;
}

// Whether the window shows its page: its page point shows the page's white, not the loading text's background.
bool showsItsPage(const std::string& window)
{
    const auto point = pagePoint(window);
    return point.has_value() && showsPageWhite(*point);
}

// A connection to the X server that asks windows to close as a window manager's close button does (Escape
// reaches a page window only while no part of the main window holds the keyboard focus: the page windows
// take none). JUCE asks for close requests only when the server knows their names when it starts, as every
// desktop's does; a bare server forgets them whenever its last client leaves, so this connection makes them
// and stays open while Quorvin runs.
class CloseRequests
{
public:
    CloseRequests()
        : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        m_delete_window = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
        XSync(m_display, False);
    }
    ~CloseRequests()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    void askToClose(const std::string& window) const
    {
        if (m_display == nullptr || window.empty())
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window>(std::stoul(window));
        event.xclient.message_type = m_protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(m_delete_window);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, event.xclient.window, False, NoEventMask, &event);
        XFlush(m_display);
    }

private:
    Display* m_display = nullptr;
    Atom m_protocols = 0;
    Atom m_delete_window = 0;
};
} // namespace

TEST_F(QuorvinApplicationTest, AnIdleQuorvinTakesNoProcessorWithAPageShownOrClosedAndShowsHelpAfterwards)
{
    const CloseRequests closeRequests;
    const IdleReference reference(m_folder / "reference.txt");
    ASSERT_GT(reference.pid(), 0);
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    ASSERT_TRUE(pollUntil([&] { return reference.isUp(); }, appStartTimeout));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout))
        << logText();

    std::string whatsNew;
    ASSERT_TRUE(pollUntil([&] { return !(whatsNew = visibleWindowOf(quorvin.pid, "^What's New$")).empty(); },
                          appStartTimeout)) << logText();
    ASSERT_TRUE(pollUntil([&] { return showsItsPage(whatsNew); }, appStartTimeout, pageRetryPause)) << logText();
    expectIdle(quorvin.pid, reference, "with What's New shown");

    const auto wherePageWas = pagePoint(whatsNew);
    ASSERT_TRUE(wherePageWas.has_value());
    ASSERT_TRUE(pollUntil([&] {
        closeRequests.askToClose(visibleWindowOf(quorvin.pid, "^What's New$"));
        return visibleWindowOf(quorvin.pid, "^What's New$").empty();
    }, appStartTimeout, pageRetryPause)) << logText();
    // JUCE's windows have no background of their own, so the page's white stays on the screen until the main
    // window has repainted where the page was: the measurement starts once that repaint is over. Now and then no
    // repaint comes at all and the closed page's picture stays; then there is no repaint to wait for.
    pollUntil([&] { return !showsPageWhite(*wherePageWas); }, repaintTimeout);
    expectIdle(quorvin.pid, reference, "with What's New closed");

    std::string help;
    ASSERT_TRUE(pollUntil([&] {
        toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
        // A tap of Ctrl first, as pressKeyInVisibleWindow does: F1 with a Ctrl that an earlier run left held
        // would be Ctrl+F1, which opens nothing.
        pressKeysIn(window, {"ctrl", "F1"});
        return !(help = visibleWindowOf(quorvin.pid, "^Quorvin Help$")).empty();
    }, appStartTimeout, pageRetryPause)) << logText();
    EXPECT_TRUE(pollUntil([&] { return showsItsPage(help); }, appStartTimeout, pageRetryPause)) << logText();
    expectIdle(quorvin.pid, reference, "with Help shown");

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
}

namespace
{
constexpr std::chrono::seconds focusMoveTimeout{3};

// Whether the server's keyboard focus lies in the page's view: a window that shows something inside the page
// window. While the window itself has the focus, Quorvin keeps it on an input-only window of its own.
bool pageViewHasTheFocus(const std::string& pageWindow)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const auto page = static_cast<Window>(std::stoul(pageWindow));
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    XWindowAttributes attributes{};
    bool inView = focus != None && focus != PointerRoot && focus != page &&
                  XGetWindowAttributes(display, focus, &attributes) != 0 && attributes.c_class == InputOutput;
    bool insidePage = false;
    for (Window at = focus; inView && !insidePage && at != None;)
    {
        Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, at, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        insidePage = parent == page;
        at = parent == root ? None : parent;
    }
    XCloseDisplay(display);
    return inView && insidePage;
}

// Clicks into the shown page of the window as a user does, until the page's view has the keyboard focus, then
// types Escape on the server's keyboard, where the key goes to whatever has the focus: the window hides.
testing::AssertionResult escapeInThePageHides(pid_t quorvin, const std::string& namePattern)
{
    std::string window;
    if (!pollUntil([&] { return !(window = visibleWindowOf(quorvin, namePattern)).empty() && showsItsPage(window); },
                   appStartTimeout, pageRetryPause))
        return testing::AssertionFailure() << namePattern << " shows no page";
    const auto point = pagePoint(window);
    if (!point.has_value())
        return testing::AssertionFailure() << namePattern << " has no size";
    // The view asks the window for the focus when clicked, and gets it once Quorvin has handled that request: a
    // key typed sooner goes to the main window.
    if (!pollUntil([&] {
            // Where the page shows its white: no link.
            toolOutput(Quorvin::Test::xdotoolAt(point->x, point->y, {"click", "1"}));
            return pollUntil([&] { return pageViewHasTheFocus(window); }, focusMoveTimeout);
        }, appStartTimeout, pageRetryPause))
        return testing::AssertionFailure() << "a click into the page of " << namePattern << " gave it no focus";
    toolOutput({"xdotool", "key", "Escape"});
    if (!pollUntil([&] { return visibleWindowOf(quorvin, namePattern).empty(); }, appStartTimeout, pageRetryPause))
        return testing::AssertionFailure() << namePattern << " still shows after Escape";
    return testing::AssertionSuccess();
}
} // namespace

TEST_F(QuorvinApplicationTest, EscapeHidesAPageWindowWhoseViewHasTheKeyboardFocus)
{
    auto& quorvin = start();
    ASSERT_NO_FATAL_FAILURE(waitUntilUpAndRunning(quorvin));
    std::string window;
    ASSERT_TRUE(pollUntil([&] { return !(window = visibleWindowOf(quorvin.pid)).empty(); }, appStartTimeout))
        << logText();

    // What's New shows at the first start.
    EXPECT_TRUE(escapeInThePageHides(quorvin.pid, "^What's New$")) << logText();

    ASSERT_TRUE(pollUntil([&] {
        toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
        pressKeysIn(window, {"ctrl", "F1"});
        return !visibleWindowOf(quorvin.pid, "^Quorvin Help$").empty();
    }, appStartTimeout, pageRetryPause)) << logText();
    EXPECT_TRUE(escapeInThePageHides(quorvin.pid, "^Quorvin Help$")) << logText();

    ASSERT_EQ(::kill(quorvin.pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(waitForEnd(quorvin), 0));
}
