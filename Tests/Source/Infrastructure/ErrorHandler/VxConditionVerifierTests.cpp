/*
 * Checks how VxConditionVerifier turns a failed condition into an error record, which is stored
 * and announced by the error handler and then raised inside a VxError. The fixture collects the
 * announced records and hands back the raised one, so tests can compare them by pointer. A test
 * hook shared by all error codes can make holding checks fail; it is set through static calls and
 * outlives a fixture, so TearDown resets it. The last tests cover the forms that check later, or
 * that record without a condition.
 */
#include "ErrorHandlerFixture.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"
#include "Utilities/VxUuid.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace VX::ErrorHandling;

// The record type follows from the error code at compile time, so a wrong mapping stops the build.
static_assert(std::is_same_v<VxErrorDataKindOf<ErrorCode::File::NotFound>, VxErrorData_FileNotFound>);
static_assert(std::is_same_v<VxErrorDataKindOf<ErrorCode::File::AudioSampleRateMismatch>,
                             VxErrorData_AudioSampleRateMismatch>);
static_assert(std::is_same_v<VxErrorDataKindOf<ErrorCode::Internal::LogicError>, VxErrorData_LogicError>);
static_assert(std::is_same_v<VxErrorDataKindOf<ErrorCode::Preset::OverwritingFactoryPresetNotAllowed>,
                             VxErrorData_OverwritingFactoryPresetNotAllowed>);

namespace
{
// A fixed location lets tests compare its whole text, which a real source line would change with
// every edit above it.
const VxSourceLocationInfo loaderLocation("/src/Source/Loader.cpp", 42, "VX::Loader::load");

// Holds its own copies of the texts, so they can be read after the assertion action has returned.
struct ReportedAssertion
{
    std::string function;
    std::string expression;
};

class VxConditionVerifierTest : public ErrorHandlerFixture
{
protected:
    void TearDown() override
    {
        // The hooks refer to locals of the test body, which are gone by now, so hook and switch
        // are reset before anything else is taken down.
        VxConditionVerifierTestHook::setHook({});
        VxConditionVerifierTestHook::setEnabled(false);
        // The action refers to this fixture: it must not outlive the test.
        if (m_mode)
        {
            // m_mode is set only together with the pushed action, so it also tells whether there
            // is one to pop.
            VX::Util::VxAssertionControl::popUserAction();
            m_mode.reset();
        }
        ErrorHandlerFixture::TearDown();
    }

    // Failed checks are reported to the returned list and execution goes on.
    std::vector<ReportedAssertion>& collectAssertions()
    {
        // Call this at most once per test, as TearDown pops a single action. The returned
        // reference stays live: later failures appear in it without another call.
        m_mode.emplace(VX::Util::VxAssertionMode::UserAction);
        VX::Util::VxAssertionControl::pushUserAction([this](VxSourceLocationInfo location, const char* expression) {
            m_assertions.push_back({location.getFunction(), expression});
        });
        return m_assertions;
    }

    // Keeps the order of announcement and leaves out notifications of other types, so its size is
    // the number of errors recorded so far.
    std::vector<ErrorDataPtr> announcedRecords()
    {
        std::vector<ErrorDataPtr> records;
        for (const auto& announcement : announcements())
            if (announcement.type == VxErrorHandler::ErrorOccurred)
                records.push_back(announcement.errorData);
        return records;
    }

    // Null means the action raised nothing, which lets a test check either outcome in one
    // expression. Only VxError is caught; another exception type passes through and fails the
    // test.
    template <typename Action>
    static ErrorDataPtr raisedBy(Action&& action)
    {
        try
        {
            action();
        }
        catch (const VxError& error)
        {
            return error.getErrorData();
        }
        return {};
    }

private:
    std::optional<VX::Util::VxTemporaryAssertionModeChanger> m_mode;
    std::vector<ReportedAssertion> m_assertions;
};
} // namespace

TEST_F(VxConditionVerifierTest, HoldingConditionRecordsAndRaisesNothing)
{
    EXPECT_NO_THROW((VxConditionVerifier<ErrorCode::File::NotFound>(loaderLocation, true, std::string("a.wav"))));
    EXPECT_NO_THROW((VxConditionVerifier<ErrorCode::Internal::LogicError>(loaderLocation, true)));

    EXPECT_TRUE(announcedRecords().empty());
    EXPECT_EQ(VxErrorHandler::getError(ErrorIdUndefined), nullptr);
}

