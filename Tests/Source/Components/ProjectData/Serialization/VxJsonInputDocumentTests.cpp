#include "JsonTestSupport.h"

#include "Components/ProjectData/Serialization/VxJsonInputDocument.h"
#include "Components/ProjectData/Serialization/VxJsonNumberCanonicalizer.h"
#include "Components/ProjectHandling/VxLegacyJsonDocument.h"

#include <cereal/archives/json.hpp>
#include <gmock/gmock.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using VX::Data::VxJsonInputDocument;
using VX::Data::VxJsonNumberCanonicalizer;
using VX::ProjectHandling::VxLegacyJsonDocument;
using Dialect = VX::Data::VxJsonNumberCanonicalizer::Dialect;

namespace
{
// The number as the C library reads it.
double cLibraryValueOfNumber(const std::string& number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

// The value the documents' reader gives for the number as a member read into a double; none when it refuses the
// document.
std::optional<double> documentDoubleOf(const std::string& number)
{
    try
    {
        double value = 0.0;
        VxJsonInputDocument("{\"value\": " + number + "}").read([&value](cereal::JSONInputArchive& archive) {
            archive(cereal::make_nvp("value", value));
        });
        return value;
    }
    catch (const cereal::Exception&)
    {
        return std::nullopt;
    }
}

// The value the older projects' reader gives for the number as the only item of an array; void when it refuses.
juce::var legacyValueOf(const std::string& number)
{
    const auto document = VxLegacyJsonDocument::parse("[" + number + "]");
    return document.isArray() ? document[0] : juce::var();
}

// n digits, the first not zero, repeating and not all alike.
std::string digitRun(std::size_t count)
{
    std::string digits;
    for (std::size_t index = 0; index < count; ++index)
        digits += static_cast<char>('1' + index % 9);
    return digits;
}

// Numbers of every shape the grammar allows: signs, zero and non-zero integer parts, fractions with and without
// leading zeros, 1 to 1,000 digits, and exponents at the edges of the parsers' arithmetic (the range of a double,
// its smallest subnormal, the ends of RapidJSON's table of powers of ten, the 32-bit integer) and beyond.
std::vector<std::string> numbersOfEveryShape()
{
    const std::vector<std::string> signs{"", "-"};
    const std::vector<std::string> integerParts{"0",
                                                "1",
                                                "7",
                                                "12345678901234567",
                                                "9223372036854775808",
                                                "18446744073709551615",
                                                "18446744073709551616",
                                                std::string(21, '9'),
                                                digitRun(300),
                                                digitRun(1000)};
    const std::vector<std::string> fractions{"",
                                             ".0",
                                             ".5",
                                             ".0000000000000000000001",
                                             "." + digitRun(17),
                                             "." + std::string(324, '0'),
                                             "." + std::string(1000, '0'),
                                             "." + std::string(400, '0') + "1",
                                             "." + digitRun(999)};
    const std::vector<std::string> exponents{"",
                                             "e0",
                                             "E+1",
                                             "e-1",
                                             "e22",
                                             "e-22",
                                             "e308",
                                             "e+308",
                                             "e-308",
                                             "e309",
                                             "e-309",
                                             "e324",
                                             "e-324",
                                             "e-325",
                                             "e348",
                                             "e-348",
                                             "e-349",
                                             "e-400",
                                             "e1000",
                                             "e-1000",
                                             "e-2147483630",
                                             "e2147483647",
                                             "e-2147483647",
                                             "e2147483648",
                                             "e-2147483648",
                                             "e-2147483649",
                                             "E4294967296",
                                             "e-4294967296",
                                             "e99999999999999999999",
                                             "e-99999999999999999999",
                                             "e-0000000000000000000001"};
    std::vector<std::string> numbers;
    for (const auto& sign : signs)
        for (const auto& integerPart : integerParts)
            for (const auto& fraction : fractions)
                for (const auto& exponent : exponents)
                    numbers.push_back(sign + integerPart + fraction + exponent);
    return numbers;
}

// The failure text of reading the document; empty when it reads.
std::string failureOfReading(const VxJsonInputDocument& document)
{
    try
    {
        document.read([](cereal::JSONInputArchive&) {});
    }
    catch (const cereal::Exception& failure)
    {
        return failure.what();
    }
    return {};
}

std::string shortened(const std::string& number)
{
    return number.size() <= 60 ? number : number.substr(0, 30) + "..." + number.substr(number.size() - 30);
}
} // namespace

// Every number reads as the C library reads it, or, beyond the range of a double, refuses the document; none
// reaches a parser path that fails (the sanitizer run checks that for the parser's arithmetic as well).
TEST(VxJsonInputDocumentTest, NumbersOfEveryShapeReadAsTheCLibraryReadsThemOrAreRefusedBeyondADouble)
{
    const auto numbers = numbersOfEveryShape();
    ASSERT_EQ(numbers.size(), 2u * 10u * 9u * 31u);
    for (const auto& number : numbers)
    {
        const double expected = cLibraryValueOfNumber(number);
        const auto read = documentDoubleOf(number);
        if (std::isinf(expected))
        {
            EXPECT_FALSE(read.has_value()) << shortened(number);
            continue;
        }
        ASSERT_TRUE(read.has_value()) << shortened(number);
        EXPECT_EQ(*read, expected) << shortened(number);
    }
}

// The older projects' reader takes the same numbers; it makes every number below 10^-308 zero, as it always did.
TEST(VxJsonInputDocumentTest, NumbersOfEveryShapeReadInTheOlderProjectsReaderOrAreRefusedBeyondADouble)
{
    for (const auto& number : numbersOfEveryShape())
    {
        const double expected = cLibraryValueOfNumber(number);
        const auto read = legacyValueOf(number);
        if (std::isinf(expected))
        {
            EXPECT_TRUE(read.isVoid()) << shortened(number);
            continue;
        }
        ASSERT_TRUE(read.isDouble() || read.isInt() || read.isInt64()) << shortened(number);
        const double value = read;
        if (std::abs(expected) < 1e-308)
            EXPECT_EQ(value, 0.0) << shortened(number);
        else
            EXPECT_EQ(value, expected) << shortened(number);
    }
}

// An integer the parser counts keeps its text, and so its type and exact value; any other number becomes the
// shortest exponent form of its double, which stays a double to the parser.
TEST(VxJsonInputDocumentTest, IntegersKeepTheirTextAndOtherNumbersBecomeTheirShortestDouble)
{
    const struct
    {
        const char* number;
        const char* forRapidJson;
        const char* forJuce;
    } cases[] = {
        {"5", "5", "5"},
        {"0", "0", "0"},
        {"-0", "-0", "-0"},
        {"-2147483648", "-2147483648", "-2147483648"},
        {"9223372036854775807", "9223372036854775807", "9223372036854775807"},
        {"-9223372036854775807", "-9223372036854775807", "-9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808", "-9.223372036854776e+18"},
        {"18446744073709551615", "18446744073709551615", "1.8446744073709552e+19"},
        {"18446744073709551616", "1.8446744073709552e+19", "1.8446744073709552e+19"},
        {"5.0", "5e+00", "5e+00"},
        {"16000.0", "1.6e+04", "1.6e+04"},
        {"0.1", "1e-01", "1e-01"},
        {"1e-7", "1e-07", "1e-07"},
        {"-0.0", "-0e+00", "-0e+00"},
        {"1E2", "1e+02", "1e+02"},
        {"1.7976931348623157e308", "1.7976931348623157e+308", "1.7976931348623157e+308"},
        {"4.9406564584124654e-324", "5e-324", "5e-324"},
        {"1e-400", "0e+00", "0e+00"},
        {"-1e-400", "-0e+00", "-0e+00"},
        {"0.000000000000000000000000e-325", "0e+00", "0e+00"},
        {"0.0000000000000000000001e-2147483630", "0e+00", "0e+00"},
    };
    for (const auto& [number, forRapidJson, forJuce] : cases)
    {
        EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(std::string("[") + number + "]", Dialect::RapidJson),
                  std::string("[") + forRapidJson + "]")
            << number;
        EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(std::string("[") + number + "]", Dialect::Juce),
                  std::string("[") + forJuce + "]")
            << number;
    }

    std::int64_t smallest = 0;
    std::uint64_t largest = 0;
    int five = 0;
    VxJsonInputDocument(R"({"smallest": -9223372036854775808, "largest": 18446744073709551615, "five": 5})")
        .read([&](cereal::JSONInputArchive& archive) {
            archive(cereal::make_nvp("smallest", smallest), cereal::make_nvp("largest", largest),
                    cereal::make_nvp("five", five));
        });
    EXPECT_EQ(smallest, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(largest, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(five, 5);
    // A number written with a fraction or an exponent stays no integer, as the parser always read it.
    for (const char* number : {"5.0", "5e0"})
    {
        int integer = 0;
        EXPECT_THROW(VxJsonInputDocument(std::string("{\"five\": ") + number + "}")
                         .read([&](cereal::JSONInputArchive& archive) { archive(cereal::make_nvp("five", integer)); }),
                     cereal::Exception)
            << number;
    }

    const auto legacy = VxLegacyJsonDocument::parse("[5, 12345678901234, 5.0, 9223372036854775808]");
    ASSERT_TRUE(legacy.isArray());
    EXPECT_TRUE(legacy[0].isInt());
    EXPECT_TRUE(legacy[1].isInt64());
    EXPECT_EQ(static_cast<juce::int64>(legacy[1]), 12345678901234);
    EXPECT_TRUE(legacy[2].isDouble());
    EXPECT_TRUE(legacy[3].isDouble());
    EXPECT_EQ(static_cast<double>(legacy[3]), 9223372036854775808.0);
}

// Strings, also those holding number texts, escaped quotes and backslashes, and the words stay as they are;
// anything outside the strings that is no JSON token refuses the text, as the parsers would, or would read it by
// rules of their own.
TEST(VxJsonInputDocumentTest, StringsAndWordsStayAndTextsThatAreNoJsonTokensAreRefused)
{
    for (const std::string text :
         {R"({"a": ["1e999 \" 0.5 \\", "x"], "b": [true, false, null, NaN, Inf, Infinity, -NaN, -Inf, -Infinity]})",
          "\t{\r\n\"a\" :[ ]}\n", "", "  "})
    {
        EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(text, Dialect::RapidJson), text) << text;
        EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(text, Dialect::Juce), text) << text;
    }
    EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(R"(['it\'s 1e999', "'", 2.50])", Dialect::Juce),
              R"(['it\'s 1e999', "'", 2.5e+00])");
    EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(R"(['1.0', 1e-0000000000000000000000000000000001e-2147483630])",
                                                      Dialect::RapidJson),
              "[#");

    for (const std::string text : {"{\"a\": 1e309}", "[-1e400]", "[1.8e308]", "[0.1e310]"})
    {
        EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(text, Dialect::RapidJson), std::nullopt) << text;
        EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize(text, Dialect::Juce), std::nullopt) << text;
        EXPECT_THROW(VxJsonInputDocument{text}, cereal::Exception) << text;
    }
    // What is no JSON fails as malformed documents always did.
    for (const std::string text : {"[01]", "[1.]", "[.5]", "[-]", "[- 1]", "[1e]", "[1e+]", "[+1]", "[1.5.2]",
                                   "[0x10]", "[1_000]", "[1a]", "[tru]", "[nul]", "[NaNa]", "[-true]", "[-x1]",
                                   "[-[1]]", "[\"open]", "[\"open\\\"]", "{\"a\": 1}x", "/* c */ {}",
                                   "application_settings",
                                   "{\"a\": [1_0 0.0000000000000000000001e-2147483630]}",
                                   "{\"a\": [0x 0.000000000000000000000000e-325]}"})
    {
        const VxJsonInputDocument document(text);
        EXPECT_EQ(document.getText().back(), '#') << text;
        EXPECT_EQ(failureOfReading(document), "rapidjson internal assertion failure: IsObject()") << text;
        if (text != "{\"a\": 1}x")
            EXPECT_TRUE(VxLegacyJsonDocument::parse(text).isVoid()) << text;
    }
}

