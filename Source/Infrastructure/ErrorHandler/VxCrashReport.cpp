#include "Infrastructure/ErrorHandler/VxCrashReport.h"

#include "ExceptionHandling/IExceptionHandlerOS.h"
#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Infrastructure/ErrorHandler/VxCrashExitGuard.h"
#include "Infrastructure/Logging/VxLogWriter.h"
#include "Infrastructure/Logging/VxSystemInformation.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Logging/CrashLogLineWriter.h"
#include "Logging/LoggerImplEasylogging.h"

#include <fmt/format.h>
#include <juce_core/juce_core.h>
#include <unistd.h>

#include <atomic>
#include <string_view>

namespace VX::ErrorHandling
{
using Ostrel::Lib::ExceptionHandling::ExceptionCode::CppException;
using Ostrel::Lib::ExceptionHandling::ExceptionHandlerType;
using Ostrel::Lib::ExceptionHandling::ExceptionPointers;
using Ostrel::Lib::Logging::CrashLogLineWriter;

namespace
{
std::atomic<bool> crashReportStarted{false};

std::function<void()>& systemInformationWriter()
{
    static std::function<void()> writer = [] { logSystemInformation(); };
    return writer;
}

void writeLine(std::string_view text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelError, VxLogCategory::ExceptionHandler, line);
}

template <std::size_t Size, typename... Args>
std::string_view formatInto(char (&buffer)[Size], fmt::format_string<Args...> format, Args&&... args)
{
    const auto result = fmt::format_to_n(buffer, Size, format, std::forward<Args>(args)...);
    return std::string_view(buffer, std::min(result.size, Size));
}

const VxLogWriter& writer()
{
    return getCrashInformationWriter();
}

[[noreturn]] void endProcess(int exitCode)
{
    if (!CrashLogLineWriter::isStarted())
        Ostrel::Lib::Logging::LoggerImplEasylogging::Flush();
    ::_exit(exitCode);
}

// One log line: a line break and the crashing thread's back-trace.
void writeBacktraceLine()
{
    if (!CrashLogLineWriter::isStarted())
    {
        writeLine("\n" + juce::SystemStats::getStackBacktrace().toStdString());
        return;
    }
    if (VxLogFilter::containsLevel(LogLevelError) || VxLogFilter::containsCategory(VxLogCategory::ExceptionHandler))
        return;
    VxLogBlockGuard::waitWhileHeldByOtherThread();
    CrashLogLineWriter::writeLineWithBacktrace(LogLevelError, getLogCategoryName(VxLogCategory::ExceptionHandler), "\n");
}
} // namespace

void crashReportCallback(ExceptionPointers* pointers, ExceptionHandlerType type)
{
    if (crashReportStarted.exchange(true))
    {
        VxCrashExitGuard::endWithinReportTime(CrashDuringReportExitCode);
        CrashLogLineWriter::start();
        writeLine("Exception in exception occurred. Terminate process calling...");
        endProcess(CrashDuringReportExitCode);
    }

    // The alert first, and the guard before the report: the crashed code may hold a lock the report needs.
    const pid_t alertProcess = startCrashAlert(nullptr);
    VxCrashExitGuard::arm(alertProcess, getCrashAlertTimeout(), CrashExitCode);
    // From here the log's lines go straight into the file, past the allocator and the logger's locks.
    CrashLogLineWriter::start();

    writer().writeBanner("Exception Information");
    writer().writeSectionHeader("Crash information");
    writer().writeRow("Exception handler", getExceptionHandlerTypeName(type));
    logExceptionRecord(pointers);
    if (systemInformationWriter())
        systemInformationWriter()();
    writer().writeSectionHeader("Stack");
    writeBacktraceLine();
    if (!CrashLogLineWriter::isStarted())
        Ostrel::Lib::Logging::LoggerImplEasylogging::Flush();
    waitForCrashAlert(alertProcess);
    endProcess(CrashExitCode);
}

void logExceptionRecord(const ExceptionPointers* pointers)
{
    if (pointers == nullptr || pointers->contextRecord == nullptr || pointers->exceptionRecord == nullptr)
    {
        writer().writeRow("Structure EXCEPTION_POINTERS", "nullptr");
        return;
    }

    // Formatted into fixed buffers: the crash report writes these rows while the allocator may be locked.
    const auto& record = *pointers->exceptionRecord;
    const auto code = record.exceptionCode;
    char value[64];
    writer().writeRow("Exception ErrorCode",
        formatInto(value, "{0:#08x}{1}", code, code == CppException ? " (C++ exception)" : ""));
    writer().writeRow("Exception Flags", formatInto(value, "0x{:x}", record.exceptionFlags));
    // As the Windows stream output writes a pointer: sixteen upper-case hexadecimal digits.
    writer().writeRow("Exception Address",
        formatInto(value, "0x{:016X}", reinterpret_cast<std::uintptr_t>(record.exceptionAddress)));
    const auto count = std::min(record.numberParameters, Ostrel::Lib::ExceptionHandling::ExceptionRecord::MaximumParameters);
    for (std::uint32_t index = 0; index < count; ++index)
        writer().writeRow("Param", formatInto(value, "0x{:x}", record.exceptionInformation[index]));
}

bool prepareCrashReport()
{
    // The statics the report reaches are made now: made inside the report, one registers its destructor with
    // atexit, which allocates whenever the process's list of such destructors is full.
    systemInformationWriter();
    writer();
    prepareSystemInformation();
    return CrashLogLineWriter::prepare();
}

void setCrashReportSystemInformation(std::function<void()> writeSystemInformation)
{
    systemInformationWriter() = std::move(writeSystemInformation);
}

void registerThreadExceptionHandler(const std::string& /*threadName*/)
{
    Ostrel::Lib::ExceptionHandling::setThreadExceptionHandlers(&crashReportCallback);
}
} // namespace VX::ErrorHandling
