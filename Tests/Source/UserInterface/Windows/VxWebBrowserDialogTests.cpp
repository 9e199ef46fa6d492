#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/UserInterface/Common/PageViewTestSupport.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/HangGuard.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/WaitUntil.h"
#include "Support/WebBrowserChildRun.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/ScreenPixels.h"
#include "UserInterface/StyledComponentFixture.h"
#include "UserInterface/Windows/WebBrowser/VxPageViewProcess.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserChildProcess.h"
#include "UserInterface/Windows/WebBrowser/VxPageViewRetirement.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserDialog.h"

#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Quorvin::Test::pixelOf;
using Quorvin::Test::pumpMessagesUntil;
using VX::UI::VxDialogId;
using VX::UI::VxPageViewProcess;
using VX::UI::VxPageViewRetirement;
using VX::UI::VxWebBrowserComponent;
using VX::UI::VxWebBrowserDialog;
using VX::UI::Style::VxColourId;
using VX::UI::Style::VxFontId;

// A browser that records the page events it is told of, and its end.
class RecordingBrowser : public VxWebBrowserComponent
{
public:
    ~RecordingBrowser() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }
    void pageFinishedLoading(const juce::String& url) override
    {
        finished.add(url);
        if (failures > 0)
            ++finishedAfterFailure;
        VxWebBrowserComponent::pageFinishedLoading(url);
    }
    bool pageLoadHadNetworkError(const juce::String& errorInfo) override
    {
        ++failures;
        return VxWebBrowserComponent::pageLoadHadNetworkError(errorInfo);
    }
    juce::StringArray finished;
    int failures = 0;
    int finishedAfterFailure = 0;
    bool* destroyed = nullptr;
};

// An X display that takes connections and never answers them, as a server that has stopped does: it listens on
// the abstract socket name X clients try first, at a display number no server holds.
class SilentDisplay
{
public:
    SilentDisplay()
    {
        for (int number = 900; number < 1000 && m_socket < 0; ++number)
        {
            const int candidate = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (::bind(candidate, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::listen(candidate, 16) == 0)
            {
                m_socket = candidate;
                m_name = ":" + std::to_string(number);
            }
            else
                ::close(candidate);
        }
    }
    ~SilentDisplay()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    const std::string& name() const { return m_name; }

private:
    int m_socket = -1;
    std::string m_name;
};

// Ends a wait of the message thread that has no end of its own: once the limit has passed, it kills the children
// this process started since, so that a test that would hang fails instead.
class ChildrenKilledAtLimit
{
public:
    explicit ChildrenKilledAtLimit(std::chrono::seconds limit)
        : m_before(VxPageViewProcess::listChildren())
        , m_watch([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_woken.wait_for(lock, limit, [this] { return m_stopped; }))
                return;
            m_reached = true;
            for (const auto child : VxPageViewProcess::listChildren())
                if (m_before.count(child) == 0)
                    ::kill(child, SIGKILL);
        })
    {
    }
    ~ChildrenKilledAtLimit() { stop(); }
    ChildrenKilledAtLimit(const ChildrenKilledAtLimit&) = delete;
    ChildrenKilledAtLimit& operator=(const ChildrenKilledAtLimit&) = delete;

    // Answers whether the limit was reached.
    bool stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_woken.notify_all();
        if (m_watch.joinable())
            m_watch.join();
        return m_reached;
    }
    // The children started since that still run.
    std::vector<pid_t> startedAndRunning() const
    {
        std::vector<pid_t> running;
        for (const auto child : VxPageViewProcess::listChildren())
            if (m_before.count(child) == 0 && VxPageViewProcess::isProcessRunning(child))
                running.push_back(child);
        return running;
    }

private:
    const std::set<pid_t> m_before;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_stopped = false;
    bool m_reached = false;
    std::thread m_watch;
};

