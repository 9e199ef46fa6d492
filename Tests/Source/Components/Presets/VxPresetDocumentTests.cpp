/*
 * Checks the stored form of a preset from both sides. One sample item is written and judged by a
 * Python script with its own JSON parser, then read back and compared with the original. A table
 * of altered texts finally fixes which deviations the reader accepts, mends or refuses. All tests
 * start from documentItem and pass through written, and the reading ones through readBack, where a
 * refused document shows up as a null item.
 */
#include "PresetTestSupport.h"

#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "Components/Presets/detail/VxPresetDocument.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using VX::Data::VxLatheModel;
using VX::Data::VxPitchComputer;
using VX::Preset::PresetType;
using VX::Preset::VxPreset;
using VX::Preset::VxPresetDocument;
using VX::Preset::VxPresetItem;
using VX::Util::VxUuid;

namespace
{
// The same id stands as text in the Python script and, with dashes, in one of the read cases, so
// the three have to be changed together.
const VxUuid documentPresetId(juce::String("878b4181dde9487bba62a90a215fc562"));

// The helpers are static and keep nothing between calls, so each test and each table row starts
// from a freshly built item.
class VxPresetDocumentTest : public Quorvin::Test::PresetFixture
{
protected:
    // A placed user preset whose settings differ from the defaults in a few items.
    static std::shared_ptr<VxPresetItem> documentItem()
    {
        auto item = std::make_shared<VxPresetItem>();
        // The quotes must be escaped in JSON, and the bytes C3 A4 are the letter ä in UTF-8, so
        // this one name covers both escaping and encoding. The line break in the description does
        // the same for control characters.
        auto preset = std::make_shared<VxPreset>("Cut \"45\" \xc3\xa4");
        preset->setDescription("Half speed\nside A");
        preset->setId(documentPresetId);
        preset->setPositionIndex(1003);
        item->setPreset(preset);
        auto& lathe = item->getSettings().m_layout.m_lathe;
        const auto silently = Ostrel::Typewrapper::NotificationOptions::None;
        const auto bySetter = Ostrel::Typewrapper::ChangeOrigin::Setter;
        // VMS70 and Pitch18 both differ from the VMS80 pair that a fresh item has, so a reader
        // that skipped the lathe values would be noticed.
        lathe.m_lathe_model.set(VxLatheModel::VMS70, silently, bySetter);
        lathe.m_pitch_computer.set(VxPitchComputer::Pitch18, silently, bySetter);
        item->getSettings().m_layout.m_groove.m_basic_width.set(VX::Util::Units::millimeter_t(0.062), silently,
                                                               bySetter);
        return item;
    }

    static std::string written(const VxPresetItem& item)
    {
        std::ostringstream stream;
        VxPresetDocument::write(stream, item);
        return stream.str();
    }

    // The item read from the text, or nullptr when the read throws.
    static std::shared_ptr<VxPresetItem> readBack(const std::string& text)
    {
        // Each read gets a new item, and one that was filled halfway before the read failed is
        // dropped with the exception.
        auto item = std::make_shared<VxPresetItem>();
        std::istringstream stream(text);
        try
        {
            // Exceptions derived from std::exception count as a refused document; anything else
            // leaves the helper and fails the test.
            VxPresetDocument::read(stream, *item);
        }
        catch (const std::exception&)
        {
            return nullptr;
        }
        return item;
    }

