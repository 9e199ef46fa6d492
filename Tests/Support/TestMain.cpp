#include "Support/TestEnvironment.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserChildProcess.h"

#include <gmock/gmock.h>

#include <csignal>

int main(int argc, char** argv)
{
    // A page view shown by a test runs in a process started from this binary: it runs the view only.
    if (VX::UI::isWebBrowserChildProcessRequest(argc, argv))
        return VX::UI::runWebBrowserChildProcess(argc, argv);

    // The tests talk to tools, servers and the X server through pipes and sockets: a peer that has gone must
    // fail the write under test, not end the whole binary.
    std::signal(SIGPIPE, SIG_IGN);
    Quorvin::Test::TestEnvironment environment;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