class WebBrowserDialogTest : public testing::Test
{
protected:
    WebBrowserDialogTest()
    {
        InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&Quorvin::Test::sharedStyle());
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_folder = juce::File::createTempFile("pages");
        m_folder.createDirectory();
    }
    ~WebBrowserDialogTest() override
    {
        EXPECT_TRUE(Quorvin::Test::retireAllPageViews());
        m_folder.deleteRecursively();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
    }

    juce::String pageAddress(const juce::String& name, const juce::String& html)
    {
        const auto page = m_folder.getChildFile(name);
        page.replaceWithText(html);
        return juce::URL(page).toString(false);
    }

    // A browser whose view process has loaded its empty start page: no page event comes afterwards unless
    // the test asks for one. (A browser must not be destroyed while its view process reports an event: the
    // report waits for the message thread, which waits for the report.)
    static void waitUntilSettled(RecordingBrowser& browser)
    {
        ASSERT_TRUE(pumpMessagesUntil([&browser] { return browser.finished.contains("about:blank"); },
                                      std::chrono::seconds(60)));
    }

    static void deliverPosted()
    {
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        pumpMessagesUntil([&reached] { return reached; });
    }

    // The colour's pixels in the rows of the snapshot.
    static int countPixels(const juce::Image& snapshot, juce::uint32 colour, int firstRow, int endRow)
    {
        int count = 0;
        for (int y = std::max(0, firstRow); y < std::min(endRow, snapshot.getHeight()); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
                count += pixelOf(snapshot, x, y) == colour ? 1 : 0;
        return count;
    }

    // The share of a processor the threads take over a second of the message loop running.
    static double readerProcessorShare(const std::vector<pid_t>& threads)
    {
        const auto processorTicks = [&threads] {
            long long ticks = 0;
            for (const auto tid : threads)
            {
                std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/stat");
                const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                std::istringstream rest(text.substr(text.rfind(')') + 1));
                // After the name: the state is the 3rd field of the line, user and system time the 14th and 15th.
                std::string field;
                for (int index = 3; index <= 15 && rest >> field; ++index)
                    if (index >= 14)
                        ticks += std::stoll(field);
            }
            return ticks;
        };
        const auto before = processorTicks();
        const auto start = std::chrono::steady_clock::now();
        pumpMessagesUntil([] { return false; }, std::chrono::seconds(1));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return static_cast<double>(processorTicks() - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / wall;
    }

    juce::uint32 argb(VxColourId id) const { return Quorvin::Test::sharedStyle().getColour(id).getARGB(); }
    float fontHeight(VxFontId id) const { return Quorvin::Test::sharedStyle().getFont(id).getHeight(); }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    Quorvin::Test::QuietX11Errors m_quiet_x11_errors;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    juce::File m_folder;
};

// The loading text shows until the page has loaded; then the page itself is on the screen.
TEST_F(WebBrowserDialogTest, APageReplacesTheLoadingTextOnceLoaded)
{
    const auto address = pageAddress("green.html", "<html><body style=\"background:#00c000\"></body></html>");
    VxWebBrowserDialog dialog("Page", address);
    dialog.centreWithSize(400, 300);
    // Made again as an always-on-top window before it shows, as the launcher may do.
    dialog.setAlwaysOnTop(true);
    dialog.setVisible(true);
    ASSERT_NE(dialog.getBrowser(), nullptr);
    auto& browser = *dialog.getBrowser();
    EXPECT_EQ(browser.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    const auto loading = browser.createComponentSnapshot(browser.getLocalBounds());
    EXPECT_TRUE(browser.isLoading());
    EXPECT_EQ(pixelOf(loading, 2, 2), argb(VxColourId::DialogBackground));
    EXPECT_GT(countPixels(loading, argb(VxColourId::Accent), 0, loading.getHeight()), 0);

    const auto centre = browser.getScreenBounds().getCentre();
    juce::uint32 shown = 0;
    EXPECT_TRUE(pumpMessagesUntil(
        [&] {
            shown = Quorvin::Test::screenPixel(centre.x, centre.y).value_or(0);
            return shown == 0xff00c000;
        },
        std::chrono::seconds(60)))
        << std::hex << shown;
    EXPECT_FALSE(browser.isLoading());
    EXPECT_FALSE(browser.hasFailed());
    EXPECT_EQ(dialog.getAddress(), address);
}

// A page that cannot be loaded leaves the browser's own error page out and paints the three-line text,
// centred both ways.
TEST_F(WebBrowserDialogTest, AMissingPagePaintsTheErrorTextCentred)
{
    auto owned = std::make_unique<RecordingBrowser>();
    auto& browser = *owned;
    browser.setSize(500, 300);
    const auto address = juce::URL(m_folder.getChildFile("missing.html")).toString(false);
    browser.loadPage(address);
    // The failed load's own end follows its failure. Whether the engine then also loads and finishes an error
    // page of its own is left to chance: JUCE's handler of that failure returns no value where the engine reads
    // one (a leftover register says whether the failure was handled), so builds differ.
    ASSERT_TRUE(pumpMessagesUntil([&] { return browser.finishedAfterFailure > 0; }, std::chrono::seconds(60)));
    EXPECT_EQ(browser.failures, 1);
    EXPECT_TRUE(browser.hasFailed());
    EXPECT_FALSE(browser.isLoading());
    EXPECT_FALSE(browser.getNativeView()->isVisible());

    const auto snapshot = browser.createComponentSnapshot(browser.getLocalBounds());
    const auto text = argb(VxColourId::Accent);
    const float line = fontHeight(VxFontId::SectionTitle);
    const int baseline = static_cast<int>((300.0f - 3.0f * line) / 2.0f);
    EXPECT_EQ(countPixels(snapshot, text, 0, baseline - static_cast<int>(line)), 0);
    EXPECT_GT(countPixels(snapshot, text, baseline - static_cast<int>(line), baseline + 1), 0);
    // The empty second line, then the second sentence on the third.
    EXPECT_GT(countPixels(snapshot, text, baseline + static_cast<int>(1.5f * line), baseline + static_cast<int>(2.0f * line) + 1), 0);
    EXPECT_EQ(countPixels(snapshot, text, baseline + static_cast<int>(2.5f * line), 300), 0);
    int left = snapshot.getWidth();
    int right = 0;
    for (int y = 0; y < snapshot.getHeight(); ++y)
        for (int x = 0; x < snapshot.getWidth(); ++x)
            if (pixelOf(snapshot, x, y) == text)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR(left, snapshot.getWidth() - 1 - right, 3);
    VxPageViewRetirement::retire(std::move(owned));
}

// The hint joins the loading text two seconds after the first paint, however often the text is painted
// meanwhile.
TEST_F(WebBrowserDialogTest, TheHintShowsTwoSecondsAfterTheFirstPaintDespiteRepaints)
{
    auto owned = std::make_unique<RecordingBrowser>();
    auto& browser = *owned;
    browser.setSize(400, 300);
    waitUntilSettled(browser);
    browser.pageAboutToLoad("file:///slow.html");
    ASSERT_TRUE(browser.isLoading());

    const float line = fontHeight(VxFontId::SectionTitle);
    const int top = static_cast<int>((300.0f - line) / 2.0f);
    const int hintTop = top + static_cast<int>(line);
    const auto hintPixels = [&] {
        const auto snapshot = browser.createComponentSnapshot(browser.getLocalBounds());
        return countPixels(snapshot, argb(VxColourId::Accent), hintTop, 300);
    };
    const auto firstPaint = std::chrono::steady_clock::now();
    EXPECT_EQ(hintPixels(), 0);
    EXPECT_TRUE(browser.isTimerRunning());
    std::chrono::steady_clock::duration seen{};
    EXPECT_TRUE(pumpMessagesUntil(
        [&] {
            // A paint every few milliseconds, as a busy window would get.
            if (hintPixels() == 0)
                return false;
            seen = std::chrono::steady_clock::now() - firstPaint;
            return true;
        },
        std::chrono::seconds(20)));
    EXPECT_GE(seen, std::chrono::milliseconds(VxWebBrowserComponent::holdTheLineDelayMs));
    EXPECT_TRUE(browser.hasTimerFired());
    EXPECT_FALSE(browser.isTimerRunning());
    VxPageViewRetirement::retire(std::move(owned));
}

// Which page events show the page view: only a finished page other than the empty start page, and not
// after a failure.
TEST_F(WebBrowserDialogTest, ThePageViewIsSizedOnlyForAFinishedPage)
{
    auto owned = std::make_unique<RecordingBrowser>();
    auto& browser = *owned;
    waitUntilSettled(browser);
    ASSERT_NE(browser.getNativeView(), nullptr);
    auto& view = *browser.getNativeView();
    const auto viewShown = [&view] { return view.isVisible(); };

    browser.pageAboutToLoad("file:///page.html");
    browser.setSize(300, 200);
    EXPECT_FALSE(viewShown());
    browser.pageFinishedLoading("about:blank");
    EXPECT_FALSE(browser.isLoading());
    EXPECT_FALSE(viewShown()) << "the empty page lays nothing out";
    browser.pageFinishedLoading("file:///page.html");
    EXPECT_TRUE(viewShown());
    EXPECT_EQ(view.getBounds(), browser.getLocalBounds());

    EXPECT_TRUE(browser.pageAboutToLoad("file:///next.html"));
    EXPECT_TRUE(browser.isLoading());
    browser.setSize(320, 220);
    EXPECT_EQ(view.getWidth(), 300) << "the view keeps its size while loading";
    EXPECT_FALSE(browser.pageLoadHadNetworkError("gone"));
    EXPECT_TRUE(browser.hasFailed());
    EXPECT_FALSE(browser.isLoading());
    EXPECT_EQ(view.getWidth(), 300);
    // The engine's own error page for the failed address, should it load one, sizes nothing either.
    browser.pageFinishedLoading("file:///next.html");
    EXPECT_TRUE(browser.hasFailed());
    EXPECT_EQ(view.getWidth(), 300);
    VxPageViewRetirement::retire(std::move(owned));
}

// A page view that cannot show its page: one held up by a display that never answers is ended once the bound
// has passed, one that ends before it answers (no display to open) ends the wait at once. Either way the window
// opens within the bound, paints the failure text, logs why, and leaves no view process behind. The bound is
// shortened for the test: the one in force leaves a loaded machine a minute.
TEST_F(WebBrowserDialogTest, AViewThatNeverAnswersOrEndsFirstLeavesTheFailureTextWithinTheBound)
{
    const SilentDisplay silent;
    ASSERT_FALSE(silent.name().empty());
    const Quorvin::Test::ScopedEnvironmentValue shortBound("QUORVIN_PAGE_VIEW_TIMEOUT_MS", "3000");
    const std::chrono::milliseconds bound(VxPageViewProcess::firstReplyTimeoutMs());
    ASSERT_EQ(bound.count(), 3000);
    // JUCE waits up to 1.5 s for a view it gives up to end; the rest is room for a loaded machine.
    const auto allowance = std::chrono::milliseconds(1500) + std::chrono::seconds(8);
    struct Case
    {
        const char* name;
        std::string display;
        std::chrono::milliseconds atLeast;
    };
    const Case cases[] = {{"a display that never answers", silent.name(), bound},
                          {"no display to open", "", std::chrono::milliseconds(0)}};
    for (const auto& expected : cases)
    {
        SCOPED_TRACE(expected.name);
        m_log.clear();
        ChildrenKilledAtLimit limit(std::chrono::seconds(60));
        VxWebBrowserDialog dialog("Page", pageAddress("plain.html", "<html></html>"));
        dialog.centreWithSize(400, 300);
        const auto start = std::chrono::steady_clock::now();
        {
            const Quorvin::Test::ScopedEnvironmentValue display("DISPLAY", expected.display.c_str());
            dialog.setVisible(true);
        }
        const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(limit.stop()) << "the view was still awaited after the test's own limit";
        EXPECT_GE(elapsedMs, expected.atLeast.count());
        EXPECT_LT(elapsedMs, (expected.atLeast + allowance).count());

        ASSERT_NE(dialog.getBrowser(), nullptr);
        auto& browser = *dialog.getBrowser();
        EXPECT_FALSE(browser.hasPageView());
        EXPECT_TRUE(browser.hasFailed());
        EXPECT_FALSE(browser.isLoading());
        const auto snapshot = browser.createComponentSnapshot(browser.getLocalBounds());
        const float line = fontHeight(VxFontId::SectionTitle);
        const int baseline = static_cast<int>((static_cast<float>(snapshot.getHeight()) - 3.0f * line) / 2.0f);
        EXPECT_GT(countPixels(snapshot, argb(VxColourId::Accent), baseline - static_cast<int>(line), baseline + 1), 0)
            << "the failure text's first line";
        EXPECT_TRUE(m_log.contains(
            "The page view did not start: no browser engine, or its process ended or did not answer within 3000 ms"));
        EXPECT_TRUE(limit.startedAndRunning().empty());
    }
}

// A window whose page view did not start tries a new one when it is shown again, as the kept Help window is.
TEST_F(WebBrowserDialogTest, AWindowWhosePageViewDidNotStartTriesANewOneWhenShownAgain)
{
    VxWebBrowserDialog dialog("Page", pageAddress("plain.html", "<html></html>"));
    dialog.centreWithSize(300, 200);
    {
        ChildrenKilledAtLimit limit(std::chrono::seconds(60));
        const Quorvin::Test::ScopedEnvironmentValue display("DISPLAY", "");
        dialog.setVisible(true);
        EXPECT_FALSE(limit.stop());
    }
    ASSERT_NE(dialog.getBrowser(), nullptr);
    ASSERT_FALSE(dialog.getBrowser()->hasPageView());
    ASSERT_TRUE(dialog.getBrowser()->hasFailed());

    dialog.setVisible(false);
    dialog.setVisible(true);
    ASSERT_NE(dialog.getBrowser(), nullptr);
    auto& browser = *dialog.getBrowser();
    ASSERT_TRUE(browser.hasPageView());
    EXPECT_FALSE(browser.hasFailed());
    auto* view = browser.getNativeView();
    EXPECT_TRUE(pumpMessagesUntil([view] { return view->isVisible(); }, std::chrono::seconds(60)))
        << "the page shows once loaded";
    EXPECT_FALSE(browser.hasFailed());
}

// Close, Escape and CloseDialog with the window's own id hide it; the window stays for reuse.
TEST_F(WebBrowserDialogTest, CloseEscapeAndItsOwnCloseDialogHideTheWindow)
{
    VxWebBrowserDialog dialog("Page", pageAddress("plain.html", "<html></html>"));
    dialog.centreWithSize(300, 200);
    dialog.setVisible(true);
    ASSERT_NE(dialog.getBrowser(), nullptr);
    auto* view = dialog.getBrowser()->getNativeView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpMessagesUntil([view] { return view->isVisible(); }, std::chrono::seconds(60)));
    struct Case
    {
        const char* name;
        std::function<void()> act;
        bool hides;
    };
    const auto postClose = [](VxDialogId id) {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(id));
        deliverPosted();
    };
    const std::vector<Case> cases{
        {"CloseDialog 6", [&] { postClose(VxDialogId::LayoutSettings); }, false},
        {"CloseDialog 0", [&] { postClose(VxDialogId::SavePreset); }, false},
        {"CloseDialog 7", [&] { postClose(VxDialogId::WebPage); }, true},
        {"close button", [&] { dialog.closeButtonPressed(); }, true},
        {"Escape key", [&] { dialog.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)); }, true},
        {"Escape handled", [&] { EXPECT_TRUE(dialog.escapeKeyPressed()); }, true},
        // How Escape typed into the page arrives.
        {"the page asks to close", [&] { dialog.getBrowser()->windowCloseRequest(); }, true},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        dialog.setVisible(true);
        auto* shown = dialog.getBrowser();
        testCase.act();
        EXPECT_EQ(dialog.isVisible(), !testCase.hides);
        EXPECT_TRUE(dialog.isOnDesktop());
        // Hidden or not, the window keeps its browser.
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(dialog.getBrowser(), shown);
    }
}

