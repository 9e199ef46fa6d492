/*
 * Runs the preset serializer against files in the fixture's folders and against the factory texts
 * built into the program. Saving turns an item into a JSON document in the item's file, or in one
 * derived from its kind when it has none; loading builds a new item and hands it over on success.
 * The failure tests pin down the contract callers rely on: the status is Failed, the caller's item
 * or the old file stays as it was, nothing partial is left behind, and no error is raised. An item
 * without a preset is the exception and does raise one. The last test compares the eight factory
 * presets with tables.
 */
#include "PresetFileTestSupport.h"

#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "Components/Presets/detail/VxFactoryPresetTexts.h"
#include "Components/Presets/detail/VxPresetSerializer.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxFileSystemCalls.h"

#include "Support/SmallDisk.h"

#include <gmock/gmock.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <variant>
#include <vector>

using VX::Preset::FileStatus;
using VX::Preset::PresetType;
using VX::Preset::VxFactoryPresetTexts;
using VX::Preset::VxPreset;
using VX::Preset::VxPresetItem;
using VX::Preset::VxPresetSerializer;
using VX::Util::VxUuid;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using SerializedItem = std::shared_ptr<VxPresetItem>;

// Each test gets a serializer of its own; the folders, the log and the announced texts come from
// the base fixture.
class VxPresetSerializerTest : public Quorvin::Test::PresetFileFixture
{
protected:
    // Whether the text or the log shows that a failure went to the error handler.
    bool anErrorWasRaised() const { return !m_announced.empty() || m_log.contains("Error occurred."); }

    VxPresetSerializer m_serializer;
};

// Lowers the largest file size this process may write and ignores the signal that passing it raises, so
// that a write past it fails as on a full disk; both are restored.
class ScopedFileSizeLimit
{
public:
    // The signal is ignored before the limit drops, because its default action ends the process.
    // With it ignored, a write past the limit fails with an error code. The limit holds for every
    // regular file the process writes, so the scope should enclose little more than the save.
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous_limit);
        m_previous_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous_limit;
        // Lowers the soft limit alone. The hard limit stays, since a process without privileges
        // could not raise it again afterwards.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in this order so that the low limit never meets the signal's default action.
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous_limit);
        std::signal(SIGXFSZ, m_previous_handler);
    }

    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another scope.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_previous_limit{};
    void (*m_previous_handler)(int) = SIG_DFL;
};

using Expected = std::variant<double, bool, std::string>;

// Every settings member of the document by key, whatever its group.
std::map<std::string, Expected> settingsOfDocument(const std::string& text)
{
    // The map is flat: group names are dropped, and a key that occurs in two groups would keep the
    // later value.
    std::map<std::string, Expected> values;
    const auto document = Quorvin::Test::parseJson(text);
    // A std::function, because the lambda has to call itself by name for nested groups.
    std::function<void(const rapidjson::Value&)> collect = [&](const rapidjson::Value& object) {
        for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
        {
            const std::string key = member->name.GetString();
            const auto& value = member->value;
            // Objects are entered without an entry of their own, and class version numbers are
            // skipped as they are no settings. Whatever is neither object, bool nor string is read
            // as a number, so an integer such as -6 is stored as the double -6.0; an array or null
            // has no place here.
            if (value.IsObject())
                collect(value);
            else if (key == "cereal_class_version")
                continue;
            else if (value.IsBool())
                values[key] = value.GetBool();
            else if (value.IsString())
                values[key] = std::string(value.GetString());
            else
                values[key] = value.GetDouble();
        }
    };
    // Starts below the settings, so the name, id and description of the preset are not collected.
    collect(document["preset"]["settings"]);
    return values;
}

// The id in the form in which both the document and the name of a user preset's file carry it.
std::string hexDigitsOf(const VxUuid& id) { return id.toStdString(); }
} // namespace

