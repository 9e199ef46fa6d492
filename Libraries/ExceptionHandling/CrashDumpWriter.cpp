/*
 * Writes the state of a crashed process as text to one file descriptor. The header, exception
 * record, thread id and registers pass through a small buffer inside the output object, while the
 * back-trace and the memory map go straight to the descriptor. Both ways share one file offset, so
 * the buffer is flushed after each of those two headings; otherwise a heading would land below its
 * own section. prepare() belongs before the first crash, outside a signal handler.
 */
#include "ExceptionHandling/CrashDumpWriter.h"

#include "Util/SignalSafeWrite.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
// A deeper stack is cut off here, keeping the innermost frames.
constexpr int MaximumFrames = 128;

// Buffered output to a file descriptor with hand-made number formatting (snprintf is not
// async-signal-safe).
class SignalSafeOutput
{
public:
    explicit SignalSafeOutput(int fd) : m_fd(fd) {}
    ~SignalSafeOutput() { flush(); }

    void text(const char* value) { bytes(value, std::strlen(value)); }

    void decimal(long long value)
    {
        // Room for the 19 digits of a 64-bit value and its sign.
        char digits[24];
        int count = 0;
        // Negating as unsigned is defined for the smallest long long too, whose positive
        // counterpart does not fit the signed type.
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        do
        {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0)
            digits[count++] = '-';
        // Digits were collected from the lowest up, so they go out backwards: -45 is held as '5',
        // '4', '-'.
        while (count > 0)
            byte(digits[--count]);
    }

