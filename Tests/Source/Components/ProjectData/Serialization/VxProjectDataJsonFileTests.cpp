/*
 * Drives VxProjectDataJsonFile through real files in a work folder: a document is written, its
 * text is checked or altered, and it is read back into objects of its own. The checks cover the
 * JSON layout, the kind of error a bad document raises, and what the target holds after a refused
 * read. Reading tracks depends on the project sample rate, which is shared by the whole process,
 * so the fixture notes it before a test and restores it afterwards. Altered documents start from
 * the writer's own output, so one difference at a time decides the result.
 */
#include "JsonTestSupport.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Utilities/VxUtf8Text.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace VX::Data;
using Quorvin::Test::keysOf;
using Quorvin::Test::parseJson;
using Quorvin::Test::replaced;
using testing::ElementsAre;
using VX::ErrorHandling::ErrorCode;

namespace
{
// Keeps the process-wide sample rate from leaking between tests: the rate is noted when the
// fixture is constructed and put back in TearDown, so a test may set it freely.
class ProjectDocumentsTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    // Runs after a failed ASSERT as well, since that only leaves the test body; the rate is
    // therefore restored on that path too.
    void TearDown() override
    {
        // A test may have started with no rate set. The noted value is then one that the setter
        // does not accept, and clearing brings back that state.
        if (!VX::Lifecycle::setProjectSampleRate(m_rate_before))
            VX::Lifecycle::clearProjectSampleRate();
        ProjectDataFixture::TearDown();
    }

    // Tracks of a project at 44.1 kHz, whose rate their reading needs.
    VxSideList twoSidesWithOneTrackEach()
    {
        // Has to precede the tracks and any later reading of them. Callers rely on this side
        // effect: the rate stays at 44100 after the helper returns.
        EXPECT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        VxSideList sides(2);
        for (int index = 0; index < 2; ++index)
        {
            // Gives master0.wav and master1.wav in the work folder, the same folder as the
            // documents, with the titles "Track 0" and "Track 1". Other tests search the written
            // text for these titles, so changing them breaks their replacements.
            const auto name = "master" + juce::String(index) + ".wav";
            AudioTestFiles::makeNoise(m_work.getChildFile(name), 44100, 2, 16, 100);
            sides[static_cast<std::size_t>(index)].addTrack(VxTrack(name, "Track " + juce::String(index), 0, 100));
        }
        return sides;
    }

    // Only names a path in the work folder; the file exists once a test has written it.
    juce::File document(const char* name) const { return m_work.getChildFile(name); }

    // The error code of the project error the function raises; 0 when it raises none.
    static int raisedCode(const std::function<void()>& function)
    {
        // Catches VxError alone. An exception of another type passes through and fails the calling
        // test, so a result of 0 means that the function returned normally and not that it failed
        // in some other way.
        try
        {
            function();
        }
        catch (const VX::ErrorHandling::VxError& error)
        {
            return static_cast<int>(error.getErrorCode());
        }
        return 0;
    }

    // Initialised during construction, before the test body can change the rate. Reading it later,
    // for instance inside the helper, would note the test's own rate.
    const double m_rate_before = VX::Lifecycle::getProjectSampleRate();
};
} // namespace