TEST_F(VxPresetSerializerTest, AFileNameIsKeptOrMadeFromTheKindsFolderAndTheIdOrTheName)
{
    // Reads the first factory text into a new item on each call. EXPECT is used because an ASSERT
    // cannot stand in a lambda that returns a value.
    const auto loadedFromMemory = [this] {
        SerializedItem item;
        EXPECT_EQ(m_serializer.loadFactoryPresetFromBinaryData(VxFactoryPresetTexts::getTexts().front(), item),
                  FileStatus::Success);
        return item;
    };
    // Clearing the name removes the text that marks an item read from memory, so the serializer
    // has to work out a path.
    const auto factoryWithoutFile = [&] {
        auto item = loadedFromMemory();
        item->setFilename("");
        return item;
    };
    const auto newUserPreset = [] { return userItem("Mine", 1000); };
    // The path matches neither the id nor the name, and no such file is created: a name already
    // present is returned unchanged and without a look at the disk contents.
    const auto userPresetWithFile = [] {
        auto item = userItem("Renamed", 1001);
        item->setFilename("/srv/presets/Not its id.preset");
        return item;
    };
    // The expected name is a function of the item, since the id of a new user preset is known only
    // once it has been made.
    struct Case
    {
        std::string name;
        std::function<SerializedItem()> make;
        std::function<std::string(const VxPresetItem&)> expected;
    };
    const std::vector<Case> cases{
        {"a new user preset", newUserPreset,
         [this](const VxPresetItem& item) {
             // A user preset's file is named after the id, so renaming the preset does not change
             // where it is stored.
             return userPresetFolder()
                 .getChildFile(hexDigitsOf(item.getPresetPtr()->getId()) + ".preset")
                 .getFullPathName()
                 .toStdString();
         }},
        {"a user preset with a file", userPresetWithFile,
         [](const VxPresetItem&) { return std::string("/srv/presets/Not its id.preset"); }},
        {"a factory preset read from memory", loadedFromMemory,
         [](const VxPresetItem&) { return std::string("No File. Loaded from Memory."); }},
        {"a factory preset without file", factoryWithoutFile,
         [](const VxPresetItem&) {
             // A factory preset's file is named after the preset instead. The name enters the path
             // as it is, with its blanks and its quotation mark.
             return VX::Util::VxFile::getApplicationDirectory()
                 .getChildFile("FactoryPresets")
                 .getFullPathName()
                 .toStdString()
                    + "/VMS-80 12\" Default LP (DIN).preset";
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto item = c.make();
        const auto expected = c.expected(*item);
        std::string filename;
        EXPECT_EQ(VxPresetSerializer::getFilename(item, filename), FileStatus::Success);
        EXPECT_EQ(filename, expected);
        EXPECT_EQ(item->getFilename(), expected) << "the item keeps its file name";
    }
    // No preset was saved in this test, yet the folder for user presets is there by now.
    EXPECT_TRUE(userPresetFolder().isDirectory());
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), IsEmpty());
    EXPECT_FALSE(anErrorWasRaised());
}

TEST_F(VxPresetSerializerTest, AFileNameForAnItemWithoutPresetFailsAsAnError)
{
    // An item made without arguments has no preset record, so there is neither an id nor a name to
    // build a file name from.
    const auto item = std::make_shared<VxPresetItem>();
    std::string filename;

    EXPECT_EQ(VxPresetSerializer::getFilename(item, filename), FileStatus::Failed);
    // The save needs a file name as well and fails for the same reason. Each of the two calls
    // announces one error, which gives the two counted below.
    EXPECT_EQ(m_serializer.saveUserPreset(item), FileStatus::Failed);

    EXPECT_EQ(filename, "");
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log),
                Contains("item != nullptr && item->getPresetPtr() != nullptr"));
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), Contains("filename_full_path.size() > 0"));
    EXPECT_EQ(m_announced.size(), 2u) << "unlike loads and saves, a failed file name is an error record";
    EXPECT_THAT(entriesOf(userPresetFolder(), true), IsEmpty());
}

