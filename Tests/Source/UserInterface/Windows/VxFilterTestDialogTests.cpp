// The filter test bench: its evaluation frequencies, the response of its effects (the test-only ones
// included), its reactions to its own controls, its layout, the launcher's window, and that a project saved
// while it is open holds none of its effects.
#include "Components/AudioDevice/VxIAudioDeviceHandler.h"
#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/PumpMessages.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Dialogs/VxDialogs.h"
#include "UserInterface/Sections/TracksSectionFixture.h"
#include "UserInterface/StyledComponentFixture.h"
#include "UserInterface/Windows/FilterTest/VxFilterTestDialog.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::FailedCheckRecorder;
using Quorvin::Test::pumpMessagesUntil;
using VX::Data::VxEffectId;
using VX::UI::VxFilterTestDialog;
namespace Units = VX::Util::Units;

// Second argument of the items' set(). Tests pass the silent value when the write itself must set
// nothing off, and the notify value when the dialog or the generator has to react to it.
constexpr int filterTestSilent = 0;
constexpr int filterTestNotify = 1;
constexpr int filterTestSetter = 3;

// Never opens a device; records the rates it is asked for.
class FilterTestDeviceHandler : public VX::Audio::VxIAudioDeviceHandler
{
public:
    void setRunLevel(Interfaceable::RunLevel) override {}
    void saveAudioDeviceState() override {}
    // Answers with the rate asked for last, or 0.0 as long as nobody has asked for one.
    double getDeviceSampleRate() override { return rates.empty() ? 0.0 : rates.back(); }
    // Reports success for whatever rate is passed, so a caller never sees a refusal. Requests are
    // kept in order: rates.back() is the newest, and comparing the whole vector also shows how
    // often a rate was asked for.
    bool setDeviceSampleRate(double sampleRate, bool) override
    {
        rates.push_back(sampleRate);
        return true;
    }
    // The interface has to return a reference, so a real manager must exist as a member, even
    // though nothing here initialises a device on it.
    juce::AudioDeviceManager& getAudioDeviceManager() override { return m_manager; }
    void logAudioDeviceInfo() override {}

    std::vector<double> rates;

private:
    juce::AudioDeviceManager m_manager;
};

// Registers the device stand-in for its lifetime.
class ScopedFilterTestDevice
{
public:
    // The interface gets the address of the member below. The constructor body runs after the
    // members are built and the destructor body before they are destroyed, so the registered
    // pointer refers to a living handler the whole time.
    ScopedFilterTestDevice() { InterfaceManager::setInterface<VX::Audio::VxIAudioDeviceHandler>(&handler); }
    ~ScopedFilterTestDevice() { InterfaceManager::removeInterface<VX::Audio::VxIAudioDeviceHandler>(); }

    FilterTestDeviceHandler handler;
};

// Clicks arrive through the message loop; the dialog's reaction to the write is posted after it and may
// delete the switch, so the wait watches the item.
void clickFilterTestSwitch(VX::UI::VxSwitchControl& control, const VX::Data::VxProjectDataBool& item)
{
    // Taken before the click, so that one helper serves for switching on and for switching off.
    const bool before = item.get();
    // triggerClick only posts a command message. The item still has its old value when this call
    // returns and changes once the loop runs.
    control.getSwitchButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&item, before] { return item.get() != before; }));
}

// Runs the loop until everything posted so far has run.
void deliverFilterTestPosted()
{
    bool reached = false;
    // Posted messages run in order, so this marker comes after everything queued before it. Work
    // that those messages post in their turn lands behind the marker and is not waited for.
    juce::MessageManager::callAsync([&reached] { reached = true; });
    ASSERT_TRUE(pumpMessagesUntil([&reached] { return reached; }));
}

// Index of the first point that is not below the frequency; the list must be ascending. At 48 kHz,
// 100.0 gives 451 and not 450, because point 450 is 99.99999999999875. A frequency above the last
// point gives the list's size, for which juce::Array's operator[] returns 0.0 instead of a level.
int indexOfFrequency(const juce::Array<double>& frequencies, double frequency)
{
    const auto found = std::lower_bound(frequencies.begin(), frequencies.end(), frequency);
    return static_cast<int>(found - frequencies.begin());
}

