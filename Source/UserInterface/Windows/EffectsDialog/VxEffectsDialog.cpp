/*
 * Edits five audio effects through switchable control groups and plots their frequency response.
 * The controls are bound to the items of the shared effects container. A control change reaches
 * controlValueChanged(), which redraws the graph at once, and the dispatcher separately reports
 * the tagged write to projectDataItemChanged(), which posts a rebuild of all the groups. The curve
 * is evaluated on a frequency grid built once from the project sample rate, with a magnitude array
 * of matching length.
 */
#include "UserInterface/Windows/EffectsDialog/VxEffectsDialog.h"

#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Controls/VxRotaryControl.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "UserInterface/Controls/VxSteppedRotaryControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VX::UI
{
namespace
{
// The lowest level plotted; it also stands in for magnitudes that have no logarithm.
constexpr double effectsDialogFloorDecibels = -100.0;
constexpr int effectsDialogGraphHeight = 200;
constexpr int effectsDialogNarrowGroupWidth = 180;
constexpr int effectsDialogWideGroupWidth = 220;
constexpr int effectsDialogButtonHeight = 25;
constexpr int effectsDialogButtonGap = 5;

// Converts a linear factor to decibels: 1.0 gives 0, 0.5 gives about -6, and 0.000001 would give
// -120 but is held at -100.
double effectsDialogDecibels(double magnitude)
{
    // Written as a negated comparison so that NaN takes this branch as well as zero and negative
    // values.
    if (!(magnitude > 0.0))
        return effectsDialogFloorDecibels;
    return std::max(effectsDialogFloorDecibels, 20.0 * std::log10(magnitude));
}

// Multiplies the effect's response into the magnitudes when the effect is on.
void multiplyEffectResponse(Data::VxAudioEffectBase& effect, double sampleRate, const juce::Array<double>& frequencies,
                            juce::Array<double>& magnitudes)
{
    // Leaving the magnitudes untouched amounts to a factor of 1, so a disabled effect does not
    // bend the curve.
    if (!effect.getEffectEnabled().get())
        return;
    auto processor = effect.createAudioProcessor();
    processor->prepareToPlay(sampleRate, -1);
    processor->processMagnitudes(sampleRate, frequencies, magnitudes);
}

std::unique_ptr<VxSwitchableControlGroup> makeEffectGroup(Data::VxAudioEffectBase& effect, Data::VxEffectId id,
                                                          int width)
{
    auto group = std::make_unique<VxSwitchableControlGroup>(effect.getEffectEnabled());
    group->setTitle(Resources::translateEnumValue(id));
    // The dialog sets only the width and later the position; the height has to come from the group
    // as controls are added.
    group->setSize(width, 0);
    return group;
}

// Adds the control to the group, enabled as its effect is now and reporting to the listener.
template <typename Control>
void addEffectControl(VxSwitchableControlGroup& group, std::unique_ptr<Control> control, bool enabled,
                      VxControlChangeListener& listener)
{
    // This is the state at build time. Switching the effect later takes hold here through the
    // rebuild that projectDataItemChanged() posts.
    control->setEnabled(enabled);
    control->addListener(&listener);
    // release() gives up ownership, so the control must not be used through the unique_ptr
    // afterwards.
    group.addControl(control.release(), 0);
}

template <typename Control, typename Item>
std::unique_ptr<Control> makeEffectKnob(Item& item, int decimals, int valueWidth, const juce::String& unit)
{
    auto control = std::make_unique<Control>(item, decimals, valueWidth, 30);
    control->setUnitText(unit);
    return control;
}

// Shared by the high pass and low pass groups. The slope gets a stepped knob because its item is a
// pool of values, while the frequency is a continuous range.
void setFrequencyControls(VxSwitchableControlGroup& group, Data::VxProjectDataHertzRange& frequency,
                          Data::VxProjectDataDecibelPool& slope, int valueWidth, bool enabled,
                          VxControlChangeListener& listener)
{
    using Frequency = VxRotaryControl<Data::VxProjectDataHertzRange>;
    using Slope = VxSteppedRotaryControl<Data::VxProjectDataDecibelPool>;
    addEffectControl(group, makeEffectKnob<Frequency>(frequency, 0, valueWidth, "Hz"), enabled, listener);
    addEffectControl(group, makeEffectKnob<Slope>(slope, 0, valueWidth, "dB/oct"), enabled, listener);
}

// A template, so that both shelf effects can use it as long as they offer the same three getters.
// Q is a plain ratio and has no unit.
template <typename Shelf>
void setShelfControls(VxSwitchableControlGroup& group, Shelf& shelf, int valueWidth, bool enabled,
                      VxControlChangeListener& listener)
{
    using Frequency = VxRotaryControl<Data::VxProjectDataHertzRange>;
    using Q = VxRotaryControl<Data::VxProjectDataScalarRange>;
    using Gain = VxRotaryControl<Data::VxProjectDataDecibelRange>;
    addEffectControl(group, makeEffectKnob<Frequency>(shelf.getFrequency(), 0, valueWidth, "Hz"), enabled, listener);
    addEffectControl(group, makeEffectKnob<Q>(shelf.getFilterQ(), 1, valueWidth, {}), enabled, listener);
    addEffectControl(group, makeEffectKnob<Gain>(shelf.getAudioGain(), 1, valueWidth, "dB"), enabled, listener);
}
} // namespace

VxEffectsDialog::VxEffectsDialog(const juce::String& title, std::shared_ptr<Data::VxAudioEffectsContainer> effects)
    : m_effects(std::move(effects))
{
    // The methods below dereference the container without checking it again.
    VX_PRECONDITION(m_effects != nullptr);
    registerWithDispatcher();

    addAndMakeVisible(m_title_label);
    m_title_label.setFont(m_style->getFont(Style::VxFontId::Title));
    m_title_label.setMinimumHorizontalScale(1.0f);
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    m_title_label.setText(title, juce::dontSendNotification);

    // Must exist before updateControls(), whose closing resized() call returns early without a
    // graph.
    m_graph = std::make_unique<VxFilterGraph>(Lifecycle::getProjectSampleRate());
    addAndMakeVisible(*m_graph);

    addAndMakeVisible(m_ok_button);
    m_ok_button.setButtonText(Resources::translateText("TextIdDialogButtonsOk"));
    VxPendingEdits::setClickAction(m_ok_button, *this, [this] { closeWithResult(1); });
    addAndMakeVisible(m_cancel_button);
    m_cancel_button.setButtonText(Resources::translateText("TextIdDialogButtonsCancel"));
    m_cancel_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { closeWithResult(2); });

    updateControls();
    // Read once, so the grid keeps this rate for the dialog's lifetime. The order is fixed: the
    // grid needs the rate, and updateFilterGraph() needs the grid.
    m_sample_rate = Lifecycle::getProjectSampleRate();
    buildFrequencyGrid();
    updateFilterGraph();
}

