/*
 * Maps each crash kind to a small function that provokes it: the constructor fills the table, and
 * trigger() looks the kind up and calls the entry. Several entries read their operands from
 * volatile globals or store results there, so the compiler can neither foresee the fault nor drop
 * the operation.
 */
#include "ExceptionHandling/ErrorTrigger.h"

#include <pthread.h>

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <exception>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

extern "C" long __fdelt_chk(long descriptor);

namespace Ostrel::Lib::ExceptionHandling
{
namespace PureCallTrigger
{
class CBase;
void callPureOperation(CBase* object);
// Outside an anonymous namespace, so the compiler cannot know every override and drop the call;
// called through a pointer the compiler cannot see through.
void (*volatile pureOperationCaller)(CBase*) = &callPureOperation;

class CBase
{
public:
    CBase() = default;
    CBase(const CBase&) = delete;
    CBase& operator=(const CBase&) = delete;
    // Runs when the object is already a CBase again, whose pureOperation is pure.
    virtual ~CBase() { pureOperationCaller(this); }
    virtual void pureOperation() = 0;
};

class CDerived : public CBase
{
public:
    void pureOperation() override {}
};

void callPureOperation(CBase* object)
{
    // During ~CBase the object no longer counts as a CDerived, so this call reaches the run-time's
    // pure-call handler instead of the override.
    object->pureOperation();
}
} // namespace PureCallTrigger

namespace
{
constexpr int windowsSoftErrorCode = static_cast<int>(0x800F022E);
// 2,147,483,644 bytes, just under 2 GiB.
constexpr std::size_t newOperatorFaultSize = 0x7FFFFFFC;

// Keeps the compiler from removing stores and allocations whose results nobody reads.
int* volatile nullAddress = nullptr;
volatile int integerZero = 0;
volatile int integerResult = 0;
volatile float floatOne = 1.0F;
volatile float floatZero = 0.0F;
volatile float floatResult = 0.0F;
char* volatile allocation = nullptr;

void divideFloatByZeroWithExceptionsUnmasked()
{
    // Flags left by earlier arithmetic are cleared first, since a pending x87 exception would trap
    // as soon as it is unmasked.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW);
#if defined(__x86_64__)
    constexpr unsigned int denormalMask = 0x0100;
    // A cleared mask bit switches the trap on; the call above does not cover denormal operands.
    _mm_setcsr(_mm_getcsr() & ~denormalMask);
#endif
    floatResult = floatOne / floatZero;
}

void raiseSoftwareException()
{
    sigval value{};
    // The signal is queued because raise could not carry this value along.
    value.sival_int = windowsSoftErrorCode;
    ::pthread_sigqueue(::pthread_self(), SIGTRAP, value);
}
} // namespace

ErrorTrigger::ErrorTrigger()
{
    m_triggers[ErrorType::AccessViolation] = [] { *nullAddress = 0; };
    m_triggers[ErrorType::DivisionByZero] = [] { integerResult = 2 / integerZero; };
    m_triggers[ErrorType::StdTerminate] = [] { std::terminate(); };
    m_triggers[ErrorType::StdAbort] = [] { std::abort(); };
    // delete runs ~CDerived and then ~CBase, which makes the pure call.
    m_triggers[ErrorType::PureVirtualFunctionCall] = [] { delete new PureCallTrigger::CDerived(); };
    // Evaluates to -1 at run time.
    m_triggers[ErrorType::InvalidParameter] = [] { __fdelt_chk(-integerZero - 1); };
    m_triggers[ErrorType::NewOperatorFault] = [] {
        // Nothing is freed, so the requests add up until one fails and operator new turns to the
        // new handler.
        for (;;)
            allocation = new char[newOperatorFaultSize];
    };
    m_triggers[ErrorType::WindowsSoftError] = [] { raiseSoftwareException(); };
    m_triggers[ErrorType::SignalILL] = [] { std::raise(SIGILL); };
    m_triggers[ErrorType::SignalINT] = [] { std::raise(SIGINT); };
    m_triggers[ErrorType::SignalSEGV] = [] { std::raise(SIGSEGV); };
    m_triggers[ErrorType::SignalTERM] = [] { std::raise(SIGTERM); };
    m_triggers[ErrorType::SignalFPE] = [] { divideFloatByZeroWithExceptionsUnmasked(); };
}

void ErrorTrigger::trigger(ErrorType type)
{
    // For an unknown kind operator[] inserts an empty function, and calling that throws.
    m_triggers[type]();
}
} // namespace Ostrel::Lib::ExceptionHandling
