/*
 * Checks the text table from three sides: the source table on disk, the translations served at run
 * time, and the two string resources built into the binary. readSourceTable parses the source file
 * on its own, so its rows can serve as the expected result for translateText and
 * translateEnumValue. The TextTableTest cases need the component that the fixture creates, while
 * the TextTableResources cases parse the embedded data directly and run without it. Several cases
 * also require an empty log, because a failed lookup writes a report.
 */
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Components/ProjectData/VxItemId.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Resources/VxTextIds.h"
#include "TextTranslationFixture.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Sections/Tracks/VxMarkerType.h"

#include <BinaryData.h>
#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace VX::Resources;

namespace
{
// One entry of the source table. The id is kept exactly as written, including a trailing blank,
// since lookups depend on it.
struct TableRow
{
    std::string id;
    juce::String text; // escapes resolved
};

// Reads the source table the build generates from, independently of the generator.
std::vector<TableRow> readSourceTable()
{
    // Binary mode does no line-end translation, so a carriage return in the file would stay in the
    // text. A file that cannot be opened yields no rows, which the row count check in
    // EveryTableIdTranslatesToItsText catches.
    std::ifstream file(QUORVIN_TEXT_ID_TABLE, std::ios::binary);
    std::vector<TableRow> rows;
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        // The first tab ends the id; later tabs belong to the text.
        const auto tab = line.find('\t');
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i)
        {
            // A backslash followed by n becomes a line feed, and before another character it is
            // dropped and that character kept, so two backslashes give one. The bound check keeps
            // a lone backslash at the end of the line as it is.
            if (line[i] == '\\' && i + 1 < line.size())
            {
                ++i;
                text += line[i] == 'n' ? '\n' : line[i];
            }
            else
                text += line[i];
        }
        // The bytes are decoded as UTF-8 after unescaping. This works because a backslash byte
        // never occurs inside a multi-byte UTF-8 sequence.
        rows.push_back({line.substr(0, tab), juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))});
    }
    return rows;
}

// Expected texts with characters beyond ASCII must pass through here, because the plain
// juce::String constructor for char pointers is meant for ASCII.
juce::String utf8(const char* text)
{
    return juce::String::fromUTF8(text);
}

using TextTableTest = TextTranslationFixture;
} // namespace

TEST_F(TextTableTest, EveryTableIdTranslatesToItsText)
{
    const auto rows = readSourceTable();
    // Both counts are pinned, so adding or removing an entry means changing the number here as
    // well. The check is fatal because an empty table would let the loop below pass without
    // testing a thing.
    ASSERT_EQ(rows.size(), 567u);
    ASSERT_EQ(TextIdCount, 567);
    for (const auto& row : rows)
        EXPECT_EQ(translateText(juce::Identifier(row.id)), row.text) << row.id;
    EXPECT_TRUE(m_capture.messages().empty());
}

TEST_F(TextTableTest, TrickyEntriesCarryTheirExactCharacters)
{
    // Covers multi-byte characters, a no-break space, quotes, line feeds, and leading or trailing
    // blanks that a trimming step would lose. The literal for "Normalize to" is split before "1
    // dBFS" because a hex escape takes in every hex digit that follows, so \x93 and 1 would
    // otherwise merge into one escape.
    const std::pair<const juce::Identifier*, const char*> cases[] = {
        {&TextIdEnumVxPlaybackSpeedThirtyThree, "33 \xE2\x85\x93 rpm"},
        {&TextIdMainAnalysisSectionPostAnalysisHint, "Everything's looking clean \xE2\x80\x93\xC2\xA0well done!"},
        {&TextIdEnumVxPreviewStylusElliptical, "Elliptical 8/18 \xC2\xB5m"},
        {&TextIdEnumVxRecordLayoutSevenInch, "7\xE2\x80\xB3 / 17 cm"},
        {&TextIdEnumItemIdExportNormalizeAudio, "Normalize to \xE2\x80\x93" "1 dBFS"},
        {&TextIdDialogButtonsSaveAs, "Save as\xE2\x80\xA6"},
        {&TextIdDialogAlertUseMarkersMessage,
         "\"${Filename}\" contains BWF cue point markers. Do you want to use these markers to split the file "
         "into multiple tracks?"},
        {&TextIdDialogAlertGrooveNeedsProcessing, "Groove needs \nProcessing"},
        {&TextIdErrorProjectReadingDefaultProjectFailed, "Error reading the default project file "},
        {&TextIdErrorProjectFileVersionNotSupported, "File version not supported "},
        {&TextIdMainStatusPresetRename, " Preset renamed\xE2\x80\xA6"},
        {&TextIdMainIssueWriterThreshold, " Warning Threshold"},
        {&TextIdEnumItemIdMinLand, "Minimum Land"},
        {&TextIdEnumVxIssueFixReduceTreble, "Reduce Treble"},
        {&TextIdErrorFileDelete, "Error deleting file: : ${filename}"},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(translateText(*id), utf8(text)) << id->toString();
}

// Misspellings users reported, each with the text its entry carries now under the same id.
TEST_F(TextTableTest, ReportedMisspellingsAreMendedUnderTheirIds)
{
    // The mended part is looked for in the entry of this id, while the misspelling must be absent
    // from the whole table.
    struct Mended
    {
        const char* misspelling;
        const juce::Identifier* id;
        const char* mendedPart;
    };
    // The misspelling that ends in a blank needs it: the correct spelling only doubles the last
    // letter, so without the blank it would match as well.
    const Mended cases[] = {
        {"Diamater", &TextIdDialogAlertLeadInStartDiameterSmallerThanProgramStartDiameterMessage,
         "Lead In Start Diameter needs"},
        {"Pogram", &TextIdDialogAlertProgramStartDiameterSmallerThanProgramEndDiameterMessage,
         "than or equal to Program End Diameter."},
        {"Trebel", &TextIdEnumVxIssueFixReduceTreble, "Reduce Treble"},
        {"regularily", &TextIdErrorGenericInternalError, "If this happens regularly, please"},
        {"Neuman ", &TextIdEnumVxPitchComputerVMS80, "Neumann VSA-80 Control Unit"},
        {"does no longer match", &TextIdDialogAlertGrooveMustUpdateMessage,
         "The groove no longer matches the current track layout."},
    };
    const auto rows = readSourceTable();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.misspelling);
        EXPECT_TRUE(translateText(*c.id).contains(c.mendedPart)) << translateText(*c.id);
        // Searches the source rows rather than the translations, ignoring case, so a misspelling
        // in a different entry is found too.
        for (const auto& row : rows)
            EXPECT_FALSE(row.text.containsIgnoreCase(c.misspelling)) << row.id;
    }
}

