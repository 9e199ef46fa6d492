/*
 * Checks how project settings and single project data items are written to JSON and read back.
 * Most tests turn settings into text, often edit one member of that text, read the result into
 * another settings object and then look at the items, the failure message or the log. Reading has
 * two outcomes for a bad value: a number out of range or of the wrong JSON type throws and names
 * its item, while an enumeration value outside its pool is only logged and the item keeps what it
 * had. The edits search the text for exact member spellings and indentation, so a change of the
 * written layout shows up here in several tests at once.
 */
#include "JsonTestSupport.h"
#include "Support/LogCapture.h"

#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"
#include "Components/ProjectData/Serialization/VxProjectSettingSerializer_v200.h"
#include "Components/ProjectData/Sides/VxSideMetadata.h"
#include "Source/Components/ProjectData/ProjectSettings/ProjectSettingsTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace VX::Data;
using Quorvin::Test::keysOf;
using Quorvin::Test::parseJson;
using Quorvin::Test::readJson;
using Quorvin::Test::replaced;
using Quorvin::Test::writtenJson;
using testing::ElementsAre;
using VX::Util::Units::decibel_t;
using VX::Util::Units::millimeter_t;

namespace
{
using ProjectSettingsJsonTest = Quorvin::Test::ProjectSettingsFixture;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;

// The writer and the reader below must use the same name "settings", as the members are looked up
// by name. The text is therefore one outer object whose only member is the settings object.
std::string settingsDocument(const VxProjectSettings& settings)
{
    return writtenJson([&](cereal::JSONOutputArchive& archive) { saveProjectSettings(archive, "settings", settings); });
}

// Reads into settings the caller owns, so that a test can still look at the items after a refused
// read.
void readSettingsDocument(const std::string& text, VxProjectSettings& settings)
{
    readJson(text, [&](cereal::JSONInputArchive& archive) { loadProjectSettings(archive, "settings", settings); });
}

// Compares the bytes instead of using ==, which would let -0.0 pass for 0.0. A value that comes
// back one rounding step off fails.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The message of the exception the function throws; empty when it throws none.
std::string failureOf(const std::function<void()>& function)
{
    // Only std::runtime_error and what derives from it is turned into text, cereal's own
    // exceptions among them. An exception of another kind leaves this function and fails the test
    // that called it.
    try
    {
        function();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return {};
}

// A group of one item of each plain kind, to read single members.
struct PlainItems
{
    // The values given here are the ones a refused read has to leave behind: the test of wrong
    // JSON types expects the count to be 3 still after each of its cases.
    VX_DATA_CLASS_BEGIN(ItemGroupId::SideMetadata);
    VxProjectDataInt m_count{ItemId::AudioSampleCount, 3};
    VxProjectDataDouble m_capacity{ItemId::UsedCapacity, 0.5};
    VxProjectDataBool m_enabled{ItemId::EffectEnabled, false};
    VxProjectDataString m_label{ItemId::SideLabel, "A"};
    VxProjectDataUuid m_id{ItemId::ProjectId};
    VxProjectDataFile m_path{ItemId::ExportPath, juce::File()};
    VX_DATA_CLASS_END(ItemGroupId::SideMetadata);
};
} // namespace

TEST_F(ProjectSettingsJsonTest, TheSettingsObjectHoldsEachGroupsMembersInTheirOrderWithOneClassVersionEach)
{
    // Untouched settings are enough here, as the test is about keys, their order and the form of
    // values. ElementsAre asks for the full list in order, so an item added to a group, removed or
    // moved needs its list below changed too.
    VxProjectSettings settings;
    const auto text = settingsDocument(settings);

    // Without carriage returns the text is the same on each platform, which the searches for "\n"
    // with fixed indentation in the other tests rely on.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.back(), '\n') << "no newline after the closing brace";
    // The prefix is exactly 20 characters: brace and line break, four spaces, ten for the quoted
    // name, then colon, space, brace and line break. It fixes the indentation at four spaces a
    // level.
    EXPECT_EQ(text.substr(0, 20), "{\n    \"settings\": {\n");
    // These two are searched in the whole text and not as keys of one group, so neither may turn
    // up anywhere, not even as part of a longer name.
    EXPECT_EQ(text.find("MinimumWidth"), std::string::npos);
    EXPECT_EQ(text.find("Debug"), std::string::npos);

    const auto document = parseJson(text);
    // An assertion that ends the test, as looking up a member in something that is no object would
    // fail in a less readable way.
    ASSERT_TRUE(document.IsObject());
    EXPECT_THAT(keysOf(document), ElementsAre("settings"));
    const auto& root = document["settings"];
    EXPECT_THAT(keysOf(root), ElementsAre("cereal_class_version", "layout", "analysis", "preview"));
    const auto& layout = root["layout"];
    EXPECT_THAT(keysOf(layout), ElementsAre("cereal_class_version", "lathe", "pitch_control", "record", "groove"));
    EXPECT_THAT(keysOf(layout["lathe"]), ElementsAre("cereal_class_version", "LatheModel", "PitchComputer",
                                                     "InputSensitivity", "VelocityCalibration", "PeakVelocity"));
    EXPECT_THAT(keysOf(layout["pitch_control"]),
                ElementsAre("cereal_class_version", "AutomationEnabled", "MinLand", "MinDepthReduction",
                            "VerticalOffset", "LateralOffset", "AutoEcho", "PitchControlAlgorithm",
                            "PitchControlMode"));
    EXPECT_THAT(keysOf(layout["record"]),
                ElementsAre("cereal_class_version", "RecordLayout", "PlaybackSpeed", "LeadInStartDiameter",
                            "LeadInEndDiameter", "AudioEndDiameter", "LockOutDiameter"));
    EXPECT_THAT(keysOf(layout["groove"]),
                ElementsAre("cereal_class_version", "BasicWidth", "SecondWidth", "SafetyGroove", "LeadInPitch",
                            "LeadInSecondWidth", "LeadInRevolutions", "MarkerPitch", "MarkerTime",
                            "MarkerSecondWidth", "LeadOutPitch", "LeadOutSecondWidth"));
    EXPECT_THAT(keysOf(root["analysis"]),
                ElementsAre("cereal_class_version", "IssueSorting", "IssueLevelFilter", "GrooveWidthWarningThreshold",
                            "GrooveDepthWarningThreshold", "LandWidthWarningThreshold",
                            "StylusVelocityWarningThreshold"));
    EXPECT_THAT(keysOf(root["preview"]), ElementsAre("cereal_class_version", "PreviewStylus", "PreviewCartridge"));

    // All eight objects carry their own version, the outer settings object included. IsUint also
    // fixes the form: 200.0 would be parsed as a double and fail, just as the reader refuses it in
    // the test of class versions.
    for (const auto* object : {&root, &layout, &layout["lathe"], &layout["pitch_control"], &layout["record"],
                               &layout["groove"], &root["analysis"], &root["preview"]})
    {
        ASSERT_TRUE((*object)["cereal_class_version"].IsUint());
        EXPECT_EQ((*object)["cereal_class_version"].GetUint(), 200u);
    }

    // Value forms: enumerations by name, numbers as doubles, flags as booleans.
    const auto& lathe = layout["lathe"];
    // The expected names are taken from the default values at run time, so a changed default does
    // not break this test, while writing the number of the enumeration would.
    EXPECT_STREQ(lathe["LatheModel"].GetString(),
                 std::string(getEnumValueName(settings.m_layout.m_lathe.m_lathe_model.get())).c_str());
    EXPECT_STREQ(root["preview"]["PreviewCartridge"].GetString(),
                 std::string(getEnumValueName(settings.m_preview.m_preview_cartridge.get())).c_str());
    // The parser tells -6 from -6.0 by the decimal point, so IsDouble holds only if whole numbers
    // are written with one.
    EXPECT_TRUE(lathe["InputSensitivity"].IsDouble());
    EXPECT_EQ(lathe["PeakVelocity"].GetDouble(), settings.m_layout.m_lathe.m_peak_velocity.get().value());
    EXPECT_TRUE(layout["groove"]["SafetyGroove"].IsBool());
}

TEST_F(ProjectSettingsJsonTest, EveryValueReadsBackExactlyAndWholeNumbersAreWrittenAsDecimals)
{
    // Each number below either needs its full digits to come back unchanged or is a whole number
    // that must still be written with a decimal point.
    VxProjectSettings written;
    auto& lathe = written.m_layout.m_lathe;
    // The product is the double next above 9, about 9.0000000000000018. A writer that stopped at
    // 15 significant digits would give 9.0 and lose it.
    const double peakVelocity = 30.0 * (0.1 + 0.2);
    // The imperial system's coarsest marker pitch, beyond the metric range: a switch of units keeps it.
    const double markerPitch = 25.4 / 14.0;
    lathe.m_input_sensitivity.valueAccessor() = decibel_t(-6.0);
    lathe.m_peak_velocity.valueAccessor() = VX::Util::Units::centimeters_per_second_t(peakVelocity);
    // The neighbour of 0.05, like that of 4.0 for the lead-out pitch, differs from the round
    // number only in its last bit, so any rounding on the way turns it back into the round one.
    written.m_layout.m_groove.m_basic_width.valueAccessor() = millimeter_t(std::nextafter(0.05, 1.0));
    written.m_layout.m_groove.m_second_width.valueAccessor() = millimeter_t(0.0712345678901234567);
    written.m_layout.m_groove.m_lead_out_pitch.valueAccessor() = millimeter_t(std::nextafter(4.0, 5.0));
    written.m_layout.m_groove.m_marker_pitch.valueAccessor() = millimeter_t(markerPitch);
    written.m_layout.m_record.m_lock_out_diameter.valueAccessor() = millimeter_t(70.0);
    written.m_layout.m_groove.m_safety_groove.valueAccessor() = false;
    written.m_layout.m_pitch_control.m_auto_echo.valueAccessor() = false;
    written.m_analysis.m_issue_sorting.set(VxIssueSorting::Relevance, NotificationOptions::None, ChangeOrigin::Setter);
    written.m_preview.m_preview_cartridge.set(VxPreviewCartridge::MovingCoil, NotificationOptions::None,
                                              ChangeOrigin::Setter);
    const auto text = settingsDocument(written);

    // The comma in the search text ends the number, so -6.05 would not match. LockOutDiameter is
    // the last member of its group and has no comma after it.
    EXPECT_NE(text.find("\"InputSensitivity\": -6.0,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"LockOutDiameter\": 70.0"), std::string::npos) << text;

    VxProjectSettings read;
    readSettingsDocument(text, read);
    // Writing the settings again and comparing the texts covers the items not looked at below. It
    // is not enough alone: a writer that rounds would give the same text both times, which is why
    // the values are also compared bit by bit.
    EXPECT_EQ(settingsDocument(read), text);
    const auto& groove = read.m_layout.m_groove;
    EXPECT_TRUE(sameBits(read.m_layout.m_lathe.m_peak_velocity.get().value(), peakVelocity));
    EXPECT_TRUE(sameBits(groove.m_basic_width.get().value(), std::nextafter(0.05, 1.0)));
    EXPECT_TRUE(sameBits(groove.m_second_width.get().value(), 0.0712345678901234567));
    EXPECT_TRUE(sameBits(groove.m_lead_out_pitch.get().value(), std::nextafter(4.0, 5.0)));
    EXPECT_TRUE(sameBits(groove.m_marker_pitch.get().value(), markerPitch));
    EXPECT_FALSE(groove.m_safety_groove.get());
    EXPECT_EQ(read.m_analysis.m_issue_sorting.get(), VxIssueSorting::Relevance);
    EXPECT_EQ(read.m_preview.m_preview_cartridge.get(), VxPreviewCartridge::MovingCoil);
}

// Numbers no item can hold are written as they are (NaN and the infinities as bare words), and refuse the
// document that holds them, naming the item.
TEST_F(ProjectSettingsJsonTest, NumbersNoItemCanHoldAreWrittenButRefuseTheirDocument)
{
    // One item is spoilt in each case: write puts the number in, text is the form it must have in
    // the document, and key is the name the refusal has to mention.
    struct Case
    {
        const char* key;
        std::function<void(VxProjectSettings&)> write;
        const char* text;
    };
    // The numbers go in through valueAccessor(), which lets the item take what reading later
    // refuses. The last case shows that the sign of a negative zero is kept in the text. Each
    // search text but the last ends in a comma, as LockOutDiameter closes its group.
    const Case cases[] = {
        {"LandWidthWarningThreshold",
         [](VxProjectSettings& s) { s.m_analysis.m_land_width_warning_threshold.valueAccessor() = millimeter_t(std::nan("")); },
         "\"LandWidthWarningThreshold\": NaN,"},
        {"GrooveDepthWarningThreshold",
         [](VxProjectSettings& s) {
             s.m_analysis.m_groove_depth_warning_threshold.valueAccessor() =
                 millimeter_t(-std::numeric_limits<double>::infinity());
         },
         "\"GrooveDepthWarningThreshold\": -Infinity,"},
        {"MarkerPitch",
         [](VxProjectSettings& s) {
             s.m_layout.m_groove.m_marker_pitch.valueAccessor() = millimeter_t(std::numeric_limits<double>::max());
         },
         "\"MarkerPitch\": 1.7976931348623157e308,"},
        {"LockOutDiameter",
         [](VxProjectSettings& s) { s.m_layout.m_record.m_lock_out_diameter.valueAccessor() = millimeter_t(-0.0); },
         "\"LockOutDiameter\": -0.0"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.key);
        // Fresh settings for each case, so that the altered item is the only one that can cause
        // the refusal.
        VxProjectSettings written;
        testCase.write(written);
        const auto text = settingsDocument(written);
        EXPECT_NE(text.find(testCase.text), std::string::npos) << text;
        VxProjectSettings read;
        // The quoted key must be in the message, so NaN and -Infinity have to get through the
        // parser and be refused at their item. A document that cannot be parsed fails without
        // naming one.
        EXPECT_THAT(failureOf([&] { readSettingsDocument(text, read); }),
                    testing::HasSubstr(std::string("\"") + testCase.key + "\""));
    }
}

// A document from another version may name a lathe this one lacks: it is read, the item keeps its value.
TEST_F(ProjectSettingsJsonTest, AnEnumerationIsTakenOnlyByItsExactNameAndOnlyWhenItsPoolHoldsIt)
{
    // Pitch18 is the computer of the VMS70, with which it has a groove layout; a computer that is kept stays the
    // VMS80's own, with which the VMS80 has one.
    VxProjectSettings written;
    // InputSensitivity follows PitchComputer in the document. A value of its own there shows
    // whether reading went on after a name that was not taken.
    written.m_layout.m_lathe.m_input_sensitivity.assign(decibel_t(-6.0));
    const auto written80 = settingsDocument(written);
    // The one case that is taken needs the other lathe as well. LatheModel comes before
    // PitchComputer in the group, and both are replaced in the same text.
    const auto textOf = [&](bool taken) {
        return taken ? replaced(written80, "\"LatheModel\": \"VMS80\"", "\"LatheModel\": \"VMS70\"") : written80;
    };
    const std::string member = "\"PitchComputer\": \"VMS80\"";
    // The replacement below needs this exact member in the text. If the default computer changes,
    // the test stops here instead of failing in each case.
    ASSERT_NE(written80.find(member), std::string::npos);

    struct Case
    {
        const char* name;
        bool taken;
    };
    // Besides unknown names the list holds near misses of a valid one: "pitch18" differs in case
    // and "Pitch18 " has a trailing space. Neither is trimmed or folded into Pitch18.
    for (const auto& [name, taken] : std::vector<Case>{{"Pitch18", true}, {"Zuma", false}, {"pitch18", false},
                                                       {"", false}, {"Pitch18 ", false}, {"Kestrane", false}})
    {
        SCOPED_TRACE(name);
        // A capture for each case, so that a message logged for one name cannot count for the
        // next.
        Quorvin::Test::LogCapture log;
        VxProjectSettings settings;
        const auto failure = failureOf([&] {
            readSettingsDocument(replaced(textOf(taken), member, std::string("\"PitchComputer\": \"") + name + "\""),
                                 settings);
        });
        // A name that is not taken must not throw: the document is accepted and the log alone
        // tells of it.
        EXPECT_EQ(failure, "");
        // The settings are new in each pass, so the kept value is the default, VMS80.
        EXPECT_EQ(settings.m_layout.m_lathe.m_pitch_computer.get(),
                  taken ? VxPitchComputer::Pitch18 : VxPitchComputer::VMS80);
        EXPECT_EQ(settings.m_layout.m_lathe.m_input_sensitivity.get(),
                  written.m_layout.m_lathe.m_input_sensitivity.get())
            << "the members after it are read";
        // Checks both directions: the message appears for each name that is not taken and is
        // absent for the one that is.
        EXPECT_EQ(log.contains("of PitchComputer is none of its item's values"), !taken);
    }
}

TEST_F(ProjectSettingsJsonTest, ClassVersionsAreRequiredInTheFirstObjectButTheirValueIsNotCompared)
{
    const auto text = settingsDocument(VxProjectSettings());
    // The search text starts at "lathe" and so picks one of the eight versions. The member lies
    // four levels deep, hence the 16 spaces before it. The comma at the end is part of the text,
    // so that taking the version out leaves valid JSON.
    const std::string latheVersion = "\"lathe\": {\n                \"cereal_class_version\": 200,";
    ASSERT_NE(text.find(latheVersion), std::string::npos);

    VxProjectSettings settings;
    EXPECT_EQ(failureOf([&] { readSettingsDocument(replaced(text, latheVersion, "\"lathe\": {"), settings); }),
              "JSON Parsing failed - provided NVP (cereal_class_version) not found");
    // 200.0 has the right value but the wrong form: it is parsed as a double, and the check for an
    // unsigned integer refuses it. The message is the text of that check, word for word.
    EXPECT_EQ(failureOf([&] {
                  readSettingsDocument(replaced(text, latheVersion, "\"lathe\": {\"cereal_class_version\": 200.0,"),
                                       settings);
              }),
              "rapidjson internal assertion failure: data_.f.flags & kUintFlag");
    // 7 is not the version that is written, yet the whole document is read without a failure.
    EXPECT_EQ(failureOf([&] {
                  readSettingsDocument(replaced(text, latheVersion, "\"lathe\": {\"cereal_class_version\": 7,"),
                                       settings);
              }),
              "");
}

TEST_F(ProjectSettingsJsonTest, IntegerNumbersReadAsDecimalsAndOutOfRangeValuesRefuseTheDocument)
{
    const auto text = settingsDocument(VxProjectSettings());
    VxProjectSettings settings;
    const auto sensitivity = text.find("\"InputSensitivity\": ");
    // Replaces the member from its name up to the next comma, whatever the default value is. The
    // comma itself stays, so the new number fits between its neighbours.
    const auto edited = replaced(text, text.substr(sensitivity, text.find(',', sensitivity) - sensitivity),
                                 "\"InputSensitivity\": -6");
    // Called without failureOf, so an exception fails the test at once. The integer -6 has to
    // become the double -6.0, and writing it again brings the decimal point back.
    readSettingsDocument(edited, settings);
    EXPECT_EQ(settings.m_layout.m_lathe.m_input_sensitivity.get().value(), -6.0);
    EXPECT_NE(settingsDocument(settings).find("\"InputSensitivity\": -6.0,"), std::string::npos);

    // Beyond the widest range of either unit system.
    const auto maximum = VxProjectSettings().m_layout.m_groove.m_basic_width.getMaximum().value();
    const auto basic = text.find("\"BasicWidth\": ");
    ASSERT_NE(basic, std::string::npos);
    // A thousand times the item's maximum. The message expected below says 120, so the maximum is
    // 0.12 here, and a change of that limit changes the message as well.
    const auto tooWide = replaced(text, text.substr(basic, text.find(',', basic) - basic),
                                  "\"BasicWidth\": " + std::to_string(maximum * 1000.0));
    VxProjectSettings refused;
    const auto before = refused.m_layout.m_groove.m_basic_width.get();
    EXPECT_EQ(failureOf([&] { readSettingsDocument(tooWide, refused); }),
              "the value of \"BasicWidth\" is not one its item can hold: 120");
    // The refused item keeps its value. This is checked for the item itself only; the test says
    // nothing about members that were read before it.
    EXPECT_EQ(refused.m_layout.m_groove.m_basic_width.get(), before);
}

TEST_F(ProjectSettingsJsonTest, APlainItemOfTheWrongJsonTypeFailsWithTheCheckThatRefusedIt)
{
    struct Case
    {
        const char* document;
        std::function<void(cereal::JSONInputArchive&, PlainItems&)> read;
        const char* failure;
    };
    // JSON numbers keep their kind: 5.0 is a double and no int, and 2147483648 is one more than
    // the largest int, so both fail the same check. A number does not pass for a flag either. The
    // last two documents, one cut off after the colon and one empty, never become an object.
    const std::vector<Case> cases{
        {R"({"AudioSampleCount": 5.0})", [](auto& archive, auto& items) { loadItem(archive, items.m_count); },
         "rapidjson internal assertion failure: data_.f.flags & kIntFlag"},
        {R"({"AudioSampleCount": 2147483648})", [](auto& archive, auto& items) { loadItem(archive, items.m_count); },
         "rapidjson internal assertion failure: data_.f.flags & kIntFlag"},
        {R"({"UsedCapacity": "1"})", [](auto& archive, auto& items) { loadItem(archive, items.m_capacity); },
         "rapidjson internal assertion failure: IsNumber()"},
        {R"({"EffectEnabled": 1})", [](auto& archive, auto& items) { loadItem(archive, items.m_enabled); },
         "rapidjson internal assertion failure: IsBool()"},
        {R"({"SideLabel": 1})", [](auto& archive, auto& items) { loadItem(archive, items.m_label); },
         "rapidjson internal assertion failure: IsString()"},
        {R"({"ProjectId": null})", [](auto& archive, auto& items) { loadItem(archive, items.m_id); },
         "rapidjson internal assertion failure: IsString()"},
        {R"({"Other": 1})", [](auto& archive, auto& items) { loadItem(archive, items.m_count); },
         "JSON Parsing failed - provided NVP (AudioSampleCount) not found"},
        {R"({"AudioSampleCount": )", [](auto& archive, auto& items) { loadItem(archive, items.m_count); },
         "rapidjson internal assertion failure: IsObject()"},
        {"", [](auto& archive, auto& items) { loadItem(archive, items.m_count); },
         "rapidjson internal assertion failure: IsObject()"},
    };
    Quorvin::Test::ScopedItemGroupHandler groups;
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.document);
        // New items for each case, so the count checked at the end starts from 3 each time.
        PlainItems items;
        const auto failure = failureOf([&] {
            readJson(testCase.document, [&](cereal::JSONInputArchive& archive) { testCase.read(archive, items); });
        });
        // A document that is no object fails before any item is looked for.
        if (std::string(testCase.failure).find("IsObject") == std::string::npos)
            EXPECT_THAT(failure, testing::MatchesRegex("the value of \"[A-Za-z]+\" cannot be read: .*"));
        // The failure is the item's name followed by the message of the check that refused it, so
        // only the end is compared here. A missing member gets the same prefix as one of the wrong
        // type.
        EXPECT_THAT(failure, testing::EndsWith(testCase.failure));
        // Also holds for the cases that read another item: a failed read leaves the count alone.
        EXPECT_EQ(items.m_count.get(), 3);
    }
}

