/*
 * Shows a tone generator with its chain of filters and plots the magnitude response of those
 * filters. The controls write straight into the items of the generator and the effects. A changed
 * effect parameter redraws the curves at once through controlValueChanged, while the notification
 * of the same write posts a task that rebuilds what an effect switch or a new sample rate makes
 * outdated and hands the effects to the generator again. The graph, the frequency list and the
 * magnitudes all depend on m_sample_rate, so they have to be renewed together and in that order.
 */
#include "UserInterface/Windows/FilterTest/VxFilterTestDialog.h"

#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Controls/VxControlFocusKeeper.h"
#include "UserInterface/Controls/VxRotaryControl.h"
#include "UserInterface/Controls/VxSegmentedControl.h"
#include "UserInterface/Controls/VxSteppedRotaryControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>

namespace VX::UI
{
namespace
{
using FilterTestHertzKnob = VxRotaryControl<Data::VxProjectDataHertzRange>;
using FilterTestDecibelKnob = VxRotaryControl<Data::VxProjectDataDecibelRange>;
using FilterTestDegreeKnob = VxRotaryControl<Data::VxProjectDataDegreeRange>;
using FilterTestScalarKnob = VxRotaryControl<Data::VxProjectDataScalarRange>;
using FilterTestSlopeKnob = VxSteppedRotaryControl<Data::VxProjectDataDecibelPool>;
using FilterTestRateKnob = VxSteppedRotaryControl<Data::VxProjectDataHertzPool>;

constexpr int filterTestGroupWidth = 180;
constexpr int filterTestGeneratorWidth = 360;
constexpr int filterTestGraphHeight = 200;
constexpr int filterTestUnitWidth = 30;
constexpr int filterTestSlopePerOrder = 12;

// Converts a linear magnitude to decibels, limited at the bottom: 1.0 is 0 dB and 0.1 is -20 dB
// before the floor applies.
double filterTestDecibels(double magnitude)
{
    // The negated comparison also catches NaN, which would fail a plain test for zero or less.
    // Zero has no finite logarithm, so it goes to the floor here.
    if (!(magnitude > 0.0))
        return VxFilterTestDialog::floorDecibels;
    return std::max(VxFilterTestDialog::floorDecibels, 20.0 * std::log10(magnitude));
}

// Multiplies the effect's response into the magnitudes when the effect is on; the processor lives for
// this evaluation only.
void multiplyFilterTestResponse(Data::VxAudioEffectBase& effect, double sampleRate,
                                const juce::Array<double>& frequencies, juce::Array<double>& magnitudes)
{
    // An effect that is off leaves the product untouched, which amounts to a factor of 1.
    if (!effect.getEffectEnabled().get())
        return;
    auto processor = effect.createAudioProcessor();
    processor->prepareToPlay(sampleRate, -1);
    processor->processMagnitudes(sampleRate, frequencies, magnitudes);
}

// The control is bound to the item, so the item has to outlive it.
template <typename Control, typename Item>
std::unique_ptr<Control> makeFilterTestKnob(Item& item, int decimals, int valueWidth)
{
    return std::make_unique<Control>(item, decimals, valueWidth, filterTestUnitWidth);
}

// Adds a control whose changes redraw the curve through the listener. The state and the listener
// are set before release, which gives up this function's hold on the control.
template <typename Control>
void addFilterTestParameter(VxControlGroup& group, std::unique_ptr<Control> control, bool enabled,
                            VxControlChangeListener& listener)
{
    control->setEnabled(enabled);
    control->addListener(&listener);
    group.addControl(control.release(), 0);
}

// Serves the DC blocker and the high-pass and low-pass filters, which are all set by a corner
// frequency and a slope.
void addFilterTestSlopeControls(VxControlGroup& group, Data::VxProjectDataHertzRange& frequency,
                                Data::VxProjectDataDecibelPool& slope, int valueWidth, bool enabled,
                                VxControlChangeListener& listener)
{
    addFilterTestParameter(group, makeFilterTestKnob<FilterTestHertzKnob>(frequency, 0, valueWidth), enabled,
                           listener);
    auto slopeKnob = makeFilterTestKnob<FilterTestSlopeKnob>(slope, 0, valueWidth);
    slopeKnob->setUnitText("dB/oct");
    addFilterTestParameter(group, std::move(slopeKnob), enabled, listener);
}

// A template because the low and the high shelf are separate types; they only need to offer the
// same three accessors.
template <typename Shelf>
void addFilterTestShelfControls(VxControlGroup& group, Shelf& shelf, int valueWidth, bool enabled,
                                VxControlChangeListener& listener)
{
    addFilterTestParameter(group, makeFilterTestKnob<FilterTestHertzKnob>(shelf.getFrequency(), 0, valueWidth),
                           enabled, listener);
    addFilterTestParameter(group, makeFilterTestKnob<FilterTestScalarKnob>(shelf.getFilterQ(), 1, valueWidth),
                           enabled, listener);
    addFilterTestParameter(group, makeFilterTestKnob<FilterTestDecibelKnob>(shelf.getAudioGain(), 1, valueWidth),
                           enabled, listener);
}

// No listener is attached, unlike for the effect parameters: level, phase and frequency of the
// test tone do not enter the response curve.
void addFilterTestChannelControls(VxControlGroup& group, Data::VxProjectDataDecibelRange& level,
                                  Data::VxProjectDataDegreeRange& phase, Data::VxProjectDataHertzRange& frequency)
{
    group.addControl(makeFilterTestKnob<FilterTestDecibelKnob>(level, 0, 30).release(), 0);
    auto phaseKnob = makeFilterTestKnob<FilterTestDegreeKnob>(phase, 0, 30);
    phaseKnob->setUnitText("deg");
    group.addControl(phaseKnob.release(), 0);
    group.addControl(makeFilterTestKnob<FilterTestHertzKnob>(frequency, 0, 30).release(), 0);
}

// The generator groups are members that stay and are emptied for each rebuild, whereas the effect
// groups are replaced as a whole.
void resetFilterTestGroup(VxControlGroup& group, const juce::Identifier& titleId)
{
    group.setTitle(Resources::translateText(titleId));
    group.clearControls();
}

// Below a sibling, left edges aligned; right of a sibling, top edges aligned.
void placeFilterTestBelow(const juce::Component& anchor, juce::Component& target, float gap)
{
    VxLayout::relative(anchor, target, AttachBelow | AlignLeftEdge, 0.0f, gap);
}

void placeFilterTestRightOf(const juce::Component& anchor, juce::Component& target, float gap)
{
    VxLayout::relative(anchor, target, AttachRight | AlignTopEdge, gap, 0.0f);
}

// The group's own layout sets its height to fit its controls.
void sizeFilterTestGroup(juce::Component& group, int width)
{
    group.setSize(width, 0);
    group.resized();
}
} // namespace

// The order matters. The sample rate is read before the graph is made from it, the graph must
// exist before updateControls because resized does nothing without one, and the frequency list
// must be filled before the response is computed over it.
VxFilterTestDialog::VxFilterTestDialog()
{
    registerWithDispatcher();
    addAndMakeVisible(m_generator_group);
    addAndMakeVisible(m_left_group);
    addAndMakeVisible(m_right_group);
    m_generator.setAudioEffects(m_effects);
    m_sample_rate = m_generator.getGeneratorSampleRate().get().value();
    replaceGraph();
    updateControls();
    buildFrequencyList();
    updateFrequencyResponse();
}

VxFilterTestDialog::~VxFilterTestDialog()
{
    // First, so that no change reaches the dialog while its members go; the groups then go before the items
    // their controls are bound to, and the generator leaves the audio output.
    unregisterFromDispatcher();
}

// The graph takes its sample rate only on construction, so a new rate needs a new graph. It starts
// without size and curves; a caller has to follow up with resized and updateFrequencyResponse.
void VxFilterTestDialog::replaceGraph()
{
    // Taken out of the dialog before the assignment below destroys it.
    if (m_graph != nullptr)
        removeChildComponent(m_graph.get());
    m_graph = std::make_unique<VxFilterGraph>(m_sample_rate);
    addAndMakeVisible(*m_graph);
}

void VxFilterTestDialog::updateControls()
{
    // Created before the old controls are destroyed and, as the first local, ended last, when the
    // new controls are built and laid out.
    const VxControlFocusKeeper focus(*this);
    // The controls built now tag their writes with the dialog's value, which is how the dialog recognises
    // its own changes; the scope ends with the build.
    const Data::VxNotificationChangeInfo scope(static_cast<Data::NotificationAction>(changeInfoValue));
    buildGeneratorGroups();
    buildEffectGroups();
    resized();
}

// None of these controls has the dialog as listener. A new sample rate is noticed through
// projectDataItemChanged instead.
void VxFilterTestDialog::buildGeneratorGroups()
{
    resetFilterTestGroup(m_generator_group, Resources::TextIdDialogEffectsGenerator);
    m_generator_group.addControl(
        new VxSegmentedControl<Data::VxProjectDataEnum<Data::VxGeneratorMode>>(m_generator.getGeneratorMode()), 0);
    m_generator_group.addControl(
        makeFilterTestKnob<FilterTestRateKnob>(m_generator.getGeneratorSampleRate(), 0, 40).release(), 0);

    resetFilterTestGroup(m_left_group, Resources::TextIdDialogEffectsLeft);
    addFilterTestChannelControls(m_left_group, m_generator.getGeneratorLevelLeft(),
                                 m_generator.getGeneratorPhaseLeft(), m_generator.getGeneratorFrequencyLeft());
    resetFilterTestGroup(m_right_group, Resources::TextIdDialogEffectsRight);
    addFilterTestChannelControls(m_right_group, m_generator.getGeneratorLevelRight(),
                                 m_generator.getGeneratorPhaseRight(), m_generator.getGeneratorFrequencyRight());
}

void VxFilterTestDialog::buildEffectGroups()
{
    // Goes by the slots, so an effect gets a group only if its id has one.
    for (auto& slot : m_effect_groups)
        addEffectGroup(slot.id, effectOf(slot.id));
}

void VxFilterTestDialog::addEffectGroup(Data::VxEffectId id, Data::VxAudioEffectBase& effect)
{
    // A reference to the slot's own pointer, so that the assignment below replaces the group held
    // there.
    auto& slot = slotOf(id);
    if (slot != nullptr)
        removeChildComponent(slot.get());
    slot = std::make_unique<VxSwitchableControlGroup>(effect.getEffectEnabled());
    addAndMakeVisible(*slot);
    slot->setTitle(Resources::translateEnumValue(id));
    // The enabled state is read once, at build time. Flipping the group's switch therefore needs a
    // full rebuild, which reactToOwnChange starts.
    addEffectControls(id, *slot, effect.getEffectEnabled().get());
}

// Fills a group with the parameters of its effect. They are shown but disabled while the effect is
// off.
void VxFilterTestDialog::addEffectControls(Data::VxEffectId id, VxSwitchableControlGroup& group, bool enabled)
{
    using Data::VxEffectId;
    switch (id)
    {
        // The DC blocker is a member of the dialog and not part of m_effects, so it is not looked
        // up there as the filters below are.
        case VxEffectId::DCBlocker:
            addFilterTestSlopeControls(group, m_dc_blocker.getFrequency(), m_dc_blocker.getFilterSlope(), 30, enabled,
                                       *this);
            break;
        case VxEffectId::HighPass:
        {
            auto& highPass = *m_effects.getEffect<Data::VxAudioEffectHighPass>();
            addFilterTestSlopeControls(group, highPass.getFrequency(), highPass.getFilterSlope(), 30, enabled, *this);
            break;
        }
        case VxEffectId::LowPass:
        {
            auto& lowPass = *m_effects.getEffect<Data::VxAudioEffectLowPass>();
            addFilterTestSlopeControls(group, lowPass.getFrequency(), lowPass.getFilterSlope(), 40, enabled, *this);
            break;
        }
        case VxEffectId::LowShelf:
            addFilterTestShelfControls(group, *m_effects.getEffect<Data::VxAudioEffectLowShelf>(), 30, enabled, *this);
            break;
        case VxEffectId::HighShelf:
            addFilterTestShelfControls(group, *m_effects.getEffect<Data::VxAudioEffectHighShelf>(), 40, enabled,
                                       *this);
            break;
        case VxEffectId::Elliptic:
        {
            auto& elliptic = *m_effects.getEffect<Data::VxAudioEffectElliptic>();
            addFilterTestParameter(group, makeFilterTestKnob<FilterTestHertzKnob>(elliptic.getFrequency(), 0, 30),
                                   enabled, *this);
            // Whether the elliptic curve is shown is not among the ids of getNotificationProfile;
            // it is the listener that redraws the graph when this switch changes.
            addFilterTestParameter(group, std::make_unique<VxSwitchControl>(elliptic.getEffectShowCurve(), true, 0),
                                   enabled, *this);
            break;
        }
        // The two RIAA effects have no parameters here, so their groups consist of the title and
        // the switch.
        case VxEffectId::RIAAPre:
        case VxEffectId::RIAAPost:
        default:
            break;
    }
}

// Gives groups and response one way to reach an effect, whether it is one of the three members or
// lives in m_effects. An id found in neither breaks the precondition. The reference relies on
// m_effects keeping the effect.
Data::VxAudioEffectBase& VxFilterTestDialog::effectOf(Data::VxEffectId id)
{
    switch (id)
    {
        case Data::VxEffectId::DCBlocker: return m_dc_blocker;
        case Data::VxEffectId::RIAAPre: return m_riaa_pre;
        case Data::VxEffectId::RIAAPost: return m_riaa_post;
        default: break;
    }
    const auto effect = m_effects.getEffectByType(id);
    VX_PRECONDITION(effect != nullptr);
    return *effect;
}

std::unique_ptr<VxSwitchableControlGroup>& VxFilterTestDialog::slotOf(Data::VxEffectId id)
{
    const auto found = std::find_if(m_effect_groups.begin(), m_effect_groups.end(),
                                    [id](const EffectGroupSlot& slot) { return slot.id == id; });
    VX_ASSERT(found != m_effect_groups.end());
    // A reference cannot be empty, so if execution goes on after the assertion, an unknown id is
    // answered with the last slot.
    return found != m_effect_groups.end() ? found->group : m_effect_groups.back().group;
}

// May be called only once the groups are built, since the slot's pointer is dereferenced
// unchecked; resized tests for that first.
VxSwitchableControlGroup& VxFilterTestDialog::getEffectGroup(Data::VxEffectId id)
{
    return *slotOf(id);
}

// Lists the frequencies to evaluate, in rising order from 10 Hz to half the sample rate. Within a
// decade the step is 2 percent of its first frequency: 10, 10.2, 10.4 and so on, then 100, 102,
// 104. At 48000 Hz the decades start at 10, 100, 1000 and 10000, and the last one is cut short at
// 24000.
juce::Array<double> VxFilterTestDialog::makeFrequencyList(double sampleRate)
{
    juce::Array<double> frequencies;
    const double nyquist = sampleRate * 0.5;
    // Derived from the full rate, not from half of it, so the last decade may lie above the
    // Nyquist frequency. At 192000 Hz the loop reaches 100000, which is above 96000, and the test
    // below ends it.
    const int decades = static_cast<int>(std::ceil(std::log10(sampleRate)));
    for (int p = 1; p < decades; ++p)
    {
        const double base = std::pow(10.0, p);
        const auto start = static_cast<double>(static_cast<float>(base));
        if (nyquist < start)
            break;
        frequencies.add(start);
        // The factor is summed, so a full decade ends just below the next decade's first point.
        for (double factor = 1.02; nyquist >= base * factor;)
        {
            frequencies.add(base * factor);
            factor += 0.02;
            if (!(factor < 10.0))
                break;
        }
    }
    // Added in any case, so that the curve reaches the upper end. The value may already be in the
    // list: at 20000 Hz the decade start 10000 is also the Nyquist frequency and appears twice.
    frequencies.add(nyquist);
    return frequencies;
}

void VxFilterTestDialog::buildFrequencyList()
{
    m_frequencies = makeFrequencyList(m_sample_rate);
    m_magnitudes.clearQuick();
    // One magnitude per frequency; the two arrays are handed to the processors and the graph as
    // pairs and must keep equal length.
    m_magnitudes.insertMultiple(0, 1.0, m_frequencies.size());
}

// Computes the main curve as the product of all effects except the elliptic one, which gets a
// curve of its own. Needs a graph and a frequency list that fit m_sample_rate.
void VxFilterTestDialog::updateFrequencyResponse()
{
    // The array still holds the decibels of the previous run, and each effect multiplies into it,
    // so it must go back to 1.
    std::fill(m_magnitudes.begin(), m_magnitudes.end(), 1.0);
    using Data::VxEffectId;
    for (const auto id : {VxEffectId::LowPass, VxEffectId::HighPass, VxEffectId::LowShelf, VxEffectId::HighShelf,
                          VxEffectId::DCBlocker, VxEffectId::RIAAPre, VxEffectId::RIAAPost})
        multiplyFilterTestResponse(effectOf(id), m_sample_rate, m_frequencies, m_magnitudes);
    // Converted only after the last effect, because linear magnitudes multiply: two filters of 0.5
    // each give 0.25, about -12 dB.
    for (auto& magnitude : m_magnitudes)
        magnitude = filterTestDecibels(magnitude);
    m_graph->setMainCurve(m_frequencies, m_magnitudes);

    auto& elliptic = *m_effects.getEffect<Data::VxAudioEffectElliptic>();
    if (elliptic.getEffectEnabled().get() && elliptic.getEffectShowCurve().get())
    {
        // A separate array, as m_magnitudes now holds the decibels of the main curve.
        juce::Array<double> levels;
        levels.insertMultiple(0, 1.0, m_frequencies.size());
        multiplyFilterTestResponse(elliptic, m_sample_rate, m_frequencies, levels);
        for (auto& level : levels)
            level = filterTestDecibels(level);
        m_graph->setSecondCurve(m_frequencies, levels);
    }
    else
    {
        // Empty arrays replace the curve of an earlier run, which would otherwise stay when the
        // effect or its curve is switched off.
        m_graph->setSecondCurve({}, {});
    }
    m_graph->repaint();
}

// The sender does not matter, since a change of one parameter alters the whole product. No control
// is rebuilt here, so a knob can call this repeatedly while it is being turned.
void VxFilterTestDialog::controlValueChanged(juce::Component*)
{
    updateFrequencyResponse();
}

void VxFilterTestDialog::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // Only changes tagged with the dialog's own value count; the same items changed from elsewhere
    // are ignored.
    if (data == nullptr || static_cast<int>(data->getAction()) != changeInfoValue)
        return;
    // Has to come before the profile check, which would drop the two generator frequencies because
    // they are not in that profile.
    forwardGeneratorChange(*data);
    // Looks at the first entry only, which suffices as long as getNotificationProfile creates a
    // single one.
    if (!data->containsAnyItem(getNotificationProfile().getEntries().front()->m_item_ids))
        return;
    // Both answers are taken now and copied into the task, so the task does not need the
    // notification data.
    const bool effectSwitched = data->containsItem(Data::ItemId::EffectEnabled);
    const bool sampleRateChanged = data->containsItem(Data::ItemId::GeneratorSampleRate);
    // After the notification has returned: the control that wrote the change may be rebuilt. The dialog
    // may be closed before the task runs.
    juce::Component::SafePointer<VxFilterTestDialog> dialog(this);
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::NonBlocking | Threading::AlwaysPost,
                                            [dialog, effectSwitched, sampleRateChanged] {
                                                if (dialog != nullptr)
                                                    dialog->reactToOwnChange(effectSwitched, sampleRateChanged);
                                            }});
}