TEST_F(VxConditionVerifierTest, FailingConditionRecordsOnceAndRaisesTheRecordOfItsCode)
{
    const auto raised = raisedBy([] {
        VxConditionVerifier<ErrorCode::File::AudioSampleRateMismatch>(loaderLocation, false, std::string("b.wav"), 44100.0,
                                                                      48000.0);
    });

    ASSERT_NE(raised, nullptr);
    // The raised pointer has the common base type; the cast shows that the record really is of the
    // kind belonging to its code, and gives access to its typed values.
    const auto record = std::dynamic_pointer_cast<VxErrorData_AudioSampleRateMismatch>(raised);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getErrorCode(), ErrorCode::File::AudioSampleRateMismatch);
    EXPECT_EQ(record->getLocation().toString(), loaderLocation.toString());
    EXPECT_EQ(record->getValues(), std::make_tuple(std::string("b.wav"), 44100.0, 48000.0));
    // The stored, the raised and the announced record are one object. ElementsAre compares the
    // shared pointers and would also fail on a second announcement.
    EXPECT_EQ(VxErrorHandler::getError(record->getId()), raised);
    EXPECT_THAT(announcedRecords(), testing::ElementsAre(raised));
}

// Does without the fixture, which would switch the handler on. While the handler is off, a failing
// check does not throw, so the code after it runs as if the condition had held.
TEST(VxConditionVerifierWithoutHandlerTest, FailingConditionDoesNotThrowWhileTheHandlerIsOff)
{
    FakeTranslation translation;
    InterfaceManager::setInterface<VX::Resources::VxITextTranslationHandler>(&translation);
    ASSERT_FALSE(VxErrorHandler::isInitialized());

    EXPECT_NO_THROW((VxConditionVerifier<ErrorCode::Directory::Create>(loaderLocation, false, std::string("/x"))));

    // The interface still points at the local translation, so it has to be removed before the test
    // ends.
    InterfaceManager::removeInterface<VX::Resources::VxITextTranslationHandler>();
}

// With a hook both installed and enabled, a check passes only if the hook's answer and the
// condition are both true; otherwise the condition alone decides. For example, answer true with
// condition false still raises.
TEST_F(VxConditionVerifierTest, TestHookCanOnlyMakeChecksFail)
{
    struct Case
    {
        bool enabled;
        bool installHook;
        bool hookAnswer;
        bool condition;
        bool expectRaised;
    };
    const Case cases[] = {
        {true, true, false, true, true},     // a hook answering false fails a holding check
        {true, true, true, true, false},     // a hook answering true changes nothing
        {true, true, true, false, true},     // ... and never lets a failing check pass
        {true, false, false, true, false},   // enabled without a hook: checks behave normally
        {true, false, false, false, true},
        {false, true, false, true, false},   // installed but not enabled: not consulted
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "enabled " << testCase.enabled << " hook " << testCase.installHook
                                        << " answer " << testCase.hookAnswer << " condition " << testCase.condition);
        std::vector<std::tuple<int, std::string, bool>> calls;
        VxConditionVerifierTestHook::setEnabled(testCase.enabled);
        VxConditionVerifierTestHook::Hook hook;
        if (testCase.installHook)
            hook = [&](int code, VxSourceLocationInfo location, bool condition) {
                calls.emplace_back(code, location.toString(), condition);
                return testCase.hookAnswer;
            };
        // Called in every case, because an empty hook also clears the one from the case before,
        // whose captured locals no longer exist.
        VxConditionVerifierTestHook::setHook(hook);

        const auto raised = raisedBy(
            [&] { VxConditionVerifier<ErrorCode::Preset::MaxPresetLimitReached>(loaderLocation, testCase.condition); });

        EXPECT_EQ(raised != nullptr, testCase.expectRaised);
        // The hook hears the real condition, not an adjusted one, and exactly once per check. If
        // either the switch or the hook is missing, it is not asked.
        if (testCase.enabled && testCase.installHook)
            EXPECT_THAT(calls, testing::ElementsAre(std::make_tuple(int(ErrorCode::Preset::MaxPresetLimitReached),
                                                                    loaderLocation.toString(), testCase.condition)));
        else
            EXPECT_TRUE(calls.empty());
    }
}

