#include "UserInterface/Windows/WebBrowser/VxWebBrowserDialog.h"

#include "UserInterface/Appearance/VxStyleIds.h"

namespace VX::UI
{
VxWebBrowserDialog::Page::Page(const juce::String& address)
    : juce::Label("Page", address)
    , VxIDialogBase(*this, VxDialogId::WebPage)
{
    setJustificationType(juce::Justification::centred);
}

VxWebBrowserDialog::VxWebBrowserDialog(const juce::String& title, const juce::String& address)
    : juce::DialogWindow(title, m_style->getColour(Style::VxColourId::DialogBackground), true, true, 1.0f)
    , m_address(address)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new Page(address), false);
}

void VxWebBrowserDialog::closeButtonPressed()
{
    setVisible(false);
}
} // namespace VX::UI
