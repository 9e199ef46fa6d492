// A project file handed over by a later start: read from that start's command line in each form the start itself
// takes, opened at once when nothing holds it back, else once the way is free; the latest of several waiting wins,
// and a quit gives a waiting one up.
#include "Main/VxProjectOpenHandOver.h"
#include "Main/VxSingleInstance.h"

#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"

#include <juce_events/juce_events.h>

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pumpMessagesUntil;
using testing::ElementsAre;
using testing::IsEmpty;
using VX::Main::VxProjectOpenHandOver;
using VX::Main::VxSingleInstance;

class HandOverProjectFolder
{
public:
    HandOverProjectFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "quorvin-handover-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_folder = juce::File(pattern);
    }
    ~HandOverProjectFolder() { m_folder.deleteRecursively(); }

    HandOverProjectFolder(const HandOverProjectFolder&) = delete;
    HandOverProjectFolder& operator=(const HandOverProjectFolder&) = delete;

    juce::File project(const juce::String& relativePath) const
    {
        auto file = m_folder.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText("bundle");
        return file;
    }
    const juce::File& folder() const { return m_folder; }

private:
    juce::File m_folder;
};

// The parameters a later start is given in the folder, as it hands them over, read by the running one.
juce::File handedOverProjectFile(const juce::StringArray& parameters, const juce::File& folder)
{
    return VxProjectOpenHandOver::findProjectFile(VxSingleInstance::makeHandOverText(parameters, folder));
}

struct HandOverCommandLineCase
{
    const char* name;
    juce::StringArray parameters;
    const char* expectedProject; // relative to the folder; empty when nothing opens
};

TEST(VxProjectOpenHandOverTest, TakesTheProjectFileInEachFormTheStartTakesAndNothingElse)
{
    HandOverProjectFolder projects;
    ASSERT_TRUE(projects.folder().isDirectory());
    projects.project("x.quorvin");
    projects.project("my projects/side a.quorvin");
    const HandOverCommandLineCase cases[] = {
        {"bare", {"x.quorvin"}, "x.quorvin"},
        {"bare with blanks", {"my projects/side a.quorvin"}, "my projects/side a.quorvin"},
        {"after log-all", {"-l", "x.quorvin"}, "x.quorvin"},
        {"after an option's value", {"-a", "disabled", "x.quorvin"}, "x.quorvin"},
        {"option joined", {"--project-filename=x.quorvin"}, "x.quorvin"},
        {"option joined with blanks", {"--project-filename=my projects/side a.quorvin"}, "my projects/side a.quorvin"},
        {"option and value", {"--project-filename", "x.quorvin"}, "x.quorvin"},
        {"options only", {"-l"}, ""},
        {"nothing", {}, ""},
        {"missing file", {"missing.quorvin"}, ""},
        {"two files", {"x.quorvin", "my projects/side a.quorvin"}, ""},
        {"unknown option", {"--no-such-option", "x.quorvin"}, ""},
    };
    for (const auto& testCase : cases)
    {
        const juce::String expected(testCase.expectedProject);
        const auto file = handedOverProjectFile(testCase.parameters, projects.folder());
        EXPECT_EQ(file, expected.isEmpty() ? juce::File() : projects.folder().getChildFile(expected)) << testCase.name;
    }
}

TEST(VxProjectOpenHandOverTest, ACommandLineWithoutAProjectIsLoggedWithItsReason)
{
    HandOverProjectFolder projects;
    const auto quoted = projects.project("with blank/y.quorvin");
    Quorvin::Test::LogCapture log;

    EXPECT_EQ(VxProjectOpenHandOver::findProjectFile(quoted.getFullPathName().quoted()), quoted);
    EXPECT_EQ(VxProjectOpenHandOver::findProjectFile("-l"), juce::File());
    EXPECT_TRUE(log.contains("Handed-over command line names no project file, none opened."));
    EXPECT_EQ(VxProjectOpenHandOver::findProjectFile("relative.quorvin"), juce::File());
    EXPECT_TRUE(log.contains("its path is not absolute: \"relative.quorvin\""));
    EXPECT_EQ(VxProjectOpenHandOver::findProjectFile("/no/such/folder/z.quorvin"), juce::File());
    EXPECT_TRUE(log.contains("it does not exist: \"/no/such/folder/z.quorvin\""));
    EXPECT_EQ(VxProjectOpenHandOver::findProjectFile("--no-such-option"), juce::File());
    EXPECT_TRUE(log.contains("Handed-over command line not read, no project opened:"));
}

// Stands in for the application: what holds the open back, whether it quits, and what was opened.
class HandOverProbe
{
public:
    VxProjectOpenHandOver::Hooks hooks()
    {
        return {[this] {
                    ++m_checks;
                    return m_hold;
                },
                [this] { return m_quitting; },
                [this](const juce::File& file) {
                    m_opened.push_back(file);
                    if (m_while_opening)
                        m_while_opening();
                }};
    }

    // Runs the message loop until the hand-over has looked again a few times.
    bool letItLookAgain()
    {
        const int checks = m_checks;
        return pumpMessagesUntil([&] { return m_checks >= checks + 3; });
    }

    juce::String m_hold;
    bool m_quitting = false;
    int m_checks = 0;
    std::vector<juce::File> m_opened;
    // What happens inside the open, as a question asked there.
    std::function<void()> m_while_opening;
};

class VxProjectOpenHandOverWaitTest : public testing::Test
{
protected:
    juce::String commandLineOf(const juce::File& file) { return file.getFullPathName().quoted(); }

