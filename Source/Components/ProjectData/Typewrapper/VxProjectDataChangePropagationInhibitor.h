#pragma once

#include "Util/RaiiBase.h"

namespace VX::Data
{
// Keeps change records made on the calling thread from the change-notification clients while it lives
// (mode 1); any other mode does nothing. Inhibition is counted per thread, so scopes nest, and it never
// silences another thread.
class VxProjectDataChangePropagationInhibitor : public Ostrel::Lib::Util::RaiiBase
{
public:
    enum InhibitionType : int
    {
        ProcessWide = 0,
        PerThread = 1
    };

    enum Mode : int
    {
        Inhibit = 1,
        Passive = 2
    };

    explicit VxProjectDataChangePropagationInhibitor(int mode = Inhibit);
    ~VxProjectDataChangePropagationInhibitor() override;

    // Per thread: enable counts the calling thread's inhibition down, disable counts it up. Process-wide:
    // a switch that disable sets and enable clears, not nested.
    static void enableChangePropagation(bool enable, int inhibitionType);
    // Whether records made now on this thread reach the clients: the switch is clear and the thread's count
    // is 0.
    static bool isChangePropagationEnabled();

private:
    int m_inhibition_type = PerThread;
    int m_mode;
    bool m_active = false;
};
} // namespace VX::Data