// The generator follows only changes of the general category, but the dialog's controls tag theirs with the
// dialog's value: without this, a new rate or frequency set here would not reach the device or the tone.
void VxFilterTestDialog::forwardGeneratorChange(const Data::VxNotificationData& data)
{
    for (const auto id : {Data::ItemId::GeneratorSampleRate, Data::ItemId::GeneratorFrequencyLeft,
                          Data::ItemId::GeneratorFrequencyRight})
    {
        if (!data.containsItem(id))
            continue;
        // Data created within this scope carries the general category. The copy goes straight to
        // the generator and not through the dispatcher, so it does not come back to the dialog.
        const Data::VxNotificationChangeInfo scope(Data::NotificationAction::ProjectData_General);
        m_generator.projectDataItemChanged(
            std::make_shared<Data::VxNotificationData_Item>(id, data.getSource(), data.getOptions()));
    }
}

void VxFilterTestDialog::reactToOwnChange(bool effectSwitched, bool sampleRateChanged)
{
    if (effectSwitched)
    {
        // The new groups read the changed enabled state, and the response gains or loses the
        // effect's factor.
        updateControls();
        updateFrequencyResponse();
    }
    else if (sampleRateChanged)
    {
        // Each step builds on the one before: the graph is made from the new rate, resized gives
        // it its size, the list sets the new frequencies and the response fills the curves.
        m_sample_rate = m_generator.getGeneratorSampleRate().get().value();
        replaceGraph();
        resized();
        buildFrequencyList();
        updateFrequencyResponse();
    }
    // Reached for each posted change. For a plain parameter such as a filter frequency it is the
    // only step, as controlValueChanged has already redrawn the curve.
    m_generator.setAudioEffects(m_effects);
}