TEST_F(VxConditionVerifierTest, HookStateIsReportedAndAppliedWithoutAHook)
{
    EXPECT_FALSE(VxConditionVerifier<ErrorCode::Internal::GeneralError>::isTestHookActive());
    // With the switch off, the true condition comes back unchanged.
    EXPECT_TRUE(VxConditionVerifier<ErrorCode::Internal::GeneralError>::applyTestHook(201, loaderLocation, true));

    VxConditionVerifierTestHook::setEnabled(true);
    EXPECT_FALSE(VxConditionVerifier<ErrorCode::Internal::GeneralError>::isTestHookActive());
    // Enabled without a hook, applyTestHook() answers false even for a true condition. The checks
    // in the table above still behave normally in that state, so isTestHookActive() has to be
    // asked before this answer is used.
    EXPECT_FALSE(VxConditionVerifier<ErrorCode::Internal::GeneralError>::applyTestHook(201, loaderLocation, true));

    VxConditionVerifierTestHook::setHook([](int, VxSourceLocationInfo, bool condition) { return condition; });
    // The hook is one for all codes.
    EXPECT_TRUE(VxConditionVerifier<ErrorCode::File::Open>::isTestHookActive());
    EXPECT_FALSE(VxConditionVerifier<ErrorCode::File::Open>::applyTestHook(53, loaderLocation, false));
}

TEST_F(VxConditionVerifierTest, ChecksReachedInsideTheHookSeeTheirRealCondition)
{
    // The hook makes its own checks, as a hook does that logs or posts through checked code. Put to the hook
    // again they would wait for the mutex this thread holds; they pass or fail on their own condition.
    const VxSourceLocationInfo innerLocation("/src/Source/Inner.cpp", 7, "VX::Inner::check");
    std::vector<std::string> hookedLocations;
    std::vector<bool> innerResults;
    VxConditionVerifierTestHook::setEnabled(true);
    VxConditionVerifierTestHook::setHook([&](int, VxSourceLocationInfo location, bool) {
        hookedLocations.push_back(location.toString());
        // Each run of the hook adds three results: whether the hook is active for this thread, the
        // holding check and the failing check. Hence the expected false, true, false.
        innerResults.push_back(VxConditionVerifier<ErrorCode::Internal::LogicError>::isTestHookActive());
        VxConditionVerifier<ErrorCode::Internal::LogicError> holding(PreparedRecord(), innerLocation);
        innerResults.push_back(holding.check(innerLocation, true));
        // check() answers false instead of raising, so the failing inner check cannot throw out of
        // the hook.
        VxConditionVerifier<ErrorCode::Internal::LogicError> failing(PreparedRecord(), innerLocation);
        innerResults.push_back(failing.check(innerLocation, false));
        // Makes the outer check fail although its condition is true.
        return false;
    });

    const auto raised = raisedBy([] { VxConditionVerifier<ErrorCode::File::Open>(loaderLocation, true, std::string("a")); });

    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->getErrorCode(), ErrorCode::File::Open);
    // A single entry: the inner checks did not reach the hook, or their location would be listed
    // too.
    EXPECT_THAT(hookedLocations, testing::ElementsAre(loaderLocation.toString()));
    EXPECT_THAT(innerResults, testing::ElementsAre(false, true, false));
    // Once the hook has returned, the same thread is put to it again.
    EXPECT_TRUE(VxConditionVerifier<ErrorCode::Internal::LogicError>::isTestHookActive());
    // This condition holds, so the error can only come from the hook. Its inner checks are again
    // not put to it, which leaves the count at two.
    EXPECT_NE(raisedBy([&] { VxConditionVerifier<ErrorCode::Internal::LogicError>(innerLocation, true); }), nullptr);
    EXPECT_EQ(hookedLocations.size(), 2u);
}

