#include "UserInterface/Windows/WebBrowser/VxWebBrowserDialog.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxAlwaysOnTopState.h"
#include "UserInterface/Windows/WebBrowser/VxPageViewRetirement.h"

namespace VX::UI
{
namespace
{
class NoDefaultFocus : public juce::KeyboardFocusTraverser
{
public:
    juce::Component* getDefaultComponent(juce::Component* /*parent*/) override { return nullptr; }
};
} // namespace

VxWebBrowserDialog::VxWebBrowserDialog(const juce::String& title, const juce::String& address, bool /*unused*/)
    : juce::DialogWindow(title, m_style->getColour(Style::VxColourId::DialogBackground), true, true, 1.0f)
    , VxIDialogBase(*this, VxDialogId::WebPage)
    , m_address(address)
{
    VxMessageHandler::registerMessageCallback(this, &VxWebBrowserDialog::onCloseDialog);

    if (m_show_navigation)
    {
        m_back_button.setImages(m_style->getDrawable(Style::VxDrawableId::SeekBack).get(), 0);
        m_back_button.onClick = [this] {
            if (m_browser != nullptr)
                m_browser->goBack();
        };
        m_forward_button.setImages(m_style->getDrawable(Style::VxDrawableId::SeekForward).get(), 0);
        m_forward_button.onClick = [this] {
            if (m_browser != nullptr)
                m_browser->goForward();
        };
        m_content.addAndMakeVisible(m_back_button);
        m_content.addAndMakeVisible(m_forward_button);
    }

    setUsingNativeTitleBar(true);
}

VxWebBrowserDialog::~VxWebBrowserDialog()
{
    retirePage();
    clearContentComponent();
    m_content.removeAllChildren();
}

void VxWebBrowserDialog::visibilityChanged()
{
    // Before the base class, which brings the window to the front and so maps it.
    VxAlwaysOnTopState::renewBeforeShowing(*this);
    juce::DialogWindow::visibilityChanged();
    // Hidden, the page keeps its place and history for the next show.
    if (isVisible())
        showPage();
}

void VxWebBrowserDialog::showPage()
{
    // The content joins once the window is on the screen: a window made again (always-on-top and title-bar
    // changes do that on this platform) would lose the view of another process inside it.
    if (getContentComponent() == nullptr)
        setContentNonOwned(&m_content, false);
    if (m_browser != nullptr && m_browser->hasPageView())
        return;
    // A browser whose view did not start has no page to keep: the window tries a new view.
    retirePage();
    m_browser = std::make_unique<VxWebBrowserComponent>();
    m_browser->onPageCloseRequest = [this] { setVisible(false); };
    m_content.addAndMakeVisible(*m_browser);
    resized();
    m_browser->loadPage(m_address);
}

void VxWebBrowserDialog::retirePage()
{
    // A retired browser may outlive this window.
    if (m_browser != nullptr)
        m_browser->onPageCloseRequest = nullptr;
    VxPageViewRetirement::retire(std::move(m_browser));
}

void VxWebBrowserDialog::resized()
{
    juce::DialogWindow::resized();
    m_content.setBounds(getLocalBounds());
    if (m_browser != nullptr)
    {
        m_browser->setTopLeftPosition(0, 0);
        m_browser->setSize(m_content.getWidth(), m_content.getHeight());
    }
}

void VxWebBrowserDialog::closeButtonPressed()
{
    setVisible(false);
}

std::unique_ptr<juce::ComponentTraverser> VxWebBrowserDialog::createKeyboardFocusTraverser()
{
    return std::make_unique<NoDefaultFocus>();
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
