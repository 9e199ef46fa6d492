#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"

namespace VX::UI
{
// Runs reader(access) with read access to the project data without ever waiting: inside a hold the calling
// thread already has, the hold is reused; otherwise one read try-lock is made. Answers false, without
// running the reader, when the data are busy.
template <typename Reader>
bool tryReadProjectData(Reader&& reader)
{
    using namespace ProjectHandling;
    if (VxProjectDataLock::isHeldByCurrentThread())
    {
        const VxProjectDataAccess access(VxProjectDataLock::getCurrentAccessType());
        reader(access);
        return true;
    }
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return false;
    reader(lock.getAccess());
    return true;
}
} // namespace VX::UI