// Shown, the window takes the keyboard focus from no other window, also once it is the active window; the page
// takes it when the user clicks into it (its view then asks for the focus).
TEST_F(WebBrowserDialogTest, OnlyAClickIntoThePageGivesItTheKeyboardFocus)
{
    juce::Component elsewhere;
    elsewhere.setWantsKeyboardFocus(true);
    elsewhere.setSize(100, 100);
    elsewhere.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    elsewhere.setVisible(true);
    elsewhere.grabKeyboardFocus();

    VxWebBrowserDialog dialog("Page", pageAddress("plain.html", "<html></html>"));
    dialog.centreWithSize(300, 200);
    dialog.setWantsKeyboardFocus(false);
    dialog.setVisible(true);
    ASSERT_NE(dialog.getBrowser(), nullptr);
    auto* view = dialog.getBrowser()->getNativeView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(pumpMessagesUntil([view] { return view->isVisible(); }, std::chrono::seconds(60)));
    dialog.toFront(true);
    dialog.getPeer()->handleFocusGain();
    EXPECT_FALSE(dialog.hasKeyboardFocus(true));

    view->grabKeyboardFocus();
    EXPECT_TRUE(view->hasKeyboardFocus(false));
    dialog.setVisible(false);
}

// A page's request for a new window goes to the desktop's browser: the address as one argument, never
// through a shell.
TEST_F(WebBrowserDialogTest, NewWindowsGoToTheDefaultBrowserAsOneArgument)
{
    const auto tools = m_folder.getChildFile("bin");
    tools.createDirectory();
    const auto received = m_folder.getChildFile("received.txt");
    const auto opener = tools.getChildFile("xdg-open");
    opener.replaceWithText("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + received.getFullPathName() + ".part\"\n/bin/mv \"" +
                           received.getFullPathName() + ".part\" \"" + received.getFullPathName() + "\"\n",
                           false, false, "\n");
    ASSERT_TRUE(opener.setExecutePermission(true));
    const auto marker = m_folder.getChildFile("ran");

    auto owned = std::make_unique<RecordingBrowser>();
    auto& browser = *owned;
    waitUntilSettled(browser);
    const juce::String address = "https://example.org/a b?q=\"x\"&r=$(touch " + marker.getFullPathName() + ")`touch " +
                                 marker.getFullPathName() + "`";
    {
        Quorvin::Test::ScopedEnvironmentValue path("PATH", tools.getFullPathName().toRawUTF8());
        browser.newWindowAttemptingToLoad(address);
    }
    ASSERT_TRUE(Quorvin::Test::pollUntil([&] { return received.existsAsFile(); }, std::chrono::seconds(20)));
    EXPECT_EQ(received.loadFileAsString(), "1\n" + address + "\n");
    EXPECT_FALSE(marker.exists());
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0);

    m_log.clear();
    {
        Quorvin::Test::ScopedEnvironmentValue path("PATH", m_folder.getChildFile("empty").getFullPathName().toRawUTF8());
        EXPECT_FALSE(VxWebBrowserComponent::openInDefaultBrowser("https://example.org/"));
    }
    EXPECT_TRUE(m_log.contains("Could not start xdg-open for https://example.org/"));
    VxPageViewRetirement::retire(std::move(owned));
}

