#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace VX::FileHandling
{
class VxReadShortfallRecorder;

// Opens one audio file with the basic formats and reads ranges of it into two-channel float buffers.
// One instance belongs to one thread; it keeps the file open until it is destroyed.
class VxAudioFileReader
{
public:
    // The errors of read name the file by nameInErrors when one is given, else by its path.
    explicit VxAudioFileReader(const juce::File& file, const juce::String& nameInErrors = {});
    ~VxAudioFileReader();

    VxAudioFileReader(const VxAudioFileReader&) = delete;
    VxAudioFileReader& operator=(const VxAudioFileReader&) = delete;

    // Reads numSamples samples from file position startSample into buffer positions 0 to numSamples - 1;
    // numSamples <= 0 reads the whole file. A mono file fills both channels. Raises InvalidFormat,
    // AudioFormatUnknown, AudioTooManyChannels or FileCorrupt (a range outside the file, a negative start,
    // or a file whose data ends before its header says).
    void read(juce::AudioBuffer<float>& buffer, juce::int64 startSample, juce::int64 numSamples);

    // -1.0 when no format could open the file.
    double getSampleRate() const;
    // 0 when no format could open the file or when it holds 2^31 samples or more.
    juce::int64 getLengthInSamples() const;
    // The length, or less for a file whose header declares more samples than its bytes (or, in an Ogg file, its
    // packets) can hold, or an MPEG file whose information frame counts more frames than it holds: the most a read
    // can ask for before a buffer is allocated. 0 for an Ogg file whose stream lost its end.
    juce::int64 getReadableLengthInSamples() const;
    // The length the file declares, however long (a WAV file whose data size is unknown: up to its end); 0 when no
    // format could open it.
    juce::int64 getDeclaredLengthInSamples() const;
    juce::StringPairArray getMetadata() const;
    // The name the errors of read give the file from now on (its path when empty).
    void setNameInErrors(const juce::String& nameInErrors);

    // Whether the file is MPEG audio whose encoder's and decoder's delays and padding the reader leaves out.
    bool skipsEncoderDelays() const;
    // The length the file has read with the encoder's and decoder's delays and padding, as keepEncoderDelays reads
    // it: the length for a file whose delays the reader does not leave out.
    juce::int64 getLengthWithEncoderDelays() const;
    // Opens the file again so that it reads all the decoder gives, delays and padding included, as the tracks of
    // projects saved before the delays were left out were counted.
    void keepEncoderDelays();

private:
    void openReader(const juce::File& file);

    juce::AudioFormatManager m_format_manager;
    std::unique_ptr<juce::AudioFormatReader> m_reader;
    VxReadShortfallRecorder* m_shortfall = nullptr; // owned by m_reader through its input stream
    juce::String m_file_name;
    juce::int64 m_readable_length = 0;
    juce::int64 m_length_with_encoder_delays = 0;
    juce::int64 m_flac_frames_end = -1; // where the last frame of a FLAC file ends, -1 when unknown
    juce::File m_file;
    bool m_keeps_encoder_delays = false;
    bool m_skips_encoder_delays = false;
};
} // namespace VX::FileHandling
