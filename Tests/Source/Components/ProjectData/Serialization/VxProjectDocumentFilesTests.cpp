/*
 * Checks the JSON documents that hold a project's settings, metadata and sides, both as written
 * text and as objects read back. The fixture reaches each document as raw text or through
 * VxProjectDataJsonFile, so a test can write a document, edit its text, put it back and read it
 * again. A failing read is judged by its message and by the target, which must stay as it was. The
 * project sample rate is process-wide state: metadata writing stores it, metadata reading may
 * change it and track reading needs it, so tests that depend on it set or clear it first. Expected
 * class and object numbers follow cereal's counting in writing order.
 */
#include "JsonTestSupport.h"

#include "Components/ProjectData/Effects/VxAudioEffectDCBlocker.h"
#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPost.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPre.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Serialization/VxAudioEffectSerialization.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Utilities/VxAssertionException.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"
#include "Support/RegexText.h"

#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Quorvin::Test::keysOf;
using Quorvin::Test::parseJson;
using Quorvin::Test::replaced;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using VX::Data::VxAudioEffectBase;
using VX::Data::VxEffectId;
using VX::Data::VxProjectDataJsonFile;
using VX::Data::VxSideList;

namespace
{
// A Gain that no document knows: writing it must fail, not write a Gain.
class UnregisteredGain : public VX::Data::VxAudioEffectGain
{
};


// The pattern asks for 32 lower-case hex digits without dashes or braces. The type is tested first
// because RapidJSON's GetString asserts on a value that is not a string.
bool isDocumentId(const rapidjson::Value& value)
{
    return value.IsString() && Quorvin::Test::matchesRegex(value.GetString(), "[0-9a-f]{32}");
}

// Gives the tests document access by file name inside the fixture's work directory, and keeps the
// process-wide sample rate from leaking from one test into the next.
class ProjectDocumentFilesTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    // The process-wide project sample rate is put back while the configuration that accepts it still exists.
    void TearDown() override
    {
        // A project without a rate reports -1.0, so the remembered value need not be one the
        // setter accepts. When it is refused, clearing brings back the state without a rate.
        if (!VX::Lifecycle::setProjectSampleRate(m_rate_before))
            VX::Lifecycle::clearProjectSampleRate();
        ProjectDataFixture::TearDown();
    }

    juce::File document(const char* name) const { return m_work.getChildFile(name); }
    VxProjectDataJsonFile documentFile(const char* name) const
    {
        // Each call builds a new object from the full path, so nothing read or written earlier is
        // carried over in the object itself.
        return VxProjectDataJsonFile(document(name).getFullPathName());
    }
    std::string textOf(const char* name) const { return document(name).loadFileAsString().toStdString(); }
    // Replaces the whole document. The ASSERT inside returns from this helper only, so a failed
    // write marks the test as failed but the caller goes on.
    void putText(const char* name, const std::string& text) const
    {
        // The two false flags give UTF-8 without a byte order mark, and the null line ending keeps
        // each newline as it is in the text. Expected fragments that contain \n rely on that.
        ASSERT_TRUE(document(name).replaceWithText(juce::String::fromUTF8(text.c_str()), false, false, nullptr));
    }

    // The message of the exception the function throws; empty when it throws none.
    static std::string failureOf(const std::function<void()>& function)
    {
        try
        {
            function();
        }
        catch (const std::runtime_error& error)
        {
            // cereal's exceptions derive from std::runtime_error, as do the ones it throws for
            // RapidJSON assertions, so both arrive here. An exception of another kind passes
            // through and fails the test.
            return error.what();
        }
        return {};
    }

