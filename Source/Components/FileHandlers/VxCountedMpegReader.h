#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace VX::FileHandling
{
// Reads an MPEG audio file through the format library's decoder, declaring the samples its frames give. The library
// takes every frame for 1,152 samples, where a Layer I frame gives 384 and a Layer III frame of the lower sampling
// rates 576: it declares up to three times the real length, and its seeks land wherever that count puts them. So
// the decoder is only ever read onwards: a read ahead of it decodes up to its start, a read behind it starts again
// with a decoder that opens the file afresh. Its first sample may lie further on in the decoder's samples, behind the
// delays of the encoder and of the decoder.
class VxCountedMpegReader : public juce::AudioFormatReader
{
public:
    using DecoderOpener = std::function<std::unique_ptr<juce::AudioFormatReader>()>;

    // decoder has just been opened and read nothing; samples is the length of this reader, whose first sample is the
    // decoder's sample firstSample.
    VxCountedMpegReader(std::unique_ptr<juce::AudioFormatReader> decoder, juce::int64 firstSample, juce::int64 samples,
                        DecoderOpener openDecoder);
    ~VxCountedMpegReader() override;

    bool readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

private:
    bool startFromTheBeginning();
    bool decodeUpTo(juce::int64 position);

    std::unique_ptr<juce::AudioFormatReader> m_first_decoder; // kept for the stream its opener watches
    std::unique_ptr<juce::AudioFormatReader> m_later_decoder;
    juce::AudioFormatReader* m_decoder = nullptr;
    DecoderOpener m_open_decoder;
    juce::int64 m_first_sample = 0;
    juce::int64 m_position = 0; // the sample the decoder gives next, -1 after a failed read
};
} // namespace VX::FileHandling
