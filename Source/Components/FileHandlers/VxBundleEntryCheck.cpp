#include "Components/FileHandlers/VxBundleEntryCheck.h"

#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/FileHandlers/VxZipArchiveReader.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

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

// A bundle's entries lie directly in the working folder. Names of folders are read, but no deeper or longer than
// a file system takes them: a name of thousands of folders is refused before any work grows with its length.
constexpr int longestNameBytes = 4095;
constexpr int deepestFolders = 64;

std::ptrdiff_t foldersIn(const char* name, std::size_t bytes)
{
    return std::count(name, name + bytes, '/') - (bytes > 0 && name[bytes - 1] == '/' ? 1 : 0);
}

// The format library keeps a name's bytes as they are; a name that is no UTF-8 makes JUCE's path functions
// misread it (one of a few kilobytes sent the check that it stays in the working folder into endless recursion).
std::string unsafeNameReason(const juce::String& name)
{
    const char* bytes = name.toRawUTF8();
    const auto byteCount = std::strlen(bytes);
    if (byteCount > longestNameBytes)
        return "the name of an entry is " + std::to_string(byteCount) + " bytes long, longer than " +
               std::to_string(longestNameBytes);
    if (!juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(byteCount)))
        return "the name of an entry is no valid UTF-8 text";
    if (name.isEmpty())
        return "an entry has an empty name";
    if (const auto folders = foldersIn(bytes, byteCount); folders > deepestFolders)
        return "the entry " + VxBundleEntryCheck::quoted(name) + " lies " + std::to_string(folders) +
               " folders deep, deeper than " + std::to_string(deepestFolders);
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

// Names in an order where every name that lies in the folder "x" follows "x" at once: "/" comes before every other
// character. Names are compared byte by byte, so the order costs no more than the names are long.
bool precedesWithSlashFirst(const std::string& left, const std::string& right)
{
    const auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [&](char a, char b) { return rank(a) < rank(b); });
}

// A file entry is no folder that other entries could lie in. Names are told apart already.
Refusal checkNothingLiesInAFile(const VxZipArchiveReader& zip)
{
    struct Named
    {
        std::string name;
        int index;
    };
    std::vector<Named> names;
    names.reserve(static_cast<std::size_t>(zip.getNumEntries()));
    for (int index = 0; index < zip.getNumEntries(); ++index)
        names.push_back({zip.getEntry(index)->filename.toStdString(), index});
    std::sort(names.begin(), names.end(),
              [](const Named& left, const Named& right) { return precedesWithSlashFirst(left.name, right.name); });
    for (std::size_t at = 0; at + 1 < names.size(); ++at)
    {
        const auto& file = names[at].name;
        const auto& next = names[at + 1].name;
        if (file.back() != '/' && next.size() > file.size() && next[file.size()] == '/'
            && next.compare(0, file.size(), file) == 0)
        {
            const auto& inside = zip.getEntry(names[at + 1].index)->filename;
            return refusalOf(inside, "the entry " + VxBundleEntryCheck::quoted(inside) +
                                         " lies in a folder that the file entry " +
                                         VxBundleEntryCheck::quoted(zip.getEntry(names[at].index)->filename) +
                                         " names");
        }
    }
    return {};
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
    return checkNothingLiesInAFile(zip);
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
