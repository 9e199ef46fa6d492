#include "Components/FileHandlers/VxAudioFileReader.h"

#include "Components/FileHandlers/VxReadShortfallRecorder.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>

namespace VX::FileHandling
{
namespace
{
using ErrorHandling::ErrorCode;
using ErrorHandling::VxConditionVerifier;

constexpr juce::int64 largestReadableLength = std::numeric_limits<int>::max();

// Records and raises the error of code N when the condition does not hold; answers the condition, so
// that the caller stops also while the error handler is off and nothing is thrown.
template <ErrorCode::Value N, typename... Values>
bool verify(const VxSourceLocationInfo& location, bool condition, Values&&... values)
{
    VxConditionVerifier<N>(location, condition, std::forward<Values>(values)...);
    return condition;
}

// Whether the data of the samples just read was missing from the file. Uncompressed formats ask for
// exactly the bytes of the samples they read, so a short read means the file ends early. The FLAC
// decoder reads ahead and comes back short at every file end, but asks whether the data is exhausted
// only when it needs more for a frame of the declared length.
bool sampleDataWasMissing(const juce::AudioFormatReader& reader, int shortReads, int exhaustedAnswers)
{
    const auto& format = reader.getFormatName();
    if (format == "WAV file" || format == "AIFF file")
        return shortReads > 0;
    if (format == "FLAC file")
        return exhaustedAnswers > 0;
    return false;
}

// The densest coding of each compressed format, rounded towards more samples: the most samples one frame (or
// packet) can give and the fewest bytes that frame takes in the file. A FLAC frame of 65,536 samples of one
// constant channel takes 11 bytes at the least, a Vorbis packet gives at most 4,096 samples and takes at least
// its lacing byte, an MPEG audio frame (as the format library counts it) gives 1,152 samples and takes more
// than 16 bytes.
struct DensestCoding
{
    juce::int64 samplesPerFrame;
    juce::int64 bytesPerFrame;
};

// The samples the file can hold at most. An uncompressed file spends the bytes of a sample per channel on every
// sample position; a compressed one at least the bytes of its densest coding per frame. Its header may declare
// any length, and a buffer for a length the file cannot hold would be allocated before reading found the data
// missing.
juce::int64 samplesTheFileCanHold(const juce::AudioFormatReader& reader, juce::int64 fileSize)
{
    const auto& format = reader.getFormatName();
    const auto bytes = std::max<juce::int64>(fileSize, 0);
    if (format == "WAV file" || format == "AIFF file")
    {
        const juce::int64 frameBytes = static_cast<juce::int64>(reader.numChannels) * reader.bitsPerSample / 8;
        if (frameBytes <= 0)
            return 0;
        return std::min(reader.lengthInSamples, bytes / frameBytes);
    }
    DensestCoding densest{};
    if (format == "FLAC file")
        densest = {65536, 11};
    else if (format == "Ogg-Vorbis file")
        densest = {4096, 1};
    else if (format == "MP3 file")
        densest = {1152, 16};
    else
        return reader.lengthInSamples;
    return std::min(reader.lengthInSamples, (bytes / densest.bytesPerFrame + 1) * densest.samplesPerFrame);
}

// The format library takes the texts of a file's chunks (cue labels, broadcast-WAV fields) as UTF-8 whatever
// they hold, and JUCE's strings read past the end of an invalid sequence. Such a text, as older tools write in
// Latin-1, is taken byte by byte as Latin-1.
juce::String validTextOf(const juce::String& text)
{
    const char* bytes = text.toRawUTF8();
    const auto length = std::strlen(bytes);
    if (juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(length)))
        return text;
    juce::String latin1;
    latin1.preallocateBytes(length * 2);
    for (std::size_t index = 0; index < length; ++index)
        latin1 += static_cast<juce::juce_wchar>(static_cast<unsigned char>(bytes[index]));
    return latin1;
}

// Whether a RIFF file declares a chunk, other than its sample data, longer than the bytes that follow it. The WAV
// reader of the format library allocates such chunks (cue points, lists) at their declared size, up to 4 GB
// for a file of a few bytes; a file that declares one is no file any format can open.
bool declaresChunkBeyondItsEnd(const juce::File& file)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return false;
    char magic[4] = {};
    if (stream.read(magic, 4) != 4 || (std::memcmp(magic, "RIFF", 4) != 0 && std::memcmp(magic, "RF64", 4) != 0))
        return false;
    const juce::int64 total = stream.getTotalLength();
    stream.setPosition(12);
    while (stream.getPosition() + 8 <= total)
    {
        char id[4] = {};
        stream.read(id, 4);
        const auto size = static_cast<juce::int64>(static_cast<juce::uint32>(stream.readInt()));
        const bool sampleData = std::memcmp(id, "data", 4) == 0;
        if (!sampleData && size > total - stream.getPosition())
            return true;
        stream.setPosition(stream.getPosition() + size + (size & 1));
    }
    return false;
}
} // namespace

