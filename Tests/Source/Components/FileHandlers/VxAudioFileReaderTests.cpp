#include "AudioTestFiles.h"
#include "LongWavFiles.h"
#include "RiffChunks.h"

#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace AudioTestFiles;
using VX::ErrorHandling::ErrorCode;
using VX::FileHandling::VxAudioFileReader;

namespace
{
constexpr float sampleTolerance = 1.0f / (1 << 23);
constexpr int noiseLength = 5000;

class VxAudioFileReaderTest : public FileHandlerFixture
{
protected:
    juce::File stereoNoise()
    {
        const auto noise = file("noise.wav");
        makeNoise(noise, 44100, 2, 16, noiseLength);
        return noise;
    }

    // Buffer samples 0..count-1 against sox's samples from fileStart on; a mono file in both channels.
    static void expectSoxSamples(const juce::AudioBuffer<float>& buffer, const std::vector<float>& sox, int channels,
                                 int fileStart, int count, float tolerance = sampleTolerance)
    {
        ASSERT_EQ(buffer.getNumChannels(), 2);
        ASSERT_GE(buffer.getNumSamples(), count);
        int mismatches = 0;
        for (int i = 0; i < count; ++i)
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto expected =
                    sox[static_cast<size_t>((fileStart + i) * channels + std::min(channel, channels - 1))];
                if (std::abs(buffer.getSample(channel, i) - expected) > tolerance && ++mismatches < 5)
                    ADD_FAILURE() << "sample " << i << " channel " << channel << ": " << buffer.getSample(channel, i)
                                  << " instead of " << expected;
            }
        EXPECT_EQ(mismatches, 0);
    }

    // Buffer samples 0..count-1 are those of reference from start on.
    static void expectSamplesOf(const juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& reference,
                                int start, int count)
    {
        ASSERT_GE(buffer.getNumSamples(), count);
        int mismatches = 0;
        for (int i = 0; i < count; ++i)
            for (int channel = 0; channel < 2; ++channel)
                if (buffer.getSample(channel, i) != reference.getSample(channel, start + i) && ++mismatches < 5)
                    ADD_FAILURE() << "sample " << i << " channel " << channel << ": " << buffer.getSample(channel, i)
                                  << " instead of " << reference.getSample(channel, start + i);
        EXPECT_EQ(mismatches, 0);
    }

    static ErrorDataPtr readError(VxAudioFileReader& reader, juce::AudioBuffer<float>& buffer, juce::int64 start,
                                  juce::int64 count)
    {
        return raisedBy([&] { reader.read(buffer, start, count); });
    }

    // A file no format opens: no rate, and a read is refused as an invalid format.
    static void expectUnopenable(const juce::File& path)
    {
        VxAudioFileReader reader(path);
        EXPECT_EQ(reader.getSampleRate(), -1.0);
        juce::AudioBuffer<float> buffer;
        const auto error = readError(reader, buffer, 0, 0);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::InvalidFormat);
    }

    // Nothing and one sample more than the readable length are refused as corrupt before the buffer changes;
    // the given number of samples from the start reads.
    static void expectOnlyReadableLengthsRead(VxAudioFileReader& reader, juce::int64 readable, int readableSamples)
    {
        for (const juce::int64 count : {juce::int64(0), readable + 1})
        {
            juce::AudioBuffer<float> buffer(2, 4);
            const auto error = readError(reader, buffer, 0, count);
            ASSERT_NE(error, nullptr) << count;
            EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt) << count;
            EXPECT_EQ(buffer.getNumSamples(), 4) << count;
        }

        juce::AudioBuffer<float> buffer;
        EXPECT_EQ(readError(reader, buffer, 0, readableSamples), nullptr);
        EXPECT_EQ(buffer.getNumSamples(), readableSamples);
    }
};

struct FormatCase
{
    const char* name;
    int sampleRate;
    int channels;
    int bits;
    juce::StringArray encoding;
    float tolerance = sampleTolerance;
    const char* volume = "0.7";
};
} // namespace

TEST_F(VxAudioFileReaderTest, ReadsEachFormatAsSoxDecodesItWholeAndInRanges)
{
    const std::vector<FormatCase> cases{
        {"stereo16.wav", 44100, 2, 16, {}},
        {"mono24.wav", 48000, 1, 24, {}},
        {"float32.wav", 96000, 2, 32, {"-e", "floating-point"}},
        {"stereo24.flac", 44100, 2, 24, {}},
        {"mono16.flac", 88200, 1, 16, {}},
        {"stereo24.aiff", 44100, 2, 24, {}},
        // sox decodes Vorbis to 16 bits and clips it, so the lossy noise stays well below full scale.
        {"stereo.ogg", 44100, 2, 16, {}, 1.0f / (1 << 15), "0.3"},
    };
    for (const auto& format : cases)
    {
        SCOPED_TRACE(format.name);
        const auto audio = file(format.name);
        makeNoise(audio, format.sampleRate, format.channels, format.bits, noiseLength, format.encoding, format.volume);
        const auto sox = samplesBySox(audio);
        ASSERT_EQ(sox.size(), static_cast<size_t>(noiseLength * format.channels));

        VxAudioFileReader reader(audio);
        EXPECT_EQ(reader.getSampleRate(), format.sampleRate);
        EXPECT_EQ(reader.getLengthInSamples(), noiseLength);

        juce::AudioBuffer<float> whole;
        reader.read(whole, 0, 0);
        EXPECT_EQ(whole.getNumSamples(), noiseLength);
        expectSoxSamples(whole, sox, format.channels, 0, noiseLength, format.tolerance);

        juce::AudioBuffer<float> range;
        reader.read(range, 1234, 700);
        EXPECT_EQ(range.getNumSamples(), 700);
        expectSoxSamples(range, sox, format.channels, 1234, 700, format.tolerance);
    }
}

TEST_F(VxAudioFileReaderTest, RangeAtTheFileEndFitsAndALongerBufferKeepsItsTail)
{
    const auto noise = stereoNoise();
    const auto sox = samplesBySox(noise);
    VxAudioFileReader reader(noise);

    juce::AudioBuffer<float> longer(2, noiseLength);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill(longer.getWritePointer(channel), 9.0f, noiseLength);
    reader.read(longer, noiseLength - 100, 100);

    EXPECT_EQ(longer.getNumSamples(), noiseLength);
    expectSoxSamples(longer, sox, 2, noiseLength - 100, 100);
    EXPECT_EQ(longer.getSample(0, 100), 9.0f);
    EXPECT_EQ(longer.getSample(1, noiseLength - 1), 9.0f);

    // Always two channels out, whatever the buffer held before.
    juce::AudioBuffer<float> single(1, noiseLength);
    reader.read(single, 0, 10);
    EXPECT_EQ(single.getNumChannels(), 2);
    expectSoxSamples(single, sox, 2, 0, 10);
}

TEST_F(VxAudioFileReaderTest, RangesOutsideTheFileAreRefusedAsCorrupt)
{
    const auto noise = stereoNoise();
    VxAudioFileReader reader(noise);
    const auto path = noise.getFullPathName().toStdString();

    struct RangeCase
    {
        const char* what;
        juce::int64 start;
        juce::int64 count;
        int bufferSamplesAfter; // the buffer starts with 10 samples
    };
    const std::vector<RangeCase> cases{
        {"one sample past the end, after the buffer grew", 1, noiseLength, noiseLength},
        {"the whole length from a later start", 1, 0, noiseLength},
        {"a negative start", -1, 10, 10},
        {"more samples than the file holds", 0, noiseLength + 1, 10},
        {"a count beyond 32 bits", 0, juce::int64(1) << 33, 10},
        {"a start whose 32-bit sum would wrap", (juce::int64(1) << 32) - 10, 20, 20},
    };
    for (const auto& range : cases)
    {
        SCOPED_TRACE(range.what);
        juce::AudioBuffer<float> buffer(2, 10);
        const auto error = readError(reader, buffer, range.start, range.count);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt);
        EXPECT_EQ(fileNameOf(error), path);
        EXPECT_EQ(error->getPublicText(), "File appears to be corrupt: " + path);
        EXPECT_EQ(buffer.getNumSamples(), range.bufferSamplesAfter);
    }

    // The reader stays usable after its errors.
    juce::AudioBuffer<float> buffer;
    EXPECT_EQ(readError(reader, buffer, 0, 0), nullptr);
    EXPECT_EQ(buffer.getNumSamples(), noiseLength);
}

