#include "Infrastructure/ErrorHandler/VxCrashAlertApplication.h"

#include "Infrastructure/ErrorHandler/VxCrashAlert.h"

namespace VX::ErrorHandling
{
VxCrashAlertApplication::VxCrashAlertApplication(juce::String description) : m_description(std::move(description))
{
}

const juce::String VxCrashAlertApplication::getApplicationName()
{
    return JUCE_APPLICATION_NAME_STRING;
}

const juce::String VxCrashAlertApplication::getApplicationVersion()
{
    return JUCE_APPLICATION_VERSION_STRING;
}

bool VxCrashAlertApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void VxCrashAlertApplication::initialise(const juce::String& /*commandLine*/)
{
    juce::MessageManager::callAsync([this] {
        setApplicationReturnValue(runCrashAlert(m_description) ? 1 : 0);
        quit();
    });
}

void VxCrashAlertApplication::shutdown()
{
}
} // namespace VX::ErrorHandling
