/*
 * Checks the effects dialog and its filter graph from the effect values through the computed
 * levels to layout, labels and drawn pixels. The dialog tests share one effects container and a
 * project sample rate: a test sets the rate, fills the container silently, then builds a dialog
 * over it and reads the results. The rate comes first because the frequency grid depends on it.
 * Changes made through the dialog's controls rebuild its groups by a posted call, so those tests
 * run the message loop and watch for the old group to disappear. The graph tests need none of this
 * and pass a rate straight to the graph.
 */
#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Support/PumpMessages.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"
#include "UserInterface/StyledComponentFixture.h"
#include "UserInterface/Windows/EffectsDialog/VxEffectsDialog.h"
#include "UserInterface/Windows/EffectsDialog/VxFilterGraph.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::FailedCheckRecorder;
using Quorvin::Test::MouseDriver;
using Quorvin::Test::pixelOf;
using Quorvin::Test::pumpMessagesUntil;
using VX::Data::VxAudioEffectsContainer;
using VX::UI::VxEffectsDialog;
using VX::UI::VxFilterGraph;
using VX::UI::Style::VxColourId;
namespace Units = VX::Util::Units;

// Passed as the second argument of set(). Tests that want the dialog to be notified of a write
// pass 1 there instead.
constexpr int effectsTestSilent = 0;
// The same number as the source in the dialog's notification profile. A write that the dialog
// ignores is therefore ignored because of its action and not because of its source.
constexpr int effectsTestSetter = 3;

class EffectsDialogTest : public Quorvin::Test::StyledComponentFixture
{
public:
    // The services are created in this order and destroyed in the reverse order. The effects
    // container comes last, so it is built while all of them stand and is released before the
    // first one goes.
    EffectsDialogTest()
    {
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        m_effects = std::make_shared<VxAudioEffectsContainer>();
    }
    ~EffectsDialogTest() override
    {
        // Rebuilds posted by the test run while the services still stand.
        pumpMessagesUntil([] { return true; }, std::chrono::milliseconds(0));
        // Gives calls that are still queued another 20 ms to run before the container and the
        // services are taken away.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        m_effects.reset();
        // The sample rate belongs to the process and not to the fixture, so it is cleared here to
        // keep it from reaching the next test.
        VX::Lifecycle::clearProjectSampleRate();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
    }

    // A rate of zero or less clears the project's rate, which is how a test asks for the state
    // without one. A failed assertion returns from this helper only; the calling test runs on with
    // the failure recorded.
    static void useSampleRate(double rate)
    {
        if (rate > 0.0)
            ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(rate));
        else
            VX::Lifecycle::clearProjectSampleRate();
    }

    // The reference points into the current container. It must not be used after
    // switchEverythingOff(), which replaces that container.
    template <typename Effect>
    Effect& effect()
    {
        return *m_effects->getEffect<Effect>();
    }

    // Switches the effects on and sets their values silently, as a loaded project would hold them.
    void setLowPass(double hz, double slope)
    {
        auto& lowPass = effect<VX::Data::VxAudioEffectLowPass>();
        lowPass.getEffectEnabled().set(true, effectsTestSilent, effectsTestSetter);
        ASSERT_TRUE(lowPass.getFrequency().set(Units::hertz_t(hz), effectsTestSilent, effectsTestSetter));
        // The slope is given in decibels per octave, as the unit label of the dialog's slope knob
        // shows.
        ASSERT_TRUE(lowPass.getFilterSlope().set(Units::decibel_t(slope), effectsTestSilent, effectsTestSetter));
    }
    void setHighPass(double hz, double slope)
    {
        auto& highPass = effect<VX::Data::VxAudioEffectHighPass>();
        highPass.getEffectEnabled().set(true, effectsTestSilent, effectsTestSetter);
        ASSERT_TRUE(highPass.getFrequency().set(Units::hertz_t(hz), effectsTestSilent, effectsTestSetter));
        ASSERT_TRUE(highPass.getFilterSlope().set(Units::decibel_t(slope), effectsTestSilent, effectsTestSetter));
    }
    template <typename Shelf>
    void setShelf(double hz, double q, double gain)
    {
        auto& shelf = effect<Shelf>();
        shelf.getEffectEnabled().set(true, effectsTestSilent, effectsTestSetter);
        ASSERT_TRUE(shelf.getFrequency().set(Units::hertz_t(hz), effectsTestSilent, effectsTestSetter));
        ASSERT_TRUE(shelf.getFilterQ().set(Units::scalar_t(q), effectsTestSilent, effectsTestSetter));
        ASSERT_TRUE(shelf.getAudioGain().set(Units::decibel_t(gain), effectsTestSilent, effectsTestSetter));
    }
    // The elliptic effect is always switched on here; showCurve alone decides whether the graph
    // gets its second curve.
    void setElliptic(double hz, bool showCurve)
    {
        auto& elliptic = effect<VX::Data::VxAudioEffectElliptic>();
        elliptic.getEffectEnabled().set(true, effectsTestSilent, effectsTestSetter);
        ASSERT_TRUE(elliptic.getFrequency().set(Units::hertz_t(hz), effectsTestSilent, effectsTestSetter));
        elliptic.getEffectShowCurve().set(showCurve, effectsTestSilent, effectsTestSetter);
    }
    // Swaps in a fresh container, whose effects all start switched off, instead of resetting the
    // effects one by one. Values set earlier are gone too, so a test can configure its next case
    // from the defaults.
    void switchEverythingOff()
    {
        m_effects = std::make_shared<VxAudioEffectsContainer>();
    }

    // The dialog shares the fixture's container, so later writes through effect() reach the
    // effects that it displays.
    std::unique_ptr<VxEffectsDialog> makeDialog()
    {
        return std::make_unique<VxEffectsDialog>("Track: Intro", m_effects);
    }

    Quorvin::Test::ScopedItemGroupHandler m_item_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    std::shared_ptr<VxAudioEffectsContainer> m_effects;
};