TEST_F(VxPresetSerializerTest, ASavedPresetLoadsBackAndStaysInTheFileItCameFrom)
{
    // The quotation marks in the name have to be escaped in the document and come back unescaped.
    const auto original = userItem("Half speed \"45\"", 1004);
    ASSERT_EQ(m_serializer.saveUserPreset(original), FileStatus::Success);
    const auto file = userPresetFolder().getChildFile(hexDigitsOf(original->getPresetPtr()->getId()) + ".preset");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(original->getFilename(), file.getFullPathName().toStdString());
    EXPECT_EQ(readText(file), documentOf(*original));

    // Under another name, the preset keeps that file.
    const auto renamed = userPresetFolder().getChildFile("copied by hand.preset");
    // The new name has nothing to do with the id. What the load returns as id must therefore come
    // from the document, and the file name from the path it was given.
    ASSERT_TRUE(file.moveFileTo(renamed));
    SerializedItem loaded;
    ASSERT_EQ(m_serializer.loadUserPreset(renamed, loaded), FileStatus::Success);
    ASSERT_NE(loaded, nullptr);
    const auto preset = loaded->getPresetPtr();
    EXPECT_EQ(preset->getName(), "Half speed \"45\"");
    EXPECT_EQ(preset->getDescription(), "For Half speed \"45\"");
    EXPECT_EQ(preset->getId(), original->getPresetPtr()->getId());
    EXPECT_EQ(preset->getPositionIndex(), 1004);
    EXPECT_EQ(preset->getPresetType(), PresetType::User);
    EXPECT_EQ(loaded->getSettings().getHash(), original->getSettings().getHash());
    EXPECT_EQ(loaded->getFilename(), renamed.getFullPathName().toStdString());

    // The record is shared with the loaded item, so this change is part of the next save.
    preset->setDescription("Changed");
    ASSERT_EQ(m_serializer.saveUserPreset(loaded), FileStatus::Success);
    // Had the save derived the name from the id again, the file moved away above would be back.
    EXPECT_FALSE(file.exists()) << "no second file under the id";
    EXPECT_THAT(readText(renamed), testing::HasSubstr("\"description\": \"Changed\""));
    EXPECT_THAT(entriesOf(userPresetFolder()), ElementsAre("copied by hand.preset"))
        << "no temporary file is left";

    // The factory variants write and read preset files of the factory kind.
    loaded->setFilename(m_config_home.getChildFile("factory.preset").getFullPathName().toStdString());
    ASSERT_EQ(m_serializer.saveFactoryPreset(loaded), FileStatus::Success);
    SerializedItem factory;
    ASSERT_EQ(m_serializer.loadFactoryPreset(m_config_home.getChildFile("factory.preset"), factory), FileStatus::Success);
    // The item began as a user preset and comes back as a factory preset: the kind follows the
    // functions called, not the item that went in.
    EXPECT_EQ(factory->getPresetPtr()->getPresetType(), PresetType::Factory);
    EXPECT_EQ(factory->getPresetPtr()->getDescription(), "Changed");
    EXPECT_FALSE(anErrorWasRaised());
}

