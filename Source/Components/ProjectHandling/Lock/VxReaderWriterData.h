#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataLockTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Ostrel::Lib::Threading
{
class SharedMutexAlternativeImplementation1;
}

namespace VX::ProjectHandling
{
// Who holds the project-data mutex right now, kept current by hooks that run inside the mutex. Holds through
// exempt locks never reach it. The getters read without the record's own mutex: they serve checks and the
// current access type, and a value read while another thread changes the record may be one step old.
class VxReaderWriterData
{
public:
    // The one record of the process.
    static VxReaderWriterData& instance();

    // Installs the four hooks on the project-data mutex.
    void init(Ostrel::Lib::Threading::SharedMutexAlternativeImplementation1& mutex);

    int getReadCounter() const { return m_read_counter.load(); }
    int getWriteCounter() const { return m_write_counter.load(); }
    bool isReadLocked() const { return m_read_locked.load(); }
    bool isWriteLocked() const { return m_write_locked.load(); }
    // Counts the ends of exclusive holds. It changes before the mutex lets anyone else in, so a reader that
    // finds the same value under two holds knows that the project data was not written in between.
    std::uint64_t getWriteGeneration() const { return m_write_generation.load(); }
    // Read while any shared hold exists, else Write while an exclusive hold exists, else Unknown.
    AccessType getAccessType() const;

private:
    VxReaderWriterData() = default;

    void onLocked();
    void onLockedShared();
    void onUnlocked();
    void onUnlockedShared();

    std::atomic<std::int32_t> m_read_counter{0};
    std::atomic<std::int32_t> m_write_counter{0};
    std::atomic<bool> m_read_locked{false};
    std::atomic<bool> m_write_locked{false};
    std::atomic<std::uint64_t> m_write_generation{0};
    std::mutex m_mutex;
};
} // namespace VX::ProjectHandling
