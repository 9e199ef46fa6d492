#include "Components/FileHandlers/VxAudioFileReader.h"

#include "Components/FileHandlers/VxChunkIdOverlay.h"
#include "Components/FileHandlers/VxCountedMpegReader.h"
#include "Components/FileHandlers/VxMpegInformationFrame.h"
#include "Components/FileHandlers/VxReadShortfallRecorder.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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

// The densest coding of the compressed formats whose packets are not counted, rounded towards more samples: the
// most samples one frame can give and the fewest bytes that frame takes in the file. A FLAC frame of 65,536
// samples of one constant channel takes 11 bytes at the least, an MPEG audio frame gives 1,152 samples at the most
// and takes more than 16 bytes.
struct DensestCoding
{
    juce::int64 samplesPerFrame;
    juce::int64 bytesPerFrame;
};

constexpr juce::int64 largestVorbisPacketSamples = 4096;

// The most samples one packet of the stream can give: half its long block size, as its identification header
// (the first packet of its first page) declares it.
juce::int64 vorbisPacketSamples(const ogg_page& firstPage)
{
    constexpr int blockSizesOffset = 28;
    if (firstPage.body_len <= blockSizesOffset || std::memcmp(firstPage.body, "\x01vorbis", 7) != 0)
        return largestVorbisPacketSamples;
    const int longBlockExponent = (firstPage.body[blockSizesOffset] >> 4) & 0x0f;
    if (longBlockExponent < 6 || longBlockExponent > 13)
        return largestVorbisPacketSamples;
    return (juce::int64(1) << longBlockExponent) / 2;
}

// The pages of an Ogg file as the container library finds them, which passes over damaged data between them.
class OggPageWalk
{
public:
    explicit OggPageWalk(const juce::File& file)
        : m_stream(file)
    {
        ogg_sync_init(&m_sync);
    }
    ~OggPageWalk() { ogg_sync_clear(&m_sync); }

    OggPageWalk(const OggPageWalk&) = delete;
    OggPageWalk& operator=(const OggPageWalk&) = delete;

    // The next whole page, or false at the end of the file.
    bool next(ogg_page& page)
    {
        constexpr long chunkSize = 65536;
        for (;;)
        {
            const long found = ogg_sync_pageseek(&m_sync, &page);
            if (found > 0)
                return true;
            if (found < 0)
                continue;
            char* buffer = m_stream.openedOk() ? ogg_sync_buffer(&m_sync, chunkSize) : nullptr;
            const int read = buffer != nullptr ? m_stream.read(buffer, chunkSize) : 0;
            if (read <= 0)
                return false;
            ogg_sync_wrote(&m_sync, read);
        }
    }

    // Whether the bytes left after the last whole page begin a page: one whose header, segment table or body runs
    // past the end of the file.
    bool endsInsideAPage() const
    {
        const auto left = static_cast<std::size_t>(m_sync.fill - m_sync.returned);
        return left > 0 && std::memcmp(m_sync.data + m_sync.returned, "OggS", std::min<std::size_t>(left, 4)) == 0;
    }

private:
    juce::FileInputStream m_stream;
    ogg_sync_state m_sync{};
};

// The samples an Ogg Vorbis file can give at most: each packet its pages complete gives at most half the long block
// size of its stream. The format library takes the length from the last page's granule position, which may declare
// any number. A stream whose last page lacks the end-of-stream flag, as captures of a live stream often do, is read
// whole. A file whose last page runs past its end, or whose last page leaves its last packet to a page that never
// comes, has lost its end, and the format library reads what is left as if it were all: such a file holds nothing
// that can be read.
juce::int64 oggSamplesTheFileCanHold(const juce::File& file)
{
    OggPageWalk walk(file);
    constexpr int segmentCountAt = 26; // the segment table, a length of 255 for a packet going on, follows it
    juce::int64 pages = 0;
    juce::int64 packets = 1;
    juce::int64 packetSamples = 0;
    bool lastPacketContinues = false;
    ogg_page page;
    while (walk.next(page))
    {
        ++pages;
        packets += ogg_page_packets(&page);
        const int segments = page.header[segmentCountAt];
        if (segments > 0)
            lastPacketContinues = page.header[segmentCountAt + segments] == 255;
        if (ogg_page_bos(&page) != 0)
            packetSamples = std::max(packetSamples, vorbisPacketSamples(page));
    }
    if (pages == 0 || walk.endsInsideAPage() || lastPacketContinues)
        return 0;
    return packets * (packetSamples > 0 ? packetSamples : largestVorbisPacketSamples);
}

