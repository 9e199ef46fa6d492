#pragma once

#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Windows/WebBrowser/VxPageViewRetirement.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

namespace Quorvin::Test
{
// Hides every page window, hands its browser on and runs the message loop until the browsers are gone, so
// that a test leaves no page view behind (one left at the end would be abandoned with its process). Answers
// whether all went.
inline bool retireAllPageViews(std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows(); ++index)
        if (auto* page = dynamic_cast<VX::UI::VxWebBrowserDialog*>(juce::TopLevelWindow::getTopLevelWindow(index)))
        {
            page->setVisible(false);
            page->retirePage();
        }
    const bool allGone = pumpMessagesUntil([] { return VX::UI::VxPageViewRetirement::isEmpty(); }, timeout);
    VX::UI::VxPageViewRetirement::finish();
    return allGone;
}
} // namespace Quorvin::Test
