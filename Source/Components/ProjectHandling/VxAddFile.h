#pragma once

#include "Infrastructure/StateMachine/VxEventAddTracks.h"

#include <juce_core/juce_core.h>

#include <memory>

class VxProjectFileHandler;

namespace VX::ProjectHandling
{
// Turns the audio files of an AddTracks event into tracks of one side: each file is checked, copied into
// the working folder under a fresh name, split at its cue markers when the user wants it, read into memory
// and inserted. The calling thread holds the project-data write lock.
class VxAddFile
{
public:
    explicit VxAddFile(VxProjectFileHandler* files);

    // Stops at the first file that fails, raising its error; the files before it stay added. A failed file
    // leaves neither a track nor its copy behind.
    void addFiles(const std::shared_ptr<VxEventAddTracks>& event);
    // The tracks inserted so far, also when addFiles stopped at a file that failed.
    int getAddedTrackCount() const { return m_added_tracks; }

    // The title of a whole-file track: the name up to its last dot, unless that dot begins the name.
    static juce::String titleOf(const juce::File& file);

private:
    VxProjectFileHandler* m_files;
    int m_added_tracks = 0;
};
} // namespace VX::ProjectHandling