TEST_F(TextTableTest, IdWithTrailingBlankIsFoundOnlyWithIt)
{
    // The blank is part of the key, so the generated constant finds the entry and the same name
    // without the blank is an unknown id, giving an empty text and a report.
    EXPECT_EQ(TextIdErrorProjectReadingDefaultProjectFailed.toString(),
              "TextIdErrorProjectReadingDefaultProjectFailed ");
    EXPECT_EQ(translateText(juce::Identifier("TextIdErrorProjectReadingDefaultProjectFailed")), "");
    EXPECT_TRUE(m_capture.contains("Translation failed for key TextIdErrorProjectReadingDefaultProjectFailed ("));
}

TEST_F(TextTableTest, ConstantsWithoutTableEntry)
{
    EXPECT_EQ(TextIdEmpty.toString(), "TextIdEmpty");
    EXPECT_EQ(not_defined_text_id.toString(), "not_defined_text_id");
    // The second argument is what juce::translate returns when the key has no mapping, so getting
    // "missing" back proves that the constant exists without an entry.
    EXPECT_EQ(juce::translate("TextIdEmpty", "missing"), "missing");
    EXPECT_EQ(juce::translate("not_defined_text_id", "missing"), "missing");
}

TEST(TextTableResources, JuceParsesEveryLineOfBothTables)
{
    const auto english = juce::String::fromUTF8(BinaryData::en_strings, BinaryData::en_stringsSize);
    const auto placeholder = juce::String::fromUTF8(BinaryData::xx_strings, BinaryData::xx_stringsSize);
    // False keeps the keys case-sensitive. A line the parser skips, or a key that occurs twice,
    // would make the mapping smaller than TextIdCount.
    const juce::LocalisedStrings englishTable(english, false);
    const juce::LocalisedStrings placeholderTable(placeholder, false);

    EXPECT_EQ(englishTable.getMappings().size(), TextIdCount);
    EXPECT_EQ(placeholderTable.getMappings().size(), TextIdCount);
    // Equal key lists, order included, mean that both resources were written from the same ids in
    // the same sequence.
    EXPECT_EQ(englishTable.getMappings().getAllKeys(), placeholderTable.getMappings().getAllKeys());
    for (const auto& value : placeholderTable.getMappings().getAllValues())
        EXPECT_EQ(value, "XXXX");
}

// Checks the raw bytes, which the parsing test above cannot do because the parser hides line ends.
TEST(TextTableResources, FilesUseCrLfWithoutByteOrderMark)
{
    for (const auto& [data, size] : {std::pair{BinaryData::en_strings, BinaryData::en_stringsSize},
                                     std::pair{BinaryData::xx_strings, BinaryData::xx_stringsSize}})
    {
        const std::string bytes(data, static_cast<std::size_t>(size));
        EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        std::size_t lineFeeds = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n')
            {
                ++lineFeeds;
                EXPECT_EQ(bytes[i - 1], '\r');
            }
        // One line feed per entry leaves no room for header or blank lines, and line breaks within
        // a text have to be stored escaped.
        EXPECT_EQ(lineFeeds, static_cast<std::size_t>(TextIdCount));
    }
}

