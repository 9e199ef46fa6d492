#pragma once

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
// The checks of a bundle's entry list that come before anything of it is read: the open applies them to the
// bundle it unpacks, and a save to the bundle it wrote, before that replaces the old one.
class VxBundleEntryCheck
{
public:
    VxBundleEntryCheck() = delete;

    // Every entry is safe to unpack, and no two of them name the same file.
    static bool hasOnlySafeEntries(const juce::ZipFile& zip);
    // The project's documents, unpacked at once; every other entry is unpacked only when a document names it.
    static bool isDocument(const juce::String& entryName);
    // The first document of the bundle that declares more bytes than a document may have; empty when none does.
    static juce::String oversizedDocument(const juce::ZipFile& zip);
};
} // namespace VX::FileHandling
