#pragma once

#include "Support/PumpMessages.h"
#include "Support/XWindowTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Quorvin::Test
{
// JUCE handles X errors (which the absence of a window manager on a virtual display causes) only in a
// standalone application: while this lives, the process counts as one. Construct it before JUCE's GUI.
class StandaloneApplicationScope
{
public:
    StandaloneApplicationScope()
        : m_previous(juce::JUCEApplicationBase::createInstance)
    {
        if (m_previous == nullptr)
            juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    }
    ~StandaloneApplicationScope() { juce::JUCEApplicationBase::createInstance = m_previous; }

    StandaloneApplicationScope(const StandaloneApplicationScope&) = delete;
    StandaloneApplicationScope& operator=(const StandaloneApplicationScope&) = delete;

private:
    juce::JUCEApplicationBase::CreateInstanceFunction m_previous;
};

// Runs the message loop until a call queued now has come: whatever was queued before it has been handled. The
// positive sign to wait for before checking that something queued did not happen.
inline bool pumpUntilQueuedCallsHaveRun()
{
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([arrived] { *arrived = true; });
    return pumpMessagesUntil([arrived] { return arrived->load(); }, std::chrono::seconds(30));
}

// Return held down for a moment, as a finger holds it, while the messages are handled: what the press starts then
// happens before the release. A tap of Ctrl first puts right a Ctrl that JUCE may still count as held. Pressed once
// only, into a window that has taken a click: a second press could not be told from a late first one. Done is a
// sign that the release has been handled (a default button clicks on it); what the key's handling queued has run
// when this returns.
inline bool holdReturnUntil(const std::function<bool()>& done)
{
    juce::ChildProcess typing;
    if (!typing.start(juce::StringArray{"xdotool", "key", "ctrl", "keydown", "Return", "sleep", "0.2", "keyup", "Return"}))
        return false;
    const auto arrived = pumpMessagesUntil(done, std::chrono::seconds(30));
    const auto typed = typing.waitForProcessToFinish(30000);
    return pumpUntilQueuedCallsHaveRun() && typed && arrived;
}

// Answers a window of this process, or of a desktop file chooser it started, through the X server: waits (bounded)
// for a visible window whose title matches the pattern and sends it a key in xdotool's notation ("s", "Return",
// "Escape"). When no window appears or the key does not close it, it ends the modal loop of the message thread
// instead, so that the test fails rather than hangs.
class WindowAnswerer
{
public:
    WindowAnswerer(std::string titlePattern, std::string key)
        : m_thread([this, pattern = std::move(titlePattern), key = std::move(key)] { answer(pattern, key); })
    {
    }
    ~WindowAnswerer() { finish(); }

    WindowAnswerer(const WindowAnswerer&) = delete;
    WindowAnswerer& operator=(const WindowAnswerer&) = delete;

    // Waits for the answerer; call after the answered question has returned.
    bool answered()
    {
        finish();
        return m_answered;
    }
    const std::string& failure()
    {
        finish();
        return m_failure;
    }

private:
    // The key goes to the focused component of JUCE, so a repeated key first gives the window the X input focus.
    // Keys are typed on the server's keyboard, as a user's are: with "--window" xdotool picks its route per event,
    // through the server while the window has the focus and straight to the window otherwise, and a window that
    // got its press one way and its release the other could stay open for every key after (seen under load).
    // JUCE follows Ctrl through its press and release only: a release that went to a window gone since (an
    // earlier test's) leaves Ctrl held for JUCE, and the key would arrive as Ctrl plus key. A tap puts it right.
    static std::vector<std::string> focusAndPress(const std::string& window, const std::string& key)
    {
        return {"xdotool", "windowfocus", window, "key", "ctrl", key};
    }

    // The window found first may be gone when the key comes: JUCE replaces a window's X window when it changes
    // its style (a box made modal or kept on top). The window is looked up again until a key reaches one.
    std::string pressFirstKey(const std::string& pattern, const std::string& key,
                              std::chrono::steady_clock::time_point deadline)
    {
        while (std::chrono::steady_clock::now() < deadline)
        {
            const auto window = findWindowOfProcessTree(::getpid(), pattern);
            if (!window.empty())
            {
                if (runTool({"xdotool", "windowfocus", window, "key", key}).exitCode == 0)
                {
                    m_failure.clear();
                    return window;
                }
                // The window may close on the key before xdotool is done with it: xdotool then fails on the window
                // it no longer finds, although the key has arrived.
                if (findWindowOfProcessTree(::getpid(), pattern).empty())
                {
                    m_failure.clear();
                    return window;
                }
                m_failure = "key not sent to " + window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }

    void finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void answer(const std::string& pattern, const std::string& key)
    {
        // Bounds for a loaded machine: a window that shows sooner is answered sooner.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto window = pressFirstKey(pattern, key, deadline);
        if (window.empty())
            m_failure = m_failure.empty() ? "no window" : m_failure;
        else
        {
            // A window mapped just now may not have taken the focus when the first key came: the key is sent
            // again, with the focus given first, until the window closes.
            const auto closeDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            auto nextPress = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (!findWindowOfProcessTree(::getpid(), pattern).empty() && std::chrono::steady_clock::now() < closeDeadline)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() < nextPress)
                    continue;
                if (const auto current = findWindowOfProcessTree(::getpid(), pattern); !current.empty())
                    runTool(focusAndPress(current, key));
                nextPress = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            }
            m_answered = findWindowOfProcessTree(::getpid(), pattern).empty();
            if (m_answered)
                return;
            m_failure = "window " + window + " still open";
        }
        juce::MessageManager::callAsync([] {
            if (auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0))
                modal->exitModalState(-1);
        });
    }

    std::atomic<bool> m_answered{false};
    std::string m_failure;
    std::thread m_thread;
};
} // namespace Quorvin::Test