// The samples the file can hold at most. An uncompressed file spends the bytes of a sample per channel on every
// sample position; a compressed one at least the bytes of its densest coding per frame, or per packet its pages
// count. Its header may declare any length, and a buffer for a length the file cannot hold would be allocated
// before reading found the data missing.
juce::int64 samplesTheFileCanHold(const juce::AudioFormatReader& reader, const juce::File& file)
{
    const auto& format = reader.getFormatName();
    const auto bytes = std::max<juce::int64>(file.getSize(), 0);
    if (format == "WAV file" || format == "AIFF file")
    {
        // An AIFF header's counts are signed and come out of the format library as up to 2^32 - 1: no file holds
        // a sample frame of more channels or bits than these, whose product could overflow.
        if (reader.numChannels > 65535 || reader.bitsPerSample > 64)
            return 0;
        const juce::int64 frameBytes = static_cast<juce::int64>(reader.numChannels) * reader.bitsPerSample / 8;
        if (frameBytes <= 0)
            return 0;
        return std::min(reader.lengthInSamples, bytes / frameBytes);
    }
    if (format == "Ogg-Vorbis file")
        return std::min(reader.lengthInSamples, oggSamplesTheFileCanHold(file));
    DensestCoding densest{};
    if (format == "FLAC file")
        densest = {65536, 11};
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

// The sizes an RF64 file keeps in its ds64 chunk, which must be its first: those of the RIFF and of the sample data,
// and a table of the other chunks whose sizes do not fit the 32 bits of their headers.
struct Ds64Sizes
{
    juce::int64 riff = 0;
    juce::int64 data = 0;
    std::set<std::string> chunksInTable;
};

// No file system holds a file of this size; a larger one would overflow the format library's arithmetic.
constexpr juce::int64 largestDs64Size = std::numeric_limits<juce::int64>::max() / 4;

std::optional<Ds64Sizes> readDs64(juce::FileInputStream& stream)
{
    constexpr juce::int64 fixedPart = 28;
    constexpr juce::int64 tableEntryBytes = 12;
    char id[4] = {};
    if (stream.read(id, 4) != 4 || std::memcmp(id, "ds64", 4) != 0)
        return std::nullopt;
    const auto size = static_cast<juce::int64>(static_cast<juce::uint32>(stream.readInt()));
    const auto bodyStart = stream.getPosition();
    Ds64Sizes sizes;
    sizes.riff = stream.readInt64();
    sizes.data = stream.readInt64();
    stream.readInt64(); // the sample count, which the data size gives too
    const auto tableCount = static_cast<juce::int64>(static_cast<juce::uint32>(stream.readInt()));
    if (size < fixedPart || stream.isExhausted() || sizes.riff < 0 || sizes.riff > largestDs64Size || sizes.data < 0
        || sizes.data > largestDs64Size)
        return std::nullopt;
    // The format library reads no table at all: entries the count declares beyond the chunk's size are not there.
    const auto tableEntries = std::min(tableCount, (size - fixedPart) / tableEntryBytes);
    if (tableEntries * tableEntryBytes > stream.getTotalLength() - stream.getPosition())
        return std::nullopt;
    for (juce::int64 entry = 0; entry < tableEntries; ++entry)
    {
        char tableId[4] = {};
        stream.read(tableId, 4);
        stream.readInt64();
        sizes.chunksInTable.insert(std::string(tableId, 4));
    }
    stream.setPosition(bodyStart + size + (size & 1));
    return sizes;
}

// Walks the chunks of a RIFF or RF64 file (sizes little-endian) or an AIFF file (FORM, sizes big-endian) as the
// format library walks them, and answers whether the check found one it refuses. The check sees the chunk's
// identifier and size with the stream at the chunk's body; the walk goes on after the body, wherever the check left
// the stream, up to the end the container declares. RF64 sizes come from the ds64 chunk: its data size in place of
// the 0xFFFFFFFF in the data chunk's header. An RF64 file whose ds64 chunk is missing or out of bounds, or whose table
// gives the size of another chunk whose header says 0xFFFFFFFF, counts as refused: the format library reads it
// without a ds64 chunk, or walks into that chunk by the 32-bit size in its header.
using ChunkCheck = std::function<bool(const char* id, juce::int64 size, juce::FileInputStream& stream)>;
bool anyChunkRefused(const juce::File& file, bool aiff, const ChunkCheck& refuses)
{
    juce::FileInputStream stream(file);
    if (!stream.openedOk())
        return false;
    char magic[4] = {};
    if (stream.read(magic, 4) != 4)
        return false;
    const bool rf64 = !aiff && std::memcmp(magic, "RF64", 4) == 0;
    const bool known = aiff ? std::memcmp(magic, "FORM", 4) == 0 : std::memcmp(magic, "RIFF", 4) == 0 || rf64;
    if (!known)
        return false;
    // AIFF's container size is signed to the format library.
    const juce::int64 declaredSize = aiff ? static_cast<juce::int64>(stream.readIntBigEndian())
                                          : static_cast<juce::int64>(static_cast<juce::uint32>(stream.readInt()));
    stream.setPosition(12);
    std::optional<Ds64Sizes> ds64;
    if (rf64 && !(ds64 = readDs64(stream)))
        return true;
    const juce::int64 end = 8 + (rf64 ? ds64->riff : declaredSize);
    const juce::int64 total = stream.getTotalLength();
    while (stream.getPosition() < end && stream.getPosition() + 8 <= total)
    {
        char id[4] = {};
        stream.read(id, 4);
        const auto declared = static_cast<juce::uint32>(aiff ? stream.readIntBigEndian() : stream.readInt());
        auto size = static_cast<juce::int64>(declared);
        const bool data = std::memcmp(id, "data", 4) == 0;
        if (rf64 && data && ds64->data > 0)
            size = ds64->data;
        else if (rf64 && declared == 0xffffffff && ds64->chunksInTable.count(std::string(id, 4)) > 0)
            return true;
        const auto bodyStart = stream.getPosition();
        if (refuses(id, size, stream))
            return true;
        stream.setPosition(bodyStart + size + (size & 1));
    }
    return false;
}

// Whether a RIFF file declares a chunk, other than its sample data, longer than the bytes that follow it. The WAV
// reader of the format library allocates such chunks (cue points, lists) at their declared size, up to 4 GB
// for a file of a few bytes; a file that declares one is no file any format can open.
bool declaresChunkBeyondItsEnd(const juce::File& file)
{
    return anyChunkRefused(file, false, [](const char* id, juce::int64 size, juce::FileInputStream& stream) {
        return std::memcmp(id, "data", 4) != 0 && size > stream.getTotalLength() - stream.getPosition();
    });
}

// The format library numbers the channels without a speaker of their own on from its first discrete channel type,
// and its channel types end 128 numbers after that.
constexpr int mostChannelsLaidOut = 128;

// Whether a RIFF file has a format chunk that is corrupt: samples in frames (PCM, floats, WAVE_FORMAT_EXTENSIBLE)
// whose block align is not the channels times the bytes of a sample, its bits rounded up to whole bytes (the bits of
// the container: an extensible format keeps the valid bits apart), or more channels than the format library can lay
// out. The format library reads the frames by channels and bits alone, and lays out the channels of an extensible
// format as it opens the file, past the range of its channel types for such a count.
bool declaresCorruptFormat(const juce::File& file)
{
    return anyChunkRefused(file, false, [](const char* id, juce::int64, juce::FileInputStream& stream) {
        if (std::memcmp(id, "fmt ", 4) != 0)
            return false;
        const auto tag = static_cast<juce::uint16>(stream.readShort());
        const auto channels = static_cast<juce::uint16>(stream.readShort());
        stream.skipNextBytes(8); // the sample rate and the bytes per second
        const auto blockAlign = static_cast<juce::uint16>(stream.readShort());
        const auto bits = static_cast<juce::uint16>(stream.readShort());
        const bool samplesInFrames = tag == 1 || tag == 3 || tag == 0xfffe;
        return channels > mostChannelsLaidOut || (samplesInFrames && blockAlign != channels * ((bits + 7) / 8));
    });
}

// The bytes before the text of a label or note (a cue point's identifier) and of a labelled text (its identifier,
// length, purpose, country, language, dialect and code page); -1 for other chunks of an associated-data list.
int fixedPartOfCueText(const char* id)
{
    if (std::memcmp(id, "labl", 4) == 0 || std::memcmp(id, "note", 4) == 0)
        return 4;
    if (std::memcmp(id, "ltxt", 4) == 0)
        return 20;
    return -1;
}

// Where the identifiers lie of the labels, notes and labelled texts in the associated-data lists of a RIFF file that
// are shorter than their fixed part or run past the end of their list, walked as the format library walks them. It
// reads the text of such a chunk up to the size it declares, or for a size shorter than the fixed part up to the end
// of the file: gigabytes of samples read into memory. Passed over, they leave the file's other texts. Where the
// format library would read such an identifier partly past the end of its list, the list's own type stands for it.
std::vector<juce::int64> malformedCueTextIds(const juce::File& file)
{
    std::vector<juce::int64> positions;
    anyChunkRefused(file, false, [&positions](const char* id, juce::int64 size, juce::FileInputStream& stream) {
        const auto listStart = stream.getPosition();
        char listType[4] = {};
        if (std::memcmp(id, "LIST", 4) != 0 || size < 4 || stream.read(listType, 4) != 4
            || std::memcmp(listType, "adtl", 4) != 0)
            return false;
        const auto listEnd = listStart + size;
        // The format library's walk of a list goes on through its padding byte.
        for (auto position = listStart + 4; position < listEnd + (size & 1);)
        {
            stream.setPosition(position);
            char textId[4] = {};
            if (stream.read(textId, 4) != 4)
                break;
            const auto textSize = static_cast<juce::int64>(static_cast<juce::uint32>(stream.readInt()));
            const auto fixedPart = fixedPartOfCueText(textId);
            const auto textEnd = position + 8 + textSize;
            if (fixedPart >= 0
                && (textSize < fixedPart || textSize > std::numeric_limits<int>::max() || textEnd > listEnd))
            {
                if (position + 4 > listEnd)
                {
                    positions.push_back(listStart);
                    break;
                }
                positions.push_back(position);
            }
            position = textEnd + (textSize & 1);
        }
        return false;
    });
    return positions;
}

// The data sizes that writers put in a header they cannot come back to: 0xFFFFFFFF (ffmpeg to a pipe, recorders
// stopped before they completed the header), lame's 0x7FFFFFFF, and sox's stand-in for an unknown length,
// 0x7FFFF000 rounded down to whole frames.
std::array<juce::int64, 3> unknownDataSizes(juce::int64 frameBytes)
{
    constexpr juce::int64 soxUnknownSize = 0x7ffff000;
    return {0xffffffff, 0x7fffffff, soxUnknownSize / frameBytes * frameBytes};
}

bool isUnknownDataSize(juce::int64 size, juce::int64 frameBytes)
{
    const auto sizes = unknownDataSizes(frameBytes);
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

// Where the sample data of a RIFF file begins when its data chunk gives its size as unknown, as tools writing to a
// pipe leave it; -1 otherwise. Such data ends the walk and runs to the end of the file; a chunk the walk still finds
// after it shows the size to be real. An RF64 file gives 0xFFFFFFFF there always and keeps the real size in its ds64
// chunk.
juce::int64 unknownSizeDataStart(const juce::File& file, juce::int64 frameBytes)
{
    char magic[4] = {};
    if (juce::FileInputStream(file).read(magic, 4) != 4 || std::memcmp(magic, "RIFF", 4) != 0)
        return -1;
    juce::int64 start = -1;
    anyChunkRefused(file, false, [&start, frameBytes](const char* id, juce::int64 size, juce::FileInputStream& stream) {
        start = std::memcmp(id, "data", 4) == 0 && isUnknownDataSize(size, frameBytes) ? stream.getPosition() : -1;
        return false;
    });
    return start;
}

// The format library takes an unknown data size for 4 GB (or sox's 2 GB), which no file that holds less can give and
// a longer file holds more than. As other tools read it, such data runs to the end of the file, as far as whole
// frames go.
void endUnknownSizeDataWithTheFile(juce::AudioFormatReader& reader, const juce::File& file)
{
    if (reader.getFormatName() != "WAV file")
        return;
    const juce::int64 frameBytes = static_cast<juce::int64>(reader.numChannels) * reader.bitsPerSample / 8;
    if (frameBytes <= 0)
        return;
    const auto sizes = unknownDataSizes(frameBytes);
    if (std::none_of(sizes.begin(), sizes.end(),
                     [&reader, frameBytes](juce::int64 size) { return reader.lengthInSamples == size / frameBytes; }))
        return;
    const auto start = unknownSizeDataStart(file, frameBytes);
    if (start >= 0)
        reader.lengthInSamples = std::max<juce::int64>(0, file.getSize() - start) / frameBytes;
}

// Whether the entries of an AIFF marker or comment chunk overrun its body. A marker is its identifier and position
// and a name counted by its first byte, a comment its time, marker and a text counted by two bytes; names and texts
// are padded to an even length.
bool entriesOverrun(const char* id, const juce::MemoryBlock& body)
{
    const bool markers = std::memcmp(id, "MARK", 4) == 0;
    const auto* bytes = static_cast<const juce::uint8*>(body.getData());
    const auto size = static_cast<juce::int64>(body.getSize());
    if (size < 2)
        return true;
    const int entries = (bytes[0] << 8) | bytes[1];
    juce::int64 position = 2;
    for (int entry = 0; entry < entries; ++entry)
    {
        const juce::int64 fixedPart = markers ? 6 : 8;
        if (position + fixedPart + (markers ? 1 : 0) > size)
            return true;
        if (markers)
        {
            const int nameLength = bytes[position + 6];
            position += 7 + nameLength + ((nameLength & 1) == 0 ? 1 : 0);
        }
        else
        {
            const int textLength = (bytes[position + 6] << 8) | bytes[position + 7];
            position += 8 + textLength + (textLength & 1);
        }
    }
    return position > size;
}

// Whether an AIFF file's marker or comment chunk declares more entries than its bytes hold. The format library
// reads every declared entry, past the chunk and the file end, into its metadata: a file of a few hundred bytes
// that declares 65,535 markers gives hundreds of thousands of entries, each copied and searched on every opening.
bool declaresMoreMarkersThanItHolds(const juce::File& file)
{
    return anyChunkRefused(file, true, [](const char* id, juce::int64 size, juce::FileInputStream& stream) {
        if (std::memcmp(id, "MARK", 4) != 0 && std::memcmp(id, "COMT", 4) != 0)
            return false;
        juce::MemoryBlock body;
        stream.readIntoMemoryBlock(body, static_cast<ssize_t>(std::min(size, stream.getTotalLength() - stream.getPosition())));
        return entriesOverrun(id, body);
    });
}

// The frame or sample number, coded as UTF-8 is, in up to 7 bytes.
bool readFlacCodedNumber(const juce::uint8* bytes, size_t available, size_t& position, juce::int64& number)
{
    const int first = bytes[position++];
    int following = 0;
    if (first < 0x80)
        number = first;
    else
    {
        int mask = 0x40;
        while ((first & mask) != 0 && following < 6)
            ++following, mask >>= 1;
        if (following == 0 || (first & mask) != 0)
            return false;
        number = first & (mask - 1);
    }
    for (int index = 0; index < following; ++index, ++position)
    {
        if (position >= available || (bytes[position] & 0xc0) != 0x80)
            return false;
        number = (number << 6) | (bytes[position] & 0x3f);
    }
    return true;
}

// The header checksum: CRC-8 of polynomial 0x07.
juce::uint8 flacHeaderChecksum(const juce::uint8* bytes, size_t count)
{
    juce::uint8 crc = 0;
    for (size_t index = 0; index < count; ++index)
    {
        crc ^= bytes[index];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<juce::uint8>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
    }
    return crc;
}

// The end of the frame whose header starts at bytes, or -1 when it is no valid header.
juce::int64 flacHeaderEnd(const juce::uint8* bytes, size_t available, juce::int64 largestBlock)
{
    if (available < 6)
        return -1;
    const bool variableBlocks = (bytes[1] & 1) != 0;
    const int blockCode = bytes[2] >> 4;
    const int rateCode = bytes[2] & 0x0f;
    const int channelCode = bytes[3] >> 4;
    const int sampleSizeCode = (bytes[3] >> 1) & 7;
    if (blockCode == 0 || rateCode == 15 || channelCode > 10 || sampleSizeCode == 3 || (bytes[3] & 1) != 0)
        return -1;
    size_t position = 4;
    juce::int64 number = 0;
    if (!readFlacCodedNumber(bytes, available, position, number))
        return -1;
    juce::int64 blockSize = 0;
    if (blockCode == 1)
        blockSize = 192;
    else if (blockCode <= 5)
        blockSize = juce::int64(576) << (blockCode - 2);
    else if (blockCode >= 8)
        blockSize = juce::int64(256) << (blockCode - 8);
    else
    {
        const size_t sizeBytes = blockCode == 6 ? 1 : 2;
        if (position + sizeBytes > available)
            return -1;
        blockSize = (sizeBytes == 1 ? bytes[position] : (bytes[position] << 8) | bytes[position + 1]) + 1;
        position += sizeBytes;
    }
    position += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14 ? 2 : 0);
    if (position >= available || flacHeaderChecksum(bytes, position) != bytes[position])
        return -1;
    return (variableBlocks ? number : number * largestBlock) + blockSize;
}

// The end of the last frame in a FLAC file's final bytes, or -1 when none is found there. Every frame header
// carries the number of its first sample (or of its frame, in blocks of the stream's largest block size) and its
// block size, and ends in a checksum. Of all the headers found, the one that ends furthest counts: a pattern in the
// sample data that passes for a header can only make the end later than it is.
juce::int64 flacFramesEnd(const juce::File& file)
{
    juce::FileInputStream stream(file);
    juce::uint8 info[18] = {};
    if (!stream.openedOk() || stream.read(info, sizeof(info)) != sizeof(info) || std::memcmp(info, "fLaC", 4) != 0
        || (info[4] & 0x7f) != 0)
        return -1;
    const juce::int64 largestBlock = (info[10] << 8) | info[11];
    constexpr juce::int64 tailBytes = 1 << 20;
    const auto total = stream.getTotalLength();
    const auto tailStart = std::max<juce::int64>(sizeof(info), total - tailBytes);
    juce::MemoryBlock tail;
    stream.setPosition(tailStart);
    stream.readIntoMemoryBlock(tail, static_cast<ssize_t>(total - tailStart));
    const auto* bytes = static_cast<const juce::uint8*>(tail.getData());
    juce::int64 end = -1;
    for (size_t position = 0; position + 1 < tail.getSize(); ++position)
        if (bytes[position] == 0xff && (bytes[position + 1] & 0xfe) == 0xf8)
            end = std::max(end, flacHeaderEnd(bytes + position, tail.getSize() - position,
                                              largestBlock > 0 ? largestBlock : 65536));
    return end;
}

// Whether the samples of a read past the end of a FLAC file's last frame came back as silence: the decoder fills
// what it could not decode with zeros instead of failing.
bool silencePastFramesEnd(const juce::AudioBuffer<float>& buffer, juce::int64 startSample, int samples,
                          juce::int64 framesEnd)
{
    if (framesEnd < 0 || startSample + samples <= framesEnd)
        return false;
    const auto first = static_cast<int>(std::max<juce::int64>(0, framesEnd - startSample));
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (buffer.findMinMax(channel, first, samples - first) != juce::Range<float>())
            return false;
    return true;
}

// The MPEG audio decoder of the format library applies intensity stereo with band tables that run past its sample
// buffer when the right channel holds data in its last scale-factor band, and places short blocks by band widths
// instead of band starts: such a frame overwrites the decoder's memory or decodes wrongly. A file in which the
// decoder would meet a frame in intensity stereo is not opened. Its frames are found as the decoder walks them: a
// header of the layer of the frame before is looked for from where that frame ended, up to 32 KiB on; a "Xing" or
// "Info" tag where a search starts, before the first frame or after damaged data, makes the decoder jump the tag's
// frame size instead; a seek restarts the decoder at a header it found, keeping the layer of its last frame.
struct MpegWalkStart
{
    juce::int64 position;
    int previousLayer;
    bool lookForTag;
    bool beforeFirstFrame;
    bool operator<(const MpegWalkStart& other) const
    {
        return std::tie(position, previousLayer, lookForTag, beforeFirstFrame)
               < std::tie(other.position, other.previousLayer, other.lookForTag, other.beforeFirstFrame);
    }
};

juce::uint32 mpegWordAt(const juce::uint8* bytes, juce::int64 size, juce::int64 position)
{
    juce::uint32 word = 0;
    for (juce::int64 index = position; index < position + 4; ++index)
        word = (word << 8) | (index < size ? bytes[index] : 0u);
    return word;
}

int mpegLayerOf(juce::uint32 header)
{
    return static_cast<int>(4 - ((header >> 17) & 3));
}

bool isMpegHeaderTheDecoderTakes(juce::uint32 header, int previousLayer)
{
    const int layer = mpegLayerOf(header);
    return (header & 0xffe00000) == 0xffe00000 && layer != 4 && (previousLayer <= 0 || layer == previousLayer)
           && ((header >> 12) & 15) != 15 && ((header >> 10) & 3) != 3 && (header & 3) != 2;
}

// The bytes a frame of this header spans after the header, as the decoder counts them; 0 for free format.
juce::int64 mpegFrameBytes(juce::uint32 header)
{
    static constexpr int kilobits[2][3][16] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int rates[] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};
    const bool mpeg25 = (header & (1u << 20)) == 0;
    const int lsf = mpeg25 || (header & (1u << 19)) == 0 ? 1 : 0;
    const int rate = rates[((header >> 10) & 3) + (mpeg25 ? 6 : lsf * 3)];
    const int bitrate = static_cast<int>((header >> 12) & 15);
    const int padding = static_cast<int>((header >> 9) & 1);
    const int layer = mpegLayerOf(header);
    if (bitrate == 0)
        return 0;
    if (layer == 1)
        return ((kilobits[lsf][0][bitrate] * 12000) / rate + padding) * 4 - 4;
    if (layer == 2)
        return (kilobits[lsf][1][bitrate] * 144000) / rate + padding - 4;
    return (kilobits[lsf][2][bitrate] * 144000) / (rate << lsf) + padding - 4;
}

