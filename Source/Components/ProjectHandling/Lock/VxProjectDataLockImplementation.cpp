/*
 * Carries out the lock, try and unlock requests of one project-data lock on a mutex picked by its
 * exemption, which is settled at construction. Each instance remembers whether it holds and
 * whether a try has succeeded; a second request while it holds is turned away, and so is a release
 * without a hold. Blocking requests from the message thread become a single try, so the caller
 * must ask isInstanceLocked afterwards. The first construction connects the real mutex to the
 * process-wide reader and writer record. Trace text is built only while tracing is on.
 */
#include "Components/ProjectHandling/Lock/VxProjectDataLockImplementation.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLockSite.h"
#include "Components/ProjectHandling/Lock/VxReaderWriterData.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Threading/DummyMutex.h"
#include "Threading/SharedMutexAlternativeImplementation1.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_events/juce_events.h>

namespace VX::ProjectHandling
{
namespace
{
constexpr const char* lockName = "VX::ProjectHandling::VxProjectDataLockImplementation::lock";
constexpr const char* tryLockName = "VX::ProjectHandling::VxProjectDataLockImplementation::try_lock";
constexpr const char* unlockName = "VX::ProjectHandling::VxProjectDataLockImplementation::unlock";
constexpr const char* lockSharedName = "VX::ProjectHandling::VxProjectDataLockImplementation::lock_shared";
constexpr const char* tryLockSharedName = "VX::ProjectHandling::VxProjectDataLockImplementation::try_lock_shared";
constexpr const char* unlockSharedName = "VX::ProjectHandling::VxProjectDataLockImplementation::unlock_shared";

struct ProjectDataMutexes
{
    Ostrel::Lib::Threading::SharedMutexAlternativeImplementation1 project_data_mutex;
    Ostrel::Lib::Threading::DummyMutex exempt_mutex;
};

ProjectDataMutexes& projectDataMutexes()
{
    static ProjectDataMutexes mutexes;
    return mutexes;
}

// Also false while no message manager exists; requests then take the blocking path.
bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

// m_location points into this object, which works because the class cannot be copied.
VxProjectDataLockImplementation::VxProjectDataLockImplementation(VxSourceLocationInfo location)
    : m_own_location(std::move(location))
    , m_location(&m_own_location)
{
    initReaderWriterData();
    m_exempt = !VxProjectDataLockControl::isToLock(*m_location);
}

VxProjectDataLockImplementation::VxProjectDataLockImplementation(const VxProjectDataLockSite& site)
    : m_location(&site.getLocation())
{
    initReaderWriterData();
    m_exempt = site.isExempt();
}

// Both constructors call this first, so the hooks are in place before an instance can lock. The
// static's initialiser runs once, even when several threads arrive together.
void VxProjectDataLockImplementation::initReaderWriterData()
{
    // The record is made before the mutexes, so that it outlives the mutex whose hooks refer to it.
    static const bool initialised = [] {
        auto& reader_writer_data = VxReaderWriterData::instance();
        reader_writer_data.init(projectDataMutexes().project_data_mutex);
        return true;
    }();
    (void)initialised;
}

Ostrel::Lib::Threading::ISharedMutex& VxProjectDataLockImplementation::mutex() const
{
    auto& mutexes = projectDataMutexes();
    // Exempt and real holds never meet on the same mutex. Because m_exempt is fixed at
    // construction, an unlock reaches the mutex that was locked.
    if (m_exempt)
        return mutexes.exempt_mutex;
    return mutexes.project_data_mutex;
}

void VxProjectDataLockImplementation::lock()
{
    VX_PRECONDITION(!isInstanceLocked());
    VX_PRECONDITION(!isTry());
    // The mutex is not recursive: a second hold could block forever or never be matched.
    if (isInstanceLocked())
        return;

    if (isMessageThread())
    {
        traceLine("VxProjectDataLock. lock(). Message thread. Calling try_lock() ...");
        const auto& reader_writer_data = VxReaderWriterData::instance();
        VX_ASSERT(("Message thread must not be locked more than once" && (reader_writer_data.getWriteCounter() == 0)));
        try_lock();
        return;
    }

    traceBefore(lockName);
    mutex().lock();
    // Set only after the mutex has returned, so if it throws, unlock finds nothing to release.
    m_instance_locked = true;
    traceAfter(lockName);
    VX_POSTCONDITION(!isTry());
}

bool VxProjectDataLockImplementation::try_lock()
{
    VX_PRECONDITION(!isInstanceLocked());
    VX_PRECONDITION(!isTry());
    if (isInstanceLocked())
        return false;

    traceBefore(tryLockName);
    m_instance_locked = mutex().try_lock();
    // Set on success and never cleared: a failed try may be repeated on this instance, but after a
    // successful one further requests fail the isTry precondition, even once the hold is released.
    if (m_instance_locked)
        m_try = true;
    traceAfter(tryLockName);
    traceSummary("VxProjectDataLock. try_lock() : ", true);
    return m_instance_locked;
}

// The held flag does not say which kind of hold it stands for, so the caller must pair lock and
// try_lock with this method, and the shared requests with unlock_shared.
void VxProjectDataLockImplementation::unlock()
{
    VX_PRECONDITION(isInstanceLocked());
    // Releasing a hold this instance does not have would corrupt the mutex's counts.
    if (!isInstanceLocked())
        return;

    traceBefore(unlockName);
    mutex().unlock();
    m_instance_locked = false;
    traceAfter(unlockName);
}

void VxProjectDataLockImplementation::lock_shared()
{
    VX_PRECONDITION(!isInstanceLocked());
    VX_PRECONDITION(!isTry());
    if (isInstanceLocked())
        return;

    if (isMessageThread())
    {
        // The negated literal is false, so this check fails whenever it is reached; lock() has no
        // such check for merely being called on the message thread.
        VX_ASSERT(!"Calling lock() in main thread is not allowed. Use tryLock instead.");
        traceLine("VxProjectDataLock. lock_shared(). Message thread. Calling try_lock_shared() ...");
        try_lock_shared();
    }
    else
    {
        traceBefore(lockSharedName);
        mutex().lock_shared();
        m_instance_locked = true;
        traceAfter(lockSharedName);
        VX_POSTCONDITION(!isTry());
    }
    // Written without a result: on the message thread it follows the try's own summary, which
    // tells whether the hold was obtained.
    traceSummary("VxProjectDataLock. lock_shared() : ", false);
}

bool VxProjectDataLockImplementation::try_lock_shared()
{
    VX_PRECONDITION(!isInstanceLocked());
    VX_PRECONDITION(!isTry());
    if (isInstanceLocked())
        return false;

    traceBefore(tryLockSharedName);
    m_instance_locked = mutex().try_lock_shared();
    if (m_instance_locked)
        m_try = true;
    traceAfter(tryLockSharedName);
    traceSummary("VxProjectDataLock. try_lock_shared() : ", true);
    return m_instance_locked;
}

void VxProjectDataLockImplementation::unlock_shared()
{
    VX_PRECONDITION(isInstanceLocked());
    if (!isInstanceLocked())
        return;

    traceBefore(unlockSharedName);
    mutex().unlock_shared();
    m_instance_locked = false;
    traceAfter(unlockSharedName);
}

bool VxProjectDataLockImplementation::isTracing()
{
    // The filter names what is held back, so a match on either the level or the category turns
    // tracing off.
    return !VxLogFilter::containsLevel(LogLevelDebug) && !VxLogFilter::containsCategory(VxLogCategory::DataLock);
}

void VxProjectDataLockImplementation::traceBefore(const char* operation) const
{
    if (m_exempt || !isTracing())
        return;
    StringConcatCustom text;
    text.appendCString("BEFORE ");
    text.appendCString(operation);
    text.appendCString(". ");
    text.append(getDescription());
    logMessage(LogLevelDebug, VxLogCategory::DataLock, text);
}

void VxProjectDataLockImplementation::traceAfter(const char* operation) const
{
    if (m_exempt || !isTracing())
        return;
    StringConcatCustom text;
    text.appendCString("   AFTER ");
    text.appendCString(operation);
    text.appendCString(". ");
    text.append(getDescription());
    logMessage(LogLevelDebug, VxLogCategory::DataLock, text);
}

// Unlike the before and after lines, summaries are written for exempt locks too.
void VxProjectDataLockImplementation::traceSummary(const char* text, bool with_result) const
{
    if (!isTracing())
        return;
    StringConcatCustom line;
    line.appendCString(text);
    if (with_result)
        line.appendCString(m_instance_locked ? "locked. " : "NOT locked. ");
    line.append(getDescription());
    logMessage(LogLevelDebug, VxLogCategory::DataLock, line);
}

void VxProjectDataLockImplementation::traceLine(const char* text) const
{
    if (!isTracing())
        return;
    StringConcatCustom line;
    line.appendCString(text);
    logMessage(LogLevelDebug, VxLogCategory::DataLock, line);
}

std::string VxProjectDataLockImplementation::getDescription() const
{
    std::string description = "Uuid: " + getUuid().getAbbreviatedString() + ", ";
    if (!m_location->getFile().empty() && m_location->getLine() != 0)
        description += "Location : " + m_location->toString();
    return description;
}

const VX::Util::VxUuid& VxProjectDataLockImplementation::getUuid() const
{
    // The first call fixes the id, so later trace lines of this instance can be matched to earlier
    // ones.
    if (!m_uuid)
        m_uuid = VX::Util::VxUuid::createRandom();
    return *m_uuid;
}
} // namespace VX::ProjectHandling
