// The built Quorvin driven with the mouse and keys, as a user removes tracks and sides: each removal takes
// exactly the rows selected, and the project saved after it opens again with every remaining track's audio. And
// as a user drags a track to another side once the groove is made: the question that follows takes its answer.

#include "Source/Main/QuorvinRunFixture.h"
#include "Support/XWindowTool.h"
#include "UserInterface/ScreenPixels.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdint>
#include <csignal>
#include <regex>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::countLogLines;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::endedWithCode;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;
using Quorvin::Test::Run::writeStereoTone;

constexpr std::chrono::seconds removalEffectTimeout{20};
constexpr std::chrono::milliseconds removalRetryPause{1000};

// The track list at the main window's first size: the header row's top, the heights of the header, the first
// side's row, every other side's row and a track's row, and a place inside the rows.
constexpr int firstSideRowTop = 101;
constexpr int firstSideRowHeight = 35;
constexpr int sideRowHeight = 45;
constexpr int trackRowHeight = 30;
constexpr int sideRowFreeStripe = 8;
const std::string removalRowX = "300";
constexpr int removalRowMarginX = 35, removalRowMarginBelowMiddle = 9;
// The side's name along the bottom of its row, from its left end: below the free stripe.
const std::string sideNameX = "60";
constexpr int sideNameBelowStripe = 9;

// The place to click in a row of sides holding that many tracks each: the side's row for track -1.
int removalRowMiddle(const std::vector<int>& trackCounts, int side, int track)
{
    int top = firstSideRowTop;
    for (int index = 0; index <= side; ++index)
    {
        const int height = index == 0 ? firstSideRowHeight : sideRowHeight;
        // A side's row has its label and controls along its bottom: the free stripe above them takes the click.
        if (index == side && track < 0)
            return top + sideRowFreeStripe;
        top += height;
        if (index == side)
            return top + track * trackRowHeight + trackRowHeight / 2;
        top += trackCounts[static_cast<std::size_t>(index)] * trackRowHeight;
    }
    return top;
}

// The values of one key of the bundle's data.json, in document order.
std::vector<std::string> documentValuesOf(const fs::path& bundle, const std::string& key)
{
    juce::ZipFile zip(juce::File(bundle.string()));
    const auto* entry = zip.getEntry("data.json");
    if (entry == nullptr)
        return {};
    std::unique_ptr<juce::InputStream> stream(zip.createStreamForEntry(*entry));
    const auto document = stream != nullptr ? stream->readEntireStreamAsString().toStdString() : std::string();
    const std::regex pattern("\"" + key + "\"\\s*:\\s*\"([^\"]*)\"");
    std::vector<std::string> values;
    for (std::sregex_iterator match(document.begin(), document.end(), pattern), end; match != end; ++match)
        values.push_back((*match)[1]);
    return values;
}

bool bundleHolds(const fs::path& bundle, const std::string& name)
{
    juce::ZipFile zip(juce::File(bundle.string()));
    return zip.getEntry(juce::String(name)) != nullptr;
}

class QuorvinTrackRemovalTest : public QuorvinApplicationTest
{
protected:
    // Writes the bundle of the given sides (arguments of the test project writer) and starts Quorvin on it.
    std::string startOn(const fs::path& bundle, const std::vector<std::vector<std::string>>& sides)
    {
        std::vector<std::string> arguments{"env", "XDG_RUNTIME_DIR=" + (m_folder / "writer").string(),
                                           QUORVIN_PROJECT_WRITER_PATH, bundle.string(), "Removals"};
        fs::create_directories(m_folder / "writer");
        ::chmod((m_folder / "writer").c_str(), 0700);
        for (std::size_t side = 0; side < sides.size(); ++side)
        {
            if (side > 0)
                arguments.push_back("--side");
            arguments.insert(arguments.end(), sides[side].begin(), sides[side].end());
        }
        toolOutput(arguments);
        if (!fs::exists(bundle))
        {
            ADD_FAILURE() << "the project was not written";
            return {};
        }
        writeSettingsOfAnEarlierRun();
        return startOnLoadedProject(bundle, m_quorvin);
    }

    // The colour of the row's left margin, which shows whether the row is selected.
    std::uint32_t removalRowMargin(int middle)
    {
        auto geometry = Quorvin::Test::windowGeometry(visibleWindowOf(m_quorvin->pid));
        return Quorvin::Test::screenPixel(geometry["X"] + removalRowMarginX, geometry["Y"] + middle + removalRowMarginBelowMiddle)
            .value_or(0);
    }

