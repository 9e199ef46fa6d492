/*
 * Writes the archive in one pass: each entry's local header and data, then the central directory,
 * then the end records. The checksum and sizes are known only after the data, so the writer seeks
 * back to fill them into the header and keeps them in the entry, from which the directory is
 * written later. Zip64 use is settled per entry before its header goes out, as the header cannot
 * grow once data follows it. Offsets count from the target's position at the start, so the archive
 * may follow other data in the stream.
 */
#include "Components/FileHandlers/VxStoredZipWriter.h"

#include "Components/FileHandlers/VxZipRecords.h"

#include <zlib.h>

namespace VX::FileHandling
{
namespace
{
using namespace ZipRecords;
constexpr int storedZipChunkBytes = 1 << 20;
// The 32-bit fields hold at most this; the value itself says that the Zip64 field holds the size or offset.
constexpr std::int64_t zip64Marker = 0xFFFFFFFFLL;
// The count field has 16 bits and its own marker: 65534 entries still fit, 65535 call for the
// Zip64 record.
constexpr std::int64_t zip64CountMarker = 0xFFFF;
constexpr short storedVersion = 10;
constexpr short zip64Version = 45;
// Signature, version, flags, method, time and date come before the checksum in a local header.
constexpr std::int64_t localHeaderChecksumOffset = 14;

// Carries a running CRC-32 on over the next bytes; a new checksum starts from 0.
std::uint32_t storedZipChecksum(std::uint32_t checksum, const void* data, std::size_t bytes)
{
    return static_cast<std::uint32_t>(::crc32_z(checksum, static_cast<const Bytef*>(data), bytes));
}

// The builder's fields as it writes them, seconds not halved included.
void writeStoredZipTimeAndDate(juce::OutputStream& target, juce::Time time)
{
    target.writeShort(static_cast<short>(time.getSeconds() + (time.getMinutes() << 5) + (time.getHours() << 11)));
    // getMonth() counts from 0, hence the + 1, and years count from 1980: 15 March 2024 gives 15 +
    // (3 << 5) + (44 << 9) = 22639.
    target.writeShort(static_cast<short>(time.getDayOfMonth() + ((time.getMonth() + 1) << 5)
                                         + ((time.getYear() - 1980) << 9)));
}

// Keeps the low 32 bits, so unsigned values above the range of int keep their bytes: 0xFFFFFFFF
// becomes -1, written as four FF bytes.
int asInt(std::int64_t value)
{
    return static_cast<int>(static_cast<std::uint32_t>(value));
}

// The marker itself cannot stand for a size: 0xFFFFFFFE stays in the 32-bit field, 0xFFFFFFFF
// moves to Zip64.
bool usesZip64(std::int64_t value, bool always)
{
    return always || value >= zip64Marker;
}
} // namespace

VxStoredZipWriter::VxStoredZipWriter(Zip64Records zip64)
    : m_zip64(zip64)
{
}

// Only notes the entry; the file's content is read in writeToStream(). Entries keep the order in
// which they were added, and an empty entry name falls back to the file name without its folder.
void VxStoredZipWriter::addFile(const juce::File& file, const juce::String& entryName)
{
    Entry entry;
    entry.file = file;
    entry.name = entryName.isEmpty() ? file.getFileName() : entryName;
    entry.time = file.getLastModificationTime();
    entry.symbolicLink = file.exists() && file.isSymbolicLink();
    m_entries.push_back(std::move(entry));
}

// Stops at the first failure and leaves what was written so far in the target, so the caller has
// to discard it.
bool VxStoredZipWriter::writeToStream(juce::OutputStream& target, double* progress)
{
    const auto archiveStart = target.getPosition();
    juce::HeapBlock<char> buffer(storedZipChunkBytes);
    for (std::size_t index = 0; index < m_entries.size(); ++index)
    {
        // With four entries the values are 0.125, 0.375, 0.625 and 0.875.
        if (progress != nullptr)
            *progress = (static_cast<double>(index) + 0.5) / static_cast<double>(m_entries.size());
        if (!writeEntry(target, m_entries[index], archiveStart, buffer))
            return false;
    }

    // Must come after all entries: the directory repeats the header offsets, checksums and sizes
    // that writeEntry() has stored in them.
    const auto directoryStart = target.getPosition() - archiveStart;
    for (const auto& entry : m_entries)
        if (!writeDirectoryEntry(target, entry))
            return false;
    const bool written = writeEndRecords(target, directoryStart, target.getPosition() - archiveStart);
    if (progress != nullptr)
        *progress = 1.0;
    return written;
}

// The Zip64 end record follows the directory at once, so directoryEnd is also the offset that the
// locator gives for it.
bool VxStoredZipWriter::writeEndRecords(juce::OutputStream& target, std::int64_t directoryStart,
                                        std::int64_t directoryEnd) const
{
    const bool always = m_zip64 == Zip64Records::Always;
    const auto count = static_cast<std::int64_t>(m_entries.size());
    const auto directorySize = directoryEnd - directoryStart;
    const bool countInZip64 = always || count >= zip64CountMarker;
    const bool sizeInZip64 = usesZip64(directorySize, always);
    const bool offsetInZip64 = usesZip64(directoryStart, always);
    if (countInZip64 || sizeInZip64 || offsetInZip64)
    {
        // 44 is the record's length after its signature and the length field itself: 56 - 12. The
        // zeros are disk numbers, and the last 1 in the locator is the number of disks.
        const bool zip64Written = target.writeInt(zip64EndRecordSignature) && target.writeInt64(44)
                                  && target.writeShort(zip64Version) && target.writeShort(zip64Version)
                                  && target.writeInt(0) && target.writeInt(0) && target.writeInt64(count)
                                  && target.writeInt64(count) && target.writeInt64(directorySize)
                                  && target.writeInt64(directoryStart) && target.writeInt(zip64LocatorSignature)
                                  && target.writeInt(0) && target.writeInt64(directoryEnd) && target.writeInt(1);
        if (!zip64Written)
            return false;
    }
    // Only a value that does not fit is replaced by its marker; the others keep their real value
    // here even when a Zip64 record was written.
    const auto countField = static_cast<short>(countInZip64 ? zip64CountMarker : count);
    return target.writeInt(endRecordSignature) && target.writeShort(0) && target.writeShort(0)
           && target.writeShort(countField) && target.writeShort(countField)
           && target.writeInt(asInt(sizeInZip64 ? zip64Marker : directorySize))
           && target.writeInt(asInt(offsetInZip64 ? zip64Marker : directoryStart)) && target.writeShort(0);
}

bool VxStoredZipWriter::writeEntry(juce::OutputStream& target, Entry& entry, std::int64_t archiveStart,
                                   juce::HeapBlock<char>& buffer) const
{
    const bool always = m_zip64 == Zip64Records::Always;
    // Has to be taken before the header is written; the patching and the directory both find the
    // header by it.
    entry.headerStart = target.getPosition() - archiveStart;
    // The size on disk decides now whether the header reserves room for 64-bit sizes;
    // patchChecksumAndSizes() later checks the real size against this choice.
    entry.zip64Sizes = !entry.symbolicLink && usesZip64(entry.file.getSize(), always);
    // A local header has no offset field, so this only raises its version; the offset itself goes
    // into the directory record.
    entry.zip64Offset = usesZip64(entry.headerStart, always);
    if (!writeLocalHeader(target, entry))
        return false;
    const bool dataWritten = entry.symbolicLink ? writeLinkData(target, entry) : writeFileData(target, entry, buffer);
    return dataWritten && patchChecksumAndSizes(target, entry, archiveStart);
}

bool VxStoredZipWriter::writeFileData(juce::OutputStream& target, Entry& entry, juce::HeapBlock<char>& buffer)
{
    juce::FileInputStream stream(entry.file);
    if (!stream.openedOk())
        return false;
    // Starting over here lets the same entries be written by a second writeToStream().
    entry.checksum = 0;
    entry.uncompressedSize = 0;
    for (;;)
    {
        // The status is asked as well, so that a failure reported as 0 bytes is not taken for the
        // end of the file.
        const int bytesRead = stream.read(buffer, storedZipChunkBytes);
        if (bytesRead < 0 || stream.getStatus().failed())
            return false;
        if (bytesRead == 0)
            break;
        entry.checksum = storedZipChecksum(entry.checksum, buffer, static_cast<std::size_t>(bytesRead));
        if (!target.write(buffer, static_cast<std::size_t>(bytesRead)))
            return false;
        // The size is counted from the bytes written, not taken from the file system, so it
        // matches the stored data even if the file changed its length meanwhile.
        entry.uncompressedSize += bytesRead;
    }
    entry.storedSize = entry.uncompressedSize;
    return true;
}

// A link is stored as the text of its target, as the builder does it: the size it records is the text's
// length in characters.
bool VxStoredZipWriter::writeLinkData(juce::OutputStream& target, Entry& entry)
{
    const auto linkTarget = entry.file.getNativeLinkedTarget().replaceCharacter(juce::File::getSeparatorChar(), L'/');
    entry.uncompressedSize = linkTarget.length();
    entry.checksum = storedZipChecksum(0, linkTarget.toRawUTF8(), static_cast<std::size_t>(entry.uncompressedSize));
    // The bytes that follow the header are counted in UTF-8, since a reader finds the next record
    // by the stored size.
    const auto bytes = linkTarget.getNumBytesAsUTF8();
    entry.storedSize = static_cast<std::int64_t>(bytes);
    return target.write(linkTarget.toRawUTF8(), bytes);
}

// A file that grew beyond 32 bits after its header went out without the Zip64 field fails the write.
bool VxStoredZipWriter::patchChecksumAndSizes(juce::OutputStream& target, const Entry& entry,
                                              std::int64_t archiveStart)
{
    if (!entry.zip64Sizes && (entry.storedSize >= zip64Marker || entry.uncompressedSize >= zip64Marker))
        return false;
    const auto end = target.getPosition();
    const auto header = archiveStart + entry.headerStart;
    // The checksum takes bytes 14 to 17, which leaves the position at 18, where the 32-bit sizes
    // begin; the branch without Zip64 therefore writes on without a seek.
    if (!target.setPosition(header + localHeaderChecksumOffset) || !target.writeInt(static_cast<int>(entry.checksum)))
        return false;
    // The order differs: the 32-bit fields have the stored size first, the Zip64 field the
    // uncompressed one. The + 4 skips the extra field's id and length, so for a 5-byte name the
    // sizes start at 30 + 5 + 4 = 39 from the header.
    const bool sizesWritten =
        entry.zip64Sizes
            ? target.setPosition(header + localHeaderBytes + entry.name.getNumBytesAsUTF8() + 4)
                  && target.writeInt64(entry.uncompressedSize) && target.writeInt64(entry.storedSize)
            : target.writeInt(asInt(entry.storedSize)) && target.writeInt(asInt(entry.uncompressedSize));
    // Back to the end of the data, where the next header or the directory has to start.
    return sizesWritten && target.setPosition(end);
}

bool VxStoredZipWriter::writeLocalHeader(juce::OutputStream& target, const Entry& entry)
{
    target.writeInt(localHeaderSignature);
    // 20 bytes are the whole extra field: id and length with 2 each, then two sizes of 8.
    writeCommonFields(target, entry, entry.zip64Sizes, entry.zip64Sizes ? 20 : 0);
    if (!target.write(entry.name.toRawUTF8(), entry.name.getNumBytesAsUTF8()))
        return false;
    // The sizes are filled in once the data is through.
    return !entry.zip64Sizes
           || (target.writeShort(zip64ExtraId) && target.writeShort(16) && target.writeInt64(0) && target.writeInt64(0));
}

// The fields from the version needed up to the extra field's length, as both headers have them.
void VxStoredZipWriter::writeCommonFields(juce::OutputStream& target, const Entry& entry, bool sizesInZip64,
                                          int extraBytes)
{
    target.writeShort(entry.zip64Sizes || entry.zip64Offset ? zip64Version : storedVersion);
    // UTF-8 names.
    target.writeShort(static_cast<short>(1 << 11));
    target.writeShort(0);
    writeStoredZipTimeAndDate(target, entry.time);
    // On a first run the local header gets zeros here, to be patched later; the directory record
    // gets the final values.
    target.writeInt(static_cast<int>(entry.checksum));
    target.writeInt(asInt(sizesInZip64 ? zip64Marker : entry.storedSize));
    target.writeInt(asInt(sizesInZip64 ? zip64Marker : entry.uncompressedSize));
    target.writeShort(static_cast<short>(entry.name.getNumBytesAsUTF8()));
    target.writeShort(static_cast<short>(extraBytes));
}

// The extra field holds just the values whose 32-bit field carries the marker: 16 bytes for the
// sizes, 8 for the offset, or 24 for both. The length in the header adds 4 for id and length, so
// both make 28.
bool VxStoredZipWriter::writeDirectoryEntry(juce::OutputStream& target, const Entry& entry) const
{
    const bool zip64 = entry.zip64Sizes || entry.zip64Offset;
    const int extraBytes = (entry.zip64Sizes ? 16 : 0) + (entry.zip64Offset ? 8 : 0);
    target.writeInt(directoryRecordSignature);
    // The high byte 3 names Unix as the host system, so that the attributes below are read as a
    // Unix mode; the low byte is the zip version.
    target.writeShort(static_cast<short>((entry.symbolicLink ? 0x0300 : 0) | (zip64 ? zip64Version : 20)));
    writeCommonFields(target, entry, entry.zip64Sizes, zip64 ? extraBytes + 4 : 0);
    // Comment length, disk number and internal attributes, all unused.
    target.writeShort(0);
    target.writeShort(0);
    target.writeShort(0);
    // The upper 16 bits are the Unix mode: 0xA1ED is octal 120755, a symbolic link with rwxr-xr-x.
    target.writeInt(static_cast<int>(entry.symbolicLink ? 0xA1ED0000 : 0));
    target.writeInt(asInt(entry.zip64Offset ? zip64Marker : entry.headerStart));
    if (!target.write(entry.name.toRawUTF8(), entry.name.getNumBytesAsUTF8()))
        return false;
    if (!zip64)
        return true;
    // Uncompressed size, stored size, offset: readers take the values by this order, as nothing in
    // the field labels them.
    bool written = target.writeShort(zip64ExtraId) && target.writeShort(static_cast<short>(extraBytes));
    if (entry.zip64Sizes)
        written = written && target.writeInt64(entry.uncompressedSize) && target.writeInt64(entry.storedSize);
    if (entry.zip64Offset)
        written = written && target.writeInt64(entry.headerStart);
    return written;
}
} // namespace VX::FileHandling