// Pins the member names and their order as cereal writes them, then reads the same file back. The
// second side matters because cereal writes a class version, and the name of a polymorphic class,
// only at the first use within an archive; one side alone would not show the shorter form.
TEST_F(ProjectDocumentsTest, TwoSidesWithOneTrackEachCarryClassVersionsAndNewClassNamesOnlyOnFirstUse)
{
    const auto sides = twoSidesWithOneTrackEach();
    const VxProjectDataJsonFile file(document(VxProjectDataJsonFile::DataFileName).getFullPathName());
    file.writeSidesJson(sides);

    const auto text = document(VxProjectDataJsonFile::DataFileName).loadFileAsString().toStdString();
    const auto json = parseJson(text);
    // The ASSERT checks stop the test before the indexing below, which needs an object with an
    // array of two sides.
    ASSERT_TRUE(json.IsObject());
    EXPECT_THAT(keysOf(json), ElementsAre("sides"));
    const auto& array = json["sides"];
    ASSERT_TRUE(array.IsArray());
    ASSERT_EQ(array.Size(), 2u);
    EXPECT_THAT(keysOf(array[0]), ElementsAre("cereal_class_version", "metadata", "effects", "tracks", "HasGrooveData"));
    EXPECT_THAT(keysOf(array[1]), ElementsAre("metadata", "effects", "tracks", "HasGrooveData"));
    EXPECT_THAT(keysOf(array[0]["metadata"]),
                ElementsAre("cereal_class_version", "SideLabel", "AudioSampleCount", "UsedCapacity"));
    EXPECT_THAT(keysOf(array[1]["metadata"]), ElementsAre("SideLabel", "AudioSampleCount", "UsedCapacity"));
    EXPECT_THAT(keysOf(array[0]["effects"]), ElementsAre("cereal_class_version", "Gain", "HighPass", "LowPass",
                                                         "LowShelf", "HighShelf", "Elliptic"));
    EXPECT_THAT(keysOf(array[0]["tracks"][0]), ElementsAre("cereal_class_version", "TrackTitle", "MasterFile",
                                                           "StartSample", "SampleCount", "effects"));
    EXPECT_THAT(keysOf(array[1]["tracks"][0]),
                ElementsAre("TrackTitle", "MasterFile", "StartSample", "SampleCount", "effects"));

    // Cereal sets the top bit of an id at its first use: 2147483649 is 2147483648 + 1, so class
    // number 1 is introduced here together with its name. The second side refers to it with a
    // plain 1 and no name.
    const auto& firstGain = array[0]["effects"]["Gain"];
    EXPECT_THAT(keysOf(firstGain), ElementsAre("polymorphic_id", "polymorphic_name", "ptr_wrapper"));
    EXPECT_EQ(firstGain["polymorphic_id"].GetUint(), 2147483649u);
    EXPECT_STREQ(firstGain["polymorphic_name"].GetString(), "VX::Data::VxAudioEffectGain");
    EXPECT_THAT(keysOf(firstGain["ptr_wrapper"]["data"]),
                ElementsAre("cereal_class_version", "EffectId", "EffectEnabled", "AudioGain"));
    const auto& secondGain = array[1]["effects"]["Gain"];
    EXPECT_THAT(keysOf(secondGain), ElementsAre("polymorphic_id", "ptr_wrapper"));
    EXPECT_EQ(secondGain["polymorphic_id"].GetUint(), 1u);
    // Shared pointers have a numbering of their own, again with the top bit for a first use. The
    // six effects of the first side and those of its track take 1 to 12, so the second side's gain
    // is the 13th. Adding an effect, or writing tracks before effects, would shift this number.
    EXPECT_EQ(secondGain["ptr_wrapper"]["id"].GetUint(), 2147483648u + 13u);
    EXPECT_EQ(text.find("EffectShowCurve"), std::string::npos);
    EXPECT_NE(text.find("\"AudioGain\": 0.0"), std::string::npos);

    // Starts with three sides where the document has two, which shows that reading sets the length
    // of the list and does not merely fill the sides already there.
    VxSideList read(3);
    file.readSidesJson(read);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t index = 0; index < 2; ++index)
    {
        ASSERT_EQ(read[index].getTrackCount(), 1);
        EXPECT_EQ(read[index].getTrackRefConst(0).getTitle(), sides[index].getTrackRefConst(0).getTitle());
        EXPECT_EQ(read[index].getTrackRefConst(0).getMasterAudio().getNumSamples(), 100);
        // Effect ids have to survive the round trip. They are compared type by type along the
        // chain, so an effect that landed in another's slot would show up as well.
        for (const auto type : VxAudioEffectsContainer::chainOrder)
            EXPECT_EQ(read[index].getEffects().getEffectByType(type)->getEffectId().get(),
                      sides[index].getEffects().getEffectByType(type)->getEffectId().get());
    }
}

