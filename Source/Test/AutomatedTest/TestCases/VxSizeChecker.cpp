/*
 * Takes the expected preset counts once at construction and compares them in check() with fresh
 * counts from the same handler. The handler is kept as a plain pointer and asked again on each
 * check, so it must outlive the checker. The delta shifts the user and the whole count alike,
 * while the factory count has to stay as it was.
 */
#include "Test/AutomatedTest/TestCases/VxSizeChecker.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Test/Utilities/VxTestVerify.h"

namespace VX::Test::AutomatedTest
{
namespace
{
std::int64_t sizeCheckerPresetCount(Preset::VxIPresetHandler& preset_handler, Preset::PresetType type)
{
    return static_cast<std::int64_t>(preset_handler.getPresets(type).size());
}
} // namespace

VxSizeChecker::VxSizeChecker(Preset::VxIPresetHandler* preset_handler, std::int64_t delta)
    : m_preset_handler(preset_handler)
{
    if (!checksEnabled())
        return;
    // Without a handler every check fails.
    m_active = true;
    Util::VxTestVerify::verify(m_preset_handler != nullptr);
    if (m_preset_handler == nullptr)
        return;
    // With 3 user, 10 factory and 13 presets in all, a delta of 1 expects 4, 10 and 14.
    m_expected_user_presets = sizeCheckerPresetCount(*m_preset_handler, Preset::PresetType::User) + delta;
    m_expected_factory_presets = sizeCheckerPresetCount(*m_preset_handler, Preset::PresetType::Factory);
    m_expected_all_presets = sizeCheckerPresetCount(*m_preset_handler, Preset::PresetType::Both) + delta;
}

VxSizeChecker::~VxSizeChecker() = default;

void VxSizeChecker::check() const
{
    // A checker built while the switch was off holds no expected counts, so it stays silent even
    // if the switch is on by now.
    if (!m_active || !checksEnabled())
        return;
    Util::VxTestVerify::verify(m_preset_handler != nullptr);
    if (m_preset_handler == nullptr)
        return;
    Util::VxTestVerify::verify(sizeCheckerPresetCount(*m_preset_handler, Preset::PresetType::User)
                               == m_expected_user_presets);
    Util::VxTestVerify::verify(sizeCheckerPresetCount(*m_preset_handler, Preset::PresetType::Both)
                               == m_expected_all_presets);
    Util::VxTestVerify::verify(sizeCheckerPresetCount(*m_preset_handler, Preset::PresetType::Factory)
                               == m_expected_factory_presets);
}

bool& VxSizeChecker::checksEnabled()
{
    static bool enabled = true;
    return enabled;
}
} // namespace VX::Test::AutomatedTest
