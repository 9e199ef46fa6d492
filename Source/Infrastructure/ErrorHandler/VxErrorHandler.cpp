/*
 * Keeps the list of open error records for the whole process and takes each one through listing,
 * logging, announcement, the handler chain and removal. handleError lists a record and then asks
 * the chain; a record that no handler deals with goes to the unhandled-error callback or ends the
 * process. Adding, looking up and clearing take listLock, and notifications go out after its
 * release so that receivers may call back in. Until initialize has run, adding, raising and
 * clearing return without effect.
 */
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"

#include "Exception/OstrelException.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler_ExceptionHandlerBase.h"
#include "Infrastructure/ErrorHandler/VxException.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Threading/MutexWrapper.h"
#include "Threading/UniqueLock.h"
#include "Util/ThreadId.h"

#include <boost/exception/diagnostic_information.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace VX::ErrorHandling
{
namespace
{
// The error handler's own receiver: it takes the run-level broadcast and does nothing with it.
class VxErrorHandlerMessageReceiver : public VxMessageListener<VxErrorHandlerMessageReceiver>
{
public:
    VxErrorHandlerMessageReceiver()
    {
        VxMessageHandler::registerMessageCallback(this, &VxErrorHandlerMessageReceiver::onRunLevelChanged);
    }

private:
    void onRunLevelChanged(VxMessageRunLevelChanged&) {}
};

using Ostrel::Lib::Threading::MutexWrapper;
using Ostrel::Lib::Threading::UniqueLock;
using ErrorDataPtr = VxErrorHandler::ErrorDataPtr;

// Separate from listLock, so an id can be drawn whether or not the list is locked.
MutexWrapper<std::mutex> errorIdMutex;
std::int32_t errorIdCounter = 0;

// Atomic because addError, raiseError and others read it before they hold any lock.
std::atomic<bool> initialized{false};
MutexWrapper<std::mutex> listLock;
// Kept in order of arrival, the oldest record at the front; getError relies on this for
// ErrorIdUndefined.
std::vector<ErrorDataPtr> currentErrors;
std::vector<std::shared_ptr<VxErrorHandler_ExceptionHandlerBase>> handlerChain;
VxErrorHandler::UnhandledErrorCallback unhandledErrorCallback;
VxErrorHandler::Announcer announcer;
VxErrorHandler::StartupErrorSink startupErrorSink;
std::shared_ptr<VxErrorHandlerMessageReceiver> messageReceiver;

void logErrorHandling(LogLevel level, StringConcatCustom& text)
{
    logMessage(level, VxLogCategory::ErrorHandling, text);
}

void announce(VxErrorHandler::NotificationType type, const ErrorDataPtr& errorData)
{
    // The record must ask for it through its Announce flag and an announcer must be installed;
    // calling an empty std::function would throw.
    if ((errorData->getFlags() & VxErrorData_Base::Announce) != 0 && announcer)
        announcer(type, errorData);
}

// Runs the chain; answers whether a handler dealt with the error.
bool offerToHandlerChain(const ErrorDataPtr& errorData)
{
    for (const auto& handler : handlerChain)
    {
        const auto result = handler->handleException(errorData);
        if (result == Handled)
            return true;
        // Unhandled ends the search at once, while PassOn moves to the next handler. With the
        // answers PassOn, Unhandled, Handled the result is false and the third handler is not
        // asked.
        if (result == Unhandled)
            return false;
    }
    return false;
}

void takeUnhandledPath(const ErrorDataPtr& errorData)
{
    if (unhandledErrorCallback)
    {
        unhandledErrorCallback(errorData);
        // A callback that returns lets the program go on; termination is left for the case where
        // none is installed.
        return;
    }
    StringConcatCustom text;
    text.appendCString("Unhandled exception : Error data:\n");
    text.append(errorData->toString());
    logMessage(LogLevelInfo, VxLogCategory::ErrorHandling, text);
    std::terminate();
}
} // namespace

std::int32_t VxErrorHandler::getNextErrorId()
{
    UniqueLock lock(errorIdMutex);
    // The counter is raised before it is returned, so the first record gets id 1 and the next 2;
    // the lock keeps two threads from drawing the same number.
    return ++errorIdCounter;
}

bool VxErrorHandler::isInitialized()
{
    return initialized.load();
}

// Returns normally while switched off, so a caller must be ready for execution to continue after
// the call.
void VxErrorHandler::raiseError(ErrorDataPtr errorData)
{
    if (!isInitialized())
        return;
    throw VxError(std::move(errorData), std::string());
}

void VxErrorHandler::addError(ErrorDataPtr errorData)
{
    if (!isInitialized())
        return;
    {
        // The inner block releases the lock before notify, because an announcer that calls
        // getError or clearError would need the same non-recursive mutex.
        UniqueLock lock(listLock);
        currentErrors.push_back(errorData);
    }
    notify(ErrorOccurred, errorData);
}

void VxErrorHandler::registerError(ErrorDataPtr errorData)
{
    // The id decides: a record whose id is already listed is dropped without a second log entry or
    // announcement.
    if (!getError(errorData->getId()))
        addError(std::move(errorData));
}

ErrorDataPtr VxErrorHandler::getError(std::int32_t id)
{
    UniqueLock lock(listLock);
    if (!isInitialized() || currentErrors.empty())
        return {};
    // ErrorIdUndefined asks for the oldest open record; the list is known to hold at least one
    // here.
    if (id == ErrorIdUndefined)
        return currentErrors.front();
    const auto found = std::find_if(currentErrors.begin(), currentErrors.end(),
                                    [id](const ErrorDataPtr& listed) { return listed->getId() == id; });
    return found != currentErrors.end() ? *found : ErrorDataPtr();
}

void VxErrorHandler::handleError(ErrorDataPtr errorData)
{
    if (!isInitialized())
        return;
    // Listed before the chain is asked, so a handler can already find the record through getError.
    // Being handled does not remove it; that is left to clearErrors or clearError.
    addError(errorData);
    if (!offerToHandlerChain(errorData))
        takeUnhandledPath(errorData);
}

void VxErrorHandler::clearErrors(const VxError& exception)
{
    // The thread's records leave the list under the lock; they are announced after it is released, so a
    // receiver that is called at once and clears the record again cannot lock against itself.
    std::vector<ErrorDataPtr> closing;
    {
        UniqueLock lock(listLock);
        if (!isInitialized() || currentErrors.empty())
            return;
        const auto self = Ostrel::Lib::Util::currentThreadId();
        std::vector<ErrorDataPtr> remaining;
        // Splits the list by thread and keeps the order in both halves. If records 1, 2 and 3
        // belong to threads A, B and A, a call from A closes 1 and 3 and keeps 2. The moves leave
        // null entries behind, so the old list must be replaced before the lock is released.
        for (auto& listed : currentErrors)
            (listed->getThreadId() == self ? closing : remaining).push_back(std::move(listed));
        currentErrors = std::move(remaining);
    }

    for (const auto& record : closing)
        notify(ClearingError, record);

    const bool found = !closing.empty();
    // An exception with no code set only asks for the thread's records to be closed, without
    // demanding that there were some.
    if (exception.getErrorCode() != ErrorCode::NotSet)
        VX_ASSERT(found && "Lonely VxError exception. Exception thrown but no corresponding error data set in ErrorHandler.");
}

void VxErrorHandler::clearError(ErrorDataPtr errorData)
{
    if (!isInitialized())
        return;
    bool wasListed = false;
    {
        UniqueLock lock(listLock);
        wasListed = removeErrorFromList(errorData);
    }
    // A record that was not listed gets no ClearingError, though the log line below is written
    // either way.
    if (wasListed)
        notify(ClearingError, errorData);

    StringConcatCustom text;
    text.appendCString("Cleared error. Error Id: ");
    text.appendInt(errorData->getId());
    logMessage(LogLevelInfo, VxLogCategory::ErrorHandling, text);
}

bool VxErrorHandler::removeErrorFromList(const ErrorDataPtr& error_data_ptr)
{
    VX_PRECONDITION(error_data_ptr.operator bool());
    if (!error_data_ptr || !isInitialized())
        return false;
    // The record itself is sought by pointer; another record that merely has the same id does not
    // count as a match.
    if (std::find(currentErrors.begin(), currentErrors.end(), error_data_ptr) == currentErrors.end())
        return false;

    // Read before the erase, since the reference may name an entry of this very list, which
    // remove_if overwrites. With listed ids 4, 7, 4, removing the first record takes out both 4s.
    const auto id = error_data_ptr->getId();
    currentErrors.erase(std::remove_if(currentErrors.begin(), currentErrors.end(),
                                       [id](const ErrorDataPtr& listed) { return listed->getId() == id; }),
                        currentErrors.end());
    return true;
}

void VxErrorHandler::notify(NotificationType type, ErrorDataPtr errorData)
{
    StringConcatCustom text;
    switch (type)
    {
        case ErrorOccurred:
            // The sink gets the record before it is logged, whatever its Announce flag says.
            if (startupErrorSink)
                startupErrorSink(errorData);
            text.appendCString("Error occurred.: ");
            text.append(errorData->toString());
            logErrorHandling(LogLevelError, text);
            announce(type, errorData);
            return;
        case ClearingError:
            text.appendCString("Clearing error. Id:");
            text.appendInt(errorData->getId());
            logErrorHandling(LogLevelError, text);
            announce(type, errorData);
            return;
    }
    VX_ASSERT(!"Unknown NotificationType");
}

// Passing an empty function restores termination for unhandled errors.
void VxErrorHandler::setUnhandledErrorCallback(UnhandledErrorCallback callback)
{
    unhandledErrorCallback = std::move(callback);
}

void VxErrorHandler::setAnnouncer(Announcer newAnnouncer)
{
    announcer = std::move(newAnnouncer);
}

void VxErrorHandler::setStartupErrorSink(StartupErrorSink sink)
{
    startupErrorSink = std::move(sink);
}

void VxErrorHandler::initialize()
{
    // The flag is set before the assertion hook is installed, because setErrorAndThrow returns
    // without throwing while the handler is off.
    messageReceiver = std::make_shared<VxErrorHandlerMessageReceiver>();
    initialized = true;
    Util::VxAssertionControl::setThrowVxErrorHook([](const std::string& text, const VxSourceLocationInfo& location) {
        setErrorAndThrow<VxErrorData_Assert>(location, text);
    });
    // This handler answers Handled to every error, so handlers added after it are not reached.
    addExceptionHandler(std::make_shared<VxErrorHandler_AlwaysHandledExceptionHandler>());
}

void VxErrorHandler::shutdown()
{
    // The hook goes first, so an assertion failing during the remaining steps no longer creates a
    // record. Records still open are dropped without a ClearingError, and the installed callbacks
    // stay in place.
    Util::VxAssertionControl::setThrowVxErrorHook(nullptr);
    messageReceiver.reset();
    currentErrors.clear();
    handlerChain.clear();
    initialized = false;
}

void VxErrorHandler::addExceptionHandler(std::shared_ptr<VxErrorHandler_ExceptionHandlerBase> handler)
{
    handlerChain.push_back(std::move(handler));
}

ErrorDataPtr VxErrorHandler::makeExceptionErrorData(const VxSourceLocationInfo& location, const VxException& exception)
{
    // The std::any holds a copy of the VxException part alone; whatever a derived exception adds
    // is not kept.
    return createErrorData<VxErrorData_VxException>(location, std::any(exception));
}

ErrorDataPtr VxErrorHandler::makeExceptionErrorData(const VxSourceLocationInfo&,
                                                    const Ostrel::Lib::Exception::OstrelException& exception)
{
    // The exception carries its own location, which is recorded in place of the catching scope's.
    const auto& own = exception.getLocation();
    return createErrorData<VxErrorData_OstrelException>(
        VxSourceLocationInfo(own.getFile(), own.getLine(), own.getFunction()), exception.getDescription());
}

ErrorDataPtr VxErrorHandler::makeExceptionErrorData(const VxSourceLocationInfo& location,
                                                    const std::exception& exception)
{
    // A plain std::exception of this standard library cannot carry a message, so the held copy is a
    // std::runtime_error with the caught what() text; its derived part is dropped as intended.
    return createErrorData<VxErrorData_StdException>(location, std::any(std::runtime_error(exception.what())));
}

ErrorDataPtr VxErrorHandler::makeExceptionErrorData(const VxSourceLocationInfo& location,
                                                    const boost::exception& exception)
{
    return createErrorData<VxErrorData_BoostException>(location, boost::diagnostic_information(exception));
}
} // namespace VX::ErrorHandling
