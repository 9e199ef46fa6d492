/*
 * Checks the conversion between track and issue markers and the cue points, labels and regions of
 * a WAV file, in both directions. On the way out, createTrackAndIssueMarkers gives metadata that
 * either is checked key by key or goes through VxAudioFileWriter into a file whose chunks are then
 * read. On the way in, findTrackMarkers turns metadata into tracks, taken from a WAV file built by
 * importMarkers or straight from a table of names and values. One test joins the two, reading back
 * the file it has written.
 */
#include "AudioTestFiles.h"
#include "RiffChunks.h"

#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Components/FileHandlers/VxAudioFileWriter.h"
#include "Components/FileHandlers/VxBWFMetadataHandler.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

using namespace AudioTestFiles;
using VX::Data::VxAnalysisParameter;
using VX::Data::VxExportAudioFormat;
using VX::Data::VxIssueLevel;
using VX::FileHandling::VxAudioFileReader;
using VX::FileHandling::VxAudioFileWriter;
using VX::FileHandling::VxBWFIssueMarker;
using VX::FileHandling::VxBWFMarker;
using VX::FileHandling::VxBWFMetadataHandler;

namespace VX::FileHandling
{
// It stands in the namespace of VxBWFMarker because the matchers and the comparison of vectors
// find it by argument-dependent lookup; in the anonymous namespace below they would not.
bool operator==(const VxBWFMarker& a, const VxBWFMarker& b)
{
    return a.title == b.title && a.startSample == b.startSample && a.sampleCount == b.sampleCount;
}

// GoogleTest finds this by the same look-up and uses it when a check fails, so the message shows
// title, start and length instead of raw bytes.
void PrintTo(const VxBWFMarker& marker, std::ostream* out)
{
    *out << "{\"" << marker.title << "\", " << marker.startSample << ", " << marker.sampleCount << "}";
}
} // namespace VX::FileHandling

namespace
{
// Spelled as its two UTF-8 bytes, so the expected labels do not hang on the encoding the compiler
// assumes for this source.
const std::string micro = "\xc2\xb5"; // U+00B5

juce::Array<VxBWFMarker> threeTracks()
{
    // Each track starts at 0 here, so the places of the cue points can only come from adding up
    // the lengths: 0, then 100, then 100 + 200 = 300.
    juce::Array<VxBWFMarker> tracks;
    for (const auto& track :
         {VxBWFMarker{"Opening", 0, 100}, VxBWFMarker{"Second Song", 0, 200}, VxBWFMarker{"Last", 0, 300}})
        tracks.add(track);
    return tracks;
}

// Copies into a standard vector, which ElementsAre, SizeIs and the plain comparison with an
// expected vector can work on.
std::vector<VxBWFMarker> tracksOf(const juce::Array<VxBWFMarker>& markers)
{
    return {markers.begin(), markers.end()};
}

juce::StringPairArray metadataOf(const std::map<juce::String, juce::String>& values)
{
    // With true, JUCE compares the keys without regard to case. The map hands its names over
    // sorted, so the order in which a case lists them has no effect.
    juce::StringPairArray metadata(true);
    for (const auto& [name, value] : values)
        metadata.set(name, value);
    return metadata;
}

// A broadcast-extension chunk whose only filled field is the originator.
juce::MemoryBlock bextChunk(const std::string& originator)
{
    // 602 bytes are the fixed part of a bext chunk, without a coding history. The description
    // fills the first 256 bytes and the originator the next 32, so a longer name would run into
    // the field behind it.
    juce::MemoryBlock body(602, true);
    body.copyFrom(originator.data(), 256, originator.size());
    return chunk("bext", body);
}

class VxBWFMetadataHandlerTest : public FileHandlerFixture
{
protected:
    // The markers of a hand-built 16-bit mono WAV file of the given length with these chunks, as the
    // reader finds them.
    std::vector<VxBWFMarker> importMarkers(const std::vector<juce::MemoryBlock>& chunks, int length)
    {
        const auto imported = file("imported.wav");
        // A 16-bit mono sample takes two bytes, so length * 2 zero bytes make a silent file of
        // exactly that many samples.
        writeBytes(imported, pcmWav(1, 44100, 16, juce::MemoryBlock(static_cast<size_t>(length) * 2, true), chunks));
        VxAudioFileReader reader(imported);
        // The length given to findTrackMarkers has to be the file's own: it decides where the last
        // track ends and which markers lie too close to the end.
        EXPECT_EQ(reader.getLengthInSamples(), length);
        return tracksOf(VxBWFMetadataHandler::findTrackMarkers(reader.getMetadata(), length));
    }
};
} // namespace