class FilterTestDialogTest : public Quorvin::Test::StyledComponentFixture
{
protected:
    FilterTestDialogTest()
    {
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
    }
    // The condition is never true, so the loop runs for the full 20 ms; the result is of no
    // interest.
    ~FilterTestDialogTest() override
    {
        // Reactions posted by the test run while the services still stand.
        pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(20));
        // Exact reverse of the order of creation, so a service goes before those that were there
        // when it was created. Keep the two lists in step when adding one.
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
    }

    static const juce::Array<double>& firstCurve(VxFilterTestDialog& dialog)
    {
        return dialog.getFilterGraph().getMainCurveLevels();
    }
    static const juce::Array<double>& secondCurve(VxFilterTestDialog& dialog)
    {
        return dialog.getFilterGraph().getSecondCurveLevels();
    }
    // Works because the curve has one level per entry of the frequency list, at the same index.
    static double levelAt(VxFilterTestDialog& dialog, double frequency)
    {
        return firstCurve(dialog)[indexOfFrequency(dialog.getFrequencies(), frequency)];
    }
    // Compares with exactly 0.0, without tolerance. An empty curve also counts as flat, so a test
    // that needs a curve to be there has to check its size as well.
    static bool isFlat(const juce::Array<double>& levels)
    {
        return std::all_of(levels.begin(), levels.end(), [](double level) { return level == 0.0; });
    }
    // An empty curve gives 0.0, since min_element would return the end iterator, which must not be
    // dereferenced.
    static double lowest(const juce::Array<double>& levels)
    {
        return levels.isEmpty() ? 0.0 : *std::min_element(levels.begin(), levels.end());
    }

    // Members are destroyed in reverse order of declaration, so the item groups outlast the
    // service objects and the device below.
    Quorvin::Test::ScopedItemGroupHandler m_item_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    ScopedFilterTestDevice m_device;
};

// A full decade holds 451 points: the start and 450 steps of 0.02 in the factor from 1 to 10. At
// 48 kHz three full decades give 1353 points, the cut one adds 70 (10000 to 23800 Hz), and half
// the rate is the last: 1424. At 44.1 kHz the cut decade has 61 points up to 22000 Hz, then 22050
// Hz: 1415.
TEST(FilterTestFrequencyListTest, EachRateHasItsPointCountFrom10HzToHalfTheRateAndDecadesEndJustBelowTheNext)
{
    struct RateCase
    {
        double rate;
        int points;
    };
    for (const auto& [rate, points] : {RateCase{44100.0, 1415}, RateCase{48000.0, 1424}, RateCase{88200.0, 1525},
                                       RateCase{96000.0, 1545}, RateCase{192000.0, 1785}})
    {
        const auto list = VxFilterTestDialog::makeFrequencyList(rate);
        // Has to stop the test on failure, since the checks below index the list up to 1353.
        ASSERT_EQ(list.size(), points) << rate;
        EXPECT_EQ(list.getFirst(), 10.0) << rate;
        EXPECT_EQ(list.getLast(), rate / 2.0) << rate;
        // With greater_equal, adjacent_find looks for a neighbour that is equal or smaller;
        // reaching the end means there is none. The binary search in indexOfFrequency depends on
        // this order.
        EXPECT_TRUE(std::adjacent_find(list.begin(), list.end(), std::greater_equal<double>()) == list.end())
            << "strictly ascending at " << rate;
        // Each full decade: its start and 450 multiples, the last just below the next start.
        for (const int decade : {1, 2, 3})
        {
            // Starts are 0, 451 and 902, so the start of the next decade, at start + 451, is 1353
            // at the most.
            const int start = 451 * (decade - 1);
            const double base = std::pow(10.0, decade);
            EXPECT_EQ(list[start], base) << rate;
            EXPECT_LT(list[start + 450], 10.0 * base) << rate;
            // The factor is summed up and carries rounding errors, so the last multiple is close
            // to the next start but not equal to it. The relative margin of 1e-12 leaves room: for
            // the first decade the bound is 99.9999999999.
            EXPECT_GT(list[start + 450], 10.0 * base * (1.0 - 1e-12)) << rate;
            EXPECT_EQ(list[start + 451], 10.0 * base) << rate;
        }
    }
    const auto list = VxFilterTestDialog::makeFrequencyList(48000.0);
    EXPECT_DOUBLE_EQ(list[450], 99.99999999999875);
    EXPECT_EQ(list[451], 100.0);
    EXPECT_EQ(list[1353], 10000.0);
    EXPECT_NEAR(list[1422], 23800.0, 1e-6) << "the last point of the cut decade";
    EXPECT_EQ(list[1423], 24000.0) << "not 10000 × 2.4: the summed factor is just above 2.4";
}