VxEffectsDialog::~VxEffectsDialog()
{
    // First, so that no other thread's change reaches the dialog while its members go.
    unregisterFromDispatcher();
}

// Leaves the effects as they are for either result; the number only tells whoever opened the
// window how it was closed. Outside a juce::DialogWindow nothing happens.
void VxEffectsDialog::closeWithResult(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

// Creates all five groups anew from the container instead of adjusting the existing ones, so the
// enabled states and values always match the data at the time of the call.
void VxEffectsDialog::updateControls()
{
    // The controls built now tag their writes with the dialog's value, so their own changes come back to the
    // dialog; the scope ends with the build, so other writes on this thread keep their own tags.
    const Data::VxNotificationChangeInfo scope(static_cast<Data::NotificationAction>(changeInfoValue));

    // The results are dereferenced unchecked, so the container must hold one effect of each of
    // these types.
    auto highPass = m_effects->getEffect<Data::VxAudioEffectHighPass>();
    auto lowPass = m_effects->getEffect<Data::VxAudioEffectLowPass>();
    auto lowShelf = m_effects->getEffect<Data::VxAudioEffectLowShelf>();
    auto highShelf = m_effects->getEffect<Data::VxAudioEffectHighShelf>();
    auto elliptic = m_effects->getEffect<Data::VxAudioEffectElliptic>();

    // Takes the old group out of the dialog before the assignment destroys it. On the first build
    // there is no old group to remove.
    const auto replace = [this](std::unique_ptr<VxSwitchableControlGroup>& group,
                                std::unique_ptr<VxSwitchableControlGroup> next) {
        if (group != nullptr)
            removeChildComponent(group.get());
        group = std::move(next);
        addAndMakeVisible(*group);
    };

    auto group = makeEffectGroup(*highPass, Data::VxEffectId::HighPass, effectsDialogNarrowGroupWidth);
    setFrequencyControls(*group, highPass->getFrequency(), highPass->getFilterSlope(), 30,
                         highPass->getEffectEnabled().get(), *this);
    replace(m_high_pass_group, std::move(group));

    group = makeEffectGroup(*lowPass, Data::VxEffectId::LowPass, effectsDialogWideGroupWidth);
    setFrequencyControls(*group, lowPass->getFrequency(), lowPass->getFilterSlope(), 40,
                         lowPass->getEffectEnabled().get(), *this);
    replace(m_low_pass_group, std::move(group));

    group = makeEffectGroup(*lowShelf, Data::VxEffectId::LowShelf, effectsDialogNarrowGroupWidth);
    setShelfControls(*group, *lowShelf, 30, lowShelf->getEffectEnabled().get(), *this);
    replace(m_low_shelf_group, std::move(group));

    group = makeEffectGroup(*highShelf, Data::VxEffectId::HighShelf, effectsDialogWideGroupWidth);
    setShelfControls(*group, *highShelf, 40, highShelf->getEffectEnabled().get(), *this);
    replace(m_high_shelf_group, std::move(group));

    group = makeEffectGroup(*elliptic, Data::VxEffectId::Elliptic, effectsDialogNarrowGroupWidth);
    const bool ellipticOn = elliptic->getEffectEnabled().get();
    addEffectControl(*group, makeEffectKnob<VxRotaryControl<Data::VxProjectDataHertzRange>>(
                                 elliptic->getFrequency(), 0, 30, "Hz"),
                     ellipticOn, *this);
    // This switch decides whether updateFilterGraph() draws the second curve. Like the frequency
    // knob, it is usable only while the effect is on.
    addEffectControl(*group, std::make_unique<VxSwitchControl>(elliptic->getEffectShowCurve(), true, 0), ellipticOn,
                     *this);
    replace(m_elliptic_group, std::move(group));

    // The new groups have no position yet, and the dialog's own size may not change, so the layout
    // is called directly.
    resized();
}

// Fills the grid with points from 10 Hz up to half the sample rate, in steps of 2 percent of each
// decade's base. The spacing thus grows with the frequency, which suits a logarithmic axis.
void VxEffectsDialog::buildFrequencyGrid()
{
    m_frequencies.clearQuick();
    // Without a sample rate there is no range to evaluate, and the processors would reject the rate.
    if (m_sample_rate > 0.0)
    {
        const double half = m_sample_rate / 2.0;
        // For 44100 Hz this is 5, so the loop visits the bases 10, 100, 1000 and 10000.
        const int decades = static_cast<int>(std::ceil(std::log10(m_sample_rate)));
        for (int p = 1; p < decades; ++p)
        {
            const auto base = static_cast<double>(static_cast<float>(std::pow(10.0, p)));
            // Needed when half the rate lies in a lower decade than the rate: 12000 Hz also gives
            // 5, but its half of 6000 is below the base 10000.
            if (half < base)
                break;
            m_frequencies.add(base);
            // The step is summed, so a full decade ends just below the next decade's first point.
            for (double factor = 1.02; base * factor <= half; factor += 0.02)
            {
                m_frequencies.add(base * factor);
                // Ends a full decade near 9.98 times its base. The last decade usually ends
                // through the loop condition instead: at 44100 Hz it stops at 22000, because 22200
                // exceeds 22050.
                if (!(factor + 0.02 < 10.0))
                    break;
            }
        }
        // The steps rarely land exactly on half the sample rate, so this point is added to carry
        // the curve to the end of the range.
        m_frequencies.add(half);
    }
    m_magnitudes.clearQuick();
    // Keeps one magnitude per frequency, the pairing that updateFilterGraph() relies on.
    m_magnitudes.insertMultiple(0, 1.0, m_frequencies.size());
}

// Combines the four filters as linear factors and converts to decibels only at the end. Two
// filters that each pass 0.5 at some frequency give 0.25, or about -12 dB, the same as adding
// their levels.
void VxEffectsDialog::updateFilterGraph()
{
    // The previous call left decibel values in this array, and without the reset the new responses
    // would be multiplied into those.
    std::fill(m_magnitudes.begin(), m_magnitudes.end(), 1.0);
    if (!m_frequencies.isEmpty())
    {
        multiplyEffectResponse(*m_effects->getEffect<Data::VxAudioEffectLowPass>(), m_sample_rate, m_frequencies,
                               m_magnitudes);
        multiplyEffectResponse(*m_effects->getEffect<Data::VxAudioEffectHighPass>(), m_sample_rate, m_frequencies,
                               m_magnitudes);
        multiplyEffectResponse(*m_effects->getEffect<Data::VxAudioEffectLowShelf>(), m_sample_rate, m_frequencies,
                               m_magnitudes);
        multiplyEffectResponse(*m_effects->getEffect<Data::VxAudioEffectHighShelf>(), m_sample_rate, m_frequencies,
                               m_magnitudes);
    }
    for (auto& magnitude : m_magnitudes)
        magnitude = effectsDialogDecibels(magnitude);
    m_graph->setMainCurve(m_frequencies, m_magnitudes);

    // The elliptic effect is left out of the main curve and drawn as a curve of its own, with
    // separate levels, only if it is on and its curve switch is set.
    auto elliptic = m_effects->getEffect<Data::VxAudioEffectElliptic>();
    if (!m_frequencies.isEmpty() && elliptic->getEffectEnabled().get() && elliptic->getEffectShowCurve().get())
    {
        juce::Array<double> levels;
        levels.insertMultiple(0, 1.0, m_frequencies.size());
        multiplyEffectResponse(*elliptic, m_sample_rate, m_frequencies, levels);
        for (auto& level : levels)
            level = effectsDialogDecibels(level);
        m_graph->setSecondCurve(m_frequencies, levels);
    }
    else
    {
        // Passing empty arrays keeps an earlier second curve from lingering after the effect or
        // its switch is turned off.
        m_graph->setSecondCurve({}, {});
    }
    m_graph->repaint();
}

// Recalculates the whole curve whichever control changed, since all the filters feed the same
// magnitudes. The controls themselves are not rebuilt here.
void VxEffectsDialog::controlValueChanged(juce::Component*)
{
    updateFilterGraph();
}

void VxEffectsDialog::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    if (data == nullptr)
        return;
    // Only changes that carry the dialog's own tag lead to a rebuild. Others are ignored, or raise
    // an assertion when the notification asks for the check.
    if (static_cast<int>(data->getAction()) == changeInfoValue)
        postRebuild();
    else if (data->getCheckFlag())
        VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
}

