/*
 * Exercises the container that owns one effect of each kind and turns the enabled ones into a
 * chain of audio processors. The tests switch effects on or off, ask for a chain and identify its
 * processors by class and measured response, which makes the order comparable as a list of names.
 * Further tests separate a clone, which has effects of its own, from a copy, which shares them,
 * and cover lookups of absent or wrongly typed entries. The base fixture provides the
 * configuration and change notification that the effects need.
 */
#include "EffectsFixture.h"

#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "SignalProcessing/Processors/VxAudioProcessorElliptic.h"
#include "SignalProcessing/Processors/VxAudioProcessorGain.h"
#include "SignalProcessing/Processors/VxAudioProcessorIIRFilter.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace VX::Data;
using Quorvin::Test::LogCapture;
using VX::SignalProcessing::VxAudioProcessor;
using VX::SignalProcessing::VxAudioProcessorChain;
using VX::SignalProcessing::VxAudioProcessorElliptic;
using VX::SignalProcessing::VxAudioProcessorGain;
using VX::SignalProcessing::VxAudioProcessorIIRFilter;
using VX::Util::Units::decibel_t;
using VX::Util::Units::hertz_t;
using testing::ElementsAre;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;

namespace
{
class VxAudioEffectsContainerTest : public Quorvin::Test::EffectsFixture
{
protected:
    // What a processor of a default effect is, told apart by its class and its response: a high pass
    // (100 Hz) cuts 20 Hz, a low pass (16 kHz) cuts 20 kHz, a low shelf (-6 dB) lowers 20 Hz, a high
    // shelf (-6 dB) lowers 20 kHz.
    static std::string kindOf(VxAudioProcessor& processor)
    {
        if (dynamic_cast<VxAudioProcessorGain*>(&processor) != nullptr)
            return "Gain";
        if (dynamic_cast<VxAudioProcessorElliptic*>(&processor) != nullptr)
            return "Elliptic";
        // The four filter kinds share this one class, so from here on only the measured response
        // can tell them apart.
        if (dynamic_cast<VxAudioProcessorIIRFilter*>(&processor) == nullptr)
            return "?";
        const double low = magnitudeAt(processor, 20.0);
        const double high = magnitudeAt(processor, 20000.0);
        // Both cuts must be ruled out before the shelves are compared: a high pass also has low <
        // high and would otherwise be called LowShelf. A shelf of -6 dB leaves a factor of about
        // 0.5, well above both limits.
        if (low < 0.1)
            return "HighPass";
        if (high < 0.3)
            return "LowPass";
        return low < high ? "LowShelf" : "HighShelf";
    }

    // Keeps the order of the chain, so comparing the result checks order and content at once. An
    // empty chain gives an empty list.
    static std::vector<std::string> kindsOf(const VxAudioProcessorChain& chain)
    {
        std::vector<std::string> kinds;
        for (int index = 0; index < chain.size(); ++index)
            kinds.push_back(kindOf(chain.getProcessor(index)));
        return kinds;
    }

    // Works on a const container because the effects are reached through pointers: constness
    // covers the container's entries, not the effects behind them. A failed assertion leaves only
    // this helper, and the calling test runs on.
    static void enable(const VxAudioEffectsContainer& container, VxEffectId type, bool enabled)
    {
        ASSERT_TRUE(container.getEffectByType(type)->getEffectEnabled().set(enabled, NotificationOptions::None,
                                                                            ChangeOrigin::Setter));
    }
};
} // namespace

TEST_F(VxAudioEffectsContainerTest, NewContainerHoldsTheSixKindsAndChainsOnlyTheGain)
{
    const VxAudioEffectsContainer container;
    EXPECT_NE(container.getEffect<VxAudioEffectGain>(), nullptr);
    EXPECT_NE(container.getEffect<VxAudioEffectHighPass>(), nullptr);
    EXPECT_NE(container.getEffect<VxAudioEffectLowPass>(), nullptr);
    EXPECT_NE(container.getEffect<VxAudioEffectLowShelf>(), nullptr);
    EXPECT_NE(container.getEffect<VxAudioEffectHighShelf>(), nullptr);
    EXPECT_NE(container.getEffect<VxAudioEffectElliptic>(), nullptr);

    // Starts only now, so that it covers just the two lookups of kinds the container does not
    // hold.
    LogCapture capture;
    EXPECT_EQ(container.getEffectByType(VxEffectId::DCBlocker), nullptr);
    EXPECT_EQ(container.getEffectByType(VxEffectId::Unknown), nullptr);
    EXPECT_FALSE(capture.contains("Assertion occurred in")) << "a missing type is no error for the lookup";

    const auto chain = container.createAudioProcessors();
    ASSERT_EQ(chain.size(), 1);
    // 0 dB is the factor 10^(0/20) = 1, so an exact comparison is possible. The cast to a
    // reference throws if the processor is of another class.
    EXPECT_EQ(dynamic_cast<VxAudioProcessorGain&>(chain.getProcessor(0)).getGain(), 1.0f) << "0 dB";
    // The gain is enabled at this point, so this also shows that it does not count as a filter.
    EXPECT_FALSE(container.isAnyFilterEnabled());
}

