#pragma once

#include "Test/AutomatedTest/VxTestCasesId.h"

#include <functional>
#include <memory>

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestCasesBase;
struct VxTestExecutionParameters;

// What a test run does to the application beyond its own bookkeeping: creating a group of test cases,
// checking the test data before the groups run and starting a new empty project at the end. The defaults
// work on the running application; tests replace them to run fake groups without one.
struct VxAutomatedTestRunServices
{
    using GroupCreator = std::function<std::shared_ptr<VxAutomatedTestCasesBase>(TestCasesId)>;
    using TestDataCheck = std::function<void(const VxTestExecutionParameters&)>;
    using NewProject = std::function<void()>;

    // The eleven groups of the application, the checks of the automated-test helper and the NewProject test
    // command through the shared executor.
    static VxAutomatedTestRunServices makeDefault();

    // Creates the group of an id; nothing for an id without a group.
    static std::shared_ptr<VxAutomatedTestCasesBase> createDefaultGroup(TestCasesId testCasesId);

    GroupCreator m_create_group;
    TestDataCheck m_check_test_data;
    NewProject m_new_project;
};
} // namespace VX::Test::AutomatedTest
