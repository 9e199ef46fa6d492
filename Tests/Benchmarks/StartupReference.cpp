// The reference of scripts/bench-startup.sh: a bare JUCE window application linked with the same JUCE modules
// as Quorvin. It opens a window of Quorvin's minimum size with a native title bar, prints "UpAndRunning" once
// the window is visible, and quits when told to by the window's close or a stop signal.

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

namespace
{
class ReferenceWindow : public juce::DocumentWindow
{
public:
    ReferenceWindow() : juce::DocumentWindow("Reference", juce::Colours::darkgrey, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(true);
        setResizable(true, true);
        centreWithSize(1280, 853);
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class StartupReferenceApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "StartupReference"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        m_window = std::make_unique<ReferenceWindow>();
        std::cout << "UpAndRunning" << std::endl;
    }

    void shutdown() override { m_window.reset(); }

private:
    std::unique_ptr<ReferenceWindow> m_window;
};
} // namespace

START_JUCE_APPLICATION(StartupReferenceApplication)
