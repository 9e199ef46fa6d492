#include "Support/FailureSummary.h"

#include <cstdio>
#include <sstream>

namespace Quorvin::Test
{
namespace
{
constexpr std::size_t messageLength = 300;

std::string currentTestName()
{
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "(outside a test)";
}

std::string firstLineOf(const char* message)
{
    std::string line(message != nullptr ? message : "");
    line = line.substr(0, line.find('\n'));
    if (line.size() > messageLength)
        line = line.substr(0, messageLength) + "…";
    return line;
}
} // namespace

void FailureSummary::OnTestIterationStart(const testing::UnitTest&, int iteration)
{
    m_iteration = iteration;
}

void FailureSummary::OnTestPartResult(const testing::TestPartResult& result)
{
    if (!result.failed())
        return;
    std::ostringstream line;
    line << currentTestName() << " (repeat " << m_iteration + 1 << ") at "
         << (result.file_name() != nullptr ? result.file_name() : "?") << ":" << result.line_number() << ": "
         << firstLineOf(result.message());
    m_lines.push_back(line.str());
}

std::string FailureSummary::text() const
{
    if (m_lines.empty())
        return {};
    std::ostringstream summary;
    summary << "Failed checks of all repeats (" << m_lines.size() << "):\n";
    for (const auto& line : m_lines)
        summary << "  " << line << "\n";
    return summary.str();
}

void FailureSummary::OnTestProgramEnd(const testing::UnitTest&)
{
    const auto summary = text();
    if (!summary.empty())
        std::fputs(summary.c_str(), stdout);
    std::fflush(stdout);
}
} // namespace Quorvin::Test
