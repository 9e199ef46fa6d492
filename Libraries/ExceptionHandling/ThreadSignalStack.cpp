/*
 * Maps a guarded memory block per thread and registers it as the thread's alternate signal stack;
 * a thread-local object owns the block and gives it back at thread end.
 */
#include "ExceptionHandling/ThreadSignalStack.h"

#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace Ostrel::Lib::ExceptionHandling
{
namespace
{
thread_local ThreadSignalStack currentThreadStack;
} // namespace

void ThreadSignalStack::installForCurrentThread()
{
    currentThreadStack.install();
}

void ThreadSignalStack::install()
{
    if (m_memory != nullptr)
        return;

    stack_t existing{};
    // A stack registered by someone else stays in use; m_memory remains null, so the destructor
    // leaves it alone.
    if (::sigaltstack(nullptr, &existing) == 0 && (existing.ss_flags & SS_DISABLE) == 0)
        return;

    // One inaccessible page below the stack turns an overflow of the handler itself into a clean fault.
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t mappedSize = StackSize + pageSize;
    void* memory = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    ::mprotect(memory, pageSize, PROT_NONE);

    stack_t stack{};
    // Stacks grow downwards, so the usable part starts above the inaccessible page. With 4096-byte
    // pages, 266240 bytes are mapped.
    stack.ss_sp = static_cast<char*>(memory) + pageSize;
    stack.ss_size = StackSize;
    if (::sigaltstack(&stack, nullptr) != 0)
    {
        ::munmap(memory, mappedSize);
        return;
    }
    m_memory = memory;
    m_mapped_size = mappedSize;
}

ThreadSignalStack::~ThreadSignalStack()
{
    if (m_memory == nullptr)
        return;
    // Unregister before unmapping, or a late signal would run on freed memory.
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    ::sigaltstack(&disable, nullptr);
    ::munmap(m_memory, m_mapped_size);
}
} // namespace Ostrel::Lib::ExceptionHandling
