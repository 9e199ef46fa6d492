// Crashes provoked in child processes: exit code, crash dump and crash report.

#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Support/RegexText.h"

#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; childEnvironment reads the list up to its null
// entry.
extern char** environ;

namespace
{
namespace fs = std::filesystem;

// The defaults describe a child that did not start or had to be killed after the time limit.
// Otherwise exitCode counts only when exited is true, and signal is non-zero only when a signal
// ended the child.
struct ChildResult
{
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
};

std::string makeFolder()
{
    // mkdtemp overwrites the six X characters in place, so the string must be writable and holds
    // the real folder name afterwards. Each child gets a new folder, so the dump counts include no
    // other child's files.
    std::string pattern = fs::temp_directory_path().string() + "/crash-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create " + pattern);
    return pattern;
}

// Drops an inherited QUORVIN_CRASH_ALERT first, so that the setting of the shell running the tests
// cannot decide the outcome. The compared length of 20 includes the equals sign, so a longer
// variable name with the same beginning is kept.
std::vector<std::string> childEnvironment(bool alertOn)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "QUORVIN_CRASH_ALERT=", 20) != 0)
            environment.emplace_back(*entry);
    if (!alertOn)
        environment.emplace_back("QUORVIN_CRASH_ALERT=off");
    return environment;
}

// Returns the process id without waiting, or -1 if the child could not be started. The caller has
// to pass the id to waitForChild, which also reaps the process.
pid_t startChild(const std::string& scenario, const std::string& folder, bool alertOn, const std::string& alertMilliseconds)
{
    std::vector<std::string> arguments{CRASH_CHILD_PATH, scenario, folder};
    if (!alertMilliseconds.empty())
        arguments.push_back(alertMilliseconds);
    // These pointers lead into the strings of arguments, so they are collected only after its last
    // push_back: a reallocation would leave them dangling. The same holds for envp and
    // environment. Both arrays must end with a null pointer.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    auto environment = childEnvironment(alertOn);
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawn(&child, CRASH_CHILD_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return child;
}

// Polls because waitpid has no time limit of its own: with WNOHANG it returns 0 while the child
// still runs. After 20 seconds the child is killed, the second waitpid reaps it, and the default
// result with exit code -1 is returned along with a recorded failure.
ChildResult waitForChild(pid_t child, const std::string& scenario)
{
    ChildResult result;
    // For waitpid and kill, ids of zero or below mean groups of processes, so the -1 of a failed
    // start must not reach them.
    if (child <= 0)
        return result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the child of scenario " << scenario << " did not end in time";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The status macros are valid only for their own kind of ending. A child ended by SIGINT gives
    // exited false, exitCode -1 and signal SIGINT.
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

ChildResult runChild(const std::string& scenario, const std::string& folder, bool alertOn = false,
    const std::string& alertMilliseconds = "")
{
    return waitForChild(startChild(scenario, folder, alertOn, alertMilliseconds), scenario);
}

// A file that cannot be opened gives an empty string, not an error. A missing log therefore shows
// up as missing text, and a process that has just vanished from /proc simply does not match.
std::string readFile(const fs::path& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The order of directory entries is unspecified, so callers check the count before they use the
// first dump.
std::vector<fs::path> dumpFiles(const std::string& folder)
{
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".dmp")
            dumps.push_back(entry.path());
    return dumps;
}

// The crash alert process that the crashed process started, if there is one yet.
pid_t findCrashAlertProcess(pid_t crashedProcess)
{
    std::error_code error;
    // With the error_code overloads a failure to read /proc ends the search with -1 instead of
    // throwing.
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error))
    {
        // Processes are the entries of /proc whose names consist of digits alone.
        const auto name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto stat = readFile(entry->path() / "stat");
        // The line reads "pid (name) state parent ...", and the name may itself contain spaces and
        // brackets, so the last closing bracket is the one to look for. From "812 (a) b) S 790"
        // the rest is " S 790", which gives state S and parent 790.
        const auto nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = -1;
        fields >> state >> parent;
        // Being a child is not enough, as the crashed process may have started others. The
        // arguments in cmdline are separated by null bytes, which std::string keeps, so the search
        // reaches all of them.
        if (parent == crashedProcess && readFile(entry->path() / "cmdline").find("--quorvin-crash-alert") != std::string::npos)
            return static_cast<pid_t>(std::stol(name));
    }
    return -1;
}

// Pads the name to 40 characters: "Exception Flags" has 15, so 25 spaces precede the colon. A name
// over 40 would make the unsigned subtraction wrap. With an empty or partial value the result
// matches the start of a row.
std::string row(const std::string& name, const std::string& value)
{
    return name + std::string(40 - name.size(), ' ') + ": " + value;
}

// Checks that the texts occur in the log in the given order.
void expectInOrder(const std::string& log, const std::vector<std::string>& texts)
{
    // Moves past each hit, so hits cannot overlap and a text listed twice must occur twice.
    std::size_t position = 0;
    for (const auto& text : texts)
    {
        const auto found = log.find(text, position);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
        ASSERT_NE(found, std::string::npos) << "missing in order: " << text << "\nlog:\n" << log;
        position = found + text.size();
    }
}

