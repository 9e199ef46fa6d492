// A failed test's runs of the built Quorvin are kept for tracing, and the test's output shows their ends.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/ScopedEnvironmentValue.h"

#include <gmock/gmock.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::Run::keepFailedRun;
using Quorvin::Test::Run::readWholeFile;

// Creates the missing parent folders first, since an ofstream makes no folders and would drop the
// text without an error.
void writeRunText(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(QuorvinRunFixtureTest, AFailedRunKeepsItsOutputAndLogAndReportsTheirEnds)
{
    std::string pattern = (fs::temp_directory_path() / "quorvin-kept-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the folder's name may be taken from
    // the pattern only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const auto run = folder / "run";
    // The lines are numbered 0 to 199. The report is expected to show the last 150, so 200 - 150 =
    // 50 is the first number in it and 49 the last one left out.
    std::string log;
    for (int line = 0; line < 200; ++line)
        log += "log line " + std::to_string(line) + "\n";
    writeRunText(run / "home/.config/Quorvin/log/Quorvin_1.log", log);
    // The text has no line break at its end: the report has to add one, or the heading of the log
    // would run on behind "last output line".
    writeRunText(run / "output1.txt", "output text\nlast output line");

    std::ostringstream report;
    fs::path kept;
    {
        const Quorvin::Test::ScopedEnvironmentValue keptRoot("QUORVIN_FAILED_RUNS", (folder / "kept").c_str());
        kept = keepFailedRun(run, {run / "output1.txt"}, "Suite.Test", report);
    }

    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.parent_path(), folder / "kept");
    // Only the start of the name is checked; what follows the dash is left open.
    EXPECT_THAT(kept.filename().string(), testing::StartsWith("Suite.Test-"));
    EXPECT_EQ(readWholeFile(kept / "output1.txt"), "output text\nlast output line");
    // The log is kept directly under "log", without the home/.config/Quorvin folders it had in the
    // run.
    EXPECT_EQ(readWholeFile(kept / "log/Quorvin_1.log"), log);

    const auto text = report.str();
    EXPECT_THAT(text, testing::HasSubstr("output text\nlast output line\n--- Quorvin_1.log"));
    EXPECT_THAT(text, testing::HasSubstr("\nlog line 50\n"));
    EXPECT_THAT(text, testing::HasSubstr("\nlog line 199\n"));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("\nlog line 49\n"))) << "only the log's end";
    EXPECT_THAT(text, testing::HasSubstr("kept in " + kept.string()));

    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
} // namespace
