#include "ExecutorTestSupport.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Support/LogCapture.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Presets.h"
#include "Test/AutomatedTest/TestCases/VxSizeChecker.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using VX::ErrorHandling::ErrorCode;
using VX::Preset::PresetType;
using VX::Preset::Result;
using VX::Preset::VxPreset;
using VX::Test::AutomatedTest::VxAutomatedTestCases_Presets;
using VX::Test::AutomatedTest::VxSizeChecker;
using VX::Test::Util::VxTestVerify;
using VX::Util::VxUuid;
using testing::ElementsAre;

// An in-memory preset service that keeps a journal of the changes asked of it. The project's settings differ
// from every preset, so every settings-differ mark is set. Hooks let a test break it at chosen points.
class JournalPresetHandler : public VX::Preset::VxIPresetHandler
{
public:
    JournalPresetHandler(const std::vector<std::string>& factory_names, const std::vector<std::string>& user_names)
    {
        for (const auto& name : factory_names)
            store(name, PresetType::Factory);
        for (const auto& name : user_names)
            store(name, PresetType::User);
        if (!m_records.empty())
            m_default_id = m_records.front().getId();
    }

    void setRunLevel(RunLevel) override {}

    PresetVector getPresets(PresetType type) override
    {
        PresetVector presets;
        for (const auto& record : m_records)
        {
            if (!record.isOfType(type))
                continue;
            auto copy = std::make_shared<VxPreset>(record);
            copy->setIsDefaultPreset(record.getId() == m_default_id || record.getId() == m_stale_default_id);
            copy->setModified(true);
            presets.push_back(copy);
        }
        return presets;
    }

    Result addPreset(PresetType type, std::string name, std::shared_ptr<VxPreset>& new_preset) override
    {
        m_journal.push_back("add " + name + (VxSizeChecker::checksEnabled() ? " checked" : ""));
        if (m_failing_adds)
            return Result::ContainerAddingPresetFailed;
        new_preset = std::make_shared<VxPreset>(store(name, type));
        return Result::Ok;
    }

    Result duplicatePreset(std::shared_ptr<VxPreset> source, std::shared_ptr<VxPreset>& copy) override
    {
        m_journal.push_back("duplicate " + source->getName());
        copy = std::make_shared<VxPreset>(store(source->getName() + " Copy", PresetType::User));
        return Result::Ok;
    }

    Result deletePreset(std::shared_ptr<VxPreset> preset) override
    {
        m_journal.push_back("delete " + find(preset->getId()).getName());
        m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                       [&](const VxPreset& record) { return record.getId() == preset->getId(); }),
                        m_records.end());
        return Result::Ok;
    }

    Result modifyPreset(std::shared_ptr<VxPreset> preset, std::int32_t kind) override
    {
        EXPECT_EQ(kind, 0);
        auto& record = find(preset->getId());
        record.setName(preset->getName());
        record.setDescription(preset->getDescription());
        m_journal.push_back("modify " + record.getName() + "/" + record.getDescription());
        return Result::Ok;
    }

    Result setDefaultPreset(std::shared_ptr<VxPreset> preset) override
    {
        EXPECT_TRUE(VX::ProjectHandling::VxProjectDataLock::isHeldByCurrentThread());
        const std::string name = preset ? find(preset->getId()).getName() : std::string("<none>");
        m_defaults.push_back(name);
        if (m_leave_old_default_mark)
            m_stale_default_id = m_default_id;
        m_default_id = preset ? preset->getId() : VxUuid();
        if (m_defaults.size() == m_corrupt_at_default)
            store("Sneaked in", PresetType::User);
        return Result::Ok;
    }

    Result changePosition(const VxUuid&, std::int32_t, std::int32_t) override { return Result::Ok; }

    Result applyPreset(const VxUuid& id) override
    {
        m_applied.push_back(find(id).getName());
        return m_apply_result;
    }

    Result applyDefaultPreset() override
    {
        m_applied.push_back("default");
        return Result::Ok;
    }

    std::vector<std::string> names(PresetType type)
    {
        std::vector<std::string> result;
        for (const auto& preset : getPresets(type))
            result.push_back(preset->getName());
        return result;
    }

    VxPreset& store(const std::string& name, PresetType type)
    {
        VxPreset record(name);
        record.setPresetType(type);
        record.setPositionIndex(static_cast<std::int32_t>(m_records.size()) + 1);
        m_records.push_back(record);
        return m_records.back();
    }

    VxPreset& find(const VxUuid& id)
    {
        const auto found = std::find_if(m_records.begin(), m_records.end(),
                                        [&](const VxPreset& record) { return record.getId() == id; });
        if (found == m_records.end())
            throw std::out_of_range("no such preset");
        return *found;
    }

    std::vector<VxPreset> m_records;
    VxUuid m_default_id;
    VxUuid m_stale_default_id;
    std::vector<std::string> m_journal;
    std::vector<std::string> m_defaults;
    std::vector<std::string> m_applied;
    Result m_apply_result = Result::Ok;
    bool m_failing_adds = false;
    bool m_leave_old_default_mark = false;
    std::size_t m_corrupt_at_default = 0;
};

