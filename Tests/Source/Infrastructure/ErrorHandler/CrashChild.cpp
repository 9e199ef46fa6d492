// A process that crashes on request, for the crash-handling tests: crash-child <scenario> <folder> [alert ms].
// It logs to <folder>/crash.log, puts its crash dump into <folder> and installs the application's crash
// handling as the application does at start-up.

#include "ExceptionHandling/ErrorTrigger.h"
#include "ExceptionHandling/ExceptionHandlerLinux.h"
#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Infrastructure/ErrorHandler/VxCrashReport.h"

#include <easylogging++.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Ostrel::Lib::ExceptionHandling;

namespace
{
void configureLogFile(const std::string& folder)
{
    el::Configurations configuration;
    configuration.setToDefault();
    configuration.setGlobally(el::ConfigurationType::ToFile, "true");
    configuration.setGlobally(el::ConfigurationType::ToStandardOutput, "false");
    configuration.setGlobally(el::ConfigurationType::Filename, folder + "/crash.log");
    configuration.setGlobally(el::ConfigurationType::Format, "%level %msg");
    el::Loggers::reconfigureLogger("default", configuration);
}

// Makes every large allocation fail at once instead of after the whole address space is reserved.
void limitAddressSpace()
{
    unsigned long long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = pages * 4096 + (512ULL << 20);
    const rlimit addressSpace{limit, limit};
    ::setrlimit(RLIMIT_AS, &addressSpace);
}

volatile int recursionSink = 0;
volatile bool keepRecursing = true;

int overflowStack(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    recursionSink = recursionSink + frame[0];
    return keepRecursing ? overflowStack(depth + 1) + frame[0] : 0;
}

void runOnRegisteredThread(void (*body)())
{
    std::thread worker([body] {
        VX::ErrorHandling::registerThreadExceptionHandler("CrashWorker");
        body();
    });
    worker.join();
}

ssize_t crashOnWrite(void*, const char*, std::size_t)
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 0;
    return -1;
}

// The C library's malloc_stats prints to stderr while it holds the main arena's lock: with stderr made a
// stream whose writes crash, the crash comes while the allocator is locked, as when a signal lands inside
// malloc. (A sanitizer's allocator takes malloc_stats over and prints nothing through stderr.)
void crashHoldingTheAllocatorLock()
{
    // The allocator of a process that never had a second thread takes no locks at all.
    std::thread([] {}).join();
    FILE* crashingStream = ::fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, &crashOnWrite, nullptr, nullptr});
    if (crashingStream == nullptr)
        return;
    // Unbuffered: printing must not allocate a buffer while the lock is held.
    std::setvbuf(crashingStream, nullptr, _IONBF, 0);
    stderr = crashingStream;
    ::malloc_stats();
}

[[noreturn]] void throwUncaught()
{
    throw std::runtime_error("nobody catches this");
}

void trigger(ErrorType type)
{
    if (type == ErrorType::NewOperatorFault)
        limitAddressSpace();
    ErrorTrigger().trigger(type);
}

void runScenario(const std::string& scenario)
{
    const std::string triggerPrefix = "trigger:";
    if (scenario.rfind(triggerPrefix, 0) == 0)
        trigger(static_cast<ErrorType>(std::stoi(scenario.substr(triggerPrefix.size()))));
    else if (scenario == "uncaught-exception")
        throwUncaught();
    else if (scenario == "thread-crash")
        runOnRegisteredThread([] { ErrorTrigger().trigger(ErrorType::AccessViolation); });
    else if (scenario == "thread-stack-overflow")
        runOnRegisteredThread([] { recursionSink = overflowStack(0); });
    else if (scenario == "crash-holding-allocator-lock")
        crashHoldingTheAllocatorLock();
    else if (scenario == "crash-in-report")
    {
        VX::ErrorHandling::setCrashReportSystemInformation([] { ErrorTrigger().trigger(ErrorType::AccessViolation); });
        ErrorTrigger().trigger(ErrorType::AccessViolation);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (VX::ErrorHandling::isCrashAlertProcessRequest(argc, argv))
        return VX::ErrorHandling::runCrashAlertProcess(argc, argv);
    if (argc < 3)
        return 2;

    const std::string folder = argv[2];
    configureLogFile(folder);
    if (argc >= 4)
        VX::ErrorHandling::setCrashAlertTimeout(std::chrono::milliseconds(std::stoi(argv[3])));
    ExceptionHandlerLinux::getInstance().setCrashDumpLocation(folder, std::time(nullptr));
    VX::ErrorHandling::prepareCrashReport();
    setProcessExceptionHandlers(&VX::ErrorHandling::crashReportCallback);

    runScenario(argv[1]);
    return 0;
}
