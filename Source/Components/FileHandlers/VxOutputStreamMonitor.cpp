/*
 * Forwards the stream calls to the target and passes the outcome of writes and position changes
 * through note, which updates the caller's record.
 */
#include "Components/FileHandlers/VxOutputStreamMonitor.h"

#include <algorithm>

namespace VX::FileHandling
{
VxOutputStreamMonitor::VxOutputStreamMonitor(juce::OutputStream& target, Record& record)
    : m_target(target), m_record(record)
{
}

void VxOutputStreamMonitor::flush()
{
    m_target.flush();
}

bool VxOutputStreamMonitor::setPosition(juce::int64 newPosition)
{
    return note(m_target.setPosition(newPosition));
}

juce::int64 VxOutputStreamMonitor::getPosition()
{
    return m_target.getPosition();
}

bool VxOutputStreamMonitor::write(const void* dataToWrite, size_t numberOfBytes)
{
    return note(m_target.write(dataToWrite, numberOfBytes));
}

bool VxOutputStreamMonitor::writeRepeatedByte(juce::uint8 byte, size_t numTimesToRepeat)
{
    return note(m_target.writeRepeatedByte(byte, numTimesToRepeat));
}

bool VxOutputStreamMonitor::note(bool succeeded)
{
    // A later success does not clear an earlier failure.
    if (!succeeded)
        m_record.failed = true;
    // Going back to patch a header must not shorten the end: after 100 bytes, rewriting bytes 4 to
    // 8 leaves it at 100.
    m_record.end = std::max(m_record.end, m_target.getPosition());
    return succeeded;
}
} // namespace VX::FileHandling
