#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::ErrorHandling
{
// The application object of the process that shows the crash alert of a crashed Quorvin. Being a JUCE
// application gives it JUCE's handling of X errors; its return value is the user's answer.
class VxCrashAlertApplication : public juce::JUCEApplication
{
public:
    explicit VxCrashAlertApplication(juce::String description);

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;

private:
    juce::String m_description;
};
} // namespace VX::ErrorHandling