TEST_F(VxAudioEffectsContainerTest, ChainsFollowTheFixedOrderOfTheEnabledEffects)
{
    struct Case
    {
        std::vector<std::pair<VxEffectId, bool>> switches;
        std::vector<std::string> chain;
        bool anyFilter;
    };
    // The first two rows switch the same effects on in opposite order and expect the same chain.
    // The gain is on from the start, so it leads each chain unless a row switches it off, and with
    // nothing else enabled the chain is then empty. The last row enables everything in reverse and
    // still gets the fixed order.
    const Case cases[] = {
        {{{VxEffectId::LowShelf, true}, {VxEffectId::Elliptic, true}}, {"Gain", "LowShelf", "Elliptic"}, true},
        {{{VxEffectId::Elliptic, true}, {VxEffectId::LowShelf, true}}, {"Gain", "LowShelf", "Elliptic"}, true},
        {{{VxEffectId::Gain, false}}, {}, false},
        {{{VxEffectId::Gain, false}, {VxEffectId::HighPass, true}}, {"HighPass"}, true},
        {{{VxEffectId::Elliptic, true}, {VxEffectId::HighShelf, true}, {VxEffectId::LowShelf, true},
          {VxEffectId::LowPass, true}, {VxEffectId::HighPass, true}},
         {"Gain", "HighPass", "LowPass", "LowShelf", "HighShelf", "Elliptic"},
         true},
    };
    for (const auto& testCase : cases)
    {
        // A new container for each row keeps the switches of one row out of the next.
        const VxAudioEffectsContainer container;
        for (const auto& [type, enabled] : testCase.switches)
            enable(container, type, enabled);
        EXPECT_EQ(kindsOf(container.createAudioProcessors()), testCase.chain);
        EXPECT_EQ(container.isAnyFilterEnabled(), testCase.anyFilter);
    }
}

TEST_F(VxAudioEffectsContainerTest, EachChainIsANewSnapshot)
{
    const VxAudioEffectsContainer container;
    const auto gain = container.getEffect<VxAudioEffectGain>();
    const auto first = container.createAudioProcessors();
    // Changed between the two chains: the first must keep the gain it was created with, and only
    // the second may show the new value.
    ASSERT_TRUE(gain->getAudioGain().set(decibel_t(-3.0), NotificationOptions::None, ChangeOrigin::Setter));
    const auto second = container.createAudioProcessors();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    // Both chains are still alive here, so different addresses really mean different processor
    // objects.
    EXPECT_NE(&first.getProcessor(0), &second.getProcessor(0));
    EXPECT_EQ(dynamic_cast<VxAudioProcessorGain&>(first.getProcessor(0)).getGain(), 1.0f);
    // -3 dB is the factor 10^(-3/20) = 10^-0.15, about 0.708. The comparison allows for rounding
    // in the power function.
    EXPECT_FLOAT_EQ(dynamic_cast<VxAudioProcessorGain&>(second.getProcessor(0)).getGain(), std::pow(10.0f, -0.15f));
}

