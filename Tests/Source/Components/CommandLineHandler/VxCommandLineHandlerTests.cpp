/*
 * Tests the command line handler as a whole: the option table, the parsing, what is logged and
 * reported on errors, and the order in which actions run. setCommandLine stores and logs the
 * parameters, and runActions parses them and calls the callbacks of the options found. The effects
 * are read from outside, through the log, the Test log filter, the recorded LoadProject events and
 * the assertion mode. A probe action with a free choice of id, type and name covers what the
 * built-in options cannot show.
 */
#include "CommandLineFixture.h"

#include "Components/CommandLineHandler/VxCommandLineAction_AssertMode.h"
#include "Components/CommandLineHandler/VxCommandLineAction_Config.h"
#include "Components/CommandLineHandler/VxCommandLineAction_CpuDebug.h"
#include "Components/CommandLineHandler/VxCommandLineAction_LoadFile.h"
#include "Components/CommandLineHandler/VxCommandLineAction_LogAll.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Utilities/VxAssertionException.h"

#include <memory>
#include <utility>

using namespace VX::Lifecycle;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace
{
// An option of the tests' own that records the values it is called with.
class CommandLineProbeAction : public VxCommandLineActionBase
{
public:
    using Calls = std::vector<std::pair<int, std::string>>;

    // The list is kept by reference, so it has to outlive the action and the handler that holds
    // it; the tests declare it before the handler.
    CommandLineProbeAction(int id, VxCommandLineOptionType type, std::string longName, Calls& calls)
        : m_id(id)
        , m_type(type)
        , m_long_name(std::move(longName))
        , m_calls(calls)
    {
    }

    VxCommandLineOptionType getOptionType() const override { return m_type; }
    int getActionId() const override { return m_id; }
    // The short name is empty, so a probe can be given by its long name only, as in --probe-nine.
    VxCommandLineOptionInfo getOptionInfo() const override { return {"", m_long_name, "probe"}; }
    VxCommandLineCallback getCallback() const override
    {
        // Captures this, so the action must live as long as the callback is in use. The method is
        // const, yet the list can grow, because a reference member does not make its target const.
        return [this](const std::string& value) { m_calls.emplace_back(m_id, value); };
    }

private:
    int m_id;
    VxCommandLineOptionType m_type;
    std::string m_long_name;
    Calls& m_calls;
};

class VxCommandLineHandlerTest : public CommandLineFixture
{
protected:
    // Filters the category of the log-all probe line so that a cleared filter shows that log-all acted.
    void SetUp() override
    {
        // Comes first because the base saves the filters that exist at that moment; the one added
        // below must not be taken for part of the original set.
        CommandLineFixture::SetUp();
        VxLogFilter::addCategory(VxLogCategory::Test);
    }

    // Holds once the filter from SetUp is gone. It stays gone, so a test with several cases has to
    // add the filter again before each of them.
    static bool logAllActed() { return !VxLogFilter::containsCategory(VxLogCategory::Test); }
};
} // namespace

TEST(VxCommandLineActions, OptionTableWithTypesIdsNamesAndDescriptions)
{
    struct Row
    {
        std::shared_ptr<VxCommandLineActionBase> action;
        VxCommandLineOptionType type;
        int id;
        std::string shortName, longName, description;
    };
    // The ids are more than labels: actions run in ascending id order, so log-all (2) comes before
    // project (5), set-config (6), assert mode (7) and cpu-debug (8). Changing an id changes that
    // order.
    const std::vector<Row> rows = {
        {std::make_shared<VxCommandLineAction_Config>(), VxCommandLineOptionType::StringValue, 6, "c", "set-config",
         "Set the config file"},
        {std::make_shared<VxCommandLineAction_LogAll>(), VxCommandLineOptionType::Switch, 2, "l", "log-all",
         "Log all available messages"},
        {std::make_shared<VxCommandLineAction_LoadFile>(), VxCommandLineOptionType::StringValue, 5, "",
         "project-filename", "Load the project file"},
        {std::make_shared<VxCommandLineAction_AssertMode>(), VxCommandLineOptionType::StringValue, 7, "a",
         "set-assert-mode", "Set the assert mode. Values are: debug|disabled|enabled|throw_eh|throw_ex"},
        {std::make_shared<VxCommandLineAction_CpuDebug>(), VxCommandLineOptionType::StringValue, 8, "C", "cpu-debug",
         "Set two cpu settings for debugging. \n1) the maximum of CPU cores to use and \n2) the number of busy "
         "threads.\nSet zero when not using one setting.\nForm: MaxCount,BusyThreads"}};
    for (const auto& row : rows)
    {
        const auto info = row.action->getOptionInfo();
        EXPECT_EQ(row.action->getOptionType(), row.type) << row.longName;
        EXPECT_EQ(row.action->getActionId(), row.id) << row.longName;
        EXPECT_EQ(info.m_short_name, row.shortName) << row.longName;
        EXPECT_EQ(info.m_long_name, row.longName);
        EXPECT_EQ(info.m_description, row.description) << row.longName;
        // Tests that a callback is present without calling it.
        EXPECT_TRUE(row.action->getCallback()) << row.longName;
    }
}