// The bytes a "Xing" or "Info" tag at position makes the decoder jump, or 0 when there is none.
juce::int64 mpegTagJump(const juce::uint8* bytes, juce::int64 size, juce::int64 position)
{
    juce::uint8 tag[194] = {};
    for (int index = 0; index < 194 && position + index < size; ++index)
        tag[index] = bytes[position + index];
    if (((tag[1] >> 1) & 3) != 1)
        return 0;
    const int type = (tag[1] >> 3) & 1;
    const int mode = (tag[3] >> 6) & 3;
    const int offset = type != 0 ? (mode != 3 ? 36 : 21) : (mode != 3 ? 21 : 13);
    if (std::memcmp(tag + offset, "Xing", 4) != 0 && std::memcmp(tag + offset, "Info", 4) != 0)
        return 0;
    static constexpr int bitrates[3][16] = {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
                                            {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1},
                                            {0, 8, 16, 24, 32, 40, 48, 56, 64, -1, -1, -1, -1, -1, -1, -1}};
    static constexpr int rates[3][4] = {{22050, 24000, 16000, -1}, {44100, 48000, 32000, -1}, {11025, 12000, 8000, -1}};
    const int rate = rates[(tag[1] >> 4) == 0xe ? 2 : type][(tag[2] >> 2) & 3];
    const int bitrate = bitrates[type][(tag[2] >> 4) & 15];
    return std::max(1, ((type + 1) * 72000 * bitrate) / rate);
}

