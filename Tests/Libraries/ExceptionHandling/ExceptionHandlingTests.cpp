/*
 * Checks crash handling without crashing: names of handler and error kinds, the translation of
 * POSIX signals into Windows-style exception records, the crash dump path, and the free functions
 * that pass calls on to a process-wide handler. Signal data is filled in by hand and given
 * straight to SignalExceptionRecord. The process-wide handler is shared by all tests, so it is
 * exchanged only through a scope object that puts the previous one back.
 */
#include "ExceptionHandling/ErrorTrigger.h"
#include "ExceptionHandling/ExceptionHandlerLinux.h"
#include "ExceptionHandling/SignalExceptionRecord.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using namespace Ostrel::Lib::ExceptionHandling;

TEST(ExceptionHandlingNamesTest, TablesAreIndexedByValueAndEmptyOutside)
{
    EXPECT_EQ(getExceptionHandlerTypeName(ExceptionHandlerType::SEH), "SEH");
    EXPECT_EQ(getExceptionHandlerTypeName(ExceptionHandlerType::CppStdTerminate), "CppStdTerminate");
    EXPECT_EQ(getExceptionHandlerTypeName(ExceptionHandlerType::SignalSEGV), "SignalSEGV");
    // 13 and -1 lie outside the table on either side; the lookup must give an empty name and not
    // read past the array.
    EXPECT_EQ(getExceptionHandlerTypeName(static_cast<ExceptionHandlerType>(13)), "");
    EXPECT_EQ(getExceptionHandlerTypeName(static_cast<ExceptionHandlerType>(-1)), "");
    EXPECT_EQ(getErrorTypeName(ErrorType::AccessViolation), "AccessViolation");
    EXPECT_EQ(getErrorTypeName(ErrorType::SignalFPE), "SignalFPE");
    EXPECT_EQ(getErrorTypeName(static_cast<ErrorType>(13)), "");
}

TEST(ErrorTriggerTest, UnknownKindThrowsInsteadOfCrashing)
{
    ErrorTrigger trigger;
    // A kind without an entry ends in a call of an empty std::function, which throws. The known
    // kinds are not tried, as they would bring down the test process.
    EXPECT_THROW(trigger.trigger(static_cast<ErrorType>(13)), std::bad_function_call);
}

TEST(SignalExceptionRecordTest, FaultsCarryTheWindowsCodes)
{
    struct Case
    {
        int signalNumber;
        int signalCode;
        std::uint32_t exceptionCode;
        std::uint32_t parameterCount;
        ExceptionHandlerType handler;
    };
    // The signal number alone does not decide the exception code: SIGBUS gives a page error or a
    // misalignment depending on si_code. SI_USER and SI_TKILL mark signals sent by a process or
    // thread, not faults, so they carry no exception code. The handler type depends on the signal
    // number alone; SIGBUS shares that of SIGSEGV, and SIGTRAP counts as SEH.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, ExceptionCode::AccessViolation, 2, ExceptionHandlerType::SignalSEGV},
        {SIGBUS, BUS_ADRERR, ExceptionCode::InPageError, 2, ExceptionHandlerType::SignalSEGV},
        {SIGBUS, BUS_ADRALN, ExceptionCode::DatatypeMisalignment, 2, ExceptionHandlerType::SignalSEGV},
        {SIGFPE, FPE_INTDIV, ExceptionCode::IntegerDivideByZero, 0, ExceptionHandlerType::SignalFPE},
        {SIGFPE, FPE_FLTDIV, ExceptionCode::FloatDivideByZero, 0, ExceptionHandlerType::SignalFPE},
        {SIGFPE, FPE_FLTINV, ExceptionCode::FloatInvalidOperation, 0, ExceptionHandlerType::SignalFPE},
        {SIGILL, ILL_ILLOPC, ExceptionCode::IllegalInstruction, 0, ExceptionHandlerType::SignalILL},
        {SIGILL, ILL_PRVOPC, ExceptionCode::PrivilegedInstruction, 0, ExceptionHandlerType::SignalILL},
        {SIGTRAP, TRAP_BRKPT, ExceptionCode::Breakpoint, 0, ExceptionHandlerType::SEH},
        {SIGSEGV, SI_USER, ExceptionCode::None, 0, ExceptionHandlerType::SignalSEGV},
        {SIGABRT, SI_TKILL, ExceptionCode::None, 0, ExceptionHandlerType::SignalAbort},
    };
    for (const auto& testCase : cases)
    {
        siginfo_t info{};
        info.si_signo = testCase.signalNumber;
        info.si_code = testCase.signalCode;
        info.si_addr = reinterpret_cast<void*>(0x10);
        ucontext_t context{};
        context.uc_mcontext.gregs[REG_RIP] = 0x401000;
        // The page fault error code of x86: bit 1 marks a write and bit 2 user mode, so 0x6 is a
        // write from user code. This is where the 1 expected in the first parameter comes from.
        context.uc_mcontext.gregs[REG_ERR] = 0x6;

        ExceptionRecord record;
        SignalExceptionRecord::fill(testCase.signalNumber, &info, &context, record);

        SCOPED_TRACE(testing::Message() << "signal " << testCase.signalNumber << " code " << testCase.signalCode);
        EXPECT_EQ(record.exceptionCode, testCase.exceptionCode);
        // The exception address is the instruction pointer from the context, not si_addr, which is
        // the memory address that was accessed.
        EXPECT_EQ(record.exceptionAddress, reinterpret_cast<const void*>(0x401000));
        ASSERT_EQ(record.numberParameters, testCase.parameterCount);
        // Parameters follow the Windows layout for memory faults: first the kind of access, then
        // the address. The other signals leave them out.
        if (testCase.parameterCount == 2)
        {
            EXPECT_EQ(record.exceptionInformation[0], 1U) << "write access";
            EXPECT_EQ(record.exceptionInformation[1], 0x10U);
        }
        EXPECT_EQ(SignalExceptionRecord::handlerTypeOf(testCase.signalNumber), testCase.handler);
    }
}

