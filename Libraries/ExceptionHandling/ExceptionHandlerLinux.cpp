#include "ExceptionHandling/ExceptionHandlerLinux.h"

#include "ExceptionHandling/CrashDumpWriter.h"
#include "ExceptionHandling/SignalExceptionRecord.h"
#include "ExceptionHandling/ThreadSignalStack.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

std::atomic<IExceptionHandlerOS*> processExceptionHandler{&ExceptionHandlerLinux::getInstance()};
std::atomic<bool> processHandlersInstalled{false};
// Kernel thread id of the thread writing the dump; 0 while nobody writes.
std::atomic<long> dumpWriterThread{0};

void writeToStandardOutput(const char* text)
{
    [[maybe_unused]] const auto ignored = ::write(STDOUT_FILENO, text, std::strlen(text));
}

void restoreDefaultAction(int signalNumber)
{
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

// Builds the record of a crash that did not come with one: code 0, no parameters, the address the
// capture returns to, and the processor state at the capture.
__attribute__((noinline)) void captureExceptionPointers(ExceptionRecord& record, ucontext_t& context)
{
    record = ExceptionRecord{};
    record.exceptionAddress = __builtin_return_address(0);
    ::getcontext(&context);
}

void onCrashSignal(int signalNumber, siginfo_t* info, void* rawContext)
{
    const auto* context = static_cast<const ucontext_t*>(rawContext);
    ExceptionRecord record;
    SignalExceptionRecord::fill(signalNumber, info, context, record);
    ExceptionPointers pointers{&record, context};
    ExceptionHandlerLinux::getInstance().handleCrash(
        &pointers, SignalExceptionRecord::handlerTypeOf(signalNumber), signalNumber, info != nullptr ? info->si_code : 0);

    // The callback came back: let the signal take its default course. A fault repeats on return.
    restoreDefaultAction(signalNumber);
    if (info == nullptr || info->si_code <= 0)
        ::raise(signalNumber);
}

[[noreturn]] void abortWithoutHandler()
{
    restoreDefaultAction(SIGABRT);
    std::abort();
}

void reportCapturedCrash(ExceptionHandlerType type, std::uint32_t exceptionCode)
{
    ExceptionRecord record;
    ucontext_t context;
    captureExceptionPointers(record, context);
    record.exceptionCode = exceptionCode;
    ExceptionPointers pointers{&record, &context};
    ExceptionHandlerLinux::getInstance().handleCrash(&pointers, type, 0, 0);
}

[[noreturn]] void onTerminate()
{
    // An exception that nobody caught is shown with the code Windows gives a thrown C++ object.
    const auto code = std::current_exception() != nullptr ? ExceptionCode::CppException : ExceptionCode::None;
    reportCapturedCrash(ExceptionHandlerType::CppStdTerminate, code);
    abortWithoutHandler();
}

void onNewFailure()
{
    reportCapturedCrash(ExceptionHandlerType::MemoryNew, ExceptionCode::None);
    // Let operator new fail with its exception.
    std::set_new_handler(nullptr);
}

void installSignalHandlers()
{
    struct sigaction action{};
    action.sa_sigaction = &onCrashSignal;
    // SA_NODEFER: a crash inside the crash report must reach the handler again instead of killing the
    // process silently.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : crashSignals)
        ::sigaction(signalNumber, &action, nullptr);
}
} // namespace

IExceptionHandlerOS* getExceptionHandlerOS()
{
    return processExceptionHandler.load();
}

IExceptionHandlerOS* setExceptionHandlerOS(IExceptionHandlerOS* handler)
{
    return processExceptionHandler.exchange(handler);
}

void setProcessExceptionHandlers(CrashCallback callback)
{
    if (auto* handler = getExceptionHandlerOS())
        handler->setProcessExceptionHandlers(callback);
}

void setThreadExceptionHandlers(CrashCallback callback)
{
    if (auto* handler = getExceptionHandlerOS())
        handler->setThreadExceptionHandlers(callback);
}

std::string getCrashDumpFilePath()
{
    auto* handler = getExceptionHandlerOS();
    return handler != nullptr ? handler->getCrashDumpFilePath() : std::string();
}

ExceptionHandlerLinux& ExceptionHandlerLinux::getInstance()
{
    static ExceptionHandlerLinux instance;
    return instance;
}

void ExceptionHandlerLinux::setProcessExceptionHandlers(const CrashCallback& callback)
{
    {
        std::lock_guard lock(m_install_mutex);
        m_crash_callback = callback;
    }
    CrashDumpWriter::prepare();
    std::set_new_handler(&onNewFailure);
    std::set_terminate(&onTerminate);
    installSignalHandlers();
    processHandlersInstalled.store(true);
    ThreadSignalStack::installForCurrentThread();
}

void ExceptionHandlerLinux::setThreadExceptionHandlers(const CrashCallback& callback)
{
    storeCallback(callback);
    ThreadSignalStack::installForCurrentThread();
}

void ExceptionHandlerLinux::storeCallback(const CrashCallback& callback)
{
    std::lock_guard lock(m_install_mutex);
    if (!m_crash_callback)
        m_crash_callback = callback;
}

std::string ExceptionHandlerLinux::getCrashDumpFilePath()
{
    return m_crash_dump_file_path;
}

bool ExceptionHandlerLinux::setCrashDumpLocation(const std::string& temporaryDataFolder, std::time_t programStartTime)
{
    std::tm local{};
    char startTime[32] = {};
    if (::localtime_r(&programStartTime, &local) == nullptr || std::strftime(startTime, sizeof(startTime), "%Y%m%d-%H%M%S", &local) == 0)
        return false;

    std::string path = temporaryDataFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += "Quorvin_CrashDump_";
    path += startTime;
    path += ".dmp";

    std::lock_guard lock(m_install_mutex);
    if (path.size() >= MaximumPathLength)
    {
        m_crash_dump_file_path[0] = '\0';
        return false;
    }
    std::memcpy(m_crash_dump_file_path, path.c_str(), path.size() + 1);
    return true;
}

void ExceptionHandlerLinux::handleCrash(ExceptionPointers* pointers, ExceptionHandlerType type, int signalNumber, int signalCode)
{
    writeCrashDump(pointers, type, signalNumber, signalCode);
    if (m_crash_callback)
        m_crash_callback(pointers, type);
}

void ExceptionHandlerLinux::writeCrashDump(ExceptionPointers* pointers, ExceptionHandlerType type, int signalNumber, int signalCode)
{
    writeToStandardOutput("Exception caught\n");

    // Threads crashing together write the same file one after the other; a crash inside the writer
    // itself leaves the file as it is.
    const long self = ::syscall(SYS_gettid);
    long expected = 0;
    while (!dumpWriterThread.compare_exchange_weak(expected, self))
    {
        if (expected == self)
            return;
        expected = 0;
        ::sched_yield();
    }
    CrashDumpWriter::write(m_crash_dump_file_path, type, signalNumber, signalCode, pointers);
    dumpWriterThread.store(0);
}
} // namespace Ostrel::Lib::ExceptionHandling

// The C++ run-time calls this when a pure virtual function is called, e.g. from a base-class destructor.
extern "C" void __cxa_pure_virtual()
{
    using namespace Ostrel::Lib::ExceptionHandling;
    if (processHandlersInstalled.load())
        reportCapturedCrash(ExceptionHandlerType::PureVirtualCall, ExceptionCode::None);
    else
        writeToStandardOutput("pure virtual method called\n");
    abortWithoutHandler();
}
