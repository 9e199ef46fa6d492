#include "Infrastructure/Logging/VxSystemInformation.h"

#include "Infrastructure/Logging/VxLogWriter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace
{
using Stats = juce::SystemStats;

// The "Name: value kB" lines of a /proc file, in bytes.
std::map<std::string, std::uint64_t> readKilobyteFields(const char* procFile)
{
    std::map<std::string, std::uint64_t> fields;
    std::ifstream input(procFile);
    std::string line;
    while (std::getline(input, line))
    {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream rest(line.substr(colon + 1));
        std::uint64_t value = 0;
        std::string unit;
        if (rest >> value >> unit && unit == "kB")
            fields[line.substr(0, colon)] = value * 1024;
    }
    return fields;
}

std::uint64_t field(const std::map<std::string, std::uint64_t>& fields, const char* name)
{
    const auto found = fields.find(name);
    return found != fields.end() ? found->second : 0;
}

// The size of the process's user address space: the address-space limit when one is set, else what
// the processor's page tables give a user process.
std::uint64_t userAddressSpaceBytes()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur;
#if defined(__aarch64__)
    return std::uint64_t{1} << 48;
#else
    return std::uint64_t{1} << 47;
#endif
}

std::uint64_t toMegabytes(std::uint64_t bytes)
{
    return bytes >> 20;
}

// The counterpart of the extended memory status: physical memory and its available part from
// /proc/meminfo, the paging file as physical memory plus swap, virtual memory as the process's address
// space less what it has mapped.
struct MemoryStatus
{
    std::uint32_t loadPercent = 0;
    std::uint64_t totalPhysical = 0;
    std::uint64_t availablePhysical = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availablePageFile = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availableVirtual = 0;
};

MemoryStatus readMemoryStatus()
{
    const auto memory = readKilobyteFields("/proc/meminfo");
    const auto process = readKilobyteFields("/proc/self/status");

    MemoryStatus status;
    status.totalPhysical = field(memory, "MemTotal");
    status.availablePhysical = std::min(field(memory, "MemAvailable"), status.totalPhysical);
    if (status.totalPhysical > 0)
        status.loadPercent = static_cast<std::uint32_t>((status.totalPhysical - status.availablePhysical) * 100
                                                        / status.totalPhysical);
    status.totalPageFile = status.totalPhysical + field(memory, "SwapTotal");
    status.availablePageFile = status.availablePhysical + field(memory, "SwapFree");
    status.totalVirtual = userAddressSpaceBytes();
    const auto mapped = field(process, "VmSize");
    status.availableVirtual = mapped < status.totalVirtual ? status.totalVirtual - mapped : 0;
    return status;
}

std::string rowName(bool withPrefix, const char* prefix, const char* name)
{
    return withPrefix ? std::string(prefix) + name : std::string(name);
}

void logProcessorFeatures(const VxLogWriter& writer)
{
    struct Feature
    {
        const char* name;
        bool (*isAvailable)() noexcept;
    };
    static constexpr Feature features[] = {
        {"MMX", &Stats::hasMMX},
        {"3DNow", &Stats::has3DNow},
        {"FMA3", &Stats::hasFMA3},
        {"FMA4", &Stats::hasFMA4},
        {"SSE", &Stats::hasSSE},
        {"SSE2", &Stats::hasSSE2},
        {"SSE3", &Stats::hasSSE3},
        {"SSE41", &Stats::hasSSE41},
        {"SSE42", &Stats::hasSSE42},
        {"AVX", &Stats::hasAVX},
        {"AVX2", &Stats::hasAVX2},
        {"AVX512F", &Stats::hasAVX512F},
        {"AVX512BW", &Stats::hasAVX512BW},
        {"AVX512CD", &Stats::hasAVX512CD},
        {"AVX512DQ", &Stats::hasAVX512DQ},
        {"AVX512ER", &Stats::hasAVX512ER},
        {"AVX512IFMA ", &Stats::hasAVX512IFMA},
        {"AVX512PF", &Stats::hasAVX512PF},
        {"AVX512VBMI ", &Stats::hasAVX512VBMI},
        {"AVX512VL", &Stats::hasAVX512VL},
        {"AVX512VPOPCNTDQ", &Stats::hasAVX512VPOPCNTDQ},
        {"Neon", &Stats::hasNeon},
    };
    for (const auto& feature : features)
        writer.writeRow(feature.name, feature.isAvailable() ? 1 : 0);
}
} // namespace

