#pragma once

#include "UserInterface/Dialogs/VxIDialogBase.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
// A window on a local web page (help, acknowledgements, what's new): a placeholder that names the page until
// the page is shown in a browser. Closing it only hides it.
class VxWebBrowserDialog : public VxUIComponent, public juce::DialogWindow
{
public:
    VxWebBrowserDialog(const juce::String& title, const juce::String& address);

    const juce::String& getAddress() const { return m_address; }
    void closeButtonPressed() override;

private:
    class Page : public juce::Label, public VxIDialogBase
    {
    public:
        explicit Page(const juce::String& address);
    };

    juce::String m_address;
};
} // namespace VX::UI