TEST_F(VxAudioFileReaderTest, FilesNoFormatOpensGiveNoRateNoLengthAndInvalidFormat)
{
    const auto noise = stereoNoise();
    const auto noiseBytes = bytesOf(noise);
    juce::MemoryBlock text;
    text.append("This is not audio at all, just a line of text.\n", 48);
    juce::MemoryBlock headerOnly(noiseBytes.getData(), 20);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases{
        {"text.wav", text},
        {"text.flac", text},
        {"text.mp3", text},
        {"wave-named-otherwise.txt", noiseBytes},
        {"cut-inside-header.wav", headerOnly},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        const auto broken = file(name);
        writeBytes(broken, bytes);
        VxAudioFileReader reader(broken);
        EXPECT_EQ(reader.getSampleRate(), -1.0);
        EXPECT_EQ(reader.getLengthInSamples(), 0);
        EXPECT_EQ(reader.getMetadata().size(), 0);

        juce::AudioBuffer<float> buffer(2, 3);
        const auto error = readError(reader, buffer, 0, 0);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::InvalidFormat);
        EXPECT_EQ(fileNameOf(error), broken.getFullPathName().toStdString());
        EXPECT_EQ(error->getPublicText(), "Invalid file format : " + broken.getFullPathName().toStdString());
        EXPECT_EQ(buffer.getNumSamples(), 3);
    }

    VxAudioFileReader missing(file("missing.wav"));
    juce::AudioBuffer<float> buffer;
    const auto error = readError(missing, buffer, 0, 0);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), ErrorCode::File::InvalidFormat);
}

TEST_F(VxAudioFileReaderTest, FilesWhoseDataEndsEarlyAreCorrupt)
{
    const auto wav = stereoNoise();
    const auto flac = file("noise.flac");
    makeNoise(flac, 44100, 2, 24, 40000);

    for (const auto& [audio, keptShare] : std::vector<std::pair<juce::File, double>>{{wav, 0.5}, {flac, 0.6}})
    {
        SCOPED_TRACE(audio.getFileName());
        const auto bytes = bytesOf(audio);
        const auto truncated = file("truncated-" + audio.getFileName());
        writeBytes(truncated, juce::MemoryBlock(bytes.getData(), static_cast<size_t>(bytes.getSize() * keptShare)));

        VxAudioFileReader reader(truncated);
        const auto declaredLength = reader.getLengthInSamples();
        EXPECT_GT(declaredLength, 0);
        juce::AudioBuffer<float> buffer;
        const auto error = readError(reader, buffer, 0, 0);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt);
        EXPECT_EQ(fileNameOf(error), truncated.getFullPathName().toStdString());

        // What the file still holds reads without complaint.
        EXPECT_EQ(readError(reader, buffer, 0, declaredLength / 10), nullptr);
    }
}

TEST_F(VxAudioFileReaderTest, ThreeChannelFileOpensButReadingItIsRefused)
{
    const auto surround = file("three.wav");
    makeNoise(surround, 48000, 3, 16, 1000);
    VxAudioFileReader reader(surround);
    EXPECT_EQ(reader.getSampleRate(), 48000.0);
    EXPECT_EQ(reader.getLengthInSamples(), 1000);

    juce::AudioBuffer<float> buffer(2, 5);
    const auto error = readError(reader, buffer, 0, 0);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), ErrorCode::File::AudioTooManyChannels);
    EXPECT_EQ(error->getPublicText(), "Error reading audio file. Too many channels.");
    EXPECT_EQ(buffer.getNumSamples(), 5);
}

TEST_F(VxAudioFileReaderTest, LengthsFrom2To31SamplesOnAreUnknownFormat)
{
    const juce::MemoryBlock fewBytes(64, true);
    const auto huge = file("huge.wav");
    writeBytes(huge, pcmWav(1, 8000, 8, fewBytes, {}, 0x80000000u));
    // 0x7FFFFFFF bytes of 8-bit samples would be lame's stand-in for an unknown size.
    const auto largest = file("largest.wav");
    writeBytes(largest, pcmWav(1, 8000, 16, fewBytes, {}, 0xfffffffeu));

    VxAudioFileReader hugeReader(huge);
    EXPECT_EQ(hugeReader.getSampleRate(), 8000.0);
    EXPECT_EQ(hugeReader.getLengthInSamples(), 0);
    juce::AudioBuffer<float> buffer;
    const auto error = readError(hugeReader, buffer, 0, 10);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), ErrorCode::File::AudioFormatUnknown);
    EXPECT_EQ(fileNameOf(error), huge.getFullPathName().toStdString());

    EXPECT_EQ(VxAudioFileReader(largest).getLengthInSamples(), 0x7fffffff);
}

// A header may declare any length: reading is refused as corrupt before the buffer grows to a length that the
// file's bytes cannot hold, however long the declared one.
TEST_F(VxAudioFileReaderTest, DeclaredLengthBeyondTheFileIsRefusedBeforeTheBufferGrows)
{
    const juce::MemoryBlock fewBytes(64, true);
    const auto claims = file("claims.wav");
    writeBytes(claims, pcmWav(2, 8000, 16, fewBytes, {}, 40000000u));

    VxAudioFileReader reader(claims);
    EXPECT_EQ(reader.getLengthInSamples(), 10000000);
    EXPECT_LE(reader.getReadableLengthInSamples(), (44 + 64) / 4);
    for (const auto& [start, count] : std::vector<std::pair<juce::int64, juce::int64>>{{0, 0}, {0, 5000000}, {5000000, 1}})
    {
        juce::AudioBuffer<float> buffer(2, 4);
        const auto error = readError(reader, buffer, start, count);
        ASSERT_NE(error, nullptr) << start << " " << count;
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt);
        EXPECT_EQ(buffer.getNumSamples(), 4) << start << " " << count;
    }

    juce::AudioBuffer<float> buffer;
    EXPECT_EQ(readError(reader, buffer, 0, 16), nullptr);
}

// Tools writing a WAV file to a pipe, and recorders stopped before they completed the header, leave the RIFF and data
// sizes as unknown (0xFFFFFFFF): the data runs to the end of the file, whole frames only. Any other size that the
// file does not hold is data cut short, and stays corrupt.
TEST_F(VxAudioFileReaderTest, WavDataOfUnknownSizeRunsToTheFileEndAndDataCutShortStaysCorrupt)
{
    const auto source = file("source.wav");
    makeNoise(source, 44100, 2, 24, 3000);
    const auto piped = file("piped.wav");
    const auto command = "ffmpeg -v error -nostdin -i '" + source.getFullPathName() + "' -c:a pcm_s24le -f wav - | cat > '"
                         + piped.getFullPathName() + "'";
    ASSERT_EQ(runTool({"sh", "-c", command}).exitCode, 0);
    const auto pipedBytes = bytesOf(piped);
    ASSERT_EQ(juce::ByteOrder::littleEndianInt(static_cast<const char*>(pipedBytes.getData()) + 4), 0xffffffffu);
    // sox writes its own stand-in for an unknown length to a pipe: 0x7FFFF000 bytes of data, in whole frames.
    const auto soxPiped = file("sox-piped.wav");
    ASSERT_EQ(runTool({"sh", "-c", "sox -R -r 44100 -c 2 -n -b 24 -t wav - synth 3000s whitenoise | cat > '"
                                       + soxPiped.getFullPathName() + "'"}).exitCode, 0);
    const auto soxBytes = bytesOf(soxPiped);
    const auto* soxBegin = static_cast<const char*>(soxBytes.getData());
    const char dataId[] = "data";
    const auto* soxData = std::search(soxBegin, soxBegin + soxBytes.getSize(), dataId, dataId + 4);
    ASSERT_LT(soxData + 8, soxBegin + soxBytes.getSize());
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(soxData + 4), 0x7ffff000u / 6 * 6);

    // A recorder stopped inside the last frame, and an 8-bit mono file whose unknown size counts 2^32 - 1 samples.
    const auto withUnknownSizes = [this](const char* name, int channels, int bits, size_t bytes) {
        juce::MemoryBlock data(bytes, false);
        for (size_t index = 0; index < bytes; ++index)
            data[index] = static_cast<char>(index * 7);
        auto wav = pcmWav(channels, 8000, bits, data, {}, 0xffffffffu);
        std::memset(static_cast<char*>(wav.getData()) + 4, 0xff, 4);
        writeBytes(file(name), wav);
        return file(name);
    };
    const auto stopped = withUnknownSizes("stopped.wav", 2, 16, 4 * 1000 + 2);
    const auto mono = withUnknownSizes("mono.wav", 1, 8, 2000);
    const auto cutShort = file("cut-short.wav");
    writeBytes(cutShort, pcmWav(2, 8000, 16, juce::MemoryBlock(4000, true), {}, 0xfffffffeu));

    struct Case
    {
        juce::File audio;
        int channels;
        juce::int64 length; // 0: refused as corrupt
    };
    for (const auto& [audio, channels, length] :
         std::vector<Case>{{piped, 2, 3000}, {soxPiped, 2, 3000}, {stopped, 2, 1000}, {mono, 1, 2000}, {cutShort, 2, 0}})
    {
        SCOPED_TRACE(audio.getFileName());
        VxAudioFileReader reader(audio);
        juce::AudioBuffer<float> buffer;
        const auto error = readError(reader, buffer, 0, 0);
        if (length == 0)
        {
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt);
            EXPECT_EQ(reader.getDeclaredLengthInSamples(), 0xfffffffe / 4);
            continue;
        }
        EXPECT_EQ(error, nullptr);
        EXPECT_EQ(reader.getLengthInSamples(), length);
        EXPECT_EQ(reader.getDeclaredLengthInSamples(), length);
        EXPECT_EQ(reader.getReadableLengthInSamples(), length);
        expectSoxSamples(buffer, samplesBySox(audio == piped ? source : audio), channels, 0,
                         static_cast<int>(length), 0.0f);
        EXPECT_NE(readError(reader, buffer, length - 1, 2), nullptr);
    }
}

