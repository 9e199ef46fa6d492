#pragma once

#include "Components/Presets/VxPreset.h"
#include "InterfaceManagement/Interfaceable.h"

#include <memory>
#include <vector>

namespace VX::Preset
{
// The preset service as the user interface and the project handling reach it. It loads the presets when the
// run level becomes Initializing (setRunLevel) and announces every change of the preset list with
// PresetsChanged.
class VxIPresetHandler : public Interfaceable, public InterfaceClass<VxIPresetHandler>
{
public:
    using PresetVector = std::vector<std::shared_ptr<VxPreset>>;
    // What applyDefaultPreset answers when no preset could be applied.
    static constexpr int NoPresetApplied = 9;

    ~VxIPresetHandler() override = default;

    // Copies of the presets of the kind (User, Factory or Both), ordered by position index. Only once the
    // presets are loaded.
    virtual PresetVector getPresets(PresetType preset_type) = 0;
    // Applies the default preset to the project settings; the caller holds the project-data write lock.
    // Answers 0 when it was applied.
    virtual int applyDefaultPreset() = 0;
};
} // namespace VX::Preset