// The preset group with its preparation and clean-up steps recorded in place of the new projects.
class RecordingPresetsGroup : public VxAutomatedTestCases_Presets
{
public:
    void preSteps(const VxSourceLocationInfo& location) override { steps.push_back("pre " + shortName(location)); }
    void postSteps(const VxSourceLocationInfo& location) override
    {
        EXPECT_FALSE(VX::ProjectHandling::VxProjectDataLock::isHeldByCurrentThread())
            << "the test case's lock is released before its clean-up";
        EXPECT_TRUE(VxSizeChecker::checksEnabled());
        steps.push_back("post " + shortName(location));
    }

    static std::string shortName(const VxSourceLocationInfo& location)
    {
        const std::string prefix = "VX::Test::AutomatedTest::VxAutomatedTestCases_Presets::";
        const std::string& function = location.getFunction();
        return function.rfind(prefix, 0) == 0 ? function.substr(prefix.size()) : "unexpected " + function;
    }

    std::vector<std::string> steps;
};

class VxAutomatedTestCasesPresetsTests : public testing::Test
{
protected:
    void SetUp() override { VxTestVerify::setVerificationMode(1); }

    void TearDown() override
    {
        EXPECT_TRUE(VxSizeChecker::checksEnabled());
        EXPECT_FALSE(VX::ProjectHandling::VxProjectDataLock::isHeldByCurrentThread());
    }

    std::vector<std::string> stopwatchLines() const
    {
        std::vector<std::string> lines;
        for (const auto& text : m_log.texts())
            if (text.rfind("Presets bulk test", 0) == 0)
                lines.push_back(text.substr(0, text.find("  ")));
        return lines;
    }

    Quorvin::Test::ScopedTestRunSwitches m_switches;
    Quorvin::Test::ScopedErrorHandlerOn m_errors;
    Quorvin::Test::LogCapture m_log;
    Quorvin::Test::ExecutorTestManager m_manager;
    Quorvin::Test::ScopedTestInterface<VX::Test::VxITestManager> m_manager_registration{m_manager};
    Quorvin::Test::ExecutorTestFactory m_factory;
    Quorvin::Test::ScopedTestInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory> m_factory_registration{
        m_factory};
    JournalPresetHandler m_handler{{"Factory A", "Factory B"}, {"Mine"}};
    Quorvin::Test::ScopedTestInterface<VX::Preset::VxIPresetHandler> m_handler_registration{m_handler};
};

TEST_F(VxAutomatedTestCasesPresetsTests, SizeCheckerComparesEachCountAtItsExplicitCheck)
{
    struct Case
    {
        const char* label;
        std::int64_t delta;
        std::function<void(JournalPresetHandler&)> step;
        bool fails;
    };
    const std::vector<Case> cases{
        {"no change expected and none made", 0, [](JournalPresetHandler&) {}, false},
        {"one user preset expected and added", 1, [](JournalPresetHandler& h) { h.store("New", PresetType::User); },
         false},
        {"one preset fewer expected and removed", -1, [](JournalPresetHandler& h) { h.m_records.pop_back(); }, false},
        {"a user preset added where none was expected", 0,
         [](JournalPresetHandler& h) { h.store("New", PresetType::User); }, true},
        {"a factory preset in place of the expected user preset", 1,
         [](JournalPresetHandler& h) { h.store("New", PresetType::Factory); }, true},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        JournalPresetHandler handler({"Factory A"}, {"Mine"});
        const VxSizeChecker checker(&handler, test_case.delta);
        test_case.step(handler);
        EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { checker.check(); }),
                  test_case.fails ? ErrorCode::Test::AutomatedTestFailed : ErrorCode::NotSet);
    }
}

