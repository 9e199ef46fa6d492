#include "Components/ProjectData/Serialization/VxJsonNumberRangeCheck.h"

#include <cereal/archives/json.hpp>
#include <gmock/gmock.h>

#include <string>

using VX::Data::VxJsonNumberRangeCheck;

TEST(VxJsonNumberRangeCheckTest, NumbersFrom10To309OnAreBeyondTheRangeOfADouble)
{
    const struct
    {
        std::string text;
        bool beyond;
    } cases[] = {
        {"1.7976931348623157e308", false},
        {"-9.99e308", false},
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
        // Written with more zeros after the point than any double needs, zero itself included.
        {"0." + std::string(324, '0') + "5", false},
        {"0." + std::string(325, '0') + "5", true},
        {"0." + std::string(370, '0'), true},
        {"-0." + std::string(400, '0') + "1e400", true},
        // Far below the smallest double: zero for the parser, unless many digits hide the exponent from its test.
        {"1e-400", false},
        {std::string(300, '7') + "e-400", false},
        {std::string(24, '7') + "." + std::string(300, '7') + "e-500", true},
        {"7." + std::string(300, '7') + "e-340", true},
        {"7." + std::string(300, '7') + "e-320", false},
        {"7" + std::string(300, '0') + "e-500", false},
        {"7." + std::string(300, '7') + std::string(200, '0') + "e-500", true},
        {std::string(900, '7') + "e-1200", false},
    };
    for (const auto& [text, beyond] : cases)
        EXPECT_EQ(VxJsonNumberRangeCheck::isBeyondDoubleRange(text.data(), text.size()), beyond) << text.substr(0, 40);
}

TEST(VxJsonNumberRangeCheckTest, DocumentsHoldingSuchANumberAreRefusedAndOthersLeftToTheirParse)
{
    EXPECT_THROW(VxJsonNumberRangeCheck::refuseNumbersBeyondDoubleRange(R"({"a": [1, {"b": 1234567890e305}]})"),
                 cereal::Exception);
    // The number that made the parser read past its table of powers of ten: 170 digits and the exponent 222.
    EXPECT_THROW(VxJsonNumberRangeCheck::refuseNumbersBeyondDoubleRange(
                     "{\"sides\": " + std::string(70, '7') + std::string(100, '0') + "e222}"),
                 cereal::Exception);
    // A zero with 370 zeros after its point made the parser read far outside its table of powers of ten.
    EXPECT_THROW(VxJsonNumberRangeCheck::refuseNumbersBeyondDoubleRange(
                     "[{\"root\": [[0." + std::string(370, '0') + "]]}]"),
                 cereal::Exception);
    // A number of 330 digits with the exponent -500: its first digits were looked up 496 powers of ten down.
    EXPECT_THROW(VxJsonNumberRangeCheck::refuseNumbersBeyondDoubleRange(
                     "[77000000000000052632172." + std::string(300, '7') + "49e-000500]"),
                 cereal::Exception);
    // RapidJSON refuses an exponent beyond 308 itself.
    for (const std::string text : {R"({"a": [1e308, -2.5, 0, NaN, -Infinity], "b": "1e999"})", R"({"a": 2e309})",
                                   R"({"a": )", ""})
        EXPECT_NO_THROW(VxJsonNumberRangeCheck::refuseNumbersBeyondDoubleRange(text)) << text;
}
