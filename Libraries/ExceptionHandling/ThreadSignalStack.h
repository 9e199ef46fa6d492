#pragma once

#include <cstddef>

namespace Ostrel::Lib::ExceptionHandling
{
// The alternate signal stack of one thread, on which the crash handlers run, so that a stack overflow
// can still be reported. Released when the thread ends.
class ThreadSignalStack
{
public:
    static constexpr std::size_t StackSize = 256 * 1024;

    // Gives the calling thread its alternate stack unless it already has one.
    static void installForCurrentThread();

    ThreadSignalStack() = default;
    ~ThreadSignalStack();
    ThreadSignalStack(const ThreadSignalStack&) = delete;
    ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

private:
    void install();

    void* m_memory = nullptr;
    std::size_t m_mapped_size = 0;
};
} // namespace Ostrel::Lib::ExceptionHandling
