#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/ProjectHandling/LegacyAssertionRecorder.h"
#include "Source/Components/ProjectHandling/LegacyTestDocuments.h"

#include "Components/ProjectHandling/VxLegacyJsonDocument.h"
#include "Components/ProjectHandling/VxProjectFileVersionHandler.h"
#include "Components/ProjectHandling/VxVersionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Quorvin::Test::LegacyAssertionRecorder;
using Quorvin::Test::writeJsonByPython;
using VX::ProjectHandling::VxLegacyJsonDocument;
using VX::ProjectHandling::VxProjectFileVersionHandler;

namespace
{
class VxProjectFileVersionHandlerTest : public FileHandlerFixture
{
protected:
    struct Outcome
    {
        int version = -1;
        int code = 0;
        std::string value;
        std::string reason;
    };

    // The versions of documents written by Python, or the code and value of the error each raised.
    std::vector<Outcome> versionsOfPython(const std::vector<juce::String>& pythonValues)
    {
        std::vector<std::pair<juce::File, juce::String>> documents;
        for (const auto& pythonValue : pythonValues)
            documents.emplace_back(file("document" + juce::String(documents.size()) + ".json"), pythonValue);
        writeJsonByPython(documents);
        std::vector<Outcome> outcomes;
        for (const auto& document : documents)
            outcomes.push_back(versionOf(document.first));
        return outcomes;
    }

    Outcome versionOf(const juce::File& document)
    {
        Outcome outcome;
        const auto record =
            raisedBy([&] { outcome.version = VxProjectFileVersionHandler::getProjectFileVersion(document); });
        if (record != nullptr)
        {
            outcome.code = static_cast<int>(record->getErrorCode());
            outcome.value = fileNameOf(record);
            outcome.reason = record->getAdditionalText();
        }
        return outcome;
    }
};
} // namespace

TEST_F(VxProjectFileVersionHandlerTest, OlderProjectsReadTheirVersionFromTextOrNumber)
{
    struct Case
    {
        const char* projectVersion;
        int expected;
    };
    const Case cases[] = {
        {"'1.0.0'", 101},   {"'1.0.1'", 101},     {"'1.0.1-beta'", 101}, {"'1.1.0'", 110}, {"'1.1.0.1'", 110},
        {"110", 110},       {"'110'", 110},       {"' 110'", 110},       {"110.9", 110},   {"200", 200},
        {"'200'", 200},     {"200.0", 200},
    };
    std::vector<juce::String> documents;
    for (const auto& testCase : cases)
        documents.push_back(juce::String("{'ProjectVersion': ") + testCase.projectVersion + "}");
    const auto outcomes = versionsOfPython(documents);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        EXPECT_EQ(outcomes[index].code, 0) << cases[index].projectVersion;
        EXPECT_EQ(outcomes[index].version, cases[index].expected) << cases[index].projectVersion;
    }
}

TEST_F(VxProjectFileVersionHandlerTest, UnknownOlderVersionsRaiseTheVersionErrorWithTheirText)
{
    struct Case
    {
        const char* projectVersion;
        const char* value;
    };
    // 4294967496 and 4294967406 are 200 and 110 plus 2^32: a number outside int range is no version at all.
    const Case cases[] = {
        {"'1.2.0'", "1.2.0"},          {"'1.0'", "1.0"},   {"'2.0'", "2.0"},
        {"201", "201"},                {"''", ""},         {"None", ""},
        {"4294967496", "4294967496"},  {"'4294967496'", "4294967496"},
        {"-4294967096", "-4294967096"}, {"'4294967406'", "4294967406"},
    };
    std::vector<juce::String> documents{"{'ProjectVersion': 1e300}"};
    for (const auto& testCase : cases)
        documents.push_back(juce::String("{'ProjectVersion': ") + testCase.projectVersion + "}");
    const auto outcomes = versionsOfPython(documents);
    EXPECT_EQ(outcomes[0].code, 151);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        EXPECT_EQ(outcomes[index + 1].code, 151) << cases[index].projectVersion;
        EXPECT_EQ(outcomes[index + 1].value, cases[index].value) << cases[index].projectVersion;
        EXPECT_EQ(outcomes[index + 1].version, -1) << cases[index].projectVersion;
    }
}

