/*
 * Builds the messaging parts in dependency order and takes them down in reverse, with the filter
 * thread running from construction to destruction whatever the run level.
 */
#include "Infrastructure/Messaging/VxMessaging.h"

#include "Infrastructure/Messaging/Filter/VxMessageCache.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilterManager.h"
#include "Infrastructure/Messaging/VxMessageFilterThread.h"

namespace VX::Messaging
{
VxMessaging::VxMessaging()
{
    m_cache = std::make_shared<VxMessageCache>();
    m_filter_manager = std::make_shared<VxMessageFilterManager>(m_cache);
    // The thread gets a raw pointer to this object and starts last, so the cache and the manager
    // already exist when it runs.
    m_filter_thread = std::make_shared<VxMessageFilterThread>(this);
    m_filter_thread->start();
}

VxMessaging::~VxMessaging()
{
    // The thread must have ended before the members go, since it holds a pointer to this object.
    // Holders of a shared pointer from the getters can still keep a part alive.
    m_filter_thread->requestStop();
    m_filter_thread->stopAndWait();
    m_filter_thread.reset();
    m_filter_manager.reset();
    m_cache.reset();
}

void VxMessaging::setRunLevel(RunLevel /*runLevel*/)
{
}

std::shared_ptr<VxMessageFilterManager> VxMessaging::getMessageFilterManager()
{
    return m_filter_manager;
}

std::shared_ptr<VxMessageCache> VxMessaging::getMessageCache()
{
    return m_cache;
}

std::shared_ptr<VxMessageFilterThread> VxMessaging::getMessageFilterThread()
{
    return m_filter_thread;
}
} // namespace VX::Messaging
