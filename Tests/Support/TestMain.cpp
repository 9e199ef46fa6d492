#include "Support/FailureSummary.h"
#include "Support/TestEnvironment.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserChildProcess.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
// Adding files makes their folder the current one, as the application does, and a test's folder is gone at its
// end: a process left in a deleted folder cannot start anything that asks for it (a page view started from
// this binary fails before its main). Each test ends in the folder it started in.
class WorkingFolderKeeper : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        std::error_code error;
        m_folder = std::filesystem::current_path(error);
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::error_code error;
        if (!m_folder.empty())
            std::filesystem::current_path(m_folder, error);
    }

private:
    std::filesystem::path m_folder;
};

// The shard variables of a sharded run are GoogleTest's orders to this process: it has chosen its share of the
// tests before the first environment is set up. A test binary or tool that a test starts must not take its own
// share of its tests by them.
class ShardVariablesClearer : public testing::EmptyTestEventListener
{
public:
    void OnEnvironmentsSetUpStart(const testing::UnitTest&) override
    {
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
            unsetenv(name);
    }
};
} // namespace

int main(int argc, char** argv)
{
    VX::UI::makeStartNameAbsolute(argv);
    // A page view shown by a test runs in a process started from this binary: it runs the view only.
    if (VX::UI::isWebBrowserChildProcessRequest(argc, argv))
        return VX::UI::runWebBrowserChildProcess(argc, argv);

    // The tests talk to tools, servers and the X server through pipes and sockets: a peer that has gone must
    // fail the write under test, not end the whole binary.
    std::signal(SIGPIPE, SIG_IGN);
    Quorvin::Test::TestEnvironment environment;
    testing::InitGoogleMock(&argc, argv);
    auto& listeners = testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new ShardVariablesClearer());
    listeners.Append(new WorkingFolderKeeper());
    listeners.Append(new Quorvin::Test::FailureSummary());
    return RUN_ALL_TESTS();
}