// The levels of an independent coding of the filters (Debian's scipy), one list per request line.
std::vector<std::vector<double>> referenceLevels(const std::vector<std::string>& requests)
{
    // The script is looked up beside this source file when the test runs, so the source tree has
    // to be present on that machine. The check is an EXPECT because ASSERT macros cannot be used
    // in a function that returns a value.
    const auto script = juce::File(__FILE__).getSiblingFile("filter_response_reference.py");
    EXPECT_TRUE(script.existsAsFile()) << script.getFullPathName();
    const auto input = juce::File::createTempFile("filter-requests");
    juce::StringArray lines;
    for (const auto& request : requests)
        lines.add(request);
    // The requests go through a file, one per line, in the form rate|effects|frequencies. With
    // over a thousand frequencies each, they would make very long command line arguments.
    input.replaceWithText(lines.joinIntoString("\n") + "\n");
    juce::ChildProcess python;
    std::vector<std::vector<double>> levels;
    // If the interpreter cannot be started, the list stays empty and the caller's comparison of
    // sizes fails.
    if (python.start(juce::StringArray{"/usr/bin/python3", script.getFullPathName(), input.getFullPathName()}))
    {
        // Reading all output waits for the process to finish, so the exit code on the next line is
        // final.
        const auto output = python.readAllProcessOutput();
        EXPECT_EQ(python.getExitCode(), 0u) << output;
        // Without trim() the newline at the end of the output would produce one more, empty line
        // and thus one list of levels too many.
        for (const auto& line : juce::StringArray::fromLines(output.trim()))
        {
            levels.emplace_back();
            for (const auto& token : juce::StringArray::fromTokens(line, " ", ""))
                levels.back().push_back(token.getDoubleValue());
        }
    }
    input.deleteFile();
    return levels;
}

// Joins the frequencies with single blanks and ten decimals, so that both codings evaluate
// practically the same points: 10 and 20 become "10.0000000000 20.0000000000".
std::string frequencyText(const juce::Array<double>& frequencies)
{
    std::string text;
    for (const auto frequency : frequencies)
        text += (text.empty() ? "" : " ") + juce::String(frequency, 10).toStdString();
    return text;
}

// Every point of the dialog's curve against the independent coding, at three sample rates: both filter
// slopes and the shelves, two effects together, and the elliptic effect's side high pass as second curve.
TEST_F(EffectsDialogTest, TheCurvesMatchAnIndependentCodingOfTheFiltersAtEveryPoint)
{
    // The effects text is what the script receives and configure sets up the dialog, so both must
    // describe the same filter. In "ls 200 0.5 -6" the numbers are frequency, Q and gain, the
    // order that setShelf() takes.
    struct Case
    {
        std::string effects;
        std::function<void(EffectsDialogTest&)> configure;
        // Chooses which levels are compared: the graph's second curve if true, otherwise the
        // dialog's magnitudes.
        bool secondCurve;
    };
    using LowShelf = VX::Data::VxAudioEffectLowShelf;
    using HighShelf = VX::Data::VxAudioEffectHighShelf;
    const std::vector<Case> cases{
        {"lp 1000 12", [](EffectsDialogTest& t) { t.setLowPass(1000.0, 12.0); }, false},
        {"lp 1000 24", [](EffectsDialogTest& t) { t.setLowPass(1000.0, 24.0); }, false},
        {"lp 1000 36", [](EffectsDialogTest& t) { t.setLowPass(1000.0, 36.0); }, false},
        {"lp 1000 48", [](EffectsDialogTest& t) { t.setLowPass(1000.0, 48.0); }, false},
        {"hp 400 24", [](EffectsDialogTest& t) { t.setHighPass(400.0, 24.0); }, false},
        {"ls 200 0.5 -6", [](EffectsDialogTest& t) { t.setShelf<LowShelf>(200.0, 0.5, -6.0); }, false},
        {"hs 16000 0.5 6", [](EffectsDialogTest& t) { t.setShelf<HighShelf>(16000.0, 0.5, 6.0); }, false},
        {"lp 1000 24;ls 200 0.5 -6",
         [](EffectsDialogTest& t) {
             t.setLowPass(1000.0, 24.0);
             t.setShelf<LowShelf>(200.0, 0.5, -6.0);
         },
         false},
        {"side 120", [](EffectsDialogTest& t) { t.setElliptic(120.0, true); }, true},
    };
    std::vector<std::string> requests;
    std::vector<juce::Array<double>> computed;
    std::vector<std::string> names;
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        useSampleRate(rate);
        for (const auto& testCase : cases)
        {
            // Clears what the previous case switched on; otherwise the effects would pile up from
            // case to case.
            switchEverythingOff();
            testCase.configure(*this);
            const auto dialog = makeDialog();
            // The script is asked for the dialog's own frequencies, so this test compares levels
            // only and says nothing about whether the grid is right.
            // TheEvaluationGridFollowsTheSampleRate covers that.
            requests.push_back(juce::String(rate).toStdString() + "|" + testCase.effects + "|" +
                               frequencyText(dialog->getFrequencies()));
            // The levels are copied because the dialog is destroyed at the end of each pass.
            computed.push_back(testCase.secondCurve ? dialog->getFilterGraph().getSecondCurveLevels()
                                                    : dialog->getMagnitudes());
            names.push_back(juce::String(rate).toStdString() + " " + testCase.effects);
            if (testCase.secondCurve)
            {
                for (const auto level : dialog->getMagnitudes())
                    ASSERT_EQ(level, 0.0) << "the elliptic effect never shapes the main curve";
            }
        }
    }
    // All 27 requests, nine cases at three rates, go to the script in one run. Requests, results
    // and names were appended together, so the same index means the same case in all of them.
    const auto expected = referenceLevels(requests);
    ASSERT_EQ(expected.size(), computed.size());
    for (std::size_t c = 0; c < computed.size(); ++c)
    {
        ASSERT_EQ(static_cast<std::size_t>(computed[c].size()), expected[c].size()) << names[c];
        // Keeps the comparison from passing on empty or nearly empty curves.
        ASSERT_GT(computed[c].size(), 1000) << names[c];
        int mismatches = 0;
        // Stops after five mismatches per case, so that a wrong filter does not print a message
        // for every one of its points.
        for (int i = 0; i < computed[c].size() && mismatches < 5; ++i)
            if (std::abs(computed[c][i] - expected[c][static_cast<std::size_t>(i)]) > 0.01)
            {
                ++mismatches;
                ADD_FAILURE() << names[c] << " point " << i << ": " << computed[c][i] << " dB, expected "
                              << expected[c][static_cast<std::size_t>(i)];
            }
    }
}

