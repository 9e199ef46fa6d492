#pragma once

#include "InterfaceManagement/Interfaceable.h"

#include <functional>

class VxMessageBase;

namespace VX::Messaging
{
// The JUCE-facing operations of the message handler, registered with the InterfaceManager.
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
} // namespace VX::Messaging