// The parser must not recurse once per nesting level: a damaged or hostile document would overflow the stack.
TEST_F(ProjectDocumentsTest, ADeeplyNestedDocumentIsRefusedWithoutExhaustingTheStack)
{
    const auto path = document(VxProjectDataJsonFile::DataFileName);
    const VxProjectDataJsonFile file(path.getFullPathName());
    constexpr std::size_t depth = 1000000;
    // The first text is never closed; the second is balanced and thus valid JSON of 2,000,000
    // characters. Its refusal cannot be put down to a missing bracket.
    for (const auto& text : {std::string(depth, '['), std::string(depth, '[') + std::string(depth, ']')})
    {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(path.replaceWithText(juce::String(text)));
        VxSideList target(1);
        EXPECT_ANY_THROW(file.readSidesJson(target));
        // Still the one side it began with: the failure comes before the target is touched.
        EXPECT_EQ(target.size(), 1u);
    }
}

// A side says whether it held a groove when it was saved; its used capacity cannot, since a groove may use none of
// the program area. A document without the member, as earlier releases wrote, reads as saved without a groove.
TEST_F(ProjectDocumentsTest, ASideSaysWhetherItHeldAGrooveWhenItWasSaved)
{
    auto sides = twoSidesWithOneTrackEach();
    // Gives only the second side a groove, so the two sides must save different values and a
    // constant would fail one of the checks below.
    sides[1].getGrooveBuffer().setSize(100, false);
    const auto path = document(VxProjectDataJsonFile::DataFileName);
    const VxProjectDataJsonFile file(path.getFullPathName());
    file.writeSidesJson(sides);
    const auto text = path.loadFileAsString().toStdString();
    const auto json = parseJson(text);
    EXPECT_FALSE(json["sides"][0]["HasGrooveData"].GetBool());
    EXPECT_TRUE(json["sides"][1]["HasGrooveData"].GetBool());

    // One document text and the groove flags expected for the two sides after reading it.
    struct Case
    {
        const char* what;
        std::string document;
        bool first;
        bool second;
    };
    // The searched text includes the comma, the line break and twelve spaces, so that removing the
    // member leaves valid JSON. It therefore depends on the writer's indentation and has to change
    // with it.
    const Case cases[] = {
        {"as written", text, false, true},
        {"without the member", replaced(replaced(text, ",\n            \"HasGrooveData\": false", ""),
                                        ",\n            \"HasGrooveData\": true", ""),
         false, false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        // Confirms that the replacements took effect. With another indentation they would find
        // nothing, and the second case would silently repeat the first.
        EXPECT_EQ(testCase.document.find("HasGrooveData") == std::string::npos, !testCase.second);
        ASSERT_TRUE(path.replaceWithText(juce::String::fromUTF8(testCase.document.c_str())));
        VxSideList read(2);
        // Both flags are preset to the opposite of the expected result. For the document without
        // the member this means that a flag merely left alone would fail the test.
        read[0].setSavedWithGroove(true);
        read[1].setSavedWithGroove(!testCase.second);
        EXPECT_EQ(raisedCode([&] { file.readSidesJson(read); }), 0);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].wasSavedWithGroove(), testCase.first);
        EXPECT_EQ(read[1].wasSavedWithGroove(), testCase.second);
    }

    // JSON keeps booleans and numbers apart, so 1 does not pass for true. An absent member has a
    // default, but a present one of the wrong kind fails the reading.
    ASSERT_TRUE(path.replaceWithText(juce::String::fromUTF8(replaced(text, "\"HasGrooveData\": true", "\"HasGrooveData\": 1").c_str())));
    VxSideList read(1);
    EXPECT_THROW(file.readSidesJson(read), std::runtime_error) << "a member of another kind is refused";
}

