#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <functional>

class VxMessageBase;

// The JUCE-facing operations of the message handler, registered with the InterfaceManager. In the global
// namespace: its registry key sorts last, so a run-level broadcast tells it after every other service.
class VxMessageHandlerInterfaceBase : public Interfaceable, public InterfaceClass<VxMessageHandlerInterfaceBase>
{
public:
    ~VxMessageHandlerInterfaceBase() override = default;

    // Puts the message on JUCE's queue for delivery on the message thread; JUCE owns it from then on and
    // frees it also when it refuses it. Answers whether the queue took it.
    virtual bool postMessage(VxMessageBase* message) = 0;
    virtual bool isQuitMessagePosted() const = 0;
    virtual bool isThisTheMessageThread() const = 0;
    // Runs the callable later on the message thread; answers whether JUCE took it.
    virtual bool callAsync(std::function<void()> function) = 0;
};

namespace VX::Messaging
{
using ::VxMessageHandlerInterfaceBase;
} // namespace VX::Messaging
