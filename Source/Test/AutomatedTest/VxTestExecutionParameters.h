#pragma once

#include "Test/AutomatedTest/VxTestCasesId.h"
#include "Test/Utilities/VxTestingDataFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::Test::AutomatedTest
{
class VxAutomatedTestCasesBase;

// Which groups of test cases a run schedules.
enum class TestType : std::int32_t
{
    Unknown = 0,
    FunctionalityTest = 1,
    AllTests = 2,
    CustomTest = 3
};

// The name of a test type; a value beyond the table has the empty name.
std::string getTestTypeName(TestType testType);

// The parameters of one automated test run, shared from its sender until the run has ended.
struct VxTestExecutionParameters
{
    explicit VxTestExecutionParameters(TestType testType);

    TestType m_test_type;
    bool m_started_from_command_line = false;
    bool m_loop_mode = false;
    bool m_show_user_interaction_windows = false;
    bool m_use_debug_error_texts = true;
    bool m_restrict_max_cores = false;
    std::int32_t m_number_of_max_cores = 0;
    bool m_use_busy_threads = false;
    std::int32_t m_number_of_busy_threads = 0;
    bool m_watchdog_enabled = true;
    bool m_show_progress_bar = true;
    bool m_debug_break = true;
    // The groups of a CustomTest run, in order.
    std::vector<TestCasesId> m_test_cases;
    // Filled by the run's set-up.
    std::vector<std::shared_ptr<VxAutomatedTestCasesBase>> m_scheduled_test_cases;
    std::vector<Util::VxTestingDataFiles> m_test_data_sets;
    std::vector<Util::VxTestingDataFiles> m_further_test_data_sets;
};
} // namespace VX::Test::AutomatedTest
