#include "Components/FileHandlers/VxBundleEntryCheck.h"

#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"

#include <cstring>
#include <set>

namespace VX::FileHandling
{
namespace
{
// An entry name of a bundle: a relative path of plain names separated by "/", or a folder ending in "/". The
// format library keeps a name's bytes as they are; a name that is no UTF-8 makes JUCE's path functions misread
// it (one of a few kilobytes sent the check that it stays in the working folder into endless recursion).
bool isSafeBundleEntryName(const juce::String& name)
{
    const char* bytes = name.toRawUTF8();
    if (name.isEmpty() || !juce::CharPointer_UTF8::isValidString(bytes, static_cast<int>(std::strlen(bytes))))
        return false;
    if (name.startsWithChar('/') || name.containsChar('\\') || name.containsChar('\0'))
        return false;
    auto parts = juce::StringArray::fromTokens(name, "/", {});
    if (name.endsWithChar('/'))
        parts.remove(parts.size() - 1);
    for (const auto& part : parts)
        if (!VxWorkingFolderFileName::isPlainFileName(part))
            return false;
    return true;
}
} // namespace

bool VxBundleEntryCheck::hasOnlySafeEntries(const juce::ZipFile& zip)
{
    std::set<juce::String> names;
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto* entry = zip.getEntry(index);
        if (entry == nullptr || entry->isSymbolicLink || !isSafeBundleEntryName(entry->filename))
            return false;
        if (!names.insert(entry->filename.trimCharactersAtEnd("/")).second)
            return false;
    }
    return true;
}

bool VxBundleEntryCheck::isDocument(const juce::String& entryName)
{
    return Data::VxProjectDocumentLimits::largestBytesOf(entryName) >= 0;
}

juce::String VxBundleEntryCheck::oversizedDocument(const juce::ZipFile& zip)
{
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto* entry = zip.getEntry(index);
        const auto largest = Data::VxProjectDocumentLimits::largestBytesOf(entry->filename);
        if (largest >= 0 && entry->uncompressedSize > largest)
            return entry->filename;
    }
    return {};
}
} // namespace VX::FileHandling
