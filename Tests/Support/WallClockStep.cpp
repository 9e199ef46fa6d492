// Preloaded into a process, this makes its wall clock step a minute forward at every reading, as a virtual
// machine's clock does when it is set right after a pause. The monotonic clock stays as it is.
#include <atomic>
#include <ctime>
#include <dlfcn.h>
#include <sys/time.h>

namespace
{
std::atomic<long> readings{0};

long nextStep()
{
    constexpr long stepSeconds = 60;
    return stepSeconds * readings.fetch_add(1);
}

template <typename Function>
Function original(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool isWallClock(clockid_t clock)
{
    return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}
} // namespace

extern "C" int gettimeofday(struct timeval* now, void* zone)
{
    static const auto read = original<int (*)(struct timeval*, void*)>("gettimeofday");
    const int result = read(now, zone);
    if (result == 0)
        now->tv_sec += nextStep();
    return result;
}

extern "C" int clock_gettime(clockid_t clock, struct timespec* now)
{
    static const auto read = original<int (*)(clockid_t, struct timespec*)>("clock_gettime");
    const int result = read(clock, now);
    if (result == 0 && isWallClock(clock))
        now->tv_sec += nextStep();
    return result;
}

extern "C" time_t time(time_t* out)
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    if (out != nullptr)
        *out = now.tv_sec;
    return now.tv_sec;
}
