/*
 * Turns a signal number, its siginfo and the interrupted context into a Windows-style record and a
 * handler type. Filling a record clears it, takes the address from the context, then separates
 * signals sent by a process from faults; a fault gets its code by signal number. No state is kept
 * between calls: results go into the caller's record or the return value.
 */
#include "ExceptionHandling/SignalExceptionRecord.h"

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
bool isSentByProcess(const siginfo_t* info)
{
    // Linux gives signals sent from user space an si_code of zero or below (SI_USER 0, SI_QUEUE
    // -1) and faults a positive one. A null info counts as sent, which is why the fault branches
    // of fill can read info unchecked.
    return info == nullptr || info->si_code <= 0;
}

std::uint64_t accessKindOf(const ucontext_t* context)
{
#if defined(__x86_64__)
    if (context != nullptr)
    {
        // On x86-64 this is the page-fault error code: 0x10 marks an instruction fetch, 0x2 a
        // write. So 0x14 gives 8, 0x6 gives 1 and 0x4 gives 0.
        const auto errorCode = static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_ERR]);
        if ((errorCode & 0x10) != 0)
            return 8;
        if ((errorCode & 0x2) != 0)
            return 1;
    }
#else
    (void)context;
#endif
    // Also the answer without a context or on other processors, so 0 does not prove a read.
    return 0;
}

std::uint32_t floatCodeOf(int signalCode)
{
    switch (signalCode)
    {
        case FPE_INTDIV: return ExceptionCode::IntegerDivideByZero;
        case FPE_INTOVF: return ExceptionCode::IntegerOverflow;
        case FPE_FLTDIV: return ExceptionCode::FloatDivideByZero;
        case FPE_FLTOVF: return ExceptionCode::FloatOverflow;
        case FPE_FLTUND: return ExceptionCode::FloatUnderflow;
        case FPE_FLTRES: return ExceptionCode::FloatInexactResult;
        case FPE_FLTSUB: return ExceptionCode::ArrayBoundsExceeded;
        case FPE_FLTINV:
        default: return ExceptionCode::FloatInvalidOperation;
    }
}

void setMemoryFault(std::uint32_t code, const siginfo_t* info, const ucontext_t* context, ExceptionRecord& record)
{
    record.exceptionCode = code;
    record.numberParameters = 2;
    record.exceptionInformation[0] = accessKindOf(context);
    record.exceptionInformation[1] = reinterpret_cast<std::uint64_t>(info->si_addr);
}
} // namespace

void SignalExceptionRecord::fill(int signalNumber, const siginfo_t* info, const ucontext_t* context, ExceptionRecord& record)
{
    record = ExceptionRecord{};
    record.exceptionAddress = instructionPointerOf(context);

    if (isSentByProcess(info))
    {
        // The queued int is only a carrier for 32 bits: 0xE06D7363 arrives as -529697949 and the
        // cast restores it.
        if (signalNumber == SIGTRAP && info != nullptr && info->si_code == SI_QUEUE)
            record.exceptionCode = static_cast<std::uint32_t>(info->si_value.sival_int);
        return;
    }

    switch (signalNumber)
    {
        case SIGSEGV: setMemoryFault(ExceptionCode::AccessViolation, info, context, record); break;
        case SIGBUS:
            setMemoryFault(info->si_code == BUS_ADRALN ? ExceptionCode::DatatypeMisalignment : ExceptionCode::InPageError,
                info, context, record);
            break;
        case SIGFPE: record.exceptionCode = floatCodeOf(info->si_code); break;
        case SIGILL:
            record.exceptionCode = info->si_code == ILL_PRVOPC ? ExceptionCode::PrivilegedInstruction : ExceptionCode::IllegalInstruction;
            break;
        case SIGTRAP: record.exceptionCode = ExceptionCode::Breakpoint; break;
        default: break;
    }
}

ExceptionHandlerType SignalExceptionRecord::handlerTypeOf(int signalNumber)
{
    switch (signalNumber)
    {
        case SIGSEGV:
        case SIGBUS: return ExceptionHandlerType::SignalSEGV;
        case SIGFPE: return ExceptionHandlerType::SignalFPE;
        case SIGILL: return ExceptionHandlerType::SignalILL;
        case SIGABRT: return ExceptionHandlerType::SignalAbort;
        case SIGTERM: return ExceptionHandlerType::SignalTerm;
        case SIGINT: return ExceptionHandlerType::SignalInterrupt;
        // A trap can carry a software exception's code, so it shares SEH with the unlisted
        // signals.
        case SIGTRAP:
        default: return ExceptionHandlerType::SEH;
    }
}

const void* SignalExceptionRecord::instructionPointerOf(const ucontext_t* context)
{
    if (context == nullptr)
        return nullptr;
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(context->uc_mcontext.pc);
#else
    return nullptr;
#endif
}
} // namespace Ostrel::Lib::ExceptionHandling
