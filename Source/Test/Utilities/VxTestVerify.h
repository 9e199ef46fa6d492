#pragma once

namespace VX::Test::Util
{
// The one check through which the automated tests state their expectations. What a failed check does
// depends on the process-wide verification mode:
// - 1 (the value at start): AutomatedTestFailed (451) is raised: the record is stored and announced, and a
//   VxError carrying it is thrown. Before the error handler is initialised a failed check has no effect.
// - 0: the process breaks into the attached debugger and the check returns when it is resumed; without a
//   debugger the failure is raised as in mode 1, so that it is never lost.
class VxTestVerify
{
public:
    VxTestVerify() = delete;

    static void verify(bool condition);

    // Written by the test run between runs.
    static void setVerificationMode(int mode);
    static int getVerificationMode();
};
} // namespace VX::Test::Util
