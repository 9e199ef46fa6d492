#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "Utilities/VxUuid.h"

#include <string>

namespace VX::ThreadPool
{
// The id of the job to start.
class VxMessagePayloadStartThreadPoolJob : public VxMessagePayloadParameterTemplate<VX::Util::VxUuid>
{
public:
    explicit VxMessagePayloadStartThreadPoolJob(VX::Util::VxUuid jobId)
        : VxMessagePayloadParameterTemplate<VX::Util::VxUuid>(jobId)
    {
    }

    // " JobId: " and the abbreviated id.
    std::string toString() const override { return " JobId: " + getJobId().getAbbreviatedString(); }

    VX::Util::VxUuid getJobId() const { return getParameter<0>(); }
};
} // namespace VX::ThreadPool