    // The text of the document after the change, written compactly.
    static std::string changed(const std::string& text, const std::function<void(rapidjson::Document&)>& change)
    {
        // The text is parsed anew for each change, so edits made for one case do not reach
        // another.
        auto document = Quorvin::Test::parseJson(text);
        change(document);
        rapidjson::StringBuffer buffer;
        // This writer adds no blanks or line breaks, so each case built here also shows that the
        // reader does not depend on the indentation of the written form.
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        return buffer.GetString();
    }
};

// These accessors return references into the document. RapidJSON asserts when operator[] finds no
// such member, so they fit documents that still have the whole path, and a reference should not be
// kept across the removal of a member.
rapidjson::Value& presetOf(rapidjson::Document& document) { return document["preset"]; }
// cereal stores a smart pointer as a ptr_wrapper object with an id and the pointed-to data, which
// is why the record lies two levels below preset_data.
rapidjson::Value& dataOf(rapidjson::Document& document) { return document["preset"]["preset_data"]["ptr_wrapper"]["data"]; }
rapidjson::Value& settingsOf(rapidjson::Document& document) { return document["preset"]["settings"]; }
rapidjson::Value& latheOf(rapidjson::Document& document) { return settingsOf(document)["layout"]["lathe"]; }

// Takes the member out and puts it back as the last one.
void moveToEnd(rapidjson::Document& document, rapidjson::Value& object, const char* key)
{
    rapidjson::Value name(key, document.GetAllocator());
    // Name and value are deep copies made with the document's allocator, because RemoveMember
    // destroys the originals.
    rapidjson::Value value(object[key], document.GetAllocator());
    // RemoveMember fills the gap with the last member, so the order of the remaining ones may
    // change as well. That suits a test of order, but not one that needs the others to keep their
    // places.
    object.RemoveMember(key);
    object.AddMember(name, value, document.GetAllocator());
}

// The extra member is an object with a member of its own, so the reader has to pass over a whole
// subtree and not just a single value.
void addExtra(rapidjson::Document& document, rapidjson::Value& object)
{
    rapidjson::Value extra(rapidjson::kObjectType);
    extra.AddMember("note", "kept nowhere", document.GetAllocator());
    object.AddMember("extra_member", extra, document.GetAllocator());
}

// Runs as the -c program of Python with the document's path as argument. The pairs hook keeps each
// object as a list, so member order and repeated keys stay visible, which a dict would hide. In
// the pointer id 2147483649 = 0x80000001 the top bit is cereal's mark for an object stored here
// for the first time, and 1 is its counter. Ten versions are expected: preset, data, settings,
// layout, its four groups, analysis and preview. Problems are collected and printed together, so
// one run shows them all.
const char* const presetDocumentChecks = R"PY(
import json, sys
text = open(sys.argv[1], 'rb').read().decode('utf-8')
document = json.loads(text, object_pairs_hook=lambda pairs: pairs)
problems = []

def member(pairs, key):
    values = [value for name, value in pairs if name == key]
    return values[0] if len(values) == 1 else None

def expect_keys(path, pairs, keys):
    names = [name for name, _ in pairs]
    if names != keys:
        problems.append(path + ': ' + repr(names))

V = 'cereal_class_version'
expect_keys('root', document, ['preset'])
preset = member(document, 'preset')
expect_keys('preset', preset, [V, 'preset_data', 'settings'])
wrapper = member(member(preset, 'preset_data'), 'ptr_wrapper')
expect_keys('ptr_wrapper', wrapper, ['id', 'data'])
pointer_id = member(wrapper, 'id')
if pointer_id != 2147483649 or type(pointer_id) is not int:
    problems.append('pointer id ' + repr(pointer_id))
data = member(wrapper, 'data')
expect_keys('data', data, [V, 'preset_name', 'description', 'id', 'position_index'])
if [value for _, value in data[1:]] != ['Cut "45" \u00e4', 'Half speed\nside A', '878b4181dde9487bba62a90a215fc562', 1003]:
    problems.append('record ' + repr(data))
settings = member(preset, 'settings')
expect_keys('settings', settings, [V, 'layout', 'analysis', 'preview'])
layout = member(settings, 'layout')
expect_keys('layout', layout, [V, 'lathe', 'pitch_control', 'record', 'groove'])
groups = {
    'lathe': (layout, ['LatheModel', 'PitchComputer', 'InputSensitivity', 'VelocityCalibration', 'PeakVelocity']),
    'pitch_control': (layout, ['AutomationEnabled', 'MinLand', 'MinDepthReduction', 'VerticalOffset', 'LateralOffset',
                               'AutoEcho', 'PitchControlAlgorithm', 'PitchControlMode']),
    'record': (layout, ['RecordLayout', 'PlaybackSpeed', 'LeadInStartDiameter', 'LeadInEndDiameter', 'AudioEndDiameter',
                        'LockOutDiameter']),
    'groove': (layout, ['BasicWidth', 'SecondWidth', 'SafetyGroove', 'LeadInPitch', 'LeadInSecondWidth',
                        'LeadInRevolutions', 'MarkerPitch', 'MarkerTime', 'MarkerSecondWidth', 'LeadOutPitch',
                        'LeadOutSecondWidth']),
    'analysis': (settings, ['IssueSorting', 'IssueLevelFilter', 'GrooveWidthWarningThreshold',
                            'GrooveDepthWarningThreshold', 'LandWidthWarningThreshold',
                            'StylusVelocityWarningThreshold']),
    'preview': (settings, ['PreviewStylus', 'PreviewCartridge']),
}
for name, (parent, keys) in groups.items():
    expect_keys(name, member(parent, name), [V] + keys)
lathe = member(layout, 'lathe')
if [member(lathe, 'LatheModel'), member(lathe, 'PitchComputer'), member(lathe, 'PeakVelocity')] != ['VMS70', 'Pitch18', 8.0]:
    problems.append('lathe ' + repr(lathe))
if member(member(layout, 'groove'), 'BasicWidth') != 0.062:
    problems.append('basic width')

versions = []
def collect(node):
    if isinstance(node, list) and all(isinstance(p, tuple) for p in node):
        for name, value in node:
            if name == V:
                versions.append(value)
            collect(value)
collect(document)
if versions != [200] * 10:
    problems.append('versions ' + repr(versions))

lines = text.split('\n')
if '\r' in text or '\t' in text or text.endswith('\n') or text.endswith(' '):
    problems.append('line ends')
if lines[0] != '{' or lines[1] != '    "preset": {' or lines[2] != '        "cereal_class_version": 200,' or lines[-1] != '}':
    problems.append('layout ' + repr(lines[:3] + lines[-1:]))
if any((len(line) - len(line.lstrip(' '))) % 4 for line in lines):
    problems.append('indentation')
for expected in [' ' * 20 + '"PeakVelocity": 8.0', ' ' * 20 + '"position_index": 1003', ' ' * 16 + '"id": 2147483649,']:
    if expected not in lines:
        problems.append('missing line ' + expected)
print('; '.join(problems) if problems else 'ok')
)PY";
} // namespace

