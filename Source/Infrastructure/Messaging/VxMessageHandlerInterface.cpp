/*
 * Passes application messages to JUCE's queue and hands them to VxMessageHandler on the message
 * thread. postMessage gives the message to the connector, JUCE later calls the connector's
 * handleMessage, and that calls deliverMessage. The queries look up an existing JUCE message
 * manager without creating one, so they answer false when there is none.
 */
#include "Infrastructure/Messaging/VxMessageHandlerInterface.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"

#include <juce_events/juce_events.h>

namespace VX::Messaging
{
// Receives every message posted through the handler on the message thread.
class VxMessageHandlerJuceConnector : public juce::MessageListener
{
public:
    void handleMessage(const juce::Message& message) override
    {
        // The cast drops the const of JUCE's signature for deliverMessage; the delivery runs
        // inside the try/catch wrapper with the default catch function.
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&message] { VxMessageHandler::deliverMessage(const_cast<juce::Message&>(message)); },
            ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
    }
};

namespace
{
juce::MessageManager* existingMessageManager()
{
    return juce::MessageManager::getInstanceWithoutCreating();
}
} // namespace

VxMessageHandlerInterface::VxMessageHandlerInterface()
    : m_connector(std::make_unique<VxMessageHandlerJuceConnector>())
{
}

// Defined here because the unique_ptr needs the complete connector type to delete it, and the
// header only forward-declares that class.
VxMessageHandlerInterface::~VxMessageHandlerInterface() = default;

bool VxMessageHandlerInterface::postMessage(VxMessageBase* message)
{
    // JUCE's post answers nothing here; a message it refuses (no message manager, or quit already posted)
    // it frees itself.
    const bool accepted = !isQuitMessagePosted() && existingMessageManager() != nullptr;
    m_connector->postMessage(message);
    return accepted;
}

bool VxMessageHandlerInterface::isQuitMessagePosted() const
{
    auto* messageManager = existingMessageManager();
    return messageManager != nullptr && messageManager->hasStopMessageBeenSent();
}

bool VxMessageHandlerInterface::isThisTheMessageThread() const
{
    auto* messageManager = existingMessageManager();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

bool VxMessageHandlerInterface::callAsync(std::function<void()> function)
{
    return juce::MessageManager::callAsync(std::move(function));
}
} // namespace VX::Messaging
