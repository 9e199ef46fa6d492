#include "Test/AutomatedTest/VxCommandLineTestRun.h"

#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Test/AutomatedTest/VxTestCasesId.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace VX::Test::AutomatedTest
{
namespace
{
std::optional<TestCasesId> groupOfName(const std::string& name)
{
    for (auto id = 0; id < static_cast<int>(TestCasesId::Unknown); ++id)
        if (getTestCasesIdName(static_cast<TestCasesId>(id)) == name)
            return static_cast<TestCasesId>(id);
    return std::nullopt;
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
        parameters = std::make_shared<VxTestExecutionParameters>(TestType::CustomTest);
        for (const auto& name : juce::StringArray::fromTokens(juce::String(trimmed), ",", {}))
        {
            const auto id = groupOfName(name.trim().toStdString());
            if (!id)
                return nullptr;
            parameters->m_test_cases.push_back(*id);
        }
    }
    parameters->m_started_from_command_line = true;
    parameters->m_debug_break = false;
    parameters->m_show_progress_bar = false;
    return parameters;
}

void VxCommandLineTestRun::postRequestedRun()
{
    const auto value = juce::SystemStats::getEnvironmentVariable(EnvironmentVariable, {}).toStdString();
    if (juce::String(value).trim().isEmpty())
        return;
    if (auto parameters = makeParameters(value))
    {
        logCommandLineTestRunLine("Automated tests requested : " + value);
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageRunTest>(std::move(parameters)));
        return;
    }
    logCommandLineTestRunLine("Unknown automated tests requested : " + value);
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShutDownApplication>(
        Lifecycle::ApplicationExitCode::GeneralException, std::string("FunctionalityTestCommandLine"), true));
}
} // namespace VX::Test::AutomatedTest