// A byte-order mark is the editor's, not the document's: the text behind it is read.
TEST(VxJsonInputDocumentTest, ATextBehindAByteOrderMarkReadsAsItself)
{
    const VxJsonInputDocument marked("\xef\xbb\xbf{}");
    EXPECT_EQ(marked.getText(), VxJsonInputDocument("{}").getText());
    EXPECT_EQ(failureOfReading(marked), "");
}

// Every reader takes a text into the project as valid UTF-8, the same text whichever parser reads it.
TEST(VxJsonInputDocumentTest, TextsBecomeValidUtf8AlikeInBothParsers)
{
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case
    {
        const char* name;
        std::string member;
        std::string text;
    };
    const Case cases[] = {
        {"a lone low surrogate escape", R"(\udc00 Night)", replacement + " Night"},
        {"a lone high surrogate escape", R"(\uD800)", replacement},
        {"a high surrogate escape before another escape", R"(\ud800\u0041)", replacement + "A"},
        {"two low surrogate escapes", R"(\udc00\udc00)", replacement + replacement},
        {"a surrogate pair", R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {"escapes that stay", R"(\u00e9\"\\\/\n)", "\xC3\xA9\"\\/\n"},
        {"a surrogate as bytes", "a\xED\xA0\x80", "a" + replacement + replacement + replacement},
        {"a sequence cut short", "\xE2\x82", replacement},
        {"an overlong form", "\xC0\xAF", replacement + replacement},
    };
    for (const auto& c : cases)
    {
        const auto json = "{\"title\": \"" + c.member + "\"}";
        std::string read;
        VxJsonInputDocument(json).read([&read](cereal::JSONInputArchive& archive) { archive(cereal::make_nvp("title", read)); });
        EXPECT_EQ(read, c.text) << c.name;

        const auto legacy = VxLegacyJsonDocument::parse(json);
        ASSERT_TRUE(legacy.isObject()) << c.name;
        EXPECT_EQ(legacy.getProperty("title", {}).toString().toStdString(), c.text) << c.name;

        const auto single = "{\"title\": '" + c.member + "'}";
        EXPECT_EQ(VxLegacyJsonDocument::parse(single).getProperty("title", {}).toString().toStdString(), c.text)
            << c.name << " in single quotes";
    }
    // A string without its end is still no token, however its text was broken.
    EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize("[\"\\udc00\xED", Dialect::RapidJson), "[#");
    EXPECT_EQ(VxJsonNumberCanonicalizer::canonicalize("[\"a\\", Dialect::RapidJson), "[#");
}