TEST_F(VxConditionVerifierTest, AThreadWritingALogBlockIsNotPutToTheHook)
{
    // The hook's log lines wait for the thread that writes a block; that thread must not wait for the hook.
    int hookCalls = 0;
    VxConditionVerifierTestHook::setEnabled(true);
    VxConditionVerifierTestHook::setHook([&](int, VxSourceLocationInfo, bool) {
        ++hookCalls;
        return false;
    });
    {
        // For as long as the guard lives, checks on this thread follow their own condition alone:
        // the holding one passes despite the enabled hook, and the failing one still raises.
        const VxLogBlockGuard block;
        EXPECT_FALSE(VxConditionVerifier<ErrorCode::Internal::LogicError>::isTestHookActive());
        EXPECT_EQ(raisedBy([] { VxConditionVerifier<ErrorCode::Internal::LogicError>(loaderLocation, true); }), nullptr);
        EXPECT_NE(raisedBy([] { VxConditionVerifier<ErrorCode::Internal::LogicError>(loaderLocation, false); }), nullptr);
    }
    EXPECT_EQ(hookCalls, 0);
    // The same holding check that passed inside the block now fails, because the hook is asked
    // again once the guard is gone.
    EXPECT_NE(raisedBy([] { VxConditionVerifier<ErrorCode::Internal::LogicError>(loaderLocation, true); }), nullptr);
    EXPECT_EQ(hookCalls, 1);
}

namespace
{
// Two check sites of different codes; answers how many checks passed.
int runTwoCheckSites()
{
    int passed = 0;
    // Both conditions hold, so only a hook can make a site fail. The two sites must stay on
    // different lines, because the hook below tells them apart by file and line.
    VxConditionVerifier<ErrorCode::File::Corrupt>(VX_SOURCE_LOCATION(), true, std::string("c.qvp"));
    ++passed;
    VxConditionVerifier<ErrorCode::Internal::TryLockError>(VX_SOURCE_LOCATION(), true);
    ++passed;
    return passed;
}
} // namespace

TEST_F(VxConditionVerifierTest, HookFailingEveryLocationOnceReachesEachSiteExactlyOnce)
{
    std::set<std::string> failedLocations;
    VxConditionVerifierTestHook::setEnabled(true);
    VxConditionVerifierTestHook::setHook([&](int, VxSourceLocationInfo location, bool) {
        // insert() reports true in second only for a location not seen before, so the negated
        // answer fails the first visit and lets later ones pass.
        return !failedLocations.insert(location.getFile() + ":" + std::to_string(location.getLine())).second;
    });

    std::vector<std::pair<ErrorCode::Value, std::string>> raised;
    const auto uuid = VX::Util::VxUuid::createRandom();
    // Repeats the work until it raises nothing. Each attempt stops at the first site not yet seen,
    // so runTwoCheckSites() takes three: the first raises Corrupt, the second TryLockError, and
    // the third gets through. The limit of five keeps a site that fails again and again from
    // looping forever.
    auto runUntilClean = [&](const std::function<void()>& work) {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            const auto record = raisedBy(work);
            if (!record)
                return;
            raised.emplace_back(record->getErrorCode(), record->getLocation().getFunction());
        }
        FAIL() << "a location kept failing";
    };
    // The expectation is evaluated only in the attempt that gets through, since a raised error
    // leaves the lambda before it.
    runUntilClean([] { EXPECT_EQ(runTwoCheckSites(), 2); });
    // Here the check sits inside the called function and not in the test, which shows that the
    // hook reaches application code as well.
    runUntilClean([&] { EXPECT_EQ(uuid.getAbbreviatedString().size(), 11u); });

    const std::string sites = "{anonymous}::runTwoCheckSites";
    EXPECT_THAT(raised, testing::ElementsAre(std::make_pair(ErrorCode::File::Corrupt, sites),
                                             std::make_pair(ErrorCode::Internal::TryLockError, sites),
                                             std::make_pair(ErrorCode::Internal::LogicError,
                                                            std::string("VX::Util::VxUuid::getAbbreviatedString"))));
    // Three locations for three raised errors: no site failed twice, and none was visited without
    // its error being seen.
    EXPECT_EQ(failedLocations.size(), 3u);
}

