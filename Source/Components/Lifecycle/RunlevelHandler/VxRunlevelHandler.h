#pragma once

#include "Components/Lifecycle/RunlevelHandler/VxRunlevelClientBase.h"
#include "Util/Singleton.h"

#include <vector>

namespace VX::Lifecycle
{
// Passes every run level on to its clients, in the order they registered. Told last by every run-level
// broadcast. Clients register and leave during static initialisation and destruction and run levels are
// broadcast on the message thread, so the list has no lock.
class VxRunlevelHandler : public Ostrel::Lib::Util::Singleton<VxRunlevelHandler>, public VxRunlevelClientBase
{
public:
    // A client registered already is reported and kept once.
    void registerClient(VxRunlevelClientBase* client);
    // Removes the client; nothing happens for one that is not registered.
    void unregisterClient(VxRunlevelClientBase* client);
    void setRunLevel(Interfaceable::RunLevel runLevel) override;

private:
    friend class Ostrel::Lib::Util::Singleton<VxRunlevelHandler>;
    VxRunlevelHandler() = default;

    std::vector<VxRunlevelClientBase*> m_clients;
};
} // namespace VX::Lifecycle
