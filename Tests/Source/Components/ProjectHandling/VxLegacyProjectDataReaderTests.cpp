/*
 * Checks how the reader takes single values and master file names out of an older project's JSON,
 * through its static functions alone, so no project data is built. Value cases parse a one-key
 * document, read it into a target with a known start value and turn the result into text, which
 * lets targets of different types share one table. A recorder collects the assertions reported
 * meanwhile and so tells a value passed over quietly from one that is reported. The master file
 * cases work on real files, folders and a symbolic link below the fixture's folder.
 */
#include "Source/Components/FileHandlers/AudioTestFiles.h"

#include "Components/ProjectHandling/VxLegacyProjectDataReader.h"
#include "Source/Components/ProjectHandling/LegacyAssertionRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using Quorvin::Test::LegacyAssertionRecorder;
using VX::FileHandling::VxLegacyProjectDataReader;
namespace CompatId = VX::FileHandling::CompatId;
namespace Data = VX::Data;

namespace
{
// These overloads have to stand before readsInto: it calls them with a type that depends on its
// template argument, and for bool, int and double no argument-dependent lookup would find one
// declared later.
juce::String legacyValueText(bool value) { return value ? "true" : "false"; }
juce::String legacyValueText(int value) { return juce::String(value); }
juce::String legacyValueText(double value) { return juce::String(value); }
juce::String legacyValueText(const juce::String& value) { return value; }
juce::String legacyValueText(const juce::Identifier& value) { return value.toString(); }
template <typename Enum, std::enable_if_t<std::is_enum_v<Enum>, int> = 0>
juce::String legacyValueText(Enum value)
{
    return juce::String(static_cast<int>(value));
}

// Reads the key "K" of the document {"K": <json>} into a target that starts as initial; answers its text.
template <typename T>
std::function<juce::String(const juce::String&)> readsInto(T initial)
{
    // The start value is captured by copy and copied again into target on each call, so one call
    // leaves nothing behind for the next.
    return [initial](const juce::String& json) {
        T target = initial;
        // The JSON goes in as it stands, so a text value brings its own quotes.
        VxLegacyProjectDataReader::readProperty(juce::JSON::parse("{\"K\": " + json + "}"), "K", target);
        return legacyValueText(target);
    };
}
} // namespace

// In the number rows a result equal to the start value stands for a refusal: 44100 replaces the 7,
// while 44100.0 and 5000000000 leave it.
TEST(VxLegacyProjectDataReader, ReadPropertyTakesOnlyTheValueKindOfItsTarget)
{
    struct Case
    {
        const char* json;
        std::function<juce::String(const juce::String&)> read;
        // An enumeration shows as the number of its enumerator, so "2" stands for SevenInch and
        // "1" for FourtyFive.
        const char* expected;
    };
    // The start values false for 2 and true for 0.5 matter: a plain conversion to bool would turn
    // 2 into true, and cutting 0.5 to an integer would give false.
    const Case cases[] = {
        {"-6.0", readsInto(1.5), "-6"},
        // JSON does not tell -6 from -6.0.
        {"-6", readsInto(1.5), "-6"},
        {"5000000000", readsInto(1.5), "5e+09"},
        {"2.5e1", readsInto(1.5), "25"},
        {"\"3.0\"", readsInto(1.5), "1.5"},
        {"true", readsInto(1.5), "1.5"},
        {"{}", readsInto(1.5), "1.5"},
        {"44100", readsInto(7), "44100"},
        {"44100.0", readsInto(7), "7"},
        {"5000000000", readsInto(7), "7"},
        {"\"12\"", readsInto(7), "7"},
        {"false", readsInto(true), "false"},
        // A switch written as a number is 0 or 1; any other number is none.
        {"0", readsInto(true), "false"},
        {"1", readsInto(false), "true"},
        {"1.0", readsInto(false), "true"},
        {"2", readsInto(false), "false"},
        {"-1", readsInto(true), "true"},
        {"0.5", readsInto(true), "true"},
        {"\"false\"", readsInto(true), "true"},
        {"\"Side A\"", readsInto(juce::String("old")), "Side A"},
        {"12", readsInto(juce::String("old")), "old"},
        {"\"LayoutSettingsPitchControlVMS80\"", readsInto(juce::Identifier("old")), "LayoutSettingsPitchControlVMS80"},
        {"3", readsInto(juce::Identifier("old")), "old"},
        {"\"LayoutSettingsRecordLayoutSevenInch\"", readsInto(Data::VxRecordLayout::TwelveInch), "2"},
        {"\"LayoutSettingsRecordLayoutTenInch\"", readsInto(Data::VxDisplayUnits::Metric), "1"},
        {"\"LayoutSettingsRecordLayoutCustom\"", readsInto(Data::VxDisplayUnits::Metric), "0"},
        {"\"LayoutSettingsVelocityCalibrationCustom\"", readsInto(Data::VxVelocityCalibration::DIN), "2"},
        {"\"LayoutSettingsPlaybackSpeed45\"", readsInto(Data::VxPlaybackSpeed::ThirtyThree), "1"},
        {"45", readsInto(Data::VxPlaybackSpeed::ThirtyThree), "0"},
        {"\"AnalysisSettingsIssueLevelFilterErrorsOnly\"", readsInto(Data::VxIssueFilter::WarningsOnly), "2"},
        {"\"AnalysisSettingsIssueSortingRelevance\"", readsInto(Data::VxIssueSorting::Timestamp), "1"},
        {"\"AnalysisSettingsIssueSortingTimestamp\"", readsInto(Data::VxIssueSorting::Relevance), "0"},
    };
    LegacyAssertionRecorder recorder;
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.read(testCase.json), testCase.expected) << testCase.json;
    // Passing over a value of another kind is quiet; a text that names no mapped value is what
    // gets reported.
    EXPECT_TRUE(recorder.reports().empty());
}

