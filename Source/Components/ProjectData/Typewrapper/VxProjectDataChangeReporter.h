#pragma once

#include "Components/ProjectData/Typewrapper/VxIProjectDataChangeNotificationDispatcher.h"

#include <memory>

namespace VX::Data
{
// Hands change records to the dispatcher registered when the reporter is made; making one without a
// registered dispatcher throws "Interface not found: ".
class VxProjectDataChangeReporter
{
public:
    VxProjectDataChangeReporter();
    virtual ~VxProjectDataChangeReporter() = default;

    virtual void report(const std::shared_ptr<VxNotificationData>& data);

private:
    VxIProjectDataChangeNotificationDispatcher* m_dispatcher;
};
} // namespace VX::Data
