/*
 * Formats log lines from data copied out of the logger beforehand and writes them to the log file
 * through a descriptor of its own. The order is prepare, start, then the line calls: prepare fills
 * the file-wide layouts, path and UTC offset, start opens the file, and from then on a line is
 * laid out in a stack buffer and flushed. The atomics tell other threads which stage has been
 * reached, and reset returns to the first one.
 */
#include "Logging/CrashLogLineWriter.h"

#include "Logging/EasyloggingLevel.h"
#include "Logging/LoggerImplEasylogging.h"
#include "Util/SignalSafeWrite.h"
#include "Util/ThreadId.h"

#include <easylogging++.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

namespace Ostrel::Lib::Logging
{
namespace
{
constexpr std::size_t crashLayoutCapacity = 1024;
constexpr std::size_t crashDateTimeCapacity = 64;
constexpr std::size_t crashPathCapacity = 4096;
constexpr std::size_t crashLineCapacity = 4096;
constexpr int crashBacktraceFrames = 128;

struct CrashLevelLayout
{
    // False when the logger has the level switched off or keeps it out of the file; takeLine still
    // claims such a line, then drops it.
    bool written = false;
    // Which of the items the logger fills in at each line the layout holds unescaped.
    bool hasDateTime = false;
    bool hasThread = false;
    bool hasMessage = false;
    char layout[crashLayoutCapacity] = {};
    char dateTimeLayout[crashDateTimeCapacity] = {};
    int subsecondWidth = 3;
    // Divides microseconds: 1000 leaves milliseconds, matching the width of 3.
    unsigned subsecondDivisor = 1000;
};

// Indexed by LogLevel (1 to 6).
CrashLevelLayout crashLevelLayouts[LogLevelFatal + 1];
char crashLogPath[crashPathCapacity] = {};
// Read once in prepare, so a later change to or from daylight saving time is not followed.
long crashUtcOffsetSeconds = 0;
std::atomic<bool> crashLogPrepared{false};
std::atomic<bool> crashWriterStarted{false};
// -1 means no file is open.
std::atomic<int> crashLogFile{-1};

bool copyCrashText(char* target, std::size_t capacity, const std::string& source)
{
    // Equality is refused too, because the terminating zero needs a byte. A text that is too long
    // fails as a whole instead of being cut.
    if (source.size() >= capacity)
        return false;
    std::memcpy(target, source.c_str(), source.size() + 1);
    return true;
}

bool canLayOut(const el::base::LogFormat& format)
{
    using el::base::FormatFlags;
    // These items depend on the place of the log call or on the application, neither of which is
    // kept here, so a layout with one of them makes prepare fail.
    for (const auto flag : {FormatFlags::File, FormatFlags::FileBase, FormatFlags::Line, FormatFlags::Location,
             FormatFlags::Function, FormatFlags::AppName})
    {
        if (format.hasFlag(flag))
            return false;
    }
    return true;
}

bool prepareLevel(el::base::TypedConfigurations& configurations, el::Logger& logger, int level, std::string& path)
{
    const auto easyloggingLevel = toEasyloggingLevel(static_cast<LogLevel>(level)).value_or(el::Level::Fatal);
    auto& layout = crashLevelLayouts[level];
    layout.written = logger.enabled(easyloggingLevel) && configurations.toFile(easyloggingLevel);
    if (!layout.written)
        return true;
    const auto& file = configurations.filename(easyloggingLevel);
    // There is only one descriptor, so all levels that reach a file must share the same one. The
    // path is empty until the first such level sets it.
    if (!path.empty() && path != file)
        return false;
    path = file;
    const auto& format = configurations.logFormat(easyloggingLevel);
    const auto& precision = configurations.subsecondPrecision(easyloggingLevel);
    layout.subsecondWidth = precision.m_width;
    // At least 1, since writeDateTime divides by it.
    layout.subsecondDivisor = precision.m_offset > 0 ? precision.m_offset : 1;
    layout.hasDateTime = format.hasFlag(el::base::FormatFlags::DateTime);
    layout.hasThread = format.hasFlag(el::base::FormatFlags::ThreadId);
    layout.hasMessage = format.hasFlag(el::base::FormatFlags::LogMessage);
    return canLayOut(format) && copyCrashText(layout.layout, sizeof(layout.layout), format.format())
           && copyCrashText(layout.dateTimeLayout, sizeof(layout.dateTimeLayout), format.dateTimeFormat());
}

int decimalDigitCount(std::uint64_t value)
{
    int count = 1;
    for (; value >= 10; value /= 10)
        ++count;
    return count;
}

// As the logger writes numbers into its time stamps: the last `digits` digits, zero-filled.
std::string_view lastDigitsOf(char (&buffer)[24], std::uint64_t value, int digits)
{
    // The 24 bytes hold the longest 64-bit number, which has 20 digits.
    const int limit = std::min(digits, static_cast<int>(sizeof(buffer)));
    int count = 0;
    // Digits are placed from the buffer's end backwards, and the loop runs at least once so that 0
    // gives "0". With two digits, 7 becomes "07" and 2024 becomes "24". The returned view points
    // into the caller's buffer.
    do
    {
        buffer[sizeof(buffer) - 1 - count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < limit);
    while (count < limit)
        buffer[sizeof(buffer) - 1 - count++] = '0';
    return std::string_view(buffer + sizeof(buffer) - count, static_cast<std::size_t>(count));
}

// A fixed buffer that writes itself out when full.
class CrashLineBuffer
{
public:
    explicit CrashLineBuffer(int fd) : m_fd(fd) {}

    void text(const char* value, std::size_t count)
    {
        for (std::size_t index = 0; index < count; ++index)
        {
            // Flushing only when another byte has to fit lets text of any length through; a line
            // above 4096 bytes leaves in more than one write.
            if (m_used == sizeof(m_buffer))
                flush();
            m_buffer[m_used++] = value[index];
        }
    }
    void text(std::string_view value) { text(value.data(), value.size()); }
    void character(char value) { text(&value, 1); }

    void decimal(std::uint64_t value)
    {
        char buffer[24];
        text(lastDigitsOf(buffer, value, decimalDigitCount(value)));
    }

    void rightAligned(std::string_view value, std::size_t width)
    {
        // A value wider than the column is written in full, without padding.
        for (std::size_t fill = value.size(); fill < width; ++fill)
            character(' ');
        text(value);
    }

    void flush()
    {
        Util::writeAll(m_fd, m_buffer, m_used);
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[crashLineCapacity];
    std::size_t m_used = 0;
};

constexpr std::size_t crashDateTimeLength = 30;

// The date-time text, cut off where the logger's buffer ends.
class CrashDateTimeText
{
public:
    void character(char value)
    {
        // Characters beyond the limit are dropped silently, so callers need not check for space.
        if (m_length < crashDateTimeLength)
            m_text[m_length++] = value;
    }
    void text(const char* value, std::size_t count)
    {
        for (std::size_t index = 0; index < count; ++index)
            character(value[index]);
    }
    void text(std::string_view value) { text(value.data(), value.size()); }
    void lastDigits(std::uint64_t value, int digits)
    {
        char buffer[24];
        text(lastDigitsOf(buffer, value, digits));
    }
    std::string_view text() const { return std::string_view(m_text, m_length); }

private:
    char m_text[crashDateTimeLength] = {};
    std::size_t m_length = 0;
};

struct CivilTime
{
    std::int64_t year;
    unsigned month; // 1 to 12
    unsigned day;
    unsigned hour;
    unsigned minute;
    unsigned second;
    unsigned weekday; // 0 Sunday
};

// Days since 1970-01-01 to a civil date (proleptic Gregorian), without the C library's time-zone lock.
CivilTime civilTimeOf(std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // C++ division rounds towards zero, so times before 1970 need correcting: -1 second gives day
    // 0 and rest -1, which become day -1 and 86399, that is 23:59:59 on the day before.
    if (rest < 0)
    {
        rest += 86400;
        --days;
    }
    CivilTime time{};
    time.hour = static_cast<unsigned>(rest / 3600);
    time.minute = static_cast<unsigned>(rest % 3600 / 60);
    time.second = static_cast<unsigned>(rest % 60);
    // Day 0 was a Thursday: (0 + 11) % 7 = 4. Adding 11 instead of 4 keeps the sum positive for
    // negative days, where days % 7 can be as low as -6.
    time.weekday = static_cast<unsigned>(((days % 7) + 11) % 7);
    // Moves day 0 to 1 March of year 0, so that a leap day is the last day of its year. An era is
    // 400 years, or 146097 days; subtracting 146096 makes the division round down for negative
    // values.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(shifted - era * 146097);
    // Takes out the leap days before dividing by 365. For 29 February 2024, day 19782, shifted is
    // 739250, era 5, dayOfEra 8765, yearOfEra 23 and dayOfYear 365.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0. Continuing the example, dayOfYear 365 gives monthIndex 11, day
    // 29 and month 2; January and February belong to the next calendar year, so 23 + 2000 + 1 =
    // 2024.
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    time.day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    time.month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    time.year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (time.month <= 2 ? 1 : 0);
    return time;
}

// The logger's date-time layout items; unknown items are dropped, "%%" gives "%". At most as many
// characters as the logger's date-time buffer holds.
void writeDateTime(CrashLineBuffer& line, const CrashLevelLayout& layout)
{
    CrashDateTimeText out;
    static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const months[] = {"January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December"};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Adding the offset first lets the UTC conversion yield local time.
    const auto time = civilTimeOf(static_cast<std::int64_t>(now.tv_sec) + crashUtcOffsetSeconds);
    // With 123456789 nanoseconds and a divisor of 1000 this is 123.
    const auto fraction = static_cast<std::uint64_t>(now.tv_nsec / 1000) / layout.subsecondDivisor;
    for (const char* item = layout.dateTimeLayout; *item != '\0'; ++item)
    {
        if (*item != '%')
        {
            out.character(*item);
            continue;
        }
        switch (*++item)
        {
            // A lone "%" ends the layout; stepping back keeps the loop's increment from passing
            // the terminator.
            case '\0': --item; break;
            case '%': out.character('%'); break;
            case 'd': out.lastDigits(time.day, 2); break;
            case 'a': out.text(std::string_view(days[time.weekday], 3)); break;
            case 'A': out.text(days[time.weekday], std::strlen(days[time.weekday])); break;
            case 'M': out.lastDigits(time.month, 2); break;
            case 'b': out.text(std::string_view(months[time.month - 1], 3)); break;
            case 'B': out.text(months[time.month - 1], std::strlen(months[time.month - 1])); break;
            case 'y': out.lastDigits(static_cast<std::uint64_t>(time.year), 2); break;
            case 'Y': out.lastDigits(static_cast<std::uint64_t>(time.year), 4); break;
            // Noon and midnight both come out as "00".
            case 'h': out.lastDigits(time.hour % 12, 2); break;
            case 'H': out.lastDigits(time.hour, 2); break;
            case 'm': out.lastDigits(time.minute, 2); break;
            case 's': out.lastDigits(time.second, 2); break;
            case 'z':
            case 'g': out.lastDigits(fraction, layout.subsecondWidth); break;
            case 'F': out.text(time.hour >= 12 ? "PM" : "AM", 2); break;
            default: break;
        }
    }
    line.text(out.text());
}

// The text LoggerImplEasylogging::Log hands to the logger: "<thread id, 5 wide> [<category, 10 wide>] ".
void writeMessageStart(CrashLineBuffer& out, std::string_view category)
{
    char digits[24];
    const auto id = static_cast<std::uint64_t>(Util::currentThreadId());
    // Id 123 and category "Net" give "  123 [       Net] ". A longer category is cut to its first
    // ten characters, while a longer id is kept whole.
    out.rightAligned(lastDigitsOf(digits, id, decimalDigitCount(id)), 5);
    out.text(" [", 2);
    out.rightAligned(category.substr(0, std::min<std::size_t>(10, category.size())), 10);
    out.text("] ", 2);
}

bool crashStartsWith(const char* text, std::string_view prefix)
{
    // The comparison stops at the text's terminator, so a name near the layout's end reads nothing
    // beyond it.
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// Lays the line out as the logger does: the first unescaped "%datetime", "%thread" and "%msg" are
// filled in; "%%" before one of them that is still to come gives the item's name; the rest is copied.
// (The logger has already taken out the escapes that follow an item's first unescaped place.)
template <typename WriteMessage>
void writeCrashLine(const CrashLevelLayout& layout, WriteMessage&& writeMessage)
{
    CrashLineBuffer out(crashLogFile.load());
    struct Item
    {
        std::string_view name;
        bool done;
    };
    // An item the logger does not fill in stays as written, "%%" included.
    Item items[] = {{"datetime", !layout.hasDateTime}, {"thread", !layout.hasThread}, {"msg", !layout.hasMessage}};
    for (const char* position = layout.layout; *position != '\0';)
    {
        bool handled = false;
        if (*position == '%')
        {
            // The name begins after one or two percent signs: "%msg" is replaced by the message,
            // "%%msg" comes out as "%msg".
            const bool escaped = position[1] == '%';
            const char* name = position + (escaped ? 2 : 1);
            for (auto& item : items)
            {
                if (item.done || !crashStartsWith(name, item.name))
                    continue;
                if (escaped)
                {
                    // The item is not marked done here, so a later unescaped one is still filled
                    // in.
                    out.character('%');
                    out.text(item.name);
                }
                else if (item.name == "datetime")
                {
                    writeDateTime(out, layout);
                    item.done = true;
                }
                else if (item.name == "thread")
                {
                    // This is the pthread handle, a different number from the thread id that
                    // writeMessageStart puts before the category.
                    out.decimal(static_cast<std::uint64_t>(::pthread_self()));
                    item.done = true;
                }
                else
                {
                    writeMessage(out);
                    item.done = true;
                }
                position = name + item.name.size();
                handled = true;
                break;
            }
        }
        // A "%" that starts no pending item is copied like any other character, which also
        // guarantees that the loop advances.
        if (!handled)
            out.character(*position++);
    }
    out.character('\n');
    // The buffer has no flushing destructor; without this call the end of the line would be lost.
    out.flush();
}

const CrashLevelLayout* layoutToWrite(LogLevel level)
{
    // Checks the range before the level is used as an index. Null means the line is not taken
    // over.
    if (!crashWriterStarted.load() || level < LogLevelDebug || level > LogLevelFatal)
        return nullptr;
    return &crashLevelLayouts[level];
}
} // namespace

bool CrashLogLineWriter::prepare()
{
    // Starting from a clean state means that a failed prepare leaves the prepared flag false, and
    // start then does nothing.
    reset();
    // The false argument asks for an existing logger only, without registering a new one.
    auto* logger = el::Loggers::getLogger(LoggerImplEasylogging::LoggerId, false);
    if (logger == nullptr || logger->typedConfigurations() == nullptr)
        return false;
    std::string path;
    for (int level = LogLevelDebug; level <= LogLevelFatal; ++level)
    {
        if (!prepareLevel(*logger->typedConfigurations(), *logger, level, path))
            return false;
    }
    if (!copyCrashText(crashLogPath, sizeof(crashLogPath), path))
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Done here because localtime_r may take the C library's time-zone lock, which must not be
    // waited for during a crash.
    crashUtcOffsetSeconds = ::localtime_r(&now, &local) != nullptr ? local.tm_gmtoff : 0;
    // Set last, once the layouts, path and offset are complete, because start relies on all of
    // them.
    crashLogPrepared.store(true);
    return true;
}

void CrashLogLineWriter::reset()
{
    crashLogPrepared.store(false);
    crashWriterStarted.store(false);
    // The exchange hands the descriptor to one caller only, so it cannot be closed twice.
    const int fd = crashLogFile.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

void CrashLogLineWriter::start()
{
    if (!crashLogPrepared.load() || crashWriterStarted.load())
        return;
    // An empty path means that no level goes to a file. The writer starts all the same, and
    // takeLine then drops the lines.
    if (crashLogPath[0] != '\0')
    {
        // A log file that cannot be opened leaves the lines to the logger, which still has it open.
        const int fd = ::open(crashLogPath, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        // Stored before the started flag, so a thread that sees the flag set also finds the
        // descriptor.
        crashLogFile.store(fd);
    }
    crashWriterStarted.store(true);
}

bool CrashLogLineWriter::isStarted()
{
    return crashWriterStarted.load();
}

bool CrashLogLineWriter::takeLine(LogLevel level, std::string_view category, const char* text)
{
    const auto* layout = layoutToWrite(level);
    if (layout == nullptr)
        return false;
    if (layout->written)
    {
        writeCrashLine(*layout, [&](CrashLineBuffer& out) {
            writeMessageStart(out, category);
            out.text(text, std::strlen(text));
        });
    }
    // True even when nothing was written: the level is kept out of the file, and the crashed
    // logger must not be entered for it.
    return true;
}

void CrashLogLineWriter::writeLineWithBacktrace(LogLevel level, std::string_view category, const char* text)
{
    const auto* layout = layoutToWrite(level);
    // The descriptor is checked as well, because the frames are written to it directly.
    if (layout == nullptr || !layout->written || crashLogFile.load() < 0)
        return;
    writeCrashLine(*layout, [&](CrashLineBuffer& out) {
        writeMessageStart(out, category);
        out.text(text, std::strlen(text));
        // backtrace_symbols_fd bypasses the buffer, so the text has to leave first or the frames
        // would come before it. Whatever the layout has after the message follows the last frame.
        out.flush();
        void* frames[crashBacktraceFrames];
        // Records at most 128 frames, starting with the innermost; the outer ones of a deeper
        // stack are left out.
        const int count = ::backtrace(frames, crashBacktraceFrames);
        ::backtrace_symbols_fd(frames, count, crashLogFile.load());
    });
}
} // namespace Ostrel::Lib::Logging
