#include "Components/FileHandlers/VxStoredZipWriter.h"

#include <zlib.h>

namespace VX::FileHandling
{
namespace
{
constexpr int storedZipChunkBytes = 1 << 20;
constexpr int localHeaderSignature = 0x04034b50;
constexpr int directoryEntrySignature = 0x02014b50;
constexpr int endRecordSignature = 0x06054b50;
// Signature, version, flags, method, time and date come before the checksum in a local header.
constexpr std::int64_t localHeaderChecksumOffset = 14;

std::uint32_t storedZipChecksum(std::uint32_t checksum, const void* data, std::size_t bytes)
{
    return static_cast<std::uint32_t>(::crc32_z(checksum, static_cast<const Bytef*>(data), bytes));
}

// The builder's fields as it writes them, seconds not halved included.
void writeStoredZipTimeAndDate(juce::OutputStream& target, juce::Time time)
{
    target.writeShort(static_cast<short>(time.getSeconds() + (time.getMinutes() << 5) + (time.getHours() << 11)));
    target.writeShort(static_cast<short>(time.getDayOfMonth() + ((time.getMonth() + 1) << 5)
                                         + ((time.getYear() - 1980) << 9)));
}
} // namespace

void VxStoredZipWriter::addFile(const juce::File& file, const juce::String& entryName)
{
    Entry entry;
    entry.file = file;
    entry.name = entryName.isEmpty() ? file.getFileName() : entryName;
    entry.time = file.getLastModificationTime();
    entry.symbolicLink = file.exists() && file.isSymbolicLink();
    m_entries.push_back(std::move(entry));
}

bool VxStoredZipWriter::writeToStream(juce::OutputStream& target, double* progress)
{
    const auto archiveStart = target.getPosition();
    juce::HeapBlock<char> buffer(storedZipChunkBytes);
    for (std::size_t index = 0; index < m_entries.size(); ++index)
    {
        if (progress != nullptr)
            *progress = (static_cast<double>(index) + 0.5) / static_cast<double>(m_entries.size());
        if (!writeEntry(target, m_entries[index], archiveStart, buffer))
            return false;
    }

    const auto directoryStart = target.getPosition();
    for (const auto& entry : m_entries)
        if (!writeDirectoryEntry(target, entry))
            return false;
    const auto directoryEnd = target.getPosition();

    const auto count = static_cast<short>(m_entries.size());
    const bool written = target.writeInt(endRecordSignature) && target.writeShort(0) && target.writeShort(0)
                         && target.writeShort(count) && target.writeShort(count)
                         && target.writeInt(static_cast<int>(directoryEnd - directoryStart))
                         && target.writeInt(static_cast<int>(directoryStart - archiveStart)) && target.writeShort(0);
    if (progress != nullptr)
        *progress = 1.0;
    return written;
}

bool VxStoredZipWriter::writeEntry(juce::OutputStream& target, Entry& entry, std::int64_t archiveStart,
                                   juce::HeapBlock<char>& buffer)
{
    entry.headerStart = target.getPosition() - archiveStart;
    target.writeInt(localHeaderSignature);
    writeFlagsAndSizes(target, entry);
    if (!target.write(entry.name.toRawUTF8(), entry.name.getNumBytesAsUTF8()))
        return false;
    const bool dataWritten = entry.symbolicLink ? writeLinkData(target, entry) : writeFileData(target, entry, buffer);
    return dataWritten && patchChecksumAndSizes(target, entry, archiveStart);
}

bool VxStoredZipWriter::writeFileData(juce::OutputStream& target, Entry& entry, juce::HeapBlock<char>& buffer)
{
    juce::FileInputStream stream(entry.file);
    if (!stream.openedOk())
        return false;
    entry.checksum = 0;
    entry.uncompressedSize = 0;
    for (;;)
    {
        const int bytesRead = stream.read(buffer, storedZipChunkBytes);
        if (bytesRead < 0 || stream.getStatus().failed())
            return false;
        if (bytesRead == 0)
            break;
        entry.checksum = storedZipChecksum(entry.checksum, buffer, static_cast<std::size_t>(bytesRead));
        if (!target.write(buffer, static_cast<std::size_t>(bytesRead)))
            return false;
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
    const auto bytes = linkTarget.getNumBytesAsUTF8();
    entry.storedSize = static_cast<std::int64_t>(bytes);
    return target.write(linkTarget.toRawUTF8(), bytes);
}

bool VxStoredZipWriter::patchChecksumAndSizes(juce::OutputStream& target, const Entry& entry,
                                              std::int64_t archiveStart)
{
    const auto end = target.getPosition();
    return target.setPosition(archiveStart + entry.headerStart + localHeaderChecksumOffset)
           && target.writeInt(static_cast<int>(entry.checksum))
           && target.writeInt(static_cast<int>(static_cast<std::uint32_t>(entry.storedSize)))
           && target.writeInt(static_cast<int>(static_cast<std::uint32_t>(entry.uncompressedSize)))
           && target.setPosition(end);
}

void VxStoredZipWriter::writeFlagsAndSizes(juce::OutputStream& target, const Entry& entry)
{
    target.writeShort(10);
    // UTF-8 names.
    target.writeShort(static_cast<short>(1 << 11));
    target.writeShort(0);
    writeStoredZipTimeAndDate(target, entry.time);
    target.writeInt(static_cast<int>(entry.checksum));
    target.writeInt(static_cast<int>(static_cast<std::uint32_t>(entry.storedSize)));
    target.writeInt(static_cast<int>(static_cast<std::uint32_t>(entry.uncompressedSize)));
    target.writeShort(static_cast<short>(entry.name.getNumBytesAsUTF8()));
    target.writeShort(0);
}

bool VxStoredZipWriter::writeDirectoryEntry(juce::OutputStream& target, const Entry& entry)
{
    target.writeInt(directoryEntrySignature);
    target.writeShort(entry.symbolicLink ? 0x0314 : 0x0014);
    writeFlagsAndSizes(target, entry);
    target.writeShort(0);
    target.writeShort(0);
    target.writeShort(0);
    target.writeInt(static_cast<int>(entry.symbolicLink ? 0xA1ED0000 : 0));
    target.writeInt(static_cast<int>(static_cast<std::uint32_t>(entry.headerStart)));
    return target.write(entry.name.toRawUTF8(), entry.name.getNumBytesAsUTF8());
}
} // namespace VX::FileHandling
