#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Util/RaiiBase.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <vector>

namespace VX::ThreadPool
{
class VxIThreadPool;

// Keeps the jobs of some groups from starting while it lives, optionally stopping and awaiting them first.
class VxThreadPoolJobLock : public Ostrel::Lib::Util::RaiiBase
{
public:
    enum Flags : int
    {
        // Every job added while the lock lives is destroyed and no job is started.
        DeleteAddedJobs = 1,
        // The jobs of the listed groups are stopped and awaited before the constructor returns.
        CancelAndWait = 2
    };

    explicit VxThreadPoolJobLock(int flags);
    VxThreadPoolJobLock(int flags, std::vector<VxJobGroupId> groups, const VxSourceLocationInfo& location);
    ~VxThreadPoolJobLock() override;

    static int getLiveLockCount() { return m_ref_counter; }

private:
    std::vector<VxJobGroupId> m_groups;
    VxIThreadPool* m_pool;
    int m_flags;
    static int m_ref_counter;
};
} // namespace VX::ThreadPool
