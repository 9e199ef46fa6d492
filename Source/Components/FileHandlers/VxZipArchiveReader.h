#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::FileHandling
{
// The entries of a zip archive as its central directory records them, 64-bit sizes and offsets of Zip64 records
// included, and a stream of each entry's data. The directory is read record by record, and each entry's stream
// reads the archive through a small buffer of its own: memory does not grow with the archive's size.
class VxZipArchiveReader
{
public:
    static constexpr int StoredMethod = 0;
    static constexpr int DeflateMethod = 8;

    struct Entry
    {
        juce::String filename;
        std::int64_t uncompressedSize = 0;
        std::int64_t compressedSize = 0;
        std::int64_t headerOffset = 0;
        std::uint32_t checksum = 0;
        int method = StoredMethod;
        bool isSymbolicLink = false;
        bool isEncrypted = false;
        // Whether the recorded name goes on after a NUL character, where the name as read ends.
        bool nameHoldsNul = false;
    };

    explicit VxZipArchiveReader(juce::File archive);

    // Empty when the central directory was read whole; otherwise why not, and the archive has no entries.
    const std::string& getFailure() const { return m_failure; }
    int getNumEntries() const { return static_cast<int>(m_entries.size()); }
    // Null for an index out of range.
    const Entry* getEntry(int index) const;
    // The first entry of that name, or -1.
    int getIndexOfFileName(const juce::String& name) const;

    static bool canUnpack(const Entry& entry);
    // Why the entry's data cannot be unpacked here, naming the method it is compressed with; empty when it can.
    static std::string unpackRefusalOf(const Entry& entry);
    // The entry's data as it unpacks; null when it cannot be unpacked or its local header cannot be read. The
    // stream gives no more than the entry's recorded compressed size takes in the archive.
    std::unique_ptr<juce::InputStream> createStreamForEntry(int index) const;

private:
    void read();
    void readDirectory(juce::InputStream& in, std::int64_t offset, std::uint64_t count);

    juce::File m_archive;
    std::vector<Entry> m_entries;
    std::string m_failure;
};
} // namespace VX::FileHandling
