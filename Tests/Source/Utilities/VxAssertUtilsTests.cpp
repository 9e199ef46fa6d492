/*
 * Makes checks fail on purpose and compares what the assertion control writes to the log and how
 * it reacts in each mode. The small site functions hold the checks and return true only if
 * execution goes on after them, so a test sets a mode, calls a site and then reads the return
 * value, the exception or the captured log. A failing check first writes two report entries, and
 * what its mode adds comes after them. Mode, error hook and user actions are global state, which
 * the fixture saves and puts back around each test.
 */
#include "Support/LogCapture.h"
#include "Util/DebuggerBreak.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxAssertionException.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <easylogging++.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VX::Util;
using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace AssertTestSites
{
// Stays 0 until assertionSite() has run, so expected texts that contain it must be built after
// that call.
int lineOfCheck = 0;

// A function with a failing check; it answers whether execution went on after the check.
bool assertionSite(int value)
{
    // The check has to stay on the very next line, or the expected line number in the reports is
    // off.
    lineOfCheck = __LINE__ + 1;
    VX_ASSERT(value > 1);
    return true;
}

// This and the sites below are separate functions because the report names the function that holds
// the check. With the shared condition, 2 passes and 0 or 1 fails.
bool preconditionSite(int value)
{
    VX_PRECONDITION(value > 1);
    return true;
}

bool postconditionSite(int value)
{
    VX_POSTCONDITION(value > 1);
    return true;
}

// Returns true even in a mode that throws, as this form of the check writes its report and leaves
// the mode aside.
bool reportOnlySite(int value)
{
    VX_ASSERT_REPORT_ONLY(value > 1);
    return true;
}

bool unreachableSite()
{
    // A string literal is a non-null pointer, so its negation is always false and the check fails
    // on every call. The text reaches the report as part of the expression.
    VX_ASSERT(!"Unknown FinishState");
    return true;
}
} // namespace AssertTestSites

namespace
{
// Holds what the hook was given, so that a test can look at it after the exception has ended the
// call.
struct HookCall
{
    std::string text;
    VxSourceLocationInfo location;
};
// Lives outside the fixture because the hook is installed as a plain function pointer and can't
// capture a test object. SetUp() empties it.
std::vector<HookCall> hookCalls;

void recordingHook(const std::string& text, const VxSourceLocationInfo& location)
{
    // The call is recorded before the throw, since nothing after the throw would run. The
    // exception type differs from the assertion exception, so a test can tell that it came from
    // the hook.
    hookCalls.push_back({text, location});
    throw std::runtime_error("raised through the error handler");
}

class VxAssertUtilsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The depth is saved as well as the mode, so TearDown() removes just the actions that the
        // test itself pushed.
        m_mode = VxAssertionControl::getAssertionMode();
        m_user_action_depth = VxAssertionControl::getUserActionDepth();
        hookCalls.clear();
    }

    void TearDown() override
    {
        // Runs after a failed ASSERT too, so a test that ends early leaves no mode, hook or action
        // to the next one. Pushed actions may refer to local variables of the finished test body
        // and must be gone before another check could call them.
        VxAssertionControl::setAssertionMode(m_mode);
        VxAssertionControl::setThrowVxErrorHook(nullptr);
        while (VxAssertionControl::getUserActionDepth() > m_user_action_depth)
            VxAssertionControl::popUserAction();
    }

    static void skipWithDebugger()
    {
        if (Ostrel::Lib::Util::isDebuggerAttached())
            GTEST_SKIP() << "a debugger would get the trap";
    }

    // The messages after the two report entries.
    std::vector<std::string> linesAfterReport() const
    {
        const auto all = m_capture.messages();
        // With fewer than two messages, begin() + 2 would go past the end, so the answer is an
        // empty list. An empty list can thus also mean that there was no report; tests that need
        // the difference check the message count first.
        return all.size() < 2 ? std::vector<std::string>() : std::vector<std::string>(all.begin() + 2, all.end());
    }

    LogCapture m_capture;
    VxAssertionMode m_mode = VxAssertionMode::AssertionsEnabled;
    std::size_t m_user_action_depth = 0;
};
} // namespace