bool usesIntensityStereo(juce::uint32 header)
{
    const bool layer3 = mpegLayerOf(header) == 3;
    const bool jointStereo = ((header >> 6) & 3) == 1;
    return layer3 && jointStereo && ((header >> 4) & 1) != 0;
}

// The frames and restarts met on one walk of the decoder.
struct MpegWalks
{
    std::set<MpegWalkStart> seen;
    std::set<juce::int64> headers; // where a seek can restart
    std::set<int> layers;          // the layers a seek can restart with
    std::vector<juce::int64> takenAfter[4]; // the headers taken after a frame of each layer, after none at 0
};

juce::int64 nextMpegHeader(const MpegWalks& walks, int previousLayer, juce::int64 position)
{
    const auto& headers = walks.takenAfter[std::clamp(previousLayer, 0, 3)];
    const auto next = std::lower_bound(headers.begin(), headers.end(), position);
    return next == headers.end() ? -1 : *next;
}

// Whether a frame the decoder reaches from start uses intensity stereo.
bool mpegWalkMeetsIntensityStereo(const juce::uint8* bytes, juce::int64 size, MpegWalkStart start, MpegWalks& walks)
{
    constexpr juce::int64 searchLimit = 32768;
    auto [position, previousLayer, lookForTag, beforeFirstFrame] = start;
    while (position < size)
    {
        if (!walks.seen.insert({position, previousLayer, lookForTag, beforeFirstFrame}).second)
            return false;
        auto found = nextMpegHeader(walks, previousLayer, position);
        if (found > position + searchLimit - 3)
            found = -1;
        if (found >= 0)
            walks.headers.insert(found);
        if (lookForTag || beforeFirstFrame)
        {
            lookForTag = false;
            if (const auto jump = mpegTagJump(bytes, size, position); jump > 0)
            {
                position += jump;
                continue;
            }
        }
        if (found < 0)
            return false;
        lookForTag = found > position;
        const auto header = mpegWordAt(bytes, size, found);
        const auto frameBytes = mpegFrameBytes(header);
        if (frameBytes <= 0)
            return false;
        if (usesIntensityStereo(header))
            return true;
        previousLayer = mpegLayerOf(header);
        walks.layers.insert(previousLayer);
        beforeFirstFrame = false;
        position = found + 4 + frameBytes;
    }
    return false;
}

