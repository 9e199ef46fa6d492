/*
 * Tests the actions behind the options for project, configuration file, assertion mode and CPU
 * settings, partly through their static run and partly through a whole handler phase. The
 * table-driven tests reset what the previous case left, run the action, pump the message queue
 * where something may be posted, and compare the recorders, the log and the process-wide settings.
 * Restricting the processors would affect the whole test process, so that test works in a forked
 * child, which sends its findings back through a pipe as one line of text.
 */
#include "CommandLineFixture.h"

#include "Components/CommandLineHandler/VxCommandLineAction_AssertMode.h"
#include "Components/CommandLineHandler/VxCommandLineAction_Config.h"
#include "Components/CommandLineHandler/VxCommandLineAction_CpuDebug.h"
#include "Components/CommandLineHandler/VxCommandLineAction_LoadFile.h"
#include "Support/WaitUntil.h"
#include "Test/Utilities/VxTestingCpuUtil.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <future>
#include <thread>

using namespace VX::Lifecycle;
using VX::Test::Util::VxTestingCpuUtil;
using VX::Util::VxAssertionControl;
using VX::Util::VxAssertionMode;

namespace
{
class VxCommandLineActionsTest : public CommandLineFixture
{
protected:
    void TearDown() override
    {
        // The CPU utility is a singleton, so a limit left by a test that ended early would
        // otherwise carry over into the next one.
        VxTestingCpuUtil::getInstance().setAllAvailableCpuCores();
        CommandLineFixture::TearDown();
    }
};

// The processors of this process as the kernel lists them, and the child process that restricts itself.
struct CpuDebugAffinity
{
    static std::vector<int> allowedProcessors()
    {
        // Process id 0 means the calling thread. The numbers come out in ascending order, which
        // listText relies on; if the call fails, the list stays empty.
        cpu_set_t set;
        std::vector<int> processors;
        if (sched_getaffinity(0, sizeof(set), &set) == 0)
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &set))
                    processors.push_back(cpu);
        return processors;
    }

    // "0-1" or "0,2" as in Cpus_allowed_list.
    static std::string listText(const std::vector<int>& processors)
    {
        std::string text;
        // Each round takes one run of consecutive numbers. For 0, 1, 3 the first round moves last
        // to index 1 and writes "0-1"; index then becomes 2 and the second round appends ",3". An
        // empty list gives an empty text.
        for (std::size_t index = 0; index < processors.size();)
        {
            auto last = index;
            while (last + 1 < processors.size() && processors[last + 1] == processors[last] + 1)
                ++last;
            text += (text.empty() ? "" : ",") + std::to_string(processors[index]);
            if (last > index)
                text += "-" + std::to_string(processors[last]);
            index = last + 1;
        }
        return text;
    }

    // The search with position 0 is a prefix test, and the colon in it keeps the similar
    // "Cpus_allowed:" line out. 18 is the length of that prefix, so the search for the value
    // starts right behind it and skips the tab. A file that cannot be read or lacks the line gives
    // "?", which matches no processor list.
    static std::string allowedListOf(const std::string& statusFile)
    {
        std::ifstream status(statusFile);
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Cpus_allowed_list:", 0) == 0)
                return line.substr(line.find_first_not_of(" \t", 18));
        return "?";
    }

    // Runs cpu-debug "2,0" in a child process with a second thread, lifts the restriction there and answers
    // what the child saw; this process keeps its processors.
    static std::string runChild()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return "pipe failed";
        // Only the calling thread is copied by fork, so the child has to start its second thread
        // itself to show that the restriction reaches more than the thread that asks for it.
        const pid_t child = fork();
        if (child == 0)
        {
            close(pipeEnds[0]);
            std::promise<pid_t> otherTid;
            std::promise<void> release;
            // Publishes its kernel thread id and then blocks until released. It has to stay alive
            // through both readings, because its status file under /proc/self/task vanishes with
            // it.
            std::thread other([&otherTid, released = release.get_future()] {
                otherTid.set_value(gettid());
                released.wait();
            });
            const auto otherStatus = "/proc/self/task/" + std::to_string(otherTid.get_future().get()) + "/status";
            VxCommandLineAction_CpuDebug::run("2,0");
            auto& cpuUtil = VxTestingCpuUtil::getInstance();
            // With processors 0 to 3 the finished report reads "main=0-1 other=0-1 max=2
            // lifted=0-3 other=0-3 max=0".
            auto report = "main=" + allowedListOf("/proc/thread-self/status") + " other=" + allowedListOf(otherStatus)
                          + " max=" + std::to_string(cpuUtil.getMaxCpuCores());
            cpuUtil.setAllAvailableCpuCores();
            report += " lifted=" + allowedListOf("/proc/thread-self/status") + " other="
                      + allowedListOf(otherStatus) + " max=" + std::to_string(cpuUtil.getMaxCpuCores());
            release.set_value();
            other.join();
            const auto written = write(pipeEnds[1], report.data(), report.size());
            // Leaves without running exit handlers, static destructors or the remaining tests, all
            // of which the child has copied from the parent.
            _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
        }
        // If the parent kept its own copy of the write end open, read would never see the end of
        // the data after the child has gone.
        close(pipeEnds[1]);
        std::string report;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        char buffer[256];
        // Waits up to 60000 ms for each piece. When the child closes its end, poll wakes up as
        // well and read returns 0, which ends the loop. On a timeout poll returns 0 and the text
        // received so far is returned, so the test fails on the comparison instead of hanging.
        while (poll(&readable, 1, 60000) > 0)
        {
            const auto count = read(pipeEnds[0], buffer, sizeof(buffer));
            if (count <= 0)
                break;
            report.append(buffer, static_cast<std::size_t>(count));
        }
        close(pipeEnds[0]);
        kill(child, SIGKILL); // a child that hangs must not outlive the test; one that ended is unaffected
        int status = 0;
        // Reaps the child so that no zombie remains. Until this call its process id cannot be
        // given to another process, so the kill above cannot hit a stranger.
        waitpid(child, &status, 0);
        return report;
    }
};
} // namespace

