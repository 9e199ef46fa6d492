#pragma once

#include "Infrastructure/Messaging/VxMessageHandlerInterfaceBase.h"

#include <memory>

namespace VX::Messaging
{
class VxMessageHandlerJuceConnector;

// Hands messages to JUCE's queue through one JUCE message listener, whose message handling delivers them
// on the message thread.
class VxMessageHandlerInterface : public VxMessageHandlerInterfaceBase
{
public:
    VxMessageHandlerInterface();
    ~VxMessageHandlerInterface() override;

    void setRunLevel(RunLevel) override {}
    bool postMessage(VxMessageBase* message) override;
    bool isQuitMessagePosted() const override;
    bool isThisTheMessageThread() const override;
    bool callAsync(std::function<void()> function) override;

private:
    std::unique_ptr<VxMessageHandlerJuceConnector> m_connector;
};
} // namespace VX::Messaging
