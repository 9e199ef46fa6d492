/*
 * Reads the kernel's status text of the own process into a stack buffer, takes the tracer's
 * process id from it and raises SIGTRAP when that id is not 0. The parser works on a pointer and a
 * length and makes no system call, so it can be given any text.
 */
#include "Util/DebuggerBreak.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Ostrel::Lib::Util
{
namespace
{
constexpr char tracerPidKey[] = "TracerPid:";

bool isBlank(char character)
{
    return character == ' ' || character == '\t';
}

long parseDecimal(const char* text, std::size_t length)
{
    long value = 0;
    for (std::size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}
} // namespace

long tracerPidFromStatusText(const char* text, std::size_t length)
{
    constexpr std::size_t keyLength = sizeof(tracerPidKey) - 1;
    std::size_t lineStart = 0;
    while (lineStart < length)
    {
        // The key counts only at the start of a line. The length check comes first, so that memcmp
        // does not read past a text that ends in mid-line.
        if (length - lineStart >= keyLength && std::memcmp(text + lineStart, tracerPidKey, keyLength) == 0)
        {
            std::size_t position = lineStart + keyLength;
            while (position < length && isBlank(text[position]))
                ++position;
            return parseDecimal(text + position, length - position);
        }
        const void* lineEnd = std::memchr(text + lineStart, '\n', length - lineStart);
        if (lineEnd == nullptr)
            break;
        lineStart = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - text) + 1;
    }
    return 0;
}

bool isDebuggerAttached()
{
    const int descriptor = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    char buffer[4096];
    std::size_t length = 0;
    // A read may deliver just a part of the text, so reading goes on until the end, an error or a
    // full buffer. No terminating zero is written, hence the length handed to the parser.
    while (length < sizeof(buffer))
    {
        const ssize_t count = ::read(descriptor, buffer + length, sizeof(buffer) - length);
        if (count <= 0)
            break;
        length += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return tracerPidFromStatusText(buffer, length) != 0;
}

bool breakIntoDebuggerIfAttached()
{
    if (!isDebuggerAttached())
        return false;
    ::raise(SIGTRAP);
    return true;
}
} // namespace Ostrel::Lib::Util