TEST_F(VxAutomatedTestCasesPresetsTests, SizeCheckerIsQuietWhileSwitchedOffAndNeverThrowsFromItsDestructor)
{
    JournalPresetHandler handler({"Factory A"}, {});
    {
        const juce::ScopedValueSetter<bool> off(VxSizeChecker::checksEnabled(), false);
        const VxSizeChecker checker(&handler, 0);
        handler.store("New", PresetType::User);
        EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { checker.check(); }), ErrorCode::NotSet);
    }
    {
        // Built while off, checked while on: it took no counts, so it has nothing to compare.
        std::optional<VxSizeChecker> checker;
        {
            const juce::ScopedValueSetter<bool> off(VxSizeChecker::checksEnabled(), false);
            checker.emplace(&handler, 0);
        }
        handler.store("Newer", PresetType::User);
        EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { checker->check(); }), ErrorCode::NotSet);
    }

    // A corrupted checker left unchecked by a failing step: the step's own failure leaves, nothing ends the
    // process.
    std::string leaving;
    try
    {
        const VxSizeChecker checker(&handler, 0);
        handler.store("Newest", PresetType::User);
        throw std::runtime_error("the step's own failure");
    }
    catch (const std::runtime_error& error)
    {
        leaving = error.what();
    }
    EXPECT_EQ(leaving, "the step's own failure");
}

TEST_F(VxAutomatedTestCasesPresetsTests, BulkTestOfNoPresetsStillLogsItsPointsAndDuration)
{
    RecordingPresetsGroup group;
    group.bulkTest(0);

    EXPECT_THAT(stopwatchLines(), ElementsAre("Presets bulk test, Point: Start",
                                              "Presets bulk test, Point: After add/modify_metadata",
                                              "Presets bulk test, Point: After add/modify_setting",
                                              "Presets bulk test, Duration"));
    EXPECT_THAT(group.steps, ElementsAre("pre bulkTest", "post bulkTest"));
    EXPECT_TRUE(m_handler.m_journal.empty());
}

TEST_F(VxAutomatedTestCasesPresetsTests, BulkTestRenamesCopiesAndDeletesWhatItMadeWithoutSizeChecks)
{
    RecordingPresetsGroup group;
    group.bulkTest(2);

    EXPECT_THAT(m_handler.m_journal,
                ElementsAre("add MyUserPreset", "modify TestPreset/MyNewDesc", "duplicate Factory A",
                            "modify TestFPreset/MyNewFDesc", "add MyUserPreset", "modify TestPreset/MyNewDesc",
                            "duplicate Factory A", "modify TestFPreset/MyNewFDesc", "delete TestPreset",
                            "delete TestPreset", "delete TestFPreset", "delete TestFPreset"));
    EXPECT_THAT(m_handler.names(PresetType::Both), ElementsAre("Factory A", "Factory B", "Mine"));
    EXPECT_EQ(stopwatchLines().size(), 4U);
    EXPECT_THAT(group.steps, ElementsAre("pre bulkTest", "post bulkTest"));
}

// Only when a failed check does not leave the test case (no error handler yet) does a failed add leave an
// empty preset behind: the following steps pass it by.
TEST_F(VxAutomatedTestCasesPresetsTests, BulkTestPassesByPresetsThatAFailedAddLeftEmpty)
{
    const bool was_on = VX::ErrorHandling::VxErrorHandler::isInitialized();
    VX::ErrorHandling::VxErrorHandler::shutdown();
    m_handler.m_failing_adds = true;
    RecordingPresetsGroup group;
    group.bulkTest(1);
    if (was_on)
        VX::ErrorHandling::VxErrorHandler::initialize();

    EXPECT_THAT(m_handler.m_journal, ElementsAre("add MyUserPreset", "duplicate Factory A",
                                                 "modify TestFPreset/MyNewFDesc", "delete TestFPreset"));
    EXPECT_THAT(group.steps, ElementsAre("pre bulkTest", "post bulkTest"));
}

TEST_F(VxAutomatedTestCasesPresetsTests, ShortTestMovesTheDefaultThroughAllPresetsAndRestoresIt)
{
    RecordingPresetsGroup group;
    group.shortTest();

    EXPECT_THAT(m_handler.m_applied,
                ElementsAre("Factory A", "Factory A", "Factory B", "Factory B", "default", "default"));
    EXPECT_THAT(m_handler.m_defaults, ElementsAre("Factory A", "Factory B", "Mine", "Factory A"));
    EXPECT_THAT(group.steps, ElementsAre("pre applyAllFactoryPresets", "post applyAllFactoryPresets",
                                         "pre bulkTest", "post bulkTest", "pre testDefault", "post testDefault"));
    EXPECT_THAT(m_handler.names(PresetType::Both), ElementsAre("Factory A", "Factory B", "Mine"));
}