TEST_F(VxCommandLineHandlerTest, WithoutParametersNothingIsParsedAndNoActionRuns)
{
    m_log.clear();
    runPhase(VxStartupState::CommandLineSecondPhase, {});
    // The line is logged for an empty list too, with nothing behind the colon.
    EXPECT_THAT(m_log.texts(), Contains("Commandline parameters:"));
    EXPECT_FALSE(m_log.contains("Error parsing command line"));
    EXPECT_FALSE(logAllActed());
    EXPECT_EQ(VxCommandLineHandler::getCommandLineText(), "");
}

// Each case runs the second phase, where every action acts; "@1" and "@2" stand for two existing files.
TEST_F(VxCommandLineHandlerTest, ParseCases)
{
    const auto first = makeFile("first.quorvin").getFullPathName();
    const auto second = makeFile("second.quorvin").getFullPathName();
    // parseError and the effects are separate expectations, because a faulty command line can
    // still act on what was stored before the error was met.
    struct Case
    {
        std::vector<juce::String> parameters;
        bool parseError;
        bool logAll;
        std::vector<juce::String> loaded;
        VX::Util::VxAssertionMode mode;
    };
    using Mode = VX::Util::VxAssertionMode;
    // Long names may be shortened while they stay unambiguous: --log, --set-a and --cpu are
    // enough, but --set fits both set-config and set-assert-mode. Short names can be joined: "-la
    // dis" reads as -l followed by -a with the value dis, and -adisabled carries its value
    // directly. The path with the slash parses without error and loads nothing because no such
    // file exists.
    const std::vector<Case> cases = {
        {{"@1"}, false, false, {first}, Mode::AssertionsEnabled},
        {{"-l", "@1", "-a", "disabled"}, false, true, {first}, Mode::AssertionsDisabled},
        // two bare arguments: the second is an option given twice; the first stays and still acts
        {{"@1", "@2"}, true, false, {first}, Mode::AssertionsEnabled},
        // log-all given twice still acts
        {{"-l", "--log-all"}, true, true, {}, Mode::AssertionsEnabled},
        // an unknown option stops before anything is stored
        {{"-l", "--help", "@1"}, true, false, {}, Mode::AssertionsEnabled},
        {{"--log", "--set-a=disabled", "--cpu=0,0"}, false, true, {}, Mode::AssertionsDisabled},
        // set is the beginning of two options
        {{"-l", "--set", "disabled"}, true, false, {}, Mode::AssertionsEnabled},
        {{"-la", "dis"}, false, true, {}, Mode::AssertionsDisabled},
        {{"-adisabled", "-l"}, false, true, {}, Mode::AssertionsDisabled},
        // names are case-sensitive: L is no option
        {{"-L"}, true, false, {}, Mode::AssertionsEnabled},
        // a missing value
        {{"-l", "-a"}, true, false, {}, Mode::AssertionsEnabled},
        // an argument beginning with a slash is a bare argument
        {{"/no/such/project.quorvin", "-l"}, false, true, {}, Mode::AssertionsEnabled},
    };
    for (const auto& c : cases)
    {
        juce::StringArray parameters;
        for (const auto& parameter : c.parameters)
            parameters.add(parameter == "@1" ? first : parameter == "@2" ? second : parameter);
        const auto label = parameters.joinIntoString(" ").toStdString();
        // Both settings outlast a case; without the reset an earlier "disabled" or -l would count
        // as an effect of the next one.
        VX::Util::VxAssertionControl::setAssertionMode(Mode::AssertionsEnabled);
        VxLogFilter::addCategory(VxLogCategory::Test);
        m_recorder->m_loaded.clear();
        m_log.clear();

        runPhase(VxStartupState::CommandLineSecondPhase, parameters);
        deliverPostedMessages();

        // Joined without a separator to mirror the log: -l and -a are reported as -l-a.
        EXPECT_EQ(m_log.contains("Error parsing command line : " + parameters.joinIntoString("").toStdString()),
                  c.parseError)
            << label;
        EXPECT_EQ(reported(ParseErrorExpression), c.parseError) << label;
        EXPECT_EQ(logAllActed(), c.logAll) << label;
        EXPECT_EQ(m_recorder->m_loaded, c.loaded) << label;
        EXPECT_EQ(VX::Util::VxAssertionControl::getAssertionMode(), c.mode) << label;
    }
}

