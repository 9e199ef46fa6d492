#pragma once

namespace VX::Test::AutomatedTest
{
// Runs the test commands of a test case: checks that testing is active, honours a stop request, counts and
// logs every command.
class VxAutomatedTestCaseExecutor
{
public:
    VxAutomatedTestCaseExecutor() = default;
};
} // namespace VX::Test::AutomatedTest