// Splits the work into steps: check() decides and records a failure, and raiseError() throws
// later. The caller has to act on the returned bool, because a failed check() alone does not
// interrupt it.
TEST_F(VxConditionVerifierTest, DefaultFormChecksLaterAndRaisesTheSameRecord)
{
    VxConditionVerifier<ErrorCode::File::Write> verifier;
    EXPECT_TRUE(announcedRecords().empty());

    EXPECT_TRUE(verifier.check(loaderLocation, true));
    EXPECT_TRUE(announcedRecords().empty());

    EXPECT_FALSE(verifier.check(loaderLocation, false));
    const auto recorded = announcedRecords();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.front()->getErrorCode(), ErrorCode::File::Write);
    EXPECT_EQ(recorded.front()->getLocation().toString(), loaderLocation.toString());

    const auto raised = raisedBy([&] { verifier.raiseError(); });
    // Compares pointers: raiseError() throws the record made by check() and does not build a new
    // one, so the number of announcements stays at one.
    EXPECT_EQ(raised, recorded.front());
    EXPECT_EQ(announcedRecords().size(), 1u);
}

TEST_F(VxConditionVerifierTest, EmptyLocationIsReportedAndNeverRaised)
{
    // Collecting the assertions lets execution go on after a failed check, so the behaviour behind
    // the assertion can be tested too.
    auto& assertions = collectAssertions();
    const std::string expected = "location_set && \"Source location may not be empty.\"";

    VxConditionVerifier<ErrorCode::File::Corrupt> unchecked;
    // Without an earlier check() the verifier has no location. raiseError() then reports the
    // assertion and returns without throwing or recording.
    EXPECT_EQ(raisedBy([&] { unchecked.raiseError(); }), nullptr);
    EXPECT_TRUE(announcedRecords().empty());
    ASSERT_EQ(assertions.size(), 1u);
    // The class name in the report carries the error code as a number, 51 for
    // ErrorCode::File::Corrupt, so renumbering the code changes this text.
    EXPECT_EQ(assertions[0].function, "VX::ErrorHandling::VxConditionVerifier<51>::verifyData");
    EXPECT_EQ(assertions[0].expression, expected);

    VxConditionVerifier<ErrorCode::File::Corrupt> checked;
    // An empty location is reported even when the condition holds, and the answer still follows
    // the condition.
    EXPECT_TRUE(checked.check(VxSourceLocationInfo(), true));
    ASSERT_EQ(assertions.size(), 2u);
    EXPECT_EQ(assertions[1].expression, expected);
}

TEST_F(VxConditionVerifierTest, ActionFormsRecordAlwaysAndRaiseOnlyWhenAsked)
{
    auto& assertions = collectAssertions();
    // These forms take no condition: constructing the verifier is itself the report, and the
    // action only decides whether an exception follows.
    const auto presetRecord = [](CheckAction action) {
        return raisedBy([action] {
            VxConditionVerifier<ErrorCode::Preset::ContainerAddingPresetFailed>(action, loaderLocation, std::string("Warm"));
        });
    };

    EXPECT_EQ(presetRecord(CheckAction::ReportError), nullptr);
    EXPECT_EQ(announcedRecords().size(), 1u);

    const auto raised = presetRecord(CheckAction::ReportAndRaiseError);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->getErrorCode(), ErrorCode::Preset::ContainerAddingPresetFailed);
    // Compared with a newly built record of the same kind, so the test does not depend on how the
    // values are formatted.
    EXPECT_EQ(raised->getValuesAsString(), VxErrorData_ContainerAddingPresetFailed("Warm").getValuesAsString());
    EXPECT_EQ(announcedRecords().size(), 2u);
    EXPECT_TRUE(assertions.empty());

    // 2 is neither of the two known actions. The record is made all the same, bringing the count
    // to 3, while the unknown value is reported as an assertion and nothing is raised.
    EXPECT_EQ(presetRecord(static_cast<CheckAction>(2)), nullptr);
    EXPECT_EQ(announcedRecords().size(), 3u);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].function, "VX::ErrorHandling::VxConditionVerifier<400>::VxConditionVerifier");
    EXPECT_EQ(assertions[0].expression, "!\"Unknown CheckAction value\"");

    // The string is the record's data and not a condition. With no action given, the error is
    // recorded as the fourth and nothing is raised.
    EXPECT_EQ(raisedBy([] { VxConditionVerifier<ErrorCode::Audio::DeviceError>(loaderLocation, std::string("no device")); }),
              nullptr);
    const auto recorded = announcedRecords();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded.back()->getErrorCode(), ErrorCode::Audio::DeviceError);
}