TEST_F(VxCommandLineActionsTest, EachActionActsFromItsStartupState)
{
    const auto project = makeFile("project.quorvin").getFullPathName();
    const auto configuration = makeFile("settings.conf").getFullPathName();
    // A single number for -C fails the check for two parts. That leaves a log line as proof that
    // the action ran, without touching the processors. As -a runs before -C and switches
    // assertions off, the failed check does not interrupt the phase.
    const juce::StringArray parameters{"-l", project, "-c", configuration, "-a", "disabled", "-C", "1"};
    struct Case
    {
        VxStartupState state;
        bool firstPhaseActions;
        bool secondPhaseActions;
    };
    // The options fall into two groups: -a and -C act from the first phase on, while -l, the
    // project and -c wait for the second. RunLevel_Running lies between the two and still gives
    // only the first group.
    const std::vector<Case> cases = {{VxStartupState::Unknown, false, false},
                                     {VxStartupState::LoggedConfigured, false, false},
                                     {VxStartupState::CommandLineFirstPhase, true, false},
                                     {VxStartupState::RunLevel_Running, true, false},
                                     {VxStartupState::CommandLineSecondPhase, true, true},
                                     {VxStartupState::UpAndRunning, true, true}};
    for (const auto& c : cases)
    {
        const auto label = std::string(getStartupStateName(c.state));
        // The previous case may have disabled assertions and cleared the filter. The Test filter
        // has to be present before the run, since its absence afterwards is the sign that log-all
        // acted.
        VxAssertionControl::setAssertionMode(VxAssertionMode::AssertionsEnabled);
        VxLogFilter::addCategory(VxLogCategory::Test);
        m_recorder->m_loaded.clear();
        m_config.m_filenames.clear();
        m_log.clear();

        runPhase(c.state, parameters);
        deliverPostedMessages();

        EXPECT_EQ(VxAssertionControl::getAssertionMode() == VxAssertionMode::AssertionsDisabled, c.firstPhaseActions)
            << label;
        EXPECT_EQ(reported("parts.size() == 2"), c.firstPhaseActions) << label;
        EXPECT_EQ(!VxLogFilter::containsCategory(VxLogCategory::Test), c.secondPhaseActions) << label;
        EXPECT_EQ(m_recorder->m_loaded.size(), c.secondPhaseActions ? 1u : 0u) << label;
        EXPECT_EQ(m_config.m_filenames.size(), c.secondPhaseActions ? 1u : 0u) << label;
        // An action whose state has not been reached is passed over silently and does not count as
        // a parse error.
        EXPECT_FALSE(m_log.contains("Error parsing command line")) << label;
    }
}

TEST_F(VxCommandLineActionsTest, RelativePathsMeanTheFolderTheProgramWasStartedIn)
{
    const auto startFolder = juce::File::getCurrentWorkingDirectory();
    const auto project = makeFile("song.quorvin");
    const auto configuration = makeFile("settings.conf");
    const auto home = m_folder.getChildFile("home");
    ASSERT_TRUE(home.createDirectory().wasOk());
    // the same names in the folder that is current in the second phase must not be taken
    home.getChildFile("song.quorvin").replaceWithText("x");
    home.getChildFile("settings.conf").replaceWithText("x");

    ASSERT_TRUE(m_folder.setAsCurrentWorkingDirectory());
    // Stored while m_folder is current but acted on while home is. The full paths expected below
    // therefore show that relative names are resolved when the command line is stored, not when an
    // action uses them.
    VxCommandLineHandler::setCommandLine({"song.quorvin", "-c", "settings.conf"});
    ASSERT_TRUE(home.setAsCurrentWorkingDirectory());
    {
        ScopedCommandLineStartupState phase(VxStartupState::CommandLineSecondPhase);
        VxCommandLineHandler().runActions();
    }
    // Goes back before TearDown deletes the folder that the working directory points into.
    startFolder.setAsCurrentWorkingDirectory();
    deliverPostedMessages();

    EXPECT_EQ(m_recorder->m_loaded, std::vector<juce::String>{project.getFullPathName()});
    EXPECT_EQ(m_config.m_filenames, std::vector<juce::String>{configuration.getFullPathName()});
    EXPECT_TRUE(m_recorder->m_boxes.empty());
}

