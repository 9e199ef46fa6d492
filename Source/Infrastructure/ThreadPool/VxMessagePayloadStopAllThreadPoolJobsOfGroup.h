#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <string>

namespace VX::ThreadPool
{
// The group whose jobs are to be cancelled and the location of the code that asked for it.
class VxMessagePayloadStopAllThreadPoolJobsOfGroup
    : public VxMessagePayloadParameterTemplate<VxJobGroupId, VxSourceLocationInfo>
{
public:
    VxMessagePayloadStopAllThreadPoolJobsOfGroup(VxJobGroupId group, VxSourceLocationInfo location)
        : VxMessagePayloadParameterTemplate<VxJobGroupId, VxSourceLocationInfo>(group, std::move(location))
    {
    }

    // " GroupId:" + group name + ", Location:" + the location's text.
    std::string toString() const override;

    VxJobGroupId getGroup() const { return getParameter<0>(); }
    VxSourceLocationInfo getLocation() const { return getParameter<1>(); }
};
} // namespace VX::ThreadPool