namespace
{
// Buffer samples 0..count-1 are the long files' pattern from frame first on.
void expectPattern(const juce::AudioBuffer<float>& buffer, juce::int64 first, int count)
{
    ASSERT_GE(buffer.getNumSamples(), count);
    int mismatches = 0;
    for (int i = 0; i < count; ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (buffer.getSample(channel, i) != LongWavFiles::patternSample(first + i, channel) && ++mismatches < 5)
                ADD_FAILURE() << "frame " << first + i << " channel " << channel << ": " << buffer.getSample(channel, i)
                              << " instead of " << LongWavFiles::patternSample(first + i, channel);
    EXPECT_EQ(mismatches, 0);
}

// The chunk header that a walk on past the data chunk by its 32-bit size reads: its identifier, and whether it
// declares more bytes than follow it, as samples read as a size do.
std::pair<std::string, bool> chunkHeaderAt(const juce::File& file, juce::int64 position)
{
    juce::FileInputStream stream(file);
    stream.setPosition(position);
    char id[4] = {};
    stream.read(id, 4);
    const auto size = static_cast<juce::uint32>(stream.readInt());
    return {std::string(id, 4), size > stream.getTotalLength() - stream.getPosition()};
}
} // namespace

// Long high-resolution masters come as RF64, whose sizes its ds64 chunk holds, or written to a pipe with their sizes
// unknown. Their data runs as the ds64 chunk says, or to the end of the file in whole frames; a walk on past it by
// the 32-bit size in its header lands in the samples and takes them for a chunk that runs past the end of the file.
TEST_F(VxAudioFileReaderTest, WavFilesOfGigabytesReadEveryFrameTheyHold)
{
    using namespace LongWavFiles;
    struct Case
    {
        const char* name;
        Layout layout;
    };
    const std::vector<Case> cases{
        {"rf64.wav", {Shape::Rf64, 192000, 32, juce::int64(2800) * 192000}}, // 46 min 40 s in floats, 4.3 GB
        {"ffmpeg-piped.wav", {Shape::FfmpegPipe, 192000, 24, 750000000, 5}}, // 4.5 GB and part of a frame
        {"sox-piped.wav", {Shape::SoxPipe, 192000, 24, juce::int64(1950) * 192000}}, // 32 min 30 s, 2.2 GB
    };
    for (const auto& [name, layout] : cases)
    {
        SCOPED_TRACE(name);
        const auto audio = file(name);
        const auto wav = write(audio, layout);
        ASSERT_LT(bytesOnDisk(audio), 1 << 20);
        const auto [landingId, landingRunsPastTheEnd] = chunkHeaderAt(audio, wav.thirtyTwoBitWalkLanding);
        ASSERT_NE(landingId, "data");
        ASSERT_TRUE(landingRunsPastTheEnd);

        VxAudioFileReader reader(audio);
        EXPECT_EQ(reader.getSampleRate(), layout.sampleRate);
        EXPECT_EQ(reader.getLengthInSamples(), layout.frames);
        EXPECT_EQ(reader.getDeclaredLengthInSamples(), layout.frames);
        EXPECT_EQ(reader.getReadableLengthInSamples(), layout.frames);
        juce::AudioBuffer<float> buffer;
        for (const auto first : wav.stretches)
        {
            SCOPED_TRACE(first);
            ASSERT_EQ(readError(reader, buffer, first, stretchFrames), nullptr);
            expectPattern(buffer, first, stretchFrames);
        }
        const auto pastTheEnd = readError(reader, buffer, layout.frames - 1, 2);
        ASSERT_NE(pastTheEnd, nullptr);
        EXPECT_EQ(pastTheEnd->getErrorCode(), ErrorCode::File::Corrupt);
        audio.deleteFile();
    }

    // A small file as ffmpeg writes it with -rf64 always.
    const auto source = file("source.wav");
    makeNoise(source, 48000, 2, 24, 3000);
    const auto rf64 = file("ffmpeg.rf64.wav");
    ASSERT_EQ(runTool({"ffmpeg", "-v", "error", "-nostdin", "-i", source.getFullPathName(), "-c:a", "pcm_s24le",
                       "-rf64", "always", rf64.getFullPathName()})
                  .exitCode,
              0);
    ASSERT_EQ(std::memcmp(bytesOf(rf64).getData(), "RF64", 4), 0);
    VxAudioFileReader reader(rf64);
    EXPECT_EQ(reader.getSampleRate(), 48000.0);
    EXPECT_EQ(reader.getLengthInSamples(), 3000);
    juce::AudioBuffer<float> buffer;
    ASSERT_EQ(readError(reader, buffer, 0, 0), nullptr);
    expectSoxSamples(buffer, samplesBySox(source), 2, 0, 3000, 0.0f);
}

// An RF64 file cut short inside the data its ds64 chunk declares opens, and reads up to where it was cut; a read
// past that is corrupt.
TEST_F(VxAudioFileReaderTest, Rf64FileCutShortInsideItsDataIsCorruptPastTheCut)
{
    using namespace LongWavFiles;
    const juce::int64 declared = juce::int64(5600) * 192000;
    const juce::int64 held = juce::int64(600) * 1000 * 1000;
    const auto audio = file("cut.wav");
    const auto wav = write(audio, {Shape::Rf64, 192000, 32, held, 0, declared});
    VxAudioFileReader reader(audio);
    EXPECT_EQ(reader.getDeclaredLengthInSamples(), declared);
    EXPECT_LT(reader.getReadableLengthInSamples(), declared);
    juce::AudioBuffer<float> buffer;
    ASSERT_EQ(readError(reader, buffer, wav.stretches.back(), stretchFrames), nullptr);
    expectPattern(buffer, wav.stretches.back(), stretchFrames);
    for (const auto start : {held, declared - stretchFrames})
    {
        const auto error = readError(reader, buffer, start, stretchFrames);
        ASSERT_NE(error, nullptr) << start;
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt) << start;
    }
}

// The format library reads an RF64 file's sizes only from a ds64 chunk that comes first, and takes them as they
// stand: a negative data size gave a negative length, one near 2^63 overflows its arithmetic. Such files are ones no
// format opens.
TEST_F(VxAudioFileReaderTest, Rf64FilesWhoseDs64ChunkIsMissingOrOutOfBoundsAreUnopenable)
{
    const auto source = file("source.wav");
    makeNoise(source, 48000, 2, 16, 100);
    const auto rf64 = file("ffmpeg.rf64.wav");
    ASSERT_EQ(runTool({"ffmpeg", "-v", "error", "-nostdin", "-i", source.getFullPathName(), "-c:a", "pcm_s16le",
                       "-rf64", "always", rf64.getFullPathName()})
                  .exitCode,
              0);
    const auto written = bytesOf(rf64);
    ASSERT_EQ(std::memcmp(static_cast<const char*>(written.getData()) + 12, "ds64", 4), 0);
    constexpr size_t riffSizeAt = 20;
    constexpr size_t dataSizeAt = 28;

    struct Case
    {
        const char* name;
        size_t offset;
        juce::MemoryBlock bytes;
    };
    const auto int64Bytes = [](juce::int64 value) {
        const auto little = juce::ByteOrder::swapIfBigEndian(static_cast<juce::uint64>(value));
        return juce::MemoryBlock(&little, 8);
    };
    const std::vector<Case> cases{
        {"junk-for-ds64.wav", 12, juce::MemoryBlock("JUNK", 4)},
        {"negative-data.wav", dataSizeAt, int64Bytes(-400)},
        {"data-near-2^63.wav", dataSizeAt, int64Bytes(std::numeric_limits<juce::int64>::max() - 3)},
        {"negative-riff.wav", riffSizeAt, int64Bytes(-1)},
    };
    for (const auto& [name, offset, bytes] : cases)
    {
        SCOPED_TRACE(name);
        auto damaged = written;
        damaged.copyFrom(bytes.getData(), static_cast<int>(offset), bytes.getSize());
        writeBytes(file(name), damaged);
        expectUnopenable(file(name));
    }
    EXPECT_EQ(VxAudioFileReader(rf64).getLengthInSamples(), 100);
}