// The numbers the number check before this design looked at, with what it answered: beyond the range of a double
// they are refused still; those below the smallest double that it refused because the parser misread them now
// read as the C library reads them (zero or a subnormal), as tiny numbers always did.
TEST(VxJsonInputDocumentTest, TheNumbersOnceCheckedBeforeParsingReadOrAreRefusedBeyondADouble)
{
    const struct
    {
        std::string text;
        bool refused;
    } cases[] = {
        {"1.7976931348623157e308", false},
        {"-9.99e308", true},
        {"0.001e311", false},
        {"4.9e-324", false},
        {"1e-99999999999999999999", false},
        {"0e999999", false},
        {"0.000e400", false},
        {"123", false},
        {"1e309", true},
        {"-1E+309", true},
        {"10e308", true},
        {"0.1e310", true},
        {"1" + std::string(309, '0'), true},
        {"1." + std::string(400, '0') + "e309", true},
        {"1.5e99999999999999999999", true},
        {"0." + std::string(324, '0') + "5", false},
        {"0." + std::string(325, '0') + "5", false},
        {"0." + std::string(370, '0'), false},
        {"-0." + std::string(400, '0') + "1e400", false},
        {"1e-400", false},
        {std::string(300, '7') + "e-400", false},
        {std::string(24, '7') + "." + std::string(300, '7') + "e-500", false},
        {"7." + std::string(300, '7') + "e-340", false},
        {"7." + std::string(300, '7') + "e-320", false},
        {"7" + std::string(300, '0') + "e-500", false},
        {"7." + std::string(300, '7') + std::string(200, '0') + "e-500", false},
        {std::string(900, '7') + "e-1200", false},
    };
    for (const auto& [text, refused] : cases)
    {
        const auto read = documentDoubleOf(text);
        EXPECT_EQ(!read.has_value(), refused) << shortened(text);
        if (read)
            EXPECT_EQ(*read, cLibraryValueOfNumber(text)) << shortened(text);
    }

    EXPECT_THROW(VxJsonInputDocument(R"({"a": [1, {"b": 1234567890e305}]})"), cereal::Exception);
    // The number that made the parser read past its table of powers of ten: 170 digits and the exponent 222.
    EXPECT_THROW(VxJsonInputDocument("{\"sides\": " + std::string(70, '7') + std::string(100, '0') + "e222}"),
                 cereal::Exception);
    EXPECT_THROW(VxJsonInputDocument(R"({"a": 2e309})"), cereal::Exception);
    // A zero with 370 zeros after its point, and a number of 330 digits with the exponent -500, made the parser
    // read far outside its table of powers of ten; they are zero.
    EXPECT_EQ(VxJsonInputDocument("[{\"root\": [[0." + std::string(370, '0') + "]]}]").getText(),
              R"([{"root": [[0e+00]]}])");
    EXPECT_EQ(VxJsonInputDocument("[77000000000000052632172." + std::string(300, '7') + "49e-000500]").getText(),
              "[0e+00]");
    EXPECT_EQ(VxJsonInputDocument(R"({"a": [1e308, -2.5, 0, NaN, -Infinity], "b": "1e999"})").getText(),
              R"({"a": [1e+308, -2.5e+00, 0, NaN, -Infinity], "b": "1e999"})");
    // What is no single JSON value is left to the parser to refuse.
    for (const std::string text : {R"({"a": )", "", "[1] [2]"})
    {
        const VxJsonInputDocument document(text);
        EXPECT_THROW(document.read([](cereal::JSONInputArchive&) {}), cereal::Exception) << text;
    }
}

