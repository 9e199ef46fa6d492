#pragma once

#include "Components/Presets/VxIPresetHandler.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Quorvin::Test
{
// A preset service without presets for the project-handling tests: a new project finds no default preset
// unless the test sets another answer, and so takes the default settings.
class AnsweringPresetHandler : public VX::Preset::VxIPresetHandler
{
public:
    using PresetType = VX::Preset::PresetType;
    using Result = VX::Preset::Result;
    using VxPreset = VX::Preset::VxPreset;

    PresetVector getPresets(PresetType) override { return {}; }
    void setRunLevel(RunLevel) override {}
    Result addPreset(PresetType, std::string, std::shared_ptr<VxPreset>&) override { return Result::Ok; }
    Result duplicatePreset(std::shared_ptr<VxPreset>, std::shared_ptr<VxPreset>&) override { return Result::Ok; }
    Result deletePreset(std::shared_ptr<VxPreset>) override { return Result::Ok; }
    Result modifyPreset(std::shared_ptr<VxPreset>, std::int32_t) override { return Result::Ok; }
    Result setDefaultPreset(std::shared_ptr<VxPreset>) override { return Result::Ok; }
    Result changePosition(const VX::Util::VxUuid&, std::int32_t, std::int32_t) override { return Result::Ok; }
    Result applyPreset(const VX::Util::VxUuid&) override { return Result::PresetNotFound; }
    Result applyDefaultPreset() override { return answer; }

    Result answer = Result::PresetNotFound;
};
} // namespace Quorvin::Test
