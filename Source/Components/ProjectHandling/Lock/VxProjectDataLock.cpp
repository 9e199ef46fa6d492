/*
 * Takes, tracks and gives back one hold on the project data per lock object. The constructor
 * either locks at once or, with DeferLock, leaves that to lock() or tryLock(); both pass the
 * request to the lock implementation and record the owner in successfulLockAccounting once it is
 * granted. unlock() and the destructor meet in release(), which undoes this. The owner record is
 * per thread and shared by that thread's lock objects, which is how a second hold is noticed.
 */
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"

#include "Components/ProjectHandling/Lock/VxReaderWriterData.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Util/ThreadId.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::ProjectHandling
{
// An empty id means that this thread has no tracked hold. Being thread-local, it needs no
// synchronization, but it tells nothing about other threads.
thread_local std::thread::id VxProjectDataLock::m_thread_id;
thread_local std::int64_t VxProjectDataLock::m_thread_number = 0;

namespace
{
void traceThreadId(const char* text, std::int64_t thread_number)
{
    // Leaves before the line is built, so locking costs no string work while tracing is off.
    if (!VxProjectDataLockImplementation::isTracing())
        return;
    StringConcatCustom line;
    line.appendCString(text);
    line.appendUnsigned(static_cast<std::uint64_t>(thread_number));
    logMessage(LogLevelDebug, VxLogCategory::DataLock, line);
}
} // namespace

VxProjectDataLock::VxProjectDataLock(LockFlags lock_type, VxSourceLocationInfo location)
    : m_constructor_flags(lock_type)
    , m_lock_implementation(std::move(location))
{
    checkConstructorFlags(lock_type);
}

VxProjectDataLock::VxProjectDataLock(LockFlags lock_type, const VxProjectDataLockSite& site)
    : m_constructor_flags(lock_type)
    , m_lock_implementation(site)
{
    checkConstructorFlags(lock_type);
}

void VxProjectDataLock::checkConstructorFlags(LockFlags lock_type)
{
    VX_PRECONDITION(!(IsBitSet(lock_type, LockFlags::AccessRead) && IsBitSet(lock_type, LockFlags::AccessWrite)));
    VX_PRECONDITION(m_constructor_flags != LockFlags::Unknown);

    const bool defer = IsBitSet(lock_type, LockFlags::DeferLock);
    const bool access_given = (lock_type & 0x3u) != LockFlags::Unknown;
    // Exactly one of the two must be given: AccessWrite alone passes (false != true) and DeferLock
    // alone passes (true != false), but DeferLock with AccessRead fails (true != true), as does
    // neither.
    const bool constructor_locking_check = defer != access_given;
    VX_PRECONDITION(constructor_locking_check);
    const bool destructor_unlocking_check = IsBitSet(lock_type, LockFlags::ExplicitUnlock) || constructor_locking_check;
    VX_PRECONDITION(destructor_unlocking_check);

    // With both access bits the read bit wins.
    if (!defer)
        lock(static_cast<AccessType>(static_cast<std::uint32_t>(lock_type & 0x3u)));
}

VxProjectDataLock::~VxProjectDataLock()
{
    if (!IsBitSet(m_constructor_flags, LockFlags::ExplicitUnlock))
        release(true);
    // Still locked here means that ExplicitUnlock was asked for and unlock() never released the
    // hold. It is reported and then released, so that other threads are not blocked for good.
    if (m_lock_implementation.isInstanceLocked())
    {
        VX_ASSERT_REPORT_ONLY(!"Unlocked not called.");
        release(true);
    }
}

void VxProjectDataLock::lock(AccessType access_type)
{
    VX_PRECONDITION(access_type != AccessType::Unknown);
    VX_PRECONDITION(isReadOrWrite(access_type));
    VX_PRECONDITION(!m_lock_implementation.isInstanceLocked());
    VX_PRECONDITION(m_thread_id == std::thread::id {});
    // No second hold: the mutex is not recursive, and a thread waiting for a hold it already blocks with
    // its own would wait forever.
    if (m_lock_implementation.isInstanceLocked() || m_thread_id != std::thread::id {})
        return;

    m_access_type = access_type;
    if (isReadBitSet(access_type))
        m_lock_implementation.lock_shared();
    else if (isWriteBitSet(access_type))
        m_lock_implementation.lock();

    // The hold is confirmed before it is recorded; otherwise the thread would count as owner of
    // nothing and its later lock() calls would be refused.
    if (m_lock_implementation.isInstanceLocked())
        successfulLockAccounting(access_type);
}

bool VxProjectDataLock::tryLock(AccessType access_type)
{
    VX_PRECONDITION(isReadOrWrite(access_type));
    VX_PRECONDITION(!m_lock_implementation.isInstanceLocked());
    if (m_lock_implementation.isInstanceLocked())
        return false;
    // A thread that already has a tracked hold gets a plain false, without the report that lock()
    // makes. A NoThreadCheck hold leaves the id empty and is not noticed here.
    if (m_thread_id == std::this_thread::get_id())
        return false;

    bool locked = false;
    if (isReadBitSet(access_type))
        locked = m_lock_implementation.try_lock_shared();
    else if (isWriteBitSet(access_type))
        locked = m_lock_implementation.try_lock();
    if (!locked)
        return false;

    // Set only after success, so a failed try leaves the object as it was.
    m_access_type = access_type;
    successfulLockAccounting(access_type);
    return true;
}

void VxProjectDataLock::successfulLockAccounting(AccessType /*access_type*/)
{
    // Such a hold leaves no owner record: isHeldByCurrentThread() does not see it, and release()
    // must test the same flag to skip the owner check and the clearing.
    if (IsBitSet(m_constructor_flags, LockFlags::NoThreadCheck))
        return;
    m_thread_id = std::this_thread::get_id();
    m_thread_number = Ostrel::Lib::Util::currentThreadId();
    if (!m_lock_implementation.isExempt())
        m_no_modal.emplace();
    traceThreadId("Thread-id. Set thread id to ", m_thread_number);
}

void VxProjectDataLock::unlock()
{
    release(false);
}

// The destructor only reports: it must not throw, and the hold must go even when its owner check fails.
void VxProjectDataLock::release(bool from_destructor)
{
    // Makes a repeated unlock harmless, and lets the destructor run after an explicit unlock().
    if (!m_lock_implementation.isInstanceLocked())
        return;

    const bool track_thread = !IsBitSet(m_constructor_flags, LockFlags::NoThreadCheck);
    if (track_thread)
    {
        if (from_destructor)
            VX_ASSERT_REPORT_ONLY(m_thread_id == std::this_thread::get_id());
        else
            VX_ASSERT(m_thread_id == std::this_thread::get_id());
    }

    // Copied because the member is cleared before the branch below picks the unlock call, which
    // must match the way the hold was taken, shared or exclusive.
    const auto held = m_access_type;
    m_access_type = AccessType::Unknown;
    if (isReadBitSet(held))
        m_lock_implementation.unlock_shared();
    else
        m_lock_implementation.unlock();

    if (track_thread)
    {
        traceThreadId("Thread-id. Clear Thread id. Was: ", m_thread_number);
        m_thread_id = std::thread::id {};
        m_thread_number = 0;
    }
    m_no_modal.reset();
}

VxProjectDataAccess VxProjectDataLock::getAccess() const
{
    VX_PRECONDITION(m_lock_implementation.isInstanceLocked());
    // The result carries the access type but does not prolong the hold. For an exempt lock its
    // type check is switched off.
    return VxProjectDataAccess(m_access_type, !m_lock_implementation.isExempt());
}

bool VxProjectDataLock::isHeldByCurrentThread()
{
    return m_thread_id == std::this_thread::get_id();
}

AccessType VxProjectDataLock::getCurrentAccessType()
{
    // Answers for the whole process, whichever thread has the hold, unlike
    // isHeldByCurrentThread().
    return VxReaderWriterData::instance().getAccessType();
}
} // namespace VX::ProjectHandling