void logOperatingSystemInfo(const VxLogWriter& writer, bool withPrefix)
{
    const auto name = [withPrefix](const char* row) { return rowName(withPrefix, "OS:", row); };
    writer.writeRow(name("Operating system"), Stats::getOperatingSystemName());
    writer.writeRow(name("Operating system type"), static_cast<int>(Stats::getOperatingSystemType()));
    writer.writeRow(name("Is 64 bit"), Stats::isOperatingSystem64Bit() ? 1 : 0);
    writer.writeRow(name("User language"), Stats::getUserLanguage());
    writer.writeRow(name("User region"), Stats::getUserRegion());
    writer.writeRow(name("Display language"), Stats::getDisplayLanguage());
    writer.writeRow(name("Device description"), Stats::getDeviceDescription());
    writer.writeRow(name("Device manufacturer"), Stats::getDeviceManufacturer());
}

void logHardwareInfo(const VxLogWriter& writer, bool withPrefix)
{
    const auto name = [withPrefix](const char* row) { return rowName(withPrefix, "HW:", row); };
    writer.writeRow(name("Number of CPUs"), Stats::getNumCpus());
    writer.writeRow(name("Number of physical CPUs"), Stats::getNumPhysicalCpus());
    writer.writeRow(name("CPU Speed in MHz"), Stats::getCpuSpeedInMegahertz());
    writer.writeRow(name("CPU vendor"), Stats::getCpuVendor());
    writer.writeRow(name("CPU model"), Stats::getCpuModel());
    writer.writeRow(name("Running in app extension sandbox"), Stats::isRunningInAppExtensionSandbox() ? 1 : 0);
}

void logMemoryInfo(const VxLogWriter& writer, bool withPrefix)
{
    const auto name = [withPrefix](const char* row) { return rowName(withPrefix, "Mem:", row); };
    const auto totalPhysical = readMemoryStatus().totalPhysical;
    writer.writeRow(name("Installed memory (MB)"), totalPhysical / 1048576 + 1);
    writer.writeRow(name("Page size"), Stats::getPageSize());
}

void logMemoryStatus()
{
    const auto& writer = getCrashInformationWriter();
    const auto status = readMemoryStatus();
    writer.writeRow("Memory load (%)", status.loadPercent);
    writer.writeRow("Total physical memory (MB)", toMegabytes(status.totalPhysical));
    writer.writeRow("Free physical memory (MB)", toMegabytes(status.availablePhysical));
    writer.writeRow("Total paging file (MB)", toMegabytes(status.totalPageFile));
    writer.writeRow("Free paging file (MB)", toMegabytes(status.availablePageFile));
    writer.writeRow("Total virtual memory (MB)", toMegabytes(status.totalVirtual));
    writer.writeRow("Free virtual memory (MB)", toMegabytes(status.availableVirtual));
    // No counterpart on Linux; the Windows figure is always 0 as well.
    writer.writeRow("Free extended memory (MB)", std::uint64_t{0});
}

void logSystemInformation()
{
    const auto& writer = getCrashInformationWriter();

    writer.writeSectionHeader("Operating system information");
    logOperatingSystemInfo(writer, false);

    writer.writeSectionHeader("Hardware information");
    logHardwareInfo(writer, false);
    writer.writeRow("Running in app extension sandbox", 0);

    writer.writeSectionHeader("Memory information");
    logMemoryInfo(writer, false);
    logMemoryStatus();

    writer.writeSectionHeader("Windows Features");
    logProcessorFeatures(writer);
}