TEST_F(VxCommandLineHandlerTest, ParametersAreLoggedRunTogether)
{
    m_log.clear();
    // The two parameters become "ab c"; the one space left is the one inside the second parameter.
    // The log was cleared just before, so ElementsAre also demands that this is the sole line
    // written.
    VxCommandLineHandler::setCommandLine({"a", "b c"});
    EXPECT_THAT(m_log.texts(), ElementsAre("Commandline parameters:ab c"));
    EXPECT_EQ(VxCommandLineHandler::getCommandLineText(), "ab c");

    {
        ScopedCommandLineStartupState phase(VxStartupState::CommandLineSecondPhase);
        VxCommandLineHandler().runActions();
    }
    // Two bare arguments count as one option given twice, hence the parse error, which repeats the
    // same joined text.
    EXPECT_THAT(m_log.texts(), Contains("Error parsing command line : ab c"));
}

TEST_F(VxCommandLineHandlerTest, ParseErrorIsRecordedWithoutAnnouncement)
{
    // With an error handler switched on, the parse error reaches it and leaves a record in the
    // log; the announcer collects whatever would be announced in addition.
    VX::Lifecycle::VxComponent_ErrorHandler errorHandler;
    errorHandler.create();
    std::vector<VX::ErrorHandling::VxErrorHandler::NotificationType> announced;
    VX::ErrorHandling::VxErrorHandler::setAnnouncer(
        [&announced](auto type, VX::ErrorHandling::VxErrorHandler::ErrorDataPtr) { announced.push_back(type); });

    runPhase(VxStartupState::CommandLineSecondPhase, {"--help"});
    // Gives an announcement that was posted the chance to arrive, so that the empty list below
    // really means there was none.
    deliverPostedMessages();

    // The announcer refers to the local vector, so it is taken off before that vector goes out of
    // scope.
    VX::ErrorHandling::VxErrorHandler::setAnnouncer({});
    errorHandler.destroy();
    EXPECT_TRUE(m_log.contains("Error occurred.: "));
    EXPECT_TRUE(m_log.contains("--- VX::Lifecycle::VxCommandLineHandler::handleParseError()"));
    EXPECT_THAT(announced, IsEmpty());
}

TEST_F(VxCommandLineHandlerTest, ParseErrorLeavesRunActionsWhenAssertionsThrow)
{
    VxCommandLineHandler::setCommandLine({"--help"});
    ScopedCommandLineStartupState phase(VxStartupState::CommandLineFirstPhase);
    // The failed check for the parse error now throws, after the error line has been logged. The
    // phase guard is unaffected when it restores the state, because it switches assertions off for
    // that moment; TearDown puts the mode back.
    VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::ThrowException);
    VxCommandLineHandler handler;
    EXPECT_THROW(handler.runActions(), VX::Util::VxAssertionException);
    EXPECT_TRUE(m_log.contains("Error parsing command line : --help"));
}

