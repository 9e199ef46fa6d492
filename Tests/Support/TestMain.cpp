#include "Support/TestEnvironment.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    Quorvin::Test::TestEnvironment environment;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
