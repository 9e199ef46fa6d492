/*
 * Checks how a log call turns into an easylogging message, as collected by LogCapture. The message
 * consists of the thread id, the category in brackets and the text, while the level is mapped to
 * easylogging's own. Values without a level are dropped, and library messages go out as Trace
 * under General.
 */
#include "Logging/LoggerImplEasylogging.h"
#include "Support/LogCapture.h"
#include "Util/ThreadId.h"

#include <easylogging++.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

using Ostrel::Lib::Logging::LoggerImplEasylogging;
using Ostrel::Lib::Util::StringConcatCustom;
using Quorvin::Test::LogCapture;

namespace
{
// Pads the id on the left to five places and adds a space, so 42 gives "   42 "; a longer id is
// not cut.
std::string threadPrefix()
{
    return fmt::format("{:>5} ", Ostrel::Lib::Util::currentThreadId());
}
} // namespace

TEST(LoggerImplEasylogging, LineLayoutAndLevels)
{
    LogCapture capture;
    StringConcatCustom text;
    text.appendCString("hello");

    LoggerImplEasylogging::Log(LogLevelInfo, "General", text);
    LoggerImplEasylogging::Log(LogLevelError, "ThreadPool", text);
    LoggerImplEasylogging::Log(LogLevelDebug, "ShutdownSynchronizer", text);
    // An empty category still fills its ten places with spaces. "General" gets three in front, and
    // "ShutdownSynchronizer" is cut to "ShutdownSy". The test goes on after this line, so logging
    // at Fatal must not end the process.
    LoggerImplEasylogging::Log(LogLevelFatal, "", text);

    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].message, threadPrefix() + "[   General] hello");
    EXPECT_EQ(lines[0].level, static_cast<int>(el::Level::Info));
    EXPECT_EQ(lines[1].message, threadPrefix() + "[ThreadPool] hello");
    EXPECT_EQ(lines[1].level, static_cast<int>(el::Level::Error));
    EXPECT_EQ(lines[2].message, threadPrefix() + "[ShutdownSy] hello");
    EXPECT_EQ(lines[2].level, static_cast<int>(el::Level::Debug));
    EXPECT_EQ(lines[3].message, threadPrefix() + "[          ] hello");
    EXPECT_EQ(lines[3].level, static_cast<int>(el::Level::Fatal));
}

TEST(LoggerImplEasylogging, LevelsOutsideTheRangeWriteNothing)
{
    LogCapture capture;
    StringConcatCustom text;
    text.appendCString("dropped");
    // Neither 0 nor 7 may fall back to some default level; the call has to return without writing.
    LoggerImplEasylogging::Log(static_cast<LogLevel>(0), "General", text);
    LoggerImplEasylogging::Log(static_cast<LogLevel>(7), "General", text);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(LoggerImplEasylogging, LibraryLinesAreTraceAndGeneral)
{
    LogCapture capture;
    StringConcatCustom text;
    text.appendCString("library");
    Ostrel::Lib::Logging::logLibraryMessage(text);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, threadPrefix() + "[   General] library");
    EXPECT_EQ(lines[0].level, static_cast<int>(el::Level::Trace));
}
