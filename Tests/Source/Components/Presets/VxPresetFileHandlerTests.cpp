/*
 * Runs the preset file handler on real files in the fixture's user preset folder and on factory
 * texts held in memory. A test writes its files first, lets the handler load, save or delete, and
 * then compares the returned status, the items in the vector, the folder's contents and the log.
 * Loading appends to the vector it is given and renames a file it cannot read by adding .inactive,
 * so a second load no longer meets that file. Log checks see what was written since the last
 * m_log.clear(), which is why tests clear the log between two calls. Failures are told through the
 * status and the log; the tests that look at m_announced expect it to be empty.
 */
#include "PresetFileTestSupport.h"
#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "Components/Presets/detail/VxFactoryPresetTexts.h"
#include "Components/Presets/detail/VxPresetFileHandler.h"
#include "Components/Presets/detail/VxPresetSerializer.h"
#include "Support/FifoWatchdog.h"
#include "Support/TextEncodings.h"
#include "Utilities/VxFile.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

using VX::Preset::FileStatus;
using VX::Preset::PresetType;
using VX::Preset::VxFactoryPresetTexts;
using VX::Preset::VxPresetFileHandler;
using VX::Preset::VxPresetItem;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
// Adds the shortcuts shared by these tests to the file fixture. File name, preset name and
// position are passed separately, so a test can mix them freely.
class VxPresetFileHandlerTest : public Quorvin::Test::PresetFileFixture
{
protected:
    // Keeps the order of the vector, so comparing with ElementsAre checks the load order as well
    // as the names. Each item must hold a preset, because the pointer is followed without a check.
    static std::vector<std::string> namesOf(const VxPresetFileHandler::ItemVector& items)
    {
        std::vector<std::string> names;
        for (const auto& item : items)
            names.push_back(item->getPresetPtr()->getName());
        return names;
    }

    // Gives the folder as a std::string, so that expected log lines can be put together by plain
    // concatenation.
    std::string userFolderPath() const { return userPresetFolder().getFullPathName().toStdString(); }

    // The filename is relative to the user preset folder and may name a subfolder:
    // "f.preset/g.preset" puts g.preset into a folder called f.preset. The content is the
    // serialized form of a fresh user item.
    void writeUserPreset(const std::string& filename, const std::string& name, std::int32_t position) const
    {
        writeText(userPresetFolder().getChildFile(filename), documentOf(*userItem(name, position)));
    }
};
} // namespace

TEST_F(VxPresetFileHandlerTest, WithoutUserPresetFolderTheUserLoadFindsNothingAndMakesTheFolder)
{
    VxPresetFileHandler handler;
    VxPresetFileHandler::ItemVector items;

    // No file found counts as success. The status turns to a failure only when something failed to
    // load, so 0 loaded with 0 failed differs from 0 loaded with 2 failed.
    EXPECT_EQ(handler.loadPresets(PresetType::User, items), FileStatus::Success);

    EXPECT_THAT(items, IsEmpty());
    EXPECT_TRUE(userPresetFolder().isDirectory());
    // The type name runs straight into the word Loaded in the logged text, so User gives
    // "UserLoaded". The two numbers at the end are loaded and failed, in that order.
    EXPECT_THAT(presetLines(), ElementsAre("Found 0 preset files in " + userFolderPath(),
                                           "Loaded presets. Type = UserLoaded successfully/Failed : 0/0"));
}

TEST_F(VxPresetFileHandlerTest, TheFactoryLoadGivesTheEightEmbeddedPresetsInOrder)
{
    // Built without arguments, the handler takes the embedded factory texts; the next test passes
    // its own texts instead.
    VxPresetFileHandler handler;
    VxPresetFileHandler::ItemVector items;

    EXPECT_EQ(handler.loadPresets(PresetType::Factory, items), FileStatus::Success);

    // An assertion that ends the test, because front() and back() below must not be called on an
    // empty vector.
    ASSERT_EQ(items.size(), 8u);
    std::vector<std::string> expected_lines;
    for (std::size_t order = 0; order < items.size(); ++order)
    {
        const auto preset = items[order]->getPresetPtr();
        // Factory positions count from 1 while the vector counts from 0: the first item has
        // position 1 and the eighth has position 8.
        EXPECT_EQ(preset->getPositionIndex(), static_cast<std::int32_t>(order + 1));
        EXPECT_TRUE(preset->isFactoryPreset());
        // The expected lines are built from the loaded presets themselves. This pins the wording,
        // the number and the order of the lines without repeating what toString() prints.
        expected_lines.push_back("Loaded Preset successfully." + preset->toString());
    }
    EXPECT_EQ(items.front()->getPresetPtr()->getName(), "VMS-80 12\" Default LP (DIN)");
    EXPECT_EQ(items.back()->getPresetPtr()->getName(), "VMS-80 7\" Single (NAB)");
    expected_lines.push_back("Loaded presets. Type = FactoryLoaded successfully/Failed : 8/0");
    EXPECT_THAT(presetLines(), ElementsAreArray(expected_lines));
}

