#pragma once

#include "Util/RaiiBase.h"

#include <thread>

// Keeps a block of log lines of one thread together: while a thread holds the block, the lines of
// every other thread wait. Not re-entrant: a thread never holds two guards.
class VxLogBlockGuard : public Ostrel::Lib::Util::RaiiBase
{
public:
    VxLogBlockGuard();
    ~VxLogBlockGuard() override;

    // Frees the block if the calling thread holds it; otherwise does nothing.
    static void release();

    // Waits while another thread holds the block.
    static void waitWhileHeldByOtherThread();

    // Whether the calling thread holds the block.
    static bool isHeldByThisThread();
};
