/*
 * Pins down how the translation handler looks up ids, fills ${name} placeholders and reports
 * failures. A lookup or replacement that fails returns an empty text and logs one translation
 * line, so most cases check the returned text and the captured lines together. Replacement runs
 * through the pairs in list order and then rejects a text that still holds a placeholder; strict
 * mode adds checks on the pairs themselves. The last cases cover the component's lifetime: double
 * registration, use after destruction and creation anew.
 */
#include "Components/ProjectData/VxItemId.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Exception/OstrelException.h"
#include "Resources/VxTextIds.h"
#include "TextTranslationFixture.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Sections/Tracks/VxMarkerType.h"

#include <gmock/gmock.h>

using namespace VX::Resources;
using Ostrel::Lib::Exception::OstrelException;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{
class TextTranslationTest : public TextTranslationFixture
{
protected:
    // Asks the registry on each call instead of keeping a reference. The result is valid only
    // while the fixture's component is created, that is between SetUp and TearDown.
    static VxITextTranslationHandler& handler()
    {
        return *InterfaceManager::getTypedInterface<VxITextTranslationHandler>();
    }

    // Goes to the handler directly because translateAndReplaceSingle takes one pair and is called
    // without a strict flag.
    juce::String replace(const juce::Identifier& id, VxTextReplacementList pairs, bool strict = false)
    {
        return handler().translateAndReplace(id, std::move(pairs), strict);
    }

    // The translation's own lines, without the assertion reports that follow each failure.
    std::vector<std::string> translationLines() const
    {
        std::vector<std::string> lines;
        for (const auto& message : m_capture.messages())
            if (message.find("[TextTransl]") != std::string::npos)
                lines.push_back(message);
        return lines;
    }
};
} // namespace

TEST_F(TextTranslationTest, EmptyIdGivesEmptyTextWithoutReport)
{
    // TextIdEmpty has no table entry, yet translate accepts it as a deliberate empty text and
    // stays silent.
    EXPECT_EQ(handler().translate(TextIdEmpty), "");
    EXPECT_EQ(translateText(TextIdEmpty), "");
    EXPECT_THAT(translationLines(), IsEmpty());
}

TEST_F(TextTranslationTest, EmptyIdFailsWhenReplacing)
{
    // Replacing has no such exception: the same id counts as a failed lookup. KeyEmpty is 0
    // because the key is the string "TextIdEmpty", which is not itself empty.
    EXPECT_EQ(replace(TextIdEmpty, {}), "");
    EXPECT_THAT(translationLines(),
                ElementsAre(EndsWith("Translation failed for key TextIdEmpty (KeyEmpty:0, ValueEmpty:1, "
                                     "TranslationFailed:1, OldReplacementSign:0)")));
}

TEST_F(TextTranslationTest, UnknownIdsFailWithTheirFlags)
{
    // The first id differs from a real one only in case, the second only by an added X, so lookup
    // must be exact in both respects.
    EXPECT_EQ(translateText(juce::Identifier("textiddialogabouttitle")), "");
    EXPECT_EQ(translateText(juce::Identifier("TextIdDialogAboutTitleX")), "");
    EXPECT_THAT(translationLines(),
                ElementsAre(EndsWith("Translation failed for key textiddialogabouttitle (KeyEmpty:0, ValueEmpty:1, "
                                     "TranslationFailed:1, OldReplacementSign:0)"),
                            HasSubstr("Translation failed for key TextIdDialogAboutTitleX (")));
    EXPECT_THAT(translationLines()[0], HasSubstr("[TextTransl]"));
}

TEST_F(TextTranslationTest, TranslateLeavesPlaceholders)
{
    // Only the replacing calls look for leftover placeholders; plain translation hands them
    // through without a report.
    EXPECT_EQ(translateText(TextIdErrorFileNotFound), "File not found: ${filename}");
    EXPECT_THAT(translationLines(), IsEmpty());
}

TEST_F(TextTranslationTest, SinglePlaceholderIsReplaced)
{
    EXPECT_EQ(translateAndReplaceSingle(TextIdDialogAlertDeletePresetMessage, {"Preset", "Warm"}),
              "Are you sure you want to delete \"Warm\"?\nThis cannot be undone.");
    // Eight characters cover both quotes, the five letters of a.wav and the blank after them. This
    // entry spells its placeholder Filename, while the file errors use filename.
    EXPECT_EQ(translateAndReplaceSingle(TextIdDialogAlertUseMarkersMessage, {"Filename", "a.wav"}).substring(0, 8),
              "\"a.wav\" ");
    EXPECT_THAT(translationLines(), IsEmpty());
}

