#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockImplementation.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockSite.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockTypes.h"
#include "Infrastructure/Threading/VxNoModalLock.h"
#include "Util/RaiiBase.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cstdint>
#include <optional>
#include <thread>

namespace VX::ProjectHandling
{
// A read or write hold on all project data. Built on the stack or as a member; the data is reached only
// through the access object it hands out. A thread holds at most one project-data lock at a time (unless
// the lock is built with NoThreadCheck): a second blocking request is reported, a second try fails.
// On the message thread every request is a single try, so user-interface code builds the lock with
// DeferLock, calls tryLock and skips its work when the try fails.
class VxProjectDataLock : public Ostrel::Lib::Util::RaiiBase
{
public:
    // Locks at once, blocking, unless DeferLock is given. The location names the lock in the trace and
    // decides whether it is exempt.
    VxProjectDataLock(LockFlags lock_type, VxSourceLocationInfo location);
    // The same for a call site made by VX_PROJECT_DATA_LOCK_SITE(), whose exemption is decided once.
    VxProjectDataLock(LockFlags lock_type, const VxProjectDataLockSite& site);
    // Releases unless ExplicitUnlock was given; a hold still present then is reported and released.
    ~VxProjectDataLock() override;

    void lock(AccessType access_type);
    bool tryLock(AccessType access_type);
    // Releases the hold; does nothing when the object holds nothing.
    void unlock();
    // Whether this object holds; after lock() on the message thread, whether the one try succeeded.
    bool isLocked() const { return m_lock_implementation.isInstanceLocked(); }

    // The access object for the hold in force; only while this object holds.
    VxProjectDataAccess getAccess() const;

    // The process-wide kind of hold: Read while any shared hold exists, else Write while an exclusive hold
    // exists, else Unknown. Exempt locks are not counted.
    static AccessType getCurrentAccessType();
    // Whether the calling thread holds a project-data lock taken without NoThreadCheck.
    static bool isHeldByCurrentThread();

private:
    void checkConstructorFlags(LockFlags lock_type);
    void successfulLockAccounting(AccessType access_type);
    void release(bool from_destructor);

    AccessType m_access_type = AccessType::Unknown;
    LockFlags m_constructor_flags;
    VxProjectDataLockImplementation m_lock_implementation;
    // While a hold taken without NoThreadCheck lasts: a modal loop must not run under it.
    std::optional<Threading::VxNoModalLock> m_no_modal;

    // The calling thread's id while it holds a project-data lock taken without NoThreadCheck.
    static thread_local std::thread::id m_thread_id;
    // Its kernel thread id, for the trace lines.
    static thread_local std::int64_t m_thread_number;
};
} // namespace VX::ProjectHandling