VxAudioFileReader::VxAudioFileReader(const juce::File& file) : m_file_name(file.getFullPathName())
{
    m_format_manager.registerBasicFormats();
    openReader(file);
}

VxAudioFileReader::~VxAudioFileReader()
{
    m_reader.reset();
    m_format_manager.clearFormats();
}

// The first format whose extensions fit the file and whose reader accepts its content wins. A file without
// an extension, as the copies in a project's working folder are, is tried with every format.
void VxAudioFileReader::openReader(const juce::File& file)
{
    if (declaresChunkBeyondItsEnd(file))
        return;
    const bool byContentOnly = file.getFileExtension().isEmpty();
    for (int index = 0; index < m_format_manager.getNumKnownFormats(); ++index)
    {
        auto* format = m_format_manager.getKnownFormat(index);
        if (!byContentOnly && !format->canHandleFile(file))
            continue;
        auto fileStream = file.createInputStream();
        if (fileStream == nullptr)
            return;
        auto stream = std::make_unique<VxReadShortfallRecorder>(std::move(fileStream));
        if (auto* reader = format->createReaderFor(stream.get(), false))
        {
            m_shortfall = stream.release();
            m_reader.reset(reader);
            m_readable_length = samplesTheFileCanHold(*reader, file.getSize());
            return;
        }
    }
}

void VxAudioFileReader::read(juce::AudioBuffer<float>& buffer, juce::int64 startSample, juce::int64 numSamples)
{
    const auto location = VX_SOURCE_LOCATION();
    const auto fileName = m_file_name.toStdString();

    if (!verify<ErrorCode::File::InvalidFormat>(location, m_reader != nullptr, fileName))
        return;
    const juce::int64 length = m_reader->lengthInSamples;
    if (!verify<ErrorCode::File::AudioFormatUnknown>(location, length <= largestReadableLength, fileName))
        return;
    if (!verify<ErrorCode::File::AudioTooManyChannels>(location, m_reader->numChannels <= 2))
        return;

    const juce::int64 count = numSamples > 0 ? numSamples : length;
    // A range that can never fit is refused before the buffer grows to a size the file cannot fill.
    if (!verify<ErrorCode::File::Corrupt>(location, startSample >= 0 && count <= m_readable_length, fileName))
        return;
    if (count == 0)
        return;

    const int samples = static_cast<int>(count);
    if (buffer.getNumSamples() < samples || buffer.getNumChannels() != 2)
        buffer.setSize(2, std::max(samples, buffer.getNumSamples()), true, true, false);

    if (!verify<ErrorCode::File::Corrupt>(location, startSample + count <= m_readable_length, fileName))
        return;

    const int shortReadsBefore = m_shortfall->getShortReadCount();
    const int exhaustedAnswersBefore = m_shortfall->getExhaustedAnswerCount();
    const bool readOk = m_reader->read(&buffer, 0, samples, startSample, true, true);
    const bool dataMissing = sampleDataWasMissing(*m_reader, m_shortfall->getShortReadCount() - shortReadsBefore,
                                                  m_shortfall->getExhaustedAnswerCount() - exhaustedAnswersBefore);
    verify<ErrorCode::File::Corrupt>(location, readOk && !dataMissing, fileName);
}

double VxAudioFileReader::getSampleRate() const
{
    return m_reader != nullptr ? m_reader->sampleRate : -1.0;
}

juce::int64 VxAudioFileReader::getLengthInSamples() const
{
    if (m_reader == nullptr || m_reader->lengthInSamples > largestReadableLength)
        return 0;
    return m_reader->lengthInSamples;
}

juce::int64 VxAudioFileReader::getReadableLengthInSamples() const
{
    return getLengthInSamples() == 0 ? 0 : m_readable_length;
}

juce::int64 VxAudioFileReader::getDeclaredLengthInSamples() const
{
    return m_reader == nullptr ? 0 : m_reader->lengthInSamples;
}

juce::StringPairArray VxAudioFileReader::getMetadata() const
{
    juce::StringPairArray metadata;
    if (m_reader == nullptr)
        return metadata;
    // Added as one map: a key-by-key set searches all keys each time, and a file of a few hundred bytes may
    // declare tens of thousands of markers.
    const auto& values = m_reader->metadataValues;
    std::map<juce::String, juce::String> texts;
    for (int index = 0; index < values.size(); ++index)
        texts[validTextOf(values.getAllKeys()[index])] = validTextOf(values.getAllValues()[index]);
    metadata.addMap(texts);
    return metadata;
}
} // namespace VX::FileHandling
