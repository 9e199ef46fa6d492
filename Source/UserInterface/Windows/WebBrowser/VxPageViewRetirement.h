#pragma once

#include "Logging/LogLevel.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserComponent.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <vector>

namespace VX::UI
{
// Where the browsers of windows that go wait until they can be destroyed (VxWebBrowserComponent::
// canBeDestroyed): each is destroyed at the first check at which its view can send no report. Message thread
// only.
class VxPageViewRetirement : private juce::Timer
{
public:
    static constexpr int checkIntervalMs = 50;
    // How long a resumed view may take to follow JUCE's request to quit.
    static constexpr int quitTimeMs = 1000;

    // Hides the browser, takes it out of its parent, pauses its view and destroys it when it may.
    static void retire(std::unique_ptr<VxWebBrowserComponent> browser);
    static bool isEmpty();
    // At the end: destroys what may be destroyed now and leaves the others to the end of the process (their
    // views end with it), then removes the retirement itself.
    static void finish();

private:
    VxPageViewRetirement() = default;
    ~VxPageViewRetirement() override;

    static VxPageViewRetirement*& instance();
    void timerCallback() override;
    // Destroys the browsers that may go; gives up those whose view has ended.
    void destroyWhatMayGo();
    void abandon(std::unique_ptr<VxWebBrowserComponent> browser, LogLevel level);
    // Destroys the browser; its paused view is resumed as soon as the reader has ended, so that it can follow
    // JUCE's request to quit.
    static void destroy(std::unique_ptr<VxWebBrowserComponent> browser);

    std::vector<std::unique_ptr<VxWebBrowserComponent>> m_browsers;
};
} // namespace VX::UI
