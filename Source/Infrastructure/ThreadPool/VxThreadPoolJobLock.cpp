/*
 * Holds back the jobs of the listed groups for the lifetime of an object: the constructor puts the
 * groups on the pool's inhibit list, and the destructor takes the same m_groups off again.
 */
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"

#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::ThreadPool
{
int VxThreadPoolJobLock::m_ref_counter = 0;

VxThreadPoolJobLock::VxThreadPoolJobLock(int flags)
    : m_pool(InterfaceManager::getTypedInterface<VxIThreadPool>())
    , m_flags(flags)
{
    VX_ASSERT(m_ref_counter <= 1);
    ++m_ref_counter;
}

VxThreadPoolJobLock::VxThreadPoolJobLock(int flags, std::vector<VxJobGroupId> groups,
                                         const VxSourceLocationInfo& location)
    : VxThreadPoolJobLock(flags)
{
    m_groups = std::move(groups);
    m_pool->addJobGroupsToInhibitStartList(m_groups, (m_flags & DeleteAddedJobs) != 0);
    // Follows the inhibition, so that no job of these groups can start behind the wait. If the
    // wait throws, the destructor still runs, because the delegated constructor has completed, and
    // the groups are released.
    if ((m_flags & CancelAndWait) != 0)
        m_pool->cancelAndWaitForFinishedJobs(m_groups, location);
}

VxThreadPoolJobLock::~VxThreadPoolJobLock()
{
    --m_ref_counter;
    m_pool->removeJobGroupsFromInhibitStartList(m_groups);
}
} // namespace VX::ThreadPool
