/*
 * Tests audio effects as project data and as factories for signal processors. An effect is built
 * with ranges, pools and initial values, its items are set without notification unless a
 * notification is being tested, and createAudioProcessor() then turns the current values into a
 * processor. That processor is judged by its concrete class, by its coefficients after
 * prepareToPlay(), or by its measured magnitude at a frequency. Recording clients and log captures
 * notice what happens after they are built, so their position within a test matters.
 */
#include "EffectsFixture.h"

#include "Components/ProjectData/Effects/VxAudioEffectDCBlocker.h"
#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPost.h"
#include "Components/ProjectData/Effects/VxAudioEffectRIAAPre.h"
#include "Components/ProjectData/Effects/VxEffectId.h"
#include "SignalProcessing/Processors/VxAudioProcessorElliptic.h"
#include "SignalProcessing/Processors/VxAudioProcessorRIAAFilter.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace VX::Data;
using Quorvin::Test::LogCapture;
using Quorvin::Test::RecordingClient;
using VX::SignalProcessing::VxAudioProcessorElliptic;
using VX::SignalProcessing::VxAudioProcessorGain;
using VX::SignalProcessing::VxAudioProcessorIIRFilter;
using VX::SignalProcessing::VxAudioProcessorRIAAFilter;
using VX::Util::Units::decibel_t;
using VX::Util::Units::hertz_t;
using VX::Util::Units::scalar_t;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;

namespace
{
class VxAudioEffectsTest : public Quorvin::Test::EffectsFixture
{
};

// Current value and default are both compared with the same initial value, so this suits only
// items nobody has set since construction. The trace adds the label to a failure, which would
// otherwise point at this shared helper.
template <typename Item>
void expectEffectRange(const Item& item, double minimum, double maximum, double initial, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_DOUBLE_EQ(item.getMinimum().value(), minimum);
    EXPECT_DOUBLE_EQ(item.getMaximum().value(), maximum);
    EXPECT_DOUBLE_EQ(item.get().value(), initial);
    EXPECT_DOUBLE_EQ(item.getDefaultValue().value(), initial);
}

// ElementsAre compares order as well as content, so the pool must list its slopes in ascending
// order.
void expectEffectSlopePool(const VxProjectDataDecibelPool& slope)
{
    std::vector<double> pool;
    for (const auto value : slope.getPool())
        pool.push_back(value.value());
    EXPECT_THAT(pool, testing::ElementsAre(12.0, 24.0, 36.0, 48.0));
    EXPECT_DOUBLE_EQ(slope.get().value(), 12.0);
}

// Hands back the result of set(), so the caller learns whether the range accepted the value.
bool setFrequencySilently(VxProjectDataHertzRange& item, double value)
{
    return item.set(hertz_t(value), NotificationOptions::None, ChangeOrigin::Setter);
}
} // namespace

TEST_F(VxAudioEffectsTest, NewEffectsHoldTheirRangesPoolsAndInitialValues)
{
    // The client has to exist before the Gain, otherwise a notification sent during construction
    // would go unnoticed.
    RecordingClient client;
    const VxAudioEffectGain gain;
    EXPECT_TRUE(client.records().empty()) << "building a Gain enables it silently";
    EXPECT_TRUE(gain.getEffectEnabled().get());
    // Gain starts switched on although its default is off, so current value and default must not
    // be treated as one here.
    EXPECT_FALSE(gain.getEffectEnabled().getDefaultValue());
    expectEffectRange(gain.getAudioGain(), -24.0, 24.0, 0.0, "Gain");

    const VxAudioEffectHighPass highPass;
    expectEffectRange(highPass.getFrequency(), 10.0, 1000.0, 100.0, "HighPass");
    expectEffectSlopePool(highPass.getFilterSlope());
    const VxAudioEffectLowPass lowPass;
    expectEffectRange(lowPass.getFrequency(), 1000.0, 20000.0, 16000.0, "LowPass");
    expectEffectSlopePool(lowPass.getFilterSlope());
    const VxAudioEffectDCBlocker dcBlocker;
    expectEffectRange(dcBlocker.getFrequency(), 5.0, 50.0, 10.0, "DCBlocker");
    expectEffectSlopePool(dcBlocker.getFilterSlope());

    const VxAudioEffectLowShelf lowShelf;
    expectEffectRange(lowShelf.getFrequency(), 20.0, 1000.0, 200.0, "LowShelf");
    expectEffectRange(lowShelf.getFilterQ(), 0.2, 0.7, 0.5, "LowShelf Q");
    expectEffectRange(lowShelf.getAudioGain(), -12.0, 12.0, -6.0, "LowShelf gain");
    const VxAudioEffectHighShelf highShelf;
    expectEffectRange(highShelf.getFrequency(), 1000.0, 20000.0, 16000.0, "HighShelf");
    expectEffectRange(highShelf.getFilterQ(), 0.2, 0.7, 0.5, "HighShelf Q");
    expectEffectRange(highShelf.getAudioGain(), -12.0, 12.0, -6.0, "HighShelf gain");

    const VxAudioEffectElliptic elliptic;
    expectEffectRange(elliptic.getFrequency(), 20.0, 300.0, 200.0, "Elliptic");
    EXPECT_FALSE(elliptic.getEffectShowCurve().get());

    const VxAudioEffectRIAAPre riaaPre;
    const VxAudioEffectRIAAPost riaaPost;
    // Gain is left out because it starts enabled. The list type is spelled out because the
    // pointers have different classes and a bare braced list could not deduce a common base.
    for (const VxAudioEffectBase* effect :
         std::initializer_list<const VxAudioEffectBase*>{&highPass, &lowPass, &dcBlocker, &lowShelf, &highShelf,
                                                          &elliptic, &riaaPre, &riaaPost})
        EXPECT_FALSE(effect->getEffectEnabled().get());
}

