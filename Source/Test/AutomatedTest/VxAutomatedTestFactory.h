#pragma once

#include "Test/AutomatedTest/VxIAutomatedTestFactory.h"

namespace VX::Test::AutomatedTest
{
// The automated-test factory: one helper and one executor for every run of the process. It ignores run
// levels.
class VxAutomatedTestFactory : public VxIAutomatedTestFactory
{
public:
    // The executor looks the test manager up: the test manager must exist.
    VxAutomatedTestFactory();
    ~VxAutomatedTestFactory() override;

    void setRunLevel(RunLevel runLevel) override;
    std::shared_ptr<VxAutomatedTestHelper> getAutomatedTestHelper() const override;
    std::shared_ptr<VxAutomatedTestCaseExecutor> getTestCaseExecutor() const override;

private:
    std::shared_ptr<VxAutomatedTestHelper> m_helper;
    std::shared_ptr<VxAutomatedTestCaseExecutor> m_executor;
};
} // namespace VX::Test::AutomatedTest
