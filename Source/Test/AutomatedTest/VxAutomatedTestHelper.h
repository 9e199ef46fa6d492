#pragma once

namespace VX::Test::AutomatedTest
{
// The waits, events and project helpers that the test commands and test cases share.
class VxAutomatedTestHelper
{
public:
    VxAutomatedTestHelper() = default;
};
} // namespace VX::Test::AutomatedTest
