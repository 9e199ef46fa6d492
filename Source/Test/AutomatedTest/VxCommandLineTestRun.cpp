/*
 * Turns two environment variables into one automated test run. postRequestedRun reads them,
 * makeParameters resolves the first to a suite or groups, makeDataSets the second to music data
 * sets, and the finished parameters are posted as a RunTest message. A name that cannot be
 * resolved in either ends in a shutdown request, so nothing runs with only part of what was asked
 * for.
 */
#include "Test/AutomatedTest/VxCommandLineTestRun.h"

#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Test/AutomatedTest/VxTestCasesId.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/Utilities/VxTestingDataSets.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace VX::Test::AutomatedTest
{
namespace
{
std::optional<TestCasesId> groupOfName(const std::string& name)
{
    // The loop ends before TestCasesId::Unknown, so that id is never a match.
    for (auto id = 0; id < static_cast<int>(TestCasesId::Unknown); ++id)
        if (getTestCasesIdName(static_cast<TestCasesId>(id)) == name)
            return static_cast<TestCasesId>(id);
    return std::nullopt;
}

std::optional<Util::VxTestingDataFiles> musicDataSetOfName(const juce::String& name)
{
    const auto& sets = Util::TestData::musicList;
    // One or two digits are a position counted from 1: "3" gives sets[2], while "0" or a position
    // beyond the list gives nothing. The titles are not tried for them, but "007" has three
    // characters and is compared as a title.
    if (name.containsOnly("0123456789") && name.length() <= 2)
    {
        const auto position = name.getIntValue();
        if (position >= 1 && position <= static_cast<int>(sets.size()))
            return sets[static_cast<std::size_t>(position - 1)];
        return std::nullopt;
    }
    for (const auto& set : sets)
        if (set.m_title == name.toStdString())
            return set;
    return std::nullopt;
}

void shutDownForUnknownRequest()
{
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
        Lifecycle::ApplicationExitCode::GeneralException, std::string("FunctionalityTestCommandLine"), true));
}

void logCommandLineTestRunLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelTrace, VxLogCategory::Test, line);
}
} // namespace

std::shared_ptr<VxTestExecutionParameters> VxCommandLineTestRun::makeParameters(const std::string& value)
{
    const auto trimmed = juce::String(value).trim().toStdString();
    std::shared_ptr<VxTestExecutionParameters> parameters;
    if (trimmed == getTestTypeName(TestType::AllTests))
        parameters = std::make_shared<VxTestExecutionParameters>(TestType::AllTests);
    else if (trimmed == getTestTypeName(TestType::FunctionalityTest))
        parameters = std::make_shared<VxTestExecutionParameters>(TestType::FunctionalityTest);
    else
    {
        // "FunctionalityTest" alone is the suite, but in a list such as
        // "Playback,FunctionalityTest" it names the group. One unknown or empty entry rejects the
        // whole value; repeated names are kept.
        parameters = std::make_shared<VxTestExecutionParameters>(TestType::CustomTest);
        for (const auto& name : juce::StringArray::fromTokens(juce::String(trimmed), ",", {}))
        {
            const auto id = groupOfName(name.trim().toStdString());
            if (!id)
                return nullptr;
            parameters->m_test_cases.push_back(*id);
        }
    }
    // The first flag makes the run report through its exit code, the second gives the runner
    // verification mode 1.
    parameters->m_started_from_command_line = true;
    parameters->m_debug_break = false;
    parameters->m_show_progress_bar = false;
    return parameters;
}

std::optional<std::vector<Util::VxTestingDataFiles>> VxCommandLineTestRun::makeDataSets(const std::string& value)
{
    const auto trimmed = juce::String(value).trim();
    // Taken from fresh parameters, so that the default set is defined in one place.
    if (trimmed.isEmpty())
        return VxTestExecutionParameters(TestType::CustomTest).m_test_data_sets;
    if (trimmed == "All")
        return Util::TestData::musicList;
    std::vector<Util::VxTestingDataFiles> sets;
    for (const auto& name : juce::StringArray::fromTokens(trimmed, ",", {}))
    {
        auto set = musicDataSetOfName(name.trim());
        if (!set)
            return std::nullopt;
        // Order and repeats are kept: "2,2" gives the second set twice.
        sets.push_back(std::move(*set));
    }
    return sets;
}

void VxCommandLineTestRun::postRequestedRun()
{
    const auto value = juce::SystemStats::getEnvironmentVariable(EnvironmentVariable, {}).toStdString();
    // Has to come before makeParameters, which would turn a blank value into a custom run without
    // groups.
    if (juce::String(value).trim().isEmpty())
        return;
    auto parameters = makeParameters(value);
    if (!parameters)
    {
        logCommandLineTestRunLine("Unknown automated tests requested : " + value);
        shutDownForUnknownRequest();
        return;
    }
    const auto setsValue = juce::SystemStats::getEnvironmentVariable(DataSetsEnvironmentVariable, {}).toStdString();
    auto sets = makeDataSets(setsValue);
    if (!sets)
    {
        logCommandLineTestRunLine("Unknown test data sets requested : " + setsValue);
        shutDownForUnknownRequest();
        return;
    }
    parameters->m_test_data_sets = std::move(*sets);
    logCommandLineTestRunLine("Automated tests requested : " + value);
    for (const auto& set : parameters->m_test_data_sets)
        logCommandLineTestRunLine("Test data set requested : " + set.m_title);
    // Moves the parameters away, so the log lines that read them come first.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageRunTest>(std::move(parameters)));
}
} // namespace VX::Test::AutomatedTest