// All effects start off: a flat first curve, no second curve, every parameter control disabled.
TEST_F(FilterTestDialogTest, ItStartsFlatWithoutASecondCurveAndWithItsGroupsInTheirPlaces)
{
    VxFilterTestDialog dialog;
    EXPECT_EQ(dialog.getSampleRate(), 48000.0);
    EXPECT_EQ(dialog.getFrequencies(), VxFilterTestDialog::makeFrequencyList(48000.0));
    ASSERT_EQ(firstCurve(dialog).size(), 1424);
    EXPECT_TRUE(isFlat(firstCurve(dialog)));
    EXPECT_TRUE(secondCurve(dialog).isEmpty());
    // Compares the whole vector, so a second request while the dialog is being built would fail
    // here too.
    EXPECT_EQ(m_device.handler.rates, std::vector<double>{48000.0}) << "the generator asks for its rate";

    // The four columns start 200 apart: 180 for the group and 20 for the gap. The last one ends at
    // 620 + 180 = 800, which with a margin of 20 gives the dialog's width of 820.
    struct GroupCase
    {
        VxEffectId id;
        const char* title;
        int controls;
        int x;
        int y;
    };
    for (const auto& expected : {GroupCase{VxEffectId::LowShelf, "Low Shelf", 3, 20, 305},
                                 GroupCase{VxEffectId::Elliptic, "Elliptic", 2, 20, 465},
                                 GroupCase{VxEffectId::HighShelf, "High Shelf", 3, 220, 305},
                                 GroupCase{VxEffectId::HighPass, "High Pass", 2, 420, 305},
                                 GroupCase{VxEffectId::LowPass, "Low Pass", 2, 620, 305},
                                 GroupCase{VxEffectId::DCBlocker, "DC Blocker", 2, 220, 465},
                                 GroupCase{VxEffectId::RIAAPre, "RIAA Pre", 0, 420, 430},
                                 GroupCase{VxEffectId::RIAAPost, "RIAA Post", 0, 620, 430}})
    {
        auto& group = dialog.getEffectGroup(expected.id);
        EXPECT_EQ(group.getTitleLabel().getText(), expected.title);
        EXPECT_EQ(group.getNumControls(), expected.controls) << expected.title;
        EXPECT_EQ(group.getBounds().getTopLeft(), juce::Point<int>(expected.x, expected.y)) << expected.title;
        EXPECT_EQ(group.getWidth(), 180) << expected.title;
        EXPECT_FALSE(group.getSwitchControl().getSwitchButton().getToggleState()) << expected.title;
        // Runs zero times for the two RIAA groups, which have a switch but no controls.
        for (int i = 0; i < group.getNumControls(); ++i)
            EXPECT_FALSE(group.getControl(i)->isEnabled()) << expected.title << i;
    }
    // In these three groups control 1 is the slope. The unit label belongs to the rotary base
    // class, hence the cast, and a control of another type ends the test instead of being
    // dereferenced.
    for (const auto id : {VxEffectId::DCBlocker, VxEffectId::HighPass, VxEffectId::LowPass})
    {
        auto* slope = dynamic_cast<VX::UI::VxRotaryControlBase*>(dialog.getEffectGroup(id).getControl(1));
        ASSERT_NE(slope, nullptr);
        EXPECT_EQ(slope->getUnitLabel().getText(), "dB/oct");
    }

    EXPECT_EQ(dialog.getGeneratorGroup().getTitleLabel().getText(), "Generator");
    EXPECT_EQ(dialog.getGeneratorGroup().getBounds(), juce::Rectangle<int>(20, 20, 360, 105));
    EXPECT_EQ(dialog.getLeftGroup().getTitleLabel().getText(), "Left");
    EXPECT_EQ(dialog.getLeftGroup().getBounds().getTopLeft(), juce::Point<int>(20, 145));
    EXPECT_EQ(dialog.getRightGroup().getTitleLabel().getText(), "Right");
    EXPECT_EQ(dialog.getRightGroup().getBounds().getTopLeft(), juce::Point<int>(220, 145));
    auto* phase = dynamic_cast<VX::UI::VxRotaryControlBase*>(dialog.getRightGroup().getControl(1));
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->getUnitLabel().getText(), "deg");

    EXPECT_EQ(dialog.getFilterGraph().getBounds(), juce::Rectangle<int>(420, 60, 380, 200));
    EXPECT_EQ(dialog.getWidth(), 820);
    // The Elliptic group starts at 465 and is 105 high, so it ends at 570 and the dialog is 590
    // high, the number the launcher test expects.
    EXPECT_EQ(dialog.getHeight(), dialog.getEffectGroup(VxEffectId::Elliptic).getBottom() + 20);
}

