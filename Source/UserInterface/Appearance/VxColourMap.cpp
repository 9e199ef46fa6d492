/*
 * Builds four colour tables from the project's groove settings and answers each lookup by rounding
 * the value to a table index. A rebuild goes from an access to the project data through the
 * installed reader to generateMapsFrom, which sets each range just before building its table.
 * Lookups compute the index from that same range, so range and table must change together. The
 * mutex guards only the reader; tables and ranges have no lock, so a rebuild must not overlap a
 * lookup on another thread.
 */
#include "UserInterface/Appearance/VxColourMap.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

namespace VX::UI
{
namespace
{
std::mutex& colourMapReaderMutex()
{
    static std::mutex mutex;
    return mutex;
}

// One reader serves all colour maps; use the reference only while holding colourMapReaderMutex.
VxColourMap::SettingsReader& installedColourMapReader()
{
    static VxColourMap::SettingsReader reader;
    return reader;
}

const Data::VxProjectSettings* colourMapSettings(const ProjectHandling::VxProjectDataAccess& access)
{
    // Copied under the lock and called outside it, so a reader that itself installs another one
    // does not block on the mutex.
    VxColourMap::SettingsReader reader;
    {
        std::lock_guard<std::mutex> lock(colourMapReaderMutex());
        reader = installedColourMapReader();
    }
    VX_ASSERT(reader && "No project settings for the colour maps.");
    return reader ? reader(access) : nullptr;
}

VxColourMap::RGB colourMapRgb(juce::uint32 rgb)
{
    // Each byte is shifted down, masked and scaled to 0 to 1: 0x5DDF7D has the bytes 93, 223 and
    // 125 and gives about 0.365, 0.875 and 0.490.
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}
} // namespace

VxColourMap::SettingsReader VxColourMap::installSettingsReader(SettingsReader reader)
{
    std::lock_guard<std::mutex> lock(colourMapReaderMutex());
    return std::exchange(installedColourMapReader(), std::move(reader));
}

VxColourMap::VxColourMap()
    : m_low_colour(colourMapRgb(0x004079)), m_middle_colour(colourMapRgb(0x5DDF7D)),
      m_high_colour(colourMapRgb(0xE41253))
{
    VxMessageHandler::registerMessageCallback(this, &VxColourMap::handleAnalysisSettingsChanged);
    // If the project data is busy or there are no settings, the tables stay empty and lookups
    // answer black until a later rebuild succeeds.
    generateMaps();
}

VxColourMap::~VxColourMap() = default;

void VxColourMap::handleAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& /*message*/)
{
    generateMaps();
}

void VxColourMap::generateMaps()
{
    using namespace ProjectHandling;
    if (VxProjectDataLock::isHeldByCurrentThread())
    {
        const VxProjectDataAccess access(VxProjectDataLock::getCurrentAccessType());
        if (const auto* settings = colourMapSettings(access))
            generateMapsFrom(*settings);
        return;
    }

    // A busy lock is no fault: the maps keep their contents until the next rebuild (the next settings change
    // or the return to DiscLayout).
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return;
    // The lock lives to the end of the function, so the settings are read under it; the pointer
    // must not be kept.
    if (const auto* settings = colourMapSettings(lock.getAccess()))
        generateMapsFrom(*settings);
}

void VxColourMap::generateMapsFrom(const Data::VxProjectSettings& settings)
{
    const auto& analysis = settings.m_analysis;
    const double basicWidth = settings.m_layout.m_groove.m_basic_width.get().value();

    // Width and land are critical when small, so their threshold is the low end; depth and
    // velocity are critical when large, so theirs is the high end. With a basic width of 50, a
    // width threshold of 20 and a land threshold of 10, width runs from 20 to 50, depth starts at
    // 25 and land runs from 10 to 20.
    m_width_range = {analysis.m_groove_width_warning_threshold.get().value(), basicWidth};
    generateWidthMap();
    m_depth_range = {basicWidth * 0.5, analysis.m_groove_depth_warning_threshold.get().value()};
    generateDepthMap();
    const double land = analysis.m_land_width_warning_threshold.get().value();
    m_land_range = {land, land * 2.0};
    generateLandMap();
    m_velocity_range = {0.0, analysis.m_stylus_velocity_warning_threshold.get().value()};
    generateVelocityMap();
}

// Uses the range stored by the last generateMapsFrom; before that the range is 0 to 0 and the
// table gets one entry. The assertion holds because buildMap adds at least one entry on either
// path.
void VxColourMap::generateWidthMap()
{
    buildMap(m_width_map, m_width_range, false, false);
    VX_ASSERT(m_width_map.size() > 0);
}

