#pragma once

#include "Test/Utilities/VxTestingDataFiles.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VX::Test::AutomatedTest
{
struct VxTestExecutionParameters;

// The automated test run that a headless run of the application asks for through the environment: the
// value names a suite ("AllTests", "FunctionalityTest") or groups separated by commas, a second variable the
// music data sets the run walks (titles or positions 1 to 11, separated by commas, or "All"). The run ends
// the application with its exit code; it neither breaks into a debugger nor shows the progress bar.
class VxCommandLineTestRun
{
public:
    static constexpr const char* EnvironmentVariable = "QUORVIN_RUN_TESTS";
    static constexpr const char* DataSetsEnvironmentVariable = "QUORVIN_TEST_SETS";

    VxCommandLineTestRun() = delete;

    // The parameters of the run a value asks for; nothing for a value with a name that is neither a suite
    // nor a group.
    static std::shared_ptr<VxTestExecutionParameters> makeParameters(const std::string& value);

    // The data sets a value of the data-set variable asks for: the default set for an empty value, nothing
    // for a value with a title or position that names no music data set.
    static std::optional<std::vector<Util::VxTestingDataFiles>> makeDataSets(const std::string& value);

    // At the end of the start-up: posts RunTest for the run the environment asks for, or the request to shut
    // down with GeneralException for an unknown group or data set; nothing while the variable is unset or empty.
    static void postRequestedRun();
};
} // namespace VX::Test::AutomatedTest
