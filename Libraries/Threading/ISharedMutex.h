#pragma once

#include "Threading/IMutex.h"

namespace Ostrel::Lib::Threading
{
// Reader/writer mutex: exclusive holds through IMutex, shared holds through the *_shared operations.
class ISharedMutex : public IMutex
{
public:
    ~ISharedMutex() override = default;
    void lock() override = 0;
    bool try_lock() override = 0;
    void unlock() override = 0;
    virtual void lock_shared() = 0;
    virtual bool try_lock_shared() = 0;
    virtual void unlock_shared() = 0;
};
} // namespace Ostrel::Lib::Threading