// One kind of crash: errorType goes to the child as "trigger:N", and the rest is what the log must
// show. The exceptionCode text is also parsed as a number for the dump, and parameterCount is the
// number of "Param" rows.
struct CrashCase
{
    int errorType;
    const char* handler;
    const char* exceptionCode;
    int parameterCount;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CrashCase.
void PrintTo(const CrashCase& crash, std::ostream* stream)
{
    *stream << "ErrorType " << crash.errorType << " -> " << crash.handler << " " << crash.exceptionCode;
}

class CrashKindTest : public testing::TestWithParam<CrashCase>
{
};
} // namespace

TEST_P(CrashKindTest, EndsWithCrashExitCodeLeavingDumpAndReport)
{
    const auto& crash = GetParam();
    const auto folder = makeFolder();

    const auto result = runChild("trigger:" + std::to_string(crash.errorType), folder);

    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitCode, VX::ErrorHandling::CrashExitCode);

    const auto dumps = dumpFiles(folder);
    // Must be an ASSERT, because dumps[0] is read below.
    ASSERT_EQ(dumps.size(), 1U);
    EXPECT_TRUE(Quorvin::Test::matchesRegex(dumps[0].filename().string(), R"(Quorvin_CrashDump_\d{8}-\d{6}\.dmp)"))
        << dumps[0];
    // Of the nine permission bits exactly the owner's read and write bits must be set, so group
    // and others cannot read the dump.
    EXPECT_EQ(fs::status(dumps[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const auto dump = readFile(dumps[0]);
    char dumpCode[16];
    // The dump writes eight hex digits, while the log pads to fewer: "0x000000" is parsed to 0 and
    // becomes "0x00000000", whereas "0xc0000005" stays as it is.
    std::snprintf(dumpCode, sizeof(dumpCode), "0x%08lx", std::stoul(crash.exceptionCode, nullptr, 16));
    expectInOrder(dump, {"Quorvin crash dump\nformat: 1\n", std::string("handler: ") + crash.handler,
        std::string("exception code: ") + dumpCode + "\n", "thread id: ", "registers:\nrax 0x", "rip 0x",
        "backtrace:\n", "memory map:\n", "end\n"});

    const auto log = readFile(fs::path(folder) / "crash.log");
    const std::string dashes(61, '-');
    expectInOrder(log, {dashes, std::string(20, ' ') + "Exception Information", dashes,
        "         -----   Crash information   -----", row("Exception handler", crash.handler),
        row("Exception ErrorCode", crash.exceptionCode), row("Exception Flags", "0x0"), row("Exception Address", "0x"),
        "         -----   Stack   -----"});
    std::size_t parameters = 0;
    // The value is cut after "0x", so the search finds parameter rows of any value. Starting again
    // one character after a hit counts each row once; ErrorType 0 must give 2.
    for (auto position = log.find(row("Param", "0x")); position != std::string::npos; position = log.find(row("Param", "0x"), position + 1))
        ++parameters;
    EXPECT_EQ(parameters, static_cast<std::size_t>(crash.parameterCount));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("Exception in exception occurred")));
}

// 9 and 11 are left out because they end the child by a signal and leave no dump;
// StopRequestsAreNotCrashes covers them. The name function gives tests such as ErrorType7, so each
// errorType may occur only once in the list.
INSTANTIATE_TEST_SUITE_P(EveryCrashKind, CrashKindTest,
    testing::Values(CrashCase{0, "SignalSEGV", "0xc0000005", 2}, CrashCase{1, "SignalFPE", "0xc0000094", 0},
        CrashCase{2, "CppStdTerminate", "0x000000", 0}, CrashCase{3, "SignalAbort", "0x000000", 0},
        CrashCase{4, "PureVirtualCall", "0x000000", 0}, CrashCase{5, "SignalAbort", "0x000000", 0},
        CrashCase{6, "MemoryNew", "0x000000", 0}, CrashCase{7, "SEH", "0x800f022e", 0},
        CrashCase{8, "SignalILL", "0x000000", 0}, CrashCase{10, "SignalSEGV", "0x000000", 0},
        CrashCase{12, "SignalFPE", "0xc000008e", 0}),
    [](const testing::TestParamInfo<CrashCase>& info) { return "ErrorType" + std::to_string(info.param.errorType); });

TEST(CrashHandlingTest, StopRequestsAreNotCrashes)
{
    // The child must die of the signal itself, so exited is false, and no dump may be written.
    for (const auto& [errorType, signal] : {std::pair{9, SIGINT}, std::pair{11, SIGTERM}})
    {
        const auto folder = makeFolder();
        const auto result = runChild("trigger:" + std::to_string(errorType), folder);
        EXPECT_FALSE(result.exited);
        EXPECT_EQ(result.signal, signal);
        EXPECT_TRUE(dumpFiles(folder).empty());
    }
}