namespace
{
// Every value of an enumeration shows as its table text, or as its key when the table has none.
template <typename Enum>
std::vector<std::string> keysWithoutText(const std::map<std::string, juce::String>& table, int first, int last,
                                         const std::string& typeName)
{
    // Collects the names of the values that have no entry, so the caller can compare them with its
    // list. Both bounds are inclusive. The type name is passed as text because it forms part of
    // the key.
    std::vector<std::string> missing;
    for (int value = first; value <= last; ++value)
    {
        const auto name = std::string(getEnumValueName(static_cast<Enum>(value)));
        // Numbers without an enumerator have an empty name and are skipped, so a range may contain
        // gaps, such as 80 among the command identifiers.
        if (name.empty())
            continue;
        // For example, type VxPlaybackSpeed and name Custom give TextIdEnumVxPlaybackSpeedCustom.
        const auto key = "TextIdEnum" + typeName + name;
        const auto found = table.find(key);
        const auto shown = translateEnumValue(static_cast<Enum>(value));
        if (found == table.end())
        {
            EXPECT_EQ(shown, juce::String(key));
            missing.push_back(name);
        }
        else
            EXPECT_EQ(shown, found->second) << key;
    }
    return missing;
}
} // namespace

TEST_F(TextTableTest, EnumerationValuesWithoutTextAreExactlyTheListedOnes)
{
    std::map<std::string, juce::String> table;
    for (const auto& row : readSourceTable())
        table.emplace(row.id, row.text);

    using namespace VX::Data;
    using testing::ElementsAre;
    using testing::IsEmpty;
    // The ranges are written by hand, so a new enumerator past the upper bound goes unchecked
    // until the bound is raised. Giving one of the listed values a text also fails the test until
    // its name is taken off the list.
    EXPECT_THAT(keysWithoutText<ItemId>(table, 0, 118, "ItemId"),
                testing::UnorderedElementsAre(
                    "NotSet", "UnitTestType", "ProjectId", "ProjectPresetTitle", "ProjectPresetId",
                    "ProjectSettingsMatchPreset", "SideLabel", "AudioSampleCount", "UsedCapacity", "TrackTitle",
                    "MasterFile", "StartSample", "StopSample", "SampleCount", "EffectId", "EffectEnabled",
                    "EffectType", "IssueParameter", "IssueLevel", "IssueCause", "IssueFix", "IssuePeakSample",
                    "IssuePeakValue", "IssueWeight", "DisplayUnitsExportIssues", "RecentProjects",
                    "ScopeViewShowDetails", "ScopeViewShowLegend", "ScopeViewShowRuler", "ScopeViewRulerZoomFactor",
                    "WindowSizeWidth", "WindowSizeHeight", "WindowPositionX", "WindowPositionY"));
    EXPECT_THAT(keysWithoutText<VxLatheModel>(table, 0, 3, "VxLatheModel"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxPitchComputer>(table, 0, 6, "VxPitchComputer"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxVelocityCalibration>(table, 0, 2, "VxVelocityCalibration"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxRecordLayout>(table, 0, 3, "VxRecordLayout"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxPlaybackSpeed>(table, 0, 2, "VxPlaybackSpeed"), ElementsAre("Custom"));
    EXPECT_THAT(keysWithoutText<VxPitchControlAlgorithm>(table, 0, 1, "VxPitchControlAlgorithm"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxPitchControlMode>(table, 0, 1, "VxPitchControlMode"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxIssueFilter>(table, 0, 2, "VxIssueFilter"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxIssueSorting>(table, 0, 1, "VxIssueSorting"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxIssueLevel>(table, 0, 4, "VxIssueLevel"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxAnalysisParameter>(table, 0, 3, "VxAnalysisParameter"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxEffectId>(table, 0, 9, "VxEffectId"), ElementsAre("Unknown"));
    EXPECT_THAT(keysWithoutText<VxExportIssueFormat>(table, 0, 1, "VxExportIssueFormat"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxExportAudioFormat>(table, 0, 2, "VxExportAudioFormat"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxDisplayUnits>(table, 0, 1, "VxDisplayUnits"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxGeneratorMode>(table, 0, 3, "VxGeneratorMode"), IsEmpty());
    EXPECT_THAT(keysWithoutText<VxMarkerType>(table, 0, 1, "VxMarkerType"), IsEmpty());
    // Starts at 1, unlike the other ranges.
    EXPECT_THAT(keysWithoutText<VX::UI::VxCommandIdentifier>(table, 1, 89, "VxCommandIdentifier"),
                testing::UnorderedElementsAre("ShowGrooveStatistics", "END_PRODUCTION_MENU_ITEMS",
                                              "TestStartTestDialog", "TestStopTest", "DebugSettingsDialog",
                                              "TestEffectDialog", "TestShowCrashLogDialog", "TestRaiseAssert",
                                              "TestThrowStdException", "TestRaiseDebugBreak",
                                              "TestRaiseExceptionMainThread", "TestRaiseExceptionPoolThread"));
    // Falling back to the key is a normal result for an enumeration value and must not be
    // reported, in contrast to an unknown id given to translateText.
    EXPECT_TRUE(m_capture.messages().empty());
}
