#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace VX::FileHandling
{
// The names, CRC-32 checksums and compressed sizes that a zip archive's central directory records for its entries, in the order
// juce::ZipFile lists them. The unpacking compares what it wrote against these.
// The directory walk repeats juce::ZipFile's (juce_ZipFile.cpp: its findCentralDirectoryFileHeader and the
// constructor of its ZipEntryHolder), so that both read the same records. Those cannot be used: they are
// private to that file, and the ZipEntry they fill has no checksum (the walk skips the CRC-32 field of each
// record), nor does ZipFile's entry stream compare the data it gives out against one.
class VxZipEntryChecksums
{
public:
    // No entries when the archive has no central directory that can be read.
    explicit VxZipEntryChecksums(const juce::File& archive);

    int getNumEntries() const { return static_cast<int>(m_entries.size()); }
    const juce::String& getName(int index) const { return m_entries[static_cast<std::size_t>(index)].name; }
    // Whether the recorded name goes on after a NUL character, where the name as read ends.
    bool nameHoldsNul(int index) const { return m_entries[static_cast<std::size_t>(index)].nameHoldsNul; }
    std::uint32_t getChecksum(int index) const { return m_entries[static_cast<std::size_t>(index)].checksum; }
    // The bytes the entry's data takes in the archive, as its record declares them.
    std::int64_t getCompressedSize(int index) const
    {
        return m_entries[static_cast<std::size_t>(index)].compressedSize;
    }

    // Whether these are the entries, by name and in order, that the archive opened by the format library has.
    bool matches(const juce::ZipFile& zip) const;

private:
    struct Entry
    {
        juce::String name;
        std::uint32_t checksum = 0;
        std::int64_t compressedSize = 0;
        bool nameHoldsNul = false;
    };

    void read(juce::InputStream& archive);

    std::vector<Entry> m_entries;
};
} // namespace VX::FileHandling
