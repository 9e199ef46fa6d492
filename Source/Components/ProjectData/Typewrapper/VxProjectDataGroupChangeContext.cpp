/*
 * Turns propagation off on the calling thread at the start; at the end it turns it back on and
 * sends one group record through a new reporter.
 */
#include "Components/ProjectData/Typewrapper/VxProjectDataGroupChangeContext.h"

#include "Components/ProjectData/Typewrapper/VxNotificationData_Group.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeReporter.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"

#include <memory>

namespace VX::Data
{
VxProjectDataGroupChangeContext::VxProjectDataGroupChangeContext(ItemGroupId groupId)
    : m_group_scope(groupId)
{
    // Counted by hand, as the Passive member does nothing: the destructor's body must lift the
    // inhibition before it reports, and a member would lift it after the body.
    VxProjectDataChangePropagationInhibitor::enableChangePropagation(
        false, VxProjectDataChangePropagationInhibitor::PerThread);
}

VxProjectDataGroupChangeContext::~VxProjectDataGroupChangeContext()
{
    // Whatever fails here (no dispatcher, a throwing client, a throwing check) is caught, logged and reported
    // to the error handler by the wrapper: a destructor must not throw.
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this] {
            // Must precede the report, or the dispatcher would skip the clients. With two nested
            // contexts the count drops from 2 to 1 at the inner end, whose record reaches nobody,
            // and to 0 at the outer end, whose record is delivered.
            VxProjectDataChangePropagationInhibitor::enableChangePropagation(
                true, VxProjectDataChangePropagationInhibitor::PerThread);
            reportGroupChange();
        },
        [](ErrorHandling::CatchData& catchData) {
            StringConcatCustom text;
            text.appendCString("Reporting the end of a group change context failed: ");
            if (catchData.m_error_data)
            {
                text.append(catchData.m_error_data->toString());
                text.appendCString(" ");
                text.append(catchData.m_error_data->getAdditionalText());
            }
            logMessage(LogLevelError, VxLogCategory::ProjDataTw, text);
        },
        ErrorHandling::defaultFinallyInvocationData);
}

void VxProjectDataGroupChangeContext::reportGroupChange()
{
    if (m_reported)
        return;
    // Set before reporting, so a failed report is not tried again.
    m_reported = true;
    VxProjectDataChangeReporter reporter;
    // The group comes from the thread, not from this context's argument; m_group_scope is
    // destroyed after the destructor's body, so the group is still set here.
    reporter.report(std::make_shared<VxNotificationData_Group>(VxNotificationChangeInfo::getCurrentGroupId(),
                                                               Ostrel::Typewrapper::ChangeOrigin::Assignment,
                                                               Ostrel::Typewrapper::NotificationOptions::SendNotification));
}
} // namespace VX::Data
