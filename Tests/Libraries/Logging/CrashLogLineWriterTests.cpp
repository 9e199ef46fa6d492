/*
 * Compares the lines that the crash writer puts into the log file with those easylogging writes
 * for the same layout. Each test points the logger at a temporary file, calls prepare, then start,
 * and looks at the file or at the writer's answers. prepare depends on the layout and must follow
 * the logger's configuration; start can still fail when the file is gone. A false from prepare or
 * takeLine means that the line stays with the logger.
 */
#include "Logging/CrashLogLineWriter.h"
#include "Logging/LoggerImplEasylogging.h"

#include <easylogging++.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Ostrel::Lib::Logging::CrashLogLineWriter;
using Ostrel::Lib::Logging::LoggerImplEasylogging;
using Ostrel::Lib::Util::StringConcatCustom;

namespace
{
namespace fs = std::filesystem;

// Points the logger "default" at a file of its own with the given layout; puts the logger's set-up back and
// stops the crash writer at the end.
class ScopedLogFile
{
public:
    explicit ScopedLogFile(const std::string& layout)
    {
        std::string pattern = (fs::temp_directory_path() / "crash-lines-XXXXXX").string();
        // mkstemp replaces the six X in place, so it needs the writable buffer of a non-const
        // string. The descriptor serves only to create a unique file; the logger opens the path
        // itself.
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0)
            ::close(fd);
        m_path = pattern;
        auto* logger = el::Loggers::getLogger(LoggerImplEasylogging::LoggerId);
        // Has to be copied before the logger is reconfigured, because the destructor restores this
        // state.
        m_previous.setFromBase(logger->configurations());
        el::Configurations configuration;
        configuration.setToDefault();
        configuration.setGlobally(el::ConfigurationType::ToFile, "true");
        configuration.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
        configuration.setGlobally(el::ConfigurationType::Filename, m_path);
        configuration.setGlobally(el::ConfigurationType::Format, layout);
        el::Loggers::reconfigureLogger(LoggerImplEasylogging::LoggerId, configuration);
    }

    ~ScopedLogFile()
    {
        // The writer is stopped first, while its file is still the configured one; only then does
        // the logger go back and the file go away. The error_code overload keeps the destructor
        // from throwing when a test has already removed the file.
        CrashLogLineWriter::reset();
        el::Loggers::reconfigureLogger(LoggerImplEasylogging::LoggerId, m_previous);
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }

    ScopedLogFile(const ScopedLogFile&) = delete;
    ScopedLogFile& operator=(const ScopedLogFile&) = delete;

    void removeFile() const
    {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }

    std::vector<std::string> lines() const
    {
        // Lines still in the logger's buffer would be missing from the file without this flush.
        el::Loggers::flushAll();
        std::ifstream input(m_path);
        std::vector<std::string> result;
        for (std::string line; std::getline(input, line);)
            result.push_back(line);
        return result;
    }

private:
    std::string m_path;
    el::Configurations m_previous;
};

void logError(const char* category, const char* message)
{
    StringConcatCustom text;
    text.appendCString(message);
    LoggerImplEasylogging::Log(LogLevelError, category, text);
}

// The fraction of a second differs between two lines; everything else must not.
std::string withoutFractions(std::string line)
{
    // Turns "05,123 ERROR" into "05,### ERROR": only the digits right after the first comma are
    // masked. Their number is kept, so a fraction of another width still fails the comparison. A
    // line without a comma comes back unchanged.
    const auto comma = line.find(',');
    if (comma != std::string::npos)
        for (auto index = comma + 1; index < line.size() && std::isdigit(static_cast<unsigned char>(line[index])); ++index)
            line[index] = '#';
    return line;
}
} // namespace

// Date-time texts stay below 30 characters: the logger's own buffer holds no more and is then read past
// its end.
TEST(CrashLogLineWriter, LaysLinesOutAsTheLoggerDoes)
{
    for (const char* layout : {"%datetime{%M%d%y %H:%m:%s,%g} %levshort %msg", "%level %msg",
             "%datetime %thread [%logger] %msg", "%%msg %msg %%thread %%msg", "%%datetime %msg",
             "%datetime{%a %b %Y %h %F,%z}|%level|%msg", "%datetime{%A %B}|%msg", "%datetime{%Y-%M-%d %H:%m}"})
    {
        ScopedLogFile file(layout);
        // Logged before the writer starts, so the first line is easylogging's own and serves as
        // the model for the second.
        logError("ThreadPool", "by the logger");
        ASSERT_TRUE(CrashLogLineWriter::prepare()) << layout;
        CrashLogLineWriter::start();
        logError("ThreadPool", "by the logger");

        const auto lines = file.lines();
        ASSERT_EQ(lines.size(), 2U) << layout;
        EXPECT_EQ(withoutFractions(lines[1]), withoutFractions(lines[0])) << layout;
    }
}

TEST(CrashLogLineWriter, BacktraceFollowsTheTextInTheSameLine)
{
    ScopedLogFile file("%level %msg|");
    ASSERT_TRUE(CrashLogLineWriter::prepare());
    // The writer is prepared but not started, so this call must leave no trace; otherwise "not
    // yet" would turn up in the first line checked below.
    CrashLogLineWriter::writeLineWithBacktrace(LogLevelError, "ExceptionHandler", "not yet");
    CrashLogLineWriter::start();
    // The text is a bare line break, which ends the first line right after the category, cut to
    // ten characters as "ExceptionH". The backtrace then starts on a line of its own.
    CrashLogLineWriter::writeLineWithBacktrace(LogLevelError, "ExceptionHandler", "\n");

    const auto lines = file.lines();
    ASSERT_GE(lines.size(), 3U);
    EXPECT_THAT(lines[0], testing::EndsWith("[ExceptionH] "));
    EXPECT_THAT(lines[0], testing::StartsWith("ERROR "));
    EXPECT_THAT(lines[1], testing::HasSubstr("[0x"));
    // The rest of the layout after %msg is written once the backtrace is complete, so the bar
    // stands alone at the end.
    EXPECT_EQ(lines.back(), "|");
}

TEST(CrashLogLineWriter, LayoutsWithSourceLocationsAreLeftToTheLogger)
{
    for (const char* layout : {"%file %msg", "%fbase %msg", "%line %msg", "%loc %msg", "%func %msg", "%app %msg"})
    {
        ScopedLogFile file(layout);
        EXPECT_FALSE(CrashLogLineWriter::prepare()) << layout;
        // Starting after a refused prepare must leave the writer stopped.
        CrashLogLineWriter::start();
        EXPECT_FALSE(CrashLogLineWriter::isStarted()) << layout;
        StringConcatCustom text;
        text.appendCString("by the logger");
        EXPECT_FALSE(CrashLogLineWriter::takeLine(LogLevelError, "General", text.data())) << layout;
    }
}

TEST(CrashLogLineWriter, LogFileThatCannotBeOpenedLeavesTheLinesToTheLogger)
{
    ScopedLogFile file("%level %msg");
    ASSERT_TRUE(CrashLogLineWriter::prepare());
    // prepare succeeded while the file existed, so it is start that has to notice the loss and
    // leave the writer off.
    file.removeFile();
    CrashLogLineWriter::start();
    EXPECT_FALSE(CrashLogLineWriter::isStarted());
    StringConcatCustom text;
    text.appendCString("by the logger");
    EXPECT_FALSE(CrashLogLineWriter::takeLine(LogLevelError, "General", text.data()));
}
