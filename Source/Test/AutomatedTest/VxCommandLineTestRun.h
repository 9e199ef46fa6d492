#pragma once

#include <memory>
#include <string>

namespace VX::Test::AutomatedTest
{
struct VxTestExecutionParameters;

// The automated test run that a headless run of the application asks for through the environment: the
// value names a suite ("AllTests", "FunctionalityTest") or groups separated by commas. The run ends the
// application with its exit code; it neither breaks into a debugger nor shows the progress bar.
class VxCommandLineTestRun
{
public:
    static constexpr const char* EnvironmentVariable = "QUORVIN_RUN_TESTS";

    VxCommandLineTestRun() = delete;

    // The parameters of the run a value asks for; nothing for a value with a name that is neither a suite
    // nor a group.
    static std::shared_ptr<VxTestExecutionParameters> makeParameters(const std::string& value);

    // At the end of the start-up: posts RunTest for the run the environment asks for, or the request to shut
    // down with GeneralException for an unknown name; nothing while the variable is unset or empty.
    static void postRequestedRun();
};
} // namespace VX::Test::AutomatedTest