TEST_F(VxPresetSerializerTest, ALoadThatFailsLeavesTheCallersItemAndNoErrorRecord)
{
    const auto good = userItem("Good", 1000);
    const auto base = documentOf(*good);
    // Makes a valid document with a description of the given length. The copied item still shares
    // its record with the good one, so the record is copied too before it is changed; otherwise
    // the good preset would get the long description.
    const auto withDescription = [&](std::size_t bytes) {
        VxPresetItem item(*good);
        auto preset = std::make_shared<VxPreset>(*good->getPresetPtr());
        preset->setDescription(std::string(bytes, 'd'));
        item.setPreset(preset);
        return documentOf(item);
    };
    struct Case
    {
        std::string name;
        std::function<void(const juce::File&)> make;
        FileStatus status;
    };
    // The cases run from no file at all to documents that are well formed but hold no usable
    // preset. The deeply nested ones must end in a failed status and not in a stack overflow. The
    // nested arrays that are all closed again are complete JSON, so there the syntax alone gives
    // no reason to fail.
    const std::vector<Case> cases{
        {"no file", [](const juce::File&) {}, FileStatus::Failed},
        {"a folder", [](const juce::File& file) { file.createDirectory(); }, FileStatus::Failed},
        {"an empty file", [](const juce::File& file) { writeText(file, ""); }, FileStatus::Failed},
        {"an empty object", [](const juce::File& file) { writeText(file, "{}"); }, FileStatus::Failed},
        {"a cut-off document", [&](const juce::File& file) { writeText(file, base.substr(0, base.size() / 2)); },
         FileStatus::Failed},
        {"100,000 opened arrays", [](const juce::File& file) { writeText(file, std::string(100000, '[')); },
         FileStatus::Failed},
        // Deep enough to exhaust the stack of a recursive parse in an optimised build too.
        {"1,000,000 opened arrays", [](const juce::File& file) { writeText(file, std::string(1000000, '[')); },
         FileStatus::Failed},
        {"100,000 nested arrays",
         [](const juce::File& file) { writeText(file, std::string(100000, '[') + std::string(100000, ']')); },
         FileStatus::Failed},

        {"a nil id",
         [&](const juce::File& file) {
             // 32 zeros take the place of 32 digits, so the document stays intact in all but the
             // id.
             writeText(file, Quorvin::Test::replaced(base, hexDigitsOf(good->getPresetPtr()->getId()),
                                                     std::string(32, '0')));
         },
         FileStatus::Failed},
        {"a name longer than 64 KiB",
         [&](const juce::File& file) {
             // 65537 bytes is one more than 64 KiB.
             writeText(file, Quorvin::Test::replaced(base, "\"preset_name\": \"Good\"",
                                                     "\"preset_name\": \"" + std::string(65537, 'n') + "\""));
         },
         FileStatus::Failed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = m_config_home.getChildFile("case.preset");
        // An earlier case may have left a folder under this name, which a plain file delete would
        // not clear if it had contents.
        file.deleteRecursively();
        c.make(file);
        // Both variables point to the same item, and the check below compares pointers: a load
        // that swapped in a new item before failing would show.
        const auto before = userItem("Before", 1001);
        auto item = before;

        EXPECT_EQ(m_serializer.loadUserPreset(file, item), c.status);
        EXPECT_EQ(item, before) << "the caller's item is untouched";
        EXPECT_FALSE(anErrorWasRaised());
    }

    // Records that are not valid as they stand are kept in a valid form: the name from the file, the description
    // cut at the limit; the container places them.
    struct Kept
    {
        // Text is what the file holds; the members after it are what the loaded preset must show.
        std::string name;
        std::string text;
        std::string preset_name;
        std::size_t description_size;
        std::int32_t position;
    };
    const auto ownDescription = good->getPresetPtr()->getDescription().size();
    // Kept apart from the table because the same text is read from memory at the end of the test.
    const auto emptyName = Quorvin::Test::replaced(base, "\"preset_name\": \"Good\"", "\"preset_name\": \"\"");
    // An empty name becomes "kept", the file name without its extension. A description of 65534
    // bytes stays whole and one of 65535 loses its last byte. In the broken name, the bytes E2 82
    // start a three-byte sequence that never ends and the escape is half of a surrogate pair; each
    // turns into one U+FFFD, so "Go" is followed by two. A position of -1 is passed on as it is.
    const std::vector<Kept> kept{
        {"an empty name", emptyName, "kept", ownDescription, 1000},
        {"a description of 65534 bytes", withDescription(65534), "Good", 65534, 1000},
        {"a description of 65535 bytes", withDescription(65535), "Good", 65534, 1000},
        {"a name that is no valid UTF-8",
         Quorvin::Test::replaced(base, "\"preset_name\": \"Good\"", "\"preset_name\": \"Go\xe2\x82\\udc00\""),
         "Go\xEF\xBF\xBD\xEF\xBF\xBD", ownDescription, 1000},
        {"no position", Quorvin::Test::replaced(base, "\"position_index\": 1000", "\"position_index\": -1"), "Good",
         ownDescription, -1},
    };
    for (const auto& c : kept)
    {
        SCOPED_TRACE(c.name);
        const auto file = m_config_home.getChildFile("kept.preset");
        writeText(file, c.text);
        // The item starts with another name and position, so the values checked below can only
        // come from the file.
        auto item = userItem("Before", 1001);
        EXPECT_EQ(m_serializer.loadUserPreset(file, item), FileStatus::Success);
        EXPECT_EQ(item->getPresetPtr()->getName(), c.preset_name);
        EXPECT_EQ(item->getPresetPtr()->getDescription().size(), c.description_size);
        EXPECT_EQ(item->getPresetPtr()->getPositionIndex(), c.position);
        EXPECT_EQ(item->getPresetPtr()->getId(), good->getPresetPtr()->getId());
        EXPECT_FALSE(anErrorWasRaised());
    }

    // A broken sequence in an id is read as U+FFFD, which the id skips like any character that is no hexadecimal
    // digit.
    const auto digits = hexDigitsOf(good->getPresetPtr()->getId());
    const auto brokenId = m_config_home.getChildFile("broken-id.preset");
    // 16 of the 32 digits remain, followed by four bytes that are no valid UTF-8.
    writeText(brokenId, Quorvin::Test::replaced(base, digits, digits.substr(0, 16) + "\xd6\xff\xff\xc3"));
    auto withBrokenId = userItem("Before", 1001);
    EXPECT_EQ(m_serializer.loadUserPreset(brokenId, withBrokenId), FileStatus::Success);
    // The expected id is built from the same 16 digits. The check is that the broken bytes add
    // nothing, not that the original id is recovered.
    EXPECT_EQ(withBrokenId->getPresetPtr()->getId(), VX::Util::VxUuid(juce::String(digits.substr(0, 16))));

    // Read from memory, a record without a name is named by its id.
    auto fromMemory = userItem("Before", 1001);
    // The text that was named after its file above has no file here, so the id takes the place of
    // the name.
    EXPECT_EQ(m_serializer.loadFactoryPresetFromBinaryData(juce::String(emptyName), fromMemory), FileStatus::Success);
    EXPECT_EQ(fromMemory->getPresetPtr()->getName(), good->getPresetPtr()->getId().toStdString());
}

TEST_F(VxPresetSerializerTest, AFailedSaveLeavesTheOldFileAsItWas)
{
    const auto target = userPresetFolder().getChildFile("kept.preset");
    // No save would produce this text, so finding it again proves that the old file survived.
    const std::string old_bytes = "old bytes";
    // The function in "around" receives the save as a callable and keeps its fault in force just
    // while it runs, so the checks afterwards see the real file system.
    struct Case
    {
        std::string name;
        std::function<void()> obstruct;
        std::function<void(const std::function<void()>&)> around;
    };
    const std::vector<Case> cases{
        {"the folder takes no new file", [] {},
         [](const std::function<void()>& save) {
             // Replaces the one call that creates a new file and reports failure as the system
             // does, with -1 and errno. The other calls keep the behaviour of the base class.
             struct RefusingFolder : VX::Util::VxFileSystemCalls
             {
                 int createNew(const char*, mode_t) override
                 {
                     errno = EACCES;
                     return -1;
                 }
             } refusing;
             // Declared after the replacement and so destroyed before it: the calls are back to
             // normal before the object they went to is gone.
             const VX::Util::VxFileSystemCalls::Scoped scoped(refusing);
             save();
         }},
        {"the disk is full after 100 bytes", [] {},
         [](const std::function<void()>& save) {
             // This disk is simulated, whereas the next case has the kernel refuse the write. A
             // preset document is longer than 100 bytes, so both fail partway through.
             Quorvin::Test::SmallDisk disk(100);
             const VX::Util::VxFileSystemCalls::Scoped scoped(disk);
             save();
         }},
        {"the disk takes no more than 100 bytes", [] {},
         [](const std::function<void()>& save) {
             const ScopedFileSizeLimit limit(100);
             save();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        userPresetFolder().deleteRecursively();
        writeText(target, old_bytes);
        c.obstruct();
        auto item = userItem("Unsaved", 1000);
        // Points the save at the existing file. Without it, the preset would go to a new file
        // named after its id and the old one would not be at risk.
        item->setFilename(target.getFullPathName().toStdString());

        // Starts as the opposite of what is expected, so a save that was never called fails the
        // check.
        FileStatus status = FileStatus::Success;
        c.around([&] { status = m_serializer.saveUserPreset(item); });

        EXPECT_EQ(status, FileStatus::Failed);
        // Writing straight into the target would have lost these bytes by the time the error
        // appears; the new content has to be complete before it replaces the old.
        EXPECT_EQ(readText(target), old_bytes);
        EXPECT_THAT(entriesOf(userPresetFolder()), ElementsAre("kept.preset")) << "no partial file is left";
        EXPECT_FALSE(anErrorWasRaised());
    }

    // A folder in the way of the target itself: nothing replaces it and nothing is left beside it.
    userPresetFolder().deleteRecursively();
    // Writing a file below the target's path makes the target itself a folder that is not empty,
    // which a file cannot replace.
    writeText(target.getChildFile("inside"), old_bytes);
    auto item = userItem("Unsaved", 1000);
    item->setFilename(target.getFullPathName().toStdString());
    EXPECT_EQ(m_serializer.saveUserPreset(item), FileStatus::Failed);
    EXPECT_EQ(readText(target.getChildFile("inside")), old_bytes);
    // The one entry is now the folder; a temporary file beside it would be a second.
    EXPECT_THAT(entriesOf(userPresetFolder()), ElementsAre("kept.preset"));
}

TEST_F(VxPresetSerializerTest, ASaveIntoAReadOnlyFolderFailsAndLeavesTheOldFile)
{
    // The superuser passes permission checks, so the save would succeed and the test would say
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    const auto target = userPresetFolder().getChildFile("kept.preset");
    writeText(target, "old bytes");
    // This affects the folder and not the file in it, which by itself could still be overwritten
    // in place. The save fails because it has to create a new entry in the folder.
    ASSERT_TRUE(userPresetFolder().setReadOnly(true));
    auto item = userItem("Unsaved", 1000);
    item->setFilename(target.getFullPathName().toStdString());

    EXPECT_EQ(m_serializer.saveUserPreset(item), FileStatus::Failed);
    EXPECT_EQ(readText(target), "old bytes");
    EXPECT_FALSE(anErrorWasRaised());
    // Entries of a folder without write permission cannot be deleted, so it must be writable again
    // before anything can clear it. The checks above do not return early, so this line is reached.
    userPresetFolder().setReadOnly(false);
}

TEST_F(VxPresetSerializerTest, TheEightFactoryPresetsHoldTheirTables)
{
    struct Row
    {
        std::string name;
        std::string id;
        std::string description;
    };
    const std::string safe = "Default settings to cut a standard LP with focus on safe playback.";
    const std::string longCut = "Optimized settings to cut a long groove with focus on optimized space usage.";
    const std::string fixed =
        "Default settings with automatic Pitch & Depth control disabled; ideal for Land and Depth Analysis.";
    const std::string single = "Default settings for a standard Seven Inch Single optimized for a safe playback.";
    // The order carries meaning: a row's index is also the index of the factory text and of the
    // column in the tables below, and one more than it is the preset's position. Index 4, the
    // default LP for NAB, is position 5.
    const std::vector<Row> rows{
        {"VMS-80 12\" Default LP (DIN)", "30256889eb9044ea96032b947058f949", safe},
        {"VMS-80 12\" Long Cut (DIN)", "123f621250d34163bdcf62a0ff0b578f", longCut},
        {"VMS-80 12\" Fixed Pitch (DIN)", "f2d3443585ce431691f8f12d7914799b", fixed},
        {"VMS-80 7\" Single (DIN)", "660721356f9f48eeaeb66b4f436ac80a", single},
        {"VMS-80 12\" Default LP (NAB)", "34bd78048263400f9c30fbc06435116f", safe},
        {"VMS-80 12\" Long Cut (NAB)", "878b4181dde9487bba62a90a215fc562", longCut},
        {"VMS-80 12\" Fixed Pitch (NAB)", "275f10bd0e574c17a8e3c077b682ee7e", fixed},
        {"VMS-80 7\" Single (NAB)", "b1bcb2b95ed34b5a91cc38a5b5d11979", single},
    };
    // Text is passed as std::string, because under older rules for std::variant a bare literal
    // would select the bool alternative.
    const auto all = [](Expected value) { return std::vector<Expected>(8, value); };
    // Going through a vector of doubles makes whole numbers such as 8 doubles as well, which the
    // later comparison of alternatives requires.
    const auto numbers = [](std::vector<double> values) { return std::vector<Expected>(values.begin(), values.end()); };
    const auto flags = [](std::vector<bool> values) { return std::vector<Expected>(values.begin(), values.end()); };
    const auto names = [](std::vector<std::string> values) {
        return std::vector<Expected>(values.begin(), values.end());
    };
    // These spellings are the ones the documents contain and are compared letter by letter, so
    // they have to stay as they are.
    const std::string twelve = "TwelveInch", seven = "SevenInch", slow = "ThirtyThree", fast = "FourtyFive";
    // One line for each setting and one column for each preset, in the order of the rows.
    // AutomationEnabled, for example, is false in columns 2 and 6, counted from 0, which are the
    // two fixed-pitch presets. A setting added to the document needs a line here, or the count
    // below no longer agrees.
    const std::vector<std::pair<std::string, std::vector<Expected>>> settings{
        {"LatheModel", all(std::string("VMS80"))},
        {"PitchComputer", all(std::string("VMS80"))},
        {"InputSensitivity", numbers({-6, -6, 0, -6, -6, -6, -6, -6})},
        {"VelocityCalibration", names({"DIN", "DIN", "DIN", "DIN", "NAB", "NAB", "NAB", "NAB"})},
        {"PeakVelocity", numbers({8, 8, 8, 8, 5, 5, 5, 5})},
        {"AutomationEnabled", flags({true, true, false, true, true, true, false, true})},
        {"MinLand", numbers({0.01, 0.005, 0.075, 0.01, 0.01016, 0.00508, 0.0762, 0.00508})},
        {"MinDepthReduction", numbers({0.005, 0.01, 0.005, 0.005, 0.005, 0.01, 0.005, 0.005})},
        {"VerticalOffset", all(0.0)},
        {"LateralOffset", all(0.0)},
        {"AutoEcho", flags({true, false, true, true, true, false, true, true})},
        {"PitchControlAlgorithm", all(std::string("Fast"))},
        {"PitchControlMode", all(std::string("Eco"))},
        {"RecordLayout", names({twelve, twelve, twelve, seven, twelve, twelve, twelve, seven})},
        {"PlaybackSpeed", names({slow, slow, slow, fast, slow, slow, slow, fast})},
        {"LeadInStartDiameter", numbers({297.6, 297.6, 297.6, 172.2, 297.6, 297.6, 297.6, 172.2})},
        {"LeadInEndDiameter", numbers({292.1, 292.1, 292.1, 168.3, 292.1, 292.1, 292.1, 168.3})},
        {"AudioEndDiameter", numbers({120.6, 120.6, 120.6, 108, 120.6, 120.6, 120.6, 108})},
        {"LockOutDiameter", numbers({106.4, 106.4, 106.4, 97.4, 106.4, 106.4, 106.4, 97.4})},
        {"BasicWidth", numbers({0.05, 0.045, 0.05, 0.05, 0.0508, 0.04064, 0.0508, 0.0508})},
        {"SecondWidth", numbers({0.075, 0.07, 0.075, 0.075, 0.06985, 0.06985, 0.06985, 0.0762})},
        {"SafetyGroove", flags({true, true, true, false, true, true, true, false})},
        {"LeadInPitch", numbers({1.2, 1.2, 1.2, 1.2, 1.5875, 1.5875, 1.5875, 1.5875})},
        {"LeadInSecondWidth", flags({true, true, true, false, true, true, true, false})},
        {"LeadInRevolutions", all(2.5)},
        {"MarkerPitch", numbers({1.2, 1.2, 1.2, 1.2, 1.5875, 1.5875, 1.5875, 1.5875})},
        {"MarkerTime", numbers({1.2, 0.9, 1.2, 1.2, 1.2, 0.9, 1.2, 0.9})},
        {"MarkerSecondWidth", flags({true, true, true, false, true, true, true, false})},
        {"LeadOutPitch", numbers({6.4, 6.4, 6.4, 6.4, 6.35, 6.35, 6.35, 6.35})},
        {"LeadOutSecondWidth", flags({true, true, true, false, true, true, true, false})},
        {"IssueSorting", all(std::string("Timestamp"))},
        {"IssueLevelFilter", all(std::string("WarningsAndErrors"))},
        {"GrooveWidthWarningThreshold", numbers({0.025, 0.025, 0.025, 0.025, 0.0254, 0.0254, 0.0254, 0.0254})},
        {"GrooveDepthWarningThreshold", numbers({0.075, 0.075, 0.075, 0.075, 0.0762, 0.0762, 0.0762, 0.0762})},
        {"LandWidthWarningThreshold", numbers({0.01, 0.005, 0.01, 0.01, 0.01016, 0.005, 0.01016, 0.00508})},
        {"StylusVelocityWarningThreshold", numbers({10, 10, 10, 15, 10, 10, 10, 15})},
        {"PreviewStylus", all(std::string("Elliptical"))},
        {"PreviewCartridge", all(std::string("MovingMagnet"))},
    };

    const auto& texts = VxFactoryPresetTexts::getTexts();
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(texts.size(), rows.size());
    for (std::size_t order = 0; order < rows.size(); ++order)
    {
        SCOPED_TRACE("factory preset " + std::to_string(order + 1));
        const std::string text = texts[order];
        // Counts the line feeds that have no carriage return before them. In "{\r\n" the line feed
        // is at 2 with a carriage return at 1 and adds 0; in "a\n" it adds 1. The test for
        // position 0 comes first so that nothing before the start of the text is read.
        std::size_t lone_line_feeds = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            lone_line_feeds += at == 0 || text[at - 1] != '\r' ? 1 : 0;
        EXPECT_EQ(lone_line_feeds, 0u) << "every line ends with CR LF";
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // beginning of the text without scanning the rest.
        EXPECT_EQ(text.rfind("{\r\n  \"preset\": {\r\n", 0), 0u) << "indented by two blanks";

        SerializedItem item;
        // An ASSERT, because the lines below use the item that a failed load would leave null.
        ASSERT_EQ(m_serializer.loadFactoryPresetFromBinaryData(juce::String::fromUTF8(texts[order]), item),
                  FileStatus::Success);
        const auto preset = item->getPresetPtr();
        EXPECT_EQ(preset->getName(), rows[order].name);
        EXPECT_EQ(preset->getId(), VxUuid(juce::String(rows[order].id)));
        EXPECT_EQ(preset->getPositionIndex(), static_cast<std::int32_t>(order + 1));
        EXPECT_EQ(preset->getDescription(), rows[order].description);
        EXPECT_EQ(preset->getPresetType(), PresetType::Factory);
        EXPECT_EQ(item->getFilename(), "No File. Loaded from Memory.");

        // What the item holds, as it writes it again.
        const auto values = settingsOfDocument(documentOf(*item));
        // Equal counts, together with each table key being found below, mean that both sides have
        // the same keys.
        EXPECT_EQ(values.size(), settings.size()) << "every setting of the document is checked";
        for (const auto& [key, expected] : settings)
        {
            SCOPED_TRACE(key);
            // Has to hold before at(), which throws for a missing key.
            ASSERT_EQ(values.count(key), 1u);
            const auto& value = values.at(key);
            // The alternatives must agree before std::get is used, as it throws on the wrong one.
            // It also keeps a flag from passing as a number.
            ASSERT_EQ(value.index(), expected[order].index());
            // Numbers may differ by a few units in the last place, which leaves room for rounding
            // on the way through the item; flags and text must be equal.
            if (std::holds_alternative<double>(value))
                EXPECT_DOUBLE_EQ(std::get<double>(value), std::get<double>(expected[order]));
            else
                EXPECT_EQ(value, expected[order]);
        }
    }
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), IsEmpty());
}