namespace
{
// A chunk whose header declares a size of its own, whatever its body holds.
juce::MemoryBlock chunkDeclaring(const char* id, juce::uint32 declaredSize, const juce::MemoryBlock& body = {})
{
    juce::MemoryOutputStream out;
    out.write(id, 4);
    out.writeInt(static_cast<int>(declaredSize));
    out << body;
    return out.getMemoryBlock();
}

juce::MemoryBlock cueText(juce::uint32 identifier, const char* text)
{
    juce::MemoryOutputStream body;
    body.writeInt(static_cast<int>(identifier));
    body.write(text, std::strlen(text) + 1);
    return body.getMemoryBlock();
}

juce::MemoryBlock associatedData(const std::vector<juce::MemoryBlock>& texts, const char* tail = "")
{
    juce::MemoryOutputStream body;
    body.write("adtl", 4);
    for (const auto& text : texts)
        body << text;
    body.write(tail, std::strlen(tail));
    return chunk("LIST", body.getMemoryBlock());
}

// 100 stereo 16-bit frames that are not silent, so that a reader that takes them for text or headers shows.
juce::MemoryBlock rampFrames()
{
    juce::MemoryOutputStream data;
    for (int frame = 0; frame < 100; ++frame)
    {
        data.writeShort(static_cast<short>(frame * 301));
        data.writeShort(static_cast<short>(-frame * 301));
    }
    return data.getMemoryBlock();
}

struct FormatFields
{
    int tag;
    int channels;
    int blockAlign;
    int bits;
    juce::uint32 channelMask = 0; // written with a WAVE_FORMAT_EXTENSIBLE tag, and the PCM sub-format
    int validBits = 0;
};

// A WAV file of the given format chunk at 48 kHz and the given data bytes, whose data chunk declares its size or
// declaredDataSize.
juce::MemoryBlock wavOfFormat(const FormatFields& fields, const juce::MemoryBlock& data,
                              std::optional<juce::uint32> declaredDataSize = {})
{
    juce::MemoryOutputStream format;
    format.writeShort(static_cast<short>(fields.tag));
    format.writeShort(static_cast<short>(fields.channels));
    format.writeInt(48000);
    format.writeInt(48000 * fields.blockAlign);
    format.writeShort(static_cast<short>(fields.blockAlign));
    format.writeShort(static_cast<short>(fields.bits));
    if (fields.tag == 0xfffe)
    {
        format.writeShort(22);
        format.writeShort(static_cast<short>(fields.validBits));
        format.writeInt(static_cast<int>(fields.channelMask));
        format.write("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    }
    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    body << chunk("fmt ", format.getMemoryBlock());
    body << chunkDeclaring("data", declaredDataSize.value_or(static_cast<juce::uint32>(data.getSize())), data);
    return chunk("RIFF", body.getMemoryBlock());
}
} // namespace

// WAV files as other tools write them, and chunks the format library would misread, each against what sox reads:
// lame's stand-in for an unknown data size, written to a pipe, runs to the end of the file; an RF64 file's ds64 chunk
// of 28 bytes whose table count declares entries it does not hold reads as sox and ffmpeg read it; labels, notes and
// labelled texts shorter than their fixed part or longer than their list are passed over, where the format library
// took the rest of the file for their text, and the file's other labels stay.
TEST_F(VxAudioFileReaderTest, WavFilesOfOtherToolsAndMisshapenCueTextsReadAsSoxReadsThem)
{
    const auto source = file("source.wav");
    makeNoise(source, 44100, 2, 16, 6000);
    const auto lame = file("lame-piped.wav");
    ASSERT_NO_FATAL_FAILURE(writeLameDecodedThroughAPipe(source, lame));
    const auto rf64Counted = file("rf64-table-count-1.wav");
    ASSERT_NO_FATAL_FAILURE(writeRf64DeclaringAnAbsentTable(source, rf64Counted, 1));
    const auto rf64CountedAll = file("rf64-table-count-all.wav");
    ASSERT_NO_FATAL_FAILURE(writeRf64DeclaringAnAbsentTable(source, rf64CountedAll, 0xffffffffu));

    const auto cues = RiffChunks::cueChunk({{1, 0, "data", 0, 0, 0}, {2, 50, "data", 0, 0, 50}});
    const auto goodLabel = chunk("labl", cueText(1, "Side A"));
    const auto shortTexts = file("short-cue-texts.wav");
    const std::vector<juce::MemoryBlock> texts{
        goodLabel,
        chunkDeclaring("ltxt", 4, juce::MemoryBlock("\x02\x00\x00\x00", 4)),
        chunkDeclaring("labl", 2, juce::MemoryBlock("\x02\x00", 2)),
        chunkDeclaring("note", 0),
        chunkDeclaring("ltxt", 16, juce::MemoryBlock(16, true)),
        chunk("labl", cueText(2, "Side B")),
        chunkDeclaring("labl", 0x10000, cueText(2, "Runs on")), // past the end of the list
    };
    writeBytes(shortTexts, pcmWav(2, 44100, 16, rampFrames(), {cues, associatedData(texts)}));
    // The list ends inside the identifier of a label: its last bytes and the next chunk's first read "labl", and the
    // next bytes a size that runs far past the list.
    const auto acrossTheEnd = file("label-across-the-list-end.wav");
    writeBytes(acrossTheEnd, pcmWav(2, 44100, 16, rampFrames(),
                                    {cues, associatedData({goodLabel}, "la"),
                                     chunkDeclaring("bl\x01\x00", 2, juce::MemoryBlock(2, true))}));

    struct Case
    {
        juce::File audio;
        juce::StringPairArray metadata; // of the cue labels, notes and regions
    };
    juce::StringPairArray sideALabelled;
    sideALabelled.set("NumCueLabels", "2");
    sideALabelled.set("CueLabel0Text", "Side A");
    sideALabelled.set("CueLabel1Text", "Side B");
    for (const auto& [audio, cueMetadata] : std::vector<Case>{
             {lame, {}}, {rf64Counted, {}}, {rf64CountedAll, {}}, {shortTexts, sideALabelled}, {acrossTheEnd, {}}})
    {
        SCOPED_TRACE(audio.getFileName());
        const auto sox = samplesBySox(audio);
        const auto frames = static_cast<juce::int64>(sox.size() / 2);
        ASSERT_GT(frames, 0);
        EXPECT_EQ(samplesByFfmpeg(audio), sox);
        VxAudioFileReader reader(audio);
        EXPECT_EQ(reader.getLengthInSamples(), frames);
        EXPECT_EQ(reader.getReadableLengthInSamples(), frames);
        juce::AudioBuffer<float> buffer;
        const auto error = readError(reader, buffer, 0, 0);
        EXPECT_EQ(error, nullptr) << error->getPublicText();
        if (error == nullptr)
            expectSoxSamples(buffer, sox, 2, 0, static_cast<int>(frames), 0.0f);

        const auto metadata = reader.getMetadata();
        juce::StringPairArray cueTexts;
        for (const auto& key : metadata.getAllKeys())
            if (key.startsWith("NumCueLabels") || key.startsWith("NumCueNotes") || key.startsWith("NumCueRegions")
                || key.endsWith("Text"))
                cueTexts.set(key, metadata[key]);
        EXPECT_EQ(cueTexts, cueMetadata) << cueTexts.getDescription();
    }
    EXPECT_EQ(samplesBySox(rf64Counted), samplesBySox(source));
}

// A format chunk is corrupt when its block align is not its channels times the bytes of a sample (its bits rounded
// up to whole bytes), or when it declares more channels than the format library can lay out: the format library lays
// out those of an extensible format as it opens the file, past the range of its channel types (an extensible header
// of 255 channels, 24 bits in a block align of 6, sox's stand-in for an unknown data size). sox and ffmpeg refuse
// such a file or read a block align that does not fit the samples as if it did. 24 bits in containers of 32, 8 bits
// and floats fit and read as before.
TEST_F(VxAudioFileReaderTest, FormatChunksWhoseBlockAlignMisfitsTheirSamplesOrWhoseChannelsCannotBeLaidOutAreCorrupt)
{
    const auto frames = rampFrames();
    juce::MemoryBlock manyChannels(300, false);
    for (size_t index = 0; index < manyChannels.getSize(); ++index)
        manyChannels[index] = static_cast<char>(index * 37);
    struct Refused
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    const std::vector<Refused> refused{
        {"extensible-255-channels.wav", wavOfFormat({0xfffe, 255, 6, 24, 0x3b0003, 24}, manyChannels, 0x7fffeffcu)},
        {"extensible-255-channels-known-size.wav", wavOfFormat({0xfffe, 255, 6, 24, 0x3b0003, 24}, manyChannels)},
        {"stereo16-block-align-6.wav", wavOfFormat({1, 2, 6, 16}, frames)},
        {"stereo16-block-align-2.wav", wavOfFormat({1, 2, 2, 16}, frames)},
        {"float-block-align-4.wav", wavOfFormat({3, 2, 4, 32}, frames)},
        {"extensible-24-bit-block-align-8.wav", wavOfFormat({0xfffe, 2, 8, 24, 3, 24}, frames)},
        {"pcm-130-channels.wav", wavOfFormat({1, 130, 260, 16}, juce::MemoryBlock(260 * 2, true))},
    };
    for (const auto& [name, bytes] : refused)
    {
        SCOPED_TRACE(name);
        writeBytes(file(name), bytes);
        expectUnopenable(file(name));
    }

    // 24-bit samples at the top of 32-bit containers, as the extensible format's valid bits say (sox refuses such a
    // file): the format library reads the containers.
    juce::MemoryOutputStream padded;
    for (int frame = 0; frame < 100; ++frame)
    {
        padded.writeInt(frame * 1000 * 256);
        padded.writeInt(-frame * 1000 * 256);
    }
    const auto containers = file("extensible-24-in-32.wav");
    writeBytes(containers, wavOfFormat({0xfffe, 2, 8, 32, 3, 24}, padded.getMemoryBlock()));
    VxAudioFileReader reader(containers);
    EXPECT_EQ(reader.getLengthInSamples(), 100);
    juce::AudioBuffer<float> buffer;
    ASSERT_EQ(readError(reader, buffer, 0, 0), nullptr);
    EXPECT_EQ(buffer.getSample(0, 99), 99 * 1000 / 8388608.0f);
    EXPECT_EQ(buffer.getSample(1, 99), -99 * 1000 / 8388608.0f);

    const auto eightBit = file("mono8.wav");
    makeNoise(eightBit, 8000, 1, 8, 500);
    VxAudioFileReader eightBitReader(eightBit);
    ASSERT_EQ(readError(eightBitReader, buffer, 0, 0), nullptr);
    expectSoxSamples(buffer, samplesBySox(eightBit), 1, 0, 500, 0.0f);
}

// Where an allocation fails while the format library opens a file (here a large iXML chunk, whose text it reads
// whole), its reader's constructor throws and the base of that reader deletes the stream as it is unwound: the stream
// is deleted once, and the failure reaches the caller.
TEST_F(VxAudioFileReaderTest, AnAllocationThatFailsWhileAFileOpensDeletesItsStreamOnce)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators reserve more address space than the limit leaves";
#endif
    constexpr juce::int64 textBytes = juce::int64(1) << 30;
    auto head = pcmWav(2, 44100, 16, {});
    head.setSize(head.getSize() - 8); // the data chunk follows the text
    const auto riffSize = static_cast<juce::uint32>(head.getSize() + 8 + textBytes + 8 + 400 - 8);
    head.copyFrom(&riffSize, 4, 4);
    head.append("iXML", 4);
    const auto textSize = static_cast<juce::uint32>(textBytes);
    head.append(&textSize, 4);
    const auto large = file("large-ixml.wav");
    writeBytes(large, head);
    std::filesystem::resize_file(large.getFullPathName().toStdString(),
                                 static_cast<std::uintmax_t>(large.getSize() + textBytes));
    {
        juce::FileOutputStream out(large);
        ASSERT_TRUE(out.openedOk());
        out << chunk("data", rampFrames());
    }

    EXPECT_EQ(outcomeWithLittleMemory([&large] { const VxAudioFileReader reader(large); }), 0)
        << "0: the failure reached the caller; 1: the allocation did not fail; negative: ended by that signal";
}

namespace
{
// The stream information block's 36-bit total sample count ends at byte 26 of a FLAC file.
void declareFlacSamples(juce::MemoryBlock& bytes, juce::uint64 samples)
{
    auto* info = static_cast<juce::uint8*>(bytes.getData());
    juce::uint64 packed = 0;
    for (int index = 18; index < 26; ++index)
        packed = (packed << 8) | info[index];
    packed = (packed & ~((juce::uint64(1) << 36) - 1)) | samples;
    for (int index = 25; index >= 18; --index, packed >>= 8)
        info[index] = static_cast<juce::uint8>(packed & 0xff);
}

// The granule position of an Ogg file's last page, with the page's checksum made to fit.
void declareOggGranule(juce::MemoryBlock& bytes, juce::uint64 granule)
{
    const auto pages = oggPages(bytes);
    ASSERT_FALSE(pages.empty());
    auto* data = static_cast<juce::uint8*>(bytes.getData()) + pages.back().start;
    for (int index = 0; index < 8; ++index)
        data[6 + index] = static_cast<juce::uint8>(granule >> (8 * index));
    fitOggPageChecksum(bytes, pages.back());
}
} // namespace

// A compressed file may declare any length too: its readable length is what its bytes can hold in the densest
// coding of its format (a FLAC frame of 65,536 samples in 11 bytes).
TEST_F(VxAudioFileReaderTest, CompressedFileDeclaringMoreThanItsBytesCanHoldIsRefusedBeforeTheBufferGrows)
{
    const auto real = file("real.flac");
    makeNoise(real, 44100, 2, 16, 4000);
    auto bytes = bytesOf(real);
    ASSERT_GT(bytes.getSize(), 26u);
    declareFlacSamples(bytes, 0x7fffffffu);
    const auto claims = file("claims.flac");
    writeBytes(claims, bytes);

    VxAudioFileReader reader(claims);
    EXPECT_EQ(reader.getLengthInSamples(), 0x7fffffff);
    const auto holdable = (static_cast<juce::int64>(bytes.getSize()) / 11 + 1) * 65536;
    EXPECT_LE(reader.getReadableLengthInSamples(), holdable);
    expectOnlyReadableLengthsRead(reader, holdable, 4000);
}

// A FLAC file that declares more samples than its frames hold: what its frames hold reads as before, anything past
// them is corrupt, not silence, wherever the read starts.
TEST_F(VxAudioFileReaderTest, FlacReadsPastItsLastFrameAreCorrupt)
{
    const auto real = file("real.flac");
    makeNoise(real, 44100, 2, 16, 4000);
    auto bytes = bytesOf(real);
    ASSERT_GT(bytes.getSize(), 26u);
    declareFlacSamples(bytes, 100000);
    const auto claims = file("claims-more.flac");
    writeBytes(claims, bytes);

    VxAudioFileReader reader(claims);
    ASSERT_EQ(reader.getLengthInSamples(), 100000);
    for (const auto& [start, count] : std::vector<std::pair<juce::int64, juce::int64>>{
             {0, 0}, {0, 8000}, {3990, 20}, {4000, 100}, {50000, 100}, {99000, 1000}})
    {
        juce::AudioBuffer<float> buffer;
        const auto error = readError(reader, buffer, start, count);
        ASSERT_NE(error, nullptr) << start << " " << count;
        EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt) << start << " " << count;
    }

