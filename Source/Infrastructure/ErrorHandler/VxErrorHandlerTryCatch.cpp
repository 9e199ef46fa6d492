/*
 * Holds the non-template parts of a try/catch scope: the depth count per thread, the finally
 * function and the closing of the scope. exitScope runs the finally function first, so it can
 * still see the thread's open records and the scope's depth.
 */
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"

#include "Util/TypeName.h"

namespace VX::ErrorHandling
{
thread_local std::int32_t VxTryCatchWrapper::m_try_catch_instance_counter = 0;

void VxTryCatchWrapper::handleNonStdException(CatchFunction catchFunction, const VxSourceLocationInfo& location,
                                              CatchData catchData, std::shared_ptr<VxErrorData_Base> errorData)
{
    // The default std::exception only fills the parameter; as a record is passed along, none is
    // made from it.
    handleException(std::exception(), std::move(catchFunction), location, std::move(catchData), std::move(errorData));
}

void VxTryCatchWrapper::runFinallyFunction(const FinallyInvocationData& finallyData, FinallyInvocation when) noexcept
{
    // Called at both points of a scope, so a function marked AfterCatch is skipped at the
    // BeforeCatch call.
    if (finallyData.m_invocation != when || !finallyData.m_finally_function)
        return;
    try
    {
        finallyData.m_finally_function();
    }
    catch (...)
    {
        // Finally functions run while a scope unwinds, where an escaping exception would end the process.
        VX_ASSERT_REPORT_ONLY(!"Finally function must not throw");
    }
}

void VxTryCatchWrapper::exitScope(const FinallyInvocationData& finallyData) noexcept
{
    runFinallyFunction(finallyData, AfterCatch);
    try
    {
        VxErrorHandler::clearErrors(VxError());
    }
    catch (...)
    {
        VX_ASSERT_REPORT_ONLY(!"Clearing the errors of a scope must not throw");
    }
    --m_try_catch_instance_counter;
}

std::string VxTryCatchWrapper::boostExceptionTypeName()
{
    return Ostrel::Lib::Util::dynamicTypeNameOf(typeid(boost::exception));
}
} // namespace VX::ErrorHandling
