#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"

#include "Utilities/VxAssertUtils.h"

#include <atomic>

namespace VX::Data
{
namespace
{
// Each thread counts only its own inhibition, so the count needs no lock; a thread's first use starts at 0.
thread_local int t_change_propagation_inhibition_count = 0;
std::atomic<bool> g_change_propagation_switched_off{false};
} // namespace

VxProjectDataChangePropagationInhibitor::VxProjectDataChangePropagationInhibitor(int mode)
    : m_mode(mode)
{
    if (m_mode == Inhibit)
    {
        enableChangePropagation(false, m_inhibition_type);
        m_active = true;
    }
}

VxProjectDataChangePropagationInhibitor::~VxProjectDataChangePropagationInhibitor()
{
    if (m_mode != Inhibit && !m_active)
        return;
    try
    {
        enableChangePropagation(true, m_inhibition_type);
    }
    catch (...)
    {
        // A check that throws by the assertion mode has been reported already; a destructor must not throw.
    }
}

void VxProjectDataChangePropagationInhibitor::enableChangePropagation(bool enable, int inhibitionType)
{
    switch (inhibitionType)
    {
        case PerThread:
            t_change_propagation_inhibition_count += enable ? -1 : 1;
            // An enable without its disable: the count stays negative and propagation stays off on this
            // thread until enough disables bring it back to 0.
            if (t_change_propagation_inhibition_count < 0)
                Util::VxAssertionControl::failedCheck(
                    VX_SOURCE_LOCATION(), "m_change_propagation_inhibition_map[std::this_thread::get_id()] >= 0");
            return;
        case ProcessWide:
            g_change_propagation_switched_off = !enable;
            return;
        default:
            Util::VxAssertionControl::failedCheck(VX_SOURCE_LOCATION(), "!\"Unknown inhibition_type\"");
    }
}

bool VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled()
{
    return !g_change_propagation_switched_off && t_change_propagation_inhibition_count == 0;
}
} // namespace VX::Data