// Covers both the error and the untouched target. Three documents are corrupt in their content: no
// sides at all, a gain whose id 0 stands for a null pointer in cereal, and a high pass stored
// under the class name of the low pass. The fourth lacks a required member.
TEST_F(ProjectDocumentsTest, ARefusedDocumentRaisesTheCorruptFileErrorAndLeavesTheSidesAsTheyWere)
{
    const auto sides = twoSidesWithOneTrackEach();
    const auto path = document(VxProjectDataJsonFile::DataFileName);
    const VxProjectDataJsonFile file(path.getFullPathName());
    file.writeSidesJson(sides);
    const auto text = path.loadFileAsString().toStdString();

    // A document text, and whether it raises the corrupt-file error or, if not, a plain
    // std::runtime_error.
    struct Case
    {
        std::string document;
        bool corrupt;
    };
    const std::vector<Case> cases{
        {"{\n    \"sides\": []\n}", true},
        {replaced(text, "\"polymorphic_id\": 2147483649,", "\"polymorphic_id\": 0,"), true},
        {replaced(text, "\"polymorphic_name\": \"VX::Data::VxAudioEffectHighPass\"",
                  "\"polymorphic_name\": \"VX::Data::VxAudioEffectLowPass\""),
         true},
        {replaced(text, "\"UsedCapacity\"", "\"Capacity\""), false},
    };
    for (std::size_t index = 0; index < cases.size(); ++index)
    {
        SCOPED_TRACE(index);
        ASSERT_TRUE(path.replaceWithText(juce::String::fromUTF8(cases[index].document.c_str())));
        VxSideList target(1);
        // The id identifies the effect object the target started with. If the side were replaced
        // by a fresh one, size and track count could still look right, but the id would tell.
        const auto id = target[0].getEffects().getEffectByType(VxEffectId::Gain)->getEffectId().get();
        // The renamed member surfaces as std::runtime_error rather than as the corrupt-file error,
        // so it cannot be checked through an error code. The inner try compares the message, which
        // has to name the member that was not found.
        if (cases[index].corrupt)
            EXPECT_EQ(raisedCode([&] { file.readSidesJson(target); }), ErrorCode::File::Corrupt);
        else
            EXPECT_THROW(
                {
                    try
                    {
                        file.readSidesJson(target);
                    }
                    catch (const std::runtime_error& error)
                    {
                        EXPECT_STREQ(error.what(), "the value of \"UsedCapacity\" cannot be read: JSON Parsing "
                                                   "failed - provided NVP (UsedCapacity) not found");
                        // Passes the exception on to EXPECT_THROW, which would otherwise report
                        // that nothing was thrown.
                        throw;
                    }
                },
                std::runtime_error);
        ASSERT_EQ(target.size(), 1u);
        EXPECT_EQ(target[0].getEffects().getEffectByType(VxEffectId::Gain)->getEffectId().get(), id);
        // The written document has two sides with one track each, so a partly adopted reading
        // would show here or in the size.
        EXPECT_EQ(target[0].getTrackCount(), 0);
    }
}

