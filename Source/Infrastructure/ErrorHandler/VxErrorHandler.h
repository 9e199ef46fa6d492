#pragma once

#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace boost
{
class exception;
}

namespace Ostrel::Lib::Exception
{
class OstrelException;
}

namespace VX::ErrorHandling
{
class VxErrorHandler_ExceptionHandlerBase;

// The process-wide registry of the errors that are currently open. Switched on and off by its component;
// while off, almost every operation does nothing.
class VxErrorHandler
{
public:
    enum NotificationType : std::int32_t
    {
        ErrorOccurred = 1,
        ClearingError = 2
    };

    using ErrorDataPtr = std::shared_ptr<VxErrorData_Base>;
    using UnhandledErrorCallback = std::function<void(ErrorDataPtr)>;
    // Posts ErrorOccurred or ClearingError for a record; installed by the messaging layer.
    using Announcer = std::function<void(NotificationType, ErrorDataPtr)>;
    // Keeps the last record raised during start-up; installed by the start-up handler.
    using StartupErrorSink = std::function<void(ErrorDataPtr)>;

    VxErrorHandler() = delete;

    template <typename Kind, typename... Values>
    static std::shared_ptr<Kind> setError(const VxSourceLocationInfo& location, Values&&... values);

    // Lists, logs and announces a new record, then throws VxError; does nothing while switched off.
    template <typename Kind, typename... Values>
    static void setErrorAndThrow(const VxSourceLocationInfo& location, Values&&... values);

    static void raiseError(ErrorDataPtr errorData);
    static void addError(ErrorDataPtr errorData);
    static void registerError(ErrorDataPtr errorData);
    static ErrorDataPtr getError(std::int32_t id);
    static void handleError(ErrorDataPtr errorData);
    static void clearErrors(const VxError& exception);
    static void clearError(ErrorDataPtr errorData);
    // Removes every entry of the record's id; answers whether the record itself was listed.
    // The caller holds the list lock and announces the removal after releasing it.
    static bool removeErrorFromList(const ErrorDataPtr& error_data_ptr);
    static void notify(NotificationType type, ErrorDataPtr errorData);

    static std::int32_t getNextErrorId();

    static ErrorDataPtr makeExceptionErrorData(const VxSourceLocationInfo& location, const VxException& exception);
    static ErrorDataPtr makeExceptionErrorData(const VxSourceLocationInfo& location,
                                               const Ostrel::Lib::Exception::OstrelException& exception);
    static ErrorDataPtr makeExceptionErrorData(const VxSourceLocationInfo& location, const std::exception& exception);
    static ErrorDataPtr makeExceptionErrorData(const VxSourceLocationInfo& location, const boost::exception& exception);

    static bool isInitialized();
    static void setUnhandledErrorCallback(UnhandledErrorCallback callback);
    static void setAnnouncer(Announcer announcer);
    static void setStartupErrorSink(StartupErrorSink sink);

    // Switching on and off, by the component at start-up and shut-down.
    static void initialize();
    static void shutdown();
    static void addExceptionHandler(std::shared_ptr<VxErrorHandler_ExceptionHandlerBase> handler);
};

// The only way records are made: fills location, code, public text and id, in this order.
template <typename Kind, typename... Values>
std::shared_ptr<Kind> createErrorData(const VxSourceLocationInfo& location, Values&&... values)
{
    auto errorData = std::make_shared<Kind>(std::forward<Values>(values)...);
    errorData->setLocation(location);
    errorData->setErrorCode(Kind::Code);
    errorData->computePublicText();
    errorData->setId(VxErrorHandler::getNextErrorId());
    return errorData;
}

template <typename Kind, typename... Values>
std::shared_ptr<Kind> VxErrorHandler::setError(const VxSourceLocationInfo& location, Values&&... values)
{
    auto errorData = createErrorData<Kind>(location, std::forward<Values>(values)...);
    const bool m_initialized = isInitialized();
    if (m_initialized)
        addError(errorData);
    VX_ASSERT(m_initialized);
    return errorData;
}

template <typename Kind, typename... Values>
void VxErrorHandler::setErrorAndThrow(const VxSourceLocationInfo& location, Values&&... values)
{
    if (!isInitialized())
        return;
    raiseError(setError<Kind>(location, std::forward<Values>(values)...));
}
} // namespace VX::ErrorHandling
