#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A reader of the RIFF structure of a WAV file, written for the tests from the RIFF layout alone: the
// top-level chunks, the cue points, and the labels and labelled texts of the associated-data list.
namespace RiffChunks
{
struct CuePoint
{
    std::uint32_t identifier;
    std::uint32_t position;
    std::string chunkId;
    std::uint32_t chunkStart;
    std::uint32_t blockStart;
    std::uint32_t sampleOffset;
};

struct LabelledText
{
    std::uint32_t identifier;
    std::uint32_t sampleLength;
    std::string purpose;
    std::string text;
};

struct WaveChunks
{
    bool isRiffWave = false;
    std::vector<std::string> chunkIds; // in file order
    std::vector<CuePoint> cuePoints;
    std::map<std::uint32_t, std::string> labels;
    std::vector<LabelledText> labelledTexts;
};

WaveChunks read(const juce::MemoryBlock& file);
// The body of the first top-level chunk of that id; empty when there is none.
juce::MemoryBlock body(const juce::MemoryBlock& file, const std::string& id);

// Chunk bodies for building files by hand.
juce::MemoryBlock cueChunk(const std::vector<CuePoint>& points);
juce::MemoryBlock associatedDataList(const std::map<std::uint32_t, std::string>& labels,
                                     const std::vector<LabelledText>& texts);
} // namespace RiffChunks
