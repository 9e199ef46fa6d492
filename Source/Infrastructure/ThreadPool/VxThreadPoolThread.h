#pragma once

#include "Infrastructure/ThreadPool/VxIThreadPoolMessageHandler.h"
#include "Infrastructure/ThreadPool/VxIThreadPoolMessageThread.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAddThreadPoolJobBase.h"
#include "Infrastructure/ThreadPool/VxThreadMessageQueue.h"

#include <atomic>
#include <thread>

namespace VX::ThreadPool
{
// Serialises all bookkeeping of the thread pool: every thread-pool message is handed to the pool here, one at
// a time, first in, first out. Job bodies never run here.
class VxThreadPoolThread : public VxIThreadPoolMessageThread
{
public:
    explicit VxThreadPoolThread(VxIThreadPoolMessageHandler* pool);
    ~VxThreadPoolThread() override;

    void requestStop() override;
    void threadFunction() override;
    Lifecycle::VxAsyncTaskId getThreadType() const override;
    std::string getName() const override;
    void queueMessage(std::shared_ptr<VxMessageBase> message) override;
    void waitUntilQueuedMessagesHandled() override;

    void dispatchMessage(const std::shared_ptr<VxMessageBase>& message);

private:
    template <typename Message>
    bool dispatchAs(const std::shared_ptr<VxMessageBase>& message);
    void dismiss(const VxMessageBase& message);
    static void runFinishOfRefusedJob(const VxMessagePayloadAddThreadPoolJobBase& job);

    VxThreadMessageQueue<std::shared_ptr<VxMessageBase>> m_queue;
    VxIThreadPoolMessageHandler* m_pool;
    std::atomic<std::thread::id> m_thread_id{};
};
} // namespace VX::ThreadPool
