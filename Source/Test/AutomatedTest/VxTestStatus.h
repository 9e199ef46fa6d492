#pragma once

#include <string>

// The status line of a running automated test: "<last delivered message>   <state>   <step>   <test> | <sub-text>"
// with a progress value, posted as UpdateStatusInfo. The values are process-wide, behind one lock, and
// keep their values between runs. Every function may be called from any thread; a caller that holds the
// automated-test helper's state lock may call them (that lock is always taken first).
namespace VX::Test::AutomatedTest
{
// The prefix of the test-case group names that the line leaves out.
inline constexpr const char* testCasesClassPrefix = "VxAutomatedTestCases_";
// The scope that setTestStatusTestName leaves out.
inline constexpr const char* testScopePrefix = "VX::Test::AutomatedTest::";

// Posts the line with the progress value while testing is active and a test name is set.
void reportTestStatus();
void refreshTestStatus();
// Shows the helper's current state.
void refreshTestStatusState();
// Stores the step, empties the sub-text, reports.
void setTestStepStatus(const std::string& step);
void setTestStatusTestName(const std::string& name);
void setTestStatusSubText(const std::string& subText);
void setTestProgress(double progress);
// Store the progress without reporting.
void setTestProgressValue(double progress);
void resetTestProgress();
void hideTestProgress();
// Posts a blank line with the value 200, whether or not testing is active; the values stay.
void clearTestStatus();

// The state the line shows; the helper's state tracking writes it.
void setTestStatusDisplayedState(int state);

// The text of the line from the current values, as reportTestStatus posts it.
std::string buildTestStatusLine();
} // namespace VX::Test::AutomatedTest
