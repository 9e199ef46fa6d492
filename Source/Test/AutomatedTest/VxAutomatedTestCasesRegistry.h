#pragma once

#include "Test/AutomatedTest/VxAutomatedTestRunServices.h"
#include "Test/AutomatedTest/VxTestCasesId.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"

#include <map>
#include <memory>
#include <vector>

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestCasesBase;

// The groups of one run by id, the predefined suites by test type, and the choice of the groups to run.
class VxAutomatedTestCasesRegistry
{
public:
    using GroupList = std::vector<std::shared_ptr<VxAutomatedTestCasesBase>>;

    explicit VxAutomatedTestCasesRegistry(
        VxAutomatedTestRunServices::GroupCreator createGroup = &VxAutomatedTestRunServices::createDefaultGroup);

    // Creates the eleven groups, each named after its id.
    void createTestCases();
    // The AllTests and FunctionalityTest suites from the groups created.
    void createTestSuites();
    // The groups the parameters ask for, in run order. An id of a CustomTest run without a group is left out.
    GroupList getScheduledTestCases(const VxTestExecutionParameters& parameters);

    // The order in which the groups are created.
    static const std::vector<TestCasesId>& getCreationOrder();
    // The run order of the AllTests suite.
    static const std::vector<TestCasesId>& getAllTestsOrder();

private:
    VxAutomatedTestRunServices::GroupCreator m_create_group;
    std::map<TestCasesId, std::shared_ptr<VxAutomatedTestCasesBase>> m_test_cases;
    std::map<TestType, GroupList> m_test_suites;
};
} // namespace VX::Test::AutomatedTest
