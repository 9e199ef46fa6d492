#pragma once

#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

#include <memory>
#include <string>
#include <vector>

namespace VX::Preset
{
class VxIPresetHandler;
class VxPreset;
} // namespace VX::Preset

namespace VX::Test::AutomatedTest
{
// The group of the preset test cases: applies every factory preset and the default, adds, renames, duplicates
// and deletes presets in bulk and moves the default mark through all presets, all directly on the preset
// handler. Another group may build an object of its own and run shortTest() inside one of its test cases.
class VxAutomatedTestCases_Presets : public VxAutomatedTestCasesBase
{
public:
    using PresetPointer = std::shared_ptr<Preset::VxPreset>;

    // Looks up the preset handler and takes the list of factory presets once.
    VxAutomatedTestCases_Presets();
    ~VxAutomatedTestCases_Presets() override;

    // shortTest, then bulkTest(50).
    void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) override;

    // applyAllFactoryPresets, bulkTest(10) and testDefault; the default preset of before is the default
    // again afterwards, also when a check fails.
    void shortTest();

    void applyAllFactoryPresets();
    void bulkTest(int count);
    void testDefault();

    // The first preset with the default mark; empty (after an assertion) when none has it.
    PresetPointer getDefaultPreset();

private:
    // Takes the project-data write lock; an empty preset is not restored.
    void restoreDefaultPreset(const PresetPointer& default_preset);
    PresetPointer addUserPreset(std::string name);
    void modifyMetadata(const PresetPointer& preset, const std::string& name, const std::string& description);
    PresetPointer duplicatePreset(const PresetPointer& preset);
    void deletePreset(const PresetPointer& preset);
    void changeSettingsCheck(const std::vector<PresetPointer>& presets);

    Preset::VxIPresetHandler* m_preset_handler = nullptr;
    std::vector<PresetPointer> m_factory_presets;
};
} // namespace VX::Test::AutomatedTest