TEST_F(EffectsDialogTest, TwoEffectsAddTheirLevels)
{
    useSampleRate(48000.0);
    setLowPass(1000.0, 24.0);
    // The temporary dialog dies at the end of this statement, so the magnitudes have to be copied
    // and not bound by reference.
    const auto lowPassOnly = makeDialog()->getMagnitudes();
    switchEverythingOff();
    setShelf<VX::Data::VxAudioEffectLowShelf>(200.0, 0.5, -6.0);
    const auto shelfOnly = makeDialog()->getMagnitudes();
    // The shelf is still on from above, since nothing was switched off in between. This adds the
    // low pass to it.
    setLowPass(1000.0, 24.0);
    const auto both = makeDialog()->getMagnitudes();
    ASSERT_EQ(both.size(), lowPassOnly.size());
    // The sum holds only above the floor of -100 dB at which levels are held. Where the low pass
    // is at -100 and the shelf adds -6, the sum is -106 but the combined curve reads -100, so such
    // points are left out.
    for (int i = 0; i < both.size(); ++i)
        if (lowPassOnly[i] + shelfOnly[i] > -99.0)
            ASSERT_NEAR(both[i], lowPassOnly[i] + shelfOnly[i], 1e-9) << i;
}

TEST_F(EffectsDialogTest, TheEvaluationGridFollowsTheSampleRate)
{
    // Both rates share three full decades, 3 x 451 = 1353 points up to 10 kHz. The remaining 71
    // and 62 points fit a step of 200 Hz: 10 kHz to 24 kHz gives 14000 / 200 + 1 = 71, while 22050
    // Hz is not on a step and follows 22000 as an extra last point.
    struct GridCase
    {
        double rate;
        int points;
    };
    for (const auto& [rate, points] : {GridCase{48000.0, 1424}, GridCase{44100.0, 1415}})
    {
        useSampleRate(rate);
        const auto dialog = makeDialog();
        const auto& frequencies = dialog->getFrequencies();
        ASSERT_EQ(frequencies.size(), points) << rate;
        EXPECT_EQ(frequencies.getFirst(), 10.0);
        // The grid ends exactly at half the rate, even where that is no multiple of the step.
        EXPECT_EQ(frequencies.getLast(), rate / 2.0);
        EXPECT_EQ(dialog->getMagnitudes().size(), points);
        // A full decade holds 451 points and ends just below the next decade's first.
        EXPECT_EQ(frequencies[451], 100.0);
        EXPECT_LT(frequencies[450], 100.0);
        EXPECT_GT(frequencies[450], 99.9);
        // The order must be strict: a point repeated where two decades meet would fail here.
        for (int i = 1; i < frequencies.size(); ++i)
            ASSERT_LT(frequencies[i - 1], frequencies[i]) << rate << " " << i;
    }
}

TEST_F(EffectsDialogTest, WithEveryEffectOffTheCurveIsFlatAndTheEllipticCurveNeedsShowCurve)
{
    useSampleRate(48000.0);
    {
        const auto dialog = makeDialog();
        for (const auto level : dialog->getMagnitudes())
            ASSERT_EQ(level, 0.0);
        // An absent second curve is empty, while a main curve without effects still has all its
        // points, at 0 dB.
        EXPECT_TRUE(dialog->getFilterGraph().getSecondCurveLevels().isEmpty());
        EXPECT_EQ(dialog->getFilterGraph().getMainCurveLevels().size(), 1424);
    }
    setElliptic(200.0, false);
    EXPECT_TRUE(makeDialog()->getFilterGraph().getSecondCurveLevels().isEmpty()) << "Show Curve off";
    setElliptic(200.0, true);
    EXPECT_EQ(makeDialog()->getFilterGraph().getSecondCurveLevels().size(), 1424);
    // Show Curve stays on here, so this covers the other of the two conditions: the effect itself
    // has to be on as well.
    effect<VX::Data::VxAudioEffectElliptic>().getEffectEnabled().set(false, effectsTestSilent, effectsTestSetter);
    EXPECT_TRUE(makeDialog()->getFilterGraph().getSecondCurveLevels().isEmpty()) << "effect off";
}