TEST_F(VxBWFMetadataHandlerTest, TracksAndIssuesAreWrittenAsCuePointsLabelsAndRegions)
{
    // The two positions of an issue are its first and last sample, both included: 40 to 59 are 20
    // samples, and 250 to 250 is one.
    const std::vector<VxBWFIssueMarker> issues{
        {VxAnalysisParameter::Velocity, VxIssueLevel::Warning, 40, 59, 31.24},
        {VxAnalysisParameter::Width, VxIssueLevel::Error, 250, 250, 0.0185},
    };
    const auto metadata = VxBWFMetadataHandler::createTrackAndIssueMarkers(threeTracks(), issues, true);
    const auto target = file("side.wav");
    // 600 samples are the sum of the three track lengths, 100 + 200 + 300, so the last track ends
    // with the file.
    VxAudioFileWriter(target, 44100, VxExportAudioFormat::WAV24, metadata)
        .write(juce::AudioBuffer<float>(2, 600), 0, 0);

    const auto chunks = RiffChunks::read(bytesOf(target));
    ASSERT_TRUE(chunks.isRiffWave);
    ASSERT_EQ(chunks.cuePoints.size(), 5u);
    // Identifiers count on from the tracks to the issues, so the issues get 4 and 5. The points
    // stay in that order and are not sorted by place: the issue at 40 comes after the track at
    // 300.
    const std::vector<std::pair<unsigned, unsigned>> identifiersAndOffsets{
        {1, 0}, {2, 100}, {3, 300}, {4, 40}, {5, 250}};
    for (size_t i = 0; i < identifiersAndOffsets.size(); ++i)
    {
        const auto& point = chunks.cuePoints[i];
        EXPECT_EQ(point.identifier, identifiersAndOffsets[i].first);
        EXPECT_EQ(point.sampleOffset, identifiersAndOffsets[i].second);
        EXPECT_EQ(point.position, identifiersAndOffsets[i].second);
        EXPECT_EQ(point.chunkId, "data");
        EXPECT_EQ(point.chunkStart, 0u);
        EXPECT_EQ(point.blockStart, 0u);
    }
    // Values are shown with one decimal, and a width in millimetres becomes micrometres: 31.24
    // gives 31.2 and 0.0185 gives 18.5.
    const std::map<std::uint32_t, std::string> labels{{1, "Opening"},
                                                      {2, "Second Song"},
                                                      {3, "Last"},
                                                      {4, "Warning: Velocity >31.2 cm/s"},
                                                      {5, "Error: Width < 18.5 " + micro + "m"}};
    EXPECT_EQ(chunks.labels, labels);
    // Only the issues have a labelled text. It carries the length and is tied to its cue point by
    // the identifier, which is how an import can tell an issue from a track.
    ASSERT_EQ(chunks.labelledTexts.size(), 2u);
    EXPECT_EQ(chunks.labelledTexts[0].identifier, 4u);
    EXPECT_EQ(chunks.labelledTexts[0].sampleLength, 20u);
    EXPECT_EQ(chunks.labelledTexts[0].purpose, "rgn ");
    EXPECT_EQ(chunks.labelledTexts[0].text, labels.at(4));
    EXPECT_EQ(chunks.labelledTexts[1].identifier, 5u);
    EXPECT_EQ(chunks.labelledTexts[1].sampleLength, 1u);
    EXPECT_EQ(chunks.labelledTexts[1].text, labels.at(5));

    // Read back, the issue regions are no split points: only the tracks come back.
    VxAudioFileReader reader(target);
    // The starts are now real positions, unlike the zeros of threeTracks. The issues at 40 and 250
    // lie inside the first two tracks and would cut them if their regions were not left out.
    EXPECT_THAT(tracksOf(VxBWFMetadataHandler::findTrackMarkers(reader.getMetadata(), 600)),
                testing::ElementsAre(VxBWFMarker{"Opening", 0, 100}, VxBWFMarker{"Second Song", 100, 200},
                                     VxBWFMarker{"Last", 300, 300}));
}