TEST_F(VxAssertUtilsTest, ReportHasItsLinesInOrderAndTheFunctionGoesOn)
{
    VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
    EXPECT_TRUE(AssertTestSites::assertionSite(1));

    const auto lines = m_capture.lines();
    // Stops the test here if the count is wrong, because the lines below index into the list. Two
    // entries also show that this mode adds no line of its own.
    ASSERT_EQ(lines.size(), 2u);
    // The report gives the bare file name without its directory and puts "()" after the function
    // name.
    const std::string expectedReport = "[ErrorHandl] \nAssertion occurred in : VxAssertUtilsTests.cpp:" +
                                       std::to_string(AssertTestSites::lineOfCheck) +
                                       " --- AssertTestSites::assertionSite()\n"
                                       "Assertion mode        : AssertionsEnabled\n"
                                       "Expression failed     : value > 1";
    EXPECT_THAT(lines[0].message, EndsWith(expectedReport));
    EXPECT_THAT(lines[1].message, HasSubstr("[ErrorHandl] Assertion. StackTrace:\n"));
    const std::string header = "Assertion. StackTrace:\n";
    // Cuts off the log prefix and the header, so that only the newlines of the trace are counted.
    // The frames depend on the build and the platform, hence a lower bound and no exact text.
    const auto trace = lines[1].message.substr(lines[1].message.find(header) + header.size());
    EXPECT_GE(std::count(trace.begin(), trace.end(), '\n'), 3) << "one back-trace line per frame: " << trace;
    EXPECT_EQ(lines[0].level, static_cast<int>(el::Level::Error));
    EXPECT_EQ(lines[1].level, static_cast<int>(el::Level::Error));
}

TEST_F(VxAssertUtilsTest, AllThreeFormsReportTheSameWayAndPassingChecksAreSilent)
{
    VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
    EXPECT_TRUE(AssertTestSites::preconditionSite(2));
    EXPECT_TRUE(AssertTestSites::postconditionSite(2));
    EXPECT_TRUE(m_capture.messages().empty());

    // Each failing check writes two entries, so the three reports start at indices 0, 2 and 4.
    EXPECT_TRUE(AssertTestSites::preconditionSite(0));
    EXPECT_TRUE(AssertTestSites::postconditionSite(0));
    EXPECT_TRUE(AssertTestSites::unreachableSite());
    const auto messages = m_capture.messages();
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_THAT(messages[0], HasSubstr("--- AssertTestSites::preconditionSite()\n"));
    EXPECT_THAT(messages[2], HasSubstr("--- AssertTestSites::postconditionSite()\n"));
    EXPECT_THAT(messages[4], EndsWith("Expression failed     : !\"Unknown FinishState\""));
}

TEST_F(VxAssertUtilsTest, ModesThatLetTheFunctionGoOn)
{
    skipWithDebugger();
    // One row per mode: the name expected in the report and the exact lines expected after it.
    struct Case
    {
        VxAssertionMode mode;
        std::string reportedName;
        std::vector<std::string> linesAfterReport;
    };
    const std::string trapSkipped = "[ErrorHandl] Breakpoint trap skipped: no debugger attached";
    // The values 9 and -1 match no enumerator and give an empty name, both in the report and at
    // the end of the mode line. The last two rows also reach the breakpoint trap; UserAction does
    // so because no action has been pushed here.
    const std::vector<Case> cases = {
        {VxAssertionMode::AssertionsDisabled, "AssertionsDisabled", {"[   General] Assert mode set to AssertionsDisabled"}},
        {VxAssertionMode::Unknown, "Unknown", {"[   General] Assert mode set to Unknown"}},
        {static_cast<VxAssertionMode>(9), "", {"[   General] Assert mode set to "}},
        {static_cast<VxAssertionMode>(-1), "", {"[   General] Assert mode set to "}},
        {VxAssertionMode::DebugBreak, "DebugBreak", {"[   General] Assert mode set to DebugBreak", trapSkipped}},
        {VxAssertionMode::UserAction, "UserAction", {"[   General] Assert mode set to UserAction", trapSkipped}},
    };
    for (const auto& c : cases)
    {
        // Without this, the messages of earlier rows would shift the indices, and messages[0]
        // would still be the first row's report.
        m_capture.clear();
        VxAssertionControl::setAssertionMode(c.mode);
        EXPECT_TRUE(AssertTestSites::assertionSite(0)) << c.reportedName;
        const auto messages = m_capture.messages();
        ASSERT_GE(messages.size(), 2u);
        // The line breaks on both sides pin the whole line, so an empty expected name matches only
        // an empty name and not just any mode.
        EXPECT_THAT(messages[0], HasSubstr("\nAssertion mode        : " + c.reportedName + "\n"));
        const auto after = linesAfterReport();
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(after.size(), c.linesAfterReport.size()) << c.reportedName;
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_THAT(after[i], EndsWith(c.linesAfterReport[i])) << c.reportedName;
    }
}