TEST_F(ProjectSettingsJsonTest, PlainItemsReadTheirValueFormsStraightIntoTheItem)
{
    PlainItems items;
    // A count holds no negative number: the largest 32-bit one shows the integer form.
    readJson(R"({"AudioSampleCount": 2147483647, "UsedCapacity": 7, "EffectEnabled": true, "SideLabel": "B\n\u00e9",
                 "ProjectId": "30256889eb9044ea96032b947058f949", "ExportPath": "/tmp/x y"})",
             [&](cereal::JSONInputArchive& archive) {
                 // The items are loaded in the reverse of their order in the document. That works
                 // because each is looked up by its name, not taken from the next position.
                 loadItem(archive, items.m_path);
                 loadItem(archive, items.m_id);
                 loadItem(archive, items.m_label);
                 loadItem(archive, items.m_enabled);
                 loadItem(archive, items.m_capacity);
                 loadItem(archive, items.m_count);
             });
    EXPECT_EQ(items.m_count.get(), 2147483647);
    // The document has the integer 7, which a double item accepts. The other way round, 5.0 for an
    // int, is refused in the test above.
    EXPECT_EQ(items.m_capacity.get(), 7.0);
    EXPECT_TRUE(items.m_enabled.get());
    EXPECT_EQ(items.m_label.get(), "B\n\xc3\xa9");
    EXPECT_EQ(items.m_id.get().toStdString(), "30256889eb9044ea96032b947058f949");
    EXPECT_EQ(items.m_path.get().getFullPathName(), "/tmp/x y");

    const auto text = writtenJson([&](cereal::JSONOutputArchive& archive) {
        saveProjectDataItem(archive, items.m_label);
        saveProjectDataItem(archive, items.m_id);
        saveProjectDataItem(archive, items.m_path);
    });
    EXPECT_EQ(text, "{\n    \"SideLabel\": \"B\\n\xc3\xa9\",\n    \"ProjectId\": \"30256889eb9044ea96032b947058f949\",\n"
                    "    \"ExportPath\": \"/tmp/x y\"\n}");

    // Reads again into the same items, which still hold the values from above, so the new ones
    // must replace them. An id that is too short is accepted: its eight digits come first and
    // zeros fill the rest.
    readJson(R"({"ProjectId": "0123abcd", "ExportPath": ""})", [&](cereal::JSONInputArchive& archive) {
        loadItem(archive, items.m_id);
        loadItem(archive, items.m_path);
    });
    EXPECT_EQ(items.m_id.get().toStdString(), "0123abcd000000000000000000000000");
    EXPECT_EQ(items.m_path.get(), juce::File());
}

