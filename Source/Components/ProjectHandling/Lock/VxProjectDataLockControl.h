#pragma once

#include "Utilities/VxSourceLocationInfo.h"

#include <cstdint>
#include <string>

namespace VX::ProjectHandling
{
// Registers its owner's class for the life of the owner: project-data locks built in member functions of
// that class are exempt from real locking. They never block and the process-wide bookkeeping never sees
// them, which keeps rendering on the audio device thread from waiting for the project data.
class VxProjectDataLockControl
{
public:
    // The owner's run-time type name and the location of the owner's constructor.
    VxProjectDataLockControl(std::string owner_type_name, VxSourceLocationInfo location);
    ~VxProjectDataLockControl();

    VxProjectDataLockControl(const VxProjectDataLockControl&) = delete;
    VxProjectDataLockControl& operator=(const VxProjectDataLockControl&) = delete;

    // False when a lock built at the location is exempt: its function is a member of a registered class.
    static bool isToLock(const VxSourceLocationInfo& location);

    // Changes with every registration and unregistration, so that a cached answer of isToLock can be renewed.
    static std::uint64_t getRegistryVersion();

    const std::string& getOwnerTypeName() const { return m_owner_type_name; }

private:
    std::string m_owner_type_name;
    VxSourceLocationInfo m_location;
};
} // namespace VX::ProjectHandling
