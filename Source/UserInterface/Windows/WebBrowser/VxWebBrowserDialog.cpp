#include "UserInterface/Windows/WebBrowser/VxWebBrowserDialog.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "UserInterface/Appearance/VxStyleIds.h"

namespace VX::UI
{
VxWebBrowserDialog::VxWebBrowserDialog(const juce::String& title, const juce::String& address, bool /*unused*/)
    : juce::DialogWindow(title, m_style->getColour(Style::VxColourId::DialogBackground), true, true, 1.0f)
    , VxIDialogBase(*this, VxDialogId::WebPage)
    , m_address(address)
{
    VxMessageHandler::registerMessageCallback(this, &VxWebBrowserDialog::onCloseDialog);

    m_content.addAndMakeVisible(m_browser);
    m_browser.goToURL(m_address);
    if (m_show_navigation)
    {
        m_back_button.setImages(m_style->getDrawable(Style::VxDrawableId::SeekBack).get(), 0);
        m_back_button.onClick = [this] { m_browser.goBack(); };
        m_forward_button.setImages(m_style->getDrawable(Style::VxDrawableId::SeekForward).get(), 0);
        m_forward_button.onClick = [this] { m_browser.goForward(); };
        m_content.addAndMakeVisible(m_back_button);
        m_content.addAndMakeVisible(m_forward_button);
    }

    setUsingNativeTitleBar(true);
}

void VxWebBrowserDialog::visibilityChanged()
{
    juce::DialogWindow::visibilityChanged();
    // The page view is a window of another process inside this one's: it is lost when this window is made
    // again (always-on-top and title-bar changes do that on this platform), so it joins the window only once
    // the window is shown.
    if (isVisible() && getContentComponent() == nullptr)
        setContentNonOwned(&m_content, false);
}

VxWebBrowserDialog::~VxWebBrowserDialog()
{
    clearContentComponent();
    m_content.removeAllChildren();
}

void VxWebBrowserDialog::resized()
{
    juce::DialogWindow::resized();
    m_content.setBounds(getLocalBounds());
    m_browser.setTopLeftPosition(0, 0);
    m_browser.setSize(m_content.getWidth(), m_content.getHeight());
}

void VxWebBrowserDialog::closeButtonPressed()
{
    setVisible(false);
}

bool VxWebBrowserDialog::escapeKeyPressed()
{
    setVisible(false);
    return true;
}

void VxWebBrowserDialog::onCloseDialog(const VxMessageCloseDialog& message)
{
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            if (message.getPayload().getParameter<0>() == VxDialogId::WebPage)
                setVisible(false);
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}
} // namespace VX::UI
