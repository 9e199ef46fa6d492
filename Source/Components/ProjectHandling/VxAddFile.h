#pragma once

#include "Components/FileHandlers/VxBWFMetadataHandler.h"
#include "Infrastructure/StateMachine/VxEventAddTracks.h"

#include <juce_core/juce_core.h>

#include <memory>

class VxProjectFileHandler;

namespace VX::ProjectHandling
{
// Turns the audio files of an AddTracks event into tracks of one side: each file is checked, copied into
// the working folder under a fresh name, split at its cue markers when the user wants it, read into memory
// and inserted. The questions about cue markers are asked before the project data is locked: the user may take
// any time to answer, and the box's loop runs what arrives meanwhile.
class VxAddFile
{
public:
    explicit VxAddFile(VxProjectFileHandler* files);

    // Asks, file by file, whether a file with several cue markers is split at them; called without the
    // project-data lock, before addFiles. Stops at the first file that cannot be read: adding stops there too.
    void askAboutMarkers(const std::shared_ptr<VxEventAddTracks>& event);

    // The calling thread holds the project-data write lock. Stops at the first file that fails, raising its error; the files before it stay added. A failed file
    // leaves neither a track nor its copy behind.
    void addFiles(const std::shared_ptr<VxEventAddTracks>& event);
    // The tracks inserted so far, also when addFiles stopped at a file that failed.
    int getAddedTrackCount() const { return m_added_tracks; }

    // The title of a whole-file track: the name up to its last dot, unless that dot begins the name.
    static juce::String titleOf(const juce::File& file);

private:
    bool useMarkerTracks(const juce::Array<FileHandling::VxBWFMarker>& markers, const juce::File& file) const;

    VxProjectFileHandler* m_files;
    int m_added_tracks = 0;
    // The files the user wants split at their cue markers.
    juce::StringArray m_split_files;
};
} // namespace VX::ProjectHandling
