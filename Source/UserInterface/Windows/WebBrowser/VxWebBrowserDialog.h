#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A window on one web page (help, acknowledgements, what's new). The launcher keeps it for reuse: its close
// button, Escape and a CloseDialog naming it only hide it.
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

    const juce::String& getAddress() const { return m_address; }
    VxWebBrowserComponent& getBrowser() { return m_browser; }

private:
    void onCloseDialog(const VxMessageCloseDialog& message);

    bool m_show_navigation = false;
    VxWebBrowserComponent m_browser;
    juce::Component m_content;
    VxDrawableButton m_back_button;
    VxDrawableButton m_forward_button;
    juce::String m_address;
};
} // namespace VX::UI