TEST_F(VxAudioEffectsTest, EveryEffectHasItsOwnIdAndACopyKeepsIt)
{
    VxAudioEffectLowShelf first;
    const VxAudioEffectLowShelf second;
    EXPECT_NE(first.getEffectId().get(), second.getEffectId().get());

    // Moves the value away from the default of 200 Hz, so that the copy can show it takes the
    // current 500 Hz and still keeps 200 Hz as its default.
    first.getFrequency().set(hertz_t(500.0), NotificationOptions::None, ChangeOrigin::Setter);
    // Counted after both originals have declared their groups, so a difference later could come
    // only from the copy.
    const auto knownGroups = m_handler->getKnownGroups().size();
    const VxAudioEffectLowShelf copy(first);
    EXPECT_EQ(copy.getEffectId().get(), first.getEffectId().get());
    EXPECT_DOUBLE_EQ(copy.getFrequency().get().value(), 500.0);
    EXPECT_DOUBLE_EQ(copy.getFrequency().getDefaultValue().value(), 200.0);
    EXPECT_DOUBLE_EQ(copy.getAudioGain().getMinimum().value(), -12.0);
    EXPECT_EQ(m_handler->getKnownGroups().size(), knownGroups) << "a copy declares no group";
}

TEST_F(VxAudioEffectsTest, ParametersAreValidatedAndNotified)
{
    VxAudioEffectLowPass lowPass;
    struct Case
    {
        double frequency;
        bool accepted;
    };
    // Both bounds belong to the range: 1000 and 20000 pass, 999 and 20000.5 do not. NaN compares
    // false with either bound, so a check that merely looks for values below or above the range
    // would let it in.
    for (const auto& [frequency, accepted] : {Case{999.0, false}, Case{1000.0, true}, Case{20000.0, true},
                                              Case{20000.5, false}, Case{std::nan(""), false}})
        EXPECT_EQ(setFrequencySilently(lowPass.getFrequency(), frequency), accepted) << frequency;
    // The last accepted value survives the two refused ones that followed it.
    EXPECT_DOUBLE_EQ(lowPass.getFrequency().get().value(), 20000.0);

    RecordingClient client;
    // 30 dB lies between the pool entries 24 and 36 but is not one of them. A pool does not round
    // to a neighbour, and a refused value must not notify even when a notification is requested.
    EXPECT_FALSE(lowPass.getFilterSlope().set(decibel_t(30.0), NotificationOptions::SendNotification,
                                              ChangeOrigin::Setter));
    EXPECT_TRUE(client.records().empty());
    EXPECT_TRUE(lowPass.getFilterSlope().set(decibel_t(36.0), NotificationOptions::SendNotification,
                                             ChangeOrigin::Setter));
    // Must be an ASSERT, because the next line indexes the first record.
    ASSERT_EQ(client.records().size(), 1u);
    EXPECT_TRUE(client.records()[0]->containsItem(ItemId::FilterSlope));
}