// The decoder starts after an ID3v2 tag whose size bytes are valid.
juce::int64 mpegStreamStart(const juce::uint8* bytes, juce::int64 size)
{
    if (size < 10 || std::memcmp(bytes, "ID3", 3) != 0 || bytes[4] == 0xff
        || ((bytes[6] | bytes[7] | bytes[8] | bytes[9]) & 0x80) != 0)
        return 0;
    return 10 + ((juce::int64(bytes[6]) << 21) | (bytes[7] << 14) | (bytes[8] << 7) | bytes[9]);
}

// The samples a frame of this header gives.
juce::int64 mpegFrameSamples(juce::uint32 header)
{
    const int layer = mpegLayerOf(header);
    const bool lowerRates = (header & (1u << 19)) == 0;
    if (layer == 1)
        return 384;
    return layer == 3 && lowerRates ? 576 : 1152;
}

// Whether a Layer III frame's data begins in the frames before it: the decoder's first frame then gives nothing.
bool mpegDataBeginsEarlier(const juce::uint8* bytes, juce::int64 size, juce::int64 header)
{
    const auto word = mpegWordAt(bytes, size, header);
    if (mpegLayerOf(word) != 3)
        return false;
    const bool checksum = (word & (1u << 16)) == 0;
    const bool lowerRates = (word & (1u << 19)) == 0;
    const auto sideInfo = mpegWordAt(bytes, size, header + 4 + (checksum ? 2 : 0));
    return (lowerRates ? sideInfo >> 24 : sideInfo >> 23) != 0;
}

