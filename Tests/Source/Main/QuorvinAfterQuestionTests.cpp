// The built Quorvin after a question box has been answered, with no input after the answer: the work the answer
// starts runs on its own (a quit ends the process, the box's area is painted again), and a stop request ends
// Quorvin also while the box is still open.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/XWindowTool.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::countLogLines;
using Quorvin::Test::windowGeometry;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::countWindowPixelsOf;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using Quorvin::Test::Run::writeStereoTone;

constexpr std::chrono::milliseconds questionRetryPause{1000};
constexpr std::chrono::seconds questionKeyEffectTimeout{20};
// Longer than an unloaded machine needs and shorter than the wait of the test's runner.
constexpr std::chrono::seconds unattendedEndTimeout{30};
const std::string saveQuestionName = "^Save Project\\?$";
// The label in the middle of the record, in the style's colour.
const juce::Colour questionRecordLabelColour(40, 110, 140);


class QuorvinAfterQuestionTest : public QuorvinApplicationTest
{
protected:
    // Starts Quorvin with a project of one track on its command line and answers its main window once the
    // project has loaded. A first start (no settings of an earlier run) shows What's New beside it.
    std::string startWithProject(bool firstStart)
    {
        const auto tone = m_folder / "tone.wav";
        EXPECT_TRUE(writeStereoTone(tone, 5, 100.0, 0.5f));
        const auto bundle = m_folder / "question.quorvin";
        writeOneTrackProject(bundle, "Question", tone);
        EXPECT_TRUE(fs::exists(bundle));
        if (!firstStart)
            writeSettingsOfAnEarlierRun();
        return startOnLoadedProject(bundle, m_quorvin);
    }

    // Ctrl+G, typed until its command has run, and the groove pass to its end: the project has unsaved changes.
    bool generateGroove(const std::string& window)
    {
        const auto commandRan = [&] { return countLogLines(logText(), "Executing command ProjectGenerate") > 0; };
        const bool ran = pollUntil([&] {
            toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
            return pressKeysIn(window, {"ctrl", "ctrl+g"}) && pollUntil(commandRan, questionKeyEffectTimeout);
        }, appStartTimeout, questionRetryPause);
        return ran && pollUntil([&] {
            const auto log = logText();
            return log.find("State transition finished triggered by event <GrooveProcessingDidFinish>") !=
                       std::string::npos &&
                   log.find("Post async message <GrooveRenderingFinished>") != std::string::npos;
        }, appStartTimeout);
    }

    // Alt+F4, typed until "Save Project?" shows; answers the box's window.
    std::string askToQuit(const std::string& window)
    {
        std::string question;
        // A window can be listed before it has its size; clicks need the laid-out window.
        const auto shows = [&] {
            question = visibleWindowOf(m_quorvin->pid, saveQuestionName);
            return !question.empty() && windowGeometry(question)["WIDTH"] > 0;
        };
        EXPECT_TRUE(pollUntil([&] {
            pressKeysIn(window, {"alt+F4"});
            return pollUntil(shows, questionKeyEffectTimeout);
        }, appStartTimeout, questionRetryPause)) << logText();
        return question;
    }

    bool answerWasLogged(const std::string& answer)
    {
        return pollUntil([&] {
            return logText().find("User responds whether current project should be saved : " + answer + "\n") !=
                   std::string::npos;
        }, appStartTimeout);
    }

    // "Don't Save" by its key, typed on the server's keyboard while the box has the focus.
    bool answerDontSave(const std::string& question)
    {
        return pressKeysIn(question, {"d"});
    }

    // The process's end with no further input, waited for up to the bound.
    std::optional<int> unattendedEnd()
    {
        std::optional<int> status;
        pollUntil([&] {
            int value = 0;
            if (::waitpid(m_quorvin->pid, &value, WNOHANG) == m_quorvin->pid)
                status = value;
            return status.has_value();
        }, unattendedEndTimeout);
        if (status)
            m_quorvin->pid = -1;
        return status;
    }