// A response of exactly zero (the low pass's zero at half the rate) and responses far below -100 dB are
// drawn at the floor.
TEST_F(EffectsDialogTest, ZeroAndTinyResponsesAreHeldAtTheFloor)
{
    useSampleRate(48000.0);
    // Both filters are centred on 1 kHz, so each end of the grid is deep in the stop band of one
    // of them. At 10 Hz the high pass lies log2(100) = 6.6 octaves below its corner, which at 48
    // dB per octave is roughly -319 dB.
    setLowPass(1000.0, 48.0);
    setHighPass(1000.0, 48.0);
    const auto dialog = makeDialog();
    // At 24 kHz the low pass response is zero and its logarithm would be minus infinity. The floor
    // turns it into a finite level that can be drawn.
    EXPECT_EQ(dialog->getMagnitudes().getLast(), -100.0);
    EXPECT_EQ(dialog->getMagnitudes().getFirst(), -100.0);
    for (const auto level : dialog->getMagnitudes())
        ASSERT_GE(level, -100.0);
}

TEST_F(EffectsDialogTest, WithoutASampleRateTheGraphStaysEmptyAndNoFilterIsDesigned)
{
    useSampleRate(-1.0);
    // Two effects are on, so there would be filters to design if a rate were set.
    setLowPass(1000.0, 24.0);
    setElliptic(200.0, true);
    // Declared before the dialog, so that checks failing during its construction are recorded too.
    FailedCheckRecorder checks;
    const auto dialog = makeDialog();
    EXPECT_TRUE(dialog->getFrequencies().isEmpty());
    EXPECT_TRUE(dialog->getFilterGraph().getFrequencyGrid().isEmpty());
    EXPECT_FALSE(dialog->getFilterGraph().hasFrequencyAxis());
    EXPECT_TRUE(dialog->getFilterGraph().getSecondCurveLevels().isEmpty());
    const auto snapshot = dialog->getFilterGraph().createComponentSnapshot(dialog->getFilterGraph().getLocalBounds());
    // The plot is still painted black, although it has neither frequency lines nor curves.
    EXPECT_EQ(pixelOf(snapshot, 100, 20), 0xff000000u);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(checks.expressions().empty()) << checks.expressions().front();
}

TEST_F(EffectsDialogTest, TheGroupsShowTheirEffectsAndTheLayoutFollowsTheMargins)
{
    useSampleRate(48000.0);
    setLowPass(2000.0, 36.0);
    const auto dialog = makeDialog();
    EXPECT_EQ(dialog->getTitleLabel().getText(), "Track: Intro");
    EXPECT_EQ(dialog->getWidth(), 504);
    const auto title = dialog->getTitleLabel().getBounds();
    EXPECT_EQ(title.getPosition(), juce::Point<int>(34, 37));
    EXPECT_EQ(title.getWidth(), 429);
    // The graph ends at 42 + 421 = 463, the same right edge as the title at 34 + 429.
    EXPECT_EQ(dialog->getFilterGraph().getBounds(), juce::Rectangle<int>(42, title.getBottom() + 10, 421, 200));
    // These references stay valid because no rebuild is triggered in this test. A rebuild replaces
    // the group objects.
    auto& highPass = dialog->getHighPassGroup();
    auto& lowPass = dialog->getLowPassGroup();
    // The 37 pixels above the title recur as the gap between graph and groups, between the groups
    // themselves and below the buttons.
    EXPECT_EQ(highPass.getBounds().getPosition(), juce::Point<int>(34, title.getBottom() + 10 + 200 + 37));
    EXPECT_EQ(highPass.getWidth(), 180);
    EXPECT_EQ(lowPass.getBounds().getPosition(), juce::Point<int>(251, highPass.getY()));
    EXPECT_EQ(lowPass.getWidth(), 220);
    EXPECT_EQ(dialog->getLowShelfGroup().getY(), highPass.getBottom() + 37);
    EXPECT_EQ(dialog->getEllipticGroup().getY(), dialog->getLowShelfGroup().getBottom() + 37);
    EXPECT_EQ(dialog->getHighShelfGroup().getBounds().getPosition(),
              juce::Point<int>(251, lowPass.getBottom() + 37));
    const auto cancel = dialog->getCancelButton().getBounds();
    // The buttons sit beside the elliptic group and not below it: with a height of 25 they end 5
    // pixels above its bottom. The Ok button is moved by 112, the width of 107 plus a gap of 5.
    EXPECT_EQ(cancel, juce::Rectangle<int>(251, dialog->getEllipticGroup().getBottom() - 30, 107, 25));
    EXPECT_EQ(dialog->getOkButton().getBounds(), cancel.translated(112, 0));
    EXPECT_EQ(dialog->getHeight(), dialog->getOkButton().getBottom() + 37);
    EXPECT_EQ(dialog->getOkButton().getButtonText(), "Ok");
    EXPECT_EQ(dialog->getCancelButton().getButtonText(), "Cancel");

    struct GroupCase
    {
        VX::UI::VxSwitchableControlGroup* group;
        const char* title;
        int controls;
        bool enabled;
        std::vector<juce::String> values;
    };
    // Only the low pass was set; the other groups show the effects' default values. They display
    // them although their controls are disabled.
    const std::vector<GroupCase> groups{
        {&highPass, "High Pass", 2, false, {"100", "12"}},
        {&lowPass, "Low Pass", 2, true, {"2000", "36"}},
        {&dialog->getLowShelfGroup(), "Low Shelf", 3, false, {"200", "0.5", "-6.0"}},
        {&dialog->getHighShelfGroup(), "High Shelf", 3, false, {"16000", "0.5", "-6.0"}},
        {&dialog->getEllipticGroup(), "Elliptic", 2, false, {"200"}},
    };
    for (const auto& expected : groups)
    {
        EXPECT_EQ(expected.group->getTitleLabel().getText(), expected.title);
        ASSERT_EQ(expected.group->getNumControls(), expected.controls) << expected.title;
        for (int i = 0; i < expected.controls; ++i)
            EXPECT_EQ(expected.group->getControl(i)->isEnabled(), expected.enabled) << expected.title << i;
        // Runs over the listed values and not over the controls. The elliptic group has two
        // controls but a single value to compare.
        for (std::size_t i = 0; i < expected.values.size(); ++i)
        {
            auto* knob = dynamic_cast<VX::UI::VxRotaryControlBase*>(expected.group->getControl(static_cast<int>(i)));
            ASSERT_NE(knob, nullptr) << expected.title << i;
            EXPECT_EQ(knob->getValueLabel().getText(), expected.values[i]) << expected.title << i;
        }
    }
    auto* slope = dynamic_cast<VX::UI::VxRotaryControlBase*>(lowPass.getControl(1));
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->getUnitLabel().getText(), "dB/oct");
}

