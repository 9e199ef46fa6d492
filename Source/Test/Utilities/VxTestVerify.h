#pragma once

#include <string>
#include <string_view>

namespace VX::Test::Util
{
// The one check through which the automated tests state their expectations. What a failed check does
// depends on the process-wide verification mode:
// - 1 (the value at start): AutomatedTestFailed (451) is raised: the record is stored and announced, and a
//   VxError carrying it is thrown. Before the error handler is initialised a failed check has no effect.
// - 0: the process breaks into the attached debugger and the check returns when it is resumed; without a
//   debugger the failure is raised as in mode 1, so that it is never lost.
// A check given a description names itself in the record's additional text, with what it expected and what
// it found when those are given, so that a failed run's log says which check failed.
class VxTestVerify
{
public:
    VxTestVerify() = delete;

    static void verify(bool condition);
    static void verify(bool condition, std::string_view description, std::string_view expected = {},
                       std::string_view actual = {});

    // The text a failed check's record carries.
    static std::string describeFailure(std::string_view description, std::string_view expected,
                                       std::string_view actual);

    // Written by the test run between runs.
    static void setVerificationMode(int mode);
    static int getVerificationMode();
};
} // namespace VX::Test::Util
