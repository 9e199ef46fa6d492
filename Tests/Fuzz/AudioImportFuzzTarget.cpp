// Adding an audio file to a side: the file is opened by its extension, its sample rate must suit the project,
// its cue points, labels, regions and broadcast-WAV originator divide it into tracks, and each track reads its
// stretch of the copy in the working folder, which is opened by content.

#include "FuzzServices.h"

#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Components/FileHandlers/VxBWFMetadataHandler.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr const char* importMasterName = "master";

// The extension a user's file of this content carries.
juce::String importExtensionOf(const std::uint8_t* data, std::size_t size)
{
    const auto startsWith = [data, size](const char* magic) {
        return size >= 4 && std::memcmp(data, magic, 4) == 0;
    };
    if (startsWith("RIFF") || startsWith("RF64"))
        return ".wav";
    if (startsWith("FORM"))
        return ".aiff";
    if (startsWith("fLaC"))
        return ".flac";
    if (startsWith("OggS"))
        return ".ogg";
    return ".mp3";
}

void importAudioFile(const juce::File& file)
{
    using VX::FileHandling::VxBWFMetadataHandler;
    const VX::FileHandling::VxAudioFileReader reader(file);
    const double sampleRate = reader.getSampleRate();
    if (sampleRate < 0.0 || !VX::Lifecycle::setProjectSampleRate(sampleRate))
        return;
    const auto length = reader.getDeclaredLengthInSamples();
    if (length > std::numeric_limits<int>::max())
        return;

    // The user is taken to answer yes when asked whether to split the file at its markers.
    const auto markers = VxBWFMetadataHandler::findTrackMarkers(reader.getMetadata(), static_cast<int>(length));
    std::vector<VX::Data::VxTrack> tracks;
    if (!markers.isEmpty() && (markers.size() > 1 || markers.getReference(0).startSample == 0))
        for (const auto& marker : markers)
            tracks.emplace_back(importMasterName, marker.title, marker.startSample, marker.sampleCount);
    else
        tracks.emplace_back(importMasterName, "import", 0, static_cast<int>(length));
    for (auto& track : tracks)
        track.readMasterFile();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Quorvin::Fuzz::FuzzServices::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    const auto name = "import" + importExtensionOf(data, size);
    const auto file = services.readInputFile(name, data, size, [&](const juce::File& input) {
        services.projectHandler().files().addFile(input, importMasterName);
        importAudioFile(input);
    });
    VX::Lifecycle::clearProjectSampleRate();
    file.deleteFile();
    return 0;
}