TEST_F(VxCommandLineHandlerTest, ActionsRunInIdOrderWhateverTheCommandLineOrder)
{
    CommandLineProbeAction::Calls calls;
    VxCommandLineHandler handler;
    // Id 9 is both registered and given before id 1, so neither of these orders can explain the
    // result.
    handler.registerAction(std::make_shared<CommandLineProbeAction>(9, VxCommandLineOptionType::StringValue,
                                                                    "probe-nine", calls));
    handler.registerAction(std::make_shared<CommandLineProbeAction>(1, VxCommandLineOptionType::Switch,
                                                                    "probe-one", calls));
    VxCommandLineHandler::setCommandLine({"--probe-nine", "x y", "--probe-one"});
    handler.runActions();
    // A switch has no value, so its callback gets an empty string, while "x y" arrives whole
    // because it is one parameter.
    EXPECT_EQ(calls, (CommandLineProbeAction::Calls{{1, ""}, {9, "x y"}}));

    // with the application's actions: cpu-debug's failed check is logged only because log-all ran first
    VxLogFilter::addCategory(VxLogCategory::ErrorHandling);
    m_log.clear();
    runPhase(VxStartupState::CommandLineSecondPhase, {"--cpu-debug", "1", "--log-all"});
    EXPECT_TRUE(reported("parts.size() == 2"));

    // set-assert-mode (7) before cpu-debug (8): the failed check of cpu-debug throws
    VxCommandLineHandler::setCommandLine({"-C", "1", "-a", "throw_ex"});
    ScopedCommandLineStartupState phase(VxStartupState::CommandLineFirstPhase);
    EXPECT_THROW(VxCommandLineHandler().runActions(), VX::Util::VxAssertionException);
}

TEST_F(VxCommandLineHandlerTest, RegistrationKeepsTheFirstActionOfAnId)
{
    CommandLineProbeAction::Calls calls;
    VxCommandLineHandler handler;
    // Id 2 already belongs to log-all, which a new handler brings along, so the probe is reported
    // and its callback is not taken.
    handler.registerAction(std::make_shared<CommandLineProbeAction>(2, VxCommandLineOptionType::Switch,
                                                                    "probe-two", calls));
    EXPECT_TRUE(reported("!\"Option already added.\""));
    // Id 3 is free, so the report can only come from the option type, which the cast makes a value
    // the handler does not know.
    handler.registerAction(std::make_shared<CommandLineProbeAction>(
        3, static_cast<VxCommandLineOptionType>(5), "probe-three", calls));
    EXPECT_TRUE(reported("!\"Unknown option type\""));

    ScopedCommandLineStartupState phase(VxStartupState::CommandLineSecondPhase);
    VxCommandLineHandler::setCommandLine({"--probe-two", "-l"});
    handler.runActions();
    // --probe-two must not reach the probe. log-all still acts, although an unknown option would
    // have stopped the parse, so the name itself is accepted while id 2 stays with its first
    // action.
    EXPECT_THAT(calls, IsEmpty());
    EXPECT_TRUE(logAllActed());
}

TEST_F(VxCommandLineHandlerTest, ThreeHundredParameters)
{
    const auto project = makeFile("project.quorvin").getFullPathName();
    juce::StringArray parameters{"-a", "disabled", project};
    // Adds p3 to p299, 297 bare arguments, which makes 300 parameters with the three above. The
    // project is the first bare argument and is kept; p3 repeats that option and causes the parse
    // error. What was stored before it still acts: assertions are disabled and the project is
    // loaded.
    for (int index = 3; index < 300; ++index)
        parameters.add("p" + juce::String(index));
    m_log.clear();

    runPhase(VxStartupState::CommandLineSecondPhase, parameters);
    deliverPostedMessages();

    // The whole joined text is expected in both lines, so neither may cut off a long command line.
    const auto text = parameters.joinIntoString("").toStdString();
    EXPECT_THAT(m_log.texts(), Contains("Commandline parameters:" + text));
    EXPECT_THAT(m_log.texts(), Contains("Error parsing command line : " + text));
    EXPECT_EQ(VX::Util::VxAssertionControl::getAssertionMode(), VX::Util::VxAssertionMode::AssertionsDisabled);
    EXPECT_EQ(m_recorder->m_loaded, std::vector<juce::String>{project});
}