// The items whose change by the dialog leads to reactToOwnChange. The filter parameters are
// included so that the generator is given the effects again after they change.
Data::VxNotificationProfile VxFilterTestDialog::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    profile.createEntry()->m_item_ids = {Data::ItemId::GeneratorSampleRate, Data::ItemId::EffectEnabled,
                                         Data::ItemId::FilterSlope,         Data::ItemId::Frequency,
                                         Data::ItemId::FilterQ,             Data::ItemId::AudioGain};
    return profile;
}

void VxFilterTestDialog::resized()
{
    // Nothing to lay out before the first build.
    const bool built = std::all_of(m_effect_groups.begin(), m_effect_groups.end(),
                                   [](const EffectGroupSlot& slot) { return slot.group != nullptr; });
    // The layout below dereferences the graph and every group, and a size change can arrive before
    // they exist.
    if (m_graph == nullptr || !built)
        return;
    const float g = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const int gap = static_cast<int>(g);
    // The width is fixed at four columns and five gaps: with a gap of 10 that is 5 * 10 + 4 * 180
    // = 770. JUCE calls resized again only when the size really changes, so the nested call finds
    // the width already set and the recursion ends.
    setSize(5 * gap + 4 * filterTestGroupWidth, getHeight());

    sizeFilterTestGroup(m_generator_group, filterTestGeneratorWidth);
    VxLayout::relative(this, m_generator_group, AlignTopEdge | AlignLeftEdge, g, g);
    sizeFilterTestGroup(m_left_group, filterTestGroupWidth);
    placeFilterTestBelow(m_generator_group, m_left_group, g);
    sizeFilterTestGroup(m_right_group, filterTestGroupWidth);
    placeFilterTestRightOf(m_left_group, m_right_group, g);

    auto& lowShelf = getEffectGroup(Data::VxEffectId::LowShelf);
    auto& highShelf = getEffectGroup(Data::VxEffectId::HighShelf);
    auto& highPass = getEffectGroup(Data::VxEffectId::HighPass);
    auto& lowPass = getEffectGroup(Data::VxEffectId::LowPass);
    // All groups get their final height before the first is placed, because the positions below
    // derive from the edges of their neighbours.
    for (auto& slot : m_effect_groups)
        sizeFilterTestGroup(*slot.group, filterTestGroupWidth);
    // Two rows of four: the shelves, high-pass and low-pass, and under them elliptic, DC blocker
    // and the two RIAA groups. An anchor must have its place before another group is attached to
    // it, so the order of these calls counts.
    placeFilterTestBelow(m_left_group, lowShelf, g);
    auto& elliptic = getEffectGroup(Data::VxEffectId::Elliptic);
    placeFilterTestBelow(lowShelf, elliptic, g);
    placeFilterTestRightOf(lowShelf, highShelf, g);
    placeFilterTestRightOf(highShelf, highPass, g);
    placeFilterTestRightOf(highPass, lowPass, g);
    placeFilterTestBelow(highShelf, getEffectGroup(Data::VxEffectId::DCBlocker), g);
    placeFilterTestBelow(highPass, getEffectGroup(Data::VxEffectId::RIAAPre), g);
    placeFilterTestBelow(lowPass, getEffectGroup(Data::VxEffectId::RIAAPost), g);

    // As wide as the last two columns with the gap between them, 370 for a gap of 10, so that it
    // stands above the high-pass and low-pass groups.
    m_graph->setSize(highPass.getWidth() + gap + lowPass.getWidth(), filterTestGraphHeight);
    VxLayout::relative(this, *m_graph, AlignTopEdge | AlignRightEdge, g, 3.0f * g);

    // The height comes last, as it follows from the bottom of the elliptic group, the lowest in
    // the first column.
    setSize(getWidth(), elliptic.getBottom() + gap);
}
} // namespace VX::UI
