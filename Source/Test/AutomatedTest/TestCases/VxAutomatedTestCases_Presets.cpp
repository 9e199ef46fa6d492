#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Presets.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"

namespace VX::Test::AutomatedTest
{
VxAutomatedTestCases_Presets::VxAutomatedTestCases_Presets()
    : VxAutomatedTestCasesBase(TestCasesId::Presets),
      m_preset_handler(InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>())
{
    if (m_preset_handler != nullptr)
        m_factory_presets = m_preset_handler->getPresets(Preset::PresetType::Factory);
}

VxAutomatedTestCases_Presets::~VxAutomatedTestCases_Presets() = default;

// The test cases are filled in step by step; until then the group runs none.
void VxAutomatedTestCases_Presets::runTestCases(std::shared_ptr<VxTestExecutionParameters> /*parameters*/)
{
}

void VxAutomatedTestCases_Presets::shortTest()
{
}

void VxAutomatedTestCases_Presets::applyAllFactoryPresets()
{
}

void VxAutomatedTestCases_Presets::bulkTest(int /*count*/)
{
}

void VxAutomatedTestCases_Presets::testDefault()
{
}

VxAutomatedTestCases_Presets::PresetPointer VxAutomatedTestCases_Presets::getDefaultPreset()
{
    return {};
}

VxAutomatedTestCases_Presets::PresetPointer VxAutomatedTestCases_Presets::addUserPreset(std::string /*name*/)
{
    return {};
}

void VxAutomatedTestCases_Presets::modifyMetadata(const PresetPointer& /*preset*/, const std::string& /*name*/,
                                                  const std::string& /*description*/)
{
}

VxAutomatedTestCases_Presets::PresetPointer VxAutomatedTestCases_Presets::duplicatePreset(const PresetPointer& /*preset*/)
{
    return {};
}

void VxAutomatedTestCases_Presets::deletePreset(const PresetPointer& /*preset*/)
{
}

void VxAutomatedTestCases_Presets::changeSettingsCheck(const std::vector<PresetPointer>& /*presets*/)
{
}
} // namespace VX::Test::AutomatedTest