    void quitWithDontSaveEndsUnattended(bool firstStart)
    {
        const auto window = startWithProject(firstStart);
        ASSERT_FALSE(window.empty());
        if (firstStart)
        {
            ASSERT_TRUE(pollUntil([&] { return !visibleWindowOf(m_quorvin->pid, "^What's New$").empty(); },
                appStartTimeout)) << "What's New did not show at the first start";
        }
        ASSERT_TRUE(generateGroove(window)) << logText();
        const auto question = askToQuit(window);
        ASSERT_FALSE(question.empty());

        ASSERT_TRUE(answerDontSave(question));
        ASSERT_TRUE(answerWasLogged("No")) << logText();

        const auto status = unattendedEnd();
        EXPECT_TRUE(endedWithCode(status, 0)) << logText();
        EXPECT_THAT(logText(), testing::HasSubstr("Quorvin is shutting down. Exit code : 0 (Success)\n"));
    }

    Quorvin::Test::Run::QuorvinProcess* m_quorvin = nullptr;
};
} // namespace

TEST_F(QuorvinAfterQuestionTest, QuitWithDontSaveEndsWithoutFurtherInput)
{
    quitWithDontSaveEndsUnattended(false);
}

TEST_F(QuorvinAfterQuestionTest, QuitWithDontSaveEndsWithoutFurtherInputAfterWhatsNewAtTheFirstStart)
{
    quitWithDontSaveEndsUnattended(true);
}

TEST_F(QuorvinAfterQuestionTest, TheAreaOfAClosedQuestionIsPaintedAgainWithoutFurtherInput)
{
    if (toolOutput({"sh", "-c", "command -v import"}).empty())
        GTEST_FAIL() << "ImageMagick's import is missing (scripts/install-deps.sh installs it)";
    const auto window = startWithProject(false);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(generateGroove(window)) << logText();
    int shown = 0;
    ASSERT_TRUE(pollUntil([&] { return (shown = countWindowPixelsOf(window, questionRecordLabelColour)) > 100; }, appStartTimeout))
        << "no record label in the window: " << shown;

    // The box lies over the middle of the record, where its label is.
    const auto question = askToQuit(window);
    ASSERT_FALSE(question.empty());
    int covered = 0;
    ASSERT_TRUE(pollUntil([&] { return (covered = countWindowPixelsOf(window, questionRecordLabelColour)) < shown / 2; }, appStartTimeout))
        << covered << " of " << shown << " label pixels still show with the box open";

    ASSERT_TRUE(pressKeysIn(question, {"Escape"}));
    ASSERT_TRUE(answerWasLogged("Cancel")) << logText();
    int repainted = 0;
    EXPECT_TRUE(pollUntil([&] { return (repainted = countWindowPixelsOf(window, questionRecordLabelColour)) >= shown * 9 / 10; },
        std::chrono::seconds(20), std::chrono::milliseconds(500)))
        << repainted << " of " << shown << " label pixels show after the box closed";

    ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(unattendedEnd(), 0)) << logText();
}

// A stop request while the question is open: the question takes its fallback answer and Quorvin ends.
TEST_F(QuorvinAfterQuestionTest, SigtermWhileSaveProjectIsOpenEndsWithExitCodeZero)
{
    const auto window = startWithProject(false);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(generateGroove(window)) << logText();
    const auto question = askToQuit(window);
    ASSERT_FALSE(question.empty());

    ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(unattendedEnd(), 0)) << logText();
    const auto log = logText();
    EXPECT_THAT(log, testing::HasSubstr("User responds whether current project should be saved : Cancel\n"));
    EXPECT_EQ(countLogLines(log, "User responds whether current project should be saved"), 1)
        << "the stop asked again";
    EXPECT_THAT(log, testing::HasSubstr("Quorvin is shutting down. Exit code : 0 (Success)\n"));
}