    juce::AudioBuffer<float> buffer;
    VxAudioFileReader fresh(claims);
    EXPECT_EQ(readError(fresh, buffer, 3990, 10), nullptr);
    EXPECT_EQ(readError(fresh, buffer, 0, 4000), nullptr);
}

// An Ogg Vorbis file's length is its last page's granule position, which may declare any number: its readable
// length is what its packets can give, each at most half the long block size its header declares.
TEST_F(VxAudioFileReaderTest, OggDeclaringMoreThanItsPacketsCanGiveIsRefusedBeforeTheBufferGrows)
{
    const auto real = file("real.ogg");
    makeNoise(real, 44100, 2, 16, 40000, {}, "0.3");
    auto bytes = bytesOf(real);
    declareOggGranule(bytes, 0x7fffffff);
    const auto claims = file("claims.ogg");
    writeBytes(claims, bytes);

    VxAudioFileReader reader(claims);
    EXPECT_EQ(reader.getLengthInSamples(), 0x7fffffff);
    const auto readable = reader.getReadableLengthInSamples();
    EXPECT_GE(readable, 40000);
    // Some dozens of packets of at most 1,024 samples each, where the file's bytes alone would allow tens of millions.
    EXPECT_LT(readable, 400000);
    expectOnlyReadableLengthsRead(reader, readable, 40000);
}

namespace
{
// The Ogg file without its last page, and with the page before it made to end inside a packet: one more segment of
// 255 bytes, taken from the last page, says the packet goes on in a page that never comes.
juce::MemoryBlock endingInsideItsLastPacket(const juce::MemoryBlock& bytes)
{
    constexpr std::size_t headerSize = 27;
    const auto pages = oggPages(bytes);
    EXPECT_GE(pages.size(), 2u);
    if (pages.size() < 2)
        return bytes;
    const auto page = pages[pages.size() - 2];
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    const std::size_t segments = data[page.start + headerSize - 1];
    juce::MemoryOutputStream out;
    out.write(data, page.start + headerSize - 1);
    out.writeByte(static_cast<char>(segments + 1));
    out.write(data + page.start + headerSize, segments);
    out.writeByte(static_cast<char>(255));
    out.write(data + page.start + headerSize + segments, page.size - headerSize - segments);
    out.write(data + pages.back().start + headerSize + data[pages.back().start + headerSize - 1], 255);
    auto cut = out.getMemoryBlock();
    fitOggPageChecksum(cut, {page.start, page.size + 1 + 255});
    return cut;
}
} // namespace

