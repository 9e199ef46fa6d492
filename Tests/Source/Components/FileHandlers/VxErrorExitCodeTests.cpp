/*
 * Pins which process exit code an error code leads to. Codes 0 to 4 come from the map; the others
 * tried fall back to InternalError from 201 to 248 and to VxError elsewhere, negative codes
 * included.
 */
#include "Components/FileHandlers/VxErrorExitCode.h"

#include <gtest/gtest.h>

using VX::FileHandling::VxErrorExitCode;
using VX::Lifecycle::ApplicationExitCode;

TEST(VxErrorExitCode, ErrorCodesChooseTheExitCode)
{
    struct Case
    {
        int errorCode;
        ApplicationExitCode exitCode;
        bool inMap;
    };
    // 200 and 249 sit just outside the internal range, 201 and 248 on its edges, so a bound
    // shifted by one fails.
    const Case cases[] = {
        {0, ApplicationExitCode::VxException, true},       {1, ApplicationExitCode::AssertionFailed, true},
        {2, ApplicationExitCode::GeneralException, true},  {3, ApplicationExitCode::StdException, true},
        {4, ApplicationExitCode::VxException, true},       {5, ApplicationExitCode::VxError, false},
        {-1, ApplicationExitCode::VxError, false},         {150, ApplicationExitCode::VxError, false},
        {200, ApplicationExitCode::VxError, false},        {201, ApplicationExitCode::InternalError, false},
        {203, ApplicationExitCode::InternalError, false},  {248, ApplicationExitCode::InternalError, false},
        {249, ApplicationExitCode::VxError, false},        {350, ApplicationExitCode::VxError, false},
    };
    for (const auto& [errorCode, exitCode, inMap] : cases)
    {
        EXPECT_EQ(VxErrorExitCode::forError(errorCode), exitCode) << "error code " << errorCode;
        EXPECT_EQ(VxErrorExitCode::lookUp(errorCode).has_value(), inMap) << "error code " << errorCode;
    }
    // The cases cover all five entries, so one added to the map fails here until it gets a case.
    EXPECT_EQ(VxErrorExitCode::getMap().size(), 5u);
}