// The height follows the Elliptic group alone, even when another column reaches further down.
TEST_F(FilterTestDialogTest, TheHeightEndsBelowTheEllipticGroupWhateverTheOtherColumns)
{
    VxFilterTestDialog dialog;
    auto& riaaPost = dialog.getEffectGroup(VxEffectId::RIAAPost);
    // RIAA Post starts at 430, above the Elliptic group's 465, and has no controls of its own. It
    // needs several more before it reaches below the Elliptic group.
    for (int i = 0; i < 6; ++i)
        riaaPost.addControl(new juce::Component(), 0);
    // Called directly to lay the dialog out again with the added controls.
    dialog.resized();
    // Confirms the setup: if RIAA Post did not reach further down, the height check below would
    // prove nothing.
    EXPECT_GT(riaaPost.getBottom(), dialog.getEffectGroup(VxEffectId::Elliptic).getBottom());
    EXPECT_EQ(dialog.getHeight(), dialog.getEffectGroup(VxEffectId::Elliptic).getBottom() + 20);
    EXPECT_EQ(dialog.getWidth(), 820);
}

// The group switch writes under the dialog's value: the posted reaction enables the controls, recomputes the
// response and gives the generator the new chain.
TEST_F(FilterTestDialogTest, SwitchingTheHighPassOnChangesTheCurveTheControlsAndWhatTheGeneratorPlays)
{
    VxFilterTestDialog dialog;
    auto& generator = dialog.getGenerator();
    generator.getGeneratorMode().set(VX::Data::VxGeneratorMode::Sine, filterTestSilent, filterTestSetter);
    // Notified, so that the generator takes the new phase step.
    generator.getGeneratorFrequencyLeft().set(Units::hertz_t(20.0), filterTestNotify, filterTestSetter);
    // Renders 9600 samples, 0.2 s at 48 kHz, and measures only the second half. That leaves the
    // filter 0.1 s to settle, and the remaining 4800 samples hold two full periods of 20 Hz, so
    // the peak is certain to be among them.
    const auto peakOfSecondHalf = [&generator] {
        juce::AudioBuffer<float> buffer(2, 9600);
        generator.getNextAudioBlock(juce::AudioSourceChannelInfo(&buffer, 0, 9600));
        return buffer.getMagnitude(0, 4800, 4800);
    };
    // The unfiltered sine peaks at -3 dB, about 0.708.
    EXPECT_NEAR(peakOfSecondHalf(), std::pow(10.0, -3.0 / 20.0), 0.01);

    // A SafePointer becomes null when its component is deleted, which is how the test notices that
    // the reaction has replaced the groups.
    juce::Component::SafePointer<juce::Component> oldGroup(&dialog.getEffectGroup(VxEffectId::HighPass));
    clickFilterTestSwitch(dialog.getEffectGroup(VxEffectId::HighPass).getSwitchControl(),
                          dialog.getEffects().getEffect<VX::Data::VxAudioEffectHighPass>()->getEffectEnabled());
    ASSERT_TRUE(pumpMessagesUntil([&oldGroup] { return oldGroup == nullptr; })) << "rebuilt";
    EXPECT_TRUE(dialog.getEffects().getEffect<VX::Data::VxAudioEffectHighPass>()->getEffectEnabled().get());

    // Has to be fetched again: a reference taken before the rebuild would point to a deleted
    // group.
    auto& highPass = dialog.getEffectGroup(VxEffectId::HighPass);
    EXPECT_TRUE(highPass.getSwitchControl().getSwitchButton().getToggleState());
    for (int i = 0; i < highPass.getNumControls(); ++i)
        EXPECT_TRUE(highPass.getControl(i)->isEnabled()) << i;
    EXPECT_FALSE(dialog.getEffectGroup(VxEffectId::LowPass).getControl(0)->isEnabled());

    EXPECT_FALSE(isFlat(firstCurve(dialog)));
    EXPECT_NEAR(levelAt(dialog, 100.0), -3.01, 0.05) << "12 dB/oct Butterworth at its 100 Hz corner";
    // 12 dB per octave is 40 dB per decade, and 10 Hz lies one decade below the corner.
    EXPECT_NEAR(levelAt(dialog, 10.0), -40.0, 0.2);
    EXPECT_NEAR(levelAt(dialog, 10000.0), 0.0, 0.01);
    EXPECT_GE(lowest(firstCurve(dialog)), -100.0);
    EXPECT_TRUE(secondCurve(dialog).isEmpty());

    // At a fifth of the corner frequency a second-order Butterworth passes 1 / sqrt(1 + 5^4),
    // about 0.04. Of the 0.708 before, about 0.028 is left.
    EXPECT_LT(peakOfSecondHalf(), 0.05) << "20 Hz through the 100 Hz high pass";
}