// The samples the decoder gives reading the file from its start, found on its walk as the intensity-stereo check
// finds them: the decoder stops at a frame of free format or where it finds no further frame. Its first frame gives
// nothing when its data begins before it, unless damaged data came before that frame. Also counts the frames that
// begin right where the frame before them ended.
juce::int64 mpegSamplesFromTheStart(const juce::uint8* bytes, juce::int64 size, const MpegWalks& walks,
                                    int& chainedFrames)
{
    constexpr juce::int64 searchLimit = 32768;
    juce::int64 position = mpegStreamStart(bytes, size);
    int previousLayer = 0;
    bool lookForTag = true;
    bool firstFrame = true;
    juce::int64 samples = 0;
    while (position < size)
    {
        auto found = nextMpegHeader(walks, previousLayer, position);
        if (found > position + searchLimit - 3)
            found = -1;
        if (lookForTag || firstFrame)
        {
            lookForTag = false;
            if (const auto jump = mpegTagJump(bytes, size, position); jump > 0)
            {
                position += jump;
                continue;
            }
        }
        if (found < 0)
            break;
        lookForTag = found > position;
        const auto header = mpegWordAt(bytes, size, found);
        const auto frameBytes = mpegFrameBytes(header);
        if (frameBytes <= 0)
            break;
        if (!(firstFrame && found == position && mpegDataBeginsEarlier(bytes, size, found)))
            samples += mpegFrameSamples(header);
        if (!firstFrame && found == position)
            ++chainedFrames;
        firstFrame = false;
        previousLayer = mpegLayerOf(header);
        position = found + 4 + frameBytes;
    }
    return samples;
}

