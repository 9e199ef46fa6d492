#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace VX::UI
{
// A window on one web page (help, acknowledgements, what's new). The launcher keeps it for reuse: its close
// button, Escape and a CloseDialog naming it only hide it.
// The browser is made when the window is first shown, as its view is a window of another process that joins
// this one's only once it is on the screen, and lives as long as the window: shown again, the window shows
// the page as it was left (a browser whose view did not start is replaced by a new one). The destructor hands
// the browser to VxPageViewRetirement.
// The style comes first: the window's background is taken from it.
class VxWebBrowserDialog : public VxUIComponent,
                           public juce::DialogWindow,
                           public VxMessageListener<VxWebBrowserDialog>,
                           public VxIDialogBase
{
public:
    // The flag is accepted for callers that pass one; the window never shows navigation buttons.
    VxWebBrowserDialog(const juce::String& title, const juce::String& address, bool unused = false);
    ~VxWebBrowserDialog() override;

    void resized() override;
    void visibilityChanged() override;
    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    // The window gives the keyboard focus to no part of itself by default, not when it is shown nor when it
    // becomes the active window: it opens beside the main window at the first start and is not to draw keys away
    // from the window the user works in. The page takes the focus only when the user clicks into it.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    const juce::String& getAddress() const { return m_address; }
    // The browser; none before the window was first shown.
    VxWebBrowserComponent* getBrowser() const { return m_browser.get(); }
    // Hands the browser to VxPageViewRetirement, so that its view can end before the window does; a later
    // show loads the page into a new one.
    void retirePage();

private:
    void onCloseDialog(const VxMessageCloseDialog& message);
    void showPage();

    bool m_show_navigation = false;
    std::unique_ptr<VxWebBrowserComponent> m_browser;
    juce::Component m_content;
    VxDrawableButton m_back_button;
    VxDrawableButton m_forward_button;
    juce::String m_address;
};
} // namespace VX::UI
