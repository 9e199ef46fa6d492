/*
 * Makes, decodes, patches and measures audio files for tests, partly by running sox, soxi, lame
 * and ffmpeg, partly by putting bytes together in memory. Helpers that need a tool go through
 * runTool() and turn a non-zero exit code into a test failure. An ASSERT leaves only the function
 * it stands in, so the caller of a void helper runs on after a failure. The fixture at the end
 * creates translation, messages and error handling in that order and destroys them in reverse.
 */
#include "AudioTestFiles.h"

#include "Infrastructure/ErrorHandler/VxErrorHandler.h"

#include <cstring>
#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace AudioTestFiles
{
// A tool that cannot be started gives the default result, whose exit code of -1 fails a caller's
// comparison with 0.
ToolResult runTool(const juce::StringArray& arguments, bool withErrorOutput)
{
    juce::ChildProcess process;
    const int streams = juce::ChildProcess::wantStdOut | (withErrorOutput ? juce::ChildProcess::wantStdErr : 0);
    if (!process.start(arguments, streams))
        return {};
    ToolResult result;
    // The output is drained before the wait, since a tool that fills its pipe would block and
    // never finish. The wait is limited to 60000 ms.
    result.output = process.readAllProcessOutput().toStdString();
    process.waitForProcessToFinish(60000);
    result.exitCode = static_cast<int>(process.getExitCode());
    return result;
}

void makeNoise(const juce::File& file, int sampleRate, int channels, int bits, int samples,
               const juce::StringArray& encoding, const char* volume)
{
    // For sox, options before -n describe the null input and those after it the output file, so
    // bit depth and encoding follow it. The "s" behind the length makes it a count of samples
    // instead of seconds.
    juce::StringArray arguments{
        "sox", "-R", "-r", juce::String(sampleRate), "-c", juce::String(channels), "-n", "-b", juce::String(bits)};
    arguments.addArray(encoding);
    arguments.addArray(
        juce::StringArray{file.getFullPathName(), "synth", juce::String(samples) + "s", "whitenoise", "vol", volume});
    const auto result = runTool(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

namespace
{
// The native 32-bit floats a decoder wrote to the file, which goes.
std::vector<float> takeFloats(const juce::File& raw)
{
    const auto bytes = bytesOf(raw);
    raw.deleteFile();
    // The division drops an incomplete float at the end, and the copy avoids reading floats
    // through a byte pointer.
    std::vector<float> samples(bytes.getSize() / sizeof(float));
    std::memcpy(samples.data(), bytes.getData(), samples.size() * sizeof(float));
    return samples;
}
} // namespace

std::vector<float> samplesBySox(const juce::File& file)
{
    const auto raw = file.getSiblingFile(file.getFileName() + ".f32");
    // -D turns off dithering, which would add noise to the decoded values.
    const auto result = runTool({"sox", "-D", file.getFullPathName(), "-t", "f32", raw.getFullPathName()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return takeFloats(raw);
}

std::vector<float> samplesByFfmpeg(const juce::File& file)
{
    const auto raw = file.getSiblingFile(file.getFileName() + ".ffmpeg.f32");
    // -nostdin keeps ffmpeg away from the input of the test process. With "-v error" a good run
    // prints nothing, so the check for empty output also catches decoding errors that leave the
    // exit code at 0.
    const auto result = runTool({"ffmpeg", "-v", "error", "-nostdin", "-i", file.getFullPathName(), "-f", "f32le",
                                 "-acodec", "pcm_f32le", "-y", raw.getFullPathName()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
    return takeFloats(raw);
}

std::string soxInfo(const juce::File& file, const char* field)
{
    // Error output is left out, so that a warning cannot mix with the value returned.
    const auto result = runTool({"soxi", field, file.getFullPathName()}, false);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return juce::String(result.output).trim().toStdString();
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

void writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}

juce::MemoryBlock chunk(const char* id, const juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out;
    out.write(id, 4);
    // The size leaves out the pad byte: a body of 3 bytes is stored with size 3 but takes 8 + 3 +
    // 1 = 12 bytes in all.
    out.writeInt(static_cast<int>(body.getSize()));
    out.write(body.getData(), body.getSize());
    if (body.getSize() % 2 != 0)
        out.writeByte(0);
    return out.getMemoryBlock();
}

void writeLameDecodedThroughAPipe(const juce::File& source, const juce::File& wav)
{
    const auto mp3 = wav.withFileExtension(".mp3");
    ASSERT_EQ(runTool({"lame", "--quiet", source.getFullPathName(), mp3.getFullPathName()}).exitCode, 0);
    // Only a shell can set up the pipe, in which lame cannot seek back to fill in the real sizes.
    // The paths stand in single quotes, so they must not contain one.
    const auto command =
        "lame --quiet --decode '" + mp3.getFullPathName() + "' - | cat > '" + wav.getFullPathName() + "'";
    ASSERT_EQ(runTool({"sh", "-c", command}).exitCode, 0);
    mp3.deleteFile();
    const auto bytes = bytesOf(wav);
    ASSERT_GT(bytes.getSize(), 44u);
    const auto* header = static_cast<const char*>(bytes.getData());
    // The RIFF size is the data size checked below plus the 36 header bytes that it also covers:
    // 0x7fffffff + 0x24 = 0x80000023.
    ASSERT_EQ(juce::ByteOrder::littleEndianInt(header + 4), 0x80000023u);
    ASSERT_EQ(std::memcmp(header + 36, "data", 4), 0);
    ASSERT_EQ(juce::ByteOrder::littleEndianInt(header + 40), 0x7fffffffu);
}

void writeRf64DeclaringAnAbsentTable(const juce::File& source, const juce::File& rf64, juce::uint32 tableCount)
{
    ASSERT_EQ(runTool({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", source.getFullPathName(), "-c:a", "pcm_s16le",
                       "-rf64", "always", "-f", "wav", rf64.getFullPathName()})
                  .exitCode,
              0);
    auto bytes = bytesOf(rf64);
    // The ds64 chunk starts at 12, so its size is at 16 and its body at 20. Three 64-bit values
    // fill 24 bytes, which puts the table count at 20 + 24 = 44.
    constexpr size_t ds64SizeAt = 16;
    constexpr size_t tableCountAt = 44;
    ASSERT_GT(bytes.getSize(), tableCountAt + 4);
    const auto* header = static_cast<const char*>(bytes.getData());
    ASSERT_EQ(std::memcmp(header + 12, "ds64", 4), 0);
    ASSERT_EQ(juce::ByteOrder::littleEndianInt(header + ds64SizeAt), 28u);
    const auto count = juce::ByteOrder::swapIfBigEndian(tableCount);
    // Only the count changes. The chunk keeps its 28 bytes, 24 for the values and 4 for the count,
    // so no table entry fits in it.
    bytes.copyFrom(&count, static_cast<int>(tableCountAt), 4);
    writeBytes(rf64, bytes);
}

int outcomeWithLittleMemory(const std::function<void()>& action)
{
    const pid_t child = ::fork();
    // A failed fork gives 3, which differs from each outcome the child sets itself.
    if (child < 0)
        return 3;
    if (child == 0)
    {
        // The first number in statm is the address space in pages. With 25600 pages of 4096 bytes
        // the process holds 100 MiB, so the limit becomes 356 MiB. It is set in the child and
        // leaves the test process alone.
        const auto pages = juce::File("/proc/self/statm").loadFileAsString().getLargeIntValue();
        const auto room = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + (juce::int64(256) << 20));
        const rlimit limit{room, room};
        ::setrlimit(RLIMIT_AS, &limit);
        // Stays 2 unless the action returns or throws std::bad_alloc, which is why the last
        // handler is empty. The child leaves by _exit, so exit handlers and buffers inherited from
        // the test process do not run or flush twice.
        int outcome = 2;
        try
        {
            action();
            outcome = 1;
        }
        catch (const std::bad_alloc&)
        {
            outcome = 0;
        }
        catch (...)
        {
        }
        ::_exit(outcome);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

juce::MemoryBlock pcmWav(int channels, int sampleRate, int bits, const juce::MemoryBlock& data,
                         const std::vector<juce::MemoryBlock>& extraChunks,
                         std::optional<juce::uint32> declaredDataSize)
{
    juce::MemoryOutputStream format;
    // Bytes per frame: 2 channels of 24 bits give 6.
    const int blockAlign = channels * bits / 8;
    format.writeShort(1);
    format.writeShort(static_cast<short>(channels));
    format.writeInt(sampleRate);
    format.writeInt(sampleRate * blockAlign);
    format.writeShort(static_cast<short>(blockAlign));
    format.writeShort(static_cast<short>(bits));

    juce::MemoryOutputStream body;
    body.write("WAVE", 4);
    body << chunk("fmt ", format.getMemoryBlock());
    for (const auto& extra : extraChunks)
        body << extra;
    body.write("data", 4);
    // Just this field takes the declared size. The data is still written whole, and its padding
    // and the RIFF size follow the real length.
    body.writeInt(static_cast<int>(declaredDataSize.value_or(static_cast<juce::uint32>(data.getSize()))));
    body << data;
    if (data.getSize() % 2 != 0)
        body.writeByte(0);
    return chunk("RIFF", body.getMemoryBlock());
}
namespace
{
// The length of the MPEG Layer III frame whose header is at the position, 0 where there is none.
std::size_t mpegLayerThreeFrameSize(const juce::uint8* header)
{
    // Kilobits per second by rate index. The check below refuses index 15, so 15 entries are
    // enough.
    static constexpr int mpeg1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static constexpr int mpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static constexpr int mpeg1SampleRates[] = {44100, 48000, 32000};
    const int version = (header[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int rateIndex = header[2] >> 4;
    const int sampleRateIndex = (header[2] >> 2) & 3;
    // A header needs eleven set sync bits, a version other than the reserved 1, the layer value 1
    // that stands for Layer III, and rate indices that the tables cover.
    if (header[0] != 0xff || (header[1] & 0xe0) != 0xe0 || version == 1 || ((header[1] >> 1) & 3) != 1
        || rateIndex == 0 || rateIndex == 15 || sampleRateIndex == 3)
        return 0;
    const bool mpeg1 = version == 3;
    const int sampleRate = mpeg1SampleRates[sampleRateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    const int bitRate = (mpeg1 ? mpeg1Rates : mpeg2Rates)[rateIndex] * 1000;
    // At 128 kbit/s and 44100 Hz, MPEG-1 gives 144 * 128000 / 44100 = 417 bytes, or 418 with the
    // padding bit set.
    return static_cast<std::size_t>((mpeg1 ? 144 : 72) * bitRate / sampleRate + ((header[2] >> 1) & 1));
}
} // namespace

juce::MemoryBlock withoutLastMpegFrames(const juce::MemoryBlock& bytes, int frames)
{
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    const auto size = bytes.getSize();
    std::size_t position = 0;
    // The tag length has seven bits per byte and leaves out the tag's own 10 header bytes. Length
    // bytes 0, 0, 2, 1 mean 257, so the frames start at 267.
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0)
        position = 10 + ((std::size_t(data[6]) << 21) | (data[7] << 14) | (data[8] << 7) | data[9]);
    std::vector<std::size_t> starts;
    // Each frame's length leads to the next header. A length of 0 ends the walk before it could
    // stand still, and anything behind the last frame is not counted.
    for (std::size_t frameSize = 0; position + 4 <= size; position += frameSize)
    {
        frameSize = mpegLayerThreeFrameSize(data + position);
        if (frameSize == 0)
            break;
        starts.push_back(position);
    }
    // EXPECT with a return of its own, because ASSERT works only in functions that return void.
    EXPECT_GT(starts.size(), static_cast<std::size_t>(frames));
    if (starts.size() <= static_cast<std::size_t>(frames))
        return bytes;
    // With 5 frames and 2 to drop, the cut is at starts[3], so three frames stay. What followed
    // the last frame goes too; frames has to be at least 1.
    return juce::MemoryBlock(data, starts[starts.size() - static_cast<std::size_t>(frames)]);
}

std::vector<OggPage> oggPages(const juce::MemoryBlock& bytes)
{
    constexpr std::size_t headerSize = 27;
    const auto* data = static_cast<const juce::uint8*>(bytes.getData());
    std::vector<OggPage> pages;
    for (std::size_t start = 0; start + headerSize <= bytes.getSize() && std::memcmp(data + start, "OggS", 4) == 0;)
    {
        // The last header byte counts the segments, whose lengths follow one byte each. Two
        // segments of 255 and 45 bytes make a page of 27 + 2 + 300 = 329. The bound on the inner
        // loop stops it at the end of a cut table.
        const std::size_t segments = data[start + headerSize - 1];
        std::size_t size = headerSize + segments;
        for (std::size_t segment = 0; segment < segments && start + headerSize + segment < bytes.getSize(); ++segment)
            size += data[start + headerSize + segment];
        pages.push_back({start, size});
        start += size;
    }
    return pages;
}

void fitOggPageChecksum(juce::MemoryBlock& bytes, const OggPage& page)
{
    // CRC-32 of polynomial 0x04c11db7, unreflected, starting from 0, over the page with its checksum field zero.
    auto* data = static_cast<juce::uint8*>(bytes.getData()) + page.start;
    // A page's size comes from its table and can reach past the end of a cut file.
    ASSERT_LE(page.start + page.size, bytes.getSize());
    std::memset(data + 22, 0, 4);
    juce::uint32 crc = 0;
    for (std::size_t index = 0; index < page.size; ++index)
    {
        crc ^= static_cast<juce::uint32>(data[index]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    // The checksum is stored lowest byte first.
    for (std::size_t index = 0; index < 4; ++index)
        data[22 + index] = static_cast<juce::uint8>(crc >> (8 * index));
}

juce::MemoryBlock withoutEndOfStreamFlag(const juce::MemoryBlock& bytes)
{
    constexpr juce::uint8 endOfStream = 0x04;
    auto unflagged = bytes;
    const auto pages = oggPages(unflagged);
    EXPECT_FALSE(pages.empty());
    if (pages.empty())
        return unflagged;
    static_cast<juce::uint8*>(unflagged.getData())[pages.back().start + 5] &= ~endOfStream;
    // The flags are covered by the page checksum, so it has to be computed again after the change.
    fitOggPageChecksum(unflagged, pages.back());
    return unflagged;
}

} // namespace AudioTestFiles

void FileHandlerFixture::SetUp()
{
    // createTempFile() only picks an unused name, so the folder still has to be created.
    m_folder = juce::File::createTempFile("audio-files");
    ASSERT_TRUE(m_folder.createDirectory());
    m_translation.create();
    m_message_handler.create();
    m_error_handler.create();
}

void FileHandlerFixture::TearDown()
{
    m_error_handler.destroy();
    m_message_handler.destroy();
    m_translation.destroy();
    m_folder.deleteRecursively();
}

// Exceptions other than VxError pass through and fail the test. The shared pointer keeps the
// record alive after the exception is gone.
FileHandlerFixture::ErrorDataPtr FileHandlerFixture::raisedBy(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        return error.getErrorData();
    }
    return {};
}

std::string FileHandlerFixture::fileNameOf(const ErrorDataPtr& record)
{
    using Record = VX::ErrorHandling::VxErrorDataGeneric<std::string>;
    // The cast gives null both for no record and for one holding other value types, so either case
    // ends as an empty name.
    const auto* typed = dynamic_cast<const Record*>(record.get());
    return typed != nullptr ? std::get<0>(typed->getValues()) : std::string();
}