// A parser that shares no code with the preset reader also finds mistakes that writer and reader
// would make alike and so cancel out in a round trip.
TEST_F(VxPresetDocumentTest, AWrittenDocumentHasTheFormatAnIndependentReaderExpects)
{
    const auto text = written(*documentItem());
    // A name not yet in use keeps the test from overwriting a file that an earlier run left
    // behind.
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("preset", ".preset");
    // The bytes are written unchanged, which matters because the script checks for carriage
    // returns and for a line break at the end.
    ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));

    juce::ChildProcess python;
    // Passed as an argument list and not through a shell, so the quotes and line breaks of the
    // script arrive as they are.
    ASSERT_TRUE(python.start(juce::StringArray{"/usr/bin/python3", "-c", presetDocumentChecks, file.getFullPathName()}));
    // Reads until the process closes its output. Error output is captured too, so a script that
    // fails with a traceback appears in the comparison instead of passing unnoticed.
    EXPECT_EQ(python.readAllProcessOutput().trim().toStdString(), "ok");
    file.deleteFile();
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetDocumentTest, ADocumentReadsBackAsTheSamePresetWithoutItsKindAndMarks)
{
    const auto original = documentItem();
    // Kind and both marks are set to values a fresh record does not have, so any of them that
    // found its way into the document would show in the expectations below.
    original->getPresetPtr()->setPresetType(PresetType::Factory);
    original->getPresetPtr()->setModified(true);
    original->getPresetPtr()->setIsDefaultPreset(true);

    const auto item = readBack(written(*original));
    ASSERT_NE(item, nullptr);
    const auto preset = item->getPresetPtr();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->getName(), "Cut \"45\" \xc3\xa4");
    EXPECT_EQ(preset->getDescription(), "Half speed\nside A");
    EXPECT_EQ(preset->getId(), documentPresetId);
    EXPECT_EQ(preset->getPositionIndex(), 1003);
    EXPECT_EQ(preset->getPresetType(), PresetType::User);
    EXPECT_FALSE(preset->isModified());
    EXPECT_FALSE(preset->isDefaultPreset());
    // The hash stands for the settings as a whole, so they need not be compared one by one.
    EXPECT_EQ(item->getSettings().getHash(), original->getSettings().getHash());
    // The stream tells nothing about a file, so reading leaves the item's file name empty.
    EXPECT_EQ(item->getFilename(), "");
    // Compared with a new sample that was never given the marks, which also shows that kind and
    // marks leave no trace in the text.
    EXPECT_EQ(written(*item), written(*documentItem())) << "written again, the document is the same";
}

