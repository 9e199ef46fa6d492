/*
 * Pins down how a preset record behaves: when it counts as valid, what its clones keep, which type
 * queries it matches, and how its hash and log line are made from its fields. The tests build
 * records on the stack, change them through the setters and compare what the getters return.
 * Failed assertions of the code under test are read back from the fixture's log capture, so a test
 * can demand none at all or an exact list. Expected hashes are computed by a separate recipe from
 * the test support instead of being stored as numbers.
 */
#include "PresetTestSupport.h"

#include "Components/Presets/VxPreset.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using VX::Preset::PresetType;
using VX::Preset::VxPreset;
using VX::Util::VxUuid;

namespace
{
// GoogleTest builds a new fixture object for each test, so captured expressions do not carry over.
// The mode changer is declared first and is therefore constructed before the capture and destroyed
// after it, which keeps assertions enabled for as long as the log is recorded.
class VxPresetTest : public testing::Test
{
protected:
    VX::Util::VxTemporaryAssertionModeChanger m_mode{VX::Util::VxAssertionMode::AssertionsEnabled};
    Quorvin::Test::LogCapture m_log;
};

// Fixed because the expected texts depend on it: the hash takes its dashed form, and the log line
// shows its first and last four digits, 3025...f949.
const VxUuid knownPresetId(juce::String("30256889eb9044ea96032b947058f949"));
} // namespace

TEST_F(VxPresetTest, ARecordFromANameIsAnUnplacedUserPresetAndInvalidUntilPlaced)
{
    VxPreset preset("Lacquer");
    EXPECT_EQ(preset.getName(), "Lacquer");
    EXPECT_EQ(preset.getDescription(), "");
    EXPECT_NE(preset.getId(), VxUuid());
    // Two records with the same name must differ in id, so the id cannot be derived from the name.
    EXPECT_NE(preset.getId(), VxPreset("Lacquer").getId());
    EXPECT_EQ(preset.getPresetType(), PresetType::User);
    EXPECT_FALSE(preset.isModified());
    EXPECT_FALSE(preset.isDefaultPreset());
    EXPECT_EQ(preset.getPositionIndex(), -1);
    EXPECT_FALSE(preset.isValid());

    // The place was all that was missing: index 0 already counts as one, and the same record turns
    // valid.
    preset.setPositionIndex(0);
    EXPECT_TRUE(preset.isValid());
    // Asking an invalid record for its validity is a plain query and must not raise an assertion.
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetTest, ValidityNeedsANameABoundedDescriptionAnIdAndAPlace)
{
    struct Case
    {
        std::string name;
        std::function<void(VxPreset&)> change;
        bool valid;
    };
    // The description's limit lies between 65534 and 65535 bytes. It does not apply to the name,
    // which passes with 70000 bytes.
    const std::vector<Case> cases{
        {"placed", [](VxPreset&) {}, true},
        {"description of 65534 bytes", [](VxPreset& p) { p.setDescription(std::string(65534, 'd')); }, true},
        {"description of 65535 bytes", [](VxPreset& p) { p.setDescription(std::string(65535, 'd')); }, false},
        {"nil id", [](VxPreset& p) { p.setId(VxUuid()); }, false},
        {"long name", [](VxPreset& p) { p.setName(std::string(70000, 'n')); }, true},
        {"factory", [](VxPreset& p) { p.setPresetType(PresetType::Factory); }, true},
        {"modified default", [](VxPreset& p) { p.setModified(true); p.setIsDefaultPreset(true); }, true},
    };
    for (const auto& test_case : cases)
    {
        // Each row starts from a record that is already valid, so a false result can only come
        // from that row's change.
        VxPreset preset("Lacquer");
        preset.setPositionIndex(2);
        test_case.change(preset);
        EXPECT_EQ(preset.isValid(), test_case.valid) << test_case.name;
    }

    VxPreset unnamed;
    unnamed.setPositionIndex(0);
    EXPECT_FALSE(unnamed.isValid()) << "a record of the loader stays invalid until it has a name";
    // The name is enough to complete the record, which shows that the default constructor has
    // already given it an id that is not nil.
    unnamed.setName("Loaded");
    EXPECT_TRUE(unnamed.isValid());
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetTest, RefusedNamesAndIndicesAreReportedAndTheIndexIsStoredAllTheSame)
{
    VxPreset preset("Lacquer");
    preset.setPositionIndex(-1);
    EXPECT_EQ(preset.getPositionIndex(), -1);
    preset.setName("");
    VxPreset nameless{std::string()};
    // The match is exact and in call order: one report from setPositionIndex, one from setName and
    // one from the constructor, which checks its own parameter. The run continues after each of
    // them.
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log),
                testing::ElementsAre("index >= 0", "name.size() > 0", "preset_name.size() > 0"));
}