TEST_F(VxProjectFileVersionHandlerTest, CurrentFilesGiveTheClassVersionOfTheirFirstMember)
{
    struct Case
    {
        const char* document;
        int expected;
    };
    const Case cases[] = {
        {"{'project_settings': {'cereal_class_version': 200, 'layout': {}}}", 200},
        {"{'metadata': {'cereal_class_version': 150}, 'other': {'cereal_class_version': 200}}", 150},
        {"{'metadata': {'cereal_class_version': '200'}}", 200},
    };
    // Without a usable class version in the first member the value is "0", whatever later members hold.
    const std::vector<juce::String> unversioned{
        "{'metadata': {'title': 'x'}, 'sides': {'cereal_class_version': 200}}",
        "{'metadata': 200}",
        "{}",
        "[]",
        "[{'cereal_class_version': 200}]",
        "{'metadata': {'cereal_class_version': 4294967496}}",
        "{'metadata': {'cereal_class_version': 1e300}}"};
    std::vector<juce::String> documents;
    for (const auto& testCase : cases)
        documents.push_back(testCase.document);
    documents.insert(documents.end(), unversioned.begin(), unversioned.end());
    const auto outcomes = versionsOfPython(documents);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        EXPECT_EQ(outcomes[index].code, 0) << cases[index].document;
        EXPECT_EQ(outcomes[index].version, cases[index].expected) << cases[index].document;
    }
    for (std::size_t index = 0; index < unversioned.size(); ++index)
    {
        EXPECT_EQ(outcomes[std::size(cases) + index].code, 151) << unversioned[index];
        EXPECT_EQ(outcomes[std::size(cases) + index].value, "0") << unversioned[index];
    }
}

TEST_F(VxProjectFileVersionHandlerTest, FilesThatAreNoJsonRaiseTheParsingErrorWithTheirPath)
{
    const auto document = file("config.json");
    // JSON values other than objects and arrays are no documents either.
    for (const char* text : {"null", "", "{\"ProjectVersion\": ", "not json", "5", "\"1.1.0\""})
    {
        ASSERT_TRUE(document.replaceWithText(text));
        const auto outcome = versionOf(document);
        EXPECT_EQ(outcome.code, 150) << text;
        EXPECT_EQ(outcome.value, document.getFullPathName().toStdString()) << text;
    }
    const auto missing = versionOf(file("missing.json"));
    EXPECT_EQ(missing.code, 150);

    ASSERT_TRUE(document.replaceWithText("null"));
    const auto record = raisedBy([&] { VxProjectFileVersionHandler::getProjectFileVersion(document); });
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getPublicText(),
              "Parsing of project file failed. Not a valid JSON file: " + document.getFullPathName().toStdString());
    ASSERT_TRUE(document.replaceWithText("[]"));
    const auto versionRecord = raisedBy([&] { VxProjectFileVersionHandler::getProjectFileVersion(document); });
    ASSERT_NE(versionRecord, nullptr);
    EXPECT_EQ(versionRecord->getPublicText(), "File version not supported ");
}

// JUCE's JSON reader recurses per level: a document nested far deeper than any project is refused before it
// could exhaust the stack, as the corrupt file it is, naming the nesting: it is JSON all the same. Brackets in texts
// and a nesting a project could have read as usual.
TEST_F(VxProjectFileVersionHandlerTest, DocumentsNestedDeeperThanAnyProjectAreRefusedNamingTheNesting)
{
    const auto document = file("config.json");
    const auto nested = [](int levels) {
        return juce::String::repeatedString("[", levels) + juce::String::repeatedString("]", levels);
    };
    for (const int levels : {257, 100000, 200000})
    {
        ASSERT_TRUE(document.replaceWithText("{\"ProjectVersion\": \"1.1.0\", \"Deep\": " + nested(levels) + "}"));
        const auto refused = versionOf(document);
        EXPECT_EQ(refused.code, 51) << levels;
        EXPECT_EQ(refused.value, document.getFullPathName().toStdString()) << levels;
        EXPECT_EQ(refused.reason, "the document nests deeper than 256 levels") << levels;
    }

    ASSERT_TRUE(document.replaceWithText("{\"ProjectVersion\": \"1.1.0\", \"Deep\": " + nested(200) + ", \"Text\": \"" +
                                         juce::String::repeatedString("[{", 1000) + "\\\"]\"}"));
    const auto outcome = versionOf(document);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.version, 110);
}