// Numbers that crashed the parser, in every document a file brings: a document of a bundle reads them or raises the
// corrupt-file error. In the application settings, whose numbers here are integers, the item takes its default; a
// number beyond a double refuses the document, which is kept aside.
TEST_F(ProjectDocumentsTest, NumbersThatCrashedTheParserReadOrRaiseEachReadersError)
{
    const auto sides = twoSidesWithOneTrackEach();
    const auto bundle = m_work.getChildFile("Crafted.quorvin");
    // This is the 44100 set by the helper just above, not the rate from before the test; that one
    // is kept by the fixture.
    const double rateBefore = VX::Lifecycle::getProjectSampleRate();
    // Describes one document: the item whose number is exchanged, a function that writes a valid
    // document, and one that reads it into a fresh object. The loop can then treat the three
    // documents alike.
    struct Reader
    {
        const char* document;
        const char* key;
        // The crafted numbers read as zero or next to it, which this item cannot hold. A sample rate that is not
        // supported is no fault of the metadata: only the tracks need one.
        bool valueRefused;
        std::function<void(const VxProjectDataJsonFile&)> write;
        std::function<void(const VxProjectDataJsonFile&)> read;
    };
    const std::vector<Reader> readers{
        {VxProjectDataJsonFile::MetadataFileName, "SampleRate", false,
         [](const VxProjectDataJsonFile& file) { file.writeMetadataJson(VxProjectMetadata()); },
         [](const VxProjectDataJsonFile& file) {
             VxProjectMetadata metadata;
             file.readMetadataJson(metadata);
         }},
        {VxProjectDataJsonFile::SettingsFileName, "InputSensitivity", false,
         [](const VxProjectDataJsonFile& file) { file.writeProjectSettingsJson(VxProjectSettings()); },
         [](const VxProjectDataJsonFile& file) {
             VxProjectSettings settings;
             file.readProjectSettingsJson(settings);
         }},
        {VxProjectDataJsonFile::DataFileName, "UsedCapacity", false,
         [&sides](const VxProjectDataJsonFile& file) { file.writeSidesJson(sides); },
         [](const VxProjectDataJsonFile& file) {
             VxSideList read(1);
             file.readSidesJson(read);
         }},
    };
    for (const auto& reader : readers)
        for (const auto& [number, beyond] : Quorvin::Test::craftedNumbers())
        {
            SCOPED_TRACE(std::string(reader.document) + " " + number.substr(0, 40));
            const auto path = document(reader.document);
            // Written anew for each number, so that an earlier crafted number is not still in the
            // text when the next one is put in.
            reader.write(VxProjectDataJsonFile(path.getFullPathName()));
            const auto crafted = Quorvin::Test::withNumberOf(path.loadFileAsString().toStdString(), reader.key, number);
            ASSERT_TRUE(path.replaceWithText(juce::String(crafted)));
            // These files are constructed with a bundle as second argument, and a number beyond a
            // double is expected as the corrupt-file error. The application settings below are
            // read without one, and there the cereal exception itself arrives.
            EXPECT_EQ(raisedCode([&] { reader.read(VxProjectDataJsonFile(path.getFullPathName(), bundle)); }),
                      beyond || reader.valueRefused ? static_cast<int>(ErrorCode::File::Corrupt) : 0);
        }
    // Goes back to the rate noted before the loop, whatever the readings did to it, in the same
    // way as TearDown.
    if (!VX::Lifecycle::setProjectSampleRate(rateBefore))
        VX::Lifecycle::clearProjectSampleRate();

    const auto path = document(VxProjectDataJsonFile::ApplicationSettingsFileName);
    const VxProjectDataJsonFile file(path.getFullPathName());
    const auto backup = path.getSiblingFile(path.getFileName() + ".bak");
    for (const auto& crafted : Quorvin::Test::craftedNumbers())
    {
        SCOPED_TRACE(crafted.text.substr(0, 40));
        // The studio text is the marker that tells the two outcomes apart: it is lost when the
        // whole document is refused and kept when only the position is. Position 70 differs from
        // the default 0, so a 0 afterwards cannot be the written value.
        VxApplicationSettings written;
        written.m_general.m_studio_info.set("Studio", Ostrel::Typewrapper::NotificationOptions::None,
                                            Ostrel::Typewrapper::ChangeOrigin::Setter);
        written.m_general.m_window_position_x.set(70, Ostrel::Typewrapper::NotificationOptions::None,
                                                  Ostrel::Typewrapper::ChangeOrigin::Setter);
        file.writeApplicationSettingsJson(written);
        const auto text = Quorvin::Test::withNumberOf(path.loadFileAsString().toStdString(), "WindowPositionX", crafted.text);
        ASSERT_TRUE(path.replaceWithText(juce::String(text)));
        // Removes the copy left by the previous number, so that the one compared below must come
        // from this reading.
        backup.deleteFile();
        VxApplicationSettings settings;
        if (crafted.beyondADouble)
        {
            EXPECT_THROW(file.readApplicationSettingsJson(settings), cereal::Exception);
            EXPECT_EQ(settings.m_general.m_studio_info.get(), "");
            EXPECT_EQ(backup.loadFileAsString(), path.loadFileAsString());
        }
        else
        {
            // No integer: that item alone takes its default, and the file as read is kept.
            EXPECT_NO_THROW(file.readApplicationSettingsJson(settings));
            EXPECT_EQ(settings.m_general.m_studio_info.get(), "Studio");
            EXPECT_EQ(backup.loadFileAsString(), path.loadFileAsString());
        }
        // Holds on both paths: the position is the default 0 whether the document was refused or
        // just this item was. The next check shows that reading leaves the crafted text in the
        // original file and does not write corrected settings over it.
        EXPECT_EQ(settings.m_general.m_window_position_x.get(), 0);
        EXPECT_TRUE(path.loadFileAsString().contains(juce::String(crafted.text)));
    }
}