// What the decoder meets in an MPEG audio file: whether it would meet a frame in intensity stereo, the samples it
// gives from the start, the encoder's information frame that it jumps at the start, and how many of its frames
// follow the frame before them directly.
struct MpegScan
{
    bool intensityStereo = false;
    juce::int64 samples = 0;
    std::optional<VxMpegInformationFrame> information;
    int chainedFrames = 0;
};

// The decoder takes any bytes that pass for a frame header somewhere in the first 32 KiB, so it opens a file of
// random bytes too; in MPEG audio frames follow one another, in random bytes a header where the frame before
// ended is rare and a run of them rarer.
constexpr int leastChainedMpegFrames = 2;

MpegScan scanMpegFile(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return {};
    const auto* bytes = static_cast<const juce::uint8*>(data.getData());
    const auto size = static_cast<juce::int64>(data.getSize());
    MpegWalks walks;
    for (juce::int64 at = 0; at + 4 <= size; ++at)
        if (const auto word = mpegWordAt(bytes, size, at); bytes[at] == 0xff && isMpegHeaderTheDecoderTakes(word, 0))
        {
            walks.takenAfter[0].push_back(at);
            walks.takenAfter[mpegLayerOf(word)].push_back(at);
        }
    int chainedFrames = 0;
    const auto samples = mpegSamplesFromTheStart(bytes, size, walks, chainedFrames);
    const auto start = mpegStreamStart(bytes, size);
    const auto information = mpegTagJump(bytes, size, start) > 0
                                 ? VxMpegInformationFrame::readAt(bytes, size, start)
                                 : std::nullopt;
    std::vector<MpegWalkStart> pending{{start, 0, true, true}};
    while (!pending.empty())
    {
        for (; !pending.empty(); pending.pop_back())
            if (mpegWalkMeetsIntensityStereo(bytes, size, pending.back(), walks))
                return {true, samples, information, chainedFrames};
        for (const auto header : walks.headers)
            for (const auto layer : walks.layers)
                if (walks.seen.count({header, layer, true, true}) == 0)
                    pending.push_back({header, layer, true, true});
    }
    return {false, samples, information, chainedFrames};
}