// The controls tag their writes with the dialog's value, and only while they are being built is that value
// in force on the thread; a foreign change is ignored unless it asks to be checked.
TEST_F(EffectsDialogTest, OnlyTheDialogsOwnChangesRebuildAndItsValueDoesNotLeak)
{
    useSampleRate(48000.0);
    const auto dialog = makeDialog();
    // The action in force on this thread must be back to the general one once the dialog is built.
    // If it were not, later writes from elsewhere would count as the dialog's own.
    EXPECT_EQ(VX::Data::VxNotificationChangeInfo::getCurrent(), VX::Data::NotificationAction::ProjectData_General);

    const auto profile = dialog->getNotificationProfile();
    ASSERT_EQ(profile.getEntries().size(), 1u);
    const auto& entry = *profile.getEntries().front();
    EXPECT_EQ(entry.m_action, 0x2000);
    EXPECT_EQ(entry.m_source, 3);
    using VX::Data::ItemId;
    // Vectors are compared element by element, so the order in which the ids are registered
    // matters as well.
    EXPECT_EQ(entry.m_item_ids,
              (std::vector<ItemId>{ItemId::FilterQ, ItemId::FilterSlope, ItemId::Frequency, ItemId::AudioGain,
                                   ItemId::EffectEnabled, ItemId::EffectId, ItemId::EffectType,
                                   ItemId::EffectShowCurve}));

    // A SafePointer becomes null when its component is deleted. As a rebuild deletes the groups,
    // this shows whether one has taken place.
    juce::Component::SafePointer<juce::Component> group(&dialog->getLowPassGroup());
    auto& lowPass = effect<VX::Data::VxAudioEffectLowPass>();
    // This write does notify, but under the general action, so the dialog must not react to it.
    lowPass.getEffectEnabled().set(true, 1, effectsTestSetter);
    // An event that must not happen cannot be waited for, so the loop simply runs for 50 ms to
    // give a wrongly posted rebuild time to show.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_NE(group.getComponent(), nullptr) << "a change outside the dialog's value rebuilds nothing";

    FailedCheckRecorder checks;
    auto foreign = std::make_shared<VX::Data::VxNotificationData_Item>(ItemId::Frequency, effectsTestSetter, 1);
    // With the check flag set, a change that does not match the profile is no longer ignored
    // quietly but fails a check, which the recorder collects.
    foreign->setCheckFlag(true);
    dialog->projectDataItemChanged(foreign);
    EXPECT_EQ(checks.expressions(),
              std::vector<std::string>{"!\"projectDataItemChanged() called for not registered id.\""});

    {
        // Puts the dialog's action in force on this thread until the block ends, so the write
        // below counts as the dialog's own.
        const VX::Data::VxNotificationChangeInfo scope(static_cast<VX::Data::NotificationAction>(0x2000));
        lowPass.getFrequency().set(Units::hertz_t(3000.0), 1, effectsTestSetter);
    }
    ASSERT_TRUE(pumpMessagesUntil([&group] { return group.getComponent() == nullptr; }));
    // The group is fetched again because the earlier one has been deleted. Its enabled control
    // shows that the rebuild also picked up the change that was ignored before.
    EXPECT_TRUE(dialog->getLowPassGroup().getControl(0)->isEnabled()) << "rebuilt after the effect went on";
    // Index 1100 lies in the decade from 1 kHz, which starts at 2 x 451 = 902. With steps of 20 Hz
    // that is 1000 + 198 x 20 = 4960 Hz, well above the low pass at 3 kHz.
    EXPECT_LT(dialog->getMagnitudes()[1100], -3.0) << "the graph follows the rebuild";
}