TEST_F(ProjectSettingsJsonTest, AnEnumerationKeptAsANumberIsCheckedAgainstItsPool)
{
    VxProjectDataEnum<VxDisplayUnits> units{ItemId::DisplayUnits};
    // The item is saved as the number of its value: Metric, the pool's default, gives 0.
    units.setPool({VxDisplayUnits::Metric, VxDisplayUnits::Imperial}, VxDisplayUnits::Metric);
    EXPECT_EQ(writtenJson([&](cereal::JSONOutputArchive& archive) { saveProjectDataItemAsInteger(archive, units); }),
              "{\n    \"DisplayUnits\": 0\n}");

    // The order of the cases matters, as they share one item. The first sets it to Imperial, and
    // the two outside the pool must leave it there. Since Imperial is not the default, this tells
    // a kept value from a fall back to Metric.
    for (const auto& [number, outsidePool] :
         std::vector<std::pair<const char*, bool>>{{"1", false}, {"2", true}, {"-1", true}})
    {
        SCOPED_TRACE(number);
        Quorvin::Test::LogCapture log;
        const auto failure = failureOf([&, number = number] {
            readJson(std::string("{\"DisplayUnits\": ") + number + "}",
                     [&](cereal::JSONInputArchive& archive) { loadProjectDataItemAsInteger(archive, units); });
        });
        EXPECT_EQ(failure, "");
        EXPECT_EQ(units.get(), VxDisplayUnits::Imperial);
        // The message quotes the number as it stood in the document, and it must be absent for the
        // number that was taken.
        EXPECT_EQ(log.contains(std::string("The stored value ") + number + " of DisplayUnits is none"), outsidePool);
    }
}

