#pragma once

#include "Components/FileHandlers/VxAudioFileReader.h"

#include <juce_core/juce_core.h>

#include <list>
#include <memory>

namespace VX::Data
{
// The readers of the master files that the tracks of one add or one open read. The tracks of one file (the
// marker tracks of a broadcast WAV file above all) share one reader: opening a file parses all its metadata,
// each cue point among it, and that once per track would grow with the square of the cue points.
// Keeps the few readers used last, so that a project of many master files does not hold them all open. One
// instance belongs to one thread.
class VxMasterFileReaders
{
public:
    // The reader of the file, which names it by nameInErrors in its errors (its path when empty). With
    // keepingEncoderDelays, one that reads MPEG audio with the encoder's delays and padding.
    FileHandling::VxAudioFileReader& readerOf(const juce::File& file, const juce::String& nameInErrors,
                                              bool keepingEncoderDelays = false);

private:
    struct Entry
    {
        juce::File file;
        bool keepingEncoderDelays = false;
        std::unique_ptr<FileHandling::VxAudioFileReader> reader;
    };

    static constexpr std::size_t keptReaders = 4;
    std::list<Entry> m_entries; // the reader used last first
};
} // namespace VX::Data