// The stretch of the decoder's samples that holds the source: where it begins, how long the file declares it, and
// how much of it the file's frames give.
struct MpegSpan
{
    juce::int64 firstSample = 0;
    juce::int64 length = 0;
    juce::int64 held = 0;
};

// Without the encoder's delays the source is all the decoder gives; an information frame that counts more frames
// than the file holds makes it longer than what can be read. With the delays, the source begins after the
// encoder's delay and the decoder's, and ends where the padding, less the decoder's delay, begins.
MpegSpan mpegSpanOf(const MpegScan& scan, bool keepEncoderDelays)
{
    const auto& information = scan.information;
    const auto declared = information && information->frames >= 0
                              ? information->frames * information->samplesPerFrame
                              : scan.samples;
    if (!information || !information->hasEncoderDelays || keepEncoderDelays)
        return {0, std::max(declared, scan.samples), scan.samples};
    const juce::int64 firstSample = information->encoderDelay + VxMpegInformationFrame::decoderDelay;
    const auto lastDropped = std::max(0, information->padding - VxMpegInformationFrame::decoderDelay);
    const auto length = std::max<juce::int64>(0, declared - firstSample - lastDropped);
    return {firstSample, length, std::clamp<juce::int64>(scan.samples - firstSample, 0, length)};
}

// A decoder of the file from its start, or none when the format does not open it.
std::unique_ptr<juce::AudioFormatReader> openDecoder(juce::AudioFormat& format, const juce::File& file)
{
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;
    return std::unique_ptr<juce::AudioFormatReader>(format.createReaderFor(stream.release(), true));
}
} // namespace

VxAudioFileReader::VxAudioFileReader(const juce::File& file, const juce::String& nameInErrors)
    : m_file_name(nameInErrors.isNotEmpty() ? nameInErrors : file.getFullPathName()), m_file(file)
{
    m_format_manager.registerBasicFormats();
    openReader(file);
}

void VxAudioFileReader::setNameInErrors(const juce::String& nameInErrors)
{
    m_file_name = nameInErrors.isNotEmpty() ? nameInErrors : m_file.getFullPathName();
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
    if (declaresChunkBeyondItsEnd(file) || declaresCorruptFormat(file) || declaresMoreMarkersThanItHolds(file))
        return;
    const auto malformedTextIds = malformedCueTextIds(file);
    const bool byContentOnly = file.getFileExtension().isEmpty();
    for (int index = 0; index < m_format_manager.getNumKnownFormats(); ++index)
    {
        auto* format = m_format_manager.getKnownFormat(index);
        if (!byContentOnly && !format->canHandleFile(file))
            continue;
        // The MPEG decoder decodes the first frames as it opens a file.
        const bool mpeg = format->getFormatName() == "MP3 file";
        const auto scan = mpeg ? scanMpegFile(file) : MpegScan{};
        if (scan.intensityStereo || (mpeg && scan.chainedFrames < leastChainedMpegFrames))
            continue;
        std::unique_ptr<juce::InputStream> fileStream = file.createInputStream();
        if (fileStream == nullptr)
            return;
        if (!malformedTextIds.empty())
            fileStream = std::make_unique<VxChunkIdOverlay>(std::move(fileStream), malformedTextIds);
        // The format owns the stream from here on, also when it cannot open the file or its reader's constructor
        // throws: the base of that reader deletes the stream as it is unwound.
        auto* stream = new VxReadShortfallRecorder(std::move(fileStream));
        if (auto* reader = format->createReaderFor(stream, true))
        {
            m_shortfall = stream;
            m_reader.reset(reader);
            endUnknownSizeDataWithTheFile(*m_reader, file);
            if (mpeg)
            {
                const auto span = mpegSpanOf(scan, m_keeps_encoder_delays);
                m_skips_encoder_delays = span.firstSample > 0;
                m_length_with_encoder_delays = mpegSpanOf(scan, true).length;
                m_reader = std::make_unique<VxCountedMpegReader>(std::move(m_reader), span.firstSample, span.length,
                                                                 [format, file] { return openDecoder(*format, file); });
                m_readable_length = std::min(samplesTheFileCanHold(*m_reader, file), span.held);
            }
            else
                m_readable_length = samplesTheFileCanHold(*m_reader, file);
            if (reader->getFormatName() == "FLAC file")
                m_flac_frames_end = flacFramesEnd(file);
            return;
        }
    }
}

bool VxAudioFileReader::skipsEncoderDelays() const
{
    return m_skips_encoder_delays;
}

juce::int64 VxAudioFileReader::getLengthWithEncoderDelays() const
{
    return m_skips_encoder_delays ? m_length_with_encoder_delays : getLengthInSamples();
}

void VxAudioFileReader::keepEncoderDelays()
{
    m_reader.reset();
    m_shortfall = nullptr;
    m_readable_length = 0;
    m_flac_frames_end = -1;
    m_skips_encoder_delays = false;
    m_keeps_encoder_delays = true;
    openReader(m_file);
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
    const bool silenceForMissingFrames = silencePastFramesEnd(buffer, startSample, samples, m_flac_frames_end);
    verify<ErrorCode::File::Corrupt>(location, readOk && !dataMissing && !silenceForMissingFrames, fileName);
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
