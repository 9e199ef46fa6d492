/*
 * Runs the logging set-up against a real log folder and reads back what it wrote: file names, line
 * layout, header, pruning, filtering and the use of a configuration file. The set-up changes
 * logger state shared by the whole process, so each fixture test starts with an emptied log
 * folder, and a restorer member puts the earlier state back at the end. The configuration test
 * needs another application directory, so it starts a copy of the test binary that runs only the
 * child test, enabled by an environment variable.
 */
#include "Infrastructure/Logging/VxLoggingSetup.h"

#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Support/LogCapture.h"
#include "Utilities/VxBuildInfo.h"
#include "Utilities/VxFile.h"
#include "Support/RegexText.h"

#include <easylogging++.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using Quorvin::Test::LogCapture;
using testing::HasSubstr;
using testing::Not;
using VX::Util::VxFile;

namespace
{
// Present only in the environment of the child process; without it the child test skips itself in
// a normal run.
constexpr const char* childVariable = "QUORVIN_LOGGING_CHILD";

void logLine(LogLevel level, VxLogCategory category, const char* message)
{
    StringConcatCustom text;
    text.appendCString(message);
    logMessage(level, category, text);
}

// Flushes the loggers first, since lines still buffered in an open stream would be missing from
// the file. Empty lines are dropped, while lines made of white space are kept.
juce::StringArray linesOf(const juce::File& file)
{
    el::Loggers::flushAll();
    juce::StringArray lines;
    file.readLines(lines);
    lines.removeEmptyStrings(false);
    return lines;
}

// The names carry date and time in digits of fixed width, so sorting by name puts the newest file
// last. An empty File is returned when there is no log file.
juce::File currentLogFile()
{
    auto files = VxFile::getUserDataDirectory().getChildFile("log").findChildFiles(juce::File::findFiles, false, "quorvin_*.log");
    files.sort();
    return files.isEmpty() ? juce::File() : files.getLast();
}

// The process-wide logging state that setting up the logging changes: the loggers' configurations, the
// files they share, the fatal-line flag and the log filter. Restored when the object ends, so a later
// set-up in the same second does not find this test's file still open in a folder deleted meanwhile.
class LoggingStateRestorer
{
public:
    LoggingStateRestorer()
        : m_abort_disabled(el::Loggers::hasFlag(el::LoggingFlag::DisableApplicationAbortOnFatalLog))
    {
        std::vector<std::string> ids;
        // The configurations are copied by value; a kept pointer would lead to the very object
        // that the set-up changes later.
        for (const auto& id : *el::Loggers::populateAllLoggerIds(&ids))
            m_configurations.emplace(id, *el::Loggers::getLogger(id)->configurations());
        // The names alone are enough: a stream found under any other name at the end was opened in
        // the meantime.
        for (const auto& entry : *el::Loggers::logStreamsReference())
            m_files.insert(entry.first);
        // The filter holds up to 64 values of each kind.
        for (int value = 0; value < 64; ++value)
        {
            if (VxLogFilter::containsLevel(static_cast<LogLevel>(value)))
                m_filtered_levels.push_back(static_cast<LogLevel>(value));
            if (VxLogFilter::containsCategory(static_cast<VxLogCategory>(value)))
                m_filtered_categories.push_back(static_cast<VxLogCategory>(value));
        }
    }

