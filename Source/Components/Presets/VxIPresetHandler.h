#pragma once

#include "InterfaceManagement/Interfaceable.h"

namespace VX::Preset
{
// The preset handler as a new project needs it.
class VxIPresetHandler : public Interfaceable, public InterfaceClass<VxIPresetHandler>
{
public:
    // What applyDefaultPreset answers when no preset could be applied.
    static constexpr int NoPresetApplied = 9;

    ~VxIPresetHandler() override = default;

    // Applies the default preset to the project settings; the caller holds the project-data write lock.
    // Answers 0 when it was applied.
    virtual int applyDefaultPreset() = 0;
};
} // namespace VX::Preset