TEST(VxLegacyProjectDataReader, AbsentKeysAndRecordsThatAreNoObjectsLeaveTheTarget)
{
    LegacyAssertionRecorder recorder;
    double sensitivity = 1.5;
    // In turn: an object without the key, an array, a bare number, a text that equals the key, and
    // null. None has a member K.
    for (const char* document : {"{\"Other\": -6.0}", "[-6.0]", "-6.0", "\"K\"", "null"})
    {
        VxLegacyProjectDataReader::readProperty(juce::JSON::parse(document), "K", sensitivity);
        EXPECT_EQ(sensitivity, 1.5) << document;
    }
    auto layout = Data::VxRecordLayout::TenInch;
    VxLegacyProjectDataReader::readProperty(juce::var(), CompatId::LayoutSettingsRecordLayout, layout);
    EXPECT_EQ(layout, Data::VxRecordLayout::TenInch);
    EXPECT_TRUE(recorder.reports().empty());
}

TEST(VxLegacyProjectDataReader, TextNamingNoMappedValueIsReportedAndIgnored)
{
    // The pitch-control and class-filter identifiers are value identifiers too, but no enumeration maps them.
    for (const char* text :
         {"LayoutSettingsPitchControlVMS80", "AnalysisSettingsIssueClassFilterGeometryOnly", "Relevance", ""})
    {
        // A recorder per text keeps the reports of earlier texts out of the count below.
        LegacyAssertionRecorder recorder;
        // Relevance is number 1, so a reader that fell back to number 0 would show.
        auto sorting = Data::VxIssueSorting::Relevance;
        VxLegacyProjectDataReader::readProperty(
            juce::JSON::parse(juce::String("{\"AnalysisSettingsIssueSorting\": \"") + text + "\"}"),
            CompatId::AnalysisSettingsIssueSorting, sorting);
        EXPECT_EQ(sorting, Data::VxIssueSorting::Relevance) << text;
        // The lines below use the first report, so an empty list has to end the test here.
        ASSERT_EQ(recorder.reports().size(), 1u) << text;
        EXPECT_EQ(recorder.reports()[0].expression, "!\"Unknown CompatId::Identifier found\"");
        EXPECT_EQ(recorder.reports()[0].function, "VX::FileHandling::VxLegacyProjectDataReader::readProperty");
    }
    // A value added to or dropped from the mapping fails here.
    EXPECT_EQ(CompatId::EnumValues.size(), 16u);
}