TEST_F(VxPresetTest, ACloneKeepsTheIdentityOrBecomesAnUnplacedUserCopy)
{
    // Type, marks, position, id and description are all moved away from what a fresh record holds,
    // so a clone that drops or resets one of them is noticed.
    VxPreset factory("VMS-80 12\" Default LP (DIN)");
    factory.setDescription("Default settings to cut a standard LP.");
    factory.setId(knownPresetId);
    factory.setPresetType(PresetType::Factory);
    factory.setModified(true);
    factory.setIsDefaultPreset(true);
    factory.setPositionIndex(3);

    struct Case
    {
        bool keep_identity;
        bool same_id;
        PresetType type;
        bool is_default;
        int position;
    };
    // With its identity kept, a clone has the same id, type, default mark and position 3. Without
    // it, the clone gets a new id, becomes a User preset, loses the default mark and returns to
    // position -1. Name, description and modified mark are carried over either way.
    for (const auto& test_case : {Case{true, true, PresetType::Factory, true, 3}, Case{false, false, PresetType::User, false, -1}})
    {
        const auto copy = factory.clone(test_case.keep_identity);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getName(), factory.getName());
        EXPECT_EQ(copy->getDescription(), factory.getDescription());
        EXPECT_TRUE(copy->isModified());
        EXPECT_EQ(copy->getId() == knownPresetId, test_case.same_id);
        EXPECT_NE(copy->getId(), VxUuid());
        EXPECT_EQ(copy->getPresetType(), test_case.type);
        EXPECT_EQ(copy->isDefaultPreset(), test_case.is_default);
        EXPECT_EQ(copy->getPositionIndex(), test_case.position);
        EXPECT_EQ(copy->getHash() == factory.getHash(), test_case.keep_identity);
    }
    EXPECT_EQ(factory.getId(), knownPresetId) << "the original keeps its identity";
    EXPECT_EQ(factory.getPositionIndex(), 3);

    VxPreset unplaced("Unplaced");
    const auto copy = unplaced.clone(true);
    // Cloning an invalid record is reported but still returns a copy. The single entry also proves
    // that the two clones of the valid factory preset reported nothing.
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), testing::ElementsAre("isValid()"));
    EXPECT_NE(copy, nullptr);
}

TEST_F(VxPresetTest, TypeQueriesMatchTheirOwnKindAndBoth)
{
    VxPreset user("User");
    VxPreset factory("Factory");
    factory.setPresetType(PresetType::Factory);
    EXPECT_TRUE(user.isOfType(PresetType::User));
    // Both serves as a query value here: a User and a Factory record each match it besides their
    // own type.
    EXPECT_TRUE(user.isOfType(PresetType::Both));
    EXPECT_FALSE(user.isOfType(PresetType::Factory));
    EXPECT_TRUE(factory.isOfType(PresetType::Factory));
    EXPECT_TRUE(factory.isOfType(PresetType::Both));
    EXPECT_FALSE(factory.isOfType(PresetType::User));
    EXPECT_FALSE(user.isOfType(static_cast<PresetType>(3)));
    EXPECT_TRUE(factory.isFactoryPreset());
    EXPECT_FALSE(user.isFactoryPreset());
}

