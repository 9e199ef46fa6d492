#include "Components/FileHandlers/VxBundleEntryCheck.h"

#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/FileHandlers/VxZipArchiveReader.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"

#include <cstring>
#include <set>

namespace VX::FileHandling
{
namespace
{
// Deflate, the densest coding a zip entry may use, expands a byte to at most 1,032.
constexpr std::int64_t deflateExpansionBound = 1032;

using Refusal = VxBundleEntryCheck::Refusal;

Refusal refusalOf(const juce::String& entry, const std::string& reason)
{
    return {entry, reason};
}

// The format library keeps a name's bytes as they are; a name that is no UTF-8 makes JUCE's path functions
// misread it (one of a few kilobytes sent the check that it stays in the working folder into endless recursion).
std::string unsafeNameReason(const juce::String& name)
{
    const char* bytes = name.toRawUTF8();
    if (!juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(std::strlen(bytes))))
        return "the name of an entry is no valid UTF-8 text";
    if (name.isEmpty())
        return "an entry has an empty name";
    if (name.startsWithChar('/'))
        return "the entry " + VxBundleEntryCheck::quoted(name) + " has an absolute name";
    if (name.containsChar('\\'))
        return "the name of the entry " + VxBundleEntryCheck::quoted(name) + " holds a backslash";
    auto parts = juce::StringArray::fromTokens(name, "/", {});
    if (name.endsWithChar('/'))
        parts.remove(parts.size() - 1);
    if (parts.contains(".."))
        return "the name of the entry " + VxBundleEntryCheck::quoted(name) + " leads out of its folder";
    for (const auto& part : parts)
        if (!VxWorkingFolderFileName::isPlainFileName(part))
            return "the name of the entry " + VxBundleEntryCheck::quoted(name) + " is no path of plain names";
    return {};
}

// Each folder that holds the entry, as the path of a file entry would name it.
juce::StringArray foldersOf(const juce::String& name)
{
    juce::StringArray folders;
    const auto path = name.trimCharactersAtEnd("/");
    for (int slash = path.indexOfChar('/'); slash > 0; slash = path.indexOfChar(slash + 1, '/'))
        folders.add(path.substring(0, slash));
    return folders;
}

Refusal checkNamesOf(const VxZipArchiveReader& zip)
{
    std::set<juce::String> files;
    std::set<juce::String> folders;
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto& name = zip.getEntry(index)->filename;
        if (zip.getEntry(index)->nameHoldsNul)
            return refusalOf(name, "the name of the entry " + VxBundleEntryCheck::quoted(name) +
                                       " goes on after a NUL character");
        if (const auto reason = unsafeNameReason(name); !reason.empty())
            return refusalOf(name, reason);
        if (zip.getEntry(index)->isSymbolicLink)
            return refusalOf(name, "the entry " + VxBundleEntryCheck::quoted(name) + " is a symbolic link");
        const bool isFolder = name.endsWithChar('/');
        const auto plain = name.trimCharactersAtEnd("/");
        auto& sameKind = isFolder ? folders : files;
        const auto& otherKind = isFolder ? files : folders;
        if (otherKind.count(plain) != 0)
            return refusalOf(name, "a folder entry and a file entry are both named " +
                                       VxBundleEntryCheck::quoted(plain));
        if (!sameKind.insert(plain).second)
            return refusalOf(name, "two entries are named " + VxBundleEntryCheck::quoted(name));
    }
    // A file entry is no folder that other entries could lie in.
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto& name = zip.getEntry(index)->filename;
        for (const auto& folder : foldersOf(name))
            if (files.count(folder) != 0)
                return refusalOf(name, "the entry " + VxBundleEntryCheck::quoted(name) +
                                           " lies in a folder that the file entry " +
                                           VxBundleEntryCheck::quoted(folder) + " names");
    }
    return {};
}

Refusal checkMethodsOf(const VxZipArchiveReader& zip)
{
    for (int index = 0; index < zip.getNumEntries(); ++index)
        if (const auto reason = VxZipArchiveReader::unpackRefusalOf(*zip.getEntry(index)); !reason.empty())
            return refusalOf(zip.getEntry(index)->filename, reason);
    return {};
}
} // namespace

std::string VxBundleEntryCheck::quoted(const juce::String& name)
{
    return "\"" + name.toStdString() + "\"";
}

VxBundleEntryCheck::Refusal VxBundleEntryCheck::checkEntries(const VxZipArchiveReader& zip)
{
    if (!zip.getFailure().empty())
        return refusalOf({}, zip.getFailure());
    if (zip.getNumEntries() == 0)
        return refusalOf({}, "it is no zip archive, or one without entries");
    if (auto refusal = checkNamesOf(zip); refusal.refuses())
        return refusal;
    return checkMethodsOf(zip);
}

VxBundleEntryCheck::Refusal VxBundleEntryCheck::checkDeclaredSizes(const VxZipArchiveReader& zip, std::int64_t archiveBytes)
{
    const auto limit = archiveBytes * deflateExpansionBound;
    std::int64_t declared = 0;
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto* entry = zip.getEntry(index);
        // Compared before it is added, so that no declared sizes can overflow the sum.
        if (entry->uncompressedSize < 0)
            return refusalOf(entry->filename, "the entry " + quoted(entry->filename) + " declares a negative size");
        if (entry->uncompressedSize > limit - declared)
            return refusalOf(entry->filename, "the entries declare more bytes than an archive of " +
                                                  std::to_string(archiveBytes) + " bytes can hold, at the entry " +
                                                  quoted(entry->filename) + " of " +
                                                  std::to_string(entry->uncompressedSize) + " bytes");
        declared += entry->uncompressedSize;
    }
    return {};
}

bool VxBundleEntryCheck::isDocument(const juce::String& entryName)
{
    return Data::VxProjectDocumentLimits::largestBytesOf(entryName) >= 0;
}

VxBundleEntryCheck::Refusal VxBundleEntryCheck::checkDocumentSizes(const VxZipArchiveReader& zip)
{
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto* entry = zip.getEntry(index);
        const auto largest = Data::VxProjectDocumentLimits::largestBytesOf(entry->filename);
        if (largest >= 0 && entry->uncompressedSize > largest)
            return refusalOf(entry->filename, "the document " + quoted(entry->filename) + " declares " +
                                                  std::to_string(entry->uncompressedSize) +
                                                  " bytes, more than a document of its kind holds (" +
                                                  std::to_string(largest) + ")");
    }
    return {};
}
} // namespace VX::FileHandling