void VxColourMap::generateDepthMap()
{
    buildMap(m_depth_map, m_depth_range, true, false);
    VX_ASSERT(m_depth_map.size() > 0);
}

void VxColourMap::generateLandMap()
{
    buildMap(m_land_map, m_land_range, false, false);
    VX_ASSERT(m_land_map.size() > 0);
}

void VxColourMap::generateVelocityMap()
{
    buildMap(m_velocity_map, m_velocity_range, true, true);
    VX_ASSERT(m_velocity_map.size() > 0);
}

// Position 0 is the low colour, 0.5 the middle and 1 the high one. Each half is stretched to 0 to
// 1 by the factor 2, so 0.75 lies halfway between middle and high. The factor fits only a middle
// position of 0.5 and must change with it.
VxColourMap::RGB VxColourMap::colourAt(double position) const
{
    const auto blend = [](const RGB& from, const RGB& to, float t) {
        return RGB{from.red + (to.red - from.red) * t, from.green + (to.green - from.green) * t,
                   from.blue + (to.blue - from.blue) * t};
    };
    if (position > m_middle_position)
        return blend(m_middle_colour, m_high_colour, static_cast<float>((position - m_middle_position) * 2.0));
    return blend(m_low_colour, m_middle_colour, static_cast<float>(position * 2.0));
}

// As many entries as a running sum of the step from the low end stays below the high end: one per step, and one
// more where rounding keeps the sum just below it. Each entry's value comes from its index, and the count stops
// one past the steps, so a step too small to move the sum (a span of a few ulps, or of subnormal values) ends too.
void VxColourMap::buildMap(std::vector<RGB>& map, const Range& range, bool rising, bool clampAtZero)
{
    map.clear();
    const double span = range.highest - range.lowest;
    // The negated comparison also catches NaN limits. A reversed or empty range, such as a width
    // threshold at or above the basic width, gives a single entry in the high colour.
    if (!(range.lowest < range.highest) || !std::isfinite(span))
    {
        map.push_back(colourAt(1.0));
        return;
    }

    const double step = span / m_steps;
    // One more than the steps, since the loop can run from index 0 to m_steps inclusive.
    map.reserve(static_cast<std::size_t>(m_steps) + 1);
    double runningSum = range.lowest;
    for (std::int32_t index = 0; index <= m_steps && runningSum < range.highest; ++index, runningSum += step)
    {
        const double value = range.lowest + span * (static_cast<double>(index) / m_steps);
        // A falling table starts at position 1, so the first entry has the high colour. In a range
        // from 0 to 1024 the step is 1, the sums 0 to 1023 give 1024 entries, and entry 512 gets
        // the middle colour.
        double position = rising ? (value - range.lowest) / span : (range.highest - value) / span;
        if (clampAtZero)
            position = std::max(position, 0.0);
        map.push_back(colourAt(position));
    }
}

VxColourMap::RGB VxColourMap::lookUp(const std::vector<RGB>& map, const Range& range, float value) const
{
    if (map.empty())
        return {0.0f, 0.0f, 0.0f};
    // In a range from 20 to 50, the value 35 gives 0.5 * 1024 = 512, while 50 gives 1024 and is
    // clamped to the last entry, 1023.
    double index = std::nearbyint((static_cast<double>(value) - range.lowest) / (range.highest - range.lowest) * m_steps);
    const double last = static_cast<double>(map.size() - 1);
    // NaN comes from a NaN value or from 0 / 0 in an empty range. std::clamp would let it through,
    // and converting it to an index is undefined.
    if (std::isnan(index))
        index = 0.0;
    index = std::clamp(index, 0.0, last);
    return map[static_cast<std::size_t>(index)];
}

VxColourMap::RGB VxColourMap::getWidthColour(float value) const
{
    // The table falls, so widths at or below the threshold land on entry 0, the high colour.
    return lookUp(m_width_map, m_width_range, value);
}

VxColourMap::RGB VxColourMap::getDepthColour(float value) const
{
    return lookUp(m_depth_map, m_depth_range, value);
}

VxColourMap::RGB VxColourMap::getLandColour(float value) const
{
    return lookUp(m_land_map, m_land_range, value);
}

VxColourMap::RGB VxColourMap::getVelocityColour(float value) const
{
    // The table rises, so velocities beyond the threshold land on the last entry.
    return lookUp(m_velocity_map, m_velocity_range, value);
}
} // namespace VX::UI
