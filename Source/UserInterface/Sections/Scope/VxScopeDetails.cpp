/*
 * Shows the groove's measurements at the playhead as rows of name, value and unit. Each update()
 * reads the project under a lock, readValues() turns the playback position into a groove sample
 * and collects plain numbers, with lengths in millimetres, and showMetric() or showImperial()
 * picks units and decimals before show() writes the row. If the lock is busy or the groove is
 * empty, the rows keep their previous texts.
 */
#include "UserInterface/Sections/Scope/VxScopeDetails.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "UserInterface/Common/VxLayout.h"
#include "SignalProcessing/Common/VxGrooveBuffer.h"
#include "UserInterface/Sections/Scope/VxScopeNumberFormat.h"
#include "Utilities/VxStringConverter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VX::UI
{
namespace
{
// The constructor indexes this by row number, so the order must match the Row values and there
// must be a text for each of the NumRows rows.
const juce::Identifier scopeDetailsTextIds[] = {
    "TextIdMainScopeSectionRadius",   "TextIdMainScopeSectionGrooveWidth",   "TextIdMainScopeSectionLand",
    "TextIdMainScopeSectionVelocity", "TextIdMainScopeSectionPitch",         "TextIdMainScopeSectionDepthControl",
    "TextIdMainScopeSectionExcursion"};

// Exact ratios from 1 inch = 25.4 mm: 5 / 127 inches, or about 39.37 mil, per millimetre.
constexpr double scopeDetailsMilsPerMillimetre = 5000.0 / 127.0;
constexpr double scopeDetailsInchesPerMillimetre = 5.0 / 127.0;
} // namespace

VxScopeDetails::VxScopeDetails()
{
    for (int row = 0; row < NumRows; ++row)
    {
        auto& parameter = m_rows[static_cast<std::size_t>(row)];
        parameter.getNameLabel().setText(Resources::translateText(scopeDetailsTextIds[row]), juce::dontSendNotification);
        addAndMakeVisible(parameter);
    }
}

void VxScopeDetails::paint(juce::Graphics& g)
{
    g.setColour(m_style->getColour(Style::VxColourId::HighlightFill1).withAlpha(static_cast<juce::uint8>(0xB2)));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
}

void VxScopeDetails::resized()
{
    const auto spacing = m_style->getDimension(Style::VxDimensionId::Spacing);
    // Integer division leaves up to NumRows - 1 spare pixels below the last row.
    const int rowHeight = (getHeight() - 2 * static_cast<int>(spacing)) / NumRows;
    const int rowWidth = getWidth() - 2 * static_cast<int>(spacing);
    for (auto& row : m_rows)
        row.setSize(rowWidth, rowHeight);
    VxLayout::relative(this, m_rows.front(), AlignTopEdge | AlignLeftEdge, spacing, spacing);
    // Each row hangs from the one before, so they must be placed from first to last, after all
    // have their size.
    for (std::size_t row = 1; row < m_rows.size(); ++row)
        VxLayout::relative(m_rows[row - 1], m_rows[row], AttachBelow | AlignLeftEdge, 0.0f, 0.0f);
}

void VxScopeDetails::update(int playbackPosition)
{
    using namespace ProjectHandling;
    // Tries once and gives up, so a writer holding the lock never stalls the display. The lock
    // must outlive readValues(), which reads the groove by reference.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return;
    const auto& access = lock.getAccess();
    const auto& groove = access.getCurrentSide().getGrooveBuffer();
    // An empty groove would give the clamp in readValues() an upper bound of -1, below its lower
    // bound of 0.
    if (groove.getNumSamples() <= 0)
        return;
    const double basicWidth = access.getProjectSettings().m_layout.m_groove.m_basic_width.get().value();
    const auto values = readValues(groove, playbackPosition, basicWidth);
    if (m_metric)
        showMetric(values);
    else
        showImperial(values);
}

VxScopeDetails::Values VxScopeDetails::readValues(const Data::VxGrooveBuffer& groove, int playbackPosition,
                                                  double basicWidth)
{
    // A position outside the groove (before the audio or past the lead-out) shows the nearest sample.
    const std::int64_t numSamples = groove.getNumSamples();
    // Playback positions count from the start of the audio, groove samples from the start of the
    // groove. The sum is formed in 64 bits so it can't overflow an int before clamping: position
    // -100000 with an audio start at 96000 gives -4000 and is read as sample 0.
    const std::int64_t wanted = static_cast<std::int64_t>(playbackPosition) + groove.getAudioStartSample();
    const int sample = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, numSamples - 1));
    // Decides whether a neighbouring turn exists: with 1000 samples and 300 per revolution, sample
    // 699 still has one at 999, while 700 gets an infinite land. A revolution length of zero also
    // counts as having none.
    const std::int64_t revolution = groove.getSamplesPerRevolution();

    Values values;
    values.radius = groove.getRadius(sample);
    values.pitch = groove.getPitch(sample);
    values.width = groove.getWidth(sample);
    // Half the width is the depth of a groove with a 90 degree profile, so this is the deviation
    // from the basic depth: depth 0.035 and basic width 0.06 give 0.005 mm, shown as 5.0
    // micrometres.
    values.depthControl = groove.getDepth(sample) - basicWidth * 0.5;
    values.excursion = groove.getExcursion(sample);
    // The last revolution has no neighbour further in.
    values.land = revolution > 0 && sample + revolution < numSamples ? groove.getLandHubwards(sample)
                                                                      : std::numeric_limits<double>::infinity();
    // The first sample has no predecessor and reports zero instead of asking the groove.
    values.velocity = sample > 0 ? groove.getStylusVelocityStereo(sample) : 0.0;
    return values;
}