TEST(VxLegacyProjectDataReader, KeysAreTheDocumentTexts)
{
    // Each target below starts at a value other than the document's, so each comparison shows that
    // its key was found.
    const auto document = juce::JSON::parse(R"({"LayoutSettingsInputSensitivity": -6.5,
        "LayoutSettingsSafetyGroove": true, "SideMetadataAudioSampleCount": 96000,
        "LayoutSettingsPlaybackSpeed": "LayoutSettingsPlaybackSpeed45", "MarkerTitle": "Intro"})");
    double sensitivity = 0.0;
    bool safetyGroove = false;
    int sampleCount = 0;
    auto speed = Data::VxPlaybackSpeed::ThirtyThree;
    juce::String title;
    VxLegacyProjectDataReader::readProperty(document, CompatId::LayoutSettingsInputSensitivity, sensitivity);
    VxLegacyProjectDataReader::readProperty(document, CompatId::LayoutSettingsSafetyGroove, safetyGroove);
    VxLegacyProjectDataReader::readProperty(document, CompatId::SideMetadataAudioSampleCount, sampleCount);
    VxLegacyProjectDataReader::readProperty(document, CompatId::LayoutSettingsPlaybackSpeed, speed);
    VxLegacyProjectDataReader::readProperty(document, CompatId::MarkerTitle, title);
    EXPECT_EQ(sensitivity, -6.5);
    EXPECT_TRUE(safetyGroove);
    EXPECT_EQ(sampleCount, 96000);
    EXPECT_EQ(speed, Data::VxPlaybackSpeed::FourtyFive);
    EXPECT_EQ(title, "Intro");
}

using VxLegacyMasterFileTest = FileHandlerFixture;

TEST_F(VxLegacyMasterFileTest, MasterFileIsAPlainNameOfTheDocumentFolder)
{
    const auto project = file("project");
    // The document gets a folder of its own below the fixture's, so that ../x names a file that
    // exists and its refusal cannot come from absence.
    ASSERT_TRUE(project.createDirectory());
    const auto document = project.getChildFile("config.json");
    ASSERT_TRUE(document.replaceWithText("{}"));
    ASSERT_TRUE(project.getChildFile("master.wav").replaceWithText("audio"));
    ASSERT_TRUE(project.getChildFile("sub").createDirectory());
    // This file exists as well, so sub/master.wav is refused for its separator and not as missing.
    ASSERT_TRUE(project.getChildFile("sub").getChildFile("master.wav").replaceWithText("audio"));
    ASSERT_TRUE(file("x").replaceWithText("outside"));
    // A plain name inside the folder whose target exists but lies outside; the name alone does not
    // make it acceptable.
    ASSERT_EQ(symlink(file("x").getFullPathName().toRawUTF8(),
                      project.getChildFile("link.wav").getFullPathName().toRawUTF8()),
              0);

    const std::string notInFolder = "the value of \"TrackMasterFileId\" is no file name in the project's folder";
    const std::string missing = "the master file that \"TrackMasterFileId\" names is missing from the project";
    struct Case
    {
        juce::String idJson;
        std::string refusal; // empty: accepted
    };
    // The row with four backslashes holds sub\master.wav once C++ and JSON have each halved them.
    // It is refused like the slash, although a POSIX file name may contain a backslash.
    const Case cases[] = {
        {"\"master.wav\"", ""},
        {"\"../x\"", notInFolder},
        {"\"" + file("x").getFullPathName() + "\"", notInFolder},
        {"\"sub/master.wav\"", notInFolder},
        {"\"sub\\\\master.wav\"", notInFolder},
        {"\".\"", notInFolder},
        {"\"..\"", notInFolder},
        {"\"\"", notInFolder},
        {"\"missing.wav\"", missing},
        {"\"link.wav\"", notInFolder},
        {"12", notInFolder},
    };
    for (const auto& [idJson, refusal] : cases)
    {
        const auto track = juce::JSON::parse("{\"TrackMasterFileId\": " + idJson + ", \"TrackSampleCount\": 4}");
        juce::File master;
        // raisedBy runs the call and answers the error record it raised, or null when the call
        // went through.
        const auto record = raisedBy([&] {
            master = VxLegacyProjectDataReader::readMasterFile(track, document, document.getFullPathName().toStdString());
        });
        if (refusal.empty())
        {
            EXPECT_EQ(record, nullptr) << idJson;
            EXPECT_EQ(master, project.getChildFile("master.wav"));
            continue;
        }
        // The document is JSON: the refusal says what is wrong with it, never that it is no JSON.
        ASSERT_NE(record, nullptr) << idJson;
        EXPECT_EQ(static_cast<int>(record->getErrorCode()), 51) << idJson;
        EXPECT_EQ(fileNameOf(record), document.getFullPathName().toStdString());
        EXPECT_EQ(record->getAdditionalText(), refusal) << idJson;
        // The error leaves the assignment undone, so master is still the empty file it was built
        // as.
        EXPECT_EQ(master, juce::File()) << idJson;
    }
    EXPECT_EQ(file("x").loadFileAsString(), "outside");
}
