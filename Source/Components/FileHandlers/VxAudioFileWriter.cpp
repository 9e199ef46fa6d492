#include "Components/FileHandlers/VxAudioFileWriter.h"

#include "Components/FileHandlers/VxFloatWavHeader.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxRounding.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VX::FileHandling
{
namespace
{
using Data::VxExportAudioFormat;
using ErrorHandling::ErrorCode;
using ErrorHandling::VxConditionVerifier;

constexpr int flacCompressionLevel = 3;

bool verifyWritable(const VxSourceLocationInfo& location, bool condition, const juce::String& fileName)
{
    VxConditionVerifier<ErrorCode::File::Write>(location, condition, fileName.toStdString());
    return condition;
}

// Integer samples at the file's depth, in the 32-bit frame the format writers take. Full scale is 2^(bits - 1), the
// scale at which the format library reads integer files, so that a sample read from a file of this depth comes
// back unchanged; full scale and beyond clip to the largest value.
int fixedPointSample(float sample, int bits)
{
    const juce::int64 fullScale = juce::int64(1) << (bits - 1);
    const juce::int64 value = std::clamp<juce::int64>(
        Util::roundHalfToEvenToInt(static_cast<double>(sample) * static_cast<double>(fullScale)), -fullScale,
        fullScale - 1);
    return static_cast<int>(value * (juce::int64(1) << (32 - bits)));
}

double blackman(int index, int length)
{
    const double phase = juce::MathConstants<double>::twoPi * index / (length - 1);
    return 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
}
} // namespace

VxAudioFileWriter::VxAudioFileWriter(const juce::File& file, double sampleRate, VxExportAudioFormat format,
                                     const juce::StringPairArray& metadata)
    : m_file_name(file.getFullPathName()), m_target(file), m_sample_rate(sampleRate),
      m_float_wav(format == VxExportAudioFormat::WAV32)
{
    m_format_manager.registerBasicFormats();
    const auto location = VX_SOURCE_LOCATION();
    if (!verifyWritable(location, !m_target.isDirectory(), m_file_name))
        return;
    m_target.getParentDirectory().createDirectory();
    m_replacement = std::make_unique<Util::VxFileReplacement>(m_target);
    if (!m_replacement->isOpen())
    {
        const auto failure = m_replacement->getFailure();
        m_replacement.reset();
        reportWriteFailure(location, failure, true);
        return;
    }
    createWriter(format, metadata);
}

VxAudioFileWriter::VxAudioFileWriter(const juce::File& file, double sampleRate, VxExportAudioFormat format)
    : VxAudioFileWriter(file, sampleRate, format, juce::StringPairArray(true))
{
}

VxAudioFileWriter::~VxAudioFileWriter()
{
    const bool unwinding = std::uncaught_exceptions() > m_exceptions_at_creation;
    if (!m_closed && !unwinding && m_writer != nullptr && !completeFile() && ErrorHandling::VxErrorHandler::isInitialized())
        reportWriteFailure(VX_SOURCE_LOCATION(), m_replacement->getFailure(), false);
    giveUpFile();
    m_format_manager.clearFormats();
}

void VxAudioFileWriter::createWriter(VxExportAudioFormat format, const juce::StringPairArray& metadata)
{
    auto monitor = std::make_unique<VxOutputStreamMonitor>(m_replacement->getStream(), m_stream_record);
    // A writer owns the stream from the moment it is made, also when its constructor throws: the base of that writer
    // deletes the stream as it is unwound. A format that makes no writer gives the stream back.
    const auto writerOver = [&monitor](const std::function<juce::AudioFormatWriter*(juce::OutputStream*)>& create) {
        auto* stream = monitor.release();
        std::unique_ptr<juce::AudioFormatWriter> writer(create(stream));
        if (writer == nullptr)
            monitor.reset(stream);
        return writer;
    };
    switch (format)
    {
        case VxExportAudioFormat::WAV32:
        case VxExportAudioFormat::WAV24:
        {
            const int bits = format == VxExportAudioFormat::WAV32 ? 32 : 24;
            juce::WavAudioFormat wav;
            m_writer = writerOver([&](juce::OutputStream* stream) {
                return wav.createWriterFor(stream, m_sample_rate, 2, bits, metadata, 0);
            });
            break;
        }
        case VxExportAudioFormat::FLAC:
        {
            juce::FlacAudioFormat flac;
            if (flac.getPossibleBitDepths().contains(24))
                m_writer = writerOver([&](juce::OutputStream* stream) {
                    return flac.createWriterFor(stream, m_sample_rate, 2, 24, {}, flacCompressionLevel);
                });
            break;
        }
        default: VX_ASSERT(!"Unhandled Audio Format"); break;
    }
}

void VxAudioFileWriter::write(const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    const auto location = VX_SOURCE_LOCATION();
    if (!verifyWritable(location, m_writer != nullptr, m_file_name))
        return;
    const int count = numSamples > 0 ? numSamples : buffer.getNumSamples();
    const bool passed = m_float_wav ? m_writer->writeFromAudioSampleBuffer(buffer, startSample, count)
                                    : writeFixedPoint(buffer, startSample, count);
    const bool written = passed && !m_stream_record.failed;
    if (!written)
    {
        const auto failure = m_replacement->getFailure();
        giveUpFile();
        reportWriteFailure(location, failure, true);
    }
}

// The format library would scale by 2^31 - 1 where it reads by 2^31, taking one step off the largest samples.
bool VxAudioFileWriter::writeFixedPoint(const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    constexpr int blockFrames = 4096;
    const int bits = m_writer->getBitsPerSample();
    const int channels = std::min(buffer.getNumChannels(), static_cast<int>(m_writer->getNumChannels()));
    std::vector<std::vector<int>> blocks(m_writer->getNumChannels(), std::vector<int>(blockFrames, 0));
    std::vector<const int*> pointers;
    for (const auto& block : blocks)
        pointers.push_back(block.data());
    pointers.push_back(nullptr);
    for (int done = 0; done < numSamples;)
    {
        const int frames = std::min(blockFrames, numSamples - done);
        for (int channel = 0; channel < channels; ++channel)
        {
            const float* samples = buffer.getReadPointer(channel, startSample + done);
            auto& block = blocks[static_cast<std::size_t>(channel)];
            for (int frame = 0; frame < frames; ++frame)
                block[static_cast<std::size_t>(frame)] = fixedPointSample(samples[frame], bits);
        }
        if (!m_writer->write(pointers.data(), frames))
            return false;
        done += frames;
    }
    return true;
}

void VxAudioFileWriter::writeCalibrationTone(double levelDb, double seconds)
{
    const double rate = m_writer != nullptr ? m_writer->getSampleRate() : m_sample_rate;
    const int count = static_cast<int>(rate * seconds);
    if (count <= 0)
        return;

    const double amplitude = levelDb > -100.0 ? std::pow(10.0, levelDb * 0.05) : 0.0;
    juce::AudioBuffer<float> tone(2, count);
    for (int m = 0; m < count; ++m)
    {
        const auto value = static_cast<float>(amplitude * std::sin(m * 6283.185307179586 / rate));
        tone.setSample(0, m, value);
        tone.setSample(1, m, value);
    }

    // One second of window, half of it for each fade; a tone too short for two such fades is faded
    // with a window as long as itself, so the fades meet in its middle.
    int windowLength = static_cast<int>(std::nearbyint(rate));
    if (2 * (windowLength / 2) > count)
        windowLength = count;
    for (int j = 0; j < windowLength / 2; ++j)
        for (int channel = 0; channel < 2; ++channel)
        {
            auto* samples = tone.getWritePointer(channel);
            samples[j] = static_cast<float>(samples[j] * blackman(j, windowLength));
            samples[count - 1 - j] =
                static_cast<float>(samples[count - 1 - j] * blackman(windowLength - 1 - j, windowLength));
        }

    write(tone, 0, 0);
}

void VxAudioFileWriter::close()
{
    if (m_closed)
        return;
    m_closed = true;
    const bool completed = m_writer != nullptr && completeFile();
    const auto failure = m_replacement != nullptr ? m_replacement->getFailure() : Util::VxFileReplacement::Failure();
    giveUpFile();
    if (!completed)
        reportWriteFailure(VX_SOURCE_LOCATION(), failure, true);
}

// Deleting the format writer writes the final header, which floating-point WAV files still need completed;
// the data counts as written only when every byte reached the disk and the temporary file could take the
// target's place.
bool VxAudioFileWriter::completeFile()
{
    m_closed = true;
    m_writer.reset();
    bool completed = !m_stream_record.failed && m_replacement->finishWriting();
    completed = completed && (!m_float_wav || VxFloatWavHeader::complete(m_replacement->getTemporaryFile()));
    return completed && m_replacement->replaceTarget();
}

void VxAudioFileWriter::giveUpFile()
{
    m_writer.reset();
    m_replacement.reset();
}

void VxAudioFileWriter::reportWriteFailure(const VxSourceLocationInfo& location,
                                           const Util::VxFileReplacement::Failure& failure, bool raise) const
{
    ErrorHandling::VxConditionVerifier<ErrorCode::File::Write> verifier(ErrorHandling::PreparedRecord{}, location,
                                                                        m_file_name.toStdString());
    ErrorHandling::recordFileWriteFailure(verifier, location, failure);
    if (raise)
        verifier.raiseError();
}
} // namespace VX::FileHandling
