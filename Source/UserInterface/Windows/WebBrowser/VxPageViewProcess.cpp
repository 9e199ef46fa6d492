/*
 * Works out which child process and which threads were added while a browser started its view, by
 * listing them from /proc before and after and keeping the difference. The constructor takes the
 * first listings and arms the bound on the first reply; identifyStartedView disarms it, stores
 * what is new and empties the old listings, so it belongs after the start and is called once.
 * Pausing and the reader queries rest on that stored result, in which view id 0 means unknown.
 */
#include "UserInterface/Windows/WebBrowser/VxPageViewProcess.h"

#include "UserInterface/Windows/WebBrowser/VxPageViewReaderCalls.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace VX::UI
{
namespace
{
// The whole of a file of /proc; empty when it cannot be read, as when the process ends meanwhile (a read then
// fails with "No such process", which a stream would throw).
std::string readProcFile(const std::string& path)
{
    std::string text;
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return text;
    // Reads pass through VxPageViewReaderCalls::read, which takes one of sizeof(unsigned long)
    // bytes for the first reply while the bound is armed; this size does not match.
    char buffer[512];
    for (;;)
    {
        const auto count = ::read(file, buffer, sizeof(buffer));
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    ::close(file);
    return text;
}

// The fields of /proc/<pid>/stat after the command name, which may itself hold spaces and parentheses.
std::vector<std::string> statusFields(pid_t pid)
{
    const auto text = readProcFile("/proc/" + std::to_string(pid) + "/stat");
    // The last parenthesis ends the name: "42 (a) b) S 7" gives the fields "S" and "7".
    const auto nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return {};
    std::istringstream rest(text.substr(nameEnd + 1));
    return {std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
}

// Empty once the thread has ended. The kernel's closing newline is dropped so that the name can be
// compared.
std::string threadName(pid_t tid)
{
    auto name = readProcFile("/proc/self/task/" + std::to_string(tid) + "/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::set<pid_t> numericEntries(const std::string& folder)
{
    std::set<pid_t> entries;
    std::error_code error;
    // An error ends the walk without throwing and keeps the entries found so far.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const auto name = entry->path().filename().string();
        if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            entries.insert(static_cast<pid_t>(std::stol(name)));
    }
    return entries;
}

// The arguments are separated by zero bytes, so the second piece is the first argument after the
// executable.
bool runsAsPageView(pid_t pid)
{
    std::istringstream arguments(readProcFile("/proc/" + std::to_string(pid) + "/cmdline"));
    std::string executable;
    std::string firstArgument;
    std::getline(arguments, executable, '\0');
    std::getline(arguments, firstArgument, '\0');
    return firstArgument == webBrowserChildProcessArgument;
}
} // namespace

int VxPageViewProcess::firstReplyTimeoutMs()
{
    const char* text = std::getenv("QUORVIN_PAGE_VIEW_TIMEOUT_MS");
    if (text == nullptr || *text == '\0')
        return defaultFirstReplyTimeoutMs;
    // strtol reports overflow only through errno, which must be clear beforehand.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // "250" gives 250; "250ms" stops at the "m" and gives the default.
    if (errno != 0 || *end != '\0' || value <= 0 || value > std::numeric_limits<int>::max())
        return defaultFirstReplyTimeoutMs;
    return static_cast<int>(value);
}

// Must run before the view starts, or the view would count as an old child. The bound is
// thread-local, so the start and identifyStartedView belong on this same thread.
VxPageViewProcess::VxPageViewProcess()
    : m_children_before(listChildren())
    , m_threads_before(listThreads())
{
    keepPageViewLibrariesLoaded();
    // Last: the listings above read files.
    VxPageViewReaderCalls::armFirstReplyBound(firstReplyTimeoutMs());
}

// Covers a start that was never identified: a bound left armed would catch a later read on this
// thread.
VxPageViewProcess::~VxPageViewProcess()
{
    VxPageViewReaderCalls::disarmFirstReplyBound();
}

void VxPageViewProcess::identifyStartedView()
{
    VxPageViewReaderCalls::disarmFirstReplyBound();
    std::vector<pid_t> started;
    const auto now = listChildren();
    // Both sets are sorted, as set_difference requires: {10, 20} before and {10, 20, 35} now leave
    // 35.
    std::set_difference(now.begin(), now.end(), m_children_before.begin(), m_children_before.end(),
                        std::back_inserter(started));
    // Other children may have started meanwhile; the command line is consulted only to choose
    // between several.
    if (started.size() > 1)
        started.erase(std::remove_if(started.begin(), started.end(), [](pid_t pid) { return !runsAsPageView(pid); }),
                      started.end());
    // None or several left: the view stays unknown rather than guessed.
    m_view = started.size() == 1 ? started.front() : 0;
    m_children_before.clear();

    const auto threads = listThreads();
    std::set_difference(threads.begin(), threads.end(), m_threads_before.begin(), m_threads_before.end(),
                        std::back_inserter(m_new_threads));
    m_threads_before.clear();
}

bool VxPageViewProcess::pauseView()
{
    // The test for 0 is needed because isViewRunning is true for an unknown view, and kill with 0
    // would stop this program's own process group.
    if (m_view == 0 || !isViewRunning())
        return false;
    m_paused = ::kill(m_view, SIGSTOP) == 0;
    return m_paused;
}

std::vector<pid_t> VxPageViewProcess::findReaderThreads() const
{
    // The reader names itself once it runs: by the time a browser goes, it has long done so.
    std::vector<pid_t> readers;
    // Ids of ended threads stay in the list but drop out here, as their name reads empty.
    for (const auto tid : m_new_threads)
        if (threadName(tid) == VxPageViewReaderCalls::readerThreadName)
            readers.push_back(tid);
    return readers;
}

bool VxPageViewProcess::areReadersIdle() const
{
    const auto readers = findReaderThreads();
    // True as well when no reader is left.
    return std::all_of(readers.begin(), readers.end(), VxPageViewReaderCalls::isReaderIdle);
}

bool VxPageViewProcess::isViewRunning() const
{
    return m_view == 0 || isProcessRunning(m_view);
}

bool VxPageViewProcess::isProcessRunning(pid_t pid)
{
    const auto fields = statusFields(pid);
    // An ended child stays a zombie until JUCE collects it.
    return !fields.empty() && fields[0] != "Z" && fields[0] != "X";
}

std::set<pid_t> VxPageViewProcess::listChildren()
{
    std::set<pid_t> children;
    const auto self = std::to_string(::getpid());
    for (const auto pid : numericEntries("/proc"))
    {
        // A process that ended since the listing has no fields and is skipped; a zombie child
        // still counts.
        const auto fields = statusFields(pid);
        // State, then the parent's id.
        if (fields.size() > 1 && fields[1] == self)
            children.insert(pid);
    }
    return children;
}

std::set<pid_t> VxPageViewProcess::listThreads()
{
    return numericEntries("/proc/self/task");
}
} // namespace VX::UI