TEST_F(VxAudioEffectsTest, PassFiltersTakeTheirOrderFromTheSlope)
{
    struct Case
    {
        double slope;
        std::size_t sections;
    };
    VxAudioEffectHighPass highPass;
    VxAudioEffectLowPass lowPass;
    // Pairs each effect with its own slope item, since the slope is not reached through the base
    // pointer here. The pointers refer to the two locals above, which must outlive the array.
    const std::pair<VxAudioEffectBase*, VxProjectDataDecibelPool*> filters[] = {
        {&highPass, &highPass.getFilterSlope()}, {&lowPass, &lowPass.getFilterSlope()}};
    // One section stands for 12 dB of slope, so 36 dB gives 36 / 12 = 3 sections.
    for (const auto& [slope, sections] : {Case{12.0, 1}, Case{24.0, 2}, Case{36.0, 3}, Case{48.0, 4}})
        for (const auto& [effect, slopeItem] : filters)
        {
            ASSERT_TRUE(slopeItem->set(decibel_t(slope), NotificationOptions::None, ChangeOrigin::Setter));
            // Created anew for each slope, because an existing processor does not follow later
            // changes of the item.
            const auto processor = effect->createAudioProcessor();
            auto* const filter = dynamic_cast<VxAudioProcessorIIRFilter*>(processor.get());
            ASSERT_NE(filter, nullptr);
            filter->prepareToPlay(44100.0, 512);
            EXPECT_EQ(filter->getCoefficients().size(), sections) << slope;
        }

    // A processor is a snapshot of the values at its creation.
    highPass.getFrequency().set(hertz_t(1000.0), NotificationOptions::None, ChangeOrigin::Setter);
    // The corner is 1000 Hz at this moment and the slope is still 48 dB from the last loop pass.
    // Moving the item to 10 Hz afterwards must not reach this processor: at 100 Hz a 1000 Hz high
    // pass lets almost nothing through, while a 10 Hz one would pass nearly the full level.
    auto atCutoff = highPass.createAudioProcessor();
    highPass.getFrequency().set(hertz_t(10.0), NotificationOptions::None, ChangeOrigin::Setter);
    EXPECT_LT(magnitudeAt(*atCutoff, 100.0), 0.01);
}

TEST_F(VxAudioEffectsTest, GainAndShelvesConvertDecibelsToFactors)
{
    VxAudioEffectGain gain;
    ASSERT_TRUE(gain.getAudioGain().set(decibel_t(6.0), NotificationOptions::None, ChangeOrigin::Setter));
    auto gainProcessor = gain.createAudioProcessor();
    // Stops the test on a wrong class before the reference cast below, which would throw
    // std::bad_cast.
    ASSERT_NE(dynamic_cast<VxAudioProcessorGain*>(gainProcessor.get()), nullptr);
    // The processor keeps the linear factor of the 6 dB it was built with.
    EXPECT_EQ(dynamic_cast<VxAudioProcessorGain&>(*gainProcessor).getGain(), std::pow(10.0f, 6.0f / 20.0f));
    // The measured value confirms that the stored factor is applied to the signal: 10^(6/20) is
    // about 1.9953.
    EXPECT_NEAR(magnitudeAt(*gainProcessor, 1000.0), 1.9953, 1e-4);
    EXPECT_FALSE(gain.getAudioGain().set(decibel_t(24.5), NotificationOptions::None, ChangeOrigin::Setter));

    // The shelves reach their gain factor, 10^(-6/20) in single precision, far from their corner.
    const auto expected = static_cast<double>(std::pow(10.0f, static_cast<float>(-6.0 / 20.0)));
    // Keeps its initial 200 Hz and -6 dB. So 1 Hz lies deep in the shelf and gives about 0.501,
    // while 10000 Hz lies far outside and stays near 1.
    VxAudioEffectLowShelf lowShelf;
    auto low = lowShelf.createAudioProcessor();
    ASSERT_NE(dynamic_cast<VxAudioProcessorIIRFilter*>(low.get()), nullptr);
    EXPECT_NEAR(magnitudeAt(*low, 1.0), expected, 1e-3);
    EXPECT_NEAR(magnitudeAt(*low, 10000.0), 1.0, 1e-2);

    VxAudioEffectHighShelf highShelf;
    // The initial corner of 16000 Hz is too close to 20000 Hz for the shelf to have settled at its
    // gain there. Lowering it to 1000 Hz leaves room on both sides.
    highShelf.getFrequency().set(hertz_t(1000.0), NotificationOptions::None, ChangeOrigin::Setter);
    auto high = highShelf.createAudioProcessor();
    EXPECT_NEAR(magnitudeAt(*high, 20000.0), expected, 1e-2);
    EXPECT_NEAR(magnitudeAt(*high, 10.0), 1.0, 1e-2);
}

