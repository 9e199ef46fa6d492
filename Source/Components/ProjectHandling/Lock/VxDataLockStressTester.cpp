#include "Components/ProjectHandling/Lock/VxDataLockStressTester.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Util/FinalAction.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>

namespace VX::Test
{
using VX::ProjectHandling::AccessType;
using VX::ProjectHandling::LockFlags;
using VX::ProjectHandling::VxProjectDataLock;

std::thread::id VxDataLockStressTester::m_id;

namespace
{
void sleepStressMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace

DataConsistencyChecker::DataConsistencyChecker()
{
    write();
}

void DataConsistencyChecker::write()
{
    for (auto& value : m_values)
        value = static_cast<std::int32_t>(std::rand());
    m_checksum = calculateChecksum();
}

bool DataConsistencyChecker::read() const
{
    return m_checksum == calculateChecksum();
}

std::uint16_t DataConsistencyChecker::calculateChecksum() const
{
    return calculateChecksum(m_values);
}

std::uint16_t DataConsistencyChecker::calculateChecksum(const Values& values)
{
    std::uint32_t sum = 0;
    for (const auto value : values)
    {
        const auto bits = static_cast<std::uint32_t>(value);
        sum += bits & 0xFFFFu;
        sum += bits >> 16;
    }
    // One fold only: a carry out of it is dropped.
    const auto folded = static_cast<std::uint16_t>((sum & 0xFFFFu) + (sum >> 16));
    return folded == 0xFFFFu ? folded : static_cast<std::uint16_t>(~folded);
}

VxDataLockStressTester::VxDataLockStressTester()
{
    std::srand(42);
    m_data_checker = std::make_shared<DataConsistencyChecker>();
}

VxDataLockStressTester::~VxDataLockStressTester()
{
    stop();
}

void VxDataLockStressTester::createThread(LockFlags flags, bool use_try_lock, bool random_sleep)
{
    // Counted before the launch, so that a stop() right after it waits for this thread too.
    ++m_running_threads;
    const bool launched = juce::Thread::launch(
        [this, flags, use_try_lock, random_sleep] { runStressThread(flags, use_try_lock, random_sleep); });
    VX_ASSERT(launched);
    if (!launched)
        --m_running_threads;
}

void VxDataLockStressTester::startWriterThreads(int count, bool use_try_lock, bool random_sleep)
{
    m_stop = false;
    for (int index = 0; index < count; ++index)
        createThread(LockFlags::AccessWrite, use_try_lock, random_sleep);
}

void VxDataLockStressTester::startReaderThreads(int count, bool use_try_lock, bool random_sleep)
{
    m_stop = false;
    for (int index = 0; index < count; ++index)
        createThread(LockFlags::AccessRead, use_try_lock, random_sleep);
}

void VxDataLockStressTester::stop()
{
    m_stop = true;
    while (m_running_threads.load() > 0)
        sleepStressMilliseconds(10);
}

void VxDataLockStressTester::runStressThread(LockFlags flags, bool use_try_lock, bool random_sleep)
{
    // The last touch of the tester, however the loop ends: stop() may return and the tester end right after it.
    Ostrel::Lib::Util::FinalAction countOut([this]() noexcept { --m_running_threads; });
    // A failed check that throws (by the assertion mode) or any other fault ends this thread's loop: it is
    // counted here; the error handler has already seen it or sees it now.
    VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [this, flags, use_try_lock, random_sleep] { runStressLoop(flags, use_try_lock, random_sleep); },
        [this](VX::ErrorHandling::CatchData&) { ++m_violations; }, VX::ErrorHandling::defaultFinallyInvocationData);
}

void VxDataLockStressTester::runStressLoop(LockFlags flags, bool use_try_lock, bool random_sleep)
{
    while (!m_stop.load())
    {
        // A failed try skips the pass; the sleep happens while a hold is still in force.
        const auto pass = [&](bool held) {
            if (held)
                testData(flags);
            if (random_sleep)
                sleepStressMilliseconds(std::rand() % 5);
        };
        if (use_try_lock)
        {
            VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
            pass(lock.tryLock(static_cast<AccessType>(static_cast<std::uint32_t>(flags & 0x3u))));
        }
        else
        {
            VxProjectDataLock lock(flags, VX_SOURCE_LOCATION());
            pass(true);
        }
    }
}

// An assertion report of the stress loop that is also counted.
#define VX_STRESS_CHECK(...) checkStressCondition((__VA_ARGS__), VX_SOURCE_LOCATION(), #__VA_ARGS__)

void VxDataLockStressTester::testData(LockFlags flags)
{
    if (VX::ProjectHandling::IsBitSet(flags, LockFlags::AccessWrite))
    {
        const auto thread_id = std::this_thread::get_id();
        m_id = thread_id;
        // Also when a check throws: a stamp left behind would fail every later reader, of later testers too.
        Ostrel::Lib::Util::FinalAction clearStamp([]() noexcept { m_id = std::thread::id {}; });
        sleepStressMilliseconds(2);
        if ((flags & 0x3u) == LockFlags::AccessWrite)
        {
            m_data_checker->write();
            sleepStressMilliseconds(5);
        }
        VX_STRESS_CHECK(m_data_checker->read());
        VX_STRESS_CHECK(m_id == thread_id);
    }
    else
    {
        VX_STRESS_CHECK(m_id == std::thread::id {});
    }
}

void VxDataLockStressTester::checkStressCondition(bool condition, const VxSourceLocationInfo& location,
                                                  const char* expression)
{
    if (condition)
        return;
    // Counted only when the report returns; a mode that throws is counted where the thread's scope catches it.
    VX::Util::VxAssertionControl::failedCheck(location, expression);
    ++m_violations;
}
#undef VX_STRESS_CHECK
} // namespace VX::Test