    // Tracks of a project at 44.1 kHz, whose rate their reading needs.
    VxSideList twoSidesWithOneTrackEach()
    {
        // EXPECT rather than ASSERT, because the fatal macros contain a plain return and do not
        // compile in a function that returns a value.
        EXPECT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        VxSideList sides(2);
        for (int index = 0; index < 2; ++index)
        {
            const auto name = "side" + juce::String(index) + ".wav";
            AudioTestFiles::makeNoise(m_work.getChildFile(name), 44100, 2, 16, 100);
            // The track is given the bare file name, while the audio file itself was created in
            // the work directory.
            sides[static_cast<std::size_t>(index)].addTrack(VX::Data::VxTrack(name, "Track", 0, 100));
        }
        return sides;
    }

    // Initialised when the fixture object is constructed, which GoogleTest does anew for each test
    // and before SetUp, so it holds the rate from before the test body changes it.
    const double m_rate_before = VX::Lifecycle::getProjectSampleRate();
};
} // namespace

// Pins down names, order and number spelling of a new project's documents. Parsed JSON serves for
// the structure; the raw text is searched where parsing would lose the difference, such as layout
// or a trailing newline.
TEST_F(ProjectDocumentFilesTest, ANewProjectWritesThreeDocumentsOfTheirTablesShape)
{
    // Without this, a rate left in the process would be written in place of the -1.0 expected
    // below.
    VX::Lifecycle::clearProjectSampleRate();
    const VX::Data::VxProjectData project;
    const VX::Data::VxProjectSettings settings;
    documentFile(VxProjectDataJsonFile::SettingsFileName).writeProjectSettingsJson(settings);
    documentFile(VxProjectDataJsonFile::MetadataFileName).writeMetadataJson(project.getMetadata());
    documentFile(VxProjectDataJsonFile::DataFileName).writeSidesJson(project.getSides());

    const auto metadataText = textOf(VxProjectDataJsonFile::MetadataFileName);
    const auto metadata = parseJson(metadataText);
    ASSERT_TRUE(metadata.IsObject());
    EXPECT_THAT(keysOf(metadata), ElementsAre("metadata"));
    EXPECT_THAT(keysOf(metadata["metadata"]),
                ElementsAre("cereal_class_version", "ProjectId", "ProjectTitle", "ProjectNumber", "ProjectArtist",
                            "ProjectClient", "ProjectComments", "ProjectPresetTitle", "ProjectPresetId", "SampleRate"));
    EXPECT_EQ(metadata["metadata"]["cereal_class_version"].GetUint(), 200u);
    EXPECT_TRUE(isDocumentId(metadata["metadata"]["ProjectId"]));
    EXPECT_TRUE(isDocumentId(metadata["metadata"]["ProjectPresetId"]));
    EXPECT_STREQ(metadata["metadata"]["ProjectTitle"].GetString(),
                 project.getMetadata().m_project_title.get().c_str());
    // The fragment proves three things at once: the rate is spelled with a fraction, it is the
    // last member, and the closing braces are indented by four and zero spaces. The next check
    // adds that no newline follows the final brace.
    EXPECT_NE(metadataText.find("\"SampleRate\": -1.0\n    }\n}"), std::string::npos);
    EXPECT_NE(metadataText.back(), '\n');

    const auto settingsJson = parseJson(textOf(VxProjectDataJsonFile::SettingsFileName));
    ASSERT_TRUE(settingsJson.IsObject());
    EXPECT_THAT(keysOf(settingsJson), ElementsAre("project_settings"));
    EXPECT_THAT(keysOf(settingsJson["project_settings"]),
                ElementsAre("cereal_class_version", "layout", "analysis", "preview"));
    EXPECT_THAT(keysOf(settingsJson["project_settings"]["layout"]),
                ElementsAre("cereal_class_version", "lathe", "pitch_control", "record", "groove"));
    EXPECT_FALSE(settingsJson["project_settings"]["layout"]["groove"].HasMember("MinimumWidth"));

    const auto dataText = textOf(VxProjectDataJsonFile::DataFileName);
    const auto data = parseJson(dataText);
    ASSERT_TRUE(data.IsObject());
    EXPECT_THAT(keysOf(data), ElementsAre("sides"));
    // A new project starts with one side, labelled A, and that side has no tracks.
    ASSERT_EQ(data["sides"].Size(), 1u);
    const auto& side = data["sides"][0];
    EXPECT_THAT(keysOf(side), ElementsAre("cereal_class_version", "metadata", "effects", "tracks", "HasGrooveData"));
    EXPECT_FALSE(side["HasGrooveData"].GetBool());
    EXPECT_STREQ(side["metadata"]["SideLabel"].GetString(), "A");
    // RapidJSON keeps 0 and 0.0 apart as integer and double, so these two checks fix how the
    // numbers are spelled in the document and not just their values.
    EXPECT_TRUE(side["metadata"]["AudioSampleCount"].IsInt());
    EXPECT_TRUE(side["metadata"]["UsedCapacity"].IsDouble());
    EXPECT_TRUE(side["tracks"].IsArray());
    EXPECT_EQ(side["tracks"].Size(), 0u);
    EXPECT_NE(dataText.find("\"tracks\": []"), std::string::npos);

    const auto& effects = side["effects"];
    EXPECT_EQ(effects["cereal_class_version"].GetUint(), 0u);
    // One entry for each stored effect. The order of the list matters, since cereal numbers
    // classes as it meets them and the loop derives the expected numbers from the position.
    struct Kind
    {
        const char* key;
        std::vector<std::string> members;
    };
    const std::vector<Kind> kinds{
        {"Gain", {"cereal_class_version", "EffectId", "EffectEnabled", "AudioGain"}},
        {"HighPass", {"cereal_class_version", "EffectId", "EffectEnabled", "Frequency", "FilterSlope"}},
        {"LowPass", {"cereal_class_version", "EffectId", "EffectEnabled", "Frequency", "FilterSlope"}},
        {"LowShelf", {"cereal_class_version", "EffectId", "EffectEnabled", "Frequency", "FilterQ", "AudioGain"}},
        {"HighShelf", {"cereal_class_version", "EffectId", "EffectEnabled", "Frequency", "FilterQ", "AudioGain"}},
        {"Elliptic", {"cereal_class_version", "EffectId", "EffectEnabled", "Frequency"}},
    };
    // cereal sets the top bit, 2147483648, on a number it uses for the first time. Gain is
    // therefore 2147483649 and Elliptic, the sixth, 2147483654. With one side and no tracks each
    // class occurs once, so object numbers run in step with class numbers.
    std::uint32_t classNumber = 0;
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.key);
        const auto& pointer = effects[kind.key];
        // The increment happens here and the object check further down uses the same value, so
        // this line has to stay ahead of it.
        EXPECT_EQ(pointer["polymorphic_id"].GetUint(), 2147483648u + ++classNumber);
        EXPECT_EQ(std::string(pointer["polymorphic_name"].GetString()),
                  std::string("VX::Data::VxAudioEffect") + kind.key);
        EXPECT_EQ(pointer["ptr_wrapper"]["id"].GetUint(), 2147483648u + classNumber);
        const auto& effect = pointer["ptr_wrapper"]["data"];
        EXPECT_EQ(keysOf(effect), kind.members);
        EXPECT_EQ(effect["cereal_class_version"].GetUint(), 0u);
        EXPECT_TRUE(isDocumentId(effect["EffectId"]));
        // In a new project Gain is the only one of the six effects that is enabled.
        EXPECT_EQ(effect["EffectEnabled"].GetBool(), std::string(kind.key) == "Gain");
    }
    EXPECT_EQ(effects["Gain"]["ptr_wrapper"]["data"]["AudioGain"].GetDouble(), 0.0);
    // The comma shows that another member follows the frequency, so Elliptic, where it comes last,
    // cannot satisfy this search. FilterSlope ends its object and so has no comma.
    EXPECT_NE(dataText.find("\"Frequency\": 100.0,\n"), std::string::npos);
    EXPECT_NE(dataText.find("\"FilterSlope\": 12.0\n"), std::string::npos);

    // Starts with two sides although the document has one: reading must replace the list, not fill
    // or extend it.
    VxSideList read(2);
    documentFile(VxProjectDataJsonFile::DataFileName).readSidesJson(read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].getTrackCount(), 0);
    const auto elliptic = read[0].getEffects().getEffect<VX::Data::VxAudioEffectElliptic>();
    ASSERT_NE(elliptic, nullptr);
    // The show-curve flag is not among the stored keys listed above, so its value here cannot come
    // from the document.
    EXPECT_FALSE(elliptic->getEffectShowCurve().get());
}