// The group switch writes EffectEnabled under the dialog's value: the posted rebuild enables or disables the
// controls and the curve follows.
TEST_F(EffectsDialogTest, TheGroupSwitchTogglesTheEffectThroughAPostedRebuild)
{
    useSampleRate(48000.0);
    const auto dialog = makeDialog();
    for (const bool on : {true, false})
    {
        // Taken anew in each pass, because the rebuild of the first pass replaced the group.
        juce::Component::SafePointer<juce::Component> group(&dialog->getHighShelfGroup());
        // triggerClick() only posts the click, so nothing has changed yet when it returns.
        dialog->getHighShelfGroup().getSwitchControl().getSwitchButton().triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&group] { return group.getComponent() == nullptr; })) << on;
        EXPECT_EQ(effect<VX::Data::VxAudioEffectHighShelf>().getEffectEnabled().get(), on);
        for (int i = 0; i < dialog->getHighShelfGroup().getNumControls(); ++i)
            EXPECT_EQ(dialog->getHighShelfGroup().getControl(i)->isEnabled(), on) << i;
        // The last point is half the rate, 24 kHz, where the high shelf at 16 kHz has nearly
        // reached its default gain of -6 dB. Switched off, it leaves the curve at 0.
        EXPECT_NEAR(dialog->getMagnitudes().getLast(), on ? -6.0 : 0.0, 0.5) << on;
    }
}

TEST_F(EffectsDialogTest, ADragMovesTheCurveAtOnceAndTheReleaseRebuildsTheGroups)
{
    useSampleRate(48000.0);
    setLowPass(16000.0, 24.0);
    const auto dialog = makeDialog();
    MouseDriver mouse(*dialog);
    auto* knob = dynamic_cast<VX::UI::VxRotaryControlBase*>(dialog->getLowPassGroup().getControl(0));
    ASSERT_NE(knob, nullptr);
    // The centre is in the dialog's own coordinates, so it stays correct when the dialog is moved
    // below.
    const auto centre = dialog->getLocalPoint(&knob->getKnob(), knob->getKnob().getLocalBounds().getCentre());
    // The host window is smaller than the dialog: bring the knob into it.
    dialog->setTopLeftPosition(juce::Point<int>(200, 150) - centre);
    // Index 1200 is about 1000 + (1200 - 902) x 20 = 6960 Hz. That is far below the corner at 16
    // kHz, so the level changes clearly once the drag brings the corner down.
    const auto before = dialog->getMagnitudes()[1200];
    juce::Component::SafePointer<juce::Component> group(&dialog->getLowPassGroup());

    mouse.press(centre.toFloat());
    // Dragging down by 60 pixels lowers the value. The checks that follow run before the message
    // loop does, so they prove that the effect and the curve are updated within the mouse event
    // itself.
    mouse.dragTo(centre.toFloat().translated(0.0f, 60.0f));
    EXPECT_LT(effect<VX::Data::VxAudioEffectLowPass>().getFrequency().get().value(), 16000.0);
    EXPECT_LT(dialog->getMagnitudes()[1200], before - 1.0) << "the curve follows the knob at once";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // A rebuild at this point would delete the knob that is being dragged.
    EXPECT_NE(group.getComponent(), nullptr) << "no rebuild while the knob turns";

    // Releasing the knob is what posts the rebuild. The old knob pointer is invalid once it has
    // run, so the control is looked up again below.
    mouse.release(centre.toFloat().translated(0.0f, 60.0f));
    ASSERT_TRUE(pumpMessagesUntil([&group] { return group.getComponent() == nullptr; }));
    auto* rebuilt = dynamic_cast<VX::UI::VxRotaryControlBase*>(dialog->getLowPassGroup().getControl(0));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->getValueLabel().getText(),
              juce::String(juce::roundToInt(effect<VX::Data::VxAudioEffectLowPass>().getFrequency().get().value())));
}

TEST_F(EffectsDialogTest, ClosingWithARebuildPendingDropsTheRebuild)
{
    useSampleRate(48000.0);
    auto dialog = makeDialog();
    dialog->getLowShelfGroup().getSwitchControl().getSwitchButton().triggerClick();
    // Stops as soon as the click has written the value, which leaves the posted rebuild still in
    // the queue.
    ASSERT_TRUE(pumpMessagesUntil(
        [this] { return effect<VX::Data::VxAudioEffectLowShelf>().getEffectEnabled().get(); }));
    // The click's write has posted the rebuild; the dialog goes before it runs.
    dialog.reset();
    // Only the fixture's own reference may remain. A queued call that still held the container
    // would raise the count.
    EXPECT_EQ(m_effects.use_count(), 1) << "the dialog dropped its reference";
    // Lets the queue run with the dialog gone. A rebuild that was not dropped would now work on a
    // destroyed object.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // Only the rebuild is dropped; the value written by the click stays in the effect.
    EXPECT_TRUE(effect<VX::Data::VxAudioEffectLowShelf>().getEffectEnabled().get());
}