    // Clicks the row until it shows selected: a click that reaches the window before it takes clicks is lost. A
    // Ctrl+click, which adds the row to the selection, is made once (a second one would take it out again) and
    // given a moment to show.
    void selectRow(const std::vector<int>& trackCounts, int side, int track, bool adding, bool onSideName = false)
    {
        const int middle = removalRowMiddle(trackCounts, side, track);
        const auto y = std::to_string(onSideName ? middle + sideNameBelowStripe : middle);
        const auto x = onSideName ? sideNameX : removalRowX;
        const int marginY = track < 0 ? middle - removalRowMarginBelowMiddle : middle;
        const auto unselected = removalRowMargin(marginY);
        const auto click = [&] {
            const auto window = visibleWindowOf(m_quorvin->pid);
            if (adding)
                toolOutput({"xdotool", "mousemove", "--window", window, x, y, "keydown", "ctrl", "click", "1",
                            "keyup", "ctrl"});
            else
                toolOutput({"xdotool", "mousemove", "--window", window, x, y, "click", "1"});
            return pollUntil([&] { return removalRowMargin(marginY) != unselected; }, removalRetryPause * 3);
        };
        // A side's row shows its selection elsewhere than a track's: what the removal took tells whether it was.
        if (adding)
            click();
        else
            ASSERT_TRUE(pollUntil(click, appStartTimeout, removalRetryPause))
                << "row " << side << "/" << track << " was not selected";
    }

    // Ctrl+Delete on the selection, then Ctrl+S once the removal has finished.
    void removeSelectionAndSave()
    {
        const std::string finished = "State transition finished triggered by event <TracksProcessingDidFinish>";
        const int removals = countLogLines(logText(), finished);
        const auto window = visibleWindowOf(m_quorvin->pid);
        ASSERT_TRUE(pressKeysIn(window, {"ctrl", "ctrl+Delete"}));
        ASSERT_TRUE(pollUntil([&] { return countLogLines(logText(), finished) > removals; },
                              removalEffectTimeout)) << "nothing was removed\n" << logText();

        const std::string saved = "Save project: End saving zipped project file: Success";
        const int saves = countLogLines(logText(), saved);
        ASSERT_TRUE(pollUntil([&] {
            pressKeysIn(visibleWindowOf(m_quorvin->pid), {"ctrl", "ctrl+s"});
            return pollUntil([&] { return countLogLines(logText(), saved) > saves; }, removalRetryPause * 3);
        }, appStartTimeout, removalRetryPause)) << logText();
        ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
        EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(*m_quorvin), 0)) << logText();
    }

    // The saved bundle names the titles left and holds every master file they play, and Quorvin opens it again
    // reading each of them.
    void expectReopenedWith(const fs::path& bundle, const std::vector<std::string>& titles)
    {
        EXPECT_EQ(documentValuesOf(bundle, "TrackTitle"), titles);
        for (const auto& master : documentValuesOf(bundle, "MasterFile"))
            EXPECT_TRUE(bundleHolds(bundle, master)) << master;

        const auto logBefore = logText().size();
        QuorvinApplicationTest::start({bundle.string()});
        auto& reopened = m_processes.back();
        waitUntilUpAndRunning(reopened, 2);
        const std::string loaded = "State transition finished triggered by event <ProjectProcessingDidFinish>";
        ASSERT_TRUE(pollUntil([&] { return logText().find(loaded, logBefore) != std::string::npos; },
                              appStartTimeout)) << logText();
        const auto reopenLog = logText().substr(logBefore);
        EXPECT_EQ(reopenLog.find("File not found"), std::string::npos) << reopenLog;
        EXPECT_EQ(reopenLog.find("ErrorCode::File"), std::string::npos) << reopenLog;
        for (const auto& master : documentValuesOf(bundle, "MasterFile"))
            EXPECT_NE(reopenLog.find("Name:" + master + ", SamplesCount:"), std::string::npos) << master;
        ASSERT_EQ(::kill(reopened.pid, SIGTERM), 0);
        EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(reopened), 0)) << reopenLog;
    }

    Quorvin::Test::Run::QuorvinProcess* m_quorvin = nullptr;
};
} // namespace

