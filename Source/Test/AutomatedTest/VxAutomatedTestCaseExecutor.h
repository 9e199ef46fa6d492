#pragma once

#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandLoadProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandSaveProject.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

namespace VX::Test
{
class VxITestManager;
}

namespace VX::Test::AutomatedTest
{
// Runs the test commands of a test case: checks that testing is active, honours a stop request, counts and
// logs every command and shows it as the current test step. Used only on the thread of the test run.
class VxAutomatedTestCaseExecutor
{
public:
    // Looks the test manager up; without one every command fails its first check.
    VxAutomatedTestCaseExecutor();

    // Builds a command of class Command and runs its execute with the arguments. Left out, the mode of
    // NewProject and LoadProject is 2 and the file of SaveProject is empty; one file for AddFiles is a list of
    // one. A failed check, an error of the command or a stop request leaves it as a VxError; after this
    // executor has announced a stop it returns at once until the stop request is cleared.
    template <typename Command, typename... Arguments>
    void runTest(Arguments&&... arguments)
    {
        const std::int32_t number = beginCommand(VX_SOURCE_LOCATION());
        if (number == 0)
            return;
        Command command;
        const std::string_view name = Command::getName();
        logCommandStart(number, name);
        publishTestStep(number, name);
        executeCommand(command, std::forward<Arguments>(arguments)...);
        logCommandDone(number, name);
    }

    // The number of commands this executor has run past the stop check.
    std::int32_t getExecutionCount() const { return m_execution_count; }
    // Whether this executor has announced the current stop request.
    bool isStopSignalled() const { return m_stop_signalled; }

private:
    // Verifies that testing is active and handles a stop request (an announced stop names the location);
    // the number of the command, or 0 when the command is to be skipped.
    std::int32_t beginCommand(const VxSourceLocationInfo& location);
    static void logCommandStart(std::int32_t number, std::string_view name);
    static void logCommandDone(std::int32_t number, std::string_view name);
    static void publishTestStep(std::int32_t number, std::string_view name);

    template <typename Command, typename... Arguments>
    static void executeCommand(Command& command, Arguments&&... arguments)
    {
        constexpr std::size_t count = sizeof...(Arguments);
        if constexpr ((std::is_same_v<Command, VxTestCommandNewProject> ||
                       std::is_same_v<Command, VxTestCommandLoadProject>) &&
                      count == (std::is_same_v<Command, VxTestCommandNewProject> ? 0 : 1))
            command.execute(std::forward<Arguments>(arguments)..., 2);
        else if constexpr (std::is_same_v<Command, VxTestCommandSaveProject> && count == 0)
            command.execute(juce::File());
        else if constexpr (std::is_same_v<Command, VxTestCommandAddFiles> && count == 1 &&
                           (std::is_convertible_v<std::decay_t<Arguments>, juce::File> && ...))
            command.execute(juce::Array<juce::File>{juce::File(std::forward<Arguments>(arguments))...});
        else
            command.execute(std::forward<Arguments>(arguments)...);
    }

    VxITestManager* m_test_manager = nullptr;
    bool m_stop_signalled = false;
    std::int32_t m_execution_count = 0;
};
} // namespace VX::Test::AutomatedTest