TEST_F(VxBWFMetadataHandlerTest, IssueLabelsShowLevelParameterValueAndUnit)
{
    // The metric flag chooses micrometres or mil for the lengths; a velocity is given in cm/s even
    // without it.
    struct LabelCase
    {
        VxBWFIssueMarker issue;
        bool metric;
        std::string label;
    };
    // Without metric units a length is divided by 0.0254 mm: 0.0185 gives 0.728, shown as 0.7, and
    // 0.0076 gives 0.299, shown as 0.3. The sign before the value depends on the parameter: width
    // and land are reported for falling below it, depth and velocity for exceeding it. A notice is
    // worded as a warning.
    const std::vector<LabelCase> cases{
        {{VxAnalysisParameter::Width, VxIssueLevel::Warning, 0, 0, 0.0185},
         true,
         "Warning: Width < 18.5 " + micro + "m"},
        {{VxAnalysisParameter::Width, VxIssueLevel::Warning, 0, 0, 0.0185}, false, "Warning: Width < 0.7 mil"},
        {{VxAnalysisParameter::Land, VxIssueLevel::Error, 0, 0, 0.0076}, false, "Error: Land < 0.3 mil"},
        {{VxAnalysisParameter::Depth, VxIssueLevel::Notice, 0, 0, 0.0412},
         true,
         "Warning: Depth > 41.2 " + micro + "m"},
        {{VxAnalysisParameter::Velocity, VxIssueLevel::Warning, 0, 0, 31.24}, false, "Warning: Velocity >31.2 cm/s"},
        {{static_cast<VxAnalysisParameter>(7), VxIssueLevel::Error, 0, 0, 0.25}, false, "Error: Unknown0.2 mil"},
    };
    for (const auto& labelCase : cases)
    {
        // Without tracks the single issue takes index 0, so its texts are found under fixed keys.
        // The same text is stored twice, for the region and for the label.
        const auto metadata = VxBWFMetadataHandler::createTrackAndIssueMarkers({}, {labelCase.issue}, labelCase.metric);
        EXPECT_EQ(metadata["CueRegion0Text"].toStdString(), labelCase.label);
        EXPECT_EQ(metadata["CueLabel0Text"].toStdString(), labelCase.label);
    }
}

TEST_F(VxBWFMetadataHandlerTest, SideWithoutTracksGivesIssueMarkersFromIndexZero)
{
    // An empty list still sets both counts, as "0", instead of leaving the keys out.
    EXPECT_EQ(VxBWFMetadataHandler::createTrackMarkers({})["NumCuePoints"], "0");
    EXPECT_EQ(VxBWFMetadataHandler::createTrackMarkers({})["NumCueLabels"], "0");

    const auto metadata = VxBWFMetadataHandler::createTrackAndIssueMarkers(
        {}, {{VxAnalysisParameter::Land, VxIssueLevel::Warning, 700, 899, 0.01}}, true);
    EXPECT_EQ(metadata["NumCuePoints"], "1");
    EXPECT_EQ(metadata["NumCueLabels"], "1");
    EXPECT_EQ(metadata["NumCueRegions"], "1");
    // Keys count from 0 but identifiers from 1, so the entry Cue0 has the identifier 1, and its
    // region refers to that.
    EXPECT_EQ(metadata["Cue0Identifier"], "1");
    EXPECT_EQ(metadata["Cue0Offset"], "700");
    EXPECT_EQ(metadata["CueRegion0Identifier"], "1");
    // Both ends count: 899 - 700 + 1 = 200.
    EXPECT_EQ(metadata["CueRegion0SampleLength"], "200");
    // This is the purpose "rgn " of the first test as a little-endian number: the bytes 72 67 6E
    // 20 make 0x206E6772.
    EXPECT_EQ(metadata["CueRegion0Purpose"], "544106354");
}