// A hidden window keeps its browser, its view and the page it was left on (here one navigated to after the
// window's own page); its reader of the view's reports waits without taking a processor, shown or hidden.
TEST_F(WebBrowserDialogTest, ShowingAgainKeepsThePageWhereItWasAndTheViewIdlesMeanwhile)
{
    const auto blue = pageAddress("blue.html", "<html><body style=\"background:#0000c0\"></body></html>");
    const auto green = pageAddress("green.html", "<html><body style=\"background:#00c000\"></body></html>");
    VxWebBrowserDialog dialog("Page", blue);
    dialog.centreWithSize(300, 200);
    dialog.setVisible(true);
    auto* browser = dialog.getBrowser();
    ASSERT_NE(browser, nullptr);
    const pid_t view = browser->getViewProcessId();
    EXPECT_NE(view, 0);
    const auto centre = browser->getScreenBounds().getCentre();
    const auto shows = [&centre](juce::uint32 colour) {
        return pumpMessagesUntil([&] { return Quorvin::Test::screenPixel(centre.x, centre.y).value_or(0) == colour; },
                                 std::chrono::seconds(60));
    };
    ASSERT_TRUE(shows(0xff0000c0));
    browser->loadPage(green);
    ASSERT_TRUE(shows(0xff00c000));
    const auto readers = browser->findReaderThreads();
    ASSERT_FALSE(readers.empty());
    EXPECT_LT(readerProcessorShare(readers), 0.05) << "shown";

    dialog.setVisible(false);
    EXPECT_EQ(dialog.getBrowser(), browser);
    EXPECT_TRUE(browser->isViewRunning());
    EXPECT_TRUE(VxPageViewRetirement::isEmpty());
    EXPECT_LT(readerProcessorShare(readers), 0.05) << "hidden";

    dialog.setVisible(true);
    EXPECT_EQ(dialog.getBrowser(), browser);
    EXPECT_EQ(browser->getViewProcessId(), view);
    EXPECT_FALSE(browser->isLoading());
    EXPECT_TRUE(shows(0xff00c000));
    // Nothing loads the window's own page again.
    pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_FALSE(browser->isLoading());
    EXPECT_EQ(Quorvin::Test::screenPixel(centre.x, centre.y).value_or(0), 0xff00c000u);
}