TEST_F(ProjectDocumentFilesTest, MetadataReadsBackAndItsSampleRateSetsOnlyASupportedRate)
{
    const auto metadataFile = documentFile(VxProjectDataJsonFile::MetadataFileName);
    VX::Data::VxProjectMetadata written;
    // Quotes and an umlaut in the title and a newline in the comments need escaping or multi-byte
    // encoding, so a plain copy of the characters would not survive the round trip.
    written.m_project_title.set(std::string("Säule \"Live\""), Ostrel::Typewrapper::NotificationOptions::None,
                                Ostrel::Typewrapper::ChangeOrigin::Setter);
    written.m_project_comments.set("line 1\nline 2", Ostrel::Typewrapper::NotificationOptions::None,
                                   Ostrel::Typewrapper::ChangeOrigin::Setter);
    // Has to precede the write. Nothing hands the rate to the metadata object, yet 96000.0 appears
    // in the document, because writing takes the rate of the project.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(96000.0));
    metadataFile.writeMetadataJson(written);
    const auto text = textOf(VxProjectDataJsonFile::MetadataFileName);
    EXPECT_NE(text.find("\"SampleRate\": 96000.0"), std::string::npos);

    VX::Data::VxProjectMetadata read;
    metadataFile.readMetadataJson(read);
    // The pairs hold pointers because the elements of a braced list are copies; this way the loop
    // compares the items themselves.
    for (const auto& [readItem, writtenItem] :
         {std::pair{&read.m_project_title, &written.m_project_title},
          std::pair{&read.m_project_number, &written.m_project_number},
          std::pair{&read.m_project_artist, &written.m_project_artist},
          std::pair{&read.m_project_client, &written.m_project_client},
          std::pair{&read.m_project_comments, &written.m_project_comments},
          std::pair{&read.m_project_preset_title, &written.m_project_preset_title}})
        EXPECT_EQ(readItem->get(), writtenItem->get());
    EXPECT_EQ(read.m_project_id.get(), written.m_project_id.get());
    EXPECT_EQ(read.m_project_preset_id.get(), written.m_project_preset_id.get());

    // -1 is the rate of a project that never had audio; a rate that is not supported leaves the project's rate as
    // it was, and the metadata keep the stored one for the reading of the tracks, which need a supported rate.
    struct Case
    {
        const char* sampleRate;
        double rateBefore;
        double rateAfter;
    };
    // A rateBefore of -1.0 means that the rate is cleared first. The row with 48000 and no
    // fraction shows that an integer is accepted for the rate too.
    const std::vector<Case> cases{
        {"-1.0", 44100.0, 44100.0},
        {"12345.0", 44100.0, 44100.0},
        {"0.0", 44100.0, 44100.0},
        {"NaN", 44100.0, 44100.0},
        {"48000.0", 44100.0, 48000.0},
        {"48000", -1.0, 48000.0},
        {"-1.0", -1.0, -1.0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.sampleRate);
        if (entry.rateBefore > 0.0)
            ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(entry.rateBefore));
        else
            VX::Lifecycle::clearProjectSampleRate();
        // Each case edits the originally written text, so changes do not pile up from one case to
        // the next.
        putText(VxProjectDataJsonFile::MetadataFileName,
                replaced(text, "\"SampleRate\": 96000.0", std::string("\"SampleRate\": ") + entry.sampleRate));
        EXPECT_EQ(failureOf([&] { metadataFile.readMetadataJson(read); }), "");
        EXPECT_EQ(VX::Lifecycle::getProjectSampleRate(), entry.rateAfter);
        // NaN is left out because it compares unequal even to itself. For 12345.0 the metadata
        // hold 12345 while the project stays at 44100.
        if (std::string(entry.sampleRate) != "NaN")
            EXPECT_EQ(read.m_document_sample_rate, std::stod(entry.sampleRate));
    }

    // Without the rate the document is refused, and the metadata stay as they were.
    putText(VxProjectDataJsonFile::MetadataFileName,
            replaced(replaced(text, ",\n        \"SampleRate\": 96000.0", ""), "Säule", "Other"));
    EXPECT_EQ(failureOf([&] { metadataFile.readMetadataJson(read); }),
              "JSON Parsing failed - provided NVP (SampleRate) not found");
    EXPECT_EQ(read.m_project_title.get(), written.m_project_title.get());
}

