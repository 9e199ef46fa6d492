#include "Infrastructure/ErrorHandler/VxCrashReport.h"

#include "ExceptionHandling/IExceptionHandlerOS.h"
#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
#include "Infrastructure/ErrorHandler/VxCrashExitGuard.h"
#include "Infrastructure/Logging/VxLogWriter.h"
#include "Infrastructure/Logging/VxSystemInformation.h"
#include "Infrastructure/Logging/VxLogging.h"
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

const VxLogWriter& writer()
{
    return getCrashInformationWriter();
}

[[noreturn]] void endProcess(int exitCode)
{
    Ostrel::Lib::Logging::LoggerImplEasylogging::Flush();
    ::_exit(exitCode);
}
} // namespace

void crashReportCallback(ExceptionPointers* pointers, ExceptionHandlerType type)
{
    if (crashReportStarted.exchange(true))
    {
        VxCrashExitGuard::endWithinReportTime(CrashDuringReportExitCode);
        writeLine("Exception in exception occurred. Terminate process calling...");
        endProcess(CrashDuringReportExitCode);
    }

    // The alert first, and the guard before anything that allocates or locks: the crashed code may hold
    // the allocator's or the log's lock, and then the report below never ends.
    const pid_t alertProcess = startCrashAlert(nullptr);
    VxCrashExitGuard::arm(alertProcess, getCrashAlertTimeout(), CrashExitCode);

    writer().writeBanner("Exception Information");
    writer().writeSectionHeader("Crash information");
    writer().writeRow("Exception handler", getExceptionHandlerTypeName(type));
    logExceptionRecord(pointers);
    if (systemInformationWriter())
        systemInformationWriter()();
    writer().writeSectionHeader("Stack");
    writeLine("\n" + juce::SystemStats::getStackBacktrace().toStdString());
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

    const auto& record = *pointers->exceptionRecord;
    const auto code = record.exceptionCode;
    writer().writeRow("Exception ErrorCode", fmt::format("{0:#08x}{1}", code, code == CppException ? " (C++ exception)" : ""));
    writer().writeRow("Exception Flags", fmt::format("0x{:x}", record.exceptionFlags));
    // As the Windows stream output writes a pointer: sixteen upper-case hexadecimal digits.
    writer().writeRow("Exception Address", fmt::format("0x{:016X}", reinterpret_cast<std::uintptr_t>(record.exceptionAddress)));
    const auto count = std::min(record.numberParameters, Ostrel::Lib::ExceptionHandling::ExceptionRecord::MaximumParameters);
    for (std::uint32_t index = 0; index < count; ++index)
        writer().writeRow("Param", fmt::format("0x{:x}", record.exceptionInformation[index]));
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