// A browser retired while its page still loads goes only once its paused view has been silent for a moment;
// then its view's process ends too (resumed after the reader, it follows the request to quit).
TEST_F(WebBrowserDialogTest, ARetiredBrowserWaitsForItsPausedViewAndEndsIt)
{
    bool destroyed = false;
    auto owned = std::make_unique<RecordingBrowser>();
    owned->destroyed = &destroyed;
    ASSERT_TRUE(owned->hasPageView());
    const pid_t view = owned->getViewProcessId();
    ASSERT_NE(view, 0);
    owned->loadPage(pageAddress("slow.html", "<html><body>slow</body></html>"));
    VxPageViewRetirement::retire(std::move(owned));
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(VxPageViewRetirement::isEmpty());
    ASSERT_TRUE(pumpMessagesUntil([&] { return destroyed; }, std::chrono::seconds(60)));
    EXPECT_TRUE(VxPageViewRetirement::isEmpty());
    EXPECT_EQ(VxPageViewProcess::listChildren().count(view), 0u);

    VxPageViewRetirement::retire(nullptr);
    EXPECT_TRUE(VxPageViewRetirement::isEmpty());
}

// The system call a thread waits in, by number (-1 while it runs or when it is gone).
long waitingSystemCall(pid_t tid)
{
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return file >> number ? number : -1;
}

