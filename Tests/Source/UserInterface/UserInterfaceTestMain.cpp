#include "Support/TestEnvironment.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserChildProcess.h"

#include <gmock/gmock.h>

#include <csignal>

// The main of a test binary that shows web pages: JUCE runs each page view in a process started from this
// executable, which must run the view and neither the tests nor their environment. This main takes the place
// of the common test main.
int main(int argc, char** argv)
{
    if (VX::UI::isWebBrowserChildProcessRequest(argc, argv))
        return VX::UI::runWebBrowserChildProcess(argc, argv);

    // As in the application: a page view's process that has ended must not end the tests through its pipe.
    std::signal(SIGPIPE, SIG_IGN);

    Quorvin::Test::TestEnvironment environment;
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
