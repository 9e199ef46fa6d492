#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace VX::FileHandling
{
// Writes a zip archive of files stored uncompressed, byte for byte as juce::ZipFile::Builder writes one with
// compression level 0. The builder holds each file whole in memory before writing it; this writer streams
// each file through a fixed buffer and writes the checksum and sizes into the local header once the data
// is through, so the target stream must be able to seek back. Sizes and offsets beyond 32 bits are written as
// Zip64 records (the local and central extra fields, the Zip64 end record and its locator); an archive that
// needs none is the builder's byte for byte.
class VxStoredZipWriter
{
public:
    enum class Zip64Records
    {
        WhereNeeded,
        // On every entry and at the end, however small, as `zip -fz` writes them.
        Always
    };

    explicit VxStoredZipWriter(Zip64Records zip64 = Zip64Records::WhereNeeded);

    // The entry takes the file's modification time as it is now.
    void addFile(const juce::File& file, const juce::String& entryName);

    // False when a file cannot be read or the target refuses a write or a seek. The progress, when given,
    // goes from 0 to 1 as the builder sets it: half-way through each entry's share before it, 1 at the end.
    bool writeToStream(juce::OutputStream& target, double* progress);

private:
    struct Entry
    {
        juce::File file;
        juce::String name;
        juce::Time time;
        bool symbolicLink = false;
        std::uint32_t checksum = 0;
        std::int64_t storedSize = 0;
        std::int64_t uncompressedSize = 0;
        std::int64_t headerStart = 0;
        // Whether the local header carries the Zip64 extra field: fixed before the data is written.
        bool zip64Sizes = false;
        bool zip64Offset = false;
    };

    bool writeEntry(juce::OutputStream& target, Entry& entry, std::int64_t archiveStart,
                    juce::HeapBlock<char>& buffer) const;
    static bool writeFileData(juce::OutputStream& target, Entry& entry, juce::HeapBlock<char>& buffer);
    static bool writeLinkData(juce::OutputStream& target, Entry& entry);
    static bool patchChecksumAndSizes(juce::OutputStream& target, const Entry& entry, std::int64_t archiveStart);
    static bool writeLocalHeader(juce::OutputStream& target, const Entry& entry);
    static void writeCommonFields(juce::OutputStream& target, const Entry& entry, bool sizesInZip64, int extraBytes);
    bool writeDirectoryEntry(juce::OutputStream& target, const Entry& entry) const;
    bool writeEndRecords(juce::OutputStream& target, std::int64_t directoryStart, std::int64_t directoryEnd) const;

    Zip64Records m_zip64;
    std::vector<Entry> m_entries;
};
} // namespace VX::FileHandling