// The response of each test-only effect, alone and together.
TEST_F(FilterTestDialogTest, TheTestOnlyEffectsAddTheirResponses)
{
    FailedCheckRecorder checks; // the DC blocker's design reports itself each time it is prepared
    struct ResponseCase
    {
        const char* name;
        bool dcBlocker;
        bool pre;
        bool post;
        std::vector<std::pair<double, double>> levels; // Hz, dB
    };
    // Pre and post are mirror images, so with both on the levels cancel out: -19.27 + 19.27 at 20
    // Hz and 19.62 - 19.62 at 20 kHz.
    const std::vector<ResponseCase> cases{
        {"DC blocker", true, false, false, {{10.0, -3.01}, {1000.0, 0.0}}},
        {"RIAA pre", false, true, false, {{20.0, -19.27}, {1000.0, 0.0}, {20000.0, 19.62}}},
        {"RIAA post", false, false, true, {{20.0, 19.27}, {1000.0, 0.0}, {20000.0, -19.62}}},
        {"RIAA pre and post", false, true, true, {{20.0, 0.0}, {1000.0, 0.0}, {20000.0, 0.0}}},
    };
    VxFilterTestDialog dialog;
    for (const auto& expected : cases)
    {
        // Each case writes all three switches, so nothing carries over from the case before. The
        // writes are silent and post no reaction, which is why the response is recomputed by hand
        // afterwards.
        dialog.getDCBlocker().getEffectEnabled().set(expected.dcBlocker, filterTestSilent, filterTestSetter);
        dialog.getRIAAPre().getEffectEnabled().set(expected.pre, filterTestSilent, filterTestSetter);
        dialog.getRIAAPost().getEffectEnabled().set(expected.post, filterTestSilent, filterTestSetter);
        dialog.updateFrequencyResponse();
        for (const auto& [frequency, level] : expected.levels)
            EXPECT_NEAR(levelAt(dialog, frequency), level, 0.35) << expected.name << " at " << frequency;
        EXPECT_GE(lowest(firstCurve(dialog)), -100.0) << expected.name;
        EXPECT_TRUE(secondCurve(dialog).isEmpty()) << expected.name;
    }
    EXPECT_FALSE(checks.expressions().empty()) << "the DC blocker's report";
}