TEST_F(VxAudioEffectsTest, EllipticCurveFlagAndEnablingDoNotChangeTheProcessor)
{
    VxAudioEffectElliptic elliptic;
    elliptic.getFrequency().set(hertz_t(120.0), NotificationOptions::None, ChangeOrigin::Setter);
    // Created before the two flags are set, so the pair differs in nothing but the flags.
    auto withoutCurve = elliptic.createAudioProcessor();
    elliptic.getEffectShowCurve().set(true, NotificationOptions::None, ChangeOrigin::Setter);
    elliptic.getEffectEnabled().set(true, NotificationOptions::None, ChangeOrigin::Setter);
    auto withCurve = elliptic.createAudioProcessor();

    auto& first = dynamic_cast<VxAudioProcessorElliptic&>(*withoutCurve);
    auto& second = dynamic_cast<VxAudioProcessorElliptic&>(*withCurve);
    // Both get the same sample rate, since filter coefficients depend on it and could not be
    // compared otherwise.
    first.prepareToPlay(44100.0, 512);
    second.prepareToPlay(44100.0, 512);
    // Exact equality is intended: the same frequency and sample rate must run through the same
    // calculation.
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(first.getSideFilterCoefficients().coefficients[index],
                  second.getSideFilterCoefficients().coefficients[index]);
    // The corner is the -3 dB point, where the magnitude is the square root of 0.5, about 0.707.
    EXPECT_NEAR(magnitudeAt(first, 120.0), std::sqrt(0.5), 0.02) << "the side high pass has its corner there";
}

TEST_F(VxAudioEffectsTest, TestDialogKindsCreateTheirProcessorsWhileDisabled)
{
    // Needed before the blocker is measured, because running it trips an expression and the test
    // has to carry on past that.
    VX::Util::VxTemporaryAssertionModeChanger continueAfterAssertions(VX::Util::VxAssertionMode::AssertionsDisabled);
    VxAudioEffectDCBlocker dcBlocker;
    ASSERT_FALSE(dcBlocker.getEffectEnabled().get());
    auto blocker = dcBlocker.createAudioProcessor();
    ASSERT_NE(dynamic_cast<VxAudioProcessorIIRFilter*>(blocker.get()), nullptr);
    // Starts after the processor was created, so the message found below belongs to running it and
    // not to creating it.
    LogCapture capture;
    // 1 Hz is a decade below the initial corner of 10 Hz, where a 12 dB slope leaves roughly 0.01.
    EXPECT_LT(magnitudeAt(*blocker, 1.0), 0.05);
    EXPECT_TRUE(capture.contains(
        "Expression failed     : !\"DCBlocker2 should not be used. Higher order filters are not suitable for DC "
        "blocking.\""));

    // Both kinds create the same processor class, so the casts cannot tell them apart. The
    // opposite response at 50 Hz does.
    VxAudioEffectRIAAPre pre;
    VxAudioEffectRIAAPost post;
    auto recording = pre.createAudioProcessor();
    auto playback = post.createAudioProcessor();
    ASSERT_NE(dynamic_cast<VxAudioProcessorRIAAFilter*>(recording.get()), nullptr);
    ASSERT_NE(dynamic_cast<VxAudioProcessorRIAAFilter*>(playback.get()), nullptr);
    EXPECT_LT(magnitudeAt(*recording, 50.0), 0.5) << "recording cuts the bass";
    EXPECT_GT(magnitudeAt(*playback, 50.0), 2.0) << "playback lifts it";
}

TEST_F(VxAudioEffectsTest, KindsDeclareTheirGroupsAsSubClassesOfTheBase)
{
    const VxAudioEffectLowShelf lowShelf;
    // Present for the group check at the end: building it adds no group of its own to the known
    // ones.
    const VxAudioEffectRIAAPre riaa;
    // The group lists the items shared by the effects first, then those of the shelf, in this
    // order.
    const auto& ids = m_handler->getGroupNode(ItemGroupId::AudioEffectLowShelf)->getItemIdGroup()->getItemIds();
    EXPECT_THAT(ids, testing::ElementsAre(ItemId::EffectEnabled, ItemId::EffectId, ItemId::Frequency, ItemId::FilterQ,
                                          ItemId::AudioGain));
    EXPECT_THAT(m_handler->getKnownGroups(),
                testing::ElementsAre(ItemGroupId::AudioEffectsBase, ItemGroupId::AudioEffectLowShelf));
}

TEST(VxEffectIdTest, NamesAreTheDocumentKeys)
{
    EXPECT_EQ(getEnumValueName(VxEffectId::Unknown), "Unknown");
    EXPECT_EQ(getEnumValueName(VxEffectId::HighShelf), "HighShelf");
    EXPECT_EQ(getEnumValueName(VxEffectId::RIAAPost), "RIAAPost");
    // A value without a name yields an empty string instead of an error, so callers must be ready
    // for one.
    EXPECT_EQ(getEnumValueName(static_cast<VxEffectId>(10)), "");
}
