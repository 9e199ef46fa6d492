#pragma once

#include "ExceptionHandling/IExceptionHandlerOS.h"

#include <csignal>
#include <ctime>
#include <mutex>
#include <string>

namespace Ostrel::Lib::ExceptionHandling
{
// The Linux crash handler. Process-wide: the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and
// SIGTRAP, std::terminate, the new handler and the pure-call handler (signal dispositions and these
// handlers are per process on Linux). Per thread: the alternate signal stack the signal handlers run on.
// SIGINT and SIGTERM are stop requests, not crashes, and are left alone.
//
// Every handler writes the crash dump (see CrashDumpWriter) and then calls the stored crash callback.
class ExceptionHandlerLinux final : public IExceptionHandlerOS
{
public:
    static constexpr std::size_t MaximumPathLength = 4096;

    static ExceptionHandlerLinux& getInstance();

    void setProcessExceptionHandlers(const CrashCallback& callback) override;
    // Gives the calling thread its alternate signal stack. The callback stored by
    // setProcessExceptionHandlers stays in force; this one is stored only when none is stored yet.
    void setThreadExceptionHandlers(const CrashCallback& callback) override;
    // "<temporary data folder>/Quorvin_CrashDump_<start time %Y%m%d-%H%M%S>.dmp"; empty until
    // setCrashDumpLocation was called.
    std::string getCrashDumpFilePath() override;
    // The same path in place, for code that runs in a crash handler and must not allocate.
    const char* getCrashDumpFilePathText() const { return m_crash_dump_file_path; }

    // Set once at start-up, before any handler is installed. Returns false (and keeps no path) when the
    // path would be too long.
    bool setCrashDumpLocation(const std::string& temporaryDataFolder, std::time_t programStartTime);

    // The common end of every handler: dump, then callback. Returns only when the callback returns.
    void handleCrash(ExceptionPointers* pointers, ExceptionHandlerType type, int signalNumber, int signalCode);

    ExceptionHandlerLinux(const ExceptionHandlerLinux&) = delete;
    ExceptionHandlerLinux& operator=(const ExceptionHandlerLinux&) = delete;

private:
    ExceptionHandlerLinux() = default;
    ~ExceptionHandlerLinux() override = default;

    void storeCallback(const CrashCallback& callback);
    void writeCrashDump(ExceptionPointers* pointers, ExceptionHandlerType type, int signalNumber, int signalCode);

    CrashCallback m_crash_callback;
    char m_crash_dump_file_path[MaximumPathLength] = {};
    std::mutex m_install_mutex;
};
} // namespace Ostrel::Lib::ExceptionHandling
