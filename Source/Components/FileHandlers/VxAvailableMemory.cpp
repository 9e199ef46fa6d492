/*
 * Estimates how many bytes the process can still allocate and checks a request against that
 * figure. The estimate is the smallest of the machine's available memory plus free swap and what
 * two process limits leave. A figure that cannot be read mostly counts as no restriction, so the
 * estimate errs towards allowing a request.
 */
#include "Components/FileHandlers/VxAvailableMemory.h"

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace VX::FileHandling
{
namespace
{
constexpr std::int64_t unlimitedMemory = std::numeric_limits<std::int64_t>::max();

// A field of /proc/meminfo or /proc/self/status in bytes; none when the file or the field is missing.
std::int64_t kilobyteFieldOf(const char* path, const std::string& field, std::int64_t missing)
{
    std::ifstream stream(path);
    std::string line;
    while (std::getline(stream, line))
    {
        // The colon is part of the comparison, so a field whose name merely starts the same does
        // not match.
        if (line.compare(0, field.size() + 1, field + ":") != 0)
            continue;
        std::istringstream value(line.substr(field.size() + 1));
        std::int64_t kilobytes = 0;
        return value >> kilobytes ? kilobytes * 1024 : missing;
    }
    return missing;
}

// What a limit of the process leaves beyond what it uses of it.
std::int64_t leftOfLimit(int resource, const char* usageField)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return unlimitedMemory;
    // The limit is unsigned; capping it before the cast keeps a huge one from turning negative.
    const auto limitBytes = static_cast<std::int64_t>(std::min<rlim_t>(limit.rlim_cur, unlimitedMemory));
    // An unreadable usage counts as 0, leaving the whole limit; usage above the limit leaves 0.
    return std::max<std::int64_t>(limitBytes - kilobyteFieldOf("/proc/self/status", usageField, 0), 0);
}

juce::String memorySizeText(std::int64_t bytes)
{
    if (bytes < 1024)
        return juce::String(bytes) + " bytes";
    return Util::VxStringConverter::bytesToString(static_cast<std::uint64_t>(bytes));
}
} // namespace

std::int64_t VxAvailableMemory::bytes()
{
    const auto machine = kilobyteFieldOf("/proc/meminfo", "MemAvailable", unlimitedMemory);
    const auto swap = kilobyteFieldOf("/proc/meminfo", "SwapFree", 0);
    // Compares by subtraction because the sum would overflow when MemAvailable is missing and
    // machine is already the maximum.
    const auto machineAndSwap = machine > unlimitedMemory - swap ? unlimitedMemory : machine + swap;
    return std::min({machineAndSwap, leftOfLimit(RLIMIT_AS, "VmSize"), leftOfLimit(RLIMIT_DATA, "VmData")});
}

std::int64_t VxAvailableMemory::bytesOfTrack(std::int64_t sampleCount)
{
    // Two channels of float: 48000 samples need 384000 bytes. A negative count needs none.
    return std::max<std::int64_t>(sampleCount, 0) * 2 * static_cast<std::int64_t>(sizeof(float));
}

void VxAvailableMemory::verifyHolds(const VxSourceLocationInfo& location, std::int64_t neededBytes,
                                    std::int64_t availableBytes, const juce::String& name)
{
    if (neededBytes <= availableBytes)
        return;
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Project::NotEnoughMemory> verifier(
        location, false, name.toStdString(), memorySizeText(neededBytes).toStdString(),
        memorySizeText(availableBytes).toStdString());
}
} // namespace VX::FileHandling