// Items made plainly and then assigned, as a list's new entries or a reader's copies are: what a document may
// hold for them is their item's, not the constructor's.
TEST_F(ProjectSettingsJsonTest, AnItemMadeByAssignmentReadsTheValuesItsOriginalReads)
{
    const VxProjectSettings settings;
    const VxSideMetadata side;
    // Made with an id only, so whatever range the item has after the next line comes from the
    // assignment.
    VxProjectDataMillimeterRange leadInPitch{ItemId::LeadInPitch};
    leadInPitch = settings.m_layout.m_groove.m_lead_in_pitch;
    VxProjectDataMillimeterRange lockOut{ItemId::LockOutDiameter};
    lockOut = settings.m_layout.m_record.m_lock_out_diameter;
    VxProjectDataInt count{ItemId::AudioSampleCount};
    count = side.m_audio_sample_count;
    VxProjectDataDouble capacity{ItemId::UsedCapacity};
    capacity = side.m_used_capacity;

    // Asks the original and its assigned counterpart the same question. The two functions hold
    // references to the items above and are not called before the loop, so the items must outlive
    // the cases.
    struct Case
    {
        const char* what;
        std::function<bool()> original;
        std::function<bool()> assigned;
        // Empty where only the sameness with the original is asked.
        std::optional<bool> readable;
    };
    const auto& groove = settings.m_layout.m_groove;
    const auto& record = settings.m_layout.m_record;
    // 14 lines per inch and 5 inches lie in the imperial ranges only.
    const millimeter_t imperialPitch(25.4 / 14.0);
    // That is 127 mm, and the pitch above is about 1.814 mm. An item that lost the imperial range
    // in the assignment would refuse both.
    const millimeter_t imperialLockOut(5.0 * 25.4);
    const Case cases[] = {
        {"imperial lead-in pitch", [&] { return groove.m_lead_in_pitch.isReadableValue(imperialPitch); },
         [&] { return leadInPitch.isReadableValue(imperialPitch); }, true},
        {"lead-in pitch 0", [&] { return groove.m_lead_in_pitch.isReadableValue(millimeter_t(0.0)); },
         [&] { return leadInPitch.isReadableValue(millimeter_t(0.0)); }, false},
        {"imperial lock-out", [&] { return record.m_lock_out_diameter.isReadableValue(imperialLockOut); },
         [&] { return lockOut.isReadableValue(imperialLockOut); }, true},
        {"count -1", [&] { return side.m_audio_sample_count.isReadableValue(-1); },
         [&] { return count.isReadableValue(-1); }, {}},
        {"count 0", [&] { return side.m_audio_sample_count.isReadableValue(0); },
         [&] { return count.isReadableValue(0); }, true},
        {"capacity -0.5", [&] { return side.m_used_capacity.isReadableValue(-0.5); },
         [&] { return capacity.isReadableValue(-0.5); }, {}},
        {"capacity 1e300", [&] { return side.m_used_capacity.isReadableValue(1e300); },
         [&] { return capacity.isReadableValue(1e300); }, {}},
        {"capacity NaN",
         [&] { return side.m_used_capacity.isReadableValue(std::numeric_limits<double>::quiet_NaN()); },
         [&] { return capacity.isReadableValue(std::numeric_limits<double>::quiet_NaN()); }, false},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        // Alone this would also pass if both items gave the same wrong answer, so most cases state
        // the expected answer as well.
        EXPECT_EQ(testCase.assigned(), testCase.original());
        // Asks whether an answer is given, not what it is: an expected false is still checked, and
        // only the cases with {} are left out.
        if (testCase.readable)
        {
            EXPECT_EQ(testCase.original(), *testCase.readable);
        }
    }
}