TEST_F(VxCommandLineActionsTest, ProjectFilenamePostsLoadProjectForAnExistingPath)
{
    const auto project = makeFile("project.quorvin").getFullPathName();
    // A folder is accepted as well, since for this action the path merely has to exist. A missing
    // path and an empty value post nothing and, unlike with the configuration file, bring up no
    // message box.
    const std::vector<std::pair<juce::String, bool>> cases = {{project, true},
                                                              {m_folder.getFullPathName(), true},
                                                              {m_folder.getChildFile("missing").getFullPathName(), false},
                                                              {"", false}};
    ScopedCommandLineStartupState phase(VxStartupState::CommandLineSecondPhase);
    for (const auto& [value, posted] : cases)
    {
        m_recorder->m_loaded.clear();
        VxCommandLineAction_LoadFile::run(value.toStdString());
        deliverPostedMessages();
        EXPECT_EQ(m_recorder->m_loaded, posted ? std::vector<juce::String>{value} : std::vector<juce::String>{})
            << value;
    }
    // Two of the four cases post. The ids are not cleared inside the loop, so both are still here,
    // and the round brackets build a vector of two equal values.
    EXPECT_EQ(m_recorder->m_load_ids, std::vector<VX::Threading::SynchronizationId>(
                                          2, VX::Threading::SynchronizationId::LoadProject));
    EXPECT_TRUE(m_recorder->m_boxes.empty());
}

