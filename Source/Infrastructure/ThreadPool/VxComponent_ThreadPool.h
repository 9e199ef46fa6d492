#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

#include <memory>

namespace VX::ThreadPool
{
class VxThreadPool;
class VxThreadPoolThread;

// Creates the thread pool and its thread and registers both; destroys the thread before the pool.
class VxComponent_ThreadPool : public Lifecycle::VxComponentBase
{
public:
    VxComponent_ThreadPool();
    ~VxComponent_ThreadPool() override;

    void create() override;
    void destroy() override;
    Lifecycle::VxComponentId getComponentId() const override { return Lifecycle::VxComponentId::ThreadPool; }

private:
    std::unique_ptr<VxThreadPool> m_pool;
    std::unique_ptr<VxThreadPoolThread> m_thread;
};
} // namespace VX::ThreadPool
