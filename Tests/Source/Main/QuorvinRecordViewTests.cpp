// The built Quorvin as a user sees its record view: a loaded project shows an empty disc, Ctrl+G draws the cut
// groove on it, and during playback the tone arm follows the playhead. The window is grabbed from the X server
// (ImageMagick's import) and compared with itself, not with a stored picture.

#include "Source/Main/QuorvinRunFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;
using Quorvin::Test::Run::countLogLines;
using Quorvin::Test::Run::appStartTimeout;
using Quorvin::Test::Run::QuorvinApplicationTest;
using Quorvin::Test::Run::writeStereoTone;
using Quorvin::Test::Run::pressKeysIn;
using Quorvin::Test::Run::toolOutput;
using Quorvin::Test::Run::visibleWindowOf;

constexpr std::chrono::milliseconds recordViewRetryPause{1000};
// How long a typed key's command may take to run on a busy machine before the key counts as lost.
constexpr std::chrono::seconds keyEffectTimeout{20};
// The side-info label in the middle of the record, in the style's colour: it tells where the record lies.
const juce::Colour recordViewLabelColour(40, 110, 140);


juce::Image grabWindow(const std::string& window)
{
    const auto png = toolOutput({"import", "-window", window, "png:-"});
    juce::MemoryInputStream stream(png.data(), png.size(), false);
    return juce::PNGImageFormat().decodeImage(stream);
}

// Where the record lies in a grab: centre and side of the record section's square, found from the label,
// which is 0.28 of that side wide.
struct RecordArea
{
    float centreX = 0.0f;
    float centreY = 0.0f;
    float side = 0.0f;

    bool inLabel(int x, int y) const
    {
        return std::abs(x - centreX) < 0.15f * side && std::abs(y - centreY) < 0.15f * side;
    }
    bool onDisc(int x, int y) const
    {
        return std::hypot(x - centreX, y - centreY) < 0.5f * side && !inLabel(x, y);
    }
};

RecordArea findRecord(const juce::Image& image)
{
    int left = image.getWidth();
    int right = -1;
    int top = image.getHeight();
    int bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).withAlpha(1.0f) == recordViewLabelColour)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return {};
    return {(left + right) * 0.5f, (top + bottom) * 0.5f, static_cast<float>(right - left + 1) / 0.28f};
}

int countDiscPixelsThatDiffer(const juce::Image& before, const juce::Image& after, const RecordArea& record)
{
    int count = 0;
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            if (record.onDisc(x, y) && before.getPixelAt(x, y) != after.getPixelAt(x, y))
                ++count;
    return count;
}

// The angle of the tone arm's rod on screen, in degrees: the principal axis of the light grey pixels of the
// section outside the label (the groove and the disc are coloured or dark, the labels' texts coloured).
double toneArmAngle(const juce::Image& image, const RecordArea& record)
{
    double sumX = 0.0;
    double sumY = 0.0;
    double sumXX = 0.0;
    double sumYY = 0.0;
    double sumXY = 0.0;
    int count = 0;
    for (int y = 0; y < std::min(image.getHeight(), static_cast<int>(record.centreY + 0.5f * record.side)); ++y)
        for (int x = std::max(0, static_cast<int>(record.centreX - 0.5f * record.side));
             x < std::min(image.getWidth(), static_cast<int>(record.centreX + 0.7f * record.side)); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            const int low = std::min({pixel.getRed(), pixel.getGreen(), pixel.getBlue()});
            const int high = std::max({pixel.getRed(), pixel.getGreen(), pixel.getBlue()});
            if (low < 150 || high - low >= 20 || record.inLabel(x, y))
                continue;
            sumX += x;
            sumY += y;
            sumXX += static_cast<double>(x) * x;
            sumYY += static_cast<double>(y) * y;
            sumXY += static_cast<double>(x) * y;
            ++count;
        }
    if (count == 0)
        return std::nan("");
    const double meanX = sumX / count;
    const double meanY = sumY / count;
    const double xx = sumXX / count - meanX * meanX;
    const double yy = sumYY / count - meanY * meanY;
    const double xy = sumXY / count - meanX * meanY;
    return 0.5 * std::atan2(2.0 * xy, xx - yy) * 180.0 / juce::MathConstants<double>::pi;
}
} // namespace