TEST_F(TextTranslationTest, PlaceholderNamesAreCaseSensitive)
{
    // The pair matches nothing and is passed over, so the failure comes from the final check that
    // finds ${filename} still in the text.
    EXPECT_EQ(translateAndReplaceSingle(TextIdErrorFileNotFound, {"Filename", "a.wav"}), "");
    EXPECT_THAT(translationLines(),
                ElementsAre(EndsWith("Variable in translated string not replaced. Key:TextIdErrorFileNotFound, "
                                     "TranslatedValue:File not found: ${filename}")));
}

TEST_F(TextTranslationTest, EmptyListWithoutStrictFailsOnTheRemainingPlaceholder)
{
    EXPECT_EQ(replace(TextIdErrorFileNotFound, {}), "");
    EXPECT_THAT(translationLines(), ElementsAre(HasSubstr("Variable in translated string not replaced.")));
}

TEST_F(TextTranslationTest, PairsApplyInListOrder)
{
    // A value may bring in a placeholder that a later pair fills, never an earlier one.
    EXPECT_EQ(replace(TextIdErrorFileNotFound, {{"filename", "${directory}"}, {"directory", "x"}}),
              "File not found: x");
    EXPECT_THAT(translationLines(), IsEmpty());

    // Here the directory pair runs first and finds nothing. The filename pair then brings in
    // ${directory}, no pair is left to fill it, and the final check fails.
    EXPECT_EQ(replace(TextIdErrorFileNotFound, {{"directory", "x"}, {"filename", "${directory}"}}), "");
    EXPECT_THAT(translationLines(), ElementsAre(HasSubstr("TranslatedValue:File not found: ${directory}")));
}

TEST_F(TextTranslationTest, EveryOccurrenceIsReplaced)
{
    // The first pair puts two more ${version_got} into the text, so the last pair has three places
    // to fill: 1|1 and the one in the final line.
    EXPECT_EQ(replace(TextIdErrorFileVersionMismatch,
                      {{"filename", "${version_got}|${version_got}"}, {"version_expected", "2"}, {"version_got", "1"}}),
              "Version mismatch\nFile : 1|1\nVersion expected:2\nVersion got:1");
}

TEST_F(TextTranslationTest, ValueIsNotSearchedInItsOwnPass)
{
    // The inserted value is not scanned again, otherwise this pair would never finish. The
    // placeholder it leaves behind then fails the final check.
    EXPECT_EQ(replace(TextIdErrorFileNotFound, {{"filename", "${filename}"}}), "");
    EXPECT_THAT(translationLines(), ElementsAre(HasSubstr("Variable in translated string not replaced.")));
}

TEST_F(TextTranslationTest, UnusedPairIsIgnoredWithoutStrict)
{
    EXPECT_EQ(replace(TextIdErrorFileNotFound, {{"Preset", "p"}, {"filename", "f"}}), "File not found: f");
    EXPECT_EQ(replace(TextIdDialogButtonsOk, {{"Preset", "p"}}), "Ok");
    // Without strict an empty value is valid and simply removes the placeholder.
    EXPECT_EQ(replace(TextIdErrorFileNotFound, {{"filename", ""}}), "File not found: ");
    EXPECT_THAT(translationLines(), IsEmpty());
}

TEST_F(TextTranslationTest, FailedReplacementsGiveTheEmptyText)
{
    struct Case
    {
        VxTextReplacementList pairs;
        bool strict;
        const char* logLine;
    };
    // An empty list, an empty value and a pair without effect are failures in strict mode. An
    // empty variable name fails without strict too. In the last case the value itself contains
    // ${x}, so a file name of that form is enough to make the whole message come back empty.
    const Case cases[] = {
        {{}, true, "No variables passed for replacing for key TextIdErrorFileNotFound"},
        {{{"", "x"}}, false, "Variable key empty. Key:TextIdErrorFileNotFound"},
        {{{"filename", ""}}, true, "Variable value empty. Key:TextIdErrorFileNotFound, VarKey:filename"},
        {{{"filename", "f"}, {"Preset", "p"}},
         true,
         "Replacement pair has no effect, key not found or value empty. Key:TextIdErrorFileNotFound, "
         "VarKey:Preset, VarValue:p"},
        {{{"filename", "C:/${x}.wav"}}, false,
         "Variable in translated string not replaced. Key:TextIdErrorFileNotFound, TranslatedValue:File not "
         "found: C:/${x}.wav"},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so exactly one line is expected every time.
        m_capture.clear();
        EXPECT_EQ(replace(TextIdErrorFileNotFound, c.pairs, c.strict), "") << c.logLine;
        EXPECT_THAT(translationLines(), ElementsAre(EndsWith(c.logLine)));
    }
}

TEST_F(TextTranslationTest, StrictReplacementSucceedsWhenEveryPairApplies)
{
    EXPECT_EQ(replace(TextIdMainSideInfoLabelUsedInfoMultipleIssue, {{"Percent", "42"}, {"IssueCount", "7"}}, true),
              "42% used\n7 issues");
    EXPECT_THAT(translationLines(), IsEmpty());
}