    // The order matters: reconfiguring first points the loggers back at their earlier settings,
    // and only then are the newer streams dropped from the shared map.
    ~LoggingStateRestorer()
    {
        el::Loggers::flushAll();
        for (const auto& [id, configuration] : m_configurations)
            el::Loggers::reconfigureLogger(id, configuration);
        closeFilesOpenedSince();
        // The flag is removed only if it was not set when this object was created, so nested or
        // earlier users keep theirs.
        if (!m_abort_disabled)
            el::Loggers::removeFlag(el::LoggingFlag::DisableApplicationAbortOnFatalLog);
        // Clearing first removes what the test or the set-up added; the saved levels and
        // categories then go back in.
        VxLogFilter::clear();
        for (const auto level : m_filtered_levels)
            VxLogFilter::addLevel(level);
        for (const auto category : m_filtered_categories)
            VxLogFilter::addCategory(category);
    }

private:
    // The loggers share one stream per file name and keep it open for good; dropping the shared entry
    // closes the file once no logger writes to it any more.
    void closeFilesOpenedSince()
    {
        auto& registry = *el::Helpers::storage()->registeredLoggers();
        el::base::threading::ScopedLock lock(registry.lock());
        auto& files = *registry.logStreamsReference();
        // Erasing invalidates the iterator, so the loop goes on with the one erase returns, and
        // with the next entry where the file was known before.
        for (auto entry = files.begin(); entry != files.end();)
            entry = m_files.count(entry->first) == 0 ? files.erase(entry) : std::next(entry);
    }

    bool m_abort_disabled;
    std::map<std::string, el::Configurations> m_configurations;
    std::set<std::string> m_files;
    std::vector<LogLevel> m_filtered_levels;
    std::vector<VxLogCategory> m_filtered_categories;
};

class VxLoggingSetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tests count files and look for the newest one, so logs left by an earlier test would
        // disturb them.
        getLogDirectory().deleteRecursively();
        // The restorer is a member and thus built before SetUp runs, so it has already saved the
        // filter that is cleared here.
        VxLogFilter::clear();
    }

    LoggingStateRestorer m_restorer;
};
} // namespace

TEST_F(VxLoggingSetupTest, EveryLineOfARunFollowsTheDefaultLayout)
{
    initializeLogging();
    logLine(LogLevelDebug, VxLogCategory::General, "debug line");
    logLine(LogLevelTrace, VxLogCategory::Commanding, "trace line");
    logLine(LogLevelWarning, VxLogCategory::FileHandling, "warning line");
    logLine(LogLevelError, VxLogCategory::ExceptionHandler, "error line");
    // By default easylogging++ aborts the program on a fatal line, so reaching the checks below is
    // part of the test.
    logLine(LogLevelFatal, VxLogCategory::Test, "fatal line does not end the program");

    const auto file = currentLogFile();
    EXPECT_TRUE(Quorvin::Test::matchesRegex(file.getFileName().toStdString(), R"(quorvin_\d{8}-\d{6}\.log)"));
    const auto lines = linesOf(file);
    // The set-up itself writes nine header lines and the five calls above follow, which puts the
    // fatal line at index 13.
    ASSERT_EQ(lines.size(), 9 + 5);

    const std::string layout(R"(\d{6} \d{2}:\d{2}:\d{2},\d{3} [DTIWEF] +\d+ \[.{10}\] .*)");
    for (const auto& line : lines)
        EXPECT_TRUE(Quorvin::Test::matchesRegex(line.toStdString(), layout)) << line;
    EXPECT_TRUE(Quorvin::Test::containsRegex(lines[13].toStdString(),
                                             R"( F +\d+ \[      Test\] fatal line does not end the program$)"))
        << lines[13];
}

TEST_F(VxLoggingSetupTest, HeaderNamesTheVersionAndTheMissingConfiguration)
{
    initializeLogging();
    const auto lines = linesOf(currentLogFile());
    ASSERT_GE(lines.size(), 9);

    // Cuts the line after the first "] ", the end of the category bracket, and so leaves the bare
    // message.
    const auto text = [&](int index) { return lines[index].fromFirstOccurrenceOf("] ", false, false).toStdString(); };
    EXPECT_EQ(text(0), std::string(54, '-'));
    EXPECT_EQ(text(1), "Application Quorvin is starting ...");
    // The message is a single space, yet linesOf() keeps the line because the prefix before it is
    // not empty.
    EXPECT_EQ(text(2), " ");
    EXPECT_EQ(text(3), "Log configuration file not found: " + getLogConfigurationFile().getFullPathName().toStdString());
    EXPECT_EQ(text(4), "Use default values to logging instead.");
    EXPECT_EQ(text(5), "App version     : 2.1.0");
    EXPECT_EQ(text(6), "Dev stage       : Release");
    EXPECT_TRUE(Quorvin::Test::matchesRegex(text(7), "Version hash    : [0-9a-f]{9}")) << text(7);
    EXPECT_EQ(text(8), "Version counter : " + std::to_string(VX::Util::getVersionCounter()));
    EXPECT_THAT(lines[1].toStdString(), HasSubstr(" I "));
    EXPECT_THAT(lines[1].toStdString(), HasSubstr("[    Logger]"));

    EXPECT_EQ(getLogConfigurationFile(), VxFile::getApplicationDirectory().getChildFile("logging.conf"));
}

