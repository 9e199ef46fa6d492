/*
 * Runs the fill step of the functionality group and the groove scenario of the custom group
 * against the application and judges them by the log and the track titles. A step runs on a
 * test-run thread, and its result is the error code it ended with. The log is then searched for
 * command ends, failed checks and test-case frames, so tests that loop over cases clear it before
 * each one. Data sets are resolved against the test data root, which is pointed at the test's
 * folder and put back in TearDown.
 */
#include "../TestCommandsFixture.h"

#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_Custom.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_FunctionalityTest.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/VxTestStatus.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::TestCommandsFixture;
using VX::ErrorHandling::ErrorCode;
using VX::Test::AutomatedTest::VxAutomatedTestCases_Custom;
using VX::Test::AutomatedTest::VxAutomatedTestCases_FunctionalityTest;
using VX::Test::AutomatedTest::VxTestCommandNewProject;

// The functionality and custom groups' steps over the running application, on a test-run thread.
class VxAutomatedTestCasesScenarioTest : public TestCommandsFixture
{
protected:
    // A file with the audio extension that holds no audio: adding it adds no track.
    juce::File makeFileWithoutAudio() const
    {
        auto file = m_folder.getChildFile("no audio.wav");
        file.replaceWithText("this is no audio file");
        return file;
    }

    // How often the command was run to its end.
    std::size_t commandsDone(const std::string& command) const
    {
        // The leading ") : " makes the whole command name match: without it, a line ending in
        // "CancelGenerateGroove" would also count as "GenerateGroove".
        const std::string end = ") : " + command;
        std::size_t count = 0;
        for (const auto& line : m_log.texts())
            if (line.rfind("Done executing test", 0) == 0 && line.size() >= end.size() &&
                line.compare(line.size() - end.size(), end.size(), end) == 0)
                ++count;
        return count;
    }

    // How many captured lines start with the text.
    std::size_t linesStartingWith(const std::string& text) const
    {
        // Matching at the start matters for "Initialising", which is also contained in
        // "De-Initialising"; a plain search would count both lines.
        std::size_t count = 0;
        for (const auto& line : m_log.texts())
            if (line.rfind(text, 0) == 0)
                ++count;
        return count;
    }

    // The data set of one file of the test's folder, which is the test data root meanwhile.
    VX::Test::Util::VxTestingDataFiles dataSetOf(const juce::File& file)
    {
        // Only the first call saves the root. A second call would otherwise save the test's own
        // folder as the one to restore.
        if (!m_root_changed)
            m_previous_root = VX::Test::Util::VxTestingDataFiles::getTestDataFolder();
        m_root_changed = true;
        VX::Test::Util::VxTestingDataFiles::setTestDataFolder(m_folder.getFullPathName().toStdString());
        return {file.getFileName().toStdString(), VX::Test::Util::VxTestingDataFiles::TestDataRoot, "",
                {file.getFileName().toStdString()}};
    }

    // A test case names itself on the process-wide status line, which keeps the name after its end.
    void TearDown() override
    {
        VX::Test::AutomatedTest::setTestStatusTestName("");
        VX::Test::AutomatedTest::setTestStatusSubText("");
        if (m_root_changed)
            VX::Test::Util::VxTestingDataFiles::setTestDataFolder(m_previous_root);
        // The base class goes last, after the process-wide values have been put back.
        TestCommandsFixture::TearDown();
    }

private:
    bool m_root_changed = false;
    std::string m_previous_root;
};

TEST_F(VxAutomatedTestCasesScenarioTest, TheFillStepAddsTheFilesUntilTheFirstSideHoldsAtLeastFourTracks)
{
    const auto a = makeWav("a");
    const auto b = makeWav("b");
    const auto c = makeWav("c");
    const auto d = makeWav("d");
    // Whole rounds of the list are added until at least four tracks are there: one file takes four
    // rounds, three files take two and end at 6, four files take one.
    const struct
    {
        juce::Array<juce::File> files;
        std::size_t tracks;
    } cases[] = {
        {{a}, 4},
        {{a, b, c}, 6},
        {{a, b, c, d}, 4},
    };
    for (const auto& [files, tracks] : cases)
    {
        SCOPED_TRACE(files.size());
        m_log.clear();
        EXPECT_EQ(runOnTestThread([&] {
                      // A new project for each case, so that tracks of the case before do not
                      // count towards the four.
                      Executor().runTest<VxTestCommandNewProject>();
                      VxAutomatedTestCases_FunctionalityTest().fillFirstSide(files);
                  }),
                  ErrorCode::NotSet);
        const auto titles = trackTitles();
        // Fatal, because titles[0] is read next.
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0].size(), tracks);
        // Tracks divided by files gives the number of rounds: 4 / 1 = 4, 6 / 3 = 2, 4 / 4 = 1.
        EXPECT_EQ(commandsDone("AddFiles"), tracks / static_cast<std::size_t>(files.size()));
    }
}

TEST_F(VxAutomatedTestCasesScenarioTest, FilesThatAddNoTrackFailTheFillStepAndTheGrooveScenarioAtTheirFirstAddition)
{
    const auto noAudio = makeFileWithoutAudio();
    const std::vector<std::function<void()>> steps{
        [&] { VxAutomatedTestCases_FunctionalityTest().fillFirstSide(juce::Array<juce::File>{noAudio}); },
        [&] { VxAutomatedTestCases_Custom().triggerWaveformProblem(dataSetOf(noAudio)); },
    };
    for (std::size_t index = 0; index < steps.size(); ++index)
    {
        SCOPED_TRACE(index);
        m_log.clear();
        EXPECT_EQ(runOnTestThread([&] {
                      Executor().runTest<VxTestCommandNewProject>();
                      steps[index]();
                  }),
                  ErrorCode::Test::AutomatedTestFailed);
        // An adding that adds nothing leaves the project saved, which the command itself fails on.
        EXPECT_EQ(commandsDone("AddFiles"), 0u);
        // Exactly one failed check shows that the step ended at its first addition instead of
        // trying again.
        EXPECT_EQ(linesContaining("Failed check: project unsaved after adding files"), 1u);
        EXPECT_EQ(linesContaining("CancelGenerateGroove"), 0u);
        // The inner braces are one empty element: a single side without tracks.
        EXPECT_EQ(trackTitles(), (std::vector<std::vector<std::string>>{{}}));
    }
}

TEST_F(VxAutomatedTestCasesScenarioTest, TheGrooveScenarioAddsTheFilesThenCancelsAndCompletesTheGroove)
{
    const auto wav = makeWav("scenario");
    EXPECT_EQ(runOnTestThread([&] {
                  VxAutomatedTestCases_Custom().triggerWaveformProblem(dataSetOf(wav));
              }),
              ErrorCode::NotSet);
    // One end line each: the cancelled pass and the completed pass are separate commands.
    for (const char* command : {"AddFiles", "CancelGenerateGroove", "GenerateGroove"})
        EXPECT_EQ(commandsDone(command), 1u) << command;
    EXPECT_EQ(linesContaining("Groove processing cancelled"), 1u) << "the cancel reached the pass";
    EXPECT_EQ(linesContaining("Groove processing finished"), 1u) << "the second pass ran to its end";
    const std::string test = "for test VX::Test::AutomatedTest::VxAutomatedTestCases_Custom::triggerWaveformProblem";
    EXPECT_EQ(linesStartingWith("Initialising " + test), 1u);
    EXPECT_EQ(linesStartingWith("De-Initialising " + test), 1u);
    // The post-step's new project.
    EXPECT_EQ(trackTitles(), (std::vector<std::vector<std::string>>{{}}));
}
} // namespace
