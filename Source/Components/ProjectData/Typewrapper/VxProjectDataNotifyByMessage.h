#pragma once

#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Util/RaiiBase.h"

namespace VX::Data
{
// Keeps the item records of the calling thread from the clients while it lives, for changes that are
// announced by a message of type Message instead; its users post the message after it has ended.
template <typename Message>
class VxProjectDataNotifyByMessage : public Ostrel::Lib::Util::RaiiBase
{
private:
    VxProjectDataChangePropagationInhibitor m_inhibitor{VxProjectDataChangePropagationInhibitor::Inhibit};
};
} // namespace VX::Data