TEST_F(VxAssertUtilsTest, ThrowExceptionModeThrowsAnEmptyAssertionException)
{
    // The exception carries neither text nor location, so the details of the failed check are
    // found only in the log entries written before the throw.
    VxAssertionControl::setAssertionMode(VxAssertionMode::ThrowException);
    try
    {
        AssertTestSites::preconditionSite(0);
        FAIL() << "the check must throw";
    }
    catch (const VxAssertionException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "");
        EXPECT_TRUE(exception.getLocation().getFile().empty());
        EXPECT_TRUE(exception.getLocation().getFunction().empty());
    }
    EXPECT_THAT(linesAfterReport(), ElementsAre(EndsWith("Assert mode set to ThrowException")));
}

TEST_F(VxAssertUtilsTest, ReportOnlyFormNeverReacts)
{
    // A throwing mode makes a reaction visible: it would leave the site before its return. Exactly
    // two messages show that the mode line is missing as well.
    VxAssertionControl::setAssertionMode(VxAssertionMode::ThrowException);
    EXPECT_TRUE(AssertTestSites::reportOnlySite(0));
    const auto messages = m_capture.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[0], HasSubstr("--- AssertTestSites::reportOnlySite()\n"));
}

TEST_F(VxAssertUtilsTest, ThrowViaErrorHandlerCallsTheInstalledHook)
{
    VxAssertionControl::setAssertionMode(VxAssertionMode::ThrowVxErrorViaEH);
    VxAssertionControl::setThrowVxErrorHook(&recordingHook);
    // The exception thrown by the hook passes through the check to the caller, so the site never
    // returns.
    EXPECT_THROW(AssertTestSites::assertionSite(0), std::runtime_error);

    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].text, "Assert in VxAssertUtilsTests.cpp:" + std::to_string(AssertTestSites::lineOfCheck) +
                                     " --- AssertTestSites::assertionSite()");
    // The location handed to the hook is the place inside the assertion code that calls it. The
    // place of the failed check is found only in the text.
    EXPECT_EQ(hookCalls[0].location.getFunction(), "VX::Util::VxAssertionControl::throwVxError");
    EXPECT_THAT(hookCalls[0].location.getFile(), EndsWith("Source/Utilities/VxAssertUtils.cpp"));
    EXPECT_THAT(linesAfterReport(), ElementsAre(EndsWith("Assert mode set to ThrowVxErrorViaEH")));
}

TEST_F(VxAssertUtilsTest, ThrowViaErrorHandlerWithoutHookWritesOnlyTheModeLineAndGoesOn)
{
    // Relies on no hook being installed, which TearDown() ensures after each test.
    VxAssertionControl::setAssertionMode(VxAssertionMode::ThrowVxErrorViaEH);
    EXPECT_TRUE(AssertTestSites::assertionSite(0));
    EXPECT_THAT(linesAfterReport(), ElementsAre(EndsWith("[   General] Assert mode set to ThrowVxErrorViaEH")));
}

TEST_F(VxAssertUtilsTest, UserActionModeRunsTheInnermostAction)
{
    std::vector<std::string> calls;
    // The action pushed last is the one that runs, and the outer one isn't called after it. Both
    // refer to the local list, which is why TearDown() has to pop them.
    VxAssertionControl::pushUserAction([&](VxSourceLocationInfo, const char*) { calls.push_back("outer"); });
    VxAssertionControl::pushUserAction([&](VxSourceLocationInfo location, const char* expression) {
        calls.push_back(location.getFunction() + " | " + expression);
    });
    VxAssertionControl::setAssertionMode(VxAssertionMode::UserAction);

    EXPECT_TRUE(AssertTestSites::assertionSite(0));
    // Compared before the direct call below, which runs the same action again and would add "f |
    // x" to the list.
    EXPECT_THAT(calls, ElementsAre("AssertTestSites::assertionSite | value > 1"));
    EXPECT_TRUE(VxAssertionControl::invokeUserAction(VxSourceLocationInfo("f.cpp", 1, "f"), "x"));
}

