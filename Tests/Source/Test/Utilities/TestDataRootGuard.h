#pragma once

#include "Test/Utilities/VxTestingDataFiles.h"

#include <string>

namespace Quorvin::Test
{
// Sets the process-wide test data root while it lives and then puts the earlier one back.
class TestDataRootGuard
{
public:
    explicit TestDataRootGuard(const std::string& root)
        : m_previous(VX::Test::Util::VxTestingDataFiles::getTestDataFolder())
    {
        VX::Test::Util::VxTestingDataFiles::setTestDataFolder(root);
    }
    ~TestDataRootGuard() { VX::Test::Util::VxTestingDataFiles::setTestDataFolder(m_previous); }

    TestDataRootGuard(const TestDataRootGuard&) = delete;
    TestDataRootGuard& operator=(const TestDataRootGuard&) = delete;

private:
    std::string m_previous;
};
} // namespace Quorvin::Test
