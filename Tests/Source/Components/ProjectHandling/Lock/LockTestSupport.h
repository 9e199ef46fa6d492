#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/Lock/VxReaderWriterData.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace LockTestSupport
{
using namespace VX::ProjectHandling;

// The expressions of the assertion reports among the captured lines, in order.
inline std::vector<std::string> failedExpressions(const Quorvin::Test::LogCapture& capture)
{
    static const std::string marker = "Expression failed     : ";
    std::vector<std::string> expressions;
    for (const auto& message : capture.messages())
    {
        const auto start = message.find(marker);
        if (start == std::string::npos)
            continue;
        const auto text = message.substr(start + marker.size());
        expressions.push_back(text.substr(0, text.find('\n')));
    }
    return expressions;
}

// The captured DataLock trace lines, without the line prefix.
inline std::vector<std::string> traceLines(const Quorvin::Test::LogCapture& capture)
{
    std::vector<std::string> lines;
    const auto messages = capture.messages();
    const auto texts = capture.texts();
    for (std::size_t index = 0; index < messages.size(); ++index)
    {
        if (messages[index].find(" DataLock] ") != std::string::npos)
            lines.push_back(texts[index]);
    }
    return lines;
}

// Runs the function on a new thread (never the message thread) and waits for it.
template <typename Function>
auto onWorker(Function function)
{
    return std::async(std::launch::async, std::move(function)).get();
}

// A thread that takes a project-data hold and keeps it until it is released.
class HoldingThread
{
public:
    explicit HoldingThread(AccessType access_type)
        : m_thread([this, access_type] {
            VxProjectDataLock lock(LockFlags::DeferLock, VxSourceLocationInfo("/src/Holder.cpp", 3, "VX::Test::Holder::run"));
            lock.lock(access_type);
            m_held.set_value();
            m_release_future.wait();
        })
    {
        m_held.get_future().wait();
    }

    ~HoldingThread() { release(); }

    HoldingThread(const HoldingThread&) = delete;
    HoldingThread& operator=(const HoldingThread&) = delete;

    void release()
    {
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    std::promise<void> m_held;
    std::promise<void> m_release;
    std::shared_future<void> m_release_future = m_release.get_future().share();
    std::thread m_thread;
};

// Captures the log, keeps assertions in the reporting mode and proves that every test leaves the
// project-data mutex free. Tests that filter log lines have the filter emptied again.
class LockTest : public testing::Test
{
protected:
    void TearDown() override
    {
        VxLogFilter::clear();
        EXPECT_EQ(VxProjectDataLock::getCurrentAccessType(), AccessType::Unknown);
        EXPECT_EQ(VxReaderWriterData::instance().getReadCounter(), 0);
        EXPECT_EQ(VxReaderWriterData::instance().getWriteCounter(), 0);
    }

    std::vector<std::string> reports() const { return failedExpressions(m_log); }

    Quorvin::Test::LogCapture m_log;
    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
};
} // namespace LockTestSupport