TEST_F(VxBWFMetadataHandlerTest, HandBuiltWaveWithCueLabelAndRegionChunksImportsItsTracks)
{
    using RiffChunks::CuePoint;
    // The points are unsorted on purpose of the check: the import has to order them by place.
    // Point 4 shares its place with point 2, which is listed first and wins. In a file of 10000
    // samples, 9900 is already too near the end, while 9899 leaves 101 samples and is kept. Point
    // 7 has no label and gives an empty title.
    const std::vector<CuePoint> points{
        {3, 5000, "data", 0, 0, 5000}, {1, 0, "data", 0, 0, 0},       {2, 2000, "data", 0, 0, 2000},
        {4, 2000, "data", 0, 0, 2000}, {5, 3000, "data", 0, 0, 3000}, {6, 9900, "data", 0, 0, 9900},
        {7, 9899, "data", 0, 0, 9899},
    };
    const std::map<std::uint32_t, std::string> labels{
        {1, "Intro"}, {2, "Verse"}, {3, "Chorus"}, {4, "Same place"}, {5, "Error: Width < 18.5"}, {6, "Too late"}};
    // The region makes point 5 an issue, so Verse runs on across 3000 up to Chorus at 5000.
    const std::vector<RiffChunks::LabelledText> regions{{5, 500, "rgn ", "Error: Width < 18.5"}};

    const auto tracks =
        importMarkers({RiffChunks::cueChunk(points), RiffChunks::associatedDataList(labels, regions)}, 10000);

    EXPECT_THAT(tracks, testing::ElementsAre(VxBWFMarker{"Intro", 0, 2000}, VxBWFMarker{"Verse", 2000, 3000},
                                             VxBWFMarker{"Chorus", 5000, 4899}, VxBWFMarker{"", 9899, 101}));
    // A region is logged with its own length when found, although no track comes of it.
    EXPECT_THAT(m_log.texts(), testing::Contains(testing::HasSubstr(
                                   "Found BWF Marker: Title: Error: Width < 18.5 StartSample: 3000 SampleCount: 500")));
    // The length logged for a track is the one worked out from the next marker: 9899 - 5000 =
    // 4899.
    EXPECT_THAT(m_log.texts(), testing::Contains(testing::HasSubstr(
                                   "Adding Track from BWF Marker: Title: Chorus StartSample: 5000 SampleCount: 4899")));
}

TEST_F(VxBWFMetadataHandlerTest, TempoMarkersOfLogicFilesAreDropped)
{
    using RiffChunks::CuePoint;
    const auto cues =
        RiffChunks::cueChunk({{1, 0, "data", 0, 0, 0}, {2, 400, "data", 0, 0, 400}, {3, 800, "data", 0, 0, 800}});
    const auto names = RiffChunks::associatedDataList({{1, "Start"}, {2, "Tempo: 120"}, {3, "Bridge"}}, {});

    // With the tempo marker at 400 gone, Start reaches up to Bridge at 800.
    EXPECT_THAT(importMarkers({bextChunk("Logic Pro X"), cues, names}, 1000),
                testing::ElementsAre(VxBWFMarker{"Start", 0, 800}, VxBWFMarker{"Bridge", 800, 200}));
    // The same chunks under another originator keep the marker as an ordinary track, since its
    // title alone does not condemn it.
    EXPECT_THAT(importMarkers({bextChunk("Some other DAW"), cues, names}, 1000),
                testing::ElementsAre(VxBWFMarker{"Start", 0, 400}, VxBWFMarker{"Tempo: 120", 400, 400},
                                     VxBWFMarker{"Bridge", 800, 200}));
    // The originator is compared with regard to case: in lower case it does not count as Logic,
    // and all three markers stay.
    EXPECT_THAT(importMarkers({bextChunk("logic"), cues, names}, 1000), testing::SizeIs(3));
}

// A file may hold tens of thousands of cue points: each is found without a search of all the file's metadata per
// look-up (which took minutes here).
TEST_F(VxBWFMetadataHandlerTest, TwentyThousandLabelledCuePointsAreAllFound)
{
    constexpr int count = 20000;
    std::vector<RiffChunks::CuePoint> points;
    std::map<std::uint32_t, std::string> labels;
    for (int index = 0; index < count; ++index)
    {
        const auto identifier = static_cast<std::uint32_t>(index + 1);
        // The second field stays 0 and the last one holds the place, so the import has to take the
        // start from the last. The points lie 10 samples apart.
        points.push_back({identifier, 0, "data", 0, 0, static_cast<std::uint32_t>(index * 10)});
        labels[identifier] = "T" + std::to_string(index);
    }
    // The file goes on for 1000 samples beyond count * 10, so the last marker at 199990 has 1010
    // samples left and is not dropped for being near the end.
    const auto markers = importMarkers({RiffChunks::cueChunk(points), RiffChunks::associatedDataList(labels, {})},
                                       count * 10 + 1000);
    ASSERT_EQ(markers.size(), static_cast<size_t>(count));
    EXPECT_EQ(markers[12345], (VxBWFMarker{"T12345", 123450, 10}));
    EXPECT_EQ(markers.back(), (VxBWFMarker{"T19999", 199990, 1010}));
}

