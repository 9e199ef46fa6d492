#include "Components/ProjectHandling/Lock/VxProjectDataLockSite.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLockControl.h"

namespace VX::ProjectHandling
{
VxProjectDataLockSite::VxProjectDataLockSite(VxSourceLocationInfo location)
    : m_location(std::move(location))
{
}

bool VxProjectDataLockSite::isExempt() const
{
    // The version is read before the registry is searched: a registration in between makes the stored
    // decision stale at once, and the next call decides again.
    const auto stamp = (VxProjectDataLockControl::getRegistryVersion() + 1) * 2;
    const auto decision = m_decision.load();
    if ((decision & ~std::uint64_t{1}) == stamp)
        return (decision & 1) != 0;

    const bool exempt = !VxProjectDataLockControl::isToLock(m_location);
    m_decision.store(stamp | (exempt ? 1 : 0));
    return exempt;
}
} // namespace VX::ProjectHandling