    juce::ScopedJuceInitialiser_GUI m_juce;
    HandOverProjectFolder m_projects;
    juce::File m_x = m_projects.project("X.quorvin");
    juce::File m_y = m_projects.project("Y.quorvin");
    HandOverProbe m_probe;
    VxProjectOpenHandOver m_hand_over{m_probe.hooks()};
};

TEST_F(VxProjectOpenHandOverWaitTest, OpensAtOnceWhenNothingHoldsItBack)
{
    m_hand_over.handOver(commandLineOf(m_x));
    EXPECT_THAT(m_probe.m_opened, ElementsAre(m_x));
    EXPECT_FALSE(m_hand_over.isWaiting());
}

TEST_F(VxProjectOpenHandOverWaitTest, WaitsWhileAWindowIsOpenThenOpensOnce)
{
    Quorvin::Test::LogCapture log;
    m_probe.m_hold = "the modal window \"Project Info\"";
    m_hand_over.handOver(commandLineOf(m_x));
    ASSERT_TRUE(m_probe.letItLookAgain());
    EXPECT_THAT(m_probe.m_opened, IsEmpty());
    EXPECT_EQ(m_hand_over.getWaitingFile(), m_x);
    EXPECT_TRUE(log.contains("waits for the modal window \"Project Info\""));

    m_probe.m_hold.clear();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !m_probe.m_opened.empty(); }));
    // It looks once more, to see the open's work end, then no more.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !m_hand_over.isOpening(); }));
    const int checks = m_probe.m_checks;
    pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(3 * VxProjectOpenHandOver::retryIntervalMilliseconds));
    EXPECT_THAT(m_probe.m_opened, ElementsAre(m_x));
    EXPECT_EQ(m_probe.m_checks, checks) << "it went on looking after the open";
}

// A user who double-clicks again because a window hid the first try: the file opens once, whether the second comes
// while the first waits, while the open asks its question, or while the work the open began goes on.
TEST_F(VxProjectOpenHandOverWaitTest, TheSameFileHandedOverAgainOpensOnce)
{
    Quorvin::Test::LogCapture log;
    m_probe.m_hold = "the modal window \"Project Info\"";
    m_hand_over.handOver(commandLineOf(m_x));
    m_hand_over.handOver(commandLineOf(m_x));
    EXPECT_TRUE(log.contains("Handed-over project file " + m_x.getFullPathName().quoted().toStdString()
                             + " waits already"));

    // The open asks about unsaved work; meanwhile the file comes again. After the answer the save and the load go
    // on, and the file comes once more.
    m_probe.m_while_opening = [this] {
        m_probe.m_hold = "the modal window \"Save Project?\"";
        m_hand_over.handOver(commandLineOf(m_x));
        m_probe.m_hold = "the processing under way";
    };
    m_probe.m_hold.clear();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !m_probe.m_opened.empty(); }));
    m_probe.m_while_opening = nullptr;
    ASSERT_TRUE(m_probe.letItLookAgain());
    m_hand_over.handOver(commandLineOf(m_x));
    EXPECT_TRUE(log.contains("Handed-over project file " + m_x.getFullPathName().quoted().toStdString()
                             + " is being opened already"));
    m_probe.m_hold.clear();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !m_hand_over.isOpening(); }));
    pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(3 * VxProjectOpenHandOver::retryIntervalMilliseconds));
    EXPECT_THAT(m_probe.m_opened, ElementsAre(m_x));
    EXPECT_FALSE(m_hand_over.isWaiting());

    // Once that open has ended, the file handed over again is a new request.
    m_hand_over.handOver(commandLineOf(m_x));
    EXPECT_THAT(m_probe.m_opened, ElementsAre(m_x, m_x));
}

TEST_F(VxProjectOpenHandOverWaitTest, TheLatestFileHandedOverWhileWaitingIsTheOneOpened)
{
    m_probe.m_hold = "the inline editor";
    m_hand_over.handOver(commandLineOf(m_x));
    m_hand_over.handOver(commandLineOf(m_y));
    ASSERT_TRUE(m_probe.letItLookAgain());
    m_probe.m_hold.clear();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !m_probe.m_opened.empty(); }));
    pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(3 * VxProjectOpenHandOver::retryIntervalMilliseconds));
    EXPECT_THAT(m_probe.m_opened, ElementsAre(m_y));
}

TEST_F(VxProjectOpenHandOverWaitTest, AQuitGivesAWaitingFileUp)
{
    m_probe.m_hold = "the modal window \"Save Project?\"";
    m_hand_over.handOver(commandLineOf(m_x));
    m_probe.m_quitting = true;
    const int checks = m_probe.m_checks;
    ASSERT_TRUE(pumpMessagesUntil([&] { return !m_hand_over.isWaiting(); }));
    m_probe.m_hold.clear();
    pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(3 * VxProjectOpenHandOver::retryIntervalMilliseconds));
    EXPECT_THAT(m_probe.m_opened, IsEmpty());
    EXPECT_EQ(m_probe.m_checks, checks) << "it went on looking once given up";

    m_hand_over.handOver(commandLineOf(m_y));
    EXPECT_THAT(m_probe.m_opened, IsEmpty()) << "opened while quitting";
}

TEST_F(VxProjectOpenHandOverWaitTest, GivenUpByTheShutdownItNeverOpens)
{
    Quorvin::Test::LogCapture log;
    m_probe.m_hold = "the Open command to be enabled";
    m_hand_over.handOver(commandLineOf(m_x));
    m_hand_over.giveUp("the program is quitting");
    m_probe.m_hold.clear();
    pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(3 * VxProjectOpenHandOver::retryIntervalMilliseconds));
    EXPECT_THAT(m_probe.m_opened, IsEmpty());
    EXPECT_TRUE(log.contains("not opened: the program is quitting"));
}
} // namespace
