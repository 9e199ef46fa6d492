#pragma once

#include "Test/AutomatedTest/VxAutomatedTestRunServices.h"

#include <memory>

namespace VX::Test
{
class VxITestManager;
}

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestCaseExecutor;
class VxAutomatedTestHelper;
struct VxTestExecutionParameters;

// One automated test run on the run thread: prepares the application, runs the scheduled groups once or in
// a loop, logs their timing and restores the application, whichever way the run ends.
class VxAutomatedTestRunner
{
public:
    // Takes the executor and the helper from the automated-test factory, the test manager from the registry.
    explicit VxAutomatedTestRunner(VxAutomatedTestRunServices services = VxAutomatedTestRunServices::makeDefault());
    ~VxAutomatedTestRunner();
    VxAutomatedTestRunner(const VxAutomatedTestRunner&) = delete;
    VxAutomatedTestRunner& operator=(const VxAutomatedTestRunner&) = delete;

    // The whole run; an exception of the set-up, a group or the end steps leaves it to the caller.
    void run(std::shared_ptr<VxTestExecutionParameters> parameters);

private:
    class EndStepsGuard;

    void initialise();
    void runPasses();
    void deinitialise();

    std::shared_ptr<VxAutomatedTestCaseExecutor> m_executor;
    VxITestManager* m_test_manager = nullptr;
    std::shared_ptr<VxTestExecutionParameters> m_parameters;
    std::shared_ptr<VxAutomatedTestHelper> m_helper;
    VxAutomatedTestRunServices m_services;
    bool m_passes_started = false;
};
} // namespace VX::Test::AutomatedTest