TEST_F(VxLoggingSetupTest, PruningKeepsTheTenNewestLogFilesAndLeavesOthers)
{
    const auto folder = getLogDirectory();
    ASSERT_TRUE(folder.createDirectory().wasOk());
    // Seconds 10 to 20 make eleven old files. With the new one there are twelve, so keeping ten
    // deletes the two oldest, 10 and 11.
    for (int second = 10; second < 21; ++second)
        ASSERT_TRUE(folder.getChildFile("quorvin_20200101-0000" + juce::String(second) + ".log").create().wasOk());
    // None of these fits the pattern: the prefix is missing, the extension differs, or the first
    // letter is a capital. The two dated 2019 would be the first to go if age alone counted.
    for (const char* other : {"other.log", "notes.txt", "quorvin_20190101-000000.txt", "Quorvin_20190101-000000.log"})
        ASSERT_TRUE(folder.getChildFile(other).create().wasOk());

    // The capture must exist before the set-up, because the deletions are logged while it runs.
    LogCapture capture;
    initializeLogging();

    auto kept = folder.findChildFiles(juce::File::findFiles, false, "*");
    // The comparison respects case, so the file with the capital Q is not counted among the ten.
    kept.removeIf([](const juce::File& file) { return !file.getFileName().matchesWildcard("quorvin_*.log", false); });
    kept.sort();
    ASSERT_EQ(kept.size(), 10);
    EXPECT_EQ(kept[0].getFileName(), "quorvin_20200101-000012.log");
    EXPECT_EQ(kept[8].getFileName(), "quorvin_20200101-000020.log");
    EXPECT_EQ(kept[9], currentLogFile());
    EXPECT_FALSE(folder.getChildFile("quorvin_20200101-000010.log").exists());
    EXPECT_FALSE(folder.getChildFile("quorvin_20200101-000011.log").exists());
    for (const char* other : {"other.log", "notes.txt", "quorvin_20190101-000000.txt", "Quorvin_20190101-000000.log"})
        EXPECT_TRUE(folder.getChildFile(other).existsAsFile()) << other;

    EXPECT_TRUE(capture.contains("Deleted file successfully: "
                                 + folder.getChildFile("quorvin_20200101-000010.log").getFullPathName().toStdString()));
    // Twelve matches the ten kept files plus "other.log" and the one with the capital Q, the two
    // others that end in ".log".
    EXPECT_EQ(getLogFiles().size(), 10 + 2);
}

TEST_F(VxLoggingSetupTest, ARunInTheSameSecondStartsTheFileAnew)
{
    // File names are only as fine as a second, so two calls in quick succession normally give the
    // same file. The text written in between must then be gone; if the second has changed, there
    // is nothing to compare.
    const auto first = createLogFile();
    ASSERT_TRUE(first.replaceWithText("old run\n"));
    const auto second = createLogFile();
    if (second != first)
        GTEST_SKIP() << "the clock moved on to the next second";
    EXPECT_TRUE(second.existsAsFile());
    EXPECT_EQ(second.getSize(), 0);
}

TEST_F(VxLoggingSetupTest, NothingGoesToStandardOutput)
{
    // Standard output is switched on for all loggers beforehand, so the empty capture proves that
    // the set-up turns it off and not merely that it was off already.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToStandardOutput, "true");
    testing::internal::CaptureStdout();
    initializeLogging();
    logLine(LogLevelInfo, VxLogCategory::General, "a line");
    el::Loggers::flushAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_THAT(linesOf(currentLogFile()).joinIntoString("\n").toStdString(), HasSubstr("a line"));
}

