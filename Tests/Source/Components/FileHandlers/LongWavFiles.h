#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

// WAV files of gigabytes as other tools write them, made sparse: the header, a few stretches of frames, and holes
// in between that take no disk space and read as silence. The stretches hold frames of a known pattern, never
// silent, so that a reader that takes samples for a chunk header sees an impossible chunk.
namespace LongWavFiles
{
enum class Shape
{
    Rf64,       // as ffmpeg writes with -rf64 always: the sizes in ds64, 0xFFFFFFFF in the headers
    FfmpegPipe, // as ffmpeg writes to a pipe: RIFF and data sizes 0xFFFFFFFF
    SoxPipe,    // as sox writes to a pipe: sox's stand-in for an unknown length, 0x7FFFF000 in whole frames
};

struct Layout
{
    Shape shape;
    int sampleRate;
    int bits; // 24 (integer) or 32 (float); two channels
    juce::int64 frames;
    juce::int64 extraBytes = 0; // bytes after the last whole frame
    juce::int64 declaredFrames = -1; // RF64: the frames its ds64 declares, when not the frames it holds
};

struct LongWav
{
    juce::int64 dataStart;
    int frameBytes;
    // Where a walk that passes the data chunk by the 32-bit size in its header lands.
    juce::int64 thirtyTwoBitWalkLanding;
    // The first frame of each stretch that holds the pattern, each stretchFrames long.
    std::vector<juce::int64> stretches;
};

constexpr int stretchFrames = 64;

// The sample of the pattern at a frame and channel: exact in 24-bit integers and in floats.
float patternSample(juce::int64 frame, int channel);

// Writes the file with stretches at its start, around the 32-bit walk's landing, around 4 GiB into the file when it
// reaches that far, and at its end.
LongWav write(const juce::File& file, const Layout& layout);

// How many bytes of the file's disk blocks are in use.
juce::int64 bytesOnDisk(const juce::File& file);
} // namespace LongWavFiles
