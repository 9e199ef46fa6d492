#pragma once

#include "Test/Utilities/VxTestingDataFiles.h"

#include <string>
#include <vector>

// The named sets of test data that the automated tests work on, built before the application starts. The
// generator scripts/make-test-data writes the files they name with the audio properties given here.
namespace VX::Test::Util::TestData
{
// WAV, 48 kHz, 24 bit, one file.
extern const VxTestingDataFiles tones48k24;
// FLAC, 192 kHz, 24 bit, native: one file.
extern const VxTestingDataFiles labelA192k24;
// WAV, 96 kHz, 24 bit, made at 44.1 kHz and upsampled: three files whose names carry their subfolders.
extern const VxTestingDataFiles upsampled96k24;
// FLAC, 96 kHz, 24 bit, native: three files.
extern const VxTestingDataFiles labelB96k24;
// WAV, 96 kHz, 24 bit, native: three stems of one recording.
extern const VxTestingDataFiles stems96k24;
// WAV, 48 kHz, 24 bit: six files.
extern const VxTestingDataFiles music1234;
// WAV, 44.1 kHz, 32 bit floating point: a recording and a clipped copy of it.
extern const VxTestingDataFiles clip44k32;
// FLAC, 88.2 kHz, 24 bit, native: two files.
extern const VxTestingDataFiles labelC88k24;
// WAV, 96 kHz, 32 bit floating point, upsampled: two files, each in a subfolder of its own.
extern const VxTestingDataFiles music96k32;
// The six files of music1234 four times over.
extern const VxTestingDataFiles music1234TwentyFourTracks;
// The first file of music1234 alone.
extern const VxTestingDataFiles oneShort;

// Three WAV files at 96 kHz that together fill one side.
extern const VxTestingDataFiles oneSideFull96k;

extern const VxTestingDataFiles project44k32;
extern const VxTestingDataFiles project48k24;
extern const VxTestingDataFiles project88k24;
extern const VxTestingDataFiles project96k24;

// Copies of the eleven music sets, in the order above.
extern const std::vector<VxTestingDataFiles> musicList;
// Copies of the four project sets: 44/32, 48/24, 88/24, 96/24.
extern const std::vector<VxTestingDataFiles> projectList;
// The folders of the older project-file versions below the project files.
extern const std::vector<std::string> projectFileVersions;
} // namespace VX::Test::Util::TestData
