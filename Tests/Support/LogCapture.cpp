/*
 * Brings log lines from easylogging++ into the capture in force: the library calls the dispatch
 * callback, which passes level and text to the capture that activeCapture points to. Captures nest
 * through m_previous, so they must end in the reverse order of their making. A mutex guards the
 * stored lines, and the query methods work on copies of them.
 */
#include "Support/LogCapture.h"

#include <easylogging++.h>

#include <algorithm>
#include <atomic>

namespace Quorvin::Test
{
namespace
{
// Atomic, because a thread that logs reads it while another may start or end a capture.
std::atomic<LogCapture*> activeCapture{nullptr};

class CaptureCallback : public el::LogDispatchCallback
{
protected:
    void handle(const el::LogDispatchData* data) override
    {
        if (auto* capture = activeCapture.load())
            capture->add(static_cast<int>(data->logMessage()->level()), data->logMessage()->message());
    }
};

constexpr const char* callbackId = "QuorvinTestCapture";
} // namespace

LogCapture::LogCapture()
{
    // A FATAL line would otherwise abort the whole test process.
    el::Loggers::addFlag(el::LoggingFlag::DisableApplicationAbortOnFatalLog);
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToStandardOutput, "false");
    el::Loggers::getLogger("default");
    // Installing an id that is already installed changes nothing, so nested captures share one
    // callback and each line is stored once.
    el::Helpers::installLogDispatchCallback<CaptureCallback>(callbackId);
    m_previous = activeCapture.exchange(this);
}

// A capture made inside another (a test's own inside its fixture's) hands the lines back when it ends.
LogCapture::~LogCapture()
{
    activeCapture.store(m_previous);
    // Only the outermost capture removes the callback; an outer one still needs it.
    if (m_previous == nullptr)
        el::Helpers::uninstallLogDispatchCallback<CaptureCallback>(callbackId);
}

void LogCapture::add(int level, std::string message)
{
    std::lock_guard lock(m_mutex);
    m_lines.push_back({level, std::move(message)});
}

std::vector<LogCapture::Line> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> LogCapture::messages() const
{
    std::vector<std::string> result;
    for (const auto& line : lines())
        result.push_back(line.message);
    return result;
}

std::vector<std::string> LogCapture::texts() const
{
    std::vector<std::string> result;
    for (const auto& message : messages())
    {
        // Cuts after the first "] ": "[7][Audio] ready" gives "ready". A message without that mark
        // is kept whole.
        const auto end = message.find("] ");
        result.push_back(end == std::string::npos ? message : message.substr(end + 2));
    }
    return result;
}

bool LogCapture::contains(const std::string& text) const
{
    const auto all = messages();
    return std::any_of(all.begin(), all.end(), [&](const auto& message) { return message.find(text) != std::string::npos; });
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}
} // namespace Quorvin::Test