TEST_F(VxLoggingSetupTest, DataLockLinesAreDroppedUntilAllLoggingIsEnabled)
{
    initializeLogging();
    logLine(LogLevelInfo, VxLogCategory::DataLock, "lock taken");
    logLine(LogLevelInfo, VxLogCategory::General, "general line");
    // Enabling acts on later lines only: "lock taken" was dropped for good and does not turn up
    // afterwards.
    enableAllLogging();
    logLine(LogLevelInfo, VxLogCategory::DataLock, "lock released");

    const auto text = linesOf(currentLogFile()).joinIntoString("\n").toStdString();
    EXPECT_THAT(text, Not(HasSubstr("lock taken")));
    EXPECT_THAT(text, HasSubstr("general line"));
    EXPECT_THAT(text, HasSubstr("lock released"));
}

// Runs a copy of this test binary beside its own "logging.conf"; the copy runs the child test below,
// which checks its own log file (the copy gets folders of its own).
TEST_F(VxLoggingSetupTest, ConfigurationFileBesideTheExecutableIsUsedButNotItsFileName)
{
    const auto folder = juce::File::createTempFile("conf");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto copy = folder.getChildFile("InfrastructureTests");
    // The configuration file is looked up in the application directory, so a copied executable can
    // have one of its own without affecting the folder of the running tests.
    ASSERT_TRUE(juce::File::getSpecialLocation(juce::File::currentExecutableFile).copyFileTo(copy));
    ASSERT_TRUE(copy.setExecutePermission(true));
    const auto ownFile = folder.getChildFile("own.log");
    const auto configuration = folder.getChildFile("logging.conf");
    // The word CONF in the format shows in the child's log that this file was read, while
    // "own.log" must never appear, since the set-up keeps its own file name.
    ASSERT_TRUE(configuration.replaceWithText("* GLOBAL:\n   FORMAT = \"CONF %level %msg\"\n   FILENAME = \""
                                              + ownFile.getFullPathName() + "\"\n   TO_STANDARD_OUTPUT = false\n"));

    // The child inherits the environment at the moment it starts, so the variable is set just
    // around that call and later tests in this process do not see it.
    juce::ChildProcess child;
    ::setenv(childVariable, "1", 1);
    const bool started = child.start(juce::StringArray{copy.getFullPathName(), "--gtest_filter=VxLoggingSetupChild.*"});
    ::unsetenv(childVariable);
    ASSERT_TRUE(started);
    // Reading to the end waits until the child closes its output, so the exit code is asked for
    // after its run.
    const auto output = child.readAllProcessOutput();
    ASSERT_EQ(child.getExitCode(), 0u) << output;

    // A skipped test also ends with exit code 0, so the output must show that one test really
    // passed.
    EXPECT_THAT(output.toStdString(), HasSubstr("[  PASSED  ] 1 test"));
    EXPECT_THAT(output.toStdString(), Not(HasSubstr("SKIPPED")));
    EXPECT_FALSE(ownFile.exists());
    folder.deleteRecursively();
}

TEST(VxLoggingSetupChild, LogsWithTheConfigurationBesideIt)
{
    if (std::getenv(childVariable) == nullptr)
        GTEST_SKIP() << "runs only as the child of the configuration test";
    initializeLogging();
    logLine(LogLevelInfo, VxLogCategory::General, "line of the child");

    // In the child this is the temporary folder of the copy, where the parent wrote the file.
    const auto configuration = VxFile::getApplicationDirectory().getChildFile("logging.conf");
    const auto text = linesOf(currentLogFile()).joinIntoString("\n").toStdString();
    EXPECT_THAT(text, HasSubstr("CONF INFO "));
    EXPECT_THAT(text, HasSubstr("Log configuration file: " + configuration.getFullPathName().toStdString()));
    EXPECT_THAT(text, Not(HasSubstr("Use default values")));
    EXPECT_THAT(text, HasSubstr("line of the child"));
}
