/*
 * Reads a zip archive's central directory once, at construction, and later opens single entries
 * from it. The end record is searched from the back of the file and gives the entry count and the
 * directory's offset, or a Zip64 record does so in its place; the directory records then become
 * the entry list. Any failure text empties that list. Opening an entry reads its local header
 * anew, since only that tells where the data starts, and wraps the data's range of the file in a
 * stream, with a decompressor around it for deflate.
 */
#include "Components/FileHandlers/VxZipArchiveReader.h"

#include "Components/FileHandlers/VxZipRecords.h"

#include <algorithm>
#include <cstring>

namespace VX::FileHandling
{
namespace
{
using namespace ZipRecords;
constexpr int endRecordBytes = 22;
constexpr int zip64EndRecordBytes = 56;
constexpr int zip64LocatorBytes = 20;
constexpr int directoryRecordBytes = 46;
constexpr int longestComment = 0xFFFF;
constexpr std::uint32_t zip64Marker32 = 0xFFFFFFFF;
// The most entries a bundle can hold; the directory of an archive with more is not read into memory.
constexpr std::uint64_t mostEntries = 0xFFFF;
constexpr int bufferedBytes = 65536;

std::uint16_t shortAt(const char* bytes)
{
    return juce::ByteOrder::littleEndianShort(bytes);
}

std::uint32_t intAt(const char* bytes)
{
    return juce::ByteOrder::littleEndianInt(bytes);
}

std::uint64_t int64At(const char* bytes)
{
    return juce::ByteOrder::littleEndianInt64(bytes);
}

// An offset or size beyond what a signed 64-bit position holds reads as negative: no part of any archive.
std::int64_t position64(std::uint64_t value)
{
    return static_cast<std::int64_t>(value);
}

// Fails for a negative position and for a read that comes back short, so callers may use the whole
// buffer after a true.
bool readAt(juce::InputStream& in, std::int64_t position, char* buffer, int bytes)
{
    return position >= 0 && in.setPosition(position) && in.read(buffer, bytes) == bytes;
}

// The end record is the one whose comment runs to the end of the archive: a comment may hold the record's
// signature itself. In an archive whose comment length does not match its end (bytes appended after it, a comment
// cut short) no record is sure, and the last one is taken.
std::int64_t endRecordIn(const char* tail, std::int64_t tailBytes)
{
    std::int64_t last = -1;
    // Searches backwards; a tail shorter than 22 bytes starts below 0 and finds nothing.
    for (auto at = tailBytes - endRecordBytes; at >= 0; --at)
    {
        if (intAt(tail + at) != endRecordSignature)
            continue;
        // The comment length lies at byte 20 of the record. In a tail of 30 bytes, a record at 3
        // fits with a comment of 5, as 3 + 22 + 5 = 30.
        if (at + endRecordBytes + shortAt(tail + at + 20) == tailBytes)
            return at;
        // The first hit of the backward search is the last record in the archive.
        if (last < 0)
            last = at;
    }
    return last;
}

// The part of the archive that holds one entry's data.
class EntryDataStream : public juce::InputStream
{
public:
    // The length must not be negative, or the clamp in setPosition() has no valid range;
    // createStreamForEntry() turns such entries away first.
    EntryDataStream(std::unique_ptr<juce::InputStream> archive, std::int64_t start, std::int64_t length)
        : m_archive(std::move(archive))
        , m_start(start)
        , m_length(length)
    {
    }

    juce::int64 getTotalLength() override { return m_length; }
    bool isExhausted() override { return m_position >= m_length; }
    juce::int64 getPosition() override { return m_position; }

    bool setPosition(juce::int64 position) override
    {
        // Positions outside the entry are moved to its nearest end: with a length of 100, 150
        // becomes 100 and the stream is exhausted.
        m_position = std::clamp<juce::int64>(position, 0, m_length);
        return true;
    }

