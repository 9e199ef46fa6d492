/*
 * Creates the pool first, because the thread is given a raw pointer to it, and registers both once
 * the thread has been started. destroy withdraws each interface before deleting the object behind
 * it.
 */
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"

#include "Infrastructure/ThreadPool/VxThreadPool.h"
#include "Infrastructure/ThreadPool/VxThreadPoolThread.h"
#include "InterfaceManagement/InterfaceManager.h"

namespace VX::ThreadPool
{
VxComponent_ThreadPool::VxComponent_ThreadPool() = default;

// Defaulted here because the unique_ptr members need the complete types to delete them.
VxComponent_ThreadPool::~VxComponent_ThreadPool() = default;

void VxComponent_ThreadPool::create()
{
    m_pool = std::make_unique<VxThreadPool>();
    m_thread = std::make_unique<VxThreadPoolThread>(m_pool.get());
    m_thread->start();
    InterfaceManager::setInterface<VxIThreadPool>(m_pool.get());
    InterfaceManager::setInterface<VxIThreadPoolMessageThread>(m_thread.get());
}

void VxComponent_ThreadPool::destroy()
{
    InterfaceManager::removeInterface<VxIThreadPoolMessageThread>();
    m_thread.reset();
    InterfaceManager::removeInterface<VxIThreadPool>();
    m_pool.reset();
}
} // namespace VX::ThreadPool
