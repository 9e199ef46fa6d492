#pragma once

#include "Test/AutomatedTest/VxTestCasesId.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <memory>
#include <string>

namespace VX::Test
{
class VxITestManager;
}

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestCaseExecutor;
class VxAutomatedTestHelper;
struct VxTestExecutionParameters;

// The base of every group of test cases: the shared tools and the steps around each test case.
class VxAutomatedTestCasesBase
{
public:
    explicit VxAutomatedTestCasesBase(TestCasesId testCasesId);
    virtual ~VxAutomatedTestCasesBase();

    virtual void preSteps(const VxSourceLocationInfo& location);
    virtual void postSteps(const VxSourceLocationInfo& location);
    virtual void runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters) = 0;

    // Reports an assertion for a group without an id of its own.
    TestCasesId getTestCasesId() const;
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    // How deep the running test case is nested in others: 0 outside every test case. Process-wide, used
    // only on the run thread; every run's set-up resets it.
    static int getNestingCount();
    static void resetNestingCount();

protected:
    std::shared_ptr<VxAutomatedTestCaseExecutor> m_executor;
    std::shared_ptr<VxAutomatedTestHelper> m_helper;
    VxITestManager* m_test_manager = nullptr;
    TestCasesId m_test_case_id;
    std::string m_name;

private:
    void prepareNewProject();
    void startNewProject();
    static void setStatusTestName(const std::string& name);
    static void clearStatus();
};
} // namespace VX::Test::AutomatedTest
