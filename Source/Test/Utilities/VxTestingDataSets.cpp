/*
 * Defines the constant sets of audio tracks and projects that tests pick by name, then gathers
 * copies of them into lists to walk through. The sets hold relative names only, and the root is
 * joined when a path is asked for, so building them during static initialisation needs no
 * configuration. Static initialisers in other source files must not use them, since C++ gives no
 * order between source files here.
 */
#include "Test/Utilities/VxTestingDataSets.h"

namespace VX::Test::Util::TestData
{
namespace
{
constexpr int testDataAudioKind = VxTestingDataFiles::AudioTestTracks;
constexpr int testDataProjectKind = VxTestingDataFiles::ProjectFiles;

// Appends the whole list on each pass, so the names run 1 to 6, then 1 to 6 again, rather than
// each name repeating in place. A count of zero or less gives an empty list, which the set's
// constructor rejects.
std::vector<std::string> repeatedTestDataFileNames(const std::vector<std::string>& names, int times)
{
    std::vector<std::string> repeated;
    for (int time = 0; time < times; ++time)
        repeated.insert(repeated.end(), names.begin(), names.end());
    return repeated;
}
} // namespace

// Every set is defined before the lists that copy it: this file is initialised top to bottom.
const VxTestingDataFiles tones48k24{"Tones 48/24 (wav)", testDataAudioKind, "Music/48k/Tones", {"Tones.wav"}};
// The folder does not tell the sample rate: this 192 kHz set lies below "96k Native", and so does
// the 88.2 kHz set labelC88k24.
const VxTestingDataFiles labelA192k24{"Label A 192/24 (flac)", testDataAudioKind, "Music/96k Native/Label A",
                                      {"01_Glass.flac"}};
// The folder stops at "Music" because the names bring the rest; joinPath merely strings the texts
// together.
const VxTestingDataFiles upsampled96k24{"Sweeps 96/24 (wav)",
                                        testDataAudioKind,
                                        "Music",
                                        {"96k Upsampled/Sweeps/01_Low.wav", "96k Upsampled/Sweeps/02_Mid.wav",
                                         "96k Upsampled/Sweeps/03_High.wav"}};
const VxTestingDataFiles labelB96k24{"Label B 96/24 (flac)",
                                     testDataAudioKind,
                                     "Music/96k Native/Label B",
                                     {"01_Dawn.flac", "02_Noon.flac", "03_Dusk.flac"}};
const VxTestingDataFiles stems96k24{"Stems 96/24 (wav)",
                                    testDataAudioKind,
                                    "Music/96k Native/Stems",
                                    {"Bass.wav", "Keys.wav", "Drums.wav"}};
// The order here is also the track order within each round of music1234TwentyFourTracks. oneShort
// spells out the first name again, so a renamed file must be changed there as well.
const VxTestingDataFiles music1234{
    "1234 48/24 (wav)",
    testDataAudioKind,
    "Music/48k/1234",
    {"01_One.wav", "02_Two.wav", "03_Three.wav", "04_Four.wav", "05_Five.wav", "06_Six.wav"}};
// The unclipped recording stands first, so getFirstFile returns that one.
const VxTestingDataFiles clip44k32{"Clip 44.1/32 (wav)", testDataAudioKind, "Music/44k1/Clip", {"Clip.wav", "Clip (clipped).wav"}};
const VxTestingDataFiles labelC88k24{"Label C 88.2/24 (flac)",
                                     testDataAudioKind,
                                     "Music/96k Native/Label C",
                                     {"01_North.flac", "02_South.flac"}};
const VxTestingDataFiles music96k32{"Music 96/32 (wav)",
                                    testDataAudioKind,
                                    "Music/96k Upsampled",
                                    {"Drift/Drift.wav", "Pulse/Pulse.wav"}};
// Six names times four give 24 paths but only six different files, so the same file turns up four
// times in one set.
const VxTestingDataFiles music1234TwentyFourTracks{"1234 (24 Tracks) 48/24 (wav)", testDataAudioKind, "Music/48k/1234",
                                                   repeatedTestDataFileNames(music1234.m_file_names, 4)};
const VxTestingDataFiles oneShort{"One (short) 48/24 (wav)", testDataAudioKind, "Music/48k/1234", {"01_One.wav"}};

// Left out of musicList, so a test that walks the list does not meet this set.
const VxTestingDataFiles oneSideFull96k{"One side full 96k",
                                        testDataAudioKind,
                                        "Music/96k Upsampled/Full Side",
                                        {"01_First.wav", "02_Second.wav", "03_Third.wav"}};

// joinPath skips the empty set folder, so the project lies directly in the project files folder:
// "Quorvin/ProjectFiles/Project_44_32.quorvin" below the root.
const VxTestingDataFiles project44k32{"Project 44/32", testDataProjectKind, "", {"Project_44_32.quorvin"}};
const VxTestingDataFiles project48k24{"Project 48/24", testDataProjectKind, "", {"Project_48_24.quorvin"}};
const VxTestingDataFiles project88k24{"Project 88/24", testDataProjectKind, "", {"Project_88_24.quorvin"}};
const VxTestingDataFiles project96k24{"Project 96/24", testDataProjectKind, "", {"Project_96_24.quorvin"}};

// The list holds copies, and a set defined above joins it only when it is named here.
const std::vector<VxTestingDataFiles> musicList{tones48k24,  labelA192k24, upsampled96k24, labelB96k24,
                                                stems96k24,  music1234,    clip44k32,      labelC88k24,
                                                music96k32,  music1234TwentyFourTracks,    oneShort};
const std::vector<VxTestingDataFiles> projectList{project44k32, project48k24, project88k24, project96k24};
const std::vector<std::string> projectFileVersions{"v1.0.0", "v1.0.1", "v1.1.0"};
} // namespace VX::Test::Util::TestData