TEST(SignalExceptionRecordTest, QueuedTrapReportsItsValueAsSoftwareException)
{
    siginfo_t info{};
    info.si_signo = SIGTRAP;
    info.si_code = SI_QUEUE;
    // The value is above the largest int, so it is stored as a negative number with the same bits
    // and must come back as the unsigned code.
    info.si_value.sival_int = static_cast<int>(0x800F022E);
    ExceptionRecord record;
    // Without a context there is no instruction pointer, so the address stays null.
    SignalExceptionRecord::fill(SIGTRAP, &info, nullptr, record);
    EXPECT_EQ(record.exceptionCode, 0x800F022EU);
    EXPECT_EQ(record.numberParameters, 0U);
    EXPECT_EQ(record.exceptionAddress, nullptr);
}

TEST(ExceptionHandlerLinuxTest, DumpPathIsNamedAfterTheStartTimeInTheTemporaryFolder)
{
    auto& handler = ExceptionHandlerLinux::getInstance();
    EXPECT_EQ(getExceptionHandlerOS(), &handler);

    std::time_t start = 1700000000;
    std::tm local{};
    ::localtime_r(&start, &local);
    char expectedTime[32];
    std::strftime(expectedTime, sizeof(expectedTime), "%Y%m%d-%H%M%S", &local);

    // A folder with or without a closing slash must lead to the same path, with no double slash.
    for (const std::string folder : {"/run/user/1000/Quorvin", "/run/user/1000/Quorvin/"})
    {
        ASSERT_TRUE(handler.setCrashDumpLocation(folder, start));
        EXPECT_EQ(handler.getCrashDumpFilePath(), std::string("/run/user/1000/Quorvin/Quorvin_CrashDump_") + expectedTime + ".dmp");
    }

    // The folder alone already uses up the maximum length, so there is no room for the file name.
    // The refusal also clears the path set above, so no stale path is left.
    EXPECT_FALSE(handler.setCrashDumpLocation(std::string(ExceptionHandlerLinux::MaximumPathLength, 'a'), start));
    EXPECT_EQ(handler.getCrashDumpFilePath(), "");
}

namespace
{
// Records what the free functions hand on, instead of installing real handlers.
class RecordingExceptionHandler final : public IExceptionHandlerOS
{
public:
    void setProcessExceptionHandlers(const CrashCallback& callback) override { processCallbacks.push_back(callback); }
    void setThreadExceptionHandlers(const CrashCallback& callback) override { threadCallbacks.push_back(callback); }
    // A fixed path lets a test recognise that the answer came from this object.
    std::string getCrashDumpFilePath() override { return "/tmp/Quorvin-1000/Quorvin_CrashDump_20261213-161905.dmp"; }

    std::vector<CrashCallback> processCallbacks;
    std::vector<CrashCallback> threadCallbacks;
};

// Puts a handler in place of the process-wide one for the lifetime of the object.
class ScopedExceptionHandlerOS
{
public:
    // setExceptionHandlerOS returns the handler it replaces, which is kept for the destructor.
    // Neither pointer is owned, so the given handler must outlive this object.
    explicit ScopedExceptionHandlerOS(IExceptionHandlerOS* handler)
        : m_previous(setExceptionHandlerOS(handler))
    {
    }
    ~ScopedExceptionHandlerOS() { setExceptionHandlerOS(m_previous); }

private:
    IExceptionHandlerOS* m_previous;
};
} // namespace

TEST(ExceptionHandlerFunctionsTest, GoToTheProcessWideHandlerAndDoNothingWithoutOne)
{
    RecordingExceptionHandler recorder;
    ExceptionHandlerType reported = ExceptionHandlerType::SEH;
    const CrashCallback callback = [&](ExceptionPointers*, ExceptionHandlerType type) { reported = type; };
    {
        ScopedExceptionHandlerOS scope(&recorder);
        EXPECT_EQ(getExceptionHandlerOS(), &recorder);
        // One process call and two thread calls give different counts, so mixing up the two
        // functions would show.
        setProcessExceptionHandlers(callback);
        setThreadExceptionHandlers(callback);
        setThreadExceptionHandlers(callback);
        EXPECT_EQ(getCrashDumpFilePath(), "/tmp/Quorvin-1000/Quorvin_CrashDump_20261213-161905.dmp");
    }
    EXPECT_EQ(getExceptionHandlerOS(), &ExceptionHandlerLinux::getInstance());
    ASSERT_EQ(recorder.processCallbacks.size(), 1U);
    ASSERT_EQ(recorder.threadCallbacks.size(), 2U);
    // Calling the recorded callback proves that the caller's own function was handed on; it sets
    // reported, which it holds by reference.
    recorder.processCallbacks[0](nullptr, ExceptionHandlerType::SignalSEGV);
    EXPECT_EQ(reported, ExceptionHandlerType::SignalSEGV);

    {
        // With no handler installed the path is empty and both setters must return quietly. The
        // unchanged counts below show that nothing still reaches the earlier recorder.
        ScopedExceptionHandlerOS scope(nullptr);
        EXPECT_EQ(getCrashDumpFilePath(), "");
        setProcessExceptionHandlers(callback);
        setThreadExceptionHandlers(callback);
    }
    EXPECT_EQ(recorder.processCallbacks.size(), 1U);
    EXPECT_EQ(recorder.threadCallbacks.size(), 2U);
}
