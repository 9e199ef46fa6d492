#pragma once

#include "Components/ProjectData/Typewrapper/VxIProjectDataChangeNotificationClientBase.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "InterfaceManagement/Interfaceable.h"

#include <memory>

namespace VX::Data
{
// Hands every change record synchronously, on the changing thread, to the registered clients.
class VxIProjectDataChangeNotificationDispatcher : public Interfaceable,
                                                    public InterfaceClass<VxIProjectDataChangeNotificationDispatcher>
{
public:
    virtual void itemChanged(std::shared_ptr<VxNotificationData> data) = 0;
    virtual void registerClient(VxIProjectDataChangeNotificationClientBase* client) = 0;
    virtual void unregisterClient(VxIProjectDataChangeNotificationClientBase* client) = 0;
};
} // namespace VX::Data