    // minimumDigits only pads and never cuts: 0x1f with 8 gives 0x0000001f, while a longer value
    // keeps its full length.
    void hex(unsigned long long value, int minimumDigits)
    {
        char digits[16];
        int count = 0;
        // Testing at the end lets zero still produce one digit.
        do
        {
            digits[count++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        text("0x");
        for (int fill = count; fill < minimumDigits; ++fill)
            byte('0');
        while (count > 0)
            byte(digits[--count]);
    }

    void line() { byte('\n'); }

    void flush()
    {
        Util::writeAll(m_fd, m_buffer, m_used);
        m_used = 0;
    }

    void bytes(const char* value, std::size_t count)
    {
        for (std::size_t index = 0; index < count; ++index)
            byte(value[index]);
    }

private:
    void byte(char value)
    {
        // Making room before storing lets a text of any length pass through the fixed buffer.
        if (m_used == sizeof(m_buffer))
            flush();
        m_buffer[m_used++] = value;
    }

    int m_fd;
    char m_buffer[512];
    std::size_t m_used = 0;
};

void writeRegister(SignalSafeOutput& out, const char* name, unsigned long long value)
{
    out.text(name);
    out.text(" ");
    out.hex(value, 16);
    out.line();
}

void writeRegisters(SignalSafeOutput& out, const ucontext_t* context)
{
    // Without a context the heading is left out as well.
    if (context == nullptr)
        return;
    out.text("registers:");
    out.line();
#if defined(__x86_64__)
    static constexpr struct
    {
        const char* name;
        int index;
    } registers[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
        {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8}, {"r9", REG_R9}, {"r10", REG_R10},
        {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14}, {"r15", REG_R15},
        {"rip", REG_RIP}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO}, {"cr2", REG_CR2}};
    for (const auto& entry : registers)
        writeRegister(out, entry.name, static_cast<unsigned long long>(context->uc_mcontext.gregs[entry.index]));
#elif defined(__aarch64__)
    static const char* const names[] = {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11",
        "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21", "x22", "x23", "x24", "x25", "x26",
        "x27", "x28", "x29", "x30"};
    // The index is both the register number and the position of its name, so the names must stay
    // in numeric order.
    for (int index = 0; index < 31; ++index)
        writeRegister(out, names[index], context->uc_mcontext.regs[index]);
    writeRegister(out, "sp", context->uc_mcontext.sp);
    writeRegister(out, "pc", context->uc_mcontext.pc);
    writeRegister(out, "pstate", context->uc_mcontext.pstate);
#endif
}

void writeBacktrace(SignalSafeOutput& out, int fd)
{
    out.text("backtrace:");
    out.line();
    out.flush();
    void* frames[MaximumFrames];
    const int count = ::backtrace(frames, MaximumFrames);
    ::backtrace_symbols_fd(frames, count, fd);
}

void copyMemoryMap(SignalSafeOutput& out, int fd)
{
    out.text("memory map:");
    out.line();
    out.flush();
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // The dump then keeps the bare heading and still gets its end line.
    if (maps < 0)
        return;
    char buffer[1024];
    // Reads in pieces up to the end of the file, since the size of the map is not known beforehand
    // and nothing may be allocated for it.
    for (auto count = ::read(maps, buffer, sizeof(buffer)); count > 0; count = ::read(maps, buffer, sizeof(buffer)))
    {
        // A short or failed write ends the copy, leaving the map incomplete.
        if (::write(fd, buffer, static_cast<std::size_t>(count)) != count)
            break;
    }
    ::close(maps);
}

void writeHeader(SignalSafeOutput& out, ExceptionHandlerType type, int signalNumber, int signalCode)
{
    const auto name = getExceptionHandlerTypeName(type);
    out.text("Quorvin crash dump");
    out.line();
    out.text("format: 1");
    out.line();
    out.text("handler: ");
    // Passed with its length, because a string_view need not end in a zero byte.
    out.bytes(name.data(), name.size());
    out.text(" (");
    out.decimal(static_cast<int>(type));
    out.text(")");
    out.line();
    out.text("signal: ");
    out.decimal(signalNumber);
    out.line();
    out.text("signal code: ");
    out.decimal(signalCode);
    out.line();
}

void writeRecord(SignalSafeOutput& out, const ExceptionRecord* record)
{
    // Stands in for a missing record, so the code, flags and address lines are still written, as
    // zeros.
    const ExceptionRecord empty{};
    const auto& shown = record != nullptr ? *record : empty;
    out.text("exception code: ");
    out.hex(shown.exceptionCode, 8);
    out.line();
    out.text("exception flags: ");
    out.hex(shown.exceptionFlags, 1);
    out.line();
    out.text("exception address: ");
    out.hex(reinterpret_cast<unsigned long long>(shown.exceptionAddress), 16);
    out.line();
    // The second limit caps the lines at MaximumParameters, whatever count the record claims.
    for (std::uint32_t index = 0; index < shown.numberParameters && index < ExceptionRecord::MaximumParameters; ++index)
    {
        out.text("parameter: ");
        out.hex(shown.exceptionInformation[index], 1);
        out.line();
    }
}
} // namespace

void CrashDumpWriter::prepare()
{
    // glibc may load its unwinder library on the first backtrace call, and a tiny trace is enough
    // to get that done early.
    void* frames[2];
    ::backtrace(frames, 2);
}

bool CrashDumpWriter::write(const char* path, ExceptionHandlerType type, int signalNumber, int signalCode,
    const ExceptionPointers* pointers)
{
    if (path == nullptr || *path == '\0')
        return false;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    {
        // The inner scope makes the destructor flush the rest of the buffer while the descriptor
        // is still open; closing first would lose the tail of the dump.
        SignalSafeOutput out(fd);
        writeHeader(out, type, signalNumber, signalCode);
        writeRecord(out, pointers != nullptr ? pointers->exceptionRecord : nullptr);
        out.text("thread id: ");
        // Asked of the kernel directly, giving the same kind of id as the names under
        // /proc/self/task.
        out.decimal(static_cast<long long>(::syscall(SYS_gettid)));
        out.line();
        writeRegisters(out, pointers != nullptr ? pointers->contextRecord : nullptr);
        writeBacktrace(out, fd);
        copyMemoryMap(out, fd);
        out.text("end");
        out.line();
    }
    ::close(fd);
    return true;
}
} // namespace Ostrel::Lib::ExceptionHandling
