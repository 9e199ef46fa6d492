/*
 * Runs the handler's settings write inside a catching wrapper and hands what went wrong back as an
 * error record. One flag for the whole process decides whether that record may still be shown, the
 * report mode whether it is announced. Both only clear bits in the record, inside the catch
 * handler.
 */
#include "Components/ProjectHandling/VxApplicationSettingsWrite.h"

#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"

#include <any>
#include <atomic>

namespace VX::ProjectHandling
{
namespace
{
std::atomic<bool>& settingsWriteFailureShown()
{
    static std::atomic<bool> shown{false};
    return shown;
}
} // namespace

std::shared_ptr<ErrorHandling::VxErrorData_Base> VxApplicationSettingsWrite::write(VxIProjectHandler& handler,
                                                                                 Report report)
{
    using ErrorHandling::VxErrorData_Base;
    std::shared_ptr<ErrorHandling::VxErrorData_Base> failure;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [&handler] { handler.writeApplicationSettingsFile(); },
        [&failure, report](ErrorHandling::CatchData& catchData) {
            // A raised error carries the record the error handler announces; anything else gets one of its own.
            const auto* raised = std::any_cast<ErrorHandling::VxError>(&catchData.m_exception);
            failure = raised != nullptr && raised->getErrorData() != nullptr ? raised->getErrorData()
                                                                             : catchData.m_error_data;
            if (failure == nullptr)
                return;
            // The exchange tests and sets in one step, so of two simultaneous failures only one
            // keeps Show. The first gets false and keeps it; later ones get true and lose it.
            if (settingsWriteFailureShown().exchange(true))
                failure->getFlags() &= ~static_cast<std::uint32_t>(VxErrorData_Base::Show);
            // Comes after the Show decision, so a failure reported to the caller also uses up the
            // run's one showing.
            if (report == Report::ToCaller)
                failure->getFlags() &= ~static_cast<std::uint32_t>(VxErrorData_Base::Announce);
        },
        ErrorHandling::defaultFinallyInvocationData);
    return failure;
}

bool VxApplicationSettingsWrite::exchangeFailureShown(bool shown)
{
    return settingsWriteFailureShown().exchange(shown);
}
} // namespace VX::ProjectHandling
