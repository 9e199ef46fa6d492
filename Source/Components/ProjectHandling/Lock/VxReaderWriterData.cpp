/*
 * Mirrors the state of the project-data mutex in counters and flags, so that other code can ask
 * which kind of hold exists. init connects the hooks to the mutex, which then reports its locks
 * and unlocks here. The hooks change the record under its own m_mutex.
 */
#include "Components/ProjectHandling/Lock/VxReaderWriterData.h"

#include "Threading/SharedMutexAlternativeImplementation1.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::ProjectHandling
{
VxReaderWriterData& VxReaderWriterData::instance()
{
    static VxReaderWriterData reader_writer_data;
    return reader_writer_data;
}

void VxReaderWriterData::init(Ostrel::Lib::Threading::SharedMutexAlternativeImplementation1& mutex)
{
    mutex.setAfterLockCallback([this] { onLocked(); });
    mutex.setAfterLockSharedCallback([this] { onLockedShared(); });
    mutex.setOnUnlockCallback([this] { onUnlocked(); });
    mutex.setOnUnlockSharedCallback([this] { onUnlockedShared(); });
}

AccessType VxReaderWriterData::getAccessType() const
{
    if (isReadLocked())
        return AccessType::Read;
    if (isWriteLocked())
        return AccessType::Write;
    return AccessType::Unknown;
}

// The hooks run inside the mutex's own bookkeeping: their checks only report, because an exception thrown
// from here would leave the mutex's counts half updated.
void VxReaderWriterData::onLocked()
{
    std::lock_guard guard(m_mutex);
    ++m_write_counter;
    m_write_locked = true;
}

void VxReaderWriterData::onLockedShared()
{
    std::lock_guard guard(m_mutex);
    VX_ASSERT_REPORT_ONLY(!m_write_locked);
    m_read_locked = true;
    ++m_read_counter;
}

void VxReaderWriterData::onUnlocked()
{
    std::lock_guard guard(m_mutex);
    VX_ASSERT_REPORT_ONLY(m_write_locked);
    // Counts write holds that have ended, so a changed value shows that one was released in
    // between.
    ++m_write_generation;
    --m_write_counter;
    m_write_locked = false;
}

void VxReaderWriterData::onUnlockedShared()
{
    std::lock_guard guard(m_mutex);
    VX_ASSERT_REPORT_ONLY(!m_write_locked);
    VX_ASSERT_REPORT_ONLY(m_read_locked);
    // With two readers the first release leaves the count at 1 and the flag set; the second brings
    // it to 0 and clears the flag.
    if (--m_read_counter == 0)
        m_read_locked = false;
}
} // namespace VX::ProjectHandling
