/*
 * Writes bytes straight to a POSIX file descriptor and remembers the first error number met in
 * opening, writing or closing. That number steers the rest: once it is set, write() sends nothing
 * more, and close() and getStatus() answer with the failure.
 */
#include "Components/FileHandlers/VxCheckedFileOutputStream.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace VX::FileHandling
{
VxCheckedFileOutputStream::VxCheckedFileOutputStream(const juce::File& file)
    : m_descriptor(::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
{
    if (m_descriptor < 0)
        m_failure = errno;
}

VxCheckedFileOutputStream::~VxCheckedFileOutputStream()
{
    close();
}

bool VxCheckedFileOutputStream::write(const void* data, size_t numberOfBytes)
{
    const auto* bytes = static_cast<const char*>(data);
    while (m_failure == 0 && numberOfBytes > 0)
    {
        const auto written = ::write(m_descriptor, bytes, numberOfBytes);
        if (written < 0)
        {
            // An interrupting signal is no failure: the loop tries the same bytes again.
            if (errno != EINTR)
                m_failure = errno;
            continue;
        }
        bytes += written;
        numberOfBytes -= static_cast<size_t>(written);
        m_position += written;
    }
    return m_failure == 0;
}

bool VxCheckedFileOutputStream::close()
{
    if (m_descriptor >= 0)
    {
        if (::close(m_descriptor) != 0 && m_failure == 0)
            m_failure = errno;
        // Forgotten even when closing failed, so that the destructor's close() cannot close the
        // same number twice.
        m_descriptor = -1;
    }
    return m_failure == 0;
}

juce::Result VxCheckedFileOutputStream::getStatus() const
{
    return m_failure == 0 ? juce::Result::ok() : juce::Result::fail(std::generic_category().message(m_failure));
}
} // namespace VX::FileHandling