// Every double the application's writer writes, and every one JUCE's writer wrote into older projects, reads back
// as the C library reads the written text: for the application's own files that is the written double exactly.
TEST(VxJsonInputDocumentTest, EveryDoubleTheWritersWriteReadsBackExactly)
{
    std::vector<double> values{0.0,
                               -0.0,
                               0.1,
                               1.0 / 3.0,
                               16000.0,
                               1e-7,
                               1e21,
                               -2.5,
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(),
                               std::numeric_limits<double>::denorm_min(),
                               std::numeric_limits<double>::epsilon()};
    std::mt19937_64 generator(20261216);
    while (values.size() < 20000)
    {
        const auto bits = generator();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (const double value : values)
    {
        const auto written = Quorvin::Test::writtenJson(
            [value](cereal::JSONOutputArchive& archive) { archive(cereal::make_nvp("value", value)); });
        double read = 1.0;
        VxJsonInputDocument(written).read(
            [&read](cereal::JSONInputArchive& archive) { archive(cereal::make_nvp("value", read)); });
        EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0) << written;

        const auto juceWritten = juce::JSON::toString(juce::var(juce::Array<juce::var>{juce::var(value)}), true);
        const auto legacy = VxLegacyJsonDocument::parse(juceWritten.toStdString());
        const auto writtenNumber =
            juceWritten.fromFirstOccurrenceOf("[", false, false).upToLastOccurrenceOf("]", false, false).trim();
        const double expected = cLibraryValueOfNumber(writtenNumber.toStdString());
        // JUCE's writer rounds the largest doubles to 15 digits, beyond the range of a double.
        if (std::isinf(expected))
        {
            EXPECT_TRUE(legacy.isVoid()) << juceWritten;
            continue;
        }
        ASSERT_TRUE(legacy.isArray()) << juceWritten;
        EXPECT_EQ(static_cast<double>(legacy[0]), std::abs(expected) < 1e-308 ? 0.0 : expected) << juceWritten;
    }
}
