/*
 * Turns preset results into errors of the application's error handling. The entry points differ in
 * the action they pass on: one raises, one just reports, and one lets Ok through and raises the
 * rest. They share a range check and a single switch, which picks the error code and decides
 * whether the preset's name goes with it.
 */
#include "Components/Presets/detail/VxPresetHandlerEH.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxAssertUtils.h"

#include <string>

namespace VX::Preset
{
namespace
{
using ErrorHandling::CheckAction;
using ErrorHandling::ErrorCode;
using ErrorHandling::VxConditionVerifier;

// Gives an empty name for a missing item, so that the error itself can still be raised.
std::string nameOfReportedPreset(const std::shared_ptr<VxPresetItem>& item)
{
    VX_PRECONDITION(item != nullptr && item->getPresetPtr() != nullptr);
    if (item == nullptr || item->getPresetPtr() == nullptr)
        return {};
    return item->getPresetPtr()->getName();
}

// The error code is a template argument and has to be known at compile time, hence the switch
// below with one call for each code.
template <ErrorCode::Value Code>
void raisePresetErrorWithName(CheckAction action, const VxSourceLocationInfo& location,
                              const std::shared_ptr<VxPresetItem>& item)
{
    // Building the verifier is the whole effect; the object is not used afterwards.
    const VxConditionVerifier<Code> verifier(action, location, nameOfReportedPreset(item));
}

template <ErrorCode::Value Code>
void raisePresetError(CheckAction action, const VxSourceLocationInfo& location)
{
    const VxConditionVerifier<Code> verifier(action, location);
}

bool isPresetFailure(Result result)
{
    // Relies on the order of the enumerators. A new failure has to lie between these two and also
    // needs a case in the switch, or nothing is reported for it.
    return result >= Result::ContainerAddingPresetFailed && result <= Result::PresetNotFound;
}

// Raises the error of a failure with the action; a failed load is never thrown.
void raisePresetResultError(Result result, CheckAction raising, const VxSourceLocationInfo& location,
                            const std::shared_ptr<VxPresetItem>& item)
{
    switch (result)
    {
        case Result::ContainerAddingPresetFailed:
            raisePresetErrorWithName<ErrorCode::Preset::ContainerAddingPresetFailed>(raising, location, item);
            break;
        case Result::ContainerDeletingPresetFailed:
            raisePresetErrorWithName<ErrorCode::Preset::ContainerDeletingPresetFailed>(raising, location, item);
            break;
        case Result::FileSavePresetFailed:
            raisePresetErrorWithName<ErrorCode::Preset::FileSavePresetFailed>(raising, location, item);
            break;
        case Result::FileDeletePresetFailed:
            raisePresetErrorWithName<ErrorCode::Preset::FileDeletePresetFailed>(raising, location, item);
            break;
        // The action passed in is ignored here, so reportError does not raise for this result
        // either, and loading goes on with the presets that could be read.
        case Result::FileLoadPresetFailed:
            raisePresetError<ErrorCode::Preset::FileLoadPresetFailed>(CheckAction::ReportError, location);
            break;
        case Result::MaxPresetLimitReached:
            raisePresetError<ErrorCode::Preset::MaxPresetLimitReached>(raising, location);
            break;
        case Result::NoFactoryPresetsFound:
            raisePresetError<ErrorCode::Preset::NoFactoryPresetsFound>(raising, location);
            break;
        case Result::InvalidPreset:
        // Both share the general error, which is raised without a preset name.
        case Result::PresetNotFound:
            raisePresetError<ErrorCode::Internal::GeneralError>(raising, location);
            break;
        case Result::Ok:
        default: break;
    }
}
} // namespace

void VxPresetHandlerEH::reportError(Result result, VxSourceLocationInfo location, std::shared_ptr<VxPresetItem> item)
{
    if (!isPresetFailure(result))
    {
        // A negated string literal is false, so the assertion fails whenever it is reached. Ok
        // lands here too, which is why reportErrorIfAny filters it out first.
        VX_ASSERT(!"Preset error not handled for VxErrorHandler.");
        return;
    }
    raisePresetResultError(result, CheckAction::ReportAndRaiseError, location, item);
}

void VxPresetHandlerEH::registerError(Result result, VxSourceLocationInfo location, std::shared_ptr<VxPresetItem> item)
{
    if (!isPresetFailure(result))
    {
        VX_ASSERT(!"Preset error not handled for VxErrorHandler.");
        return;
    }
    // The caller carries on after this, as when surplus user presets are left out at the start.
    raisePresetResultError(result, CheckAction::ReportError, location, item);
}

// Lets callers pass on whatever result they have. After a failure that raises, the caller's
// following lines do not run.
void VxPresetHandlerEH::reportErrorIfAny(Result result, VxSourceLocationInfo location,
                                         std::shared_ptr<VxPresetItem> item)
{
    if (result == Result::Ok)
        return;
    reportError(result, location, item);
}
} // namespace VX::Preset