TEST_F(TextTranslationTest, EnumerationValuesShowTheirTextOrTheirKey)
{
    using namespace VX::Data;
    EXPECT_EQ(translateEnumValue(VxLatheModel::Kestrane), "Kestrane [internal]");
    EXPECT_EQ(translateEnumValue(VxPlaybackSpeed::Custom), "TextIdEnumVxPlaybackSpeedCustom");
    // The numbers 7 and -1 have no enumerator, so the name is empty and the key ends after the
    // type name. The same happens for 119, one past the last ItemId, and for 80, a gap among the
    // commands.
    EXPECT_EQ(translateEnumValue(static_cast<VxLatheModel>(7)), "TextIdEnumVxLatheModel");
    EXPECT_EQ(translateEnumValue(static_cast<VxLatheModel>(-1)), "TextIdEnumVxLatheModel");
    EXPECT_EQ(translateEnumValue(ItemId::NotSet), "TextIdEnumItemIdNotSet");
    EXPECT_EQ(translateEnumValue(ItemId::AudioGain), "Gain");
    EXPECT_EQ(translateEnumValue(ItemId::DebugGrooveCount), "Groove Count");
    EXPECT_EQ(translateEnumValue(static_cast<ItemId>(119)), "TextIdEnumItemId");
    EXPECT_EQ(translateEnumValue(VX::UI::ProjectOpen), juce::String::fromUTF8("Open\xE2\x80\xA6"));
    EXPECT_EQ(translateEnumValue(VX::UI::ShowGrooveStatistics), "TextIdEnumVxCommandIdentifierShowGrooveStatistics");
    EXPECT_EQ(translateEnumValue(static_cast<VX::UI::VxCommandIdentifier>(80)), "TextIdEnumVxCommandIdentifier");
    EXPECT_EQ(translateEnumValue(VX::UI::TestRaiseExceptionPoolThread),
              "TextIdEnumVxCommandIdentifierTestRaiseExceptionPoolThread");
    EXPECT_EQ(translateEnumValue(VxMarkerType::LeadOut), "Lead Out");
    // Neither missing texts nor values without an enumerator are reported.
    EXPECT_THAT(translationLines(), IsEmpty());
}

TEST_F(TextTranslationTest, SecondCreationWithoutDestructionFails)
{
    // The fixture has already registered a handler, so this one has to be refused.
    VX::Lifecycle::VxComponent_TextTranslationHandler second;
    EXPECT_EQ(static_cast<int>(second.getComponentId()), 6);
    try
    {
        second.create();
        FAIL() << "expected the registry to refuse a second handler";
    }
    catch (const OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Interface already registered.");
    }
    // The refused creation must leave the first handler registered and working.
    EXPECT_EQ(translateText(TextIdDialogButtonsOk), "Ok");
}

// Uses no fixture, because it has to reach a state in which no handler is registered.
TEST(TextTranslationLifecycle, HelpersNeedARegisteredHandlerAndTheTableOutlivesIt)
{
    VX::Lifecycle::VxComponent_TextTranslationHandler component;
    component.create();
    component.destroy();

    EXPECT_TRUE(VX::Lifecycle::VxComponent_TextTranslationHandler::isEnglishTableInstalled());
    // juce::translate reads the process-wide mappings that the component installed, and these stay
    // after destroy. The helpers need the registered handler and therefore throw, even though the
    // texts are still there.
    EXPECT_EQ(juce::translate("TextIdDialogButtonsOk"), "Ok");
    EXPECT_THROW(translateText(TextIdDialogButtonsOk), OstrelException);
    EXPECT_THROW(translateAndReplaceSingle(TextIdErrorFileNotFound, {"filename", "f"}), OstrelException);
    EXPECT_THROW(translateEnumValue(VX::Data::VxLatheModel::VMS80), OstrelException);

    // Creating again after destroy succeeds, unlike a second creation while the first handler is
    // still registered.
    component.create();
    EXPECT_EQ(translateText(TextIdDialogButtonsOk), "Ok");
    component.destroy();
}

TEST_F(TextTranslationTest, EachFailureIsFollowedByItsAssertionReport)
{
    EXPECT_EQ(handler().translate(juce::Identifier("TextIdNoSuchText")), "");
    // A string literal is never null, so its negation is always false and the assertion's
    // expression doubles as the message. Such reports lack the [TextTransl] mark, which is how
    // translationLines leaves them out.
    EXPECT_TRUE(m_capture.contains("Expression failed     : !\"Translation failed.\""));
    EXPECT_TRUE(m_capture.contains("VX::Resources::VxTextTranslationHandler::translate()"));
}
