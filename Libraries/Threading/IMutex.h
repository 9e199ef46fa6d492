#pragma once

namespace Ostrel::Lib::Threading
{
// Exclusive mutex as the rest of the system programs against it.
class IMutex
{
public:
    virtual ~IMutex() = default;
    virtual void lock() = 0;
    virtual bool try_lock() = 0;
    virtual void unlock() = 0;
};
} // namespace Ostrel::Lib::Threading