TEST_F(VxPresetFileHandlerTest, FactoryTextsThatFailAreCountedAsFilesAre)
{
    // The first two embedded texts serve as good input, so this test needs at least two of them.
    // They are UTF-8 and are converted explicitly to keep characters beyond ASCII intact.
    const auto& embedded = VxFactoryPresetTexts::getTexts();
    const juce::String good_one = juce::String::fromUTF8(embedded[0]);
    const juce::String good_two = juce::String::fromUTF8(embedded[1]);
    // Well-formed JSON whose preset member is a number instead of an object: the text parses, and
    // the failure comes from reading the preset out of it.
    const juce::String bad = "{\"preset\": 7}";
    struct Case
    {
        std::string name;
        std::vector<juce::String> texts;
        FileStatus status;
        std::size_t loaded;
        std::string summary;
    };
    // The status follows from the two counts. Nothing failed gives Success, even for 0/0; both
    // loaded and failed texts give PartiallyFailed; failures alone give Failed. A bad first text
    // followed by a good one gives 1/1, which shows that a failure does not stop the loop over the
    // texts.
    const std::vector<Case> cases{
        {"a bad last text", {good_one, good_two, bad}, FileStatus::PartiallyFailed, 2, "2/1"},
        {"a bad first text", {bad, good_one}, FileStatus::PartiallyFailed, 1, "1/1"},
        {"only bad texts", {bad, bad}, FileStatus::Failed, 0, "0/2"},
        {"no text", {}, FileStatus::Success, 0, "0/0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the lines of the previous case would still be there, and the search for
        // "Loading Preset failed." could find an old one.
        m_log.clear();
        VxPresetFileHandler handler(c.texts);
        VxPresetFileHandler::ItemVector items;

        EXPECT_EQ(handler.loadPresets(PresetType::Factory, items), c.status);
        EXPECT_EQ(items.size(), c.loaded);
        const auto lines = presetLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Loaded presets. Type = FactoryLoaded successfully/Failed : " + c.summary);
        // Expects the failure line just where a text was lost: 2 loaded of 3 texts asks for it, 0
        // of 0 does not.
        if (c.loaded < c.texts.size())
            EXPECT_THAT(lines, Contains("Loading Preset failed."));
    }
    EXPECT_TRUE(m_announced.empty());
}

TEST_F(VxPresetFileHandlerTest, ADamagedUserPresetIsSetAsideAndTheOthersLoadInFileNameOrder)
{
    // The files are written in the order c, a, b, so the order of creation cannot be mistaken for
    // the file name order expected below.
    writeUserPreset("c.preset", "Third", 1002);
    writeUserPreset("a.preset", "First", 1000);
    // The document breaks off inside an object, as a file does whose writing was interrupted.
    writeText(userPresetFolder().getChildFile("b-damaged.preset"), "{\"preset\": {\"cereal_class_version\": 200,");
    writeUserPreset("b.preset", "Second", 1001);
    // Never listed: set aside earlier, another extension, a folder.
    writeUserPreset("d.preset.inactive", "Set aside", 1003);
    writeUserPreset("e.json", "Other extension", 1004);
    writeUserPreset("f.preset/g.preset", "In a folder", 1005);
    // Taken before the load, because the log names the file by its old path although it has been
    // renamed by then.
    const auto damaged = userPresetFolder().getChildFile("b-damaged.preset").getFullPathName().toStdString();

    VxPresetFileHandler handler;
    // The vector starts with one item to show that loading appends: that item stays in front and
    // is counted neither as found nor as loaded.
    VxPresetFileHandler::ItemVector items{userItem("Already there", 1010)};
    // Must exist before the load, so that a notification sent while the new items are filled would
    // be recorded.
    Quorvin::Test::RecordingClient client;
    EXPECT_EQ(handler.loadPresets(PresetType::User, items), FileStatus::PartiallyFailed);
    EXPECT_THAT(client.records(), IsEmpty()) << "filling the new items notifies nobody";

    EXPECT_THAT(namesOf(items), ElementsAre("Already there", "First", "Second", "Third"));
    // Index 1 is the first loaded item, since index 0 holds the one that was there before.
    EXPECT_EQ(items[1]->getFilename(), userPresetFolder().getChildFile("a.preset").getFullPathName().toStdString());
    EXPECT_EQ(items[1]->getPresetPtr()->getPresetType(), PresetType::User);
    // The damaged file sorts before b.preset because '-' comes before '.' in ASCII. The folder
    // f.preset matches the extension by name but is left alone, since it is not a file.
    EXPECT_THAT(entriesOf(userPresetFolder()),
                ElementsAre("a.preset", "b-damaged.preset.inactive", "b.preset", "c.preset", "d.preset.inactive",
                            "e.json", "f.preset"));
    const auto lines = presetLines();
    // Seven lines: one for the files found, one for each of the three presets loaded, two for the
    // damaged file (the failure and the setting aside) and the summary. The damaged file is second
    // in name order, so its lines are at index 2 and 3.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Found 4 preset files in " + userFolderPath());
    EXPECT_EQ(lines[1], "Loaded preset successfully. Filename: " + items[1]->getFilename() + ", "
                            + items[1]->getPresetPtr()->toString());
    EXPECT_EQ(lines[2], "Loaded preset failed. Filename: " + damaged);
    // rfind with start 0 returns 0 only if the line begins with the text. The rest of the line is
    // the reason for the failure and is not compared here.
    EXPECT_EQ(lines[3].rfind("The preset file " + damaged + " is set aside as " + damaged
                                 + ".inactive. It failed to load: ",
                             0),
              0u)
        << lines[3];
    EXPECT_EQ(lines[6], "Loaded presets. Type = UserLoaded successfully/Failed : 3/1");
    EXPECT_TRUE(m_announced.empty());

    m_log.clear();
    // Loading appends, so without clearing the vector the three presets would be in it twice.
    items.clear();
    // The damaged file now ends in .inactive and is not listed any more: 3 files are found instead
    // of 4, none fails, and the status changes from PartiallyFailed to Success.
    EXPECT_EQ(handler.loadPresets(PresetType::User, items), FileStatus::Success);
    EXPECT_THAT(namesOf(items), ElementsAre("First", "Second", "Third"));
    EXPECT_THAT(presetLines(), Contains("Found 3 preset files in " + userFolderPath()));
}

TEST_F(VxPresetFileHandlerTest, OnlyDamagedUserPresetsFailAndAreAllSetAside)
{
    // Starts from a valid document and changes one piece of it, so the file can fail for that one
    // reason only.
    const auto invalid = [](const std::string& from, const std::string& to) {
        return Quorvin::Test::replaced(documentOf(*userItem("Valid", 1000)), from, to);
    };
    // The id to be replaced has to come from the same item as the document, so this case keeps its
    // item instead of using the lambda above, which makes its own.
    auto nil_id_item = userItem("Nil", 1000);
    const auto nil_id = Quorvin::Test::replaced(documentOf(*nil_id_item), nil_id_item->getPresetPtr()->getId().toStdString(),
                                                std::string(32, '0'));
    // A parser that calls itself once for every open bracket can run out of stack on nesting this
    // deep. The load has to end in an ordinary failure instead.
    writeText(userPresetFolder().getChildFile("brackets.preset"), std::string(100000, '['));
    // The member is renamed and its value kept, which leaves the document well formed but without
    // preset_name.
    writeText(userPresetFolder().getChildFile("no name member.preset"),
              invalid("\"preset_name\": \"Valid\"", "\"preset_title\": \"Valid\""));
    writeText(userPresetFolder().getChildFile("nil id.preset"), nil_id);
    writeText(userPresetFolder().getChildFile("text.preset"), "not a preset");
    // An earlier file set aside under the same name gives way.
    writeText(userPresetFolder().getChildFile("text.preset.inactive"), "older");

    VxPresetFileHandler handler;
    VxPresetFileHandler::ItemVector items;
    EXPECT_EQ(handler.loadPresets(PresetType::User, items), FileStatus::Failed);

    EXPECT_THAT(items, IsEmpty());
    EXPECT_THAT(entriesOf(userPresetFolder()),
                ElementsAre("brackets.preset.inactive", "nil id.preset.inactive", "no name member.preset.inactive",
                            "text.preset.inactive"));
    // The content tells the two files apart: the newly failed file has replaced the older one,
    // since the folder still holds a single text.preset.inactive.
    EXPECT_EQ(readText(userPresetFolder().getChildFile("text.preset.inactive")), "not a preset");
    EXPECT_THAT(presetLines(), Contains("Loaded presets. Type = UserLoaded successfully/Failed : 0/4"));
    EXPECT_TRUE(m_announced.empty());
}

// A preset another user sends may have been saved by an editor that writes a byte-order mark, or UTF-16, or by a
// tool that leaves out an empty description: each loads as it reads. A preset that still fails is set aside, and
// the log names the file, where it went and why.
TEST_F(VxPresetFileHandlerTest, PresetsInOtherEncodingsOrWithoutDescriptionLoadAndEachSetAsideIsLoggedWithItsReason)
{
    using Quorvin::Test::TextEncoding;
    const auto folder = userPresetFolder();
    // Yields the full path in the same form as getFilename() and the log, so results can be
    // matched by file.
    const auto path = [&folder](const std::string& name) {
        return folder.getChildFile(name).getFullPathName().toStdString();
    };
    // The name holds a character of two bytes and one of four bytes in UTF-8. The second, U+1F3B5,
    // needs the surrogate pair D83C DFB5 in UTF-16, so a decoder that handles single 16-bit units
    // only would spoil the name.
    const std::string name = "W\xC3\xA4rme \xF0\x9F\x8E\xB5";
    const auto original = userItem(name, 1000);
    // A file that must load: its name without the extension, the exact bytes to write, and the
    // description expected afterwards.
    struct Loading
    {
        const char* file;
        std::string text;
        std::string description;
    };
    std::vector<Loading> loading;
    for (const auto encoding : {TextEncoding::Utf8WithMark, TextEncoding::Utf16LittleEndianWithMark,
                                TextEncoding::Utf16BigEndianWithMark})
    {
        auto item = userItem(name, 1000);
        // The description that userItem() gives is "For " followed by the name, so it too carries
        // the characters beyond ASCII through each encoding.
        loading.push_back({Quorvin::Test::nameOf(encoding), Quorvin::Test::encodedText(documentOf(*item), encoding),
                           "For " + name});
    }
    // The comma is removed together with the member, since a comma left behind would make the JSON
    // malformed and the test would check something else.
    loading.push_back({"no description", Quorvin::Test::replaced(documentOf(*original), "\"description\": \"For " + name
                                                                                           + "\",", ""),
                       ""});
    struct Failing
    {
        const char* file;
        std::string text;
        std::string reason;
    };
    // The first case has a number where a string is read, which rapidjson reports as a failed
    // assertion; the second lacks a member, which cereal reports by its name. The third begins
    // with FF FE, the mark of little-endian UTF-16, but goes on in UTF-8, so its bytes make no
    // JSON when read as the mark says.
    const Failing failing[] = {
        {"description a number", Quorvin::Test::replaced(documentOf(*original), "\"For " + name + "\"", "5"),
         "rapidjson internal assertion failure: IsString()"},
        {"no name", Quorvin::Test::replaced(documentOf(*original), "\"preset_name\"", "\"title\""),
         "JSON Parsing failed - provided NVP (preset_name) not found"},
        {"UTF-8 behind a mark of UTF-16", "\xFF\xFE" + documentOf(*original), ""},
    };
    for (const auto& preset : loading)
        writeText(folder.getChildFile(juce::String(preset.file) + ".preset"), preset.text);
    for (const auto& preset : failing)
        writeText(folder.getChildFile(juce::String(preset.file) + ".preset"), preset.text);

    VxPresetFileHandler handler;
    VxPresetFileHandler::ItemVector items;
    EXPECT_EQ(handler.loadPresets(PresetType::User, items), FileStatus::PartiallyFailed);

    // Three encodings and the file without a description make 4 items; the three failing files add
    // none.
    ASSERT_EQ(items.size(), loading.size());
    for (const auto& preset : loading)
    {
        SCOPED_TRACE(preset.file);
        const auto filename = path(std::string(preset.file) + ".preset");
        // Searches by file name, because the loaded presets all have the same preset name.
        const auto loaded = std::find_if(items.begin(), items.end(),
                                         [&](const auto& item) { return item->getFilename() == filename; });
        ASSERT_NE(loaded, items.end());
        EXPECT_EQ((*loaded)->getPresetPtr()->getName(), name);
        EXPECT_EQ((*loaded)->getPresetPtr()->getDescription(), preset.description);
        // Equal hashes show that the settings came through the decoding unchanged, without
        // comparing them one by one.
        EXPECT_EQ((*loaded)->getSettings().getHash(), original->getSettings().getHash());
    }
    for (const auto& preset : failing)
    {
        SCOPED_TRACE(preset.file);
        const auto file = path(std::string(preset.file) + ".preset");
        EXPECT_TRUE(juce::File(file + ".inactive").existsAsFile());
        const auto lines = presetLines();
        // The line is found by its beginning, which names the file and where it went. The reason
        // after it differs from file to file.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
            return text.rfind("The preset file " + file + " is set aside as " + file + ".inactive. It failed to load: ",
                              0)
                   == 0;
        });
        ASSERT_NE(line, lines.end());
        EXPECT_NE(line->find(preset.reason), std::string::npos) << *line;
        // "It failed to load: " is 19 characters long, so the line must be longer than the
        // position where that phrase ends, which means at least one character of a reason follows.
        EXPECT_GT(line->size(), line->find("It failed to load: ") + 19) << "a reason is given";
    }
    EXPECT_TRUE(m_announced.empty());
}