TEST_F(VxCommandLineActionsTest, SetConfigTakesAnExistingFileAndReportsAnythingElse)
{
    const auto configuration = makeFile("settings.conf").getFullPathName();
    const auto missing = m_folder.getChildFile("missing.conf").getFullPathName();
    // Here a folder is refused: the configuration has to be a file. Each refused value leaves the
    // configuration manager uncalled and shows exactly one box.
    const std::vector<std::pair<juce::String, bool>> cases = {
        {configuration, true}, {m_folder.getFullPathName(), false}, {missing, false}, {"", false}};
    ScopedCommandLineStartupState phase(VxStartupState::CommandLineSecondPhase);
    for (const auto& [value, accepted] : cases)
    {
        m_config.m_filenames.clear();
        m_recorder->m_boxes.clear();
        VxCommandLineAction_Config::run(value.toStdString());
        deliverPostedMessages();

        EXPECT_EQ(m_config.m_filenames, accepted ? std::vector<juce::String>{value} : std::vector<juce::String>{}) << value;
        // Fatal on purpose, because front() below needs an element.
        ASSERT_EQ(m_recorder->m_boxes.size(), accepted ? 0u : 1u) << value;
        if (accepted)
            continue;
        const auto& box = m_recorder->m_boxes.front();
        EXPECT_EQ(box.title, "Command line handler");
        EXPECT_EQ(box.icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ(box.mode, VX::UI::MessageBoxInvocationMode::Modal);
        // For the empty value the text simply ends after the colon and the space.
        EXPECT_EQ(box.text, "File not found: " + value);
    }
}

TEST_F(VxCommandLineActionsTest, AssertModeTakesTheFirstNameMatchingIgnoringCaseAndPrefixes)
{
    // Names are tried in order, and one matches when either text is the beginning of the other,
    // ignoring case. So "d" and even the empty value take debug, "dis" passes debug and takes
    // disabled, "throw" takes throw_eh before throw_ex, and "enabledmore" matches because it
    // begins with enabled.
    const std::vector<std::pair<std::string, VxAssertionMode>> cases = {
        {"THROW_EX", VxAssertionMode::ThrowException},   {"d", VxAssertionMode::DebugBreak},
        {"dis", VxAssertionMode::AssertionsDisabled},   {"throw", VxAssertionMode::ThrowVxErrorViaEH},
        {"enabledmore", VxAssertionMode::AssertionsEnabled}, {"", VxAssertionMode::DebugBreak},
        {"Debug", VxAssertionMode::DebugBreak},          {"xyz", VxAssertionMode::UserAction}};
    ScopedCommandLineStartupState phase(VxStartupState::CommandLineFirstPhase);
    for (const auto& [value, mode] : cases)
    {
        // No name in the table leads to UserAction, so finding it afterwards means that the mode
        // was left alone.
        VxAssertionControl::setAssertionMode(VxAssertionMode::UserAction);
        m_log.clear();
        // The unknown name xyz fails a check while the mode is still UserAction. The pushed
        // function does nothing, so the test can go on; it is popped again straight after the run.
        VxAssertionControl::pushUserAction([](VxSourceLocationInfo, const char*) {});
        VxCommandLineAction_AssertMode::run(value);
        VxAssertionControl::popUserAction();
        EXPECT_EQ(VxAssertionControl::getAssertionMode(), mode) << value;
        EXPECT_EQ(reported("found && \"Unknown assert-mode value given.\""), value == "xyz") << value;
    }
}

TEST_F(VxCommandLineActionsTest, CpuDebugValues)
{
    auto& cpuUtil = VxTestingCpuUtil::getInstance();
    const auto processors = CpuDebugAffinity::allowedProcessors();
    const auto tooMany = std::to_string(processors.size() + 1);
    struct Case
    {
        std::string value;
        bool parseError;
        bool partsCheck;
        int maxCores;
        int busyThreads;
    };
    // The check for two parts only reports: "0,3,9" fails it, yet its first two parts are read,
    // three busy threads start and the 9 is ignored. A maximum that is refused is still
    // remembered: with four processors "5,0" fails the check on the result, the processors stay as
    // they are and getMaxCpuCores answers 5.
    const std::vector<Case> cases = {
        {"2,x", true, false, 0, 0},  // a part that is not a number is a command line that cannot be read
        {"x", false, true, 0, 0},    // one part: nothing is read
        {"3", false, true, 0, 0},
        {"0,0", false, false, 0, 0}, // zero leaves a setting alone
        {"-1,-2", false, false, 0, 0},
        {tooMany + ",0", false, false, static_cast<int>(processors.size()) + 1, 0}, // refused
        {"0,3,9", false, true, 0, 3},
    };
    for (const auto& c : cases)
    {
        m_log.clear();
        EXPECT_NO_THROW(runPhase(VxStartupState::CommandLineFirstPhase, {"-C", juce::String(c.value)})) << c.value;
        // Polled, because the threads need a moment to start and be counted.
        EXPECT_TRUE(Quorvin::Test::waitUntil([&] { return cpuUtil.getNumBusyThreads() == c.busyThreads; }))
            << c.value;

        // The log runs the parameters together without a separator, so -C and 2,x appear as -C2,x.
        EXPECT_EQ(m_log.contains("Error parsing command line : -C" + c.value), c.parseError) << c.value;
        EXPECT_EQ(reported(ParseErrorExpression), c.parseError) << c.value;
        EXPECT_EQ(reported("parts.size() == 2"), c.partsCheck) << c.value;
        EXPECT_EQ(reported("result != 0"), c.value == tooMany + ",0") << c.value;
        EXPECT_EQ(cpuUtil.getMaxCpuCores(), c.maxCores) << c.value;
        EXPECT_EQ(CpuDebugAffinity::allowedProcessors(), processors) << c.value;

        // Ends the three threads of the last case and resets the remembered maximum, so that each
        // case begins with zero for both.
        cpuUtil.stopBusyThreads();
        EXPECT_EQ(cpuUtil.getNumBusyThreads(), 0);
        cpuUtil.setAllAvailableCpuCores();
    }
}

// The restriction is tried in a child process, so the processors of the test process never change.
TEST_F(VxCommandLineActionsTest, CpuDebugRestrictsEveryThreadToTheFirstProcessorsUntilLifted)
{
    const auto processors = CpuDebugAffinity::allowedProcessors();
    // With just two processors a limit of two would look the same as no limit.
    if (processors.size() < 3)
        GTEST_SKIP() << "needs at least three processors to show a restriction to two";
    const auto all = CpuDebugAffinity::allowedListOf("/proc/self/status");
    const auto firstTwo = CpuDebugAffinity::listText({processors[0], processors[1]});
    // Holds listText against the kernel's own format before the expected text is built with it.
    ASSERT_EQ(CpuDebugAffinity::listText(processors), all);

    // Set before the fork, so the child inherits the state with its copy of the memory.
    ScopedCommandLineStartupState phase(VxStartupState::CommandLineFirstPhase);
    EXPECT_EQ(CpuDebugAffinity::runChild(), "main=" + firstTwo + " other=" + firstTwo + " max=2 lifted=" + all
                                                + " other=" + all + " max=0");
    EXPECT_EQ(CpuDebugAffinity::allowedListOf("/proc/self/status"), all);
}
