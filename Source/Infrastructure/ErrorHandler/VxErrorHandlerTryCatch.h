#pragma once

#include "Exception/OstrelException.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxException.h"
#include "Util/FinalAction.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <boost/exception/exception.hpp>

#include <any>
#include <cstdint>
#include <cxxabi.h>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace VX::ErrorHandling
{
// What happens after a catch callback has seen a fault.
enum CatchAction : std::int32_t
{
    Rethrow = 1,
    HandleError = 2
};

// What a catch clause shows to the catch callback: a copy of the caught object, the actions and the record.
struct CatchData
{
    CatchData(std::any exception, std::int32_t actions, std::shared_ptr<VxErrorData_Base> errorData)
        : m_exception(std::move(exception))
        , m_actions(actions)
        , m_error_data(std::move(errorData))
    {
    }

    std::any m_exception;
    std::int32_t m_actions;
    std::shared_ptr<VxErrorData_Base> m_error_data;
};

enum FinallyInvocation : std::int32_t
{
    BeforeCatch = 0,
    AfterCatch = 1
};

struct FinallyInvocationData
{
    std::function<void()> m_finally_function;
    std::int32_t m_invocation = BeforeCatch;
};

using CatchFunction = std::function<void(CatchData&)>;

inline const CatchFunction defaultCatchFunction = [](CatchData&) {};
inline const FinallyInvocationData defaultFinallyInvocationData{[] {}, BeforeCatch};

// Carries everything an inner scope's catch callback saw to the next outer scope of the same thread.
class VxRethrowException : public VxException
{
public:
    explicit VxRethrowException(CatchData catchData)
        : m_catch_data(std::move(catchData))
    {
    }

    CatchData getCatchData() const { return m_catch_data; }

private:
    CatchData m_catch_data;
};

// An operation run under the wrapper: the work, its catch callback and its finally part.
class VxITryCatch
{
public:
    virtual ~VxITryCatch() = default;
    virtual void tryFunction() = 0;
    virtual void catchFunction(CatchData&) {}
    virtual const FinallyInvocationData& getFinallyInvocationData() const { return defaultFinallyInvocationData; }
};

// Runs the work of every entry point: catches whatever leaves it, turns it into an error record, lets the
// catch callback decide, runs the finally part and, at the end of the scope, closes the thread's errors.
class VxTryCatchWrapper
{
public:
    template <typename Work, typename... Args>
    static void tryCatchFinally(VxSourceLocationInfo location, Work work, CatchFunction catchFunction,
                                const FinallyInvocationData& finallyData, Args&&... args);

    template <typename Operation>
    static void tryCatch(VxSourceLocationInfo location, std::shared_ptr<Operation> operation)
    {
        tryCatchFinally(
            std::move(location), [operation] { operation->tryFunction(); },
            [operation](CatchData& catchData) { operation->catchFunction(catchData); },
            operation->getFinallyInvocationData());
    }

    // The number of scopes open on the calling thread.
    static std::int32_t getDepth() { return m_try_catch_instance_counter; }

    template <typename Caught>
    static void handleException(Caught exception, CatchFunction catchFunction, const VxSourceLocationInfo& location,
                                CatchData catchData, std::shared_ptr<VxErrorData_Base> errorData);
    static void handleNonStdException(CatchFunction catchFunction, const VxSourceLocationInfo& location,
                                      CatchData catchData, std::shared_ptr<VxErrorData_Base> errorData);
    static void exitScope(const FinallyInvocationData& finallyData) noexcept;

private:
    // The copy of a caught standard exception that keeps its message: a plain std::exception of this
    // standard library cannot carry one.
    static std::runtime_error heldStdException(const std::exception& exception) { return std::runtime_error(exception.what()); }
    static void runFinallyFunction(const FinallyInvocationData& finallyData, FinallyInvocation when) noexcept;
    static std::string boostExceptionTypeName();

    static thread_local std::int32_t m_try_catch_instance_counter;
};

template <typename Work, typename... Args>
void VxTryCatchWrapper::tryCatchFinally(VxSourceLocationInfo location, Work work, CatchFunction catchFunction,
                                        const FinallyInvocationData& finallyData, Args&&... args)
{
    ++m_try_catch_instance_counter;
    Ostrel::Lib::Util::FinalAction endOfScope([&finallyData]() noexcept { exitScope(finallyData); });
    try
    {
        Ostrel::Lib::Util::FinalAction beforeCatch(
            [&finallyData]() noexcept { runFinallyFunction(finallyData, BeforeCatch); });
        work(std::forward<Args>(args)...);
    }
    catch (const VxRethrowException& rethrown)
    {
        auto inner = rethrown.getCatchData();
        auto errorData = inner.m_error_data;
        handleNonStdException(std::move(catchFunction), location, std::move(inner), std::move(errorData));
    }
    catch (const boost::exception& exception)
    {
        handleNonStdException(std::move(catchFunction), location,
                              CatchData(boostExceptionTypeName(), HandleError, nullptr),
                              VxErrorHandler::makeExceptionErrorData(location, exception));
    }
    catch (const VxError& exception)
    {
        handleException(exception, std::move(catchFunction), location, CatchData(exception, 0, nullptr), nullptr);
    }
    catch (const VxException& exception)
    {
        handleException(exception, std::move(catchFunction), location, CatchData(exception, HandleError, nullptr),
                        nullptr);
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        handleException(exception, std::move(catchFunction), location, CatchData(exception, HandleError, nullptr),
                        nullptr);
    }
    catch (const std::exception& exception)
    {
        handleException(exception, std::move(catchFunction), location,
                        CatchData(heldStdException(exception), HandleError, nullptr), nullptr);
    }
    catch (abi::__forced_unwind&)
    {
        throw; // thread cancellation must finish unwinding
    }
    catch (...)
    {
        handleNonStdException(std::move(catchFunction), location, CatchData(std::exception(), HandleError, nullptr),
                              createErrorData<VxErrorData_UnknownException>(location));
    }
}

template <typename Caught>
void VxTryCatchWrapper::handleException(Caught exception, CatchFunction catchFunction,
                                        const VxSourceLocationInfo& location, CatchData catchData,
                                        std::shared_ptr<VxErrorData_Base> errorData)
{
    if (!errorData)
    {
        if constexpr (std::is_same_v<Caught, VxError>)
            errorData = VxErrorHandler::makeExceptionErrorData(location, static_cast<const VxException&>(exception));
        else
            errorData = VxErrorHandler::makeExceptionErrorData(location, exception);
    }
    catchData.m_error_data = errorData;

    if (catchFunction)
        catchFunction(catchData);

    if ((catchData.m_actions & HandleError) != 0)
        VxErrorHandler::handleError(errorData);

    if ((catchData.m_actions & Rethrow) != 0)
    {
        catchData.m_actions &= ~(Rethrow | HandleError);
        VX_ASSERT(m_try_catch_instance_counter > 1);
        throw VxRethrowException(catchData);
    }
}

// Wraps a callable so that every call runs inside its own try/catch scope with the defaults.
template <typename Callable>
auto VxTryCatchWrappedCallable(Callable callable)
{
    return [callable = std::move(callable)](auto&&... args) {
        VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&] { callable(std::forward<decltype(args)>(args)...); }, defaultCatchFunction,
            defaultFinallyInvocationData);
    };
}
} // namespace VX::ErrorHandling
