#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataLockTypes.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace VX::Test
{
// A payload that a writer rewrites slowly: any reader or second writer that gets in meanwhile finds a
// check word that does not match the values.
class DataConsistencyChecker
{
public:
    static constexpr std::size_t valueCount = 64;
    using Values = std::array<std::int32_t, valueCount>;

    DataConsistencyChecker();

    // New random values and their check word.
    void write();
    // Whether the stored check word still matches the values.
    bool read() const;
    std::uint16_t calculateChecksum() const;

    // The ones'-complement sum of the 128 16-bit halves (low half first), folded once.
    static std::uint16_t calculateChecksum(const Values& values);

private:
    Values m_values {};
    std::uint16_t m_checksum = 0;
};

// Hammers the project-data lock from many threads; every breach of its guarantees shows as an assertion
// report and is counted. Each thread runs inside the error handler's try/catch scope, so an assertion mode
// that throws ends only that thread (counted as well), never the process. The tester must outlive its
// threads, which stop() guarantees.
class VxDataLockStressTester
{
public:
    VxDataLockStressTester();
    ~VxDataLockStressTester();

    VxDataLockStressTester(const VxDataLockStressTester&) = delete;
    VxDataLockStressTester& operator=(const VxDataLockStressTester&) = delete;

    void createThread(VX::ProjectHandling::LockFlags flags, bool use_try_lock, bool random_sleep);
    void startWriterThreads(int count, bool use_try_lock, bool random_sleep);
    void startReaderThreads(int count, bool use_try_lock, bool random_sleep);
    // Returns once every stress thread has left its loop.
    void stop();

    int getRunningThreadCount() const { return m_running_threads.load(); }
    // The failed checks, and the faults that ended a thread, since the tester was built.
    int getViolationCount() const { return m_violations.load(); }
    // Only while no stress thread runs.
    const DataConsistencyChecker& getDataChecker() const { return *m_data_checker; }

private:
    void runStressThread(VX::ProjectHandling::LockFlags flags, bool use_try_lock, bool random_sleep);
    void runStressLoop(VX::ProjectHandling::LockFlags flags, bool use_try_lock, bool random_sleep);
    void testData(VX::ProjectHandling::LockFlags flags);
    void checkStressCondition(bool condition, const VxSourceLocationInfo& location, const char* expression);

    std::atomic<bool> m_stop {false};
    std::atomic<std::int32_t> m_running_threads {0};
    std::atomic<std::int32_t> m_violations {0};
    std::shared_ptr<DataConsistencyChecker> m_data_checker;

    // The writer inside testData; guarded only by the lock under test.
    static std::thread::id m_id;
};
} // namespace VX::Test
