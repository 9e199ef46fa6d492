#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace VX::FileHandling
{
// An input stream that passes reads on to another and counts how often its user met the end of the
// data, so that a reader can tell a file whose data ends before its header says: the format library
// fills the missing samples with silence and reports success.
class VxReadShortfallRecorder : public juce::InputStream
{
public:
    explicit VxReadShortfallRecorder(std::unique_ptr<juce::InputStream> source);

    // Reads that delivered fewer bytes than asked for.
    int getShortReadCount() const { return m_short_reads; }
    // Questions whether the data is exhausted that were answered yes.
    int getExhaustedAnswerCount() const { return m_exhausted_answers; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> m_source;
    int m_short_reads = 0;
    int m_exhausted_answers = 0;
};
} // namespace VX::FileHandling
