#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::Audio
{
// Hands objects built off the audio thread to the audio thread. The audio thread takes the newest one for a
// block without waiting or allocating; an object replaced meanwhile stays alive until the audio thread has
// let go of it and is then destroyed by a later publication, on the publishing thread, never on the audio
// thread. One reader thread.
template <typename T>
class VxAudioThreadHandover
{
public:
    VxAudioThreadHandover() = default;
    // The reader must be gone.
    ~VxAudioThreadHandover() { delete m_current.exchange(nullptr); }

    VxAudioThreadHandover(const VxAudioThreadHandover&) = delete;
    VxAudioThreadHandover& operator=(const VxAudioThreadHandover&) = delete;

    void publish(std::unique_ptr<T> next)
    {
        std::lock_guard lock(m_publish_mutex);
        std::unique_ptr<T> previous(m_current.exchange(next.release()));
        if (previous != nullptr)
            m_retired.push_back(std::move(previous));
        collectRetired();
    }

    // Reader: the newest object (may be null), valid until release.
    T* acquire()
    {
        T* object = m_current.load();
        for (;;)
        {
            m_in_use.store(object);
            T* newest = m_current.load();
            if (newest == object)
                return object;
            object = newest;
        }
    }

    void release() { m_in_use.store(nullptr); }

    // Publisher side: calls the function with the newest object (may be null), which no publication
    // replaces meanwhile.
    template <typename Function>
    void readNewest(Function&& function)
    {
        std::lock_guard lock(m_publish_mutex);
        function(static_cast<const T*>(m_current.load()));
    }

private:
    void collectRetired()
    {
        const T* inUse = m_in_use.load();
        std::vector<std::unique_ptr<T>> kept;
        for (auto& retired : m_retired)
            if (retired.get() == inUse)
                kept.push_back(std::move(retired));
        m_retired.swap(kept);
        // `kept` now holds the released objects; they are destroyed here, on this thread.
    }

    std::atomic<T*> m_current{nullptr};
    std::atomic<T*> m_in_use{nullptr};
    std::mutex m_publish_mutex;
    std::vector<std::unique_ptr<T>> m_retired;
};
} // namespace VX::Audio
