/*
 * Writes facts about the operating system, the processor and the memory as log rows. The long
 * report consists of an unchanging head and tail with the current memory status between them.
 * prepareSystemInformation lays out head and tail as finished lines in advance.
 * logSystemInformation then logs those lines and reads only the memory status anew, or builds the
 * whole report on the spot when nothing was prepared. The memory figures come from /proc files,
 * read into a buffer of fixed size.
 */
#include "Infrastructure/Logging/VxSystemInformation.h"

#include "Infrastructure/Logging/VxLogWriter.h"
#include "Infrastructure/Logging/VxLogging.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using Stats = juce::SystemStats;

// The text of a small /proc file, read without allocating: the memory status is read by the crash
// report, maybe while the allocator is locked.
class ProcFileText
{
public:
    // A file that cannot be opened leaves the text empty, so every field asked of it is 0.
    explicit ProcFileText(const char* path)
    {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        // One read may deliver only part of the file, so reading goes on until the end, an error
        // or a full buffer. One byte stays free for the terminator: at most 8191 bytes are kept
        // and the rest is ignored.
        while (m_length < sizeof(m_text) - 1)
        {
            const auto count = ::read(fd, m_text + m_length, sizeof(m_text) - 1 - m_length);
            if (count <= 0)
                break;
            m_length += static_cast<std::size_t>(count);
        }
        m_text[m_length] = '\0';
        ::close(fd);
    }

    // The value of the line "<name>: <value> kB", in bytes; 0 when there is none.
    std::uint64_t kilobyteField(std::string_view name) const
    {
        const std::string_view text(m_text, m_length);
        for (std::size_t start = 0; start < text.size();)
        {
            auto end = text.find('\n', start);
            // A last line without a newline ends with the text; start then lies beyond the text
            // and the loop stops.
            if (end == std::string_view::npos)
                end = text.size();
            const auto line = text.substr(start, end - start);
            // The colon must follow the name directly, so "Active" does not match the line
            // "Active(anon):". The length is tested first, which keeps the index of the colon
            // inside the line.
            if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':')
                return kilobytesOf(line.substr(name.size() + 1));
            start = end + 1;
        }
        return 0;
    }

private:
    static std::uint64_t kilobytesOf(std::string_view rest)
    {
        // For "   16384 kB" the blanks are skipped, 16384 is read, the rest is " kB", and the
        // result is 16777216 bytes.
        const auto first = rest.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return 0;
        std::uint64_t value = 0;
        const auto result = std::from_chars(rest.data() + first, rest.data() + rest.size(), value);
        // Fails when no digit follows the blanks or the number does not fit 64 bits.
        if (result.ec != std::errc())
            return 0;
        const std::string_view unit(result.ptr, static_cast<std::size_t>(rest.data() + rest.size() - result.ptr));
        return unit == " kB" ? value * 1024 : 0;
    }

    // Part of the object itself, so a local ProcFileText needs no heap memory.
    char m_text[8192] = {};
    std::size_t m_length = 0;
};

// The size of the process's user address space: the address-space limit when one is set, else what
// the processor's page tables give a user process.
std::uint64_t userAddressSpaceBytes()
{
    rlimit limit{};
    // A failed query is treated like a missing limit, and the processor's figure is used.
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur;
#if defined(__aarch64__)
    return std::uint64_t{1} << 48;
#else
    // 47 address bits are 128 TiB, which the report shows as 134217728 MB.
    return std::uint64_t{1} << 47;
#endif
}

std::uint64_t toMegabytes(std::uint64_t bytes)
{
    // A shift by 20 divides by 1048576 and rounds down.
    return bytes >> 20;
}

// The counterpart of the extended memory status: physical memory and its available part from
// /proc/meminfo, the paging file as physical memory plus swap, virtual memory as the process's address
// space less what it has mapped.
struct MemoryStatus
{
    // Share of the physical memory that is not available, 0 to 100; the other fields are in bytes.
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
    const ProcFileText memory("/proc/meminfo");
    const ProcFileText process("/proc/self/status");

