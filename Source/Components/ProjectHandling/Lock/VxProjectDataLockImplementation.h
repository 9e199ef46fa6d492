#pragma once

#include "Threading/ISharedMutex.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxUuid.h"

#include <optional>

namespace VX::ProjectHandling
{
class VxProjectDataLockSite;

// Maps the hold of one project-data lock onto the one process-wide project-data mutex (writers go first),
// or onto a mutex that never blocks when the lock is exempt. On the message thread every request is a
// single try. Writes the DataLock trace lines.
class VxProjectDataLockImplementation : public Ostrel::Lib::Threading::ISharedMutex
{
public:
    explicit VxProjectDataLockImplementation(VxSourceLocationInfo location);
    // The site must outlive the instance; its location is referred to, not copied.
    explicit VxProjectDataLockImplementation(const VxProjectDataLockSite& site);
    ~VxProjectDataLockImplementation() override = default;

    VxProjectDataLockImplementation(const VxProjectDataLockImplementation&) = delete;
    VxProjectDataLockImplementation& operator=(const VxProjectDataLockImplementation&) = delete;

    void lock() override;
    bool try_lock() override;
    void unlock() override;
    void lock_shared() override;
    bool try_lock_shared() override;
    void unlock_shared() override;

    bool isInstanceLocked() const { return m_instance_locked; }
    // A try on this instance has succeeded once; the instance is then not meant to be locked again.
    bool isTry() const { return m_try; }
    bool isExempt() const { return m_exempt; }

    // Whether DataLock trace lines are written; checked before any text is built, so that a lock costs no
    // formatting in ordinary runs, where these lines are filtered.
    static bool isTracing();

private:
    static void initReaderWriterData();
    Ostrel::Lib::Threading::ISharedMutex& mutex() const;

    void traceBefore(const char* operation) const;
    void traceAfter(const char* operation) const;
    void traceSummary(const char* text, bool with_result) const;
    void traceLine(const char* text) const;
    std::string getDescription() const;
    const VX::Util::VxUuid& getUuid() const;

    // Made when a trace line first names the instance, so that an instance that writes no line costs no
    // allocation.
    mutable std::optional<VX::Util::VxUuid> m_uuid;
    bool m_instance_locked = false;
    bool m_try = false;
    bool m_exempt = false;
    // An own copy for locks built from a plain location; unused for locks built from a site.
    VxSourceLocationInfo m_own_location;
    const VxSourceLocationInfo* m_location;
};
} // namespace VX::ProjectHandling
