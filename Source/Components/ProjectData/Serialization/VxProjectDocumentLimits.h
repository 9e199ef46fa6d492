#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace VX::Data
{
// The most bytes each project document takes as Quorvin writes it, derived from the bounds of the model: its most
// sides and tracks, every text at its longest with each byte escaped as JSON escapes a control character, and what
// the keys, numbers and layout of each object add. Opening a bundle refuses a document above its bound before
// reading it (the documents are read whole into memory), and a save refuses to write one, so whatever the model
// holds can be saved and opened again.
class VxProjectDocumentLimits
{
public:
    // "\u0001" for a byte of a control character; a byte that is no UTF-8 is written as U+FFFD, three bytes.
    static constexpr std::int64_t EscapedBytesPerTextByte = 6;
    // A master file is named in the working folder, whose file system holds names of at most 255 bytes.
    static constexpr std::int64_t LongestMasterFileNameBytes = 255;
    // What an object adds besides its texts, far above what the widest numbers and enumeration names write.
    static constexpr std::int64_t TrackStructureBytes = 16 * 1024;
    static constexpr std::int64_t SideStructureBytes = 16 * 1024;
    static constexpr std::int64_t MetadataStructureBytes = 16 * 1024;
    static constexpr std::int64_t SettingsStructureBytes = 1024 * 1024;

    VxProjectDocumentLimits() = delete;

    static std::int64_t largestEscapedTextBytes(std::int64_t textBytes);
    static std::int64_t largestMetadataBytes();
    static std::int64_t largestSettingsBytes();
    // For the configured most sides.
    static std::int64_t largestDataBytes();
    // An older project keeps in its one document what the current three hold.
    static std::int64_t largestLegacyBytes();
    // The bound of a document of a bundle by its entry name; -1 for an entry that is no document.
    static std::int64_t largestBytesOf(const juce::String& entryName);
};
} // namespace VX::Data
