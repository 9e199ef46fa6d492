#include "Support/TestEnvironment.h"

#include <gmock/gmock.h>

#include <csignal>

int main(int argc, char** argv)
{
    // The tests talk to tools, servers and the X server through pipes and sockets: a peer that has gone must
    // fail the write under test, not end the whole binary.
    std::signal(SIGPIPE, SIG_IGN);
    Quorvin::Test::TestEnvironment environment;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
