#pragma once

#include "UserInterface/VxUIComponent.h"
#include "UserInterface/Windows/WebBrowser/VxPageViewProcess.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace VX::UI
{
// The embedded browser of the web-page window. While a page loads, or when it could not be loaded, it paints a
// message instead of the page: the native view is only sized to the component once a page has loaded. A browser
// whose view could not be started (no browser engine, or a view that ended or did not answer in time) paints the
// failure message from the start.
// The view runs in a process of its own whose reports JUCE hands to the message thread and waits for there:
// a browser may only be destroyed while no report can be under way (canBeDestroyed), else the two wait for
// each other. VxPageViewRetirement destroys browsers that way.
class VxWebBrowserComponent : private VxPageViewProcess,
                              public juce::WebBrowserComponent,
                              public juce::Timer,
                              public VxUIComponent
{
public:
    // How long a page may load before the message says it may take a while.
    static constexpr int holdTheLineDelayMs = 2000;
    // How long a paused view must have been silent before the browser may go: its reports sent before the
    // pause have been delivered by then.
    static constexpr int drainTimeMs = 250;
    // How long a view that could not be paused must have been silent.
    static constexpr int unpausedQuietTimeMs = 2000;

    VxWebBrowserComponent();

    // Loads the page (a navigation start: loading again); nothing without a view.
    void loadPage(const juce::String& url);
    // Stops the view where it is: it sends no more reports. Counts as the last report.
    void pauseView();
    // Whether no report can be under way: the view is paused, its earlier reports delivered and its reader
    // waits with nothing to read, or there is no view at all. A view whose process has ended can never be
    // destroyed: see isViewRunning.
    bool canBeDestroyed() const;
    bool hasPageView() const { return getNativeView() != nullptr; }
    using VxPageViewProcess::findReaderThreads;
    using VxPageViewProcess::getViewProcessId;
    using VxPageViewProcess::isViewPaused;
    using VxPageViewProcess::isViewRunning;

    bool pageAboutToLoad(const juce::String& newURL) override;
    void pageFinishedLoading(const juce::String& url) override;
    bool pageLoadHadNetworkError(const juce::String& errorInfo) override;
    void newWindowAttemptingToLoad(const juce::String& newURL) override;
    // The page asks for its window to close: Escape typed into the page comes this way.
    void windowCloseRequest() override;

    std::function<void()> onPageCloseRequest;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    bool hasTimerFired() const { return m_timer_fired; }
    // The embedded view of the page; none where no browser engine could be loaded.
    juce::Component* getNativeView() const;

    // Hands the address to the desktop's default browser ("xdg-open"), as one argument and without a shell,
    // so nothing in an address a page offers can become a command. Answers whether the opener was started.
    static bool openInDefaultBrowser(const juce::String& url);

private:
    void paintLoading(juce::Graphics& g);
    void paintFailed(juce::Graphics& g);
    void layOutAndRepaint();
    void noteReport();

    bool m_loading = true;
    juce::uint32 m_last_report_ms = 0;
    bool m_failed = false;
    bool m_timer_fired = false;
};
} // namespace VX::UI
