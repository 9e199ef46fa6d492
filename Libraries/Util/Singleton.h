#pragma once

namespace Ostrel::Lib::Util
{
// The one instance of T, created on first use (thread-safe) and destroyed at process exit.
// T derives from Singleton<T>.
template <typename T>
class Singleton
{
public:
    static T& getInstance()
    {
        static T instance;
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};
} // namespace Ostrel::Lib::Util