// A reader starved long enough reads a report sent before the pause only after the drain time: it then waits for
// the message thread with that report, and JUCE's destruction on the message thread would wait for the reader
// without end. The browser may go only once the report has been handled and the reader waits again.
TEST_F(WebBrowserDialogTest, ABrowserWhoseReaderHoldsAReportGoesOnlyOnceTheReportIsHandled)
{
    bool destroyed = false;
    auto owned = std::make_unique<RecordingBrowser>();
    owned->destroyed = &destroyed;
    ASSERT_TRUE(owned->hasPageView());
    waitUntilSettled(*owned);
    const auto readers = owned->findReaderThreads();
    ASSERT_EQ(readers.size(), 1u);

    // No message is delivered until the reader holds the view's report of the new page.
    owned->loadPage(pageAddress("held.html", "<html><body>held</body></html>"));
    ASSERT_TRUE(Quorvin::Test::pollUntil([&] { return waitingSystemCall(readers.front()) == SYS_futex; },
                                         std::chrono::seconds(60), std::chrono::milliseconds(5)));
    owned->pauseView();
    std::this_thread::sleep_for(std::chrono::milliseconds(VxWebBrowserComponent::drainTimeMs + 100));
    EXPECT_FALSE(owned->canBeDestroyed()) << "the reader still holds a report";

    ASSERT_TRUE(pumpMessagesUntil([&] { return owned->canBeDestroyed(); }, std::chrono::seconds(60)));
    VxPageViewRetirement::retire(std::move(owned));
    EXPECT_TRUE(pumpMessagesUntil([&] { return destroyed; }, std::chrono::seconds(60)));
}