// Every document is written as UTF-8; a text read with an invalid sequence takes a replacement character for each
// of its maximal broken parts, so that the project never holds a text its writers could not save, while valid
// multi-byte texts read as before.
TEST_F(ProjectDocumentFilesTest, TextsThatAreNoValidUtf8AreReadWithReplacementCharacters)
{
    VX::Data::VxProjectMetadata written;
    written.m_project_title.set(std::string("Title"), Ostrel::Typewrapper::NotificationOptions::None,
                                Ostrel::Typewrapper::ChangeOrigin::Setter);
    const auto metadataFile = documentFile(VxProjectDataJsonFile::MetadataFileName);
    metadataFile.writeMetadataJson(written);
    const auto text = textOf(VxProjectDataJsonFile::MetadataFileName);

    const std::string replacement = "\xEF\xBF\xBD";
    // Bytes ff and a lone c3 are one broken part each, and e2 82 is a single cut-off three-byte
    // sequence, so each gives one replacement. Since c0 can never start a sequence, the af after
    // it stands alone and the pair gives two.
    const std::pair<std::string, std::string> cases[] = {
        {"\xff", replacement}, {"\xc3", replacement}, {"\xe2\x82", replacement}, {"\xc0\xaf", replacement + replacement}};
    for (const auto& [invalid, replacedBy] : cases)
    {
        SCOPED_TRACE(invalid.size());
        const auto damaged = replaced(text, "\"Title\"", "\"Ti" + invalid + "tle\"");
        // Written as raw bytes and not through putText, whose conversion to juce::String expects
        // valid UTF-8.
        ASSERT_TRUE(document(VxProjectDataJsonFile::MetadataFileName).replaceWithData(damaged.data(), damaged.size()));
        VX::Data::VxProjectMetadata read;
        EXPECT_EQ(failureOf([&] { metadataFile.readMetadataJson(read); }), "");
        EXPECT_EQ(read.m_project_title.get(), "Ti" + replacedBy + "tle");
    }

    putText(VxProjectDataJsonFile::MetadataFileName, replaced(text, "\"Title\"", "\"S\u00e4ule \u266a\""));
    VX::Data::VxProjectMetadata read;
    EXPECT_EQ(failureOf([&] { metadataFile.readMetadataJson(read); }), "");
    EXPECT_EQ(read.m_project_title.get(), "S\xc3\xa4ule \xe2\x99\xaa");
}

