/*
 * Turns reads at arbitrary positions into forward decoding. m_position is compared with the wanted
 * start: a decoder already past it, or one that failed, is replaced by a fresh one, and the
 * samples in between are decoded and dropped. The read then continues exactly where the decoder
 * stands.
 */
#include "Components/FileHandlers/VxCountedMpegReader.h"

#include <algorithm>
#include <utility>

namespace VX::FileHandling
{
VxCountedMpegReader::VxCountedMpegReader(std::unique_ptr<juce::AudioFormatReader> decoder, juce::int64 firstSample,
                                         juce::int64 samples, DecoderOpener openDecoder)
    : juce::AudioFormatReader(nullptr, decoder->getFormatName()),
      m_first_decoder(std::move(decoder)),
      m_decoder(m_first_decoder.get()),
      m_open_decoder(std::move(openDecoder)),
      m_first_sample(firstSample)
{
    sampleRate = m_decoder->sampleRate;
    bitsPerSample = m_decoder->bitsPerSample;
    lengthInSamples = samples;
    numChannels = m_decoder->numChannels;
    usesFloatingPointData = m_decoder->usesFloatingPointData;
    metadataValues = m_decoder->metadataValues;
}

VxCountedMpegReader::~VxCountedMpegReader() = default;

bool VxCountedMpegReader::readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                      juce::int64 startSampleInFile, int numSamples)
{
    const auto start = startSampleInFile + m_first_sample;
    // With m_first_sample 1,105 and the decoder at 5,201, a read from 4,096 maps to 5,201 and goes
    // straight on; a read from 0 maps to 1,105 and starts afresh.
    if (start < m_position || m_position < 0)
        if (!startFromTheBeginning())
            return false;
    if (!decodeUpTo(start))
        return false;
    // The decoder is asked for the sample it gives next, so that it never seeks.
    const bool read = m_decoder->readSamples(destSamples, numDestChannels, startOffsetInDestBuffer, m_position,
                                             numSamples);
    m_position = read ? m_position + numSamples : -1;
    return read;
}

bool VxCountedMpegReader::startFromTheBeginning()
{
    m_later_decoder = m_open_decoder();
    m_decoder = m_later_decoder.get();
    // When no decoder could be opened, -1 makes the next read try again.
    m_position = m_decoder != nullptr ? 0 : -1;
    return m_decoder != nullptr;
}

bool VxCountedMpegReader::decodeUpTo(juce::int64 position)
{
    constexpr int chunkSamples = 4096;
    if (m_position >= position)
        return true;
    juce::AudioBuffer<float> discarded(2, chunkSamples);
    while (m_position < position)
    {
        // Getting from 0 to 10,000 takes pieces of 4,096, 4,096 and 1,808 samples.
        const auto count = static_cast<int>(std::min<juce::int64>(chunkSamples, position - m_position));
        auto* const* channels = reinterpret_cast<int* const*>(discarded.getArrayOfWritePointers());
        if (!m_decoder->readSamples(channels, 2, 0, m_position, count))
        {
            m_position = -1;
            return false;
        }
        m_position += count;
    }
    return true;
}
} // namespace VX::FileHandling