// Three cue tracks of one file on side A, the third moved to side B: removing the first two keeps the file
// that side B's track still plays.
TEST_F(QuorvinTrackRemovalTest, RemovingCueTracksKeepsTheMasterThatAMovedCueTrackStillPlays)
{
    const auto marks = m_folder / "marks.wav";
    const auto other = m_folder / "other.wav";
    ASSERT_TRUE(writeStereoTone(marks, 3, 220.0, 0.5f));
    ASSERT_TRUE(writeStereoTone(other, 2, 440.0, 0.5f));
    const auto bundle = m_folder / "cues.quorvin";
    const auto window = startOn(bundle, {{marks.string() + "@0+48000@Mark1", marks.string() + "@48000+48000@Mark2"},
                                         {other.string(), marks.string() + "@96000+48000@Mark3"}});
    ASSERT_FALSE(window.empty());

    const std::vector<int> counts{2, 2};
    selectRow(counts, 0, 0, false);
    selectRow(counts, 0, 1, true);
    removeSelectionAndSave();
    expectReopenedWith(bundle, {"other", "Mark3"});
}

// Sides A, B and C of one track each: A's track and B's row selected, one Delete removes A (left empty) and
// B, and C stays.
TEST_F(QuorvinTrackRemovalTest, ATrackAndASideRowRemoveExactlyWhatWasSelected)
{
    std::vector<std::string> tones;
    for (int index = 0; index < 3; ++index)
    {
        const auto tone = m_folder / ("side" + std::to_string(index) + ".wav");
        ASSERT_TRUE(writeStereoTone(tone, 2, 200.0 + 100.0 * index, 0.5f));
        tones.push_back(tone.string());
    }
    const auto bundle = m_folder / "sides.quorvin";
    const auto window = startOn(bundle, {{tones[0]}, {tones[1]}, {tones[2]}});
    ASSERT_FALSE(window.empty());

    const std::vector<int> counts{1, 1, 1};
    selectRow(counts, 0, 0, false);
    selectRow(counts, 1, -1, true);
    removeSelectionAndSave();
    expectReopenedWith(bundle, {"side2"});
}

// Sides A, B and C of one track each: B's track chosen, then a click on side A's name chooses side A in its place,
// and a Ctrl+click adds C's track: Delete removes side A and C's track, and B's track stays.
TEST_F(QuorvinTrackRemovalTest, AClickOnASidesNameChoosesTheSideInPlaceOfTheOldSelection)
{
    std::vector<std::string> tones;
    for (int index = 0; index < 3; ++index)
    {
        const auto tone = m_folder / ("side" + std::to_string(index) + ".wav");
        ASSERT_TRUE(writeStereoTone(tone, 2, 200.0 + 100.0 * index, 0.5f));
        tones.push_back(tone.string());
    }
    const auto bundle = m_folder / "names.quorvin";
    const auto window = startOn(bundle, {{tones[0]}, {tones[1]}, {tones[2]}});
    ASSERT_FALSE(window.empty());

    const std::vector<int> counts{1, 1, 1};
    selectRow(counts, 1, 0, false);
    selectRow(counts, 0, -1, false, true);
    selectRow(counts, 2, 0, true);
    removeSelectionAndSave();
    expectReopenedWith(bundle, {"side1"});
}

namespace
{
struct MoveAnswer
{
    const char* name;
    const char* key;
    // The command the answer runs, and how many groove passes have started once it has.
    const char* command;
    int grooveStarts;
};

class QuorvinTrackMoveTest : public QuorvinTrackRemovalTest, public testing::WithParamInterface<MoveAnswer>
{
protected:
    static constexpr const char* grooveDone = "State transition finished triggered by event <GrooveProcessingDid";
    static constexpr const char* tracksDone = "State transition finished triggered by event <TracksProcessingDidFinish>";

    // Ctrl+G, typed until its command has run, and the groove pass to its end.
    void generateGroove()
    {
        const auto commandRan = [&] { return countLogLines(logText(), "Executing command ProjectGenerate") > 0; };
        ASSERT_TRUE(pollUntil([&] {
            return pressKeysIn(visibleWindowOf(m_quorvin->pid), {"ctrl", "ctrl+g"}) &&
                   pollUntil(commandRan, removalRetryPause * 3);
        }, appStartTimeout, removalRetryPause)) << logText();
        ASSERT_TRUE(pollUntil([&] { return countLogLines(logText(), grooveDone) == 1; }, appStartTimeout))
            << logText();
    }

