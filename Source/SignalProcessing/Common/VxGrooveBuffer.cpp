/*
 * Holds a groove as four float channels (left and right excursion, pitch, depth) and derives
 * radius, edges, land and stylus velocity from them. The radius is a running sum of the pitch,
 * kept either per sample or, while it forms one run from sample 0, as sparse checkpoints from
 * which reads replay the sum. Samples are reached through cached raw pointers, so code that
 * replaces the storage has to end with cachePointers. The indexed getters check their index and
 * return 0 for a bad one, then mostly work through an unchecked reader built from the same
 * pointers.
 */
#include "SignalProcessing/Common/VxGrooveBuffer.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace VX::Data
{
VxGrooveBuffer::VxGrooveBuffer(int num_samples)
{
    setSize(std::max(num_samples, 0), false);
}

VxGrooveBuffer::VxGrooveBuffer(const VxGrooveBuffer& other)
    : m_start_radius(other.m_start_radius)
    , m_sample_rate(other.m_sample_rate)
    , m_samples_per_revolution(other.m_samples_per_revolution)
    , m_audio_start_sample(other.m_audio_start_sample)
    , m_audio_sample_count(other.m_audio_sample_count)
    , m_lead_out_sample_count(other.m_lead_out_sample_count)
    , m_radius(other.m_radius)
    , m_radius_per_sample(other.m_radius_per_sample)
    , m_radius_checkpoints(other.m_radius_checkpoints)
    , m_radius_ranges(other.m_radius_ranges)
    , m_radius_extent(other.m_radius_extent)
{
    // A copy owns its samples: JUCE's own copy of a buffer that refers to reserved storage would share it.
    m_samples.makeCopyOf(other.m_samples);
    // The cached pointers are left out of the initialiser list because the source's point into its
    // own storage.
    cachePointers();
}

VxGrooveBuffer::VxGrooveBuffer(VxGrooveBuffer&& other) noexcept
{
    moveFrom(other);
}

VxGrooveBuffer& VxGrooveBuffer::operator=(VxGrooveBuffer&& other) noexcept
{
    if (this != &other)
        moveFrom(other);
    return *this;
}

void VxGrooveBuffer::moveFrom(VxGrooveBuffer& other) noexcept
{
    // Move assignment frees this buffer's storage before it takes over the other's.
    m_samples = std::move(other.m_samples);
    m_reserved_storage = std::move(other.m_reserved_storage);
    m_reserved = other.m_reserved;
    other.m_reserved = 0;
    m_radius = std::move(other.m_radius);
    // A fresh vector is assigned to leave the source definitely empty; a move alone promises only
    // a valid state.
    other.m_radius = std::vector<double>();
    m_radius_per_sample = std::exchange(other.m_radius_per_sample, false);
    m_radius_checkpoints = std::move(other.m_radius_checkpoints);
    other.m_radius_checkpoints = std::vector<double>();
    m_radius_ranges = std::move(other.m_radius_ranges);
    other.m_radius_ranges = std::vector<RadiusRange>();
    m_radius_extent = std::exchange(other.m_radius_extent, 0);
    // The cached radius copy is not carried over; the const getRadiusData rebuilds it on demand.
    m_radius_copy = std::vector<double>();
    m_radius_copy_valid = false;
    other.m_radius_copy = std::vector<double>();
    other.m_radius_copy_valid = false;
    m_start_radius = other.m_start_radius;
    m_sample_rate = other.m_sample_rate;
    m_samples_per_revolution = other.m_samples_per_revolution;
    m_audio_start_sample = other.m_audio_start_sample;
    m_audio_sample_count = other.m_audio_sample_count;
    m_lead_out_sample_count = other.m_lead_out_sample_count;
    cachePointers();
    // Without this the source would keep pointers into the storage that now belongs to this
    // buffer.
    other.cachePointers();
}

int VxGrooveBuffer::getNumSamples() const
{
    return m_samples.getNumSamples();
}

// Resizes in one of two ways: growth that fits the reserve only extends the view, anything else
// moves the samples to storage owned by JUCE and gives the reserve up. Negative sizes count as 0.
// Without keep_existing the samples come back zeroed and the radius is forgotten; with it, added
// samples are zero and the radius of the remaining ones survives.
void VxGrooveBuffer::setSize(int num_samples, bool keep_existing)
{
    num_samples = std::max(num_samples, 0);
    if (keep_existing && m_reserved_storage != nullptr && num_samples >= getNumSamples() && num_samples <= m_reserved)
        return growWithinReserve(num_samples);

    // Leaving the reserved room: JUCE copies what is kept into storage of its own, or starts afresh.
    if (m_reserved_storage != nullptr && !keep_existing)
        m_samples = juce::AudioBuffer<float>(kNumChannels, 0);
    // Taken before setSize changes the size, and needed below to know whether JUCE left old
    // content in place.
    const bool same_size = m_samples.getNumChannels() == kNumChannels && num_samples == getNumSamples();
    m_samples.setSize(kNumChannels, num_samples, keep_existing, true, false);
    // Freed only after setSize has copied the kept samples out of it.
    m_reserved_storage.reset();
    m_reserved = 0;
    if (!keep_existing)
        clearLaidOutRadius();
    else if (m_radius_per_sample)
    {
        if (num_samples < static_cast<int>(m_radius.size()))
        {
            // Copying into a new vector releases the memory of the dropped samples, which
            // shrinking with resize would hold on to.
            std::vector<double> kept(m_radius.begin(), m_radius.begin() + num_samples);
            m_radius.swap(kept);
        }
        m_radius.resize(static_cast<std::size_t>(num_samples), 0.0);
    }
    else
        truncateLaidOutRadius(num_samples);
    cachePointers();
    if (!keep_existing && same_size)
    {
        // JUCE keeps the content when the size does not change.
        for (float* channel : {m_left, m_right, m_pitch, m_depth})
            std::fill(channel, channel + num_samples, 0.0f);
    }
}

// Makes room for later growth without changing the size. It does nothing if the size or an earlier
// reserve already covers the request, or if the buffer has no channels, as after being moved from.
void VxGrooveBuffer::reserve(int num_samples)
{
    const int current = getNumSamples();
    if (num_samples <= current || num_samples <= m_reserved || m_samples.getNumChannels() != kNumChannels)
        return;
    // Uninitialised: samples beyond the size are zeroed when the buffer grows into them.
    std::unique_ptr<float[]> storage(new float[static_cast<std::size_t>(num_samples) * kNumChannels]);
    for (int channel = 0; channel < kNumChannels; ++channel)
        std::copy_n(m_samples.getReadPointer(channel), current,
                    storage.get() + static_cast<std::size_t>(channel) * static_cast<std::size_t>(num_samples));
    // This frees an earlier reserve that m_samples may still refer to, so the copy above has to
    // come first.
    m_reserved_storage = std::move(storage);
    // Set before referToReservedStorage, which uses it as the distance between channels: with 1000
    // reserved, the channels start at 0, 1000, 2000 and 3000 whatever the current size.
    m_reserved = num_samples;
    referToReservedStorage(current);
    if (m_radius_per_sample)
        m_radius.reserve(static_cast<std::size_t>(num_samples));
    cachePointers();
}

// The channel starts depend on the reserve and not on the size, so existing samples stay where
// they are and nothing is copied. The caller has checked that num_samples lies between the current
// size and the reserve.
void VxGrooveBuffer::growWithinReserve(int num_samples)
{
    const int current = getNumSamples();
    referToReservedStorage(num_samples);
    for (int channel = 0; channel < kNumChannels; ++channel)
        std::fill(m_samples.getWritePointer(channel) + current, m_samples.getWritePointer(channel) + num_samples, 0.0f);
    if (m_radius_per_sample)
        m_radius.resize(static_cast<std::size_t>(num_samples), 0.0);
    cachePointers();
}

void VxGrooveBuffer::referToReservedStorage(int num_samples)
{
    float* channels[kNumChannels];
    for (int channel = 0; channel < kNumChannels; ++channel)
        channels[channel] =
            m_reserved_storage.get() + static_cast<std::size_t>(channel) * static_cast<std::size_t>(m_reserved);
    m_samples.setDataToReferTo(channels, kNumChannels, num_samples);
}

// Has to run after each change of sample or radius storage. A buffer without channels gets null
// pointers, and the radius copy is marked stale because its size or content may no longer fit.
void VxGrooveBuffer::cachePointers()
{
    const bool has_channels = m_samples.getNumChannels() == kNumChannels;
    // Fetching write pointers also marks the JUCE buffer as not clear, which the direct writes rely on.
    m_left = has_channels ? m_samples.getWritePointer(LeftExcursion) : nullptr;
    m_right = has_channels ? m_samples.getWritePointer(RightExcursion) : nullptr;
    m_pitch = has_channels ? m_samples.getWritePointer(Pitch) : nullptr;
    m_depth = has_channels ? m_samples.getWritePointer(Depth) : nullptr;
    m_radius_data = m_radius_per_sample ? m_radius.data() : nullptr;
    m_radius_copy_valid = false;
}

// Drops the radius in both forms, per sample and checkpointed. Empty vectors are assigned because
// clear() would keep their memory. m_radius_data still points at the old values afterwards, so
// callers follow up with cachePointers.
void VxGrooveBuffer::clearLaidOutRadius()
{
    m_radius = std::vector<double>();
    m_radius_per_sample = false;
    m_radius_checkpoints = std::vector<double>();
    m_radius_ranges = std::vector<RadiusRange>();
    m_radius_extent = 0;
    m_radius_copy = std::vector<double>();
}

// Samples past the new end are gone; the ones before it keep their radius.
void VxGrooveBuffer::truncateLaidOutRadius(int num_samples)
{
    if (num_samples >= m_radius_extent)
        return;
    m_radius_extent = num_samples;
    // Rounded up: checkpoint k belongs to sample k times the interval and stays as long as that
    // sample lies before the new end.
    const auto checkpoints = (static_cast<std::size_t>(num_samples) + kRadiusCheckpointInterval - 1) >> kRadiusCheckpointShift;
    m_radius_checkpoints.resize(checkpoints);
    // Ranges store only their start, so the last one left needs no shortening; the extent bounds
    // it.
    while (!m_radius_ranges.empty() && m_radius_ranges.back().first >= num_samples)
        m_radius_ranges.pop_back();
}

// Switches from checkpoints to one stored radius per sample, after which single values can be
// changed freely. Samples that were never laid out get 0. The buffer stays in this form until its
// radius is cleared or it is moved from.
void VxGrooveBuffer::keepRadiusPerSample()
{
    if (m_radius_per_sample)
        return;
    std::vector<double> radius(static_cast<std::size_t>(getNumSamples()));
    // Read into a local vector first, since the replay needs the checkpoints and ranges that
    // clearLaidOutRadius throws away.
    readRadius(0, getNumSamples(), radius.data());
    clearLaidOutRadius();
    m_radius.swap(radius);
    m_radius_per_sample = true;
    cachePointers();
}

// Sums the pitch into the radius over a range of samples, starting from the start radius at sample
// 0 or from the radius just before the range. Ranges therefore have to be processed from the rim
// inwards. Nothing happens for an empty range, one outside the buffer, or without a revolution
// length.
void VxGrooveBuffer::processRadius(int first_sample, int num_samples)
{
    // 64-bit, so that the range check itself cannot overflow.
    const std::int64_t sample_index = first_sample;
    const std::int64_t sample_count = num_samples;
    const std::int32_t samples_per_revolution = m_samples_per_revolution;
    VX_PRECONDITION(sample_index >= 0);
    VX_PRECONDITION(sample_index + sample_count <= getNumSamples());
    VX_PRECONDITION(samples_per_revolution > 0);
    if (sample_index < 0 || sample_index + sample_count > getNumSamples() || samples_per_revolution <= 0
        || sample_count <= 0)
        return;

    // Negative because the groove runs towards the hub: a pitch of 0.18 at 1800 samples per
    // revolution takes 0.0001 off the radius per sample, 0.18 per turn.
    const double step = -1.0 / samples_per_revolution;
    // Checkpoints describe one run of ranges from sample 0 with nothing laid out after them: a range that
    // starts the run afresh over all of it or continues it. Anything else is written per sample.
    const bool restartsRun = sample_index == 0 && sample_count >= m_radius_extent;
    // With 1000 samples laid out, a call for (0, 1000) restarts the run and (1000, 500) continues
    // it, while (0, 500) would leave older sums behind it and goes per sample.
    if (!m_radius_per_sample && (restartsRun || sample_index == m_radius_extent))
        return layOutRadius(sample_index, sample_count, step);

    keepRadiusPerSample();
    // The first sample of a range takes over the preceding radius unchanged; its own pitch is not
    // added. layOutRadius and the reader follow the same rule, so both forms agree.
    m_radius_data[sample_index] = sample_index < 1 ? m_start_radius : m_radius_data[sample_index - 1];
    for (std::int64_t i = sample_index + 1; i < sample_index + sample_count; ++i)
        m_radius_data[i] = m_radius_data[i - 1] + static_cast<double>(m_pitch[i]) * step;
    m_radius_copy_valid = false;
}

// The same running sum as per sample, keeping only the radius at every checkpoint.
void VxGrooveBuffer::layOutRadius(std::int64_t first_sample, std::int64_t sample_count, double step)
{
    // Fetched before the ranges and checkpoints change, because the reader works on pointers into
    // those vectors.
    double radius = first_sample < 1 ? m_start_radius : getUncheckedReader().radiusAt(static_cast<int>(first_sample - 1));
    if (first_sample == 0)
        m_radius_ranges.clear();
    // The step is stored per range since the revolution length may differ between calls, and a
    // replay needs the one the sum was made with.
    m_radius_ranges.push_back({static_cast<int>(first_sample), step});
    const std::int64_t end = first_sample + sample_count;
    m_radius_checkpoints.resize(static_cast<std::size_t>((end + kRadiusCheckpointInterval - 1) >> kRadiusCheckpointShift));
    constexpr std::int64_t mask = kRadiusCheckpointInterval - 1;
    // The loop starts one sample later, so a range that begins on a checkpoint has to store it
    // here.
    if ((first_sample & mask) == 0)
        m_radius_checkpoints[static_cast<std::size_t>(first_sample >> kRadiusCheckpointShift)] = radius;
    for (std::int64_t i = first_sample + 1; i < end; ++i)
    {
        radius = radius + static_cast<double>(m_pitch[i]) * step;
        if ((i & mask) == 0)
            m_radius_checkpoints[static_cast<std::size_t>(i >> kRadiusCheckpointShift)] = radius;
    }
    m_radius_extent = static_cast<int>(end);
    m_radius_copy_valid = false;
}

// Finds the first range starting after the sample and steps back one. With ranges starting at 0
// and 1000, sample 999 gives 0 and sample 1000 gives 1. The ranges are in ascending order and
// begin at 0, so a laid-out sample has a range.
int VxGrooveBuffer::UncheckedReader::rangeOf(int sample) const
{
    const auto* after = std::upper_bound(m_ranges, m_ranges + m_range_count, sample,
                                         [](int value, const RadiusRange& range) { return value < range.first; });
    return static_cast<int>(after - m_ranges) - 1;
}

// Copies stored radii, or replays the sum from the checkpoint at or before the first sample. A
// single read costs up to an interval of additions, so reading a block at once is much cheaper
// than sample by sample. The range must lie inside the buffer.
void VxGrooveBuffer::UncheckedReader::readRadius(int first, int count, double* out) const
{
    if (m_radius != nullptr)
    {
        std::copy_n(m_radius + first, count, out);
        return;
    }
    const int end = first + count;
    const int laidOutEnd = std::min(end, m_radius_extent);
    if (first < laidOutEnd)
    {
        // Clearing the low bits rounds down to the checkpoint, which works because the interval is
        // a power of two.
        int sample = first & ~(kRadiusCheckpointInterval - 1);
        double radius = m_checkpoints[sample >> kRadiusCheckpointShift];
        int range = rangeOf(sample);
        double step = m_ranges[range].step;
        const auto startOfRangeAfter = [this](int index) {
            // After the last range the limit is the largest int, which no sample reaches, so the
            // comparison in advance needs no special case.
            return index + 1 < m_range_count ? m_ranges[index + 1].first : std::numeric_limits<int>::max();
        };
        int nextRangeStart = startOfRangeAfter(range);
        // The first sample of a range repeats the radius before it.
        const auto advance = [&] {
            ++sample;
            if (sample == nextRangeStart)
            {
                ++range;
                step = m_ranges[range].step;
                nextRangeStart = startOfRangeAfter(range);
                return;
            }
            radius = radius + static_cast<double>(m_pitch[sample]) * step;
        };
        // Walks from the checkpoint to the first requested sample without writing anything.
        while (sample < first)
            advance();
        out[0] = radius;
        for (int i = 1; i < laidOutEnd - first; ++i)
        {
            advance();
            out[i] = radius;
        }
    }
    // Samples past the laid-out extent have radius 0: with an extent of 1000, reading 20 samples
    // from 990 gives ten radii and ten zeros. If first is already past the extent, the whole
    // output is zeroed.
    const int zeroFrom = std::max(first, laidOutEnd);
    std::fill(out + (zeroFrom - first), out + count, 0.0);
}

// Accepts ranges that stick out of the buffer and fills the outside part with 0. Reading 10
// samples from -5 gives five zeros, then samples 0 to 4. The 64-bit sums keep first plus count
// from overflowing.
void VxGrooveBuffer::readRadius(int first_sample, int num_samples, double* out) const
{
    const std::int64_t first = first_sample;
    const std::int64_t end = first + std::max(num_samples, 0);
    const std::int64_t inside_first = std::clamp<std::int64_t>(first, 0, getNumSamples());
    const std::int64_t inside_end = std::clamp<std::int64_t>(end, inside_first, getNumSamples());
    std::fill(out, out + (end - first), 0.0);
    if (inside_end > inside_first)
        getUncheckedReader().readRadius(static_cast<int>(inside_first), static_cast<int>(inside_end - inside_first),
                                        out + (inside_first - first));
}

bool VxGrooveBuffer::isValidIndex(int sample_index) const
{
    VX_PRECONDITION(sample_index >= 0 && sample_index < getNumSamples());
    return sample_index >= 0 && sample_index < getNumSamples();
}

// Collects raw pointers for reads without index checks. The reader is a snapshot: resizing,
// reserving, moving or laying out more radius can reallocate what it points to, so fetch a new one
// afterwards.
VxGrooveBuffer::UncheckedReader VxGrooveBuffer::getUncheckedReader() const
{
    UncheckedReader reader;
    reader.m_left = m_left;
    reader.m_right = m_right;
    reader.m_depth = m_depth;
    reader.m_radius = m_radius_data;
    reader.m_pitch = m_pitch;
    reader.m_checkpoints = m_radius_checkpoints.data();
    reader.m_ranges = m_radius_ranges.data();
    reader.m_range_count = static_cast<int>(m_radius_ranges.size());
    reader.m_radius_extent = m_radius_extent;
    reader.m_samples_per_revolution = m_samples_per_revolution;
    reader.m_velocity_factor = m_sample_rate > 0 ? velocityFactor() : 0.0;
    return reader;
}

float VxGrooveBuffer::getRadius(int sample_index) const
{
    return isValidIndex(sample_index) ? getUncheckedReader().getRadius(sample_index) : 0.0f;
}

float VxGrooveBuffer::getDepth(int sample_index) const
{
    return isValidIndex(sample_index) ? m_depth[sample_index] : 0.0f;
}

float VxGrooveBuffer::getWidth(int sample_index) const
{
    return isValidIndex(sample_index) ? getUncheckedReader().getWidth(sample_index) : 0.0f;
}

double VxGrooveBuffer::leftEdge(int sample_index) const
{
    return getUncheckedReader().leftEdge(sample_index);
}

double VxGrooveBuffer::rightEdge(int sample_index) const
{
    return getUncheckedReader().rightEdge(sample_index);
}

float VxGrooveBuffer::getRadiusLeftEdge(int sample_index) const
{
    return isValidIndex(sample_index) ? static_cast<float>(leftEdge(sample_index)) : 0.0f;
}

float VxGrooveBuffer::getRadiusRightEdge(int sample_index) const
{
    return isValidIndex(sample_index) ? static_cast<float>(rightEdge(sample_index)) : 0.0f;
}

float VxGrooveBuffer::getExcursion(int sample_index) const
{
    if (!isValidIndex(sample_index))
        return 0.0f;
    // The larger deflection of the two channels regardless of its direction.
    return std::max(std::abs(m_left[sample_index]), std::abs(m_right[sample_index]));
}

float VxGrooveBuffer::getPitch(int sample_index) const
{
    if (!isValidIndex(sample_index))
        return 0.0f;
    const int revolution = m_samples_per_revolution;
    // Up to and including sample index one revolution the stored pitch is returned; after that the
    // distance actually covered since the previous turn. At 1800 samples per revolution, sample
    // 1801 gives radius(1) minus radius(1801).
    if (revolution <= 0 || sample_index <= revolution)
        return m_pitch[sample_index];
    const auto reader = getUncheckedReader();
    return static_cast<float>(reader.radiusAt(sample_index - revolution) - reader.radiusAt(sample_index));
}

double VxGrooveBuffer::landBetween(int outer_sample, int inner_sample) const
{
    return getUncheckedReader().landBetween(outer_sample, inner_sample);
}

// The land between this turn and the one before it, which lies nearer the rim. For samples after
// 0, getLandHubwards(i) and getLandRimwards(i + samples per revolution) measure the same pair of
// turns.
float VxGrooveBuffer::getLandRimwards(int index) const
{
    const std::int64_t sample_index = index;
    const std::int64_t samples_per_revolution = m_samples_per_revolution;
    VX_PRECONDITION(samples_per_revolution > 0);
    VX_PRECONDITION(sample_index > samples_per_revolution);
    VX_PRECONDITION(sample_index < getNumSamples());
    if (samples_per_revolution <= 0 || sample_index <= samples_per_revolution || sample_index >= getNumSamples())
        return 0.0f;
    return static_cast<float>(landBetween(index - m_samples_per_revolution, index));
}

float VxGrooveBuffer::getLandHubwards(int index) const
{
    const std::int64_t sample_index = index;
    const std::int64_t samples_per_revolution = m_samples_per_revolution;
    VX_PRECONDITION(samples_per_revolution > 0);
    VX_PRECONDITION(sample_index + samples_per_revolution < getNumSamples());
    VX_PRECONDITION(sample_index >= 0);
    // The last revolution has no turn further in, so its samples give 0. The sum is 64-bit and
    // cannot overflow near the largest int.
    if (samples_per_revolution <= 0 || sample_index + samples_per_revolution >= getNumSamples() || sample_index < 0)
        return 0.0f;
    return static_cast<float>(landBetween(index, index + m_samples_per_revolution));
}

// Stricter than isValidIndex: sample 0 is refused too, and so is any sample while there is no
// sample rate. The velocity getters then return 0.
bool VxGrooveBuffer::checkVelocityPreconditions(int sample_index) const
{
    const double sample_rate = m_sample_rate;
    VX_PRECONDITION(sample_index > 0 && sample_index < getNumSamples());
    VX_PRECONDITION(sample_rate > 0);
    return sample_index > 0 && sample_index < getNumSamples() && sample_rate > 0;
}

double VxGrooveBuffer::velocityFactor() const
{
    // mm per sample times the sample rate is mm/s; 1/sqrt(2) and the division by 10 give cm/s.
    return m_sample_rate * 0.7071067811865476 / 10.0;
}

float VxGrooveBuffer::getStylusVelocityLeft(int sample_index) const
{
    if (!checkVelocityPreconditions(sample_index))
        return 0.0f;
    return getUncheckedReader().getStylusVelocityLeft(sample_index);
}

float VxGrooveBuffer::getStylusVelocityRight(int sample_index) const
{
    if (!checkVelocityPreconditions(sample_index))
        return 0.0f;
    return getUncheckedReader().getStylusVelocityRight(sample_index);
}

float VxGrooveBuffer::getStylusVelocityStereo(int sample_index) const
{
    if (!checkVelocityPreconditions(sample_index))
        return 0.0f;
    return getUncheckedReader().getStylusVelocityStereo(sample_index);
}

juce::AudioBuffer<double> VxGrooveBuffer::getEdges() const
{
    const int num_samples = getNumSamples();
    juce::AudioBuffer<double> edges(2, num_samples);
    double* left = edges.getWritePointer(0);
    double* right = edges.getWritePointer(1);
    // The radius goes into the left channel first and is replaced there by the edge.
    readRadius(0, num_samples, left);
    for (int i = 0; i < num_samples; ++i)
    {
        const double radius = left[i];
        // The left edge is the one nearer the hub. With a radius of 100, no excursion and a depth
        // of 0.05 the edges are 99.95 and 100.05, so the groove is twice as wide as deep.
        left[i] = radius - m_left[i] - m_depth[i];
        right[i] = radius - m_right[i] + m_depth[i];
    }
    return edges;
}

// The caller may write any radius through this pointer, which checkpoints could not represent, so
// the radius is expanded per sample first. Use the const overload for reading to keep the compact
// form.
double* VxGrooveBuffer::getRadiusData()
{
    keepRadiusPerSample();
    return m_radius_data;
}

const double* VxGrooveBuffer::getRadiusData() const
{
    if (m_radius_per_sample)
        return m_radius_data;
    // Const calls from several threads may all find the copy stale; the lock lets one of them fill
    // it while the others wait. It does not cover changes to the buffer, after which the returned
    // pointer no longer matches.
    const std::lock_guard<std::mutex> lock(m_radius_copy_mutex);
    if (!m_radius_copy_valid)
    {
        m_radius_copy.resize(static_cast<std::size_t>(getNumSamples()));
        readRadius(0, getNumSamples(), m_radius_copy.data());
        m_radius_copy_valid = true;
    }
    return m_radius_copy.data();
}

float* VxGrooveBuffer::channelData(Channel channel) const
{
    VX_PRECONDITION(channel >= 0 && channel < kNumChannels);
    switch (channel)
    {
        case LeftExcursion: return m_left;
        case RightExcursion: return m_right;
        case Pitch: return m_pitch;
        case Depth: return m_depth;
    }
    return nullptr;
}

// Starts at sample 0, so asking for Pitch here expands the radius as soon as any of it is laid
// out.
float* VxGrooveBuffer::getWritePointer(Channel channel)
{
    return getWritePointer(channel, 0);
}

// The pointer is meant for writing from first_sample onwards. With 1000 samples laid out, Pitch
// from 1000 keeps the checkpoints, while Pitch from 999 expands the radius.
float* VxGrooveBuffer::getWritePointer(Channel channel, int first_sample)
{
    // Pitch that a laid-out radius was summed from must not change under it.
    if (channel == Pitch && first_sample < m_radius_extent)
        keepRadiusPerSample();
    float* data = channelData(channel);
    return data != nullptr ? data + first_sample : nullptr;
}

const float* VxGrooveBuffer::getReadPointer(Channel channel) const
{
    return channelData(channel);
}

// Counts the samples in use, not the reserve or the radius: a million samples in four channels of
// 4 bytes make 16,000,000. The leading cast makes the product 64-bit.
std::int64_t VxGrooveBuffer::getMemorySize() const
{
    return static_cast<std::int64_t>(m_samples.getNumChannels()) * getNumSamples() * static_cast<std::int64_t>(sizeof(float));
}
} // namespace VX::Data
