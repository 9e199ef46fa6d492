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

// The alert's modal loops run here, before JUCE's dispatch loop starts, and never inside a message
// callback: on Linux a modal loop nested in a message callback leaves the outer dispatch step believing
// it dispatched nothing, so once the quit message has been handled by the nested loop the outer one
// waits for a next event that never comes. Quitting during initialise ends the application without
// entering the dispatch loop at all.
void VxCrashAlertApplication::initialise(const juce::String& /*commandLine*/)
{
    setApplicationReturnValue(runCrashAlert(m_description) ? 1 : 0);
    quit();
}

void VxCrashAlertApplication::shutdown()
{
}
} // namespace VX::ErrorHandling
