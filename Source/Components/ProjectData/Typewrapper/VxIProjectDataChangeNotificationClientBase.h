#pragma once

#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectData/Typewrapper/VxNotificationProfile.h"

#include <memory>
#include <string>

namespace VX::Data
{
// A receiver of project-data change records. It is called on the thread that made the change, with change
// propagation inhibited on that thread.
class VxIProjectDataChangeNotificationClientBase
{
public:
    virtual ~VxIProjectDataChangeNotificationClientBase() = default;
    virtual void projectDataItemChanged(std::shared_ptr<VxNotificationData> data) = 0;
    virtual VxNotificationProfile getNotificationProfile() = 0;
    virtual std::string getClientTypeName() = 0;
};
} // namespace VX::Data