void VxEffectsDialog::postRebuild()
{
    // The dialog may be closed before the task runs.
    juce::Component::SafePointer<VxEffectsDialog> dialog(this);
    // AlwaysPost defers the rebuild even on the main thread, because it destroys the controls and
    // one of them may still be in the middle of reporting its change.
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::AlwaysPost, [dialog] {
                                                if (dialog == nullptr)
                                                    return;
                                                dialog->updateControls();
                                                dialog->updateFilterGraph();
                                            }});
}

Data::VxNotificationProfile VxEffectsDialog::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    // Must be the same value that updateControls() sets as the tag and projectDataItemChanged()
    // compares, or the dialog would miss its own edits.
    entry->m_action = changeInfoValue;
    entry->m_source = 3;
    entry->m_item_ids = {Data::ItemId::FilterQ,       Data::ItemId::FilterSlope, Data::ItemId::Frequency,
                         Data::ItemId::AudioGain,     Data::ItemId::EffectEnabled, Data::ItemId::EffectId,
                         Data::ItemId::EffectType,    Data::ItemId::EffectShowCurve};
    return profile;
}

// Works out the dialog's size from its contents: two columns of groups under the graph, 180 and
// 220 wide, with margins around and between them. With an outer margin of 10, m is 15 and the
// width 3 * 15 + 392 = 437.
void VxEffectsDialog::resized()
{
    const float m = 1.5f * m_style->getDimension(Style::VxDimensionId::OuterMargin);
    const float width = 3.0f * m + 400.0f - 8.0f;
    const auto cut = [](float value) { return static_cast<int>(value); };
    // The elliptic group is the last one updateControls() creates, so once it exists the other
    // four do too.
    if (m_graph == nullptr || m_elliptic_group == nullptr)
        return;

    const int titleHeight = cut(m_style->getFont(Style::VxFontId::Title).getHeight());
    m_title_label.setBounds(cut(m - 3.0f), cut(m), cut(width - 2.0f * m), titleHeight);
    const auto title = m_title_label.getBounds();
    m_graph->setBounds(title.getX() + 8, title.getBottom() + 10, title.getWidth() - 8, effectsDialogGraphHeight);

    const auto below = [&cut, m](const juce::Component& anchor) { return cut(static_cast<float>(anchor.getBottom()) + m); };
    const auto rightOf = [&cut, m](const juce::Component& anchor) { return cut(static_cast<float>(anchor.getRight()) + m); };
    // Takes back the graph's indent of 8, so the left column lines up with the title.
    m_high_pass_group->setTopLeftPosition(m_graph->getX() - 8, below(*m_graph));
    m_low_shelf_group->setTopLeftPosition(m_high_pass_group->getX(), below(*m_high_pass_group));
    m_elliptic_group->setTopLeftPosition(m_low_shelf_group->getX(), below(*m_low_shelf_group));
    m_low_pass_group->setTopLeftPosition(rightOf(*m_high_pass_group), m_high_pass_group->getY());
    m_high_shelf_group->setTopLeftPosition(m_low_pass_group->getX(), below(*m_low_pass_group));

    // (220 - 5) / 2 gives 107 after integer division, so both buttons and their gap take 219 and
    // fit the right column.
    const int buttonWidth = (effectsDialogWideGroupWidth - effectsDialogButtonGap) / 2;
    m_cancel_button.setBounds(rightOf(*m_elliptic_group),
                              m_elliptic_group->getBottom() - effectsDialogButtonGap - effectsDialogButtonHeight,
                              buttonWidth, effectsDialogButtonHeight);
    m_ok_button.setBounds(m_cancel_button.getRight() + effectsDialogButtonGap, m_cancel_button.getY(), buttonWidth,
                          effectsDialogButtonHeight);
    // Nothing above reads the dialog's current size, so the resized() call that a new size
    // triggers computes the same values and the recursion ends.
    setSize(cut(width), cut(static_cast<float>(m_ok_button.getBottom()) + m));
}
} // namespace VX::UI
