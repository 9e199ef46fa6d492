#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <atomic>
#include <cstdint>

namespace VX::ProjectHandling
{
// A place in the code that builds project-data locks, made once per call site by
// VX_PROJECT_DATA_LOCK_SITE(). Locks built from it neither copy the location nor search the registry of
// exempt classes again: the answer is kept until the registry changes. This is what lets the audio
// controller lock per rendered block without allocating.
class VxProjectDataLockSite
{
public:
    explicit VxProjectDataLockSite(VxSourceLocationInfo location);

    VxProjectDataLockSite(const VxProjectDataLockSite&) = delete;
    VxProjectDataLockSite& operator=(const VxProjectDataLockSite&) = delete;

    const VxSourceLocationInfo& getLocation() const { return m_location; }
    // Whether locks built here are exempt, by the registry as it is now.
    bool isExempt() const;

private:
    VxSourceLocationInfo m_location;
    // (registry version + 1) * 2 + exempt; 0 while nothing has been decided.
    mutable std::atomic<std::uint64_t> m_decision{0};
};
} // namespace VX::ProjectHandling

// The lock site of the enclosing call site; it lives for the rest of the process.
#define VX_PROJECT_DATA_LOCK_SITE()                                                                                    \
    (*__extension__({                                                                                                  \
        static const ::VX::ProjectHandling::VxProjectDataLockSite vxProjectDataLockSite(VX_SOURCE_LOCATION());         \
        &vxProjectDataLockSite;                                                                                        \
    }))