// In this table a missing member or a value of the wrong JSON type makes the read fail. Another
// order, extra members, other white space and version number 199 do not. Unknown lathe names and
// negative positions are accepted and mended.
TEST_F(VxPresetDocumentTest, ReadingIsOrderFreeTolerantOfExtrasAndStrictAboutKinds)
{
    const auto base = written(*documentItem());
    const auto unchanged = [](const VxPresetItem&) {};
    const auto latheModelIs = [](VxLatheModel model) {
        return [model](const VxPresetItem& item) {
            EXPECT_EQ(item.getSettings().m_layout.m_lathe.m_lathe_model.get(), model);
            EXPECT_EQ(item.getSettings().m_layout.m_lathe.m_pitch_computer.get(), VxPitchComputer::Pitch18);
        };
    };
    // Builds an edit that replaces one value. The text branch stores just the pointer in the
    // document, which is enough because the texts passed here are string literals and outlive it;
    // numbers become a new Value of their own type, so 1 and 1.0 stay different kinds.
    const auto set = [](auto path, auto value) {
        return [path, value](rapidjson::Document& document) {
            if constexpr (std::is_same_v<decltype(value), const char*>)
                path(document).SetString(rapidjson::StringRef(value));
            else
                path(document) = rapidjson::Value(value);
        };
    };
    const auto member = [](std::function<rapidjson::Value&(rapidjson::Document&)> object, const char* key) {
        // The return type is written out because a lambda would otherwise deduce a plain value,
        // while set has to write into the document itself.
        return [object, key](rapidjson::Document& document) -> rapidjson::Value& { return object(document)[key]; };
    };
    struct Case
    {
        std::string name;
        std::string text;
        // Whether the read must succeed; check runs on the item just in that case, so refused rows
        // pass the empty check unchanged.
        bool read;
        std::function<void(const VxPresetItem&)> check;
        // Failed assertions expected in the log. The list is empty in every row: bad input from a
        // file is refused or mended without tripping an assertion.
        std::vector<std::string> reports;
    };
    // Some numbers sit at a border. 4294967296 is 2^32 and would become 0 if it were cut to 32
    // bits. The pointer id 2147483650 = 0x80000002 has the top bit set and so still announces a
    // new object, whereas cereal takes 0 as a null pointer and 1 as a reference to an object read
    // before, neither of which gives a record here.
    const std::vector<Case> cases{
        {"reordered",
         changed(base,
                 [](rapidjson::Document& d) {
                     // For the record the members go from version, name, description, id, position
                     // to version, position, description, id, name. The next call then gives name,
                     // position, description, id, version, so the version arrives after the values
                     // it belongs to.
                     moveToEnd(d, dataOf(d), "preset_name");
                     moveToEnd(d, dataOf(d), "cereal_class_version");
                     moveToEnd(d, presetOf(d), "preset_data");
                     moveToEnd(d, settingsOf(d), "layout");
                     moveToEnd(d, latheOf(d), "LatheModel");
                 }),
         true, latheModelIs(VxLatheModel::VMS70), {}},
        {"extra members",
         changed(base,
                 [](rapidjson::Document& d) {
                     // One extra member on each of five levels: root, preset, record, settings and
                     // lathe.
                     addExtra(d, d);
                     addExtra(d, presetOf(d));
                     addExtra(d, dataOf(d));
                     addExtra(d, settingsOf(d));
                     addExtra(d, latheOf(d));
                 }),
         true, latheModelIs(VxLatheModel::VMS70), {}},
        {"settings without preview", changed(base, [](rapidjson::Document& d) { settingsOf(d).RemoveMember("preview"); }),
         false, unchanged, {}},
        {"record without position", changed(base, [](rapidjson::Document& d) { dataOf(d).RemoveMember("position_index"); }),
         false, unchanged, {}},
        {"class version 199", changed(base, set(member(presetOf, "cereal_class_version"), 199)), true, unchanged, {}},
        {"record class version 199", changed(base, set(member(dataOf, "cereal_class_version"), 199)), true, unchanged, {}},
        {"class version as text", changed(base, set(member(presetOf, "cereal_class_version"), "200")), false, unchanged, {}},
        {"position 1.0", changed(base, set(member(dataOf, "position_index"), 1.0)), false, unchanged, {}},
        {"position beyond 32 bits", changed(base, set(member(dataOf, "position_index"), std::int64_t{4294967296})), false, unchanged, {}},
        // A place no list has is mended: the record is read unplaced, to be placed after the others.
        {"position -1", changed(base, set(member(dataOf, "position_index"), -1)), true,
         [](const VxPresetItem& item) { EXPECT_EQ(item.getPresetPtr()->getPositionIndex(), -1); }, {}},
        {"position -5", changed(base, set(member(dataOf, "position_index"), -5)), true,
         [](const VxPresetItem& item) { EXPECT_EQ(item.getPresetPtr()->getPositionIndex(), -1); }, {}},
        {"pointer of another counter",
         changed(base, [](rapidjson::Document& d) { presetOf(d)["preset_data"]["ptr_wrapper"]["id"] = 2147483650U; }), true,
         unchanged, {}},
        {"pointer id 0",
         changed(base, [](rapidjson::Document& d) { presetOf(d)["preset_data"]["ptr_wrapper"]["id"] = 0U; }), false,
         unchanged, {}},
        {"pointer to an earlier object",
         changed(base, [](rapidjson::Document& d) { presetOf(d)["preset_data"]["ptr_wrapper"]["id"] = 1U; }), false,
         unchanged, {}},
        {"dashed id", changed(base, set(member(dataOf, "id"), "878b4181-dde9-487b-ba62-a90a215fc562")), true,
         [](const VxPresetItem& item) { EXPECT_EQ(item.getPresetPtr()->getId(), documentPresetId); }, {}},
        // A lathe of none of the item's values leaves the pair as it was, whatever pitch computer is stored beside it.
        {"unknown lathe model and pitch computer",
         changed(base,
                 [&](rapidjson::Document& d) {
                     set(member(latheOf, "LatheModel"), "VMS90")(d);
                     set(member(latheOf, "PitchComputer"), "Zuma")(d);
                 }),
         true,
         [](const VxPresetItem& item) {
             // This is the pair of a fresh item. The read succeeds, so a single unknown name does
             // not cost the user the rest of the preset.
             EXPECT_EQ(item.getSettings().m_layout.m_lathe.m_lathe_model.get(), VxLatheModel::VMS80);
             EXPECT_EQ(item.getSettings().m_layout.m_lathe.m_pitch_computer.get(), VxPitchComputer::VMS80);
         },
         {}},
        {"unknown lathe model beside the pitch computer of another lathe",
         changed(base, set(member(latheOf, "LatheModel"), "VMS90")), true,
         [](const VxPresetItem& item) {
             EXPECT_EQ(item.getSettings().m_layout.m_lathe.m_lathe_model.get(), VxLatheModel::VMS80);
             EXPECT_EQ(item.getSettings().m_layout.m_lathe.m_pitch_computer.get(), VxPitchComputer::VMS80);
         },
         {}},
        {"lathe model as number", changed(base, set(member(latheOf, "LatheModel"), 1)), false, unchanged, {}},
        {"whole number without fraction", changed(base, set(member(latheOf, "PeakVelocity"), 5)), true,
         [](const VxPresetItem& item) {
             // A whole number is accepted where a fraction is stored, while the reverse, position
             // 1.0 for an integer, is refused above.
             EXPECT_EQ(item.getSettings().m_layout.m_lathe.m_peak_velocity.get().value(), 5.0);
         },
         {}},
        {"flag as number",
         changed(base, [](rapidjson::Document& d) { settingsOf(d)["layout"]["groove"]["SafetyGroove"] = 1; }), false,
         unchanged, {}},
        {"two blanks and CRLF", [&base] {
             // Built by hand because changed would write the text without any white space.
             auto document = Quorvin::Test::parseJson(base);
             rapidjson::StringBuffer buffer;
             rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
             writer.SetIndent(' ', 2);
             document.Accept(writer);
             std::string text;
             // Just the line breaks of the layout are turned into CRLF. The one inside the
             // description is stored as a backslash and an n, so the text value stays the same.
             for (const char* character = buffer.GetString(); *character != '\0'; ++character)
                 text += *character == '\n' ? std::string("\r\n") : std::string(1, *character);
             return text;
         }(), true, latheModelIs(VxLatheModel::VMS70), {}},
        {"empty file", "", false, unchanged, {}},
        {"empty object", "{}", false, unchanged, {}},
        {"array root", "[]", false, unchanged, {}},
        {"not JSON", "preset: yes", false, unchanged, {}},
    };
    for (const auto& test_case : cases)
    {
        // Cleared for each row, so that the reports compared at the end of the loop belong to this
        // text alone.
        m_log.clear();
        const auto item = readBack(test_case.text);
        // EXPECT and the null check below let the remaining rows run after one has failed.
        EXPECT_EQ(item != nullptr, test_case.read) << test_case.name;
        if (item != nullptr)
        {
            // No row alters the name or the basic width, so both must survive whatever was changed
            // elsewhere in the document.
            EXPECT_EQ(item->getPresetPtr()->getName(), "Cut \"45\" \xc3\xa4") << test_case.name;
            EXPECT_EQ(item->getSettings().m_layout.m_groove.m_basic_width.get().value(), 0.062) << test_case.name;
            test_case.check(*item);
        }
        EXPECT_EQ(Quorvin::Test::reportedExpressions(m_log), test_case.reports) << test_case.name;
    }
}
