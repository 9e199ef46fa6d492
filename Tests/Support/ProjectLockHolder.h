#pragma once

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Quorvin::Test
{
// Another thread that holds the project-data lock for the access given (AccessRead or AccessWrite) from the
// construction until the destruction, as a background job that reads or writes the project does.
class ProjectLockHolder
{
public:
    explicit ProjectLockHolder(VX::ProjectHandling::LockFlags access)
        : m_holder([this, access] { hold(access); })
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return m_held; });
    }

    ~ProjectLockHolder()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_holder.join();
    }

    ProjectLockHolder(const ProjectLockHolder&) = delete;
    ProjectLockHolder& operator=(const ProjectLockHolder&) = delete;

private:
    void hold(VX::ProjectHandling::LockFlags access)
    {
        VX::ProjectHandling::VxProjectDataLock lock(access, VX_SOURCE_LOCATION());
        std::unique_lock<std::mutex> guard(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_done; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_done = false;
    std::thread m_holder;
};

// Runs the action on this thread while another thread holds the project-data write lock.
inline void whileAnotherThreadWritesTheProject(const std::function<void()>& action)
{
    const ProjectLockHolder writer(VX::ProjectHandling::LockFlags::AccessWrite);
    action();
}
} // namespace Quorvin::Test
