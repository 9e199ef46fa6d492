/*
 * Carries one pending flag from the thread that rereads the settings to the message thread that
 * shows the notice.
 */
#include "UserInterface/Common/VxEditsOfReplacedProject.h"

#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "UserInterface/Common/VxProjectChangedNotice.h"

namespace VX::UI
{
void VxEditsOfReplacedProject::noteReread(std::uint64_t generationReadFrom, bool holdsUnappliedEdits)
{
    if (holdsUnappliedEdits && ProjectHandling::VxProjectGeneration::current() != generationReadFrom)
        m_untold = true;
}

void VxEditsOfReplacedProject::tellOnce()
{
    // Reading and clearing are one atomic step, so one noting gives one notice.
    if (m_untold.exchange(false))
        VxProjectChangedNotice::show();
}
} // namespace VX::UI