    int read(void* buffer, int bytes) override
    {
        // Never reaches into the next record: at position 90 of 100, a request for 64 bytes is cut
        // to 10. The minimum is taken in 64 bits, so the cast to int loses nothing.
        const auto wanted = static_cast<int>(std::min<juce::int64>(std::max(bytes, 0), m_length - m_position));
        if (wanted <= 0 || !m_archive->setPosition(m_start + m_position))
            return 0;
        const int got = m_archive->read(buffer, wanted);
        // Only delivered bytes move the position, so the next call goes on right after a short
        // read.
        if (got > 0)
            m_position += got;
        return std::max(got, 0);
    }

private:
    std::unique_ptr<juce::InputStream> m_archive;
    juce::int64 m_start;
    juce::int64 m_length;
    juce::int64 m_position = 0;
};

// Stored and deflate are absent because only methods that canUnpack() turns down are looked up
// here. An unlisted number gives nullptr, and the caller then shows the number alone.
const char* methodName(int method)
{
    switch (method)
    {
        case 1: return "Shrink";
        case 2: case 3: case 4: case 5: return "Reduce";
        case 6: return "Implode";
        case 9: return "Deflate64";
        case 10: return "PKWARE DCL Implode";
        case 12: return "bzip2";
        case 14: return "LZMA";
        case 16: return "IBM z/OS CMPSC";
        case 18: return "IBM TERSE";
        case 19: return "IBM LZ77";
        case 20: case 93: return "Zstandard";
        case 94: return "MP3";
        case 95: return "XZ";
        case 96: return "JPEG";
        case 97: return "WavPack";
        case 98: return "PPMd";
        case 99: return "AE-x encryption";
        default: return nullptr;
    }
}

std::string quotedEntry(const juce::String& name)
{
    return "\"" + name.toStdString() + "\"";
}

// Takes the 64-bit values of a Zip64 extra field for the fields whose 32-bit value is the marker, in the order
// the format fixes. False when the field lacks one of them.
bool readZip64Extra(const char* extra, int bytes, VxZipArchiveReader::Entry& entry, bool wantsUncompressed,
                    bool wantsCompressed, bool wantsOffset)
{
    if (!wantsUncompressed && !wantsCompressed && !wantsOffset)
        return true;
    // The extra field is a row of blocks, each with a 2-byte id, a 2-byte size and its data; at
    // least 4 bytes must be left for another block.
    for (int position = 0; position + 4 <= bytes;)
    {
        const int id = shortAt(extra + position);
        const int size = shortAt(extra + position + 2);
        const char* data = extra + position + 4;
        position += 4 + size;
        // Skips foreign blocks and one that claims more bytes than the field has; the latter also
        // ends the loop.
        if (id != zip64ExtraId || position > bytes)
            continue;
        int used = 0;
        const auto take = [&](bool wanted, std::int64_t& value) {
            if (!wanted)
                return true;
            // Values that are not wanted take up no room: if only the offset has the marker, it is
            // the block's first 8 bytes.
            if (used + 8 > size)
                return false;
            value = position64(int64At(data + used));
            used += 8;
            return true;
        };
        return take(wantsUncompressed, entry.uncompressedSize) && take(wantsCompressed, entry.compressedSize)
               && take(wantsOffset, entry.headerOffset);
    }
    return false;
}
} // namespace

VxZipArchiveReader::VxZipArchiveReader(juce::File archive)
    : m_archive(std::move(archive))
{
    read();
    // Entries read before a failure are dropped, so a damaged directory is not shown in part.
    if (!m_failure.empty())
        m_entries.clear();
}

// The pointer leads into m_entries and must not outlive the reader.
const VxZipArchiveReader::Entry* VxZipArchiveReader::getEntry(int index) const
{
    if (index < 0 || index >= getNumEntries())
        return nullptr;
    return &m_entries[static_cast<std::size_t>(index)];
}

// Of entries with the same name the first in the directory is found; the comparison is
// case-sensitive.
int VxZipArchiveReader::getIndexOfFileName(const juce::String& name) const
{
    for (int index = 0; index < getNumEntries(); ++index)
        if (m_entries[static_cast<std::size_t>(index)].filename == name)
            return index;
    return -1;
}

void VxZipArchiveReader::read()
{
    juce::FileInputStream file(m_archive);
    if (!file.openedOk())
    {
        m_failure = "it cannot be read";
        return;
    }
    const auto total = file.getTotalLength();
    // The record can start at most 22 + 65535 = 65557 bytes before the end; a smaller archive is
    // read from its beginning.
    const auto tailStart = std::max<std::int64_t>(0, total - endRecordBytes - longestComment);
    juce::MemoryBlock tail;
    file.setPosition(tailStart);
    file.readIntoMemoryBlock(tail, static_cast<ssize_t>(total - tailStart));
    const auto* bytes = static_cast<const char*>(tail.getData());
    const auto endRecord = endRecordIn(bytes, static_cast<std::int64_t>(tail.getSize()));
    // Without an end record the list stays empty and no failure text is set.
    if (endRecord < 0)
        return;
    const char* record = bytes + endRecord;
    // Byte 10 holds the total number of entries, byte 16 the directory's offset.
    std::uint64_t count = shortAt(record + 10);
    std::int64_t offset = intAt(record + 16);

    juce::BufferedInputStream in(file, bufferedBytes);
    char locator[zip64LocatorBytes] = {};
    const auto endRecordPosition = tailStart + endRecord;
    // The locator stands directly before the end record. Where there is no room for it the
    // position is negative, and readAt() answers false.
    if (readAt(in, endRecordPosition - zip64LocatorBytes, locator, zip64LocatorBytes)
        && intAt(locator) == zip64LocatorSignature)
    {
        char zip64[zip64EndRecordBytes] = {};
        if (!readAt(in, position64(int64At(locator + 8)), zip64, zip64EndRecordBytes)
            || intAt(zip64) != zip64EndRecordSignature)
        {
            m_failure = "its Zip64 end record cannot be read";
            return;
        }
        // Once a locator is found, both values come from the Zip64 record, whether or not the
        // short fields held markers.
        count = int64At(zip64 + 32);
        offset = position64(int64At(zip64 + 48));
    }
    // Checked before the directory is read, so a huge declared count cannot make the list grow
    // without bound.
    if (count > mostEntries)
    {
        m_failure = "it declares " + std::to_string(count) + " entries, more than " + std::to_string(mostEntries);
        return;
    }
    // Some writers record the offset just past the directory's first signature.
    char signature[4] = {};
    // The offset moves back only if no signature stands at it but one stands 4 bytes earlier. If
    // neither place has one it is kept, and readDirectory() reports the break at entry 1.
    if (count > 0 && offset >= 4 && !(readAt(in, offset, signature, 4) && intAt(signature) == directoryRecordSignature)
        && readAt(in, offset - 4, signature, 4) && intAt(signature) == directoryRecordSignature)
        offset -= 4;
    readDirectory(in, offset, count);
}

void VxZipArchiveReader::readDirectory(juce::InputStream& in, std::int64_t offset, std::uint64_t count)
{
    std::vector<char> variable;
    auto position = offset;
    for (std::uint64_t index = 0; index < count; ++index)
    {
        char record[directoryRecordBytes] = {};
        if (!readAt(in, position, record, directoryRecordBytes) || intAt(record) != directoryRecordSignature)
        {
            m_failure = "its central directory breaks off at entry " + std::to_string(index + 1) + " of " +
                        std::to_string(count);
            return;
        }
        const int nameBytes = shortAt(record + 28);
        const int extraBytes = shortAt(record + 30);
        // The extra byte keeps the buffer non-empty, so data() is usable even when name and extra
        // field have no bytes.
        variable.resize(static_cast<std::size_t>(nameBytes + extraBytes) + 1);
        // Goes on without a seek: readAt() left the stream right after the 46 fixed bytes, where
        // the name begins.
        if (in.read(variable.data(), nameBytes + extraBytes) != nameBytes + extraBytes)
        {
            m_failure = "its central directory breaks off at entry " + std::to_string(index + 1) + " of " +
                        std::to_string(count);
            return;
        }
        Entry entry;
        entry.filename = juce::String::fromUTF8(variable.data(), nameBytes);
        // Searched in the raw bytes, because a juce::String ends at a NUL and would not show it.
        entry.nameHoldsNul = std::memchr(variable.data(), 0, static_cast<std::size_t>(nameBytes)) != nullptr;
        entry.isEncrypted = (shortAt(record + 8) & 1) != 0;
        entry.method = shortAt(record + 10);
        entry.checksum = intAt(record + 16);
        entry.compressedSize = intAt(record + 20);
        entry.uncompressedSize = intAt(record + 24);
        entry.headerOffset = intAt(record + 42);
        // The top four bits of the attributes are the file type of a Unix mode; 0xA is a symbolic
        // link, as in the 0xA1ED0000 that VxStoredZipWriter writes.
        entry.isSymbolicLink = ((intAt(record + 38) >> 28) & 0xF) == 0xA;
        // The sizes and offset set above are overwritten only where their 32-bit field holds the
        // marker.
        if (!readZip64Extra(variable.data() + nameBytes, extraBytes, entry, intAt(record + 24) == zip64Marker32,
                            intAt(record + 20) == zip64Marker32, intAt(record + 42) == zip64Marker32))
        {
            m_failure = "the entry " + quotedEntry(entry.filename) + " lacks the Zip64 sizes its record calls for";
            return;
        }
        m_entries.push_back(std::move(entry));
        // Byte 32 holds the length of the entry's comment, which is stepped over without being
        // read.
        position += directoryRecordBytes + nameBytes + extraBytes + shortAt(record + 32);
    }
}

bool VxZipArchiveReader::canUnpack(const Entry& entry)
{
    return !entry.isEncrypted && (entry.method == StoredMethod || entry.method == DeflateMethod);
}

// Empty for an entry that can be unpacked. Encryption is named before the method; a refused method
// reads "bzip2 (method 12)" when listed and "method 50" when not.
std::string VxZipArchiveReader::unpackRefusalOf(const Entry& entry)
{
    if (canUnpack(entry))
        return {};
    const auto name = quotedEntry(entry.filename);
    if (entry.isEncrypted)
        return "the entry " + name + " is encrypted";
    const auto* method = methodName(entry.method);
    const auto methodText = method == nullptr ? "method " + std::to_string(entry.method)
                                              : std::string(method) + " (method " + std::to_string(entry.method) + ")";
    return "the entry " + name + " is compressed with " + methodText + ", which Quorvin does not read";
}

// Each stream opens the archive file for itself, so several entries can be read side by side
// without moving each other's position. Returns null for an index out of range, an entry that
// cannot be unpacked, a negative size, or a local header that is not found.
std::unique_ptr<juce::InputStream> VxZipArchiveReader::createStreamForEntry(int index) const
{
    const auto* entry = getEntry(index);
    if (entry == nullptr || !canUnpack(*entry) || entry->compressedSize < 0)
        return nullptr;
    auto file = std::make_unique<juce::FileInputStream>(m_archive);
    char header[localHeaderBytes] = {};
    if (!file->openedOk() || !readAt(*file, entry->headerOffset, header, localHeaderBytes)
        || intAt(header) != localHeaderSignature)
        return nullptr;
    // The lengths come from the local header, as its extra field may differ from the directory's:
    // VxStoredZipWriter writes 20 bytes here but up to 28 there. A header at 1000 with a 5-byte
    // name and 20 extra bytes puts the data at 1000 + 30 + 5 + 20 = 1055.
    const auto start = entry->headerOffset + localHeaderBytes + shortAt(header + 26) + shortAt(header + 28);
    auto data = std::make_unique<EntryDataStream>(std::move(file), start, entry->compressedSize);
    if (entry->method == StoredMethod)
        return data;
    // The decompressor takes over the released stream and deletes it, which the true asks for. Zip
    // data is raw deflate without a zlib header, hence the format; a negative size is passed as
    // -1, for unknown.
    return std::make_unique<juce::GZIPDecompressorInputStream>(
        data.release(), true, juce::GZIPDecompressorInputStream::deflateFormat, std::max<std::int64_t>(entry->uncompressedSize, -1));
}
} // namespace VX::FileHandling