// The Elliptic effect is never part of the first curve; its own curve needs EffectShowCurve, whose switch
// updates the plot directly and rebuilds nothing.
TEST_F(FilterTestDialogTest, TheEllipticCurveIsTheSecondCurveAndOnlyWithShowCurve)
{
    VxFilterTestDialog dialog;
    // Belongs to the dialog's effects and not to its group, so it stays valid when the groups are
    // rebuilt.
    auto& elliptic = *dialog.getEffects().getEffect<VX::Data::VxAudioEffectElliptic>();
    clickFilterTestSwitch(dialog.getEffectGroup(VxEffectId::Elliptic).getSwitchControl(), elliptic.getEffectEnabled());
    // The helper returns once the item has changed, when the reaction may still be queued. It has
    // to run before the curves are checked and before the new group is fetched.
    deliverFilterTestPosted();
    EXPECT_TRUE(isFlat(firstCurve(dialog)));
    EXPECT_TRUE(secondCurve(dialog).isEmpty()) << "on, but without EffectShowCurve";

    // Fetched after the first rebuild, and valid until the Elliptic switch is clicked again
    // further down.
    auto& group = dialog.getEffectGroup(VxEffectId::Elliptic);
    juce::Component::SafePointer<juce::Component> groupBefore(&group);
    auto* showCurve = dynamic_cast<VX::UI::VxSwitchControl*>(group.getControl(1));
    ASSERT_NE(showCurve, nullptr);
    ASSERT_TRUE(showCurve->isEnabled());
    clickFilterTestSwitch(*showCurve, elliptic.getEffectShowCurve());
    // Checked without delivering posted messages first, because this switch updates the plot
    // itself.
    ASSERT_EQ(secondCurve(dialog).size(), 1424);
    EXPECT_LT(secondCurve(dialog)[indexOfFrequency(dialog.getFrequencies(), 20.0)], -10.0);
    EXPECT_NEAR(secondCurve(dialog).getLast(), 0.0, 0.1);
    EXPECT_GE(lowest(secondCurve(dialog)), -100.0);
    EXPECT_TRUE(isFlat(firstCurve(dialog)));
    // Gives a rebuild, had one been posted, the chance to run; without this the next check would
    // pass too early.
    deliverFilterTestPosted();
    EXPECT_NE(groupBefore.getComponent(), nullptr) << "EffectShowCurve is not among the dialog's items";

    // This item is one the dialog reacts to, so now the same pointer must become null. From then
    // on group and showCurve refer to deleted components.
    clickFilterTestSwitch(dialog.getEffectGroup(VxEffectId::Elliptic).getSwitchControl(), elliptic.getEffectEnabled());
    ASSERT_TRUE(pumpMessagesUntil([&groupBefore] { return groupBefore == nullptr; }));
    EXPECT_TRUE(secondCurve(dialog).isEmpty()) << "off again, with EffectShowCurve still on";
}

