#pragma once

#include <string>

namespace Quorvin::Test
{
// Gives the test process a private HOME, XDG folders and TMPDIR below a fresh folder, removed at exit,
// so no test sees the user's files or another test's leftovers.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::string& getRoot() const { return m_root; }

private:
    std::string m_root;
};
} // namespace Quorvin::Test
