/*
 * Checks the system information report by reading back what it logged. A LogCapture in the fixture
 * collects the lines, rows() splits them into names and values, and rowNames() and rowValue()
 * answer from those pairs. The tests then compare the names and their order with fixed lists, and
 * the figures with /proc/meminfo, sysconf and JUCE. The capture belongs to the fixture, so each
 * test starts with its own and sees the lines of the logging calls it makes itself.
 */
#include "Infrastructure/Logging/VxSystemInformation.h"

#include "Infrastructure/Logging/VxLogWriter.h"
#include "Support/LogCapture.h"

#include <gmock/gmock.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

using Quorvin::Test::LogCapture;
using testing::ElementsAreArray;

namespace
{
// Finds the line that starts with the name and its colon; the colon keeps a longer name with the
// same beginning from matching. stoull skips the blanks before the number and stops at the unit
// behind it. A missing entry gives 0, the same as an entry of 0, so a caller that needs the figure
// has to check for that.
std::uint64_t meminfoKilobytes(const std::string& name)
{
    std::ifstream input("/proc/meminfo");
    std::string line;
    while (std::getline(input, line))
        if (line.rfind(name + ":", 0) == 0)
            return std::stoull(line.substr(name.size() + 1));
    return 0;
}

// The rows of the captured lines: name (trailing blanks of the padding removed) to value.
std::vector<std::pair<std::string, std::string>> rows(const LogCapture& capture)
{
    std::vector<std::pair<std::string, std::string>> result;
    for (const auto& text : capture.texts())
    {
        // Only a colon followed by a blank separates name and value. A prefix has no blank after
        // its colon, so "OS:Is 64 bit   : 1" gives the name "OS:Is 64 bit" and the value "1".
        // Lines without the separator, such as section headers, are skipped.
        const auto colon = text.find(": ");
        if (colon == std::string::npos)
            continue;
        auto name = text.substr(0, colon);
        name.erase(name.find_last_not_of(' ') + 1);
        result.emplace_back(name, text.substr(colon + 2));
    }
    return result;
}

// Takes the first row of that name, which matters in the long report, where one name occurs twice.
// A missing row gives nullopt, which compares unequal to every number, so an EXPECT_EQ fails
// instead of passing by chance. A value that does not begin with a number makes stoull throw.
std::optional<std::uint64_t> rowValue(const LogCapture& capture, const std::string& name)
{
    for (const auto& [rowName, value] : rows(capture))
        if (rowName == name)
            return std::stoull(value);
    return std::nullopt;
}

std::vector<std::string> rowNames(const LogCapture& capture)
{
    std::vector<std::string> names;
    for (const auto& row : rows(capture))
        names.push_back(row.first);
    return names;
}

class VxSystemInformationTest : public testing::Test
{
protected:
    LogCapture m_capture;
};
} // namespace

TEST_F(VxSystemInformationTest, ShortReportRowsCarryTheirPrefixes)
{
    const VxLogWriter writer(LogLevelInfo, VxLogCategory::General, 40);
    logOperatingSystemInfo(writer, true);
    logHardwareInfo(writer, true);
    logMemoryInfo(writer, true);

    EXPECT_THAT(rowNames(m_capture),
                ElementsAreArray({"OS:Operating system", "OS:Operating system type", "OS:Is 64 bit", "OS:User language",
                                  "OS:User region", "OS:Display language", "OS:Device description",
                                  "OS:Device manufacturer", "HW:Number of CPUs", "HW:Number of physical CPUs",
                                  "HW:CPU Speed in MHz", "HW:CPU vendor", "HW:CPU model",
                                  "HW:Running in app extension sandbox", "Mem:Installed memory (MB)", "Mem:Page size"}));
    EXPECT_EQ(rowValue(m_capture, "OS:Is 64 bit"), 1u);
    EXPECT_EQ(rowValue(m_capture, "HW:Running in app extension sandbox"), 0u);
    EXPECT_EQ(rowValue(m_capture, "HW:Number of CPUs"), static_cast<std::uint64_t>(juce::SystemStats::getNumCpus()));
}

