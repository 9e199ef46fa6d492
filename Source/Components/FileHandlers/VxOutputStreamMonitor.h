#pragma once

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// An output stream that passes everything on to a stream it does not own and notes any failure and
// the furthest position written, so that the owner of the target can tell, after the stream's user
// deleted this monitor, whether everything reached the target.
class VxOutputStreamMonitor : public juce::OutputStream
{
public:
    struct Record
    {
        bool failed = false;
        juce::int64 end = 0;
    };

    VxOutputStreamMonitor(juce::OutputStream& target, Record& record);

    void flush() override;
    bool setPosition(juce::int64 newPosition) override;
    juce::int64 getPosition() override;
    bool write(const void* dataToWrite, size_t numberOfBytes) override;
    bool writeRepeatedByte(juce::uint8 byte, size_t numTimesToRepeat) override;

private:
    bool note(bool succeeded);

    juce::OutputStream& m_target;
    Record& m_record;
};
} // namespace VX::FileHandling
