#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quorvin::Test
{
// Repeats each print their own summary, so a failure in an early repeat sits far above the last lines of a long
// run, where only the last repeat's "PASSED" shows. This lists every failed check of every repeat once more at the
// very end: the test, its repeat, the place and the first line of the message.
class FailureSummary : public testing::EmptyTestEventListener
{
public:
    void OnTestIterationStart(const testing::UnitTest& unitTest, int iteration) override;
    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestPartResult(const testing::TestPartResult& result) override;
    void OnTestEnd(const testing::TestInfo& test) override;
    void OnTestProgramEnd(const testing::UnitTest& unitTest) override;

    const std::vector<std::string>& lines() const { return m_lines; }
    // The summary as printed at the end: empty when nothing failed.
    std::string text() const;

private:
    static constexpr const char* outsideATest = "(outside a test)";

    int m_iteration = 0;
    std::string m_test = outsideATest;
    std::vector<std::string> m_lines;
};
} // namespace Quorvin::Test
