/*
 * Passes hand-built exception records to logExceptionRecord and checks the rows it logs. A
 * LogCapture is created before each call and its lines are compared afterwards. Rows are matched
 * by their end, so whatever the log puts in front of them does not matter.
 */
#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Support/LogCapture.h"

#include <easylogging++.h>
#include <gmock/gmock.h>

using namespace Ostrel::Lib::ExceptionHandling;
using Quorvin::Test::LogCapture;
using testing::ElementsAre;
using testing::EndsWith;

namespace
{
// The value column starts after 40 characters of name; a longer name would make the unsigned
// subtraction wrap.
std::string prefixedRow(const std::string& name, const std::string& value)
{
    return "[ExceptionH] " + name + std::string(40 - name.size(), ' ') + ": " + value;
}
} // namespace

TEST(VxCrashReportTest, MissingPointersGiveTheNullptrRow)
{
    ExceptionRecord record;
    ucontext_t context{};
    const ExceptionPointers withoutContext{&record, nullptr};
    const ExceptionPointers withoutRecord{nullptr, &context};

    // The cast gives all three elements the same type, without which the list's type could not be
    // deduced from nullptr.
    for (const ExceptionPointers* pointers : {static_cast<const ExceptionPointers*>(nullptr), &withoutContext, &withoutRecord})
    {
        // Created anew in each pass, so the count of one covers this pass alone.
        LogCapture capture;
        VX::ErrorHandling::logExceptionRecord(pointers);
        ASSERT_EQ(capture.lines().size(), 1U);
        EXPECT_EQ(capture.lines()[0].level, static_cast<int>(el::Level::Error));
        EXPECT_THAT(capture.messages()[0], EndsWith(prefixedRow("Structure EXCEPTION_POINTERS", "nullptr")));
    }
}

TEST(VxCrashReportTest, RecordRowsShowCodeFlagsAddressAndParameters)
{
    ExceptionRecord record;
    record.exceptionCode = ExceptionCode::AccessViolation;
    record.exceptionFlags = 0x1A;
    record.exceptionAddress = reinterpret_cast<const void*>(0x7ff6a1b2c3d4ULL);
    // Two "Param" rows are expected below, one for each entry filled in here.
    record.numberParameters = 2;
    record.exceptionInformation[0] = 1;
    record.exceptionInformation[1] = 0xdeadbeef;
    ucontext_t context{};
    ExceptionPointers pointers{&record, &context};

    LogCapture capture;
    VX::ErrorHandling::logExceptionRecord(&pointers);

    // The address is padded to 16 upper-case digits, whereas flags and parameters are lower case
    // and unpadded: 0x1A becomes "0x1a".
    EXPECT_THAT(capture.messages(),
        ElementsAre(EndsWith(prefixedRow("Exception ErrorCode", "0xc0000005")), EndsWith(prefixedRow("Exception Flags", "0x1a")),
            EndsWith(prefixedRow("Exception Address", "0x00007FF6A1B2C3D4")), EndsWith(prefixedRow("Param", "0x1")),
            EndsWith(prefixedRow("Param", "0xdeadbeef"))));
}

TEST(VxCrashReportTest, ErrorCodeIsFilledToEightCharactersAndNamesCppExceptions)
{
    struct Case
    {
        std::uint32_t code;
        const char* text;
    };
    // The eight characters include the "0x", so 0x5 gets six digits, and a code with eight digits
    // is not padded.
    for (const auto& [code, text] : {Case{0, "0x000000"}, Case{0x5, "0x000005"}, Case{0xE06D7363, "0xe06d7363 (C++ exception)"}})
    {
        ExceptionRecord record;
        record.exceptionCode = code;
        ucontext_t context{};
        ExceptionPointers pointers{&record, &context};
        LogCapture capture;
        VX::ErrorHandling::logExceptionRecord(&pointers);
        // Code, flags and address: a record without parameters adds no "Param" row.
        ASSERT_EQ(capture.lines().size(), 3U);
        EXPECT_THAT(capture.messages()[0], EndsWith(prefixedRow("Exception ErrorCode", text)));
    }
}
