#pragma once

#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <string>

namespace VX::ThreadPool
{
// The group whose jobs are to be cancelled and the location of the code that asked for it.
class VxMessagePayloadStopAllThreadPoolJobsOfGroup
{
public:
    VxMessagePayloadStopAllThreadPoolJobsOfGroup(VxJobGroupId group, VxSourceLocationInfo location)
        : m_group(group)
        , m_location(std::move(location))
    {
    }
    virtual ~VxMessagePayloadStopAllThreadPoolJobsOfGroup() = default;

    // " GroupId:" + group name + ", Location:" + the location's text.
    virtual std::string toString() const;

    VxJobGroupId getGroup() const { return m_group; }
    const VxSourceLocationInfo& getLocation() const { return m_location; }

private:
    VxJobGroupId m_group;
    VxSourceLocationInfo m_location;
};
} // namespace VX::ThreadPool
