/*
 * Exercises the preset handler by applying, adding, renaming, duplicating and deleting presets and
 * by moving the default mark, and compares the handler's own list with what was asked for. The
 * test steps hold the project-data write lock while they call the handler, and the helpers they
 * use rely on that lock and on a handler already checked for null. The bulk step collects the
 * presets it makes, edits and checks them and deletes them at its end. Since the default step
 * moves the default mark, the short run remembers the default preset first and puts it back last.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Presets.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Presets/VxPreset.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/AutomatedTest/TestCases/VxSizeChecker.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxStopwatch.h"
#include "Utilities/VxUnits.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace VX::Test::AutomatedTest
{
namespace
{
void presetsTestVerifyOk(Preset::Result result)
{
    Util::VxTestVerify::verify(result == Preset::Result::Ok);
}

// The handler's current record of the preset; the test's copies keep the marks of the moment they were made.
VxAutomatedTestCases_Presets::PresetPointer presetsTestStoredRecord(Preset::VxIPresetHandler& preset_handler,
                                                                    const VX::Util::VxUuid& id)
{
    // The search goes by id because a name does not identify a preset: bulkTest gives all its user
    // presets the same name. An unknown id ends in an empty pointer.
    for (auto& preset : preset_handler.getPresets(Preset::PresetType::Both))
        if (preset != nullptr && preset->getId() == id)
            return preset;
    return {};
}

// An id that the handler does not know gives false, the same answer as an unmodified preset; true
// therefore also proves that the record exists.
bool presetsTestSettingsDiffer(Preset::VxIPresetHandler& preset_handler, const VX::Util::VxUuid& id)
{
    const auto stored = presetsTestStoredRecord(preset_handler, id);
    return stored != nullptr && stored->isModified();
}

// Raises the project's minimum land by 0.001; the caller holds the project-data write lock.
void presetsTestRaiseMinLand()
{
    const ProjectHandling::VxProjectDataAccess access(ProjectHandling::AccessType::Write);
    auto& min_land = access.getProjectSettings().m_layout.m_pitch_control.m_min_land;
    // The step is added in thousandths: 0.05 becomes 50, then 51, then 0.051. Each further call
    // adds another step.
    const double value = min_land.get().value();
    min_land.set(VX::Util::Units::millimeter_t((value * 1000 + 1) / 1000),
                 Ostrel::Typewrapper::NotificationOptions::SendNotification,
                 Ostrel::Typewrapper::ChangeOrigin::Setter);
}

void logPresetsTestLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelTrace, VxLogCategory::Test, line);
}
} // namespace

VxAutomatedTestCases_Presets::VxAutomatedTestCases_Presets()
    : VxAutomatedTestCasesBase(TestCasesId::Presets),
      // Without a preset service (a program that builds the groups only to list them) every test case fails.
      m_preset_handler(InterfaceManager::isInterfaceRegistered<Preset::VxIPresetHandler>()
                           ? InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>()
                           : nullptr)
{
    // Presets that the tests add later are not in this list, so every run works on the same
    // factory presets.
    if (m_preset_handler != nullptr)
        m_factory_presets = m_preset_handler->getPresets(Preset::PresetType::Factory);
}

VxAutomatedTestCases_Presets::~VxAutomatedTestCases_Presets() = default;

void VxAutomatedTestCases_Presets::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    // These tests use no parameter, so this function's share of the object is given up before the
    // long runs.
    parameters.reset();
    shortTest();
    // Needs no restore of its own, because bulkTest does not move the default mark.
    bulkTest(50);
}

void VxAutomatedTestCases_Presets::shortTest()
{
    // Read before the first step, because testDefault leaves the mark on the last preset it
    // visited.
    const auto default_preset = getDefaultPreset();
    try
    {
        applyAllFactoryPresets();
        bulkTest(10);
        testDefault();
    }
    catch (...)
    {
        // The failure that ended the test cases leaves; a failing restore is only logged.
        try
        {
            // Unwinding has already released the write lock of the failed step, so
            // restoreDefaultPreset takes its own. The inner try keeps a second exception from
            // replacing the first.
            restoreDefaultPreset(default_preset);
        }
        catch (...)
        {
            logPresetsTestLine("Restoring the default preset after a failed test failed as well");
        }
        throw;
    }
    restoreDefaultPreset(default_preset);
}

void VxAutomatedTestCases_Presets::restoreDefaultPreset(const PresetPointer& default_preset)
{
    // Without a default before there is nothing to restore.
    if (default_preset == nullptr || m_preset_handler == nullptr)
        return;
    const ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    m_preset_handler->setDefaultPreset(default_preset);
}

void VxAutomatedTestCases_Presets::applyAllFactoryPresets()
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    Util::VxTestVerify::verify(m_preset_handler != nullptr);
    // A failed verification does not have to end the test case, so the pointer is tested again
    // before it is used.
    if (m_preset_handler == nullptr)
        return;
    const ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    for (const auto& preset : m_factory_presets)
    {
        if (preset == nullptr)
            continue;
        // Each preset is applied twice in a row and the second result is verified: applying
        // settings that were applied a moment ago must still give Ok. The default preset below is
        // handled the same way.
        m_preset_handler->applyPreset(preset->getId());
        presetsTestVerifyOk(m_preset_handler->applyPreset(preset->getId()));
    }
    // The default comes last, so the project does not keep the settings of the last factory
    // preset.
    m_preset_handler->applyDefaultPreset();
    presetsTestVerifyOk(m_preset_handler->applyDefaultPreset());
}

// Makes count user presets and count copies of the first factory preset: bulkTest(10) adds 20
// presets and deletes the same 20, which leaves the handler's list at its old size when all calls
// succeed.
void VxAutomatedTestCases_Presets::bulkTest(int count)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    Util::VxTestVerify::verify(m_preset_handler != nullptr);
    if (m_preset_handler == nullptr)
        return;
    const ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    // The times below are those of the preset operations alone.
    const juce::ScopedValueSetter<bool> no_size_checks(VxSizeChecker::checksEnabled(), false);

    std::vector<PresetPointer> added_presets;
    std::vector<PresetPointer> copies;
    VX::Util::VxStopwatch stopwatch("Presets bulk test");
    // Without factory presets this is empty. duplicatePreset then reports the failure, and the
    // other helpers pass over the empty pointer it returns.
    const PresetPointer first_factory_preset = m_factory_presets.empty() ? nullptr : m_factory_presets.front();
    for (int i = 0; i < count; ++i)
    {
        setTestStatusSubText(std::to_string(i));
        added_presets.push_back(addUserPreset("MyUserPreset"));
        modifyMetadata(added_presets.back(), "TestPreset", "MyNewDesc");
        copies.push_back(duplicatePreset(first_factory_preset));
        modifyMetadata(copies.back(), "TestFPreset", "MyNewFDesc");
    }
    stopwatch.addPoint("After add/modify_metadata");
    // This call passes only if all presets of the handler are marked modified, the user presets
    // included, so the second call normally finds nothing left to raise.
    changeSettingsCheck(copies);
    changeSettingsCheck(added_presets);
    stopwatch.addPoint("After add/modify_setting");

    for (const auto& preset : added_presets)
        deletePreset(preset);
    for (const auto& preset : copies)
        deletePreset(preset);
    stopwatch.report();
}

void VxAutomatedTestCases_Presets::testDefault()
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    Util::VxTestVerify::verify(m_preset_handler != nullptr);
    if (m_preset_handler == nullptr)
        return;
    const ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
    for (const auto& preset : m_preset_handler->getPresets(Preset::PresetType::Both))
    {
        if (preset == nullptr)
            continue;
        // The expected change is 0: moving the mark must neither add nor remove a preset.
        const VxSizeChecker size_checker(m_preset_handler, 0);
        presetsTestVerifyOk(m_preset_handler->setDefaultPreset(preset));
        // The list is fetched again because the records of the outer loop may carry old marks.
        // With three presets and the second as the new default, the marks must read false, true,
        // false, so an old mark left behind fails as well as a missing new one.
        for (const auto& other : m_preset_handler->getPresets(Preset::PresetType::Both))
            Util::VxTestVerify::verify(other != nullptr && other->isDefaultPreset() == (other->getId() == preset->getId()));
        size_checker.check();
    }
}

VxAutomatedTestCases_Presets::PresetPointer VxAutomatedTestCases_Presets::getDefaultPreset()
{
    PresetPointer default_preset;
    if (m_preset_handler != nullptr)
    {
        for (const auto& preset : m_preset_handler->getPresets(Preset::PresetType::Both))
        {
            if (preset != nullptr && preset->isDefaultPreset())
            {
                default_preset = preset;
                break;
            }
        }
    }
    VX_ASSERT(default_preset.operator bool());
    return default_preset;
}

VxAutomatedTestCases_Presets::PresetPointer VxAutomatedTestCases_Presets::addUserPreset(std::string name)
{
    if (name.empty())
        name = "AT: New added preset";
    // Created before the call, so that check() has the earlier number of presets to compare with.
    // The second argument is the expected change: 1 for an add or duplicate, 0 for an edit, -1 for
    // a deletion. bulkTest switches these checks off while it runs.
    const VxSizeChecker size_checker(m_preset_handler, 1);
    PresetPointer new_preset;
    presetsTestVerifyOk(m_preset_handler->addPreset(Preset::PresetType::User, std::move(name), new_preset));
    size_checker.check();
    return new_preset;
}

void VxAutomatedTestCases_Presets::modifyMetadata(const PresetPointer& preset, const std::string& name,
                                                  const std::string& description)
{
    // A failed add or duplicate that did not end the test case left no preset.
    if (preset == nullptr)
        return;
    const VxSizeChecker size_checker(m_preset_handler, 0);
    preset->setDescription(description);
    preset->setName(name);
    presetsTestVerifyOk(m_preset_handler->modifyPreset(preset, 0));
    // The record is looked up again by id, so the comparison reads what the handler keeps and not
    // the object changed above.
    const auto stored = presetsTestStoredRecord(*m_preset_handler, preset->getId());
    Util::VxTestVerify::verify(stored != nullptr && stored->getName() == name && stored->getDescription() == description);
    size_checker.check();
}

VxAutomatedTestCases_Presets::PresetPointer VxAutomatedTestCases_Presets::duplicatePreset(const PresetPointer& preset)
{
    // An empty preset is a failure here, unlike in modifyMetadata and deletePreset, because it
    // means that there was nothing to copy.
    Util::VxTestVerify::verify(preset != nullptr);
    if (preset == nullptr)
        return {};
    const VxSizeChecker size_checker(m_preset_handler, 1);
    PresetPointer copy;
    presetsTestVerifyOk(m_preset_handler->duplicatePreset(preset, copy));
    size_checker.check();
    return copy;
}

void VxAutomatedTestCases_Presets::deletePreset(const PresetPointer& preset)
{
    // An empty pointer comes from an add or duplicate that has already failed its own check, so it
    // is not reported again.
    if (preset == nullptr)
        return;
    const VxSizeChecker size_checker(m_preset_handler, -1);
    presetsTestVerifyOk(m_preset_handler->deletePreset(preset));
    size_checker.check();
}

void VxAutomatedTestCases_Presets::changeSettingsCheck(const std::vector<PresetPointer>& presets)
{
    // The setting is raised only for a preset whose record is not marked yet. If the first raise
    // marks them all, ten presets cause one step of 0.001 and not ten.
    for (const auto& preset : presets)
        if (preset != nullptr && !presetsTestSettingsDiffer(*m_preset_handler, preset->getId()))
            presetsTestRaiseMinLand();
    // The check covers the handler's whole list and not only the presets passed in, since the
    // changed setting belongs to the project and not to one preset.
    for (const auto& preset : m_preset_handler->getPresets(Preset::PresetType::Both))
        Util::VxTestVerify::verify(preset != nullptr && preset->isModified());
}
} // namespace VX::Test::AutomatedTest