// An Ogg Vorbis stream need not flag its last page: one without the flag, as captures of a live stream end, reads as
// the same stream with it. A stream cut inside a page, or after a page that leaves its last packet unfinished, has
// lost its end and is corrupt, whatever its last whole page declares.
TEST_F(VxAudioFileReaderTest, OggStreamsReadWholeWithOrWithoutTheEndFlagAndAreCorruptWhenCutInsideAPageOrPacket)
{
    constexpr int length = 132301;
    const auto sine = file("sine.ogg");
    ASSERT_EQ(runTool({"sox", "-D", "-r", "44100", "-n", "-c", "2", sine.getFullPathName(), "synth",
                       juce::String(length) + "s", "sine", "1000", "vol", "0.5"})
                  .exitCode,
              0);
    const auto flagged = bytesOf(sine);
    const auto pages = oggPages(flagged);
    ASSERT_GE(pages.size(), 4u);
    const auto last = pages.back();
    ASSERT_EQ(last.start + last.size, flagged.getSize());
    const auto half = flagged.getSize() / 2;
    for (const auto& page : pages)
        ASSERT_NE(page.start, half) << "the half ends inside a page";
    const auto cutAt = [&](std::size_t size) { return juce::MemoryBlock(flagged.getData(), size); };

    VxAudioFileReader reference(sine);
    juce::AudioBuffer<float> whole;
    ASSERT_EQ(readError(reference, whole, 0, 0), nullptr);
    ASSERT_EQ(whole.getNumSamples(), length);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool reads;
    };
    const std::vector<Case> cases{
        {"flagged.ogg", flagged, true},
        {"unflagged.ogg", withoutEndOfStreamFlag(flagged), true},
        {"first-half.ogg", cutAt(half), false},
        {"cut-inside-the-last-page.ogg", cutAt(last.start + last.size - 100), false},
        {"cut-inside-the-last-page-header.ogg", cutAt(last.start + 10), false},
        {"cut-inside-the-last-packet.ogg", endingInsideItsLastPacket(flagged), false},
    };
    for (const auto& [name, bytes, reads] : cases)
    {
        SCOPED_TRACE(name);
        const auto ogg = file(name);
        writeBytes(ogg, bytes);
        VxAudioFileReader reader(ogg);
        juce::AudioBuffer<float> buffer;
        if (!reads)
        {
            EXPECT_EQ(reader.getReadableLengthInSamples(), 0);
            const auto error = readError(reader, buffer, 0, 1);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->getErrorCode(), ErrorCode::File::Corrupt);
            continue;
        }
        const auto error = readError(reader, buffer, 0, 0);
        EXPECT_EQ(reader.getLengthInSamples(), length);
        EXPECT_EQ(reader.getReadableLengthInSamples(), length);
        ASSERT_EQ(error, nullptr);
        ASSERT_EQ(buffer.getNumSamples(), length);
        expectSamplesOf(buffer, whole, 0, length);
    }
}

