/*
 * Creates the test groups of a run, arranges them in suites and picks those the run asks for.
 * createTestCases fills the map by id, createTestSuites builds the suites from that map, and
 * getScheduledTestCases reads both, so they have to be called in this order. The map, the suites
 * and the returned list share the same group objects.
 */
#include "Test/AutomatedTest/VxAutomatedTestCasesRegistry.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"

#include <algorithm>

namespace VX::Test::AutomatedTest
{
namespace
{
void logRegistryLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelTrace, VxLogCategory::Test, line);
}
} // namespace

VxAutomatedTestCasesRegistry::VxAutomatedTestCasesRegistry(VxAutomatedTestRunServices::GroupCreator createGroup)
    : m_create_group(std::move(createGroup))
{
}

const std::vector<TestCasesId>& VxAutomatedTestCasesRegistry::getCreationOrder()
{
    static const std::vector<TestCasesId> order{
        TestCasesId::TrackProcessing,   TestCasesId::ProjectProcessing, TestCasesId::GrooveProcessing,
        TestCasesId::ErrorHandling,     TestCasesId::Settings,          TestCasesId::Playback,
        TestCasesId::FunctionalityTest, TestCasesId::Internal,          TestCasesId::Custom,
        TestCasesId::Presets,           TestCasesId::Dialogs};
    return order;
}

const std::vector<TestCasesId>& VxAutomatedTestCasesRegistry::getAllTestsOrder()
{
    // Differs from the creation order in one place: Presets comes before Custom.
    static const std::vector<TestCasesId> order{
        TestCasesId::TrackProcessing,   TestCasesId::ProjectProcessing, TestCasesId::GrooveProcessing,
        TestCasesId::ErrorHandling,     TestCasesId::Settings,          TestCasesId::Playback,
        TestCasesId::FunctionalityTest, TestCasesId::Internal,          TestCasesId::Presets,
        TestCasesId::Custom,            TestCasesId::Dialogs};
    return order;
}

void VxAutomatedTestCasesRegistry::createTestCases()
{
    for (const auto id : getCreationOrder())
    {
        auto group = m_create_group(id);
        if (group == nullptr)
            continue;
        group->setName(getTestCasesIdName(id));
        // The key is the id the group itself reports. The group can still be asked for it here,
        // because std::move is only a cast and the pointer is emptied by the assignment
        // afterwards.
        m_test_cases[group->getTestCasesId()] = std::move(group);
    }
}

void VxAutomatedTestCasesRegistry::createTestSuites()
{
    auto& allTests = m_test_suites[TestType::AllTests];
    // Cleared so that a second call rebuilds the suite instead of doubling it.
    allTests.clear();
    // Indexing an id without a group adds a null entry to the map and to the suite;
    // getScheduledTestCases drops it.
    for (const auto id : getAllTestsOrder())
        allTests.push_back(m_test_cases[id]);
    m_test_suites[TestType::FunctionalityTest] = {m_test_cases[TestCasesId::FunctionalityTest]};
}

VxAutomatedTestCasesRegistry::GroupList
VxAutomatedTestCasesRegistry::getScheduledTestCases(const VxTestExecutionParameters& parameters)
{
    GroupList scheduled;
    // A test type without a suite yields an empty list, because indexing the map inserts one.
    if (parameters.m_test_type != TestType::CustomTest)
        scheduled = m_test_suites[parameters.m_test_type];
    else
    {
        for (const auto id : parameters.m_test_cases)
        {
            const auto found = m_test_cases.find(id);
            // An id without a group (Unknown or beyond) would give the runner nothing to run.
            if (found == m_test_cases.end() || found->second == nullptr)
                continue;
            logRegistryLine("Scheduled test case : " + getTestCasesIdName(id));
            scheduled.push_back(found->second);
        }
    }
    // A suite entry whose group was not created is not run either.
    scheduled.erase(std::remove(scheduled.begin(), scheduled.end(), nullptr), scheduled.end());
    return scheduled;
}
} // namespace VX::Test::AutomatedTest