    // Presses the left button on the row, moves in steps to the place and lets go there.
    void dragRow(int fromY, int toY)
    {
        const auto window = visibleWindowOf(m_quorvin->pid);
        std::vector<std::string> arguments{"xdotool", "mousemove", "--window", window, removalRowX,
                                           std::to_string(fromY), "mousedown", "1"};
        for (int step = 1; step <= 6; ++step)
            arguments.insert(arguments.end(), {"sleep", "0.1", "mousemove", "--window", window, removalRowX,
                                               std::to_string(fromY + (toY - fromY) * step / 6)});
        arguments.insert(arguments.end(), {"sleep", "0.3", "mouseup", "1"});
        toolOutput(arguments);
    }

    // The question's window once it is laid out; empty when it did not show.
    std::string waitForQuestion()
    {
        std::string question;
        pollUntil([&] {
            question = visibleWindowOf(m_quorvin->pid, "^Track Layout Changed$");
            return !question.empty() && Quorvin::Test::windowGeometry(question)["WIDTH"] > 0;
        }, removalEffectTimeout);
        return question;
    }
};

// Sides A and B of two tracks each, the groove made: side B's first track dragged between side A's tracks asks
// whether the groove is processed again or cleared, the answer is taken and acted on, and Quorvin still ends
// on a stop request.
TEST_P(QuorvinTrackMoveTest, ATrackDraggedToAnotherSideAfterTheGrooveTakesTheAnswerToTheQuestion)
{
    std::vector<std::string> tones;
    for (int index = 0; index < 4; ++index)
    {
        const auto tone = m_folder / ("move" + std::to_string(index) + ".wav");
        ASSERT_TRUE(writeStereoTone(tone, 2, 200.0 + 100.0 * index, 0.5f));
        tones.push_back(tone.string());
    }
    const auto bundle = m_folder / "moves.quorvin";
    ASSERT_FALSE(startOn(bundle, {{tones[0], tones[1]}, {tones[2], tones[3]}}).empty());
    generateGroove();
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<int> counts{2, 2};
    selectRow(counts, 1, 0, false);
    ASSERT_FALSE(HasFatalFailure());
    const int moves = countLogLines(logText(), tracksDone);
    // Into the upper part of side A's second track: the place between A's two tracks.
    dragRow(removalRowMiddle(counts, 1, 0), removalRowMiddle(counts, 0, 1) - trackRowHeight / 2 + 3);
    ASSERT_TRUE(pollUntil([&] { return countLogLines(logText(), tracksDone) > moves; }, removalEffectTimeout))
        << "the track was not moved\n" << logText();

    auto question = waitForQuestion();
    ASSERT_FALSE(question.empty()) << "no question\n" << logText();
    const int commandsBefore = countLogLines(logText(), GetParam().command);
    const auto answered = [&] { return countLogLines(logText(), GetParam().command) > commandsBefore; };
    EXPECT_TRUE(pollUntil([&] {
        question = visibleWindowOf(m_quorvin->pid, "^Track Layout Changed$");
        if (!question.empty())
            pressKeysIn(question, {GetParam().key});
        return pollUntil(answered, removalRetryPause * 3);
    }, removalEffectTimeout, removalRetryPause)) << "the question took no answer\n" << logText();
    EXPECT_TRUE(pollUntil([&] { return countLogLines(logText(), grooveDone) == 2; }, appStartTimeout))
        << logText();
    EXPECT_EQ(countLogLines(logText(), "Executing command ProjectGenerate"), GetParam().grooveStarts);
    EXPECT_EQ(countLogLines(logText(), "Lock held while a modal loop runs"), 0);

    ASSERT_EQ(::kill(m_quorvin->pid, SIGTERM), 0);
    EXPECT_TRUE(endedWithCode(terminateAndWaitForEnd(*m_quorvin), 0)) << logText();
}

const MoveAnswer move_answers[] = {
    {"Process", "p", "Executing command ProjectGenerate", 2},
    {"Clear", "c", "Executing command ProjectClear", 1},
};

INSTANTIATE_TEST_SUITE_P(Answers, QuorvinTrackMoveTest, testing::ValuesIn(move_answers),
                         [](const testing::TestParamInfo<MoveAnswer>& info) { return std::string(info.param.name); });
} // namespace