// A cue label that is no UTF-8, as older tools write it in Latin-1, is read as Latin-1: JUCE's strings would read
// past the end of its invalid sequence wherever the title goes.
TEST_F(VxAudioFileReaderTest, MetadataTextsThatAreNoUtf8AreReadAsLatin1)
{
    const auto labelled = file("labelled.wav");
    const std::vector<juce::MemoryBlock> chunks{RiffChunks::cueChunk({{1, 0, "data", 0, 0, 0}}),
                                                RiffChunks::associatedDataList({{1, "Caf\xe9 \xff"}}, {})};
    writeBytes(labelled, pcmWav(2, 44100, 16, juce::MemoryBlock(400, true), chunks));

    const auto metadata = VxAudioFileReader(labelled).getMetadata();
    EXPECT_EQ(metadata["NumCueLabels"], "1");
    EXPECT_EQ(metadata["CueLabel0Text"], juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9 \xc3\xbf")));
}

// The format library allocates a chunk at its declared size when it opens a WAV file: a chunk that declares more
// than the file holds makes the file one no format opens, instead of gigabytes allocated for a few bytes.
TEST_F(VxAudioFileReaderTest, ChunksDeclaredLongerThanTheFileMakeItUnopenable)
{
    juce::MemoryBlock cueHeader;
    cueHeader.append("cue ", 4);
    const juce::uint32 declared = 0xF0000000u;
    cueHeader.append(&declared, 4);
    cueHeader.append("\x01\x00\x00\x00", 4);
    auto bytes = pcmWav(2, 44100, 16, juce::MemoryBlock(400, true));
    bytes.append(cueHeader.getData(), cueHeader.getSize());
    // The RIFF chunk holds the cue chunk's header, as in a file cut short inside the cue chunk.
    const auto riffSize = static_cast<juce::uint32>(bytes.getSize() - 8);
    bytes.copyFrom(&riffSize, 4, 4);
    const auto claims = file("claims-cue.wav");
    writeBytes(claims, bytes);
    expectUnopenable(claims);

    // Sample data that ends early is the reading's business, as before.
    EXPECT_EQ(VxAudioFileReader(stereoNoise()).getSampleRate(), 44100.0);
}

// Bytes after the end the RIFF chunk declares are no chunks: the format library does not read them, and a tag some
// tools append there (ID3v1: "TAG" and a title where a chunk's size would be) leaves the file as it is.
TEST_F(VxAudioFileReaderTest, BytesAfterTheRiffChunkAreNoChunks)
{
    juce::MemoryBlock samples(4 * 100, false);
    for (size_t index = 0; index < samples.getSize(); ++index)
        samples[index] = static_cast<char>(index * 13);
    auto bytes = pcmWav(2, 44100, 16, samples);
    juce::MemoryBlock tag(128, true);
    tag.copyFrom("TAGSong of the Lathe", 0, 20);
    bytes.append(tag.getData(), tag.getSize());
    const auto tagged = file("tagged.wav");
    writeBytes(tagged, bytes);

    VxAudioFileReader reader(tagged);
    EXPECT_EQ(reader.getSampleRate(), 44100.0);
    EXPECT_EQ(reader.getLengthInSamples(), 100);
    juce::AudioBuffer<float> buffer;
    ASSERT_EQ(readError(reader, buffer, 0, 0), nullptr);
    expectSoxSamples(buffer, samplesBySox(tagged), 2, 0, 100, 0.0f);
}

namespace
{
void appendBigEndian(juce::MemoryBlock& bytes, juce::uint32 value, int byteCount)
{
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
    {
        const auto byte = static_cast<char>((value >> shift) & 0xff);
        bytes.append(&byte, 1);
    }
}

void appendAiffChunk(juce::MemoryBlock& bytes, const char* id, const juce::MemoryBlock& body)
{
    bytes.append(id, 4);
    appendBigEndian(bytes, static_cast<juce::uint32>(body.getSize()), 4);
    bytes.append(body.getData(), body.getSize());
    if (body.getSize() % 2 != 0)
        bytes.append("", 1);
}

// A 16-bit stereo AIFF file at 44.1 kHz of 100 silent samples with a marker chunk that declares markerCount
// markers and holds the named ones (each at position 10 times its number) and a comment chunk that declares
// commentCount comments and holds none.
juce::MemoryBlock aiffWithMarkers(juce::uint32 markerCount, const juce::StringArray& names, juce::uint32 commentCount)
{
    juce::MemoryBlock common;
    appendBigEndian(common, 2, 2);
    appendBigEndian(common, 100, 4);
    appendBigEndian(common, 16, 2);
    common.append("\x40\x0e\xac\x44\x00\x00\x00\x00\x00\x00", 10);

    juce::MemoryBlock markers;
    appendBigEndian(markers, markerCount, 2);
    for (int index = 0; index < names.size(); ++index)
    {
        appendBigEndian(markers, static_cast<juce::uint32>(index + 1), 2);
        appendBigEndian(markers, static_cast<juce::uint32>(10 * (index + 1)), 4);
        const auto name = names[index].toStdString();
        appendBigEndian(markers, static_cast<juce::uint32>(name.size()), 1);
        markers.append(name.data(), name.size());
        if (name.size() % 2 == 0)
            markers.append("", 1);
    }
    juce::MemoryBlock comments;
    appendBigEndian(comments, commentCount, 2);

    juce::MemoryBlock sound(8 + 100 * 4, true);
    juce::MemoryBlock form;
    form.append("AIFF", 4);
    appendAiffChunk(form, "COMM", common);
    appendAiffChunk(form, "MARK", markers);
    appendAiffChunk(form, "COMT", comments);
    appendAiffChunk(form, "SSND", sound);
    juce::MemoryBlock bytes;
    appendAiffChunk(bytes, "FORM", form);
    return bytes;
}
} // namespace

// The format library reads every marker and comment an AIFF file declares, past its end: a few hundred bytes that
// declare 65,535 of them took seconds to open, and again for each track cut from the file. Such a file is one no
// format opens; markers that the file holds are read as before.
TEST_F(VxAudioFileReaderTest, AiffDeclaringMoreMarkersOrCommentsThanItHoldsIsUnopenable)
{
    const juce::StringArray names{"Opening", "Second", "Last"};
    const auto held = file("held.aiff");
    writeBytes(held, aiffWithMarkers(3, names, 0));
    const VxAudioFileReader heldReader(held);
    EXPECT_EQ(heldReader.getSampleRate(), 44100.0);
    EXPECT_EQ(heldReader.getLengthInSamples(), 100);
    const auto metadata = heldReader.getMetadata();
    EXPECT_EQ(metadata["NumCuePoints"], "3");
    EXPECT_EQ(metadata["CueLabel2Text"], "Last");
    EXPECT_EQ(metadata["Cue1Offset"], "20");

    struct Case
    {
        const char* name;
        juce::uint32 markers;
        juce::uint32 comments;
    };
    for (const auto& [name, markers, comments] : {Case{"markers.aiff", 65535, 0}, Case{"four-markers.aiff", 4, 0},
                                                  Case{"comments.aiff", 3, 65535}, Case{"one-comment.aiff", 3, 1}})
    {
        SCOPED_TRACE(name);
        const auto claims = file(name);
        writeBytes(claims, aiffWithMarkers(markers, names, comments));
        expectUnopenable(claims);
    }
}

TEST_F(VxAudioFileReaderTest, EmptyFileReadsNothingAndLeavesTheBufferAlone)
{
    const auto empty = file("empty.wav");
    writeBytes(empty, pcmWav(2, 44100, 16, {}));
    VxAudioFileReader reader(empty);
    EXPECT_EQ(reader.getSampleRate(), 44100.0);
    EXPECT_EQ(reader.getLengthInSamples(), 0);

    juce::AudioBuffer<float> buffer(1, 3);
    buffer.setSample(0, 2, 0.25f);
    EXPECT_EQ(readError(reader, buffer, 0, 0), nullptr);
    EXPECT_EQ(buffer.getNumChannels(), 1);
    EXPECT_EQ(buffer.getNumSamples(), 3);
    EXPECT_EQ(buffer.getSample(0, 2), 0.25f);
}

namespace
{
// An MPEG-1 Layer III frame of 128 kbit/s at 44.1 kHz in joint stereo whose side information and data are all
// zero, so silence: modeExtension 2 is mid/side stereo, 1 intensity stereo.
juce::MemoryBlock silentMpegFrame(int modeExtension)
{
    constexpr int frameBytes = 417;
    juce::MemoryBlock frame(frameBytes, true);
    auto* bytes = static_cast<juce::uint8*>(frame.getData());
    bytes[0] = 0xff;
    bytes[1] = 0xfb;
    bytes[2] = 0x90;
    bytes[3] = static_cast<juce::uint8>(0x40 | (modeExtension << 4));
    return frame;
}

// An encoder's information frame whose header declares padding, so one byte more than the decoder jumps when it
// takes the frame for an information tag.
juce::MemoryBlock mpegInfoFrameOneByteShort()
{
    auto frame = silentMpegFrame(0);
    static_cast<juce::uint8*>(frame.getData())[2] |= 0x02;
    frame.copyFrom("Info", 36, 4);
    return frame;
}

juce::MemoryBlock mpegFrames(const std::vector<juce::MemoryBlock>& parts)
{
    juce::MemoryBlock bytes;
    for (const auto& part : parts)
        bytes.append(part.getData(), part.getSize());
    return bytes;
}

// Found by fuzzing the import: junk, then a frame of MPEG-2 Layer III in intensity stereo whose right channel holds
// data in its last scale-factor band, on which the format library's decoder wrote past its sample buffer.
const juce::uint8 fuzzedIntensityStereoFrame[] = {
  0x52, 0xff, 0x46, 0x46, 0x8e, 0x24, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45,
  0x4a, 0x55, 0x4e, 0x4b, 0x34, 0x00, 0x00, 0x00, 0xff, 0xff, 0x7e, 0xff,
  0x14, 0xeb, 0x6a, 0x99, 0x00, 0x00, 0x00, 0x5c, 0x00, 0x00, 0x00, 0x00,
  0x00, 0x00, 0x66, 0x6d, 0xb1, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
  0x02, 0x00, 0x44, 0xac, 0x00, 0x00, 0x10, 0xb1, 0x02, 0x00, 0x04, 0x00,
  0x10, 0x00, 0x73, 0x6d, 0x3b, 0x70, 0x6c, 0x3c, 0x00, 0x00, 0x00, 0xc8,
  0xf5, 0xc8, 0xcb, 0x6b, 0xc3, 0xe2, 0xcd, 0xa9, 0xc1, 0xef, 0xcf, 0x86,
  0xc0, 0x1b, 0xd2, 0x06, 0xc0, 0x65, 0xd4, 0x2a, 0xc0, 0xca, 0xd6, 0xf0,
  0xc0, 0x4a, 0xd9, 0x58, 0xc2, 0xe2, 0xdb, 0x5e, 0xc4, 0x92, 0xde, 0xfd,
  0xc6, 0x57, 0xe1, 0x2d, 0xca, 0x30, 0xe4, 0x18, 0x18, 0x18, 0x18, 0x18,
  0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
  0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
  0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
  0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
  0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18,
  0x18, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16, 0x16,
  0x16, 0x16, 0x16, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16,
  0x16, 0x16, 0x16, 0x3f, 0x75, 0xf1, 0x22, 0x3f, 0x4e, 0xeb, 0x88, 0x3e,
  0x5d, 0xe5, 0xc5, 0x3d, 0xb0, 0xdf, 0xdb, 0x3c, 0x55, 0xda, 0xca, 0x3b,
  0x5b, 0xd5, 0x93, 0x3a, 0xce, 0xd0, 0x37, 0x39, 0xb9, 0xcc, 0xb6, 0x37,
  0x28, 0xc9, 0x11, 0x36, 0x23, 0xc6, 0x49, 0x34, 0xb2, 0xc3, 0x60, 0x32,
  0xdb, 0xc1, 0x57, 0xc0, 0x77, 0xf0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf3,
  0xc0, 0x58, 0xe8, 0xdb, 0x31, 0xf0, 0x5d, 0x03, 0x00, 0xf3, 0x21, 0xe7,
  0x76, 0xf6, 0x24, 0xf0, 0x5d, 0x03, 0x00, 0xf3, 0x21, 0xe7, 0x76, 0xf6,
  0x24, 0xed, 0xa3, 0xf9, 0x57, 0xed, 0xd4, 0xfc, 0xaa, 0xf9, 0x07, 0x09,
  0xf2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0c, 0x6d, 0xff,
  0x66, 0xff, 0xff, 0xff, 0xff, 0xff, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00,
  0xf0, 0x97, 0x09, 0xf7, 0x12, 0xbe, 0x0c, 0xf9, 0x18, 0xdc, 0x0f, 0xbb,
  0x1e, 0xf0, 0x12, 0x2f, 0x24, 0xf8, 0x15, 0x46, 0x0b, 0xd3, 0x29, 0xf2,
  0x18, 0xf3, 0x2d, 0xdd, 0x1b, 0x2b, 0x32, 0x1b, 0x36, 0x00, 0x00
};
} // namespace

// The format library's MPEG decoder applies intensity stereo with band tables that run past its sample buffer and
// overwrote its memory on a crafted file. A file in which the decoder would meet a frame in intensity stereo is one
// no format opens, wherever the decoder's search for frames finds it; frames in mid/side stereo, and a header-like
// pattern inside a frame's data, leave the file readable.
TEST_F(VxAudioFileReaderTest, MpegFilesWithIntensityStereoFramesAreUnopenable)
{
    const auto midSide = silentMpegFrame(2);
    const auto intensity = silentMpegFrame(1);
    juce::MemoryBlock midSideHidingAHeader(midSide);
    midSideHidingAHeader.copyFrom(intensity.getData(), 200, 4);
    const juce::MemoryBlock junk(100, true);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool opens;
    };
    const std::vector<Case> cases{
        {"mid-side.mp3", mpegFrames({midSide, midSide, midSide, midSide}), true},
        {"header-in-data.mp3", mpegFrames({midSide, midSideHidingAHeader, midSide, midSide}), true},
        {"intensity.mp3", mpegFrames({midSide, midSide, intensity, midSide}), false},
        {"intensity-after-junk.mp3", mpegFrames({midSide, midSide, junk, intensity}), false},
        {"intensity-behind-info-tag.mp3", mpegFrames({mpegInfoFrameOneByteShort(), intensity, midSide}), false},
        {"fuzzed.mp3", juce::MemoryBlock(fuzzedIntensityStereoFrame, sizeof(fuzzedIntensityStereoFrame)), false},
    };
    for (const auto& [name, bytes, opens] : cases)
    {
        SCOPED_TRACE(name);
        const auto mpeg = file(name);
        writeBytes(mpeg, bytes);
        VxAudioFileReader reader(mpeg);
        juce::AudioBuffer<float> buffer;
        const auto error = readError(reader, buffer, 0, 0);
        if (opens)
        {
            EXPECT_EQ(reader.getSampleRate(), 44100.0);
            EXPECT_EQ(error, nullptr);
            EXPECT_GT(buffer.getNumSamples(), 0);
            EXPECT_EQ(buffer.getMagnitude(0, buffer.getNumSamples()), 0.0f);
        }
        else
        {
            EXPECT_EQ(reader.getSampleRate(), -1.0);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error->getErrorCode(), ErrorCode::File::InvalidFormat);
        }
    }
}

namespace
{
// The frames an encoder's information tag counts, or -1 when the file holds no such count.
juce::int64 framesInInformationTag(const juce::File& mpeg)
{
    juce::MemoryBlock bytes;
    if (!mpeg.loadFileAsData(bytes))
        return -1;
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    for (const char* tag : {"Xing", "Info"})
        for (size_t at = 0; at + 12 <= bytes.getSize(); ++at)
            if (std::memcmp(data + at, tag, 4) == 0 && (data[at + 7] & 1) != 0)
                return (juce::int64(data[at + 8]) << 24) | (data[at + 9] << 16) | (data[at + 10] << 8) | data[at + 11];
    return -1;
}
} // namespace

