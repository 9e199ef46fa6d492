#pragma once

#include "Infrastructure/Messaging/VxMessage.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAllThreadPoolGroupJobsFinished.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadProgressWindowSettings.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadThreadPoolJobControlObject.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadUpdateStatusInfo.h"

// The application messages through which the thread pool and its progress handling reach the application.
using VxMessageProgressBarSetCancelFunctor = VxMessage<VxMessageId::ProgressBarSetCancelFunctor,
                                                       VX::ThreadPool::VxMessagePayloadProgressWindowSettings,
                                                       VxMessageFlags<0>>;
using VxMessageUpdateStatusInfo =
    VxMessage<VxMessageId::UpdateStatusInfo, VX::ThreadPool::VxMessagePayloadUpdateStatusInfo, VxMessageFlags<2>>;
using VxMessageThreadPoolJobFinished = VxMessage<VxMessageId::ThreadPoolJobFinished,
                                                 VX::ThreadPool::VxMessagePayloadThreadPoolJobControlObject,
                                                 VxMessageFlags<0>>;
using VxMessageAllThreadPoolGroupJobsFinished = VxMessage<VxMessageId::AllThreadPoolGroupJobsFinished,
                                                          VX::ThreadPool::VxMessagePayloadAllThreadPoolGroupJobsFinished,
                                                          VxMessageFlags<0>>;
