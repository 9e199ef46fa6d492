#pragma once

#include "../ProjectData/ProjectSettings/ProjectSettingsTestSupport.h"

#include "Components/Presets/VxPreset.h"
#include "Components/Presets/detail/VxPresetCache.h"
#include "Components/Presets/detail/VxPresetItem.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Quorvin::Test
{
// The hash of a text as presets fold it: every byte as a signed character.
inline std::uint64_t presetTextRecipe(const std::string& text)
{
    SettingsHashRecipe recipe;
    for (const char byte : text)
        recipe.foldInt(static_cast<signed char>(byte));
    return recipe.value();
}

// A placed, valid record.
inline std::shared_ptr<VX::Preset::VxPreset> placedPreset(const std::string& name, std::int32_t position,
                                                         VX::Preset::PresetType type = VX::Preset::PresetType::User)
{
    auto preset = std::make_shared<VX::Preset::VxPreset>(name);
    preset->setPositionIndex(position);
    preset->setPresetType(type);
    return preset;
}

// Settings items need the change-notification dispatcher; the presets need the process-wide preset cache,
// which the fixture makes and releases again. Assertions are reported and execution goes on.
class PresetFixture : public ProjectSettingsFixture
{
protected:
    PresetFixture() { VX::Preset::VxPresetCache::createInstance(); }
    void TearDown() override
    {
        VX::Preset::VxPresetCache::releaseInstance();
        ProjectSettingsFixture::TearDown();
    }

    static VX::Preset::VxPresetCache& cache() { return *VX::Preset::VxPresetCache::getInstance(); }

    // A placed item with default settings.
    static std::shared_ptr<VX::Preset::VxPresetItem> placedItem(const std::string& name, std::int32_t position,
                                                               VX::Preset::PresetType type)
    {
        auto item = std::make_shared<VX::Preset::VxPresetItem>();
        item->setPreset(placedPreset(name, position, type));
        return item;
    }

    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    LogCapture m_log;
};
} // namespace Quorvin::Test
