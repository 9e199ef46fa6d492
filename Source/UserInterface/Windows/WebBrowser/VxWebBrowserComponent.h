#pragma once

#include "UserInterface/VxUIComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace VX::UI
{
// The embedded browser of the web-page window. While a page loads, or when it could not be loaded, it paints a
// message instead of the page: the native view is only sized to the component once a page has loaded.
class VxWebBrowserComponent : public juce::WebBrowserComponent, public juce::Timer, public VxUIComponent
{
public:
    // How long a page may load before the message says it may take a while.
    static constexpr int holdTheLineDelayMs = 2000;

    VxWebBrowserComponent();

    bool pageAboutToLoad(const juce::String& newURL) override;
    void pageFinishedLoading(const juce::String& url) override;
    bool pageLoadHadNetworkError(const juce::String& errorInfo) override;
    void newWindowAttemptingToLoad(const juce::String& newURL) override;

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

    bool m_loading = true;
    bool m_failed = false;
    bool m_timer_fired = false;
};
} // namespace VX::UI