TEST_F(ProjectDocumentFilesTest, BrokenEffectPointersFailWithTheLibrarysTextsAndLeaveTheSides)
{
    const auto sides = twoSidesWithOneTrackEach();
    const auto dataFile = documentFile(VxProjectDataJsonFile::DataFileName);
    dataFile.writeSidesJson(sides);
    const auto text = textOf(VxProjectDataJsonFile::DataFileName);
    // The second side's Gain refers to the class and carries a new object.
    const std::string secondGain = "\"polymorphic_id\": 1,\n                    \"ptr_wrapper\": {\n"
                                   "                        \"id\": 2147483661";
    // Two cases below are made by replacing this fragment, so a change of layout or numbering has
    // to stop the test here.
    ASSERT_NE(text.find(secondGain), std::string::npos);

    struct Case
    {
        const char* name;
        std::string document;
        std::string failure;
    };
    // 1073741825 is class 1 plus bit 30, which cereal uses to mark a type it cannot construct by
    // default. Class 9 and object 77 lack the top bit, so they are looked up as known numbers and
    // not found.
    const std::vector<Case> cases{
        {"not default constructible", replaced(text, "\"polymorphic_id\": 2147483649", "\"polymorphic_id\": 1073741825"),
         "Cannot load a polymorphic type that is not default constructable and does not have a load_and_construct "
         "function"},
        {"unknown class number",
         replaced(text, secondGain,
                  "\"polymorphic_id\": 9,\n\"ptr_wrapper\": {\n\"id\": 2147483661"),
         "Error while trying to deserialize a polymorphic pointer. Could not find type id 9"},
        {"unregistered name",
         replaced(text, "\"VX::Data::VxAudioEffectGain\"", "\"VX::Data::VxAudioEffectChorus\""),
         "Trying to load an unregistered polymorphic type (VX::Data::VxAudioEffectChorus)"},
        {"unknown object", replaced(text, secondGain, "\"polymorphic_id\": 1,\n\"ptr_wrapper\": {\n\"id\": 77"),
         "Error while trying to deserialize a smart pointer. Could not find id 77"},
        {"sides not an array", "{\"sides\": {}}", "rapidjson internal assertion failure: IsArray()"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        putText(VxProjectDataJsonFile::DataFileName, entry.document);
        VxSideList target(1);
        // The identifier of the existing Gain serves as a fingerprint: a list that was rebuilt or
        // partly filled would show another size or another identifier.
        const auto id = target[0].getEffects().getEffectByType(VxEffectId::Gain)->getEffectId().get();
        EXPECT_THAT(failureOf([&] { dataFile.readSidesJson(target); }), StartsWith(entry.failure));
        ASSERT_EQ(target.size(), 1u);
        EXPECT_EQ(target[0].getEffects().getEffectByType(VxEffectId::Gain)->getEffectId().get(), id);
    }

    // cereal looks up the dynamic type behind the base pointer, so the derived class is not taken
    // for its registered base. Only the start of the message is compared, because the type name
    // that follows depends on the platform.
    VxSideList unregistered(1);
    unregistered[0].getEffects().setEffect(VxEffectId::Gain, std::make_shared<UnregisteredGain>());
    EXPECT_THAT(failureOf([&] { dataFile.writeSidesJson(unregistered); }),
                StartsWith("Trying to save an unregistered polymorphic type ("));
}

// Covers three effects whose serialize function does nothing but assert. Depending on the
// assertion mode, that is either logged while the document goes on, or thrown.
TEST_F(ProjectDocumentFilesTest, TestOnlyEffectsRefuseToBeStoredWithTheirAssertion)
{
    struct Kind
    {
        const char* function;
        std::function<std::shared_ptr<VxAudioEffectBase>()> make;
    };
    const std::vector<Kind> kinds{
        {"VX::Data::VxAudioEffectDCBlocker::serialize",
         [] { return std::make_shared<VX::Data::VxAudioEffectDCBlocker>(); }},
        {"VX::Data::VxAudioEffectRIAAPre::serialize", [] { return std::make_shared<VX::Data::VxAudioEffectRIAAPre>(); }},
        {"VX::Data::VxAudioEffectRIAAPost::serialize",
         [] { return std::make_shared<VX::Data::VxAudioEffectRIAAPost>(); }},
    };
    // A string literal is never null, so its negation is false and the assertion fails each time
    // it is reached.
    const std::string expression =
        "Expression failed     : !\"This class is not meant to be serialized. For testing purposes only.\"";
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.function);
        std::string text;
        {
            VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsEnabled);
            // Cleared before each step, as a message from an earlier step or kind would otherwise
            // satisfy the checks that follow.
            m_log.clear();
            text = Quorvin::Test::writtenJson([&](cereal::JSONOutputArchive& archive) {
                // make is called twice to get two separate objects. The same object would be
                // written the second time as a bare reference without data.
                archive(cereal::make_nvp("first", kind.make()), cereal::make_nvp("second", kind.make()));
            });
            EXPECT_TRUE(m_log.contains(expression));
            EXPECT_TRUE(m_log.contains(kind.function));
        }
        const auto json = parseJson(text);
        ASSERT_TRUE(json.IsObject());
        // cereal writes the class version once per class and archive, so the first object holds
        // only that member and the second holds nothing.
        EXPECT_THAT(keysOf(json["first"]["ptr_wrapper"]["data"]), ElementsAre("cereal_class_version"));
        EXPECT_THAT(keysOf(json["second"]["ptr_wrapper"]["data"]), IsEmpty());

        // Read back, the effect keeps what its constructor gave it.
        std::shared_ptr<VxAudioEffectBase> read;
        {
            VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsEnabled);
            m_log.clear();
            Quorvin::Test::readJson(text, [&](cereal::JSONInputArchive& archive) {
                // Reads by name and stops after the first object; the second one in the text is
                // not needed.
                archive(cereal::make_nvp("first", read));
            });
            EXPECT_TRUE(m_log.contains(expression));
        }
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->getEffectEnabled().get());

        // A mode that throws ends the document.
        VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::ThrowException);
        EXPECT_THROW(Quorvin::Test::writtenJson([&](cereal::JSONOutputArchive& archive) {
                         archive(cereal::make_nvp("first", kind.make()));
                     }),
                     VX::Util::VxAssertionException);
    }
}

