/*
 * Keeps a list of message pointers behind a mutex that callers take themselves and hold across a
 * whole walk or change, as the filter manager's resend pass does. A flag set beside the mutex lets
 * begin, end, add and remove test that the lock is held.
 */
#include "Infrastructure/Messaging/Filter/VxMessageCache.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageBase.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>

namespace VX::Messaging
{
void VxMessageCache::lock()
{
    m_mutex.lock();
    m_mutex_locked = true;
}

bool VxMessageCache::try_lock()
{
    const bool locked = m_mutex.try_lock();
    m_mutex_locked = locked;
    return locked;
}

void VxMessageCache::unlock()
{
    m_mutex.unlock();
    m_mutex_locked = false;
}

VxMessageCache::Iterator VxMessageCache::begin()
{
    if (!m_mutex_locked)
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "m_mutex_locked");
    return m_messages.begin();
}

VxMessageCache::Iterator VxMessageCache::end()
{
    if (!m_mutex_locked)
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "m_mutex_locked");
    return m_messages.end();
}

void VxMessageCache::add(VxMessageBase* message)
{
    if (!m_mutex_locked)
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "m_mutex_locked");
    m_messages.push_back(message);
}

void VxMessageCache::remove(VxMessageBase* message)
{
    if (!m_mutex_locked)
        Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "m_mutex_locked");
    const auto found = std::find(m_messages.begin(), m_messages.end(), message);
    if (found == m_messages.end())
        return;
    // Erasing drops just the list's pointer and the first match: with a, b, a held, removing a
    // leaves b, a. It invalidates iterators to that entry, so a loop must not remove the entry it
    // stands on.
    m_messages.erase(found);

    StringConcatCustom text;
    text.appendCString("Removing message from cache.");
    text.append(message->toString());
    logMessage(LogLevelInfo, VxLogCategory::Messaging, text);
}
} // namespace VX::Messaging