TEST_F(VxBWFMetadataHandlerTest, MarkerSetsThatGiveNoTracksOrOneTrack)
{
    // The metadata goes to findTrackMarkers without a file, so a case can hold counts and gaps
    // that a written WAV file would not have.
    struct ImportCase
    {
        const char* what;
        std::map<juce::String, juce::String> metadata;
        std::vector<VxBWFMarker> tracks;
    };
    // All cases have a length of 1000, so a marker at 900 is already too late. A marker without a
    // label has an empty title, while the track filled in before a first marker is called "<No
    // Title>". In the case of negative and missing values, Cue0 has a negative identifier and Cue1
    // no offset; Cue2 sets identifier 3 to 20 and Cue3 cannot change it, which leaves 0 to 20 and
    // 20 to 1000. The huge counts must not set the number of rounds or the memory taken.
    const std::vector<ImportCase> cases{
        {"no cue points, even with labels and regions",
         {{"NumCueLabels", "1"}, {"CueLabel0Identifier", "1"}, {"CueLabel0Text", "Lost"}},
         {}},
        {"zero cue points", {{"NumCuePoints", "0"}, {"Cue0Identifier", "1"}, {"Cue0Offset", "0"}}, {}},
        {"one cue point at the start covers the file",
         {{"NumCuePoints", "1"}, {"Cue0Identifier", "9"}, {"Cue0Offset", "0"}},
         {{"", 0, 1000}}},
        {"a later marker gets an untitled track before it",
         {{"NumCuePoints", "1"},
          {"Cue0Identifier", "1"},
          {"Cue0Offset", "250"},
          {"NumCueLabels", "1"},
          {"CueLabel0Identifier", "1"},
          {"CueLabel0Text", "B"}},
         {{"<No Title>", 0, 250}, {"B", 250, 750}}},
        {"only regions",
         {{"NumCuePoints", "1"},
          {"Cue0Identifier", "1"},
          {"Cue0Offset", "0"},
          {"NumCueRegions", "1"},
          {"CueRegion0Identifier", "1"},
          {"CueRegion0SampleLength", "10"}},
         {}},
        {"a region without a length stays a marker",
         {{"NumCuePoints", "1"},
          {"Cue0Identifier", "1"},
          {"Cue0Offset", "0"},
          {"NumCueRegions", "1"},
          {"CueRegion0Identifier", "1"}},
         {{"", 0, 1000}}},
        {"only markers within the last 100 samples",
         {{"NumCuePoints", "1"}, {"Cue0Identifier", "1"}, {"Cue0Offset", "900"}},
         {}},
        {"negative and missing values are skipped, the first identifier wins, the last label",
         {{"NumCuePoints", "4"},
          {"Cue0Identifier", "-2"},
          {"Cue0Offset", "10"},
          {"Cue1Identifier", "3"},
          {"Cue2Identifier", "3"},
          {"Cue2Offset", "20"},
          {"Cue3Identifier", "3"},
          {"Cue3Offset", "40"},
          {"NumCueLabels", "2"},
          {"CueLabel0Identifier", "3"},
          {"CueLabel0Text", "first"},
          {"CueLabel1Identifier", "3"},
          {"CueLabel1Text", "second"}},
         {{"<No Title>", 0, 20}, {"second", 20, 980}}},
        {"counts far beyond the entries a file holds",
         {{"NumCuePoints", "2000000000"},
          {"Cue0Identifier", "1"},
          {"Cue0Offset", "0"},
          {"NumCueLabels", "2147483647"},
          {"CueLabel0Identifier", "1"},
          {"CueLabel0Text", "Only"},
          {"NumCueRegions", "1999999999"}},
         {{"Only", 0, 1000}}},
    };
    for (const auto& importCase : cases)
    {
        // Adds the case's description to a failure, which otherwise would show only the two lists.
        SCOPED_TRACE(importCase.what);
        EXPECT_EQ(tracksOf(VxBWFMetadataHandler::findTrackMarkers(metadataOf(importCase.metadata), 1000)),
                  importCase.tracks);
    }
}
