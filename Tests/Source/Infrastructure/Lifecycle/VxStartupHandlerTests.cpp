/*
 * Checks the names of the startup states and how the single startup handler moves between them: a
 * new state is logged and stored, and from then on it counts as passed together with the earlier
 * ones. Moving to a state already passed reports a failed precondition but stores the state all
 * the same. The handler is shared by the whole process, so the fixture saves its state before each
 * test and writes it back afterwards.
 */
#include "Infrastructure/Lifecycle/VxStartupHandler.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

using namespace VX::Lifecycle;
using VX::Util::VxAssertionMode;
using VX::Util::VxTemporaryAssertionModeChanger;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace
{
// The state is process-wide and only grows in a running program; each test puts it back where it found it
// (lowering it fails the precondition, reported with assertions disabled).
class VxStartupHandlerTest : public testing::Test
{
protected:
    void SetUp() override { m_initial = handler().getStartupState(); }

    void TearDown() override
    {
        VxTemporaryAssertionModeChanger quiet(VxAssertionMode::AssertionsDisabled);
        handler().setStartupState(m_initial);
    }

    static VxStartupHandler& handler() { return VxStartupHandler::getInstance(); }

    VxStartupState m_initial = VxStartupState::Unknown;
};
} // namespace

TEST(VxStartupState, NamesOfTheStates)
{
    const std::vector<std::string> names = {"Unknown",           "LoggedConfigured",  "CommandLineFirstPhase",
                                            "ExceptionHandlerRegistered", "InterfacesCreated", "MainWindowCreated",
                                            "RunLevel_Running",  "CommandLineSecondPhase", "PostInitDone",
                                            "UpAndRunning"};
    // The names are indexed by the numeric value of the state, so reordering the states breaks
    // this test. The value 10 is the first one past UpAndRunning and yields an empty text.
    for (int value = 0; value < 10; ++value)
        EXPECT_EQ(getStartupStateName(static_cast<VxStartupState>(value)), names[value]) << value;
    EXPECT_EQ(getStartupStateName(static_cast<VxStartupState>(10)), "");
}

TEST_F(VxStartupHandlerTest, AdvancingLogsEachStateAndPassesTheEarlierOnes)
{
    {
        // Going back to Unknown fails the precondition, so it happens in its own block before the
        // capture starts; otherwise its lines would be among the two expected below.
        VxTemporaryAssertionModeChanger quiet(VxAssertionMode::AssertionsDisabled);
        handler().setStartupState(VxStartupState::Unknown);
    }
    Quorvin::Test::LogCapture log;
    handler().setStartupState(VxStartupState::LoggedConfigured);
    handler().setStartupState(VxStartupState::CommandLineFirstPhase);

    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Current startup state : LoggedConfigured",
                                                     "Current startup state : CommandLineFirstPhase"}));
    EXPECT_EQ(handler().getStartupState(), VxStartupState::CommandLineFirstPhase);
    EXPECT_TRUE(handler().isStatePassed(VxStartupState::Unknown));
    // The current state counts as passed too, which is why setting the same state twice fails the
    // precondition.
    EXPECT_TRUE(handler().isStatePassed(VxStartupState::CommandLineFirstPhase));
    EXPECT_FALSE(handler().isStatePassed(VxStartupState::ExceptionHandlerRegistered));
    EXPECT_FALSE(handler().isStatePassed(VxStartupState::UpAndRunning));
}

TEST_F(VxStartupHandlerTest, AStateNotBeyondTheCurrentOneFailsThePreconditionAndIsStoredAnyway)
{
    {
        VxTemporaryAssertionModeChanger quiet(VxAssertionMode::AssertionsDisabled);
        handler().setStartupState(VxStartupState::CommandLineSecondPhase);
    }
    // From CommandLineSecondPhase (7) the first round sets the same state again and the second
    // steps back to InterfacesCreated (4).
    for (const auto state : {VxStartupState::CommandLineSecondPhase, VxStartupState::InterfacesCreated})
    {
        Quorvin::Test::LogCapture log;
        handler().setStartupState(state);
        EXPECT_THAT(log.messages(), Contains(HasSubstr("Expression failed     : !isStatePassed(startup_state)")));
        EXPECT_THAT(log.texts(), Contains("Current startup state : " + std::string(getStartupStateName(state))));
        EXPECT_EQ(handler().getStartupState(), state);
    }

    Quorvin::Test::LogCapture log;
    // The value 12 lies beyond the current state 4 and so meets the precondition, but it has no
    // name, which leaves the log text empty after the colon.
    handler().setStartupState(static_cast<VxStartupState>(12));
    EXPECT_THAT(log.texts(), Contains("Current startup state : "));
    EXPECT_THAT(log.messages(), Not(Contains(HasSubstr("Expression failed"))));
}
