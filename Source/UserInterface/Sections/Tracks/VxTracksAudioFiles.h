#pragma once

namespace VX::UI
{
// The audio files that can be added as tracks.
struct VxTracksAudioFiles
{
    // File-pattern filter of the add-tracks file chooser.
    static constexpr const char* chooserPatterns = "*.wav;*.bwf;*.flac;*.mp3";
    // Extensions a dropped file must have (case-insensitive, as juce::File::hasFileExtension tests).
    static constexpr const char* dropExtensions = "wav;bwf;flac;mp3";
};
} // namespace VX::UI