// Only the dialog's own writes (its change information) of its items reach it; a new generator rate
// replaces the graph and the frequency list.
TEST_F(FilterTestDialogTest, ItsOwnSampleRateChangeReplacesTheGraphAndOtherChangesAreIgnored)
{
    VxFilterTestDialog dialog;
    using VX::Data::ItemId;
    const auto profile = dialog.getNotificationProfile();
    // Guards the front() below, which must not be called on an empty list.
    ASSERT_EQ(profile.getEntries().size(), 1u);
    // The vectors are compared element by element, so the order of the ids counts as well.
    // EffectShowCurve is missing from the list, which is why its switch rebuilds nothing.
    EXPECT_EQ(profile.getEntries().front()->m_item_ids,
              (std::vector<ItemId>{ItemId::GeneratorSampleRate, ItemId::EffectEnabled, ItemId::FilterSlope,
                                   ItemId::Frequency, ItemId::FilterQ, ItemId::AudioGain}));
    EXPECT_EQ(VX::Data::VxNotificationChangeInfo::getCurrent(), VX::Data::NotificationAction::ProjectData_General)
        << "the dialog's value does not outlive its build";

    auto& rate = dialog.getGenerator().getGeneratorSampleRate();
    juce::Component::SafePointer<juce::Component> graph(&dialog.getFilterGraph());
    juce::Component::SafePointer<juce::Component> highPass(&dialog.getEffectGroup(VxEffectId::HighPass));
    // Written while the general change information is current. The dialog must ignore it, though
    // both items are in its profile.
    ASSERT_TRUE(rate.set(Units::hertz_t(88200.0), filterTestNotify, filterTestSetter));
    dialog.getEffects().getEffect<VX::Data::VxAudioEffectHighPass>()->getEffectEnabled().set(true, filterTestNotify,
                                                                                             filterTestSetter);
    deliverFilterTestPosted();
    EXPECT_EQ(graph.getComponent(), &dialog.getFilterGraph()) << "a change from elsewhere";
    EXPECT_EQ(highPass.getComponent(), &dialog.getEffectGroup(VxEffectId::HighPass));
    EXPECT_EQ(dialog.getSampleRate(), 48000.0);
    // Both items are put back silently, so that nothing reacts. The rate must be 48000 again for
    // the next step to start from the dialog's own state, and the high pass must be off for the
    // curve to be flat at 96 kHz.
    dialog.getEffects().getEffect<VX::Data::VxAudioEffectHighPass>()->getEffectEnabled().set(false, filterTestSilent,
                                                                                             filterTestSetter);
    ASSERT_TRUE(rate.set(Units::hertz_t(48000.0), filterTestSilent, filterTestSetter));

    {
        // The object sets the current change information for as long as it lives. It has to
        // surround the write only: the reaction is posted and runs later, when the scope has
        // already ended.
        const VX::Data::VxNotificationChangeInfo scope(
            static_cast<VX::Data::NotificationAction>(VxFilterTestDialog::changeInfoValue));
        ASSERT_TRUE(rate.set(Units::hertz_t(96000.0), filterTestNotify, filterTestSetter));
    }
    // The graph is made for one rate, so a new rate means a new graph. The reference has to be
    // fetched from the dialog again after this.
    ASSERT_TRUE(pumpMessagesUntil([&graph] { return graph == nullptr; })) << "the old graph is deleted";
    EXPECT_EQ(dialog.getSampleRate(), 96000.0);
    EXPECT_EQ(dialog.getFrequencies().size(), 1545);
    EXPECT_EQ(dialog.getFrequencies().getLast(), 48000.0);
    EXPECT_EQ(firstCurve(dialog).size(), 1545);
    EXPECT_TRUE(isFlat(firstCurve(dialog)));
    EXPECT_EQ(dialog.getFilterGraph().getParentComponent(), &dialog);
    EXPECT_TRUE(dialog.getFilterGraph().isVisible());
    EXPECT_EQ(dialog.getFilterGraph().getBounds(), juce::Rectangle<int>(420, 60, 380, 200));
    EXPECT_EQ(dialog.getFilterGraph().getFrequencyGrid().getLast(), 48000.0f) << "a graph made for 96 kHz";
    EXPECT_EQ(m_device.handler.rates.back(), 96000.0) << "the generator switches the device";

    {
        const VX::Data::VxNotificationChangeInfo scope(
            static_cast<VX::Data::NotificationAction>(VxFilterTestDialog::changeInfoValue));
        ASSERT_TRUE(dialog.getGenerator().getGeneratorFrequencyRight().set(Units::hertz_t(480.0), filterTestNotify,
                                                                          filterTestSetter));
    }
    // 480 / 96000 is 0.005 of a turn per sample, about 0.0314 rad. A generator still working with
    // 48 kHz would give twice that.
    EXPECT_DOUBLE_EQ(dialog.getGenerator().getPhaseIncrementRight(), 480.0 / 96000.0 * 6.283185307179586)
        << "the tone follows a frequency set in the dialog";
}

TEST_F(FilterTestDialogTest, ClosingWithAReactionPendingDropsTheReaction)
{
    // Held by a unique_ptr so that the test can delete it between the write and the posted
    // reaction.
    auto dialog = std::make_unique<VxFilterTestDialog>();
    auto& highPass = *dialog->getEffects().getEffect<VX::Data::VxAudioEffectHighPass>();
    {
        const VX::Data::VxNotificationChangeInfo scope(
            static_cast<VX::Data::NotificationAction>(VxFilterTestDialog::changeInfoValue));
        highPass.getEffectEnabled().set(true, filterTestNotify, filterTestSetter);
    }
    // The write has posted the reaction; the dialog goes before it runs.
    m_log.clear();
    // The message loop has not run since the write, so the reaction is still queued when the
    // dialog is deleted.
    dialog.reset();
    deliverFilterTestPosted();
    // The first letter is left out because the search is case-sensitive: this way it finds the
    // word with a capital and with a small e.
    EXPECT_FALSE(m_log.contains("xception")) << "the posted reaction found no dialog and did nothing";
}