TEST_F(VxAudioEffectsContainerTest, CloneCopiesTheEffectsWhileACopySharesThem)
{
    const VxAudioEffectsContainer source;
    const auto lowPass = source.getEffect<VxAudioEffectLowPass>();
    // Frequency and switch are both moved off their defaults, so a clone made of merely fresh
    // effects would not pass.
    ASSERT_TRUE(lowPass->getFrequency().set(hertz_t(5000.0), NotificationOptions::None, ChangeOrigin::Setter));
    enable(source, VxEffectId::LowPass, true);

    const auto clone = source.clone();
    for (const auto type : VxAudioEffectsContainer::chainOrder)
    {
        // The entry must be another object of the same kind: the pointers differ while the effect
        // ids agree.
        EXPECT_NE(clone->getEffectByType(type), source.getEffectByType(type)) << getEnumValueName(type);
        EXPECT_EQ(clone->getEffectByType(type)->getEffectId().get(), source.getEffectByType(type)->getEffectId().get())
            << getEnumValueName(type);
    }
    const auto clonedLowPass = clone->getEffect<VxAudioEffectLowPass>();
    EXPECT_DOUBLE_EQ(clonedLowPass->getFrequency().get().value(), 5000.0);
    EXPECT_TRUE(clonedLowPass->getEffectEnabled().get());
    // Writes to the clone and then reads the source, which must still have its 5000 Hz.
    ASSERT_TRUE(clonedLowPass->getFrequency().set(hertz_t(8000.0), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_DOUBLE_EQ(lowPass->getFrequency().get().value(), 5000.0) << "the clone's effects are its own";

    const VxAudioEffectsContainer copy(source);
    // The same experiment on a copy ends the other way: 12000 Hz written through the copy is read
    // back through the pointer taken from the source.
    ASSERT_TRUE(copy.getEffect<VxAudioEffectLowPass>()->getFrequency().set(hertz_t(12000.0), NotificationOptions::None,
                                                                           ChangeOrigin::Setter));
    EXPECT_DOUBLE_EQ(lowPass->getFrequency().get().value(), 12000.0) << "a copy shares the effects";
    EXPECT_EQ(copy.getEffectByType(VxEffectId::Gain), source.getEffectByType(VxEffectId::Gain));
}

TEST_F(VxAudioEffectsContainerTest, MissingOrMismatchedEntriesAreReportedByGetEffect)
{
    // In this mode a failed check is still written to the log and the lookup returns, so the test
    // can examine both the text and the null result.
    VX::Util::VxTemporaryAssertionModeChanger continueAfterAssertions(VX::Util::VxAssertionMode::AssertionsDisabled);
    VxAudioEffectsContainer container;
    container.setEffect(VxEffectId::HighPass, nullptr);
    // The entry exists but holds a high pass under the id of the low pass, so the lookup finds an
    // object that cannot be cast to the requested type.
    container.setEffect(VxEffectId::LowPass, std::make_shared<VxAudioEffectHighPass>());

    LogCapture missing;
    EXPECT_EQ(container.getEffect<VxAudioEffectHighPass>(), nullptr);
    // A null entry fails twice: first the check of the entry itself, then the check of the cast
    // result, which is null as well.
    EXPECT_TRUE(missing.contains("Expression failed     : effect_base_ptr != nullptr"));
    EXPECT_TRUE(missing.contains("Expression failed     : effect != nullptr"));
    EXPECT_TRUE(missing.contains("VX::Data::VxAudioEffectsContainer::getEffect"));

    // A capture of its own is needed, because the first one already contains the expression that
    // must be absent here.
    LogCapture mismatched;
    EXPECT_EQ(container.getEffect<VxAudioEffectLowPass>(), nullptr);
    EXPECT_FALSE(mismatched.contains("effect_base_ptr != nullptr"));
    // The entry is present this time, so only the check after the cast fails.
    EXPECT_TRUE(mismatched.contains("Expression failed     : effect != nullptr"));

    // A clone keeps fresh effects where the source has none of the kind.
    const auto clone = container.clone();
    EXPECT_NE(clone->getEffect<VxAudioEffectHighPass>(), nullptr);
    // The source has a high pass in this place, so the clone must not take over an entry of the
    // wrong kind either.
    EXPECT_NE(clone->getEffect<VxAudioEffectLowPass>(), nullptr);
}

TEST_F(VxAudioEffectsContainerTest, ContainerGroupHoldsTheEffectGroups)
{
    const VxAudioEffectsContainer container;
    const auto node = m_handler->getGroupNode(ItemGroupId::AudioEffectsContainer);
    ASSERT_NE(node, nullptr);
    std::vector<ItemGroupId> children;
    for (const auto& child : node->getChildren())
        children.push_back(child->getGroupId());
    // The order counts as well: the group of the common base comes first, followed by the six
    // kinds in the same order as in the chain.
    EXPECT_THAT(children, ElementsAre(ItemGroupId::AudioEffectsBase, ItemGroupId::AudioEffectGain,
                                      ItemGroupId::AudioEffectHighPass, ItemGroupId::AudioEffectLowPass,
                                      ItemGroupId::AudioEffectLowShelf, ItemGroupId::AudioEffectHighShelf,
                                      ItemGroupId::AudioEffectElliptic));
    // Building the container must leave no group open behind it.
    EXPECT_FALSE(m_handler->isGroupOpen());
    // Asks from the container's group instead of an effect's own, so the item has to be found
    // within the hierarchy below the container.
    EXPECT_TRUE(m_handler->isItemInHierachy(ItemGroupId::AudioEffectsContainer, ItemId::EffectShowCurve));
}
