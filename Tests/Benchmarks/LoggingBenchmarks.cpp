// Cost of the log call's cheap paths: a line of a filtered category and the building of a short line.
// Reports the heap allocations per iteration next to the time; both figures are expected to be 0.

#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Logging/VxLogging.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> allocationCount{0};
}

// The counting allocator pairs malloc with free; the compiler cannot see that through operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++allocationCount;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace
{
void reportAllocations(benchmark::State& state, long before)
{
    state.counters["allocations/iteration"] =
        static_cast<double>(allocationCount.load() - before) / static_cast<double>(state.iterations());
}

void FilteredLogMessage(benchmark::State& state)
{
    VxLogFilter::addCategory(VxLogCategory::DataLock);
    StringConcatCustom text;
    text.appendCString("Read lock acquired");
    const long before = allocationCount.load();
    for (auto _ : state)
        logMessage(LogLevelTrace, VxLogCategory::DataLock, text);
    reportAllocations(state, before);
    VxLogFilter::clear();
}
BENCHMARK(FilteredLogMessage);

void BuildShortLine(benchmark::State& state)
{
    const long before = allocationCount.load();
    for (auto _ : state)
    {
        StringConcatCustom text;
        text.appendCString("Job finished: ");
        text.appendInt(42);
        text.appendCString(", duration ");
        text.appendDouble(12.5);
        text.appendCString(" ms");
        benchmark::DoNotOptimize(text.data());
    }
    reportAllocations(state, before);
}
BENCHMARK(BuildShortLine);
} // namespace

BENCHMARK_MAIN();
