#pragma once

#include "Components/Presets/VxPreset.h"
#include "Components/Presets/detail/VxPresetResult.h"
#include "InterfaceManagement/Interfaceable.h"
#include "Utilities/VxUuid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::Preset
{
// The preset service as the user interface and the project handling reach it. It loads the presets when the
// run level becomes Initializing (setRunLevel) and announces every change of the preset list with
// PresetsChanged. Callers only ever hold copies of the records: a changed copy changes nothing until it is
// handed back to modifyPreset. Every operation answers Ok or ends by raising its error.
class VxIPresetHandler : public Interfaceable, public InterfaceClass<VxIPresetHandler>
{
public:
    using PresetVector = std::vector<std::shared_ptr<VxPreset>>;

    ~VxIPresetHandler() override = default;

    // A preset of the type (User or Factory) with the name and the current project settings, saved to its
    // file; new_preset receives a copy of its record.
    virtual Result addPreset(PresetType preset_type, std::string preset_name,
                             std::shared_ptr<VxPreset>& new_preset) = 0;
    // A user preset with the settings of the given one, named after it with " Copy" (" Copy 2", " Copy 3" …
    // while a preset has that name); duplicated_preset must be empty on entry and receives a copy of the new record.
    virtual Result duplicatePreset(std::shared_ptr<VxPreset> preset_to_duplicate,
                                   std::shared_ptr<VxPreset>& duplicated_preset) = 0;
    // Deletes the preset's file, then the preset.
    virtual Result deletePreset(std::shared_ptr<VxPreset> preset) = 0;
    // Kind 0 or 2: takes name and description of the record; 1: takes the current project settings; any
    // other kind only saves the preset again. The caller holds the project-data lock.
    virtual Result modifyPreset(std::shared_ptr<VxPreset> preset, std::int32_t modification_kind) = 0;
    // Makes the preset the default and writes the application settings file; the caller holds the
    // project-data write lock.
    virtual Result setDefaultPreset(std::shared_ptr<VxPreset> preset) = 0;
    // Exchanges the preset's position with that of the preset of its kind steps places away, towards lower
    // positions (direction 1) or higher ones (2).
    virtual Result changePosition(const Util::VxUuid& preset_id, std::int32_t direction, std::int32_t steps) = 0;
    // Copies of the presets of the kind (User, Factory or Both), ordered by position index. Only once the
    // presets are loaded.
    virtual PresetVector getPresets(PresetType preset_type) = 0;
    // Applies the preset's settings to the project; the caller holds the project-data write lock.
    virtual Result applyPreset(const Util::VxUuid& preset_id) = 0;
    // Applies the default preset (the first factory preset when the default is gone) to the project; the
    // caller holds the project-data write lock. PresetNotFound when there is no preset to apply.
    virtual Result applyDefaultPreset() = 0;
};
} // namespace VX::Preset