// A preset file that is no regular file, or larger than any preset, is set aside unread, as a damaged one is: a
// FIFO once blocked every start, a link to a device read until memory ran out.
TEST_F(VxPresetFileHandlerTest, AUserPresetThatIsNoRegularFileOrBeyondItsBoundIsSetAsideUnread)
{
    const auto folder = userPresetFolder();
    const auto path = [](const juce::File& file) { return file.getFullPathName().toStdString(); };
    // One good file among the bad ones shows that loading goes on past them, and it makes the
    // expected status PartiallyFailed rather than Failed.
    writeUserPreset("a.preset", "Good", 1000);
    ASSERT_EQ(::symlink("/dev/zero", path(folder.getChildFile("zero.preset")).c_str()), 0);
    ASSERT_EQ(::symlink("/dev/urandom", path(folder.getChildFile("random.preset")).c_str()), 0);
    const auto large = folder.getChildFile("large.preset");
    ASSERT_TRUE(large.create().wasOk());
    // truncate() lengthens the file without writing its content. One byte above the maximum is the
    // smallest size that must be refused.
    ASSERT_EQ(::truncate(path(large).c_str(), VX::Preset::VxPresetSerializer::MaximumPresetFileBytes + 1), 0);
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, so a load
    // that tried it would hang the test. The watchdog has to be in place before the load and must
    // not have fired after it.
    Quorvin::Test::FifoWatchdog fifo(folder.getChildFile("fifo.preset"), std::chrono::seconds(5));
    ASSERT_TRUE(fifo.wasCreated());

    VxPresetFileHandler handler;
    VxPresetFileHandler::ItemVector items;
    EXPECT_EQ(handler.loadPresets(PresetType::User, items), FileStatus::PartiallyFailed);
    EXPECT_FALSE(fifo.hasFired()) << "the FIFO was opened for reading";

    EXPECT_THAT(namesOf(items), ElementsAre("Good"));
    EXPECT_THAT(entriesOf(folder), ElementsAre("a.preset", "fifo.preset.inactive", "large.preset.inactive",
                                               "random.preset.inactive", "zero.preset.inactive"));
    // lstat() looks at the link itself; stat() would follow it and report the device, and the
    // check for a link could not succeed.
    struct stat status{};
    ASSERT_EQ(::lstat(path(folder.getChildFile("zero.preset.inactive")).c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link itself is set aside";
    ASSERT_EQ(::lstat(path(folder.getChildFile("fifo.preset.inactive")).c_str(), &status), 0);
    // Still a FIFO after being set aside, so the entry was renamed and not copied.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    for (const char* name : {"fifo.preset", "random.preset", "zero.preset"})
        EXPECT_TRUE(m_log.contains("The file " + path(folder.getChildFile(name)) + " is not read: it is no regular file"))
            << name;
    // The size is logged as one more than the maximum. The expected text stops before the bound,
    // so the wording after it is left open.
    EXPECT_TRUE(m_log.contains("The file " + path(large) + " is not read: it holds "
                               + std::to_string(VX::Preset::VxPresetSerializer::MaximumPresetFileBytes + 1)
                               + " bytes, more than the "));
    EXPECT_THAT(presetLines(), Contains("Loaded preset failed. Filename: " + path(folder.getChildFile("fifo.preset"))));
    EXPECT_THAT(presetLines(), Contains("Loaded presets. Type = UserLoaded successfully/Failed : 1/4"));
}

TEST_F(VxPresetFileHandlerTest, AUserPresetIsSavedUnderItsIdAndDeletedAgain)
{
    VxPresetFileHandler handler;
    const auto item = userItem("Mine", 1000);
    // A saved preset is named after its id, not after its preset name "Mine".
    const auto file = userPresetFolder().getChildFile(item->getPresetPtr()->getId().toStdString() + ".preset");

    EXPECT_EQ(handler.savePreset(item), FileStatus::Success);
    EXPECT_TRUE(file.existsAsFile());
    EXPECT_THAT(presetLines(), ElementsAre("Saved preset. Filename : " + file.getFullPathName().toStdString() + ", "
                                           + item->getPresetPtr()->toString()));

    // Drops the line about saving, so that the empty log below shows that neither of the two
    // deletions logs anything.
    m_log.clear();
    EXPECT_EQ(handler.deletePreset(item), FileStatus::Success);
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(handler.deletePreset(item), FileStatus::Success) << "a file already gone is no failure";
    EXPECT_THAT(presetLines(), IsEmpty());
    EXPECT_THAT(entriesOf(userPresetFolder()), IsEmpty());
}

TEST_F(VxPresetFileHandlerTest, FactoryPresetsAreNeitherSavedNorDeleted)
{
    VxPresetFileHandler handler;
    VxPresetFileHandler::ItemVector items;
    ASSERT_EQ(handler.loadPresets(PresetType::Factory, items), FileStatus::Success);
    const auto factory = items.front();
    // The factory item is pointed at a real file in the user folder. If a save or a deletion got
    // through, that file would be overwritten or gone, and the checks below would notice.
    factory->setFilename(userPresetFolder().getChildFile("factory.preset").getFullPathName().toStdString());
    writeText(juce::File(factory->getFilename()), "untouched");
    m_log.clear();

    EXPECT_EQ(handler.savePreset(factory), FileStatus::Failed);
    EXPECT_EQ(handler.deletePreset(factory), FileStatus::Failed);

    EXPECT_EQ(readText(juce::File(factory->getFilename())), "untouched");
    EXPECT_THAT(entriesOf(userPresetFolder()), ElementsAre("factory.preset"));
    // In the fixture's assertion mode a refusal is logged and the call returns Failed. The log was
    // cleared after loading, so exactly these two expressions are expected, in the order of the
    // calls.
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log),
                ElementsAre("!\"Factory Presets were loaded from BinaryData.h; saving not supported.\"",
                            "!\"Factory Presets were loaded from BinaryData.h; deleting not supported.\""));
    EXPECT_THAT(presetLines(), Contains("Saved preset. Filename : " + factory->getFilename() + ", "
                                        + factory->getPresetPtr()->toString()));

    // When the refusal throws, the lock is released on the way out.
    {
        // Lives in its own block so that the change of mode ends before the next save, which is
        // expected to return normally.
        const VX::Util::VxTemporaryAssertionModeChanger throwing(VX::Util::VxAssertionMode::ThrowException);
        EXPECT_ANY_THROW(handler.savePreset(factory));
    }
    EXPECT_EQ(handler.savePreset(userItem("After", 1000)), FileStatus::Success);
}
