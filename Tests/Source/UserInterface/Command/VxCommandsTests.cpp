/*
 * Checks the names of command ids, the state and logging of a single command, and how a command
 * table is filled. The fixture captures the log, and tests read it back to see which commands ran
 * and which checks failed. Filling the table is tested over entries added beforehand, so the order
 * of addCommand and setupCommands matters here.
 */
#include "CommandHandlerFixture.h"

#include "UserInterface/Command/VxCommands.h"

#include <gmock/gmock.h>

using namespace VX::UI;
using Quorvin::Test::reportedFailedChecks;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
class CommandsTest : public testing::Test
{
protected:
    void SetUp() override { m_translation.create(); }
    void TearDown() override { m_translation.destroy(); }

    // Keeps log order and drops unrelated texts, so a test can count executions by the number of
    // lines.
    std::vector<std::string> executingLines() const
    {
        std::vector<std::string> lines;
        for (const auto& text : m_log.texts())
            if (text.find("Executing command ") != std::string::npos)
                lines.push_back(text);
        return lines;
    }

    Quorvin::Test::LogCapture m_log;
    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    // Declared before m_commands, which is constructed from it.
    VxCommandMap m_map;
    VxCommands m_commands{m_map};
};

} // namespace

TEST(CommandIdentifierNames, OnlyNamedValuesHaveANameAndEveryOtherValueTheEmptyOne)
{
    // The values sit on both sides of each edge: 0 and 1, 76 and 77, 88 and 89, 89 and 90.
    const std::vector<std::pair<int, std::string_view>> cases{
        {-1, ""},
        {0, ""},
        {1, "ApplicationQuit"},
        {28, "TransportSkipToTimestamp"},
        {66, "HelpShowAcknowledgements"},
        {67, "END_PRODUCTION_MENU_ITEMS"},
        {68, "TestStartTestDialog"},
        {76, "TestRaiseExceptionMainThread"},
        {77, ""},
        {88, ""},
        {89, "TestRaiseExceptionPoolThread"},
        {90, ""},
        {255, ""},
    };
    for (const auto& [value, name] : cases)
        EXPECT_EQ(getEnumValueName(static_cast<VxCommandIdentifier>(value)), name) << value;
}

TEST_F(CommandsTest, ExecuteLogsEveryCallAndRunsTheActionOnlyWhileEnabled)
{
    int runs = 0;
    VxCommand command(ProjectOpen, "Open", makeCommandKey('o', CommandKeyCtrl), [&runs] { ++runs; });
    EXPECT_TRUE(command.isEnabled());
    EXPECT_FALSE(command.isTicked());

    command.execute();
    command.setEnabled(false);
    command.execute();
    command.execute();
    command.setTicked(true);

    // Three calls, one of them while enabled: one run, but three log lines below.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(command.isTicked());
    // 'o' is 0x6F in the low 32 bits; Ctrl adds 0x2 above them, so the key needs more than 32
    // bits.
    EXPECT_EQ(command.getKey(), 0x2'0000'006Fu);
    const auto lines = executingLines();
    // Stops here on a wrong count, as the loop would pass on an empty list.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_THAT(line, testing::EndsWith("Executing command ProjectOpen"));
}

TEST_F(CommandsTest, AnIdAlreadyInTheTableKeepsItsCommand)
{
    int firstRuns = 0;
    int secondRuns = 0;
    m_commands.addCommand(HelpAbout, 0, [&firstRuns] { ++firstRuns; });
    const auto first = m_map.at(HelpAbout);
    m_commands.addCommand(HelpAbout, makeCommandKey('x'), [&secondRuns] { ++secondRuns; });
    m_commands.setupCommands();

    // The ids 1 to 66, with HelpAbout counted once although it was added before the setup.
    EXPECT_EQ(m_map.size(), 66u);
    EXPECT_EQ(m_map.at(HelpAbout), first);
    EXPECT_EQ(first->getKey(), 0u);
    first->execute();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0);
    EXPECT_THAT(reportedFailedChecks(m_log), IsEmpty());
}

TEST_F(CommandsTest, ATableOfAnotherSizeIsReportedAndLeftAsItIs)
{
    m_commands.addCommand(TestRaiseAssert, 0, [] {});
    m_commands.setupCommands();

    // The 66 production entries plus the test command added first.
    EXPECT_EQ(m_map.size(), 67u);
    EXPECT_EQ(m_map.count(TestRaiseAssert), 1u);
    // The expected text is the checked condition as written in the source, so renaming a variable
    // there changes it.
    EXPECT_THAT(reportedFailedChecks(m_log),
                ElementsAre("static_cast<int>(m_command_map.size()) == num_production_items"));
}

TEST_F(CommandsTest, AMemberActionReadsItsTargetWhenItRunsWithTheBoundArguments)
{
    m_commands.addCommand(WaveformZoomIn, 0, &VxCommands::m_main_component, &MainComponent::recordCall, 7, true);
    // No component is set yet: this run must pass without a call, and the next must reach the one
    // set since.
    m_map.at(WaveformZoomIn)->execute();

    MainComponent main;
    m_commands.m_main_component = &main;
    m_map.at(WaveformZoomIn)->execute();

    EXPECT_THAT(main.calls, ElementsAre(std::pair{7, true}));
}
