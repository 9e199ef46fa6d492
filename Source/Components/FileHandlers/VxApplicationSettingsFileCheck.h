#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// The check that comes before the application settings file is read.
class VxApplicationSettingsFileCheck
{
public:
    // Raises ReadingDefaultProjectFailed when the file does not exist or is a folder. The error is shown to
    // the user but not announced by ErrorOccurred: on a first start the file is missing as a matter of course.
    static void verifyExists(const VxSourceLocationInfo& location, const juce::File& settingsFile);
};
} // namespace VX::FileHandling