// Uses a plain file as the parent folder of the document, a path that cannot be created whatever
// the user's permissions are. The blocking file has to keep its content.
TEST_F(ProjectDocumentsTest, AWriteThatCannotCreateItsFileRaisesTheFileWriteError)
{
    const auto blocker = m_work.getChildFile("plain-file");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    const VxProjectDataJsonFile file(blocker.getChildFile(VxProjectDataJsonFile::DataFileName).getFullPathName());
    EXPECT_EQ(raisedCode([&] { file.writeSidesJson(VxSideList(1)); }), ErrorCode::File::Write);
    EXPECT_EQ(blocker.loadFileAsString(), "x");
}

// A lone surrogate, escaped or as bytes, is read as U+FFFD into every document's texts, and whatever an item holds is
// written as valid UTF-8: a project saved after reading one opens again as it was saved.
TEST_F(ProjectDocumentsTest, TextsAreReadAndWrittenAsValidUtf8)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // Works on the raw bytes, since loading them as text could already change an invalid sequence.
    // The text counts as valid when repairing it changes nothing.
    const auto isValidUtf8 = [](const juce::File& file) {
        juce::MemoryBlock block;
        file.loadFileAsData(block);
        const std::string raw(static_cast<const char*>(block.getData()), block.getSize());
        return VX::Util::VxUtf8Text::repaired(raw) == raw;
    };

    const auto metadataPath = document(VxProjectDataJsonFile::MetadataFileName);
    const VxProjectDataJsonFile metadataFile(metadataPath.getFullPathName());
    VxProjectMetadata written;
    written.m_project_title.valueAccessor() = "TITLE";
    written.m_project_comments.valueAccessor() = "Cut \xED\xA0\x80 here";
    metadataFile.writeMetadataJson(written);
    EXPECT_TRUE(isValidUtf8(metadataPath)) << "an item holding a surrogate is written as U+FFFD";
    const auto metadataText = metadataPath.loadFileAsString().toStdString();
    ASSERT_TRUE(metadataPath.replaceWithText(juce::String(replaced(metadataText, "TITLE", "\\udc00 Night"))));
    VxProjectMetadata metadata;
    metadataFile.readMetadataJson(metadata);
    EXPECT_EQ(metadata.m_project_title.get(), replacement + " Night");
    EXPECT_EQ(metadata.m_project_comments.get(), "Cut " + replacement + replacement + replacement + " here");
    metadataFile.writeMetadataJson(metadata);
    EXPECT_TRUE(isValidUtf8(metadataPath));
    // A second round trip must give the same title: the replacement character is itself valid and
    // is not replaced again.
    VxProjectMetadata reread;
    metadataFile.readMetadataJson(reread);
    EXPECT_EQ(reread.m_project_title.get(), replacement + " Night");

    const auto dataPath = document(VxProjectDataJsonFile::DataFileName);
    const VxProjectDataJsonFile dataFile(dataPath.getFullPathName());
    dataFile.writeSidesJson(twoSidesWithOneTrackEach());
    // Goes to disk as bytes and not through juce::String, so that the surrogate reaches the reader
    // exactly as crafted. The quotes in the search text tie it to the whole title "Track 1", which
    // belongs to the second side.
    juce::MemoryOutputStream crafted;
    const auto dataText = dataPath.loadFileAsString().toStdString();
    const auto rawSurrogate = replaced(dataText, "\"Track 1\"", "\"Track \xED\xA0\x80\"");
    crafted.write(rawSurrogate.data(), rawSurrogate.size());
    ASSERT_TRUE(dataPath.replaceWithData(crafted.getData(), crafted.getDataSize()));
    VxSideList sides(1);
    dataFile.readSidesJson(sides);
    ASSERT_EQ(sides.size(), 2u);
    EXPECT_EQ(sides[1].getTracks()[0].getTitle().toStdString(), "Track " + replacement + replacement + replacement);

    // One text once reset every application setting.
    const auto settingsPath = document(VxProjectDataJsonFile::ApplicationSettingsFileName);
    const VxProjectDataJsonFile settingsFile(settingsPath.getFullPathName());
    VxApplicationSettings settings;
    settings.m_general.m_studio_info.valueAccessor() = "STUDIO";
    settings.m_general.m_window_position_x.valueAccessor() = 123;
    settingsFile.writeApplicationSettingsJson(settings);
    const auto settingsText = settingsPath.loadFileAsString().toStdString();
    ASSERT_TRUE(settingsPath.replaceWithText(juce::String(replaced(settingsText, "STUDIO", "Room \\udc00"))));
    VxApplicationSettings read;
    EXPECT_NO_THROW(settingsFile.readApplicationSettingsJson(read));
    EXPECT_EQ(read.m_general.m_studio_info.get(), "Room " + replacement);
    // The neighbouring item keeps 123 and no .bak file appears: a repaired text does not count as
    // a failed item, unlike the crafted numbers above, which leave a copy behind.
    EXPECT_EQ(read.m_general.m_window_position_x.get(), 123);
    EXPECT_FALSE(settingsPath.getSiblingFile(settingsPath.getFileName() + ".bak").exists());
}