void VxScopeDetails::show(Row row, const juce::String& value, const juce::String& unitKey)
{
    auto& parameter = getRow(row);
    parameter.setValueText(value);
    // The unit is rewritten with every value because the land row changes its unit with its size.
    parameter.getUnitLabel().setText(Util::VxStringConverter::getUnitSymbol(unitKey), juce::dontSendNotification);
}

void VxScopeDetails::showMetric(const Values& values)
{
    using ScopeFormat::fixed;
    show(Radius, fixed(values.radius, 1), "mm");
    show(GrooveWidth, fixed(values.width * 1000.0, 1), "um");
    // Three ranges: 1.5 shows in millimetres, 0.25 as 250 micrometres, and 0.0084 as 8.4 with a
    // decimal. Infinity takes the first branch, zero and negative values the second.
    if (values.land > 1.0)
        show(Land, fixed(values.land, 1), "mm");
    else if (values.land <= 0.01)
        show(Land, fixed(values.land * 1000.0, 1), "um");
    else
        show(Land, ScopeFormat::rounded(values.land * 1000.0), "um");
    show(Velocity, fixed(values.velocity, 1), "cmps");
    // Pitch is the advance per revolution, so its reciprocal is the line density: 0.1 mm gives
    // 10.0 lines per millimetre. Zero or less shows as infinite instead of being divided by.
    show(Pitch, values.pitch > 0.0 ? fixed(1.0 / values.pitch, 1) : ScopeFormat::infinite(), "lpmm");
    show(DepthControl, fixed(values.depthControl * 1000.0, 1), "um");
    show(Excursion, fixed(values.excursion * 1000.0, 1), "um");
}

void VxScopeDetails::showImperial(const Values& values)
{
    using ScopeFormat::fixed;
    show(Radius, fixed(values.radius * scopeDetailsInchesPerMillimetre, 3), "in");
    show(GrooveWidth, fixed(values.width * scopeDetailsMilsPerMillimetre, 2), "mil");
    // An infinite land has nothing to convert and keeps the text and unit of the metric display.
    if (std::isinf(values.land))
        show(Land, fixed(values.land, 1), "mm");
    else
        show(Land, fixed(values.land * scopeDetailsMilsPerMillimetre, 2), "mil");
    show(Velocity, fixed(values.velocity, 1), "cmps");
    // The same reciprocal in inches: 0.1 mm is about 0.003937 inches, giving 254 lines per inch.
    show(Pitch,
         values.pitch > 0.0 ? ScopeFormat::rounded(1.0 / (values.pitch * scopeDetailsInchesPerMillimetre))
                            : ScopeFormat::infinite(),
         "lpi");
    show(DepthControl, fixed(values.depthControl * scopeDetailsMilsPerMillimetre, 1), "mil");
    show(Excursion, fixed(values.excursion * scopeDetailsMilsPerMillimetre, 1), "mil");
}
} // namespace VX::UI