// JUCE's JSON reader collected an integer (also the one before a point) in 64 bits and an exponent in 32 without a
// bound, and a longer one overflowed into an ordinary value (1e4294967296 read as 1); after a minus it took
// whatever character came first for a digit. It reads each number only as the C library's value rewritten: a
// document holding a number beyond the range of a double is refused as corrupt, naming why, for it is JSON all the
// same; anything outside its strings that is no JSON token raises the parsing error. Numbers of any length within
// the range, and such texts inside strings, read as usual.
TEST_F(VxProjectFileVersionHandlerTest, DocumentsWithNumbersBeyondADoubleOrNoJsonNumbersAreRefused)
{
    constexpr int beyond = 51;
    constexpr int noJson = 150;
    struct Case
    {
        const char* value;
        int code; // 0: read
    };
    const Case cases[] = {
        {"1e4294967296", beyond},
        {"-.5E+99999999999", noJson},
        {"[0, 2.5e-00000000012345678901]", 0},
        {"18446744073709551617", 0},
        {"9223372036854775808", 0},
        {"-  123456789012345678901.5", noJson},
        {"-x000000000000000001", noJson},
        {"-!000000000000000000", noJson},
        {"-x00000000000000001", noJson},
        {"-!00000000000000000", noJson},
        {"1e999999999", beyond},
        {"-1e400", beyond},
        {"-9223372036854775807", 0},
        {"00000000000000000000000000001", noJson},
        {"1.00000000000000000000000000001e-000000000000001", 0},
        {"0.000000000000000000000000e-325", 0},
        {"0.0000000000000000000001e-2147483630", 0},
        {"\"1e99999999999 and 18446744073709551617\"", 0},
        {"'it\\'s 1e99999999999'", 0},
    };
    const auto document = file("config.json");
    for (const auto& [value, code] : cases)
    {
        ASSERT_TRUE(
            document.replaceWithText("{\"ProjectVersion\": \"1.1.0\", \"Number\": " + juce::String(value) + "}"));
        const auto outcome = versionOf(document);
        EXPECT_EQ(outcome.code, code) << value;
        if (code == 0)
            EXPECT_EQ(outcome.version, 110) << value;
        if (code == beyond)
            EXPECT_EQ(outcome.reason, "the document holds a number beyond the range of a double") << value;
    }
}

// An input a fuzzer found: after "-[" the reader counted 43 and then every zero, and overflowed. A minus before
// anything but a digit starts no number; a text in single quotes, which the reader takes, hides its brackets.
TEST(VxLegacyJsonDocument, AMinusBeforeABracketIsNoNumberAndBracketsInSingleQuotesDoNotNest)
{
    EXPECT_TRUE(VxLegacyJsonDocument::parse("{\"Pro13Inte3456789012345678901umber\": -[000000000001194493417.5]}").isVoid());
    EXPECT_TRUE(VxLegacyJsonDocument::parse("[-[00000000000000001]]").isVoid());
    EXPECT_EQ(VxLegacyJsonDocument::parse("[-1, [-0.5]]")[1][0], juce::var(-0.5));

    const auto deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(VxLegacyJsonDocument::nestsWithin("['\"', " + deep + "]", VxLegacyJsonDocument::MaximumNesting));
    EXPECT_TRUE(VxLegacyJsonDocument::parse("['\"', " + deep + ", '\"']").isVoid());
    EXPECT_TRUE(VxLegacyJsonDocument::nestsWithin("['[[[', \"'\", '\\'[[']", 1));
}

TEST_F(VxProjectFileVersionHandlerTest, NoPathAndFoldersHaveNoVersionAndNoError)
{
    const auto folder = file("project.json");
    ASSERT_TRUE(folder.createDirectory());
    for (const auto& candidate : {juce::File(), folder})
    {
        const auto outcome = versionOf(candidate);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_EQ(outcome.version, 0);
    }
}

TEST(VxProjectFileVersionHandler, VersionTableAndItsStartUpCheck)
{
    const auto& table = VxProjectFileVersionHandler::getVersionData();
    ASSERT_EQ(table.size(), VxProjectFileVersionHandler::version_num);
    EXPECT_EQ(table.at(VX::ProjectHandling::ProjectFileVersion101).m_text, "1.0.1");
    EXPECT_EQ(table.at(VX::ProjectHandling::ProjectFileVersion110).m_text, "1.1.0");
    EXPECT_EQ(table.at(VX::ProjectHandling::ProjectFileVersion200).m_text, "200");
    for (const auto& [key, record] : table)
    {
        EXPECT_EQ(record.m_key, static_cast<int>(key));
        EXPECT_EQ(record.m_number, static_cast<int>(key));
    }
    for (int number : {101, 110, 200})
        EXPECT_TRUE(VxProjectFileVersionHandler::isVersion(number)) << number;
    for (int number : {0, 100, 111, 201})
        EXPECT_FALSE(VxProjectFileVersionHandler::isVersion(number)) << number;
    EXPECT_EQ(VX::ProjectHandling::VxVersionInfo::projectFileVersion, 200);

    {
        LegacyAssertionRecorder recorder;
        VxProjectFileVersionHandler::checkVersionConsistency();
        EXPECT_TRUE(recorder.reports().empty());
    }

    auto withoutCurrent = table;
    withoutCurrent.erase(VX::ProjectHandling::ProjectFileVersion200);
    LegacyAssertionRecorder recorder;
    VxProjectFileVersionHandler::checkVersionConsistency(withoutCurrent);
    ASSERT_EQ(recorder.reports().size(), 2u);
    EXPECT_EQ(recorder.reports()[0].expression, "isVersion(VxVersionInfo::projectFileVersion)");
    EXPECT_EQ(recorder.reports()[1].expression, "version_num == VersionData.size()");
}