TEST(CrashHandlingTest, UncaughtExceptionIsReportedAsCppException)
{
    const auto folder = makeFolder();
    const auto result = runChild("uncaught-exception", folder);
    EXPECT_EQ(result.exitCode, VX::ErrorHandling::CrashExitCode);
    const auto log = readFile(fs::path(folder) / "crash.log");
    // The handler name is the same as for ErrorType 2; only the code tells an uncaught exception
    // from that case, which logs 0x000000.
    expectInOrder(log, {row("Exception handler", "CppStdTerminate"), row("Exception ErrorCode", "0xe06d7363 (C++ exception)")});
}

TEST(CrashHandlingTest, CrashOnRegisteredThreadIsReported)
{
    // A signal handler cannot run on a stack that has overflowed. The second scenario therefore
    // needs an alternate signal stack, which is set for each thread separately.
    for (const char* scenario : {"thread-crash", "thread-stack-overflow"})
    {
        const auto folder = makeFolder();
        const auto result = runChild(scenario, folder);
        EXPECT_EQ(result.exitCode, VX::ErrorHandling::CrashExitCode) << scenario << " signal " << result.signal;
        EXPECT_EQ(dumpFiles(folder).size(), 1U) << scenario;
        expectInOrder(readFile(fs::path(folder) / "crash.log"),
            {"Exception Information", row("Exception handler", "SignalSEGV"), row("Exception ErrorCode", "0xc0000005")});
    }
}

TEST(CrashHandlingTest, CrashWhileReportingEndsWithExitCodeOne)
{
    const auto folder = makeFolder();
    const auto result = runChild("crash-in-report", folder);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitCode, VX::ErrorHandling::CrashDuringReportExitCode);
    const auto log = readFile(fs::path(folder) / "crash.log");
    expectInOrder(log, {"Exception Information", row("Exception ErrorCode", "0xc0000005"),
        "Exception in exception occurred. Terminate process calling..."});
    // The report breaks off at the second crash, so a section that a full report contains must be
    // missing, while the dump must still be there.
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("-----   Stack   -----")));
    EXPECT_EQ(dumpFiles(folder).size(), 1U);
}

TEST(CrashHandlingTest, UnansweredAlertEndsAfterTheTimeOut)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
    const auto folder = makeFolder();
    // Taken before the child starts, so the measured time includes its start-up. Only a lower
    // bound is checked, which a slow machine cannot break; the upper limit is the 20 seconds of
    // waitForChild.
    const auto started = std::chrono::steady_clock::now();
    const auto result = runChild("trigger:0", folder, true, "400");
    EXPECT_EQ(result.exitCode, VX::ErrorHandling::CrashExitCode);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
}

// A crash inside the allocator leaves it locked: the dump, the whole report and the alert must come all the
// same, and the process must still end.
TEST(CrashHandlingTest, CrashHoldingTheAllocatorLockStillGetsItsDumpAndReport)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator cannot be crashed inside this way";
#endif
    const auto folder = makeFolder();
    // If the child waited for the locked allocator while reporting, waitForChild would kill it
    // after 20 seconds and exited would be false.
    const auto result = runChild("crash-holding-allocator-lock", folder);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitCode, VX::ErrorHandling::CrashExitCode);
    const auto dumps = dumpFiles(folder);
    ASSERT_EQ(dumps.size(), 1U);
    expectInOrder(readFile(dumps[0]), {"handler: SignalSEGV", "exception code: 0xc0000005", "end\n"});
    // Rows with an empty value are matched by name alone, since their values depend on the
    // machine.
    expectInOrder(readFile(fs::path(folder) / "crash.log"),
        {"ERROR", "Exception Information", row("Exception handler", "SignalSEGV"), row("Exception ErrorCode", "0xc0000005"),
            row("Param", "0x1"), "-----   Operating system information   -----", row("Memory load (%)", ""),
            row("AVX512VPOPCNTDQ", ""), "-----   Stack   -----", "malloc_stats"});
}

TEST(CrashHandlingTest, CrashHoldingTheAllocatorLockShowsTheAlert)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator cannot be crashed inside this way";
#endif
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
    const auto folder = makeFolder();
    // Uses startChild because the test has to act while the child is still running. The 60000
    // milliseconds exceed the 15 seconds of searching and the 20 of waiting together, so the
    // alert's own time-out cannot be what ends the child.
    const pid_t child = startChild("crash-holding-allocator-lock", folder, true, "60000");
    ASSERT_GT(child, 0);

    pid_t alert = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (alert <= 0 && std::chrono::steady_clock::now() < deadline)
    {
        alert = findCrashAlertProcess(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Not an ASSERT, so that the child is still waited for and reaped when no alert was found. In
    // that case alert is -1, which kill would take as every process it may signal, hence the
    // condition below.
    EXPECT_GT(alert, 0) << "no crash alert was started";
    // As when the user closes the alert: the crashed process ends.
    if (alert > 0)
        ::kill(alert, SIGKILL);
    const auto result = waitForChild(child, "crash-holding-allocator-lock");
    EXPECT_EQ(result.exitCode, VX::ErrorHandling::CrashExitCode);
    EXPECT_EQ(dumpFiles(folder).size(), 1U);
}
