#pragma once

#include "Components/FileHandlers/VxOutputStreamMonitor.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <exception>
#include <memory>

namespace VX::FileHandling
{
// Writes one two-channel audio file: WAV with 32-bit float or 24-bit samples (with the given metadata,
// such as cue markers) or FLAC with 24-bit samples (without metadata). The samples go to a temporary
// file beside the target, which replaces the target only once the file is complete: a failed export
// leaves an existing file as it was. One instance belongs to one thread.
class VxAudioFileWriter
{
public:
    VxAudioFileWriter(const juce::File& file, double sampleRate, Data::VxExportAudioFormat format,
                      const juce::StringPairArray& metadata);
    VxAudioFileWriter(const juce::File& file, double sampleRate, Data::VxExportAudioFormat format);
    // Completes the file unless close did; a failure is reported to the error handler, not thrown. Destroyed by an
    // error that leaves the export, the writer gives the file up instead: no part of a failed export takes the
    // target's place.
    ~VxAudioFileWriter();

    VxAudioFileWriter(const VxAudioFileWriter&) = delete;
    VxAudioFileWriter& operator=(const VxAudioFileWriter&) = delete;

    // Appends numSamples samples of the buffer from startSample on; numSamples <= 0 appends the whole
    // buffer. Raises FileWrite when there is no writer or the write fails; after a failure the file is
    // given up and every later write fails too.
    void write(const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);

    // Appends a 1 kHz sine of the level (silence at -100 dB and below) faded in and out over half a
    // second each.
    void writeCalibrationTone(double levelDb, double seconds);

    // Completes the file and puts it in the place of the target; raises FileWrite when anything of
    // writing, closing or replacing failed.
    void close();

private:
    void createWriter(Data::VxExportAudioFormat format, const juce::StringPairArray& metadata);
    bool writeFixedPoint(const juce::AudioBuffer<float>& buffer, int startSample, int numSamples);
    bool completeFile();
    void giveUpFile();
    void reportWriteFailure(const VxSourceLocationInfo& location, const Util::VxFileReplacement::Failure& failure,
                            bool raise) const;

    juce::AudioFormatManager m_format_manager;
    juce::String m_file_name;
    juce::File m_target;
    double m_sample_rate;
    bool m_float_wav;
    std::unique_ptr<Util::VxFileReplacement> m_replacement;
    VxOutputStreamMonitor::Record m_stream_record;
    std::unique_ptr<juce::AudioFormatWriter> m_writer;
    bool m_closed = false;
    int m_exceptions_at_creation = std::uncaught_exceptions();
};
} // namespace VX::FileHandling
