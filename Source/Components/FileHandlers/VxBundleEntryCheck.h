#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace VX::FileHandling
{
class VxZipArchiveReader;

// The checks a bundle passes before anything of it is unpacked: the open applies them to the bundle it unpacks,
// and a save to the bundle it wrote, before that replaces the old one. Each answers the first entry it refuses and
// why, in words that say what a reader of the log needs to find the fault in the archive.
class VxBundleEntryCheck
{
public:
    struct Refusal
    {
        // The entry as the archive names it; empty when the bundle as a whole is refused.
        juce::String entry;
        std::string reason;

        bool refuses() const { return !reason.empty(); }
    };

    // An archive with entries whose central directory can be read whole; entry names that are relative paths of
    // plain names, no links, no two entries of one name, no entry inside a file entry, and data this program
    // unpacks.
    static Refusal checkEntries(const VxZipArchiveReader& zip);
    // Sizes that can be true of an archive of that many bytes: none negative, all together no more than deflate
    // expands the archive's bytes to. The sizes come from the archive: a few kilobytes may declare gigabytes.
    static Refusal checkDeclaredSizes(const VxZipArchiveReader& zip, std::int64_t archiveBytes);

    // The project's documents, unpacked at once; every other entry is unpacked only when a document names it.
    static bool isDocument(const juce::String& entryName);
    // The first document of the bundle that declares more bytes than a document may have.
    static Refusal checkDocumentSizes(const VxZipArchiveReader& zip);

    // How an entry's name is quoted in a reason.
    static std::string quoted(const juce::String& name);
};
} // namespace VX::FileHandling