    MemoryStatus status;
    status.totalPhysical = memory.kilobyteField("MemTotal");
    // Capped at the total, so the unsigned subtraction for the load cannot wrap.
    status.availablePhysical = std::min(memory.kilobyteField("MemAvailable"), status.totalPhysical);
    // The total is 0 when /proc/meminfo gave no value, and the load then stays 0 instead of
    // dividing by zero. A total of 16000 with 4000 available gives 12000 * 100 / 16000 = 75.
    if (status.totalPhysical > 0)
        status.loadPercent = static_cast<std::uint32_t>((status.totalPhysical - status.availablePhysical) * 100
                                                        / status.totalPhysical);
    status.totalPageFile = status.totalPhysical + memory.kilobyteField("SwapTotal");
    status.availablePageFile = status.availablePhysical + memory.kilobyteField("SwapFree");
    status.totalVirtual = userAddressSpaceBytes();
    // Without a VmSize line this is 0, and the whole address space counts as available.
    const auto mapped = process.kilobyteField("VmSize");
    // Yields 0 instead of a wrapped huge number when the mapped size reaches the total.
    status.availableVirtual = mapped < status.totalVirtual ? status.totalVirtual - mapped : 0;
    return status;
}

std::string rowName(bool withPrefix, const char* prefix, const char* name)
{
    return withPrefix ? std::string(prefix) + name : std::string(name);
}

void logProcessorFeatures(const VxLogWriter& writer)
{
    // Pairs a row's label with the JUCE query behind it; each entry of the table becomes one row
    // reading 1 or 0.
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
    // Builds an owned string such as "OS:Is 64 bit". The temporary lives until the writeRow call
    // ends, which is as long as its view is used.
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
    // Takes no writer, unlike the other sections, because these figures must be read at the time
    // of the report and are not collected in advance. The names are literals and the values
    // numbers, so no std::string is built for the rows.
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

namespace
{
// The rows of the long report that stay the same for the run: operating system, hardware, memory.
void writeSystemInformationHead(const VxLogWriter& writer)
{
    writer.writeSectionHeader("Operating system information");
    logOperatingSystemInfo(writer, false);

    writer.writeSectionHeader("Hardware information");
    logHardwareInfo(writer, false);
    writer.writeRow("Running in app extension sandbox", 0);

    writer.writeSectionHeader("Memory information");
    logMemoryInfo(writer, false);
}

void writeSystemInformationTail(const VxLogWriter& writer)
{
    writer.writeSectionHeader("Windows Features");
    logProcessorFeatures(writer);
}

// The long report's unchanging lines, collected at start-up: what JUCE tells about the machine takes
// allocations, which a crash report cannot count on.
struct PreparedSystemReport
{
    // Finished lines in the order of the report, split at the place where the current memory
    // status goes.
    std::vector<std::string> beforeMemoryStatus;
    std::vector<std::string> afterMemoryStatus;
    bool ready = false;
};

PreparedSystemReport& preparedSystemReport()
{
    static PreparedSystemReport report;
    return report;
}

void writeCollectedLine(const std::string& line)
{
    // A collected line is already laid out but carries only its text, so level and category are
    // taken from the crash writer again.
    const auto& crashWriter = getCrashInformationWriter();
    StringConcatCustom text;
    text.append(line);
    logMessage(crashWriter.getLevel(), crashWriter.getCategory(), text);
}
} // namespace

void prepareSystemInformation()
{
    auto& prepared = preparedSystemReport();
    // Withdrawn before the lists are touched: if collecting ends in an exception,
    // logSystemInformation does not use half-filled lists. Nothing locks the lists, so no report
    // may run at the same time.
    prepared.ready = false;
    prepared.beforeMemoryStatus.clear();
    prepared.afterMemoryStatus.clear();
    const auto& crashWriter = getCrashInformationWriter();
    // The collecting writer takes over the crash writer's name width, so prepared lines look like
    // directly written ones. The writer is a temporary, but the lines stay in the prepared report.
    writeSystemInformationHead(VxLogWriter::collecting(crashWriter, prepared.beforeMemoryStatus));
    writeSystemInformationTail(VxLogWriter::collecting(crashWriter, prepared.afterMemoryStatus));
    prepared.ready = true;
}

void logSystemInformation()
{
    const auto& prepared = preparedSystemReport();
    // Without prepared lines the report is built here in the same order, including the allocations
    // that preparing moves to an earlier time.
    if (!prepared.ready)
    {
        const auto& writer = getCrashInformationWriter();
        writeSystemInformationHead(writer);
        logMemoryStatus();
        writeSystemInformationTail(writer);
        return;
    }
    for (const auto& line : prepared.beforeMemoryStatus)
        writeCollectedLine(line);
    // Read between the two prepared parts, so the figures describe the moment of the report and
    // not the start-up.
    logMemoryStatus();
    for (const auto& line : prepared.afterMemoryStatus)
        writeCollectedLine(line);
}
