#include "Support/FailureSummary.h"

#include <cstdio>
#include <sstream>

namespace Quorvin::Test
{
namespace
{
constexpr std::size_t messageLength = 300;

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

// The name comes from the test's start: a result is reported while the framework holds its own lock, and asking it
// for the current test then waits for that lock for ever.
void FailureSummary::OnTestStart(const testing::TestInfo& test)
{
    m_test = std::string(test.test_suite_name()) + "." + test.name();
}

void FailureSummary::OnTestEnd(const testing::TestInfo&)
{
    m_test = outsideATest;
}

void FailureSummary::OnTestPartResult(const testing::TestPartResult& result)
{
    if (!result.failed())
        return;
    std::ostringstream line;
    line << m_test << " (repeat " << m_iteration + 1 << ") at "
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