// Texts of any length once reached the user interface, where a 200 MB title held the window for good.
TEST_F(ProjectDocumentsTest, ATextLongerThan64KiBRefusesItsDocumentAsCorrupt)
{
    const auto bundle = m_work.getChildFile("Long.quorvin");
    const auto path = document(VxProjectDataJsonFile::MetadataFileName);
    VxProjectMetadata written;
    written.m_project_title.valueAccessor() = "TITLE";
    written.m_project_comments.valueAccessor() = "COMMENTS";
    VxProjectDataJsonFile(path.getFullPathName()).writeMetadataJson(written);
    const auto text = path.loadFileAsString().toStdString();

    // The document is written piece by piece, so that the long text is never held twice by the test.
    const auto writeWith = [&](const char* mark, std::size_t bytes) {
        // Replaces the first occurrence of the mark, so the mark must not appear in the document
        // before the value it stands for.
        const auto at = text.find(mark);
        std::ofstream stream(path.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        stream.write(text.data(), static_cast<std::streamsize>(at));
        const std::string chunk(1024 * 1024, 'x');
        // Writes whole chunks and then the remainder: 200 MiB takes 200 writes of 1 MiB, while a
        // size below 1 MiB takes a single shorter one. Taking the minimum keeps the unsigned count
        // from wrapping below zero.
        for (std::size_t left = bytes; left > 0; left -= std::min(left, chunk.size()))
            stream.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
        const auto rest = text.substr(at + std::strlen(mark));
        stream.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    };
    // The text to exchange, the length of its replacement in bytes, and whether the document is
    // then refused.
    struct Case
    {
        const char* mark;
        std::size_t bytes;
        bool refused;
    };
    // Tests both sides of the limit: a text of exactly MaximumTextBytes is read, one byte more is
    // refused. The comments show that the limit is not special to the title, and the last case
    // goes far beyond it.
    const Case cases[] = {
        {"TITLE", MaximumTextBytes, false},
        {"TITLE", MaximumTextBytes + 1, true},
        {"COMMENTS", MaximumTextBytes + 1, true},
        {"TITLE", 200u * 1024 * 1024, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.mark) + " of " + std::to_string(c.bytes) + " bytes");
        writeWith(c.mark, c.bytes);
        VxProjectMetadata read;
        const auto before = read.m_project_title.get();
        const int code = raisedCode([&] { VxProjectDataJsonFile(path.getFullPathName(), bundle).readMetadataJson(read); });
        EXPECT_EQ(code, c.refused ? static_cast<int>(ErrorCode::File::Corrupt) : 0);
        // When the comments are too long, the title in the document is the valid "TITLE", yet it
        // must not be adopted either: a refused document changes nothing. An accepted title has to
        // arrive at full length and not cut short.
        if (c.refused)
            EXPECT_EQ(read.m_project_title.get(), before);
        else
            EXPECT_EQ(read.m_project_title.get().size(), c.bytes);
    }
    // The last case leaves about 200 MiB on disk.
    path.deleteFile();
}

