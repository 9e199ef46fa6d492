/*
 * Checks that the settings file is there by means of an error verifier, which records the failure
 * and raises it.
 */
#include "Components/FileHandlers/VxApplicationSettingsFileCheck.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"

namespace VX::FileHandling
{
void VxApplicationSettingsFileCheck::verifyExists(const VxSourceLocationInfo& location, const juce::File& settingsFile)
{
    using ErrorHandling::ErrorCode;
    using ErrorHandling::VxErrorData_Base;

    ErrorHandling::VxConditionVerifier<ErrorCode::Project::ReadingDefaultProjectFailed> verifier(
        ErrorHandling::PreparedRecord{}, location);
    // Cleared before the check, so that the record already carries the changed flags when
    // raiseError uses it.
    verifier.getErrorData()->getFlags() &= ~static_cast<std::uint32_t>(VxErrorData_Base::Announce);
    if (!verifier.check(location, settingsFile.existsAsFile()))
        verifier.raiseError();
}
} // namespace VX::FileHandling
