/*
 * Turns the end of a job or of a whole group into an application message and posts it without
 * waiting for its listeners.
 */
#include "Infrastructure/ThreadPool/VxThreadPoolMessagePoster.h"

#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"

namespace VX::ThreadPool
{
void VxThreadPoolMessagePoster::announceJobFinished(const VxJobControlObject& control)
{
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageThreadPoolJobFinished>(control));
}

void VxThreadPoolMessagePoster::announceGroupFinished(VxJobGroupId group, bool wasCancelled,
                                                      std::vector<VX::Util::VxUuid> jobIds)
{
    // The id list was taken by value and is moved on into the message, so the caller's own vector
    // is not needed once the call has returned.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageAllThreadPoolGroupJobsFinished>(
        group, wasCancelled, std::move(jobIds)));
}
} // namespace VX::ThreadPool
