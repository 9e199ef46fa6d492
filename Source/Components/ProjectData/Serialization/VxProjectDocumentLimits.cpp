/*
 * Bounds the size of each project document by the model's own limits: every text at its maximum
 * length with each byte escaped, plus fixed allowances for the JSON around it. The larger bounds
 * are built from the smaller ones, and largestBytesOf picks one by entry name. The document reader
 * asks for it before loading a file into memory.
 */
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"

#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/VxProjectData.h"

#include <algorithm>

namespace VX::Data
{
namespace
{
// The texts of the project metadata: title, number, artist, client, comments and preset title.
constexpr std::int64_t metadataTextCount = 6;

std::int64_t longestEscapedText()
{
    return VxProjectDocumentLimits::largestEscapedTextBytes(static_cast<std::int64_t>(MaximumTextBytes));
}
} // namespace

std::int64_t VxProjectDocumentLimits::largestEscapedTextBytes(std::int64_t textBytes)
{
    return EscapedBytesPerTextByte * textBytes;
}

std::int64_t VxProjectDocumentLimits::largestMetadataBytes()
{
    return metadataTextCount * longestEscapedText() + MetadataStructureBytes;
}

std::int64_t VxProjectDocumentLimits::largestSettingsBytes()
{
    return SettingsStructureBytes;
}

std::int64_t VxProjectDocumentLimits::largestDataBytes()
{
    const auto sides = static_cast<std::int64_t>(std::max(VxProjectData::getMaximumSideCount(), 0));
    const auto side = longestEscapedText() + SideStructureBytes;
    const auto track =
        longestEscapedText() + largestEscapedTextBytes(LongestMasterFileNameBytes) + TrackStructureBytes;
    // The track limit holds for the whole project, as readSides enforces it on the running total,
    // so the track term is not multiplied by the side count.
    return sides * side + VxProjectData::MaximumTrackCount * track + SideStructureBytes;
}

std::int64_t VxProjectDocumentLimits::largestLegacyBytes()
{
    return largestMetadataBytes() + largestSettingsBytes() + largestDataBytes();
}

std::int64_t VxProjectDocumentLimits::largestBytesOf(const juce::String& entryName)
{
    if (entryName == VxProjectDataJsonFile::MetadataFileName)
        return largestMetadataBytes();
    if (entryName == VxProjectDataJsonFile::SettingsFileName)
        return largestSettingsBytes();
    if (entryName == VxProjectDataJsonFile::DataFileName)
        return largestDataBytes();
    if (entryName == VxProjectFileHandler::LegacyProjectFileName)
        return largestLegacyBytes();
    // Negative means the name has no bound of its own; documentBytesBound then falls back to
    // MaximumDocumentBytes, so a real bound must never be negative.
    return -1;
}
} // namespace VX::Data
