/*
 * Finds a zip archive's central directory through its end record and keeps each entry's name,
 * CRC-32 and compressed size, and whether a NUL cuts the name short. The constructor opens the
 * archive and hands the stream to read, which gets the directory's offset and entry count from
 * findCentralDirectory, loads the bytes from there to the archive's end and steps through the
 * records. A stream that does not open or a directory that is not found leaves the list empty.
 * matches tells whether an index means the same entry here and in juce::ZipFile.
 */
#include "Components/FileHandlers/VxZipEntryChecksums.h"

#include <cstring>
#include <memory>

namespace VX::FileHandling
{
namespace
{
constexpr juce::uint32 endOfDirectorySignature = 0x06054b50;
constexpr juce::uint32 directoryRecordSignature = 0x02014b50;
constexpr int endOfDirectorySize = 22;
constexpr int directoryRecordSize = 46;
// The format library looks for the end record no further back than this from the archive's end.
constexpr juce::int64 endRecordSearchRange = 1048576;

juce::uint16 littleEndianShortAt(const char* bytes)
{
    return juce::ByteOrder::littleEndianShort(bytes);
}

juce::uint32 littleEndianIntAt(const char* bytes)
{
    return juce::ByteOrder::littleEndianInt(bytes);
}

struct DirectoryPosition
{
    // Stays -1 when no end record is found, which read takes as no directory.
    juce::int64 offset = -1;
    int entries = 0;
};

// The end record is looked for backwards in steps of its size, each step also seeing the first bytes of the
// step after it, and the first signature within a step counts: as the format library finds it, so that both
// read the same directory.
DirectoryPosition findCentralDirectory(juce::InputStream& input)
{
    juce::BufferedInputStream in(input, 8192);
    auto position = in.getTotalLength();
    const auto lowest = std::max<juce::int64>(0, position - endRecordSearchRange);
    char buffer[32] = {};
    while (position > lowest)
    {
        in.setPosition(position - endOfDirectorySize);
        // Read back because a target before the archive's start becomes 0, which also ends the
        // loop.
        position = in.getPosition();
        // The first four bytes of the previous step follow this step in the archive, so they go
        // behind the 22 about to be read and a signature across the border is seen whole. With a
        // one-byte archive comment the end record starts 23 bytes before the end: the second step
        // finds it at index 21, three of its signature bytes being moved ones.
        std::memmove(buffer + endOfDirectorySize, buffer, 4);
        if (in.read(buffer, endOfDirectorySize) != endOfDirectorySize)
            return {};
        for (int index = 0; index < endOfDirectorySize; ++index)
        {
            if (littleEndianIntAt(buffer + index) != endOfDirectorySignature)
                continue;
            in.setPosition(position + index);
            char record[endOfDirectorySize] = {};
            in.read(record, endOfDirectorySize);
            DirectoryPosition found{static_cast<juce::int64>(littleEndianIntAt(record + 16)),
                                    littleEndianShortAt(record + 10)};
            // Some writers record the offset just past the directory's first signature.
            if (found.offset >= 4)
            {
                in.setPosition(found.offset);
                if (static_cast<juce::uint32>(in.readInt()) != directoryRecordSignature)
                {
                    in.setPosition(found.offset - 4);
                    if (static_cast<juce::uint32>(in.readInt()) == directoryRecordSignature)
                        found.offset -= 4;
                }
            }
            return found;
        }
    }
    return {};
}
} // namespace

VxZipEntryChecksums::VxZipEntryChecksums(const juce::File& archive)
{
    juce::FileInputStream stream(archive);
    if (stream.openedOk())
        read(stream);
}

void VxZipEntryChecksums::read(juce::InputStream& archive)
{
    const auto directory = findCentralDirectory(archive);
    const auto total = archive.getTotalLength();
    if (directory.offset < 0 || directory.offset >= total)
        return;
    // This also takes in the end record behind the directory, so the entry count is what normally
    // ends the walk below.
    const auto size = static_cast<std::size_t>(total - directory.offset);
    juce::MemoryBlock records;
    archive.setPosition(directory.offset);
    if (archive.readIntoMemoryBlock(records, static_cast<ssize_t>(size)) != size)
        return;

    const auto* bytes = static_cast<const char*>(records.getData());
    std::size_t position = 0;
    for (int index = 0; index < directory.entries && position + directoryRecordSize <= size; ++index)
    {
        const auto* record = bytes + position;
        const auto nameLength = littleEndianShortAt(record + 28);
        // A name that would run past the loaded bytes ends the walk; the entries before it are
        // kept.
        if (position + directoryRecordSize + nameLength > size)
            break;
        m_entries.push_back({juce::String::fromUTF8(record + directoryRecordSize, nameLength),
                             littleEndianIntAt(record + 16), static_cast<std::int64_t>(littleEndianIntAt(record + 20)),
                             std::memchr(record + directoryRecordSize, 0, nameLength) != nullptr});
        // Name, extra field and comment follow the fixed part: with lengths 9, 28 and 0 the next
        // record starts 46 + 9 + 28 = 83 bytes further on.
        position += directoryRecordSize + nameLength + littleEndianShortAt(record + 30) + littleEndianShortAt(record + 32);
    }
}

bool VxZipEntryChecksums::matches(const juce::ZipFile& zip) const
{
    if (zip.getNumEntries() != getNumEntries())
        return false;
    for (int index = 0; index < getNumEntries(); ++index)
        if (zip.getEntry(index) == nullptr || zip.getEntry(index)->filename != getName(index))
            return false;
    return true;
}
} // namespace VX::FileHandling