TEST_F(EffectsDialogTest, OkAndCancelEndTheEnclosingDialogWindowsModalState)
{
    useSampleRate(48000.0);
    struct ButtonCase
    {
        const char* name;
        int result;
    };
    for (const auto& [name, result] : {ButtonCase{"Ok", 1}, ButtonCase{"Cancel", 2}})
    {
        auto dialog = makeDialog();
        dialog->getOkButton().triggerClick(); // without a window nothing happens
        // The click is posted, so it has to be delivered here, while the dialog has no window.
        // Delivered later, it would end the modal state below with the wrong result.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

        juce::DialogWindow window("Effect Settings", juce::Colours::grey, false, false);
        // The unique_ptr keeps ownership, so the window must not delete its content. For the same
        // reason the content is detached again at the end of the pass.
        window.setContentNonOwned(dialog.get(), true);
        std::optional<int> ended;
        // The last argument keeps the window from being deleted when it is dismissed, which it
        // must not be because it lives on the stack.
        window.enterModalState(false, juce::ModalCallbackFunction::create([&ended](int r) { ended = r; }), false);
        (result == 1 ? dialog->getOkButton() : dialog->getCancelButton()).triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&ended] { return ended.has_value(); })) << name;
        EXPECT_EQ(*ended, result) << name;
        window.clearContentComponent();
    }
}

// Needs no effects, services or project rate, because the graph takes its rate as a constructor
// argument.
class FilterGraphTest : public Quorvin::Test::StyledComponentFixture
{
};

TEST_F(FilterGraphTest, TheFrequencyLinesAndLabelsFollowTheSampleRate)
{
    // The unit label stands at the last line, half the sample rate, in place of a number. It
    // starts with a no-break space followed by ordinary blanks.
    const juce::String hz = juce::String::charToString(juce::juce_wchar(0x00a0)) + "    Hz";
    struct GridCase
    {
        double rate;
        int lines;
        float lastLine;
        float beforeLast;
        std::vector<juce::String> labels;
    };
    // Each full decade has nine lines, so 10 Hz to 9 kHz gives 27. At 48 kHz, 10k, 20k and the end
    // at 24k make 30; at 96 kHz, 10k to 40k and 48k make 32; at 192 kHz, 10k to 90k and 96k make
    // 37. Only the last case reaches a 50k line, hence its extra label.
    const std::vector<GridCase> cases{
        {48000.0, 30, 24000.0f, 20000.0f, {"10", "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k", hz}},
        {44100.0, 30, 22050.0f, 20000.0f, {"10", "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k", hz}},
        {96000.0, 32, 48000.0f, 40000.0f, {"10", "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k", hz}},
        {192000.0, 37, 96000.0f, 90000.0f,
         {"10", "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k", "50k", hz}},
    };
    for (const auto& expected : cases)
    {
        VxFilterGraph graph(expected.rate);
        const auto& grid = graph.getFrequencyGrid();
        ASSERT_EQ(grid.size(), expected.lines) << expected.rate;
        // Every line has an entry among the labels, and lines without a caption hold an empty
        // string. The comparison below skips those.
        ASSERT_EQ(graph.getFrequencyLabels().size(), expected.lines);
        EXPECT_EQ(grid.getLast(), expected.lastLine);
        EXPECT_EQ(grid[grid.size() - 2], expected.beforeLast);
        EXPECT_EQ(grid[0], 10.0f);
        EXPECT_EQ(grid[9], 100.0f);
        std::vector<juce::String> labels;
        for (const auto& label : graph.getFrequencyLabels())
            if (label.isNotEmpty())
                labels.push_back(label);
        EXPECT_EQ(labels, expected.labels) << expected.rate;
    }
    VxFilterGraph none(-1.0);
    EXPECT_TRUE(none.getFrequencyGrid().isEmpty());
}

TEST_F(FilterGraphTest, TheLevelGridRunsFromMinus24ToPlus24WithLabelsEverySixDecibels)
{
    VxFilterGraph graph(48000.0);
    // Negative levels are written with an en dash and not with a hyphen.
    const juce::String dash = juce::String::charToString(juce::juce_wchar(0x2013));
    // Steps of 3 dB from -24 to 24 give 48 / 3 + 1 = 17 lines. Every second one has a label, which
    // makes the labels 6 dB apart.
    ASSERT_EQ(graph.getLevelGrid().size(), 17);
    EXPECT_EQ(graph.getLevelGrid().getFirst(), -24.0f);
    EXPECT_EQ(graph.getLevelGrid().getLast(), 24.0f);
    const juce::StringArray left{dash + "24", "", dash + "18", "", dash + "12", "", dash + "6", "", "0",
                                 "",          "+6", "",        "+12", "",       "+18", "",     "+24"};
    auto right = left;
    // Index 8 is the middle of the 17 lines, 0 dB. Only the right side names the unit there.
    right.set(8, "0 dB");
    EXPECT_EQ(graph.getLeftLevelLabels(), left);
    EXPECT_EQ(graph.getRightLevelLabels(), right);
}