// Files as an encoder writes them without its information frame, with an ID3v2 tag, in joint stereo and mono, at
// the rates of MPEG-1 (1,152 samples a frame) and of MPEG-2 (576): read as the sine they carry, as long as the frames
// the encoder counts in the information frame of the same file written with one, whole and from a point inside.
TEST_F(VxAudioFileReaderTest, EncodedMpegFilesWithoutInformationFrameGiveEveryFramesSamples)
{
    struct Case
    {
        const char* name;
        int sampleRate;
        int channels;
        juce::StringArray options;
        int samplesPerFrame;
    };
    const std::vector<Case> cases{
        {"untagged.mp3", 44100, 2, {"-b", "128", "-t"}, 1152},
        {"untagged-mono.mp3", 48000, 1, {"-m", "m", "-t"}, 1152},
        {"low-rate-untagged.mp3", 22050, 1, {"-m", "m", "-b", "64", "-t"}, 576},
    };
    for (const auto& [name, sampleRate, channels, options, samplesPerFrame] : cases)
    {
        SCOPED_TRACE(name);
        const auto sine = file(juce::String(name) + ".wav");
        ASSERT_EQ(runTool({"sox", "-D", "-n", "-r", juce::String(sampleRate), "-c", juce::String(channels), "-b", "16",
                           sine.getFullPathName(), "synth", "1", "sine", "1000", "vol", "0.5"})
                      .exitCode,
                  0);
        const auto encode = [&](const juce::File& mpeg, juce::StringArray encoderOptions) {
            juce::StringArray arguments{"lame", "--quiet", "--tt", "Sine", "--add-id3v2"};
            arguments.addArray(encoderOptions);
            arguments.addArray({sine.getFullPathName(), mpeg.getFullPathName()});
            return runTool(arguments).exitCode;
        };
        const auto mpeg = file(name);
        ASSERT_EQ(encode(mpeg, options), 0);
        // The same frames with the encoder's information frame, which counts them.
        const auto tagged = file(juce::String("tagged-") + name);
        auto taggedOptions = options;
        taggedOptions.removeString("-t");
        ASSERT_EQ(encode(tagged, taggedOptions), 0);
        const auto frames = framesInInformationTag(tagged);
        ASSERT_GT(frames, 0);

        VxAudioFileReader reader(mpeg);
        EXPECT_EQ(reader.getSampleRate(), sampleRate);
        const auto length = frames * samplesPerFrame;
        EXPECT_EQ(reader.getLengthInSamples(), length);
        EXPECT_EQ(reader.getDeclaredLengthInSamples(), length);

        juce::AudioBuffer<float> whole;
        ASSERT_EQ(readError(reader, whole, 0, 0), nullptr);
        ASSERT_EQ(whole.getNumSamples(), length);
        // The middle half, clear of the encoder's delay and padding.
        const int start = sampleRate / 4;
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR(whole.getRMSLevel(channel, start, sampleRate / 2), 0.5f / std::sqrt(2.0f), 0.02f);

        // Behind the position the whole read left, then ahead of it.
        for (const int rangeStart : {start + 123, start + 5 * samplesPerFrame + 7})
        {
            juce::AudioBuffer<float> range;
            ASSERT_EQ(readError(reader, range, rangeStart, 1000), nullptr);
            expectSamplesOf(range, whole, rangeStart, 1000);
        }
    }
}

namespace
{
// The largest root-mean-square difference, over blocks of 1,024 samples, between a channel and the sine of 1 kHz
// and amplitude 0.5 that starts at sample 0. The coding of the files below stays under 0.02; the same sine one
// sample late differs by 0.045 or more at these rates.
float largestBlockErrorAgainstSine(const juce::AudioBuffer<float>& buffer, int channel, int length, double sampleRate)
{
    constexpr int blockSize = 1024;
    double largest = 0.0;
    for (int block = 0; block < length; block += blockSize)
    {
        const int end = std::min(length, block + blockSize);
        double sum = 0.0;
        for (int index = block; index < end; ++index)
        {
            const double expected = 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * index / sampleRate);
            const double difference = buffer.getSample(channel, index) - expected;
            sum += difference * difference;
        }
        largest = std::max(largest, std::sqrt(sum / (end - block)));
    }
    return static_cast<float>(largest);
}
} // namespace

// Files whose information frame carries the encoder's delay and padding, as LAME and FFmpeg write them: at 44.1 and
// 48 kHz and at an MPEG-2 rate, at a constant and a variable bit rate, with and without an ID3v2 tag. The track is
// the source: as long as the sine that went in, and in phase with it from its first sample to its last, whole and
// from points inside.
TEST_F(VxAudioFileReaderTest, EncodedMpegFilesWithTheEncodersDelaysReadAsTheSourceInLengthAndPhase)
{
    struct Case
    {
        const char* name;
        int sampleRate;
        int channels;
        int length;
        juce::StringArray encoder; // "in" and "out" stand for the source and the file
    };
    const std::vector<Case> cases{
        {"constant.mp3", 44100, 2, 132301, {"lame", "--quiet", "-b", "192", "in", "out"}},
        {"constant-id3.mp3", 44100, 2, 132301,
         {"lame", "--quiet", "-b", "192", "--add-id3v2", "--tt", "Sine", "in", "out"}},
        {"variable.mp3", 44100, 2, 132301, {"lame", "--quiet", "-V", "2", "in", "out"}},
        {"constant-48k-id3.mp3", 48000, 2, 144007,
         {"lame", "--quiet", "-b", "256", "--add-id3v2", "--tt", "Sine", "in", "out"}},
        {"variable-48k-id3.mp3", 48000, 2, 144007,
         {"lame", "--quiet", "-V", "2", "--add-id3v2", "--tt", "Sine", "in", "out"}},
        {"mono-48k.mp3", 48000, 1, 144007, {"lame", "--quiet", "-m", "m", "-b", "128", "in", "out"}},
        {"low-rate.mp3", 22050, 2, 66151, {"lame", "--quiet", "-m", "j", "-b", "96", "in", "out"}},
        {"ffmpeg.mp3", 44100, 2, 132301,
         {"ffmpeg", "-nostdin", "-v", "quiet", "-i", "in", "-c:a", "libmp3lame", "-b:a", "192k", "out"}},
    };
    for (const auto& [name, sampleRate, channels, length, encoder] : cases)
    {
        SCOPED_TRACE(name);
        const auto sine = file(juce::String(name) + ".wav");
        ASSERT_EQ(runTool({"sox", "-D", "-r", juce::String(sampleRate), "-n", "-c", juce::String(channels), "-b", "16",
                           sine.getFullPathName(), "synth", juce::String(length) + "s", "sine", "1000", "vol", "0.5"})
                      .exitCode,
                  0);
        const auto mpeg = file(name);
        auto arguments = encoder;
        arguments.set(arguments.indexOf("in"), sine.getFullPathName());
        arguments.set(arguments.indexOf("out"), mpeg.getFullPathName());
        ASSERT_EQ(runTool(arguments).exitCode, 0);

        VxAudioFileReader reader(mpeg);
        EXPECT_EQ(reader.getSampleRate(), sampleRate);
        EXPECT_EQ(reader.getLengthInSamples(), length);
        EXPECT_EQ(reader.getReadableLengthInSamples(), length);

        juce::AudioBuffer<float> whole;
        ASSERT_EQ(readError(reader, whole, 0, 0), nullptr);
        ASSERT_EQ(whole.getNumSamples(), length);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_LT(largestBlockErrorAgainstSine(whole, channel, length, sampleRate), 0.025f) << channel;

        // Behind the position the whole read left, then ahead of it, and up to the last sample.
        for (const int rangeStart : {0, 4321, length - 1000})
        {
            juce::AudioBuffer<float> range;
            ASSERT_EQ(readError(reader, range, rangeStart, 1000), nullptr);
            expectSamplesOf(range, whole, rangeStart, 1000);
        }
    }
}

// Layer I frames give 384 samples each; the format library counts 1,152 for them too.
TEST_F(VxAudioFileReaderTest, MpegLayerOneFramesGiveTheirSamples)
{
    // 32 kbit/s at 44.1 kHz in mono: 32 bytes, whose allocations are all zero, so silence.
    juce::MemoryBlock frame(32, true);
    frame.copyFrom("\xff\xff\x10\xc0", 0, 4);
    constexpr int frameCount = 20;
    const auto mpeg = file("layer1.mp3");
    writeBytes(mpeg, mpegFrames(std::vector<juce::MemoryBlock>(frameCount, frame)));

    VxAudioFileReader reader(mpeg);
    EXPECT_EQ(reader.getSampleRate(), 44100.0);
    EXPECT_EQ(reader.getLengthInSamples(), frameCount * 384);
    juce::AudioBuffer<float> whole;
    ASSERT_EQ(readError(reader, whole, 0, 0), nullptr);
    EXPECT_EQ(whole.getNumSamples(), frameCount * 384);
    EXPECT_EQ(whole.getMagnitude(0, whole.getNumSamples()), 0.0f);
}