TEST_F(QuorvinApplicationTest, CtrlGDrawsTheGrooveOnTheRecordAndPlaybackMovesTheToneArm)
{
    if (toolOutput({"sh", "-c", "command -v import"}).empty())
        GTEST_FAIL() << "ImageMagick's import is missing (scripts/install-deps.sh installs it)";

    // A project of one track, written the way the application saves projects.
    const auto tone = m_folder / "tone.wav";
    ASSERT_TRUE(writeStereoTone(tone, 20, 60.0, 0.7f));
    const auto bundle = m_folder / "record view.quorvin";
    writeOneTrackProject(bundle, "Record View", tone);
    ASSERT_TRUE(fs::exists(bundle));

    // No What's New over the window.
    writeSettingsOfAnEarlierRun();
    Quorvin::Test::Run::QuorvinProcess* started = nullptr;
    auto window = startOnLoadedProject(bundle, started);
    ASSERT_FALSE(window.empty());

    // The loaded project has no groove yet: an empty disc.
    juce::Image empty;
    RecordArea record;
    ASSERT_TRUE(pollUntil([&] {
        empty = grabWindow(window);
        record = findRecord(empty);
        return record.side > 100.0f;
    }, appStartTimeout)) << "no record in the window";
    const double emptyArm = toneArmAngle(empty, record);

    // Keys reach the commands through the focused part of the window: a click into the track list puts it there.
    // Playback toggles, so a typed key is typed again only once its command has clearly not run: on a busy
    // machine the command may run more than a second after its key, and a second key would stop the playback
    // the first one started.
    const auto press = [&](const std::string& key, const std::string& command) {
        const int before = countLogLines(logText(), "Executing command " + command);
        const auto commandRan = [&] { return countLogLines(logText(), "Executing command " + command) > before; };
        return pollUntil([&] {
            toolOutput({"xdotool", "mousemove", "--window", window, "150", "200", "click", "1"});
            return pressKeysIn(window, {"ctrl", key}) && pollUntil(commandRan, keyEffectTimeout);
        }, appStartTimeout, recordViewRetryPause);
    };
    ASSERT_TRUE(press("ctrl+g", "ProjectGenerate")) << logText();
    ASSERT_TRUE(pollUntil([&] {
        const auto log = logText();
        return log.find("State transition finished triggered by event <GrooveProcessingDidFinish>") !=
                   std::string::npos &&
               log.find("Post async message <GrooveRenderingFinished>") != std::string::npos;
    }, appStartTimeout)) << logText();

    // The groove covers a good part of the disc that was empty before.
    juce::Image grooved;
    int differing = 0;
    const float discArea = juce::MathConstants<float>::pi * 0.25f * record.side * record.side;
    EXPECT_TRUE(pollUntil([&] {
        grooved = grabWindow(window);
        differing = countDiscPixelsThatDiffer(empty, grooved, record);
        return differing > 0.2f * discArea;
    }, std::chrono::seconds(20))) << differing << " of " << discArea << " disc pixels changed";
    const double groovedArm = toneArmAngle(grooved, record);
    EXPECT_GT(std::abs(groovedArm - emptyArm), 1.0) << "the arm comes down onto the groove";

    // During playback the arm follows the playhead inwards, a little with every revolution. Playback runs from
    // the moment the command has run (the log line that press waits for).
    ASSERT_TRUE(press("space", "TransportTogglePlayback")) << logText();
    const double playingArm = toneArmAngle(grabWindow(window), record);
    double laterArm = playingArm;
    EXPECT_TRUE(pollUntil([&] {
        laterArm = toneArmAngle(grabWindow(window), record);
        return std::abs(laterArm - playingArm) > 0.03;
    }, std::chrono::seconds(15), std::chrono::milliseconds(500)))
        << "arm at " << playingArm << " degrees, then " << laterArm << "\n" << logText();
}
