/*
 * Turns a test type into its text and gives new run parameters tones48k24 as their one data set;
 * the other members keep the header's defaults.
 */
#include "Test/AutomatedTest/VxTestExecutionParameters.h"

#include "Test/Utilities/VxTestingDataSets.h"

#include <array>

namespace VX::Test::AutomatedTest
{
std::string getTestTypeName(TestType type)
{
    const auto testType = static_cast<std::int32_t>(type);
    // Indexed by the enum's value, so the order must follow TestType.
    static const std::array<const char*, 4> names{"Unknown", "FunctionalityTest", "AllTests", "CustomTest"};
    if (testType < 0 || testType >= static_cast<std::int32_t>(names.size()))
        return {};
    return names[static_cast<std::size_t>(testType)];
}

VxTestExecutionParameters::VxTestExecutionParameters(TestType testType)
    : m_test_type(testType), m_test_data_sets{Util::TestData::tones48k24}
{
}
} // namespace VX::Test::AutomatedTest
