/*
 * Records failed assertions for a test: while an object lives, the assertion mode is set to user
 * action and a pushed callback stores the function and expression of each failure for the test to
 * read.
 */
#pragma once

#include "Support/LogCapture.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <string>
#include <vector>

namespace Quorvin::Test
{
// Collects the failed checks while it lives, whatever mode was set before.
class LegacyAssertionRecorder
{
public:
    LegacyAssertionRecorder() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        // The callback holds this, so the object must not be copied, and the destructor pops it
        // before m_reports is destroyed.
        VX::Util::VxAssertionControl::pushUserAction([this](VxSourceLocationInfo location, const char* expression) {
            m_reports.push_back({location.getFunction(), expression});
        });
    }
    ~LegacyAssertionRecorder() { VX::Util::VxAssertionControl::popUserAction(); }
    LegacyAssertionRecorder(const LegacyAssertionRecorder&) = delete;
    LegacyAssertionRecorder& operator=(const LegacyAssertionRecorder&) = delete;

    struct Report
    {
        std::string function;
        std::string expression;
    };
    const std::vector<Report>& reports() const { return m_reports; }

private:
    Quorvin::Test::LogCapture m_log;
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
    std::vector<Report> m_reports;
};
} // namespace Quorvin::Test