// Two sides whose labels name one export would be exported one over the other: a received document's labels
// are then those of the sides' positions, each change logged; labels that are apart stay as they were.
TEST_F(ProjectDocumentsTest, SidesWhoseLabelsNameOneExportAreLabelledByTheirPositions)
{
    // The labels as stored, the labels after reading, and the middle part of each log line
    // expected.
    struct Case
    {
        std::vector<const char*> stored;
        std::vector<const char*> read;
        std::vector<std::string> logged;
    };
    // Labels collide by export name, not by spelling: "A" and "a" do, as do "A?" and "A", or an
    // empty label and ".". One collision relabels the whole list, but only real changes are
    // logged: for C, B, C the result is A, B, C, and just side 1 differs from before. The pair B,
    // A stays, since being out of order is no collision.
    const Case cases[] = {
        {{"A", "A"}, {"A", "B"}, {"side 2 labelled \"A\" is labelled \"B\""}},
        {{"B", "B"}, {"A", "B"}, {"side 1 labelled \"B\" is labelled \"A\""}},
        {{"A", "a"}, {"A", "B"}, {"side 2 labelled \"a\" is labelled \"B\""}},
        {{"A?", "A"}, {"A", "B"}, {"side 1 labelled \"A?\" is labelled \"A\"", "side 2 labelled \"A\" is labelled \"B\""}},
        {{"C", "B", "C"}, {"A", "B", "C"}, {"side 1 labelled \"C\" is labelled \"A\""}},
        {{"", "."}, {"A", "B"}, {"side 1 labelled \"\" is labelled \"A\"", "side 2 labelled \".\" is labelled \"B\""}},
        {{"X", "Y"}, {"X", "Y"}, {}},
        {{"B", "A"}, {"B", "A"}, {}},
    };
    EXPECT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    const VxProjectDataJsonFile file(document(VxProjectDataJsonFile::DataFileName).getFullPathName());
    for (const auto& testCase : cases)
    {
        VxSideList sides(testCase.stored.size());
        for (std::size_t index = 0; index < sides.size(); ++index)
            sides[index].getMetadata().m_side_label.valueAccessor() = testCase.stored[index];
        file.writeSidesJson(sides);
        // Drops what writing may have logged, so that the lines compared below come from the
        // reading.
        m_log.clear();

        VxSideList read;
        file.readSidesJson(read);

        std::vector<std::string> labels;
        for (const auto& side : read)
            labels.push_back(side.getLabel().toStdString());
        EXPECT_EQ(labels, std::vector<std::string>(testCase.read.begin(), testCase.read.end())) << testCase.stored[0];
        std::vector<std::string> logged;
        // Keeps only lines that start with this prefix and cuts it off, so other messages do not
        // disturb the comparison. With the ending added to the expected text, the whole line is
        // checked, in the order of the sides.
        for (const auto& text : m_log.texts())
            if (text.rfind("Two sides of the project share an export name; ", 0) == 0)
                logged.push_back(text.substr(std::strlen("Two sides of the project share an export name; ")));
        std::vector<std::string> expected;
        for (const auto& line : testCase.logged)
            expected.push_back(line + " by its position");
        EXPECT_EQ(logged, expected) << testCase.stored[0];
    }
}