TEST_F(FilterTestDialogTest, TheLauncherShowsItModallyInItsOwnWindowWhichDeletesItOnClosing)
{
    Quorvin::Test::StandaloneApplicationScope standalone;
    // Only yields an unused path; JUCE does not create the file. Whatever has appeared there is
    // deleted at the end, after the inner scope has destroyed the dialogs object.
    const auto help = juce::File::createTempFile("filter-test-help");
    {
        VX::UI::VxDialogs dialogs(help);
        dialogs.showEffectsDialogTest();
        // Index 0 is the frontmost modal component.
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->getName(), "Test Effect Dialog");
        auto* window = dynamic_cast<juce::DialogWindow*>(modal);
        ASSERT_NE(window, nullptr);
        // Null if the content is of another type, which the next check catches. Later the same
        // pointer shows that the content has been deleted.
        juce::Component::SafePointer<juce::Component> content(
            dynamic_cast<VxFilterTestDialog*>(window->getContentComponent()));
        ASSERT_NE(content.getComponent(), nullptr);
        EXPECT_EQ(content->getBounds().getWidth(), 820);
        EXPECT_EQ(content->getHeight(), 590);
        // Ends the modal state, but the window and its content are deleted through the message
        // loop, so the test has to pump before it can see the result.
        window->exitModalState(0);
        EXPECT_TRUE(pumpMessagesUntil([&content] { return content == nullptr; }));
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
    help.deleteRecursively();
}

// The dialog's effects are its own: a project saved while it is open holds only the project's effects.
class FilterTestDialogProjectTest : public Quorvin::Test::TracksSectionFixture
{
protected:
    ScopedFilterTestDevice m_device;
};

TEST_F(FilterTestDialogProjectTest, AProjectSavedWithTheDialogOpenHoldsNoTestOnlyEffect)
{
    makeSides({1});
    FailedCheckRecorder checks;
    VxFilterTestDialog dialog;
    // The list's type is spelled out because the pointers are of different effect classes and
    // would not be deduced to a common one.
    for (auto* effect : std::initializer_list<VX::Data::VxAudioEffectBase*>{
             &dialog.getDCBlocker(), &dialog.getRIAAPre(), &dialog.getRIAAPost(),
             dialog.getEffects().getEffect<VX::Data::VxAudioEffectHighPass>().get()})
    {
        const VX::Data::VxNotificationChangeInfo scope(
            static_cast<VX::Data::NotificationAction>(VxFilterTestDialog::changeInfoValue));
        effect->getEffectEnabled().set(true, filterTestNotify, filterTestSetter);
    }
    deliverFilterTestPosted();
    // Shows that the reactions have run and the dialog really has the effects on before the
    // project is saved.
    ASSERT_TRUE(dialog.getEffectGroup(VxEffectId::DCBlocker).getControl(0)->isEnabled());

    {
        // DeferLock creates the lock without taking it, so that tryLock can report failure to the
        // test instead of the constructor. The block releases the read access before the file is
        // looked at.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Read));
        handler().getProjectFileHandler().writeProjectFile(lock.getAccess());
    }
    const auto document =
        handler().getProjectFileHandler().getWorkingDirectory().getChildFile("data.json").loadFileAsString();
    // loadFileAsString returns an empty string when the file cannot be read, and the checks for
    // missing names below would then pass for nothing. This one makes sure there is content.
    ASSERT_TRUE(document.contains("HighPass")) << "the project's own effects are there";
    for (const auto* name : {"DCBlocker", "RIAAPre", "RIAAPost"})
        EXPECT_FALSE(document.contains(name)) << name;
    // The recorder has been collecting since before the dialog was built, so a failed check that
    // mentions serialization shows up here even if the document looks right.
    for (const auto& expression : checks.expressions())
        EXPECT_EQ(expression.find("serialized"), std::string::npos) << expression;
    // The dialog's high pass was switched on above, so a shared effect would read true here.
    EXPECT_FALSE(data().getSideRef(0).getEffects().getEffect<VX::Data::VxAudioEffectHighPass>()
                     ->getEffectEnabled()
                     .get())
        << "the project's high pass is not the dialog's";
}
} // namespace