TEST_F(VxSystemInformationTest, MemoryFiguresAgreeWithProc)
{
    logMemoryInfo(getCrashInformationWriter(), false);
    logMemoryStatus();

    const auto totalKb = meminfoKilobytes("MemTotal");
    ASSERT_GT(totalKb, 0u);
    // The report rounds down to whole megabytes and adds one: 16384000 kB gives 16000 + 1 = 16001
    // here, while the total physical memory below stays at 16000.
    EXPECT_EQ(rowValue(m_capture, "Installed memory (MB)"), totalKb * 1024 / 1048576 + 1);
    EXPECT_EQ(rowValue(m_capture, "Page size"), static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(rowValue(m_capture, "Total physical memory (MB)"), totalKb >> 10);
    EXPECT_EQ(rowValue(m_capture, "Total paging file (MB)"), (totalKb + meminfoKilobytes("SwapTotal")) >> 10);
    EXPECT_EQ(rowValue(m_capture, "Free extended memory (MB)"), 0u);

    // Available memory moves while the test runs; it has to be close to what /proc says now.
    const auto freeMb = rowValue(m_capture, "Free physical memory (MB)").value_or(0);
    const auto availableMb = meminfoKilobytes("MemAvailable") >> 10;
    // The tolerance is 64 MB plus a twentieth of what is available, so 8000 MB may differ by 464
    // MB.
    EXPECT_NEAR(static_cast<double>(freeMb), static_cast<double>(availableMb), 64.0 + availableMb / 20.0);
    EXPECT_LE(freeMb, totalKb >> 10);
    // A missing row becomes 101 and so fails the check against 100.
    const auto load = rowValue(m_capture, "Memory load (%)").value_or(101);
    EXPECT_LE(load, 100u);
    EXPECT_GT(rowValue(m_capture, "Total virtual memory (MB)").value_or(0), rowValue(m_capture, "Free virtual memory (MB)").value_or(0));
}

TEST_F(VxSystemInformationTest, LongReportHasItsSectionsAndFeaturesInOrder)
{
    logSystemInformation();

    const auto messages = m_capture.messages();
    std::vector<std::string> headers;
    // The marker is eight characters long, five dashes and three blanks, and the text is cut
    // behind it. The closing dashes of the header stay in the text, which is why the expected
    // strings end with them.
    for (const auto& message : messages)
        if (message.find("-----   ") != std::string::npos)
            headers.push_back(message.substr(message.find("-----   ") + 8));
    EXPECT_THAT(headers, ElementsAreArray({"Operating system information   -----", "Hardware information   -----",
                                           "Memory information   -----", "Windows Features   -----"}));

    const auto names = rowNames(m_capture);
    // The row occurs twice in the long report, so rowValue() would only ever see the first of the
    // two.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Running in app extension sandbox"), 2);
    // The features are the last 22 rows; stepping back from the end needs at least that many rows
    // to exist.
    const std::vector<std::string> features(names.end() - 22, names.end());
    EXPECT_THAT(features, ElementsAreArray({"MMX", "3DNow", "FMA3", "FMA4", "SSE", "SSE2", "SSE3", "SSE41", "SSE42", "AVX",
                                            "AVX2", "AVX512F", "AVX512BW", "AVX512CD", "AVX512DQ", "AVX512ER", "AVX512IFMA",
                                            "AVX512PF", "AVX512VBMI", "AVX512VL", "AVX512VPOPCNTDQ", "Neon"}));
    EXPECT_EQ(rowValue(m_capture, "SSE2"), juce::SystemStats::hasSSE2() ? 1u : 0u);
    // The sum is 51 lines, headers included. The unsigned last term makes the whole sum unsigned,
    // to match the type of size().
    EXPECT_EQ(m_capture.lines().size(), 1 + 8 + 1 + 6 + 1 + 1 + 2 + 8 + 1 + 22u);
    for (const auto& line : m_capture.lines())
        EXPECT_THAT(line.message, testing::HasSubstr("[ExceptionH]"));
}