// Uses values that come back equal only if enough digits are written, and spreads them over side
// metadata, side effects and track effects.
TEST_F(ProjectDocumentFilesTest, EveryStoredNumberOfTheSidesReadsBackExactly)
{
    auto sides = twoSidesWithOneTrackEach();
    // A reference into the list: sides must keep this effect alive until the comparison at the end
    // of the test.
    auto& lowShelf = *sides[1].getTrackRef(0).getEffects().getEffect<VX::Data::VxAudioEffectLowShelf>();
    lowShelf.getFilterQ().valueAccessor() = 0.3 + 0.3;
    // 0.1 + 0.2 is slightly more than 0.3, so the product is 300.00000000000006. A writer that
    // shortened it to fewer digits would store 300.0, and the exact comparison below would fail.
    lowShelf.getFrequency().valueAccessor() = VX::Util::Units::hertz_t(1000.0 * (0.1 + 0.2));
    sides[0].getMetadata().m_used_capacity.valueAccessor() = 1.0 / 3.0;
    // Gain is enabled by default, so false can only be found after reading if it was really
    // stored.
    sides[0].getEffects().getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().valueAccessor() = false;
    const auto dataFile = documentFile(VxProjectDataJsonFile::DataFileName);
    dataFile.writeSidesJson(sides);

    // Starts with one side and must end with two. Reading the tracks relies on the 44.1 kHz that
    // twoSidesWithOneTrackEach set for the project.
    VxSideList read(1);
    dataFile.readSidesJson(read);
    ASSERT_EQ(read.size(), 2u);
    const auto& readShelf = *read[1].getTrackRef(0).getEffects().getEffect<VX::Data::VxAudioEffectLowShelf>();
    EXPECT_EQ(readShelf.getFilterQ().get(), 0.3 + 0.3);
    EXPECT_EQ(readShelf.getFrequency().get().value(), 1000.0 * (0.1 + 0.2));
    EXPECT_EQ(readShelf.getEffectId().get(), lowShelf.getEffectId().get());
    EXPECT_EQ(read[0].getMetadata().m_used_capacity.get(), 1.0 / 3.0);
    EXPECT_FALSE(read[0].getEffects().getEffect<VX::Data::VxAudioEffectGain>()->getEffectEnabled().get());
}