// A view that does not follow the request to quit within JUCE's grace time, and then ends by a signal, is
// collected: the destruction returns.
TEST_F(WebBrowserDialogTest, ABrowserWhoseViewEndsByASignalAfterTheGraceTimeIsDestroyed)
{
    auto owned = std::make_unique<RecordingBrowser>();
    ASSERT_TRUE(owned->hasPageView());
    waitUntilSettled(*owned);
    const pid_t view = owned->getViewProcessId();
    ASSERT_NE(view, 0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return owned->canBeDestroyed(); }, std::chrono::seconds(60)));

    // Stopped, the view cannot follow the request to quit; it is killed once the grace time has passed.
    ASSERT_EQ(::kill(view, SIGSTOP), 0);
    std::thread killer([view] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ::kill(view, SIGKILL);
    });
    {
        const Quorvin::Test::HangGuard guard("destroying a browser whose view ended by a signal",
                                             std::chrono::seconds(60));
        owned.reset();
    }
    killer.join();
    EXPECT_EQ(VxPageViewProcess::listChildren().count(view), 0u);
}

// The page view's process is the child started with the browser; its end is seen even before it is
// collected.
TEST(VxPageViewProcessTest, FindsTheChildStartedMeanwhileAndSeesItEnd)
{
    VxPageViewProcess process;
    char sleeper[] = "sleep";
    char duration[] = "60";
    char* arguments[] = {sleeper, duration, nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, arguments, environ), 0);
    process.identifyStartedView();
    EXPECT_EQ(process.getViewProcessId(), child);
    EXPECT_TRUE(process.isViewRunning());
    EXPECT_TRUE(VxPageViewProcess::listChildren().count(child) == 1);

    ::kill(child, SIGKILL);
    EXPECT_TRUE(Quorvin::Test::pollUntil([&] { return !process.isViewRunning(); }, std::chrono::seconds(10)));
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(process.isViewRunning());

    // Without a single new child the process is unknown and counts as running.
    VxPageViewProcess none;
    none.identifyStartedView();
    EXPECT_EQ(none.getViewProcessId(), 0);
    EXPECT_TRUE(none.isViewRunning());
}

