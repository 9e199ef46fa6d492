#include "Infrastructure/Messaging/VxMessageFilterThread.h"

#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilterManager.h"
#include "Infrastructure/Messaging/VxIMessaging.h"

namespace VX::Messaging
{
using Threading::SynchronizationId;

VxMessageFilterThread::VxMessageFilterThread(VxIMessaging* facade)
    : m_event(SynchronizationId::MessageFilterThread)
    , m_facade(facade)
{
}

VxMessageFilterThread::~VxMessageFilterThread()
{
    // The base's own wait cannot wake a loop that sleeps on the event.
    stopAndWait();
    m_filter_manager.reset();
}

void VxMessageFilterThread::wakeUp(WakeReason /*reason*/)
{
    m_event.signal(SynchronizationId::MessageFilterThread);
}

void VxMessageFilterThread::requestStop()
{
    VxApplicationThread::requestStop();
    m_event.signal(SynchronizationId::MessageFilterThread);
}

void VxMessageFilterThread::threadFunction()
{
    m_filter_manager = m_facade->getMessageFilterManager();
    while (!isStopRequested())
    {
        m_event.wait(SynchronizationId::MessageFilterThread);
        m_event.rearm(SynchronizationId::MessageFilterThread);
        runPass();
    }
}

Lifecycle::VxAsyncTaskId VxMessageFilterThread::getThreadType() const
{
    return Lifecycle::VxAsyncTaskId::MessageFilterThread;
}

std::string VxMessageFilterThread::getName() const
{
    return "VxMessageFilterThread";
}

void VxMessageFilterThread::runPass()
{
    // A filter that throws is reported and the thread goes on: messages held by other filters still need it.
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [this] { m_filter_manager->resendCachedMessages(); },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
}
} // namespace VX::Messaging