TEST_F(VxPresetTest, TheHashFoldsTextsDashedIdKindMarksAndPosition)
{
    // A byte above 0x7f takes part as a negative character.
    VxPreset preset("Schneidekopf \xc3\x84");
    preset.setDescription("Half speed");
    preset.setId(knownPresetId);
    preset.setPresetType(PresetType::Factory);
    preset.setIsDefaultPreset(true);
    preset.setPositionIndex(7);

    // Folds name, description, dashed id, type, modified mark, default mark and position, in that
    // order; each text is hashed by itself first. Id, type and default mark are constants, so the
    // recipe fits only a Factory default preset with knownPresetId.
    const auto recipe = [](const VxPreset& record, bool modified) {
        return Quorvin::Test::SettingsHashRecipe()
            .fold(Quorvin::Test::presetTextRecipe(record.getName()))
            .fold(Quorvin::Test::presetTextRecipe(record.getDescription()))
            .fold(Quorvin::Test::presetTextRecipe("30256889-eb90-44ea-9603-2b947058f949"))
            .foldInt(1)
            .foldInt(modified ? 1 : 0)
            .foldInt(1)
            .foldInt(record.getPositionIndex())
            .value();
    };
    EXPECT_EQ(preset.getHash(), recipe(preset, false));

    const auto unmodified = preset.getHash();
    // The hash has been read once before this change, so a value cached at the first call would
    // fail the next check.
    preset.setModified(true);
    EXPECT_EQ(preset.getHash(), recipe(preset, true));
    EXPECT_NE(preset.getHash(), unmodified) << "records differing only in the modified mark";

    VxPreset unplaced("Schneidekopf \xc3\x84");
    unplaced.setId(knownPresetId);
    // Empty and zero fields are folded too: the empty description, then 0 for the User type and
    // for each of the two marks, and -1 for the missing place.
    const auto unplacedHash = Quorvin::Test::SettingsHashRecipe()
                                  .fold(Quorvin::Test::presetTextRecipe(unplaced.getName()))
                                  .fold(Quorvin::Test::presetTextRecipe(""))
                                  .fold(Quorvin::Test::presetTextRecipe("30256889-eb90-44ea-9603-2b947058f949"))
                                  .foldInt(0)
                                  .foldInt(0)
                                  .foldInt(0)
                                  .foldInt(-1)
                                  .value();
    EXPECT_EQ(unplaced.getHash(), unplacedHash);
}

TEST_F(VxPresetTest, TheLogLinePadsOrCutsTheNameToThirtyCharacters)
{
    VxPreset shortName("Default8");
    shortName.setId(knownPresetId);
    shortName.setPositionIndex(3);
    shortName.setIsDefaultPreset(true);
    // The 8 characters of the name are filled up with 22 spaces to 30. The position is
    // right-aligned in four columns, and a dash stands for a mark that is not set.
    EXPECT_EQ(shortName.toString(),
              "Default8" + std::string(22, ' ') + ", Id: 3025...f949, Pos:    3, Type/Mod./Def.: U/-/D");

    // 40 characters long, so the last ten, from u to D, are cut off. The position 1002 fills its
    // four columns completely.
    VxPreset longName("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    longName.setId(knownPresetId);
    longName.setPositionIndex(1002);
    longName.setPresetType(PresetType::Factory);
    longName.setModified(true);
    EXPECT_EQ(longName.toString(),
              "0123456789abcdefghijklmnopqrst, Id: 3025...f949, Pos: 1002, Type/Mod./Def.: F/M/-");

    VxPreset unplaced("Unplaced");
    unplaced.setId(knownPresetId);
    EXPECT_THAT(unplaced.toString(), testing::HasSubstr(", Pos:   -1, "));
}