// The bound on a view's first reply is the default unless the environment gives a positive number of
// milliseconds.
TEST(VxPageViewProcessTest, TheFirstReplyBoundIsTheDefaultUnlessAPositiveNumberIsGiven)
{
    constexpr int fallback = VxPageViewProcess::defaultFirstReplyTimeoutMs;
    struct Case
    {
        const char* value;
        int bound;
    };
    const Case cases[] = {{"2500", 2500}, {"1", 1},           {"", fallback},         {"0", fallback},
                          {"-5", fallback}, {"12ms", fallback}, {"abc", fallback}, {"99999999999", fallback}};
    for (const auto& expected : cases)
    {
        SCOPED_TRACE(expected.value);
        const Quorvin::Test::ScopedEnvironmentValue value("QUORVIN_PAGE_VIEW_TIMEOUT_MS", expected.value);
        EXPECT_EQ(VxPageViewProcess::firstReplyTimeoutMs(), expected.bound);
    }
    const char* inherited = std::getenv("QUORVIN_PAGE_VIEW_TIMEOUT_MS");
    if (inherited == nullptr)
    {
        EXPECT_EQ(VxPageViewProcess::firstReplyTimeoutMs(), fallback);
    }
}

// JUCE starts the view's process from this executable: it runs the view only, neither tests nor their set-up.
// A quit ends it also when it was sent before the view could read anything (before its main loop ran).
TEST(WebBrowserChildProcessTest, TheTestExecutableRunsOnlyTheViewAsTheBrowserChild)
{
    using Quorvin::Test::WebBrowserChildQuit;
    for (const auto quit : {WebBrowserChildQuit::AfterItsWindowReport, WebBrowserChildQuit::AtOnce})
    {
        SCOPED_TRACE(quit == WebBrowserChildQuit::AtOnce ? "quit at once" : "quit after the window report");
        const auto home = juce::File::createTempFile("child-home");
        home.createDirectory();
        const auto outcome = Quorvin::Test::runAsWebBrowserChild(
            juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString(),
            {{"HOME", home.getFullPathName().toStdString()},
             {"XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toStdString()},
             {"TMPDIR", home.getFullPathName().toStdString()}},
            quit);
        EXPECT_TRUE(outcome.reportedItsWindow);
        EXPECT_TRUE(outcome.endedWhenToldToQuit);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_THAT(outcome.output, testing::Not(testing::HasSubstr("[==========]")));
        EXPECT_EQ(home.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
        home.deleteRecursively();
    }
}
// JUCE starts a page view by the start name resolved against the current folder, which Quorvin changes: a
// relative start name becomes the executable's absolute path, an absolute one stays.
TEST(WebBrowserChildProcessTest, ARelativeStartNameBecomesTheExecutablesPath)
{
    const auto executable = juce::File("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString();
    char relative[] = "Tests/UserInterfaceTests";
    char absolute[] = "/opt/quorvin/Quorvin";
    char* names[] = {relative, absolute, nullptr};
    VX::UI::makeStartNameAbsolute(&names[0]);
    EXPECT_EQ(std::string(names[0]), executable);
    ::free(names[0]);
    VX::UI::makeStartNameAbsolute(&names[1]);
    EXPECT_EQ(names[1], absolute);
}

bool isLibraryLoaded(const char* library)
{
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        ::dlclose(handle);
    return handle != nullptr;
}

// What JUCE does with the page view's libraries: opened for the first view, closed again at its shutdown.
int openAndCloseThePageViewLibrariesAsJuceDoes()
{
    VX::UI::keepPageViewLibrariesLoaded();
    for (const char* library : {"libwebkit2gtk-4.0.so", "libgtk-3.so"})
    {
        void* handle = ::dlopen(library, RTLD_LOCAL | RTLD_NOW);
        if (handle == nullptr)
            return 2;
        ::dlclose(handle);
        if (!isLibraryLoaded(library))
            return 3;
    }
    return 0;
}

// The executable does not link WebKitGTK and GTK; unloaded at JUCE's shutdown, they would go while the threads
// they started still run. A process of its own: in this one a page view may have opened them already.
TEST(PageViewLibrariesTest, StayLoadedWhenJuceClosesThem)
{
    const auto previousStyle = testing::GTEST_FLAG(death_test_style);
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(std::_Exit(openAndCloseThePageViewLibrariesAsJuceDoes()), testing::ExitedWithCode(0), "");
    testing::GTEST_FLAG(death_test_style) = previousStyle;
}
} // namespace