// The snapshot shows the black plot, the grid, the 2-pixel 0 dB line and the curve's points; levels off the
// scale are clipped to the plot.
TEST_F(FilterGraphTest, ThePlotGridAndCurveAreDrawnWhereTheScalesPutThem)
{
    VxFilterGraph graph(48000.0);
    graph.setSize(421, 200);
    const auto plot = graph.getPlotArea();
    // Both sides reserve room for "0 dB", rounded up to whole pixels, plus 3, so the plot is
    // centred although only the right side shows that text.
    const int side = static_cast<int>(std::ceil(style().getFont(VX::UI::Style::VxFontId::Tiny).getStringWidthFloat("0 dB"))) + 3;
    EXPECT_EQ(plot, juce::Rectangle<int>(side, 0, 421 - 2 * side,
                                         200 - static_cast<int>(style().getFont(VX::UI::Style::VxFontId::Tiny).getHeight()) - 3));
    // The level scale keeps 15 pixels free at the top and bottom, the frequency scale 10 at the
    // left and right.
    EXPECT_FLOAT_EQ(graph.levelToY(24.0, plot), 15.0f);
    EXPECT_FLOAT_EQ(graph.levelToY(-24.0, plot), static_cast<float>(plot.getHeight() - 15));
    EXPECT_FLOAT_EQ(graph.frequencyToX(10.0, plot), static_cast<float>(plot.getX() + 10));
    // A frequency below the scale is held at its left end; 5 Hz lands where 10 Hz does.
    EXPECT_FLOAT_EQ(graph.frequencyToX(5.0, plot), static_cast<float>(plot.getX() + 10));
    EXPECT_NEAR(graph.frequencyToX(24000.0, plot), static_cast<float>(plot.getRight() - 10), 1e-3);

    // A +12 dB curve between 1 kHz and 2 kHz, and a curve at the floor.
    juce::Array<double> frequencies;
    juce::Array<double> levels;
    juce::Array<double> floor;
    for (double f = 1000.0; f <= 2000.0; f += 10.0)
    {
        frequencies.add(f);
        levels.add(12.0);
        floor.add(-100.0);
    }
    graph.setMainCurve(frequencies, levels);
    graph.setSecondCurve(frequencies, floor);
    const auto snapshot = graph.createComponentSnapshot(graph.getLocalBounds());
    const auto black = 0xff000000u;
    const auto grid = argb(VxColourId::Grey22);
    const auto tick = argb(VxColourId::Grey75Alt);

    // The two-pixel line covers this row and the one above it.
    const int zero = static_cast<int>(graph.levelToY(0.0, plot));
    const int between = static_cast<int>(graph.frequencyToX(700.0, plot)) + 2; // clear of the 700 Hz line
    EXPECT_EQ(pixelOf(snapshot, between, zero - 1), grid) << "the 0 dB line is two pixels thick";
    EXPECT_EQ(pixelOf(snapshot, between, zero), grid);
    EXPECT_EQ(pixelOf(snapshot, between, zero - 3), black);
    // Close to both edges of the plot the line has the tick colour instead of the grid colour. The
    // same holds for the frequency lines near the bottom.
    EXPECT_EQ(pixelOf(snapshot, plot.getX() + 2, zero), tick);
    EXPECT_EQ(pixelOf(snapshot, plot.getRight() - 2, zero), tick);
    const int line100 = static_cast<int>(graph.frequencyToX(100.0, plot));
    EXPECT_EQ(pixelOf(snapshot, line100, 5), grid) << "a frequency line";
    EXPECT_EQ(pixelOf(snapshot, line100, plot.getBottom() - 2), tick);

    // 1500 Hz lies in the middle of the curve's range, away from its ends.
    const int curveX = static_cast<int>(graph.frequencyToX(1500.0, plot));
    const int curveY = static_cast<int>(graph.levelToY(12.0, plot));
    const auto curve = snapshot.getPixelAt(curveX, curveY);
    const auto blue = style().getColour(VxColourId::CurveBlue);
    // The curve's pixel is compared with bounds relative to its colour and not for equality,
    // unlike the grid's pixels.
    EXPECT_GT(curve.getBlue(), 0.5 * blue.getBlue());
    EXPECT_NEAR(curve.getRed(), 0.75 * blue.getRed(), 40.0);
    EXPECT_NEAR(curve.getGreen(), 0.75 * blue.getGreen(), 40.0);
    EXPECT_EQ(pixelOf(snapshot, curveX, curveY + 4), black);
    const auto green = argb(VxColourId::CurveGreen);
    // The column at 1500 Hz lies within the second curve's range as well, so the curve would have
    // to cross it if it were drawn. At -100 dB it is far below the scale's -24.
    for (int y = 0; y < graph.getHeight(); ++y)
        ASSERT_NE(pixelOf(snapshot, curveX, y), green) << "the floor curve is clipped away, row " << y;
}

TEST_F(FilterGraphTest, PointsInOneColumnDrawNothingAndFewerThanTwoLinesDrawNoCurve)
{
    VxFilterGraph graph(48000.0);
    graph.setSize(421, 200);
    const auto plain = graph.createComponentSnapshot(graph.getLocalBounds());
    // All three points fall into one pixel column. At most 401 pixels cover log10(2400) = 3.4
    // decades, about 119 per decade, so 1 Hz at 1 kHz is only 0.05 pixels wide.
    graph.setMainCurve({1000.0, 1000.5, 1001.0}, {12.0, 12.0, 12.0});
    const auto oneColumn = graph.createComponentSnapshot(graph.getLocalBounds());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 421; ++x)
            ASSERT_EQ(pixelOf(oneColumn, x, y), pixelOf(plain, x, y)) << x << "," << y;

    // Without a sample rate there are no frequency lines and so no scale to place points on. Valid
    // curve data must then leave no blue pixel anywhere.
    VxFilterGraph empty(-1.0);
    empty.setSize(421, 200);
    empty.setMainCurve({10.0, 100.0}, {12.0, 12.0});
    const auto snapshot = empty.createComponentSnapshot(empty.getLocalBounds());
    const auto blue = argb(VxColourId::CurveBlue);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 421; ++x)
            ASSERT_NE(pixelOf(snapshot, x, y), blue);
}
} // namespace