TEST_F(VxAssertUtilsTest, EmptyUserActionTrapsAndAnswersFalse)
{
    skipWithDebugger();
    // An empty action still takes the top place on the stack, but there is nothing to call, so the
    // answer is false and the trap is reached. No check has failed, so there are no report entries
    // before its message.
    VxAssertionControl::pushUserAction({});
    EXPECT_FALSE(VxAssertionControl::invokeUserAction(VxSourceLocationInfo("f.cpp", 1, "f"), "x"));
    EXPECT_THAT(m_capture.messages(), ElementsAre(EndsWith("Breakpoint trap skipped: no debugger attached")));
}

TEST_F(VxAssertUtilsTest, ModeNames)
{
    // Pins the numeric value of each mode along with its name, so reordering the enumerators
    // breaks this test. The values 7 and -1 lie just outside the range on either side.
    const std::pair<int, const char*> cases[] = {{0, "Unknown"},           {1, "AssertionsEnabled"},
                                                 {2, "AssertionsDisabled"}, {3, "ThrowVxErrorViaEH"},
                                                 {4, "ThrowException"},     {5, "DebugBreak"},
                                                 {6, "UserAction"},         {7, ""},
                                                 {-1, ""}};
    for (const auto& [value, name] : cases)
        EXPECT_EQ(getAssertionModeName(static_cast<VxAssertionMode>(value)), name) << value;
}

TEST_F(VxAssertUtilsTest, NestedChangersRestoreWhatTheyFound)
{
    // Each changer puts back the mode it found, not a fixed default: the inner one returns to
    // DebugBreak, the outer one to AssertionsDisabled. The direct setter writes no message, so the
    // four expected lines come from the changers alone. Switching to DebugBreak doesn't trap.
    VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsDisabled);
    {
        VxTemporaryAssertionModeChanger outer(VxAssertionMode::DebugBreak);
        EXPECT_EQ(VxAssertionControl::getAssertionMode(), VxAssertionMode::DebugBreak);
        {
            VxTemporaryAssertionModeChanger inner(VxAssertionMode::ThrowException);
            EXPECT_EQ(VxAssertionControl::getAssertionMode(), VxAssertionMode::ThrowException);
        }
        EXPECT_EQ(VxAssertionControl::getAssertionMode(), VxAssertionMode::DebugBreak);
    }
    EXPECT_EQ(VxAssertionControl::getAssertionMode(), VxAssertionMode::AssertionsDisabled);
    EXPECT_THAT(m_capture.messages(),
                ElementsAre(EndsWith("[   General] VxTemporaryAssertionModeChanger. Assert mode will be set to DebugBreak"),
                            EndsWith("VxTemporaryAssertionModeChanger. Assert mode will be set to ThrowException"),
                            EndsWith("VxTemporaryAssertionModeChanger. Assert mode will be restored to DebugBreak"),
                            EndsWith("VxTemporaryAssertionModeChanger. Assert mode will be restored to "
                                     "AssertionsDisabled")));
}

TEST_F(VxAssertUtilsTest, ChangerToUserActionTrapsButSetsAndRestoresTheMode)
{
    skipWithDebugger();
    VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
    {
        // The trap message stands between the set and restore lines although no check fails, so it
        // comes from the switch to UserAction itself. The mode is still in force afterwards.
        VxTemporaryAssertionModeChanger changer(VxAssertionMode::UserAction);
        EXPECT_EQ(VxAssertionControl::getAssertionMode(), VxAssertionMode::UserAction);
    }
    EXPECT_EQ(VxAssertionControl::getAssertionMode(), VxAssertionMode::AssertionsEnabled);
    EXPECT_THAT(m_capture.messages(),
                ElementsAre(EndsWith("Assert mode will be set to UserAction"),
                            EndsWith("Breakpoint trap skipped: no debugger attached"),
                            EndsWith("Assert mode will be restored to AssertionsEnabled")));
}