TEST_F(VxAutomatedTestCasesPresetsTests, AFailedCheckEndsTheShortTestWithTheDefaultRestored)
{
    struct Case
    {
        const char* label;
        std::function<void(JournalPresetHandler&)> breakIt;
        std::vector<std::string> defaults;
        std::vector<std::string> steps;
    };
    const std::vector<std::string> allSteps{"pre applyAllFactoryPresets", "post applyAllFactoryPresets",
                                            "pre bulkTest", "post bulkTest", "pre testDefault", "post testDefault"};
    const std::vector<Case> cases{
        {"applying a preset fails", [](JournalPresetHandler& h) { h.m_apply_result = Result::PresetNotFound; },
         {"Factory A"}, {"pre applyAllFactoryPresets", "post applyAllFactoryPresets"}},
        {"a preset appears between two passes of the default test",
         [](JournalPresetHandler& h) { h.m_corrupt_at_default = 2; }, {"Factory A", "Factory B", "Factory A"},
         allSteps},
        {"the old default keeps its mark", [](JournalPresetHandler& h) { h.m_leave_old_default_mark = true; },
         {"Factory A", "Factory B", "Factory A"}, allSteps},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        JournalPresetHandler handler({"Factory A", "Factory B"}, {"Mine"});
        test_case.breakIt(handler);
        const Quorvin::Test::ScopedTestInterface<VX::Preset::VxIPresetHandler> registration(handler);
        RecordingPresetsGroup group;
        EXPECT_EQ(Quorvin::Test::errorCodeThrownBy([&] { group.shortTest(); }), ErrorCode::Test::AutomatedTestFailed);
        EXPECT_EQ(handler.m_defaults, test_case.defaults);
        EXPECT_EQ(group.steps, test_case.steps);
        EXPECT_FALSE(VX::ProjectHandling::VxProjectDataLock::isHeldByCurrentThread());
    }
}

TEST_F(VxAutomatedTestCasesPresetsTests, WithoutADefaultPresetNothingIsRestored)
{
    const VX::Util::VxTemporaryAssertionModeChanger report_only(VX::Util::VxAssertionMode::AssertionsEnabled);
    m_handler.m_default_id = VxUuid();
    RecordingPresetsGroup group;

    EXPECT_EQ(group.getDefaultPreset(), nullptr);
    EXPECT_TRUE(m_log.contains("default_preset.operator bool()"));
    group.shortTest();
    EXPECT_THAT(m_handler.m_defaults, ElementsAre("Factory A", "Factory B", "Mine"));
}
} // namespace

TEST(VxAutomatedTestCasesPresetsWithoutService, EveryTestCaseFailsItsCheckAndCleansUp)
{
    Quorvin::Test::ScopedTestRunSwitches switches;
    Quorvin::Test::ScopedErrorHandlerOn errors;
    VxTestVerify::setVerificationMode(1);
    Quorvin::Test::ExecutorTestManager manager;
    const Quorvin::Test::ScopedTestInterface<VX::Test::VxITestManager> manager_registration(manager);
    Quorvin::Test::ExecutorTestFactory factory;
    const Quorvin::Test::ScopedTestInterface<VX::Test::AutomatedTest::VxIAutomatedTestFactory> factory_registration(
        factory);
    ASSERT_FALSE(InterfaceManager::isInterfaceRegistered<VX::Preset::VxIPresetHandler>());

    RecordingPresetsGroup group;
    const std::vector<std::pair<std::string, std::function<void()>>> cases{
        {"applyAllFactoryPresets", [&] { group.applyAllFactoryPresets(); }},
        {"bulkTest", [&] { group.bulkTest(1); }},
        {"testDefault", [&] { group.testDefault(); }},
    };
    for (const auto& [name, run] : cases)
    {
        SCOPED_TRACE(name);
        group.steps.clear();
        EXPECT_EQ(Quorvin::Test::errorCodeThrownBy(run), ErrorCode::Test::AutomatedTestFailed);
        EXPECT_THAT(group.steps, ElementsAre("pre " + name, "post " + name));
    }
    EXPECT_TRUE(VxSizeChecker::checksEnabled());
}
