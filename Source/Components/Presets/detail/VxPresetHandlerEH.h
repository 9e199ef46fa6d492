#pragma once

#include "Components/Presets/detail/VxPresetItem.h"
#include "Components/Presets/detail/VxPresetResult.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <memory>

namespace VX::Preset
{
// Turns the failure results of preset operations into error records.
class VxPresetHandlerEH
{
public:
    // Raises the error of the result at the location: a failed load (FileLoadPresetFailed) is only registered,
    // every other failure is registered and thrown as VxError. The item names the preset for the failures
    // that show a preset name and may be empty for the others. Ok or a value outside the table is an assertion.
    static void reportError(Result result, VxSourceLocationInfo location, std::shared_ptr<VxPresetItem> item);
    // Registers the error of a failure without throwing, for a failure the operation survives.
    static void registerError(Result result, VxSourceLocationInfo location, std::shared_ptr<VxPresetItem> item);
    // Nothing for Ok, else reportError.
    static void reportErrorIfAny(Result result, VxSourceLocationInfo location, std::shared_ptr<VxPresetItem> item);
};
} // namespace VX::Preset
