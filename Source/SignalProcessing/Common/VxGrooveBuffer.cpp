#include "SignalProcessing/Common/VxGrooveBuffer.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cmath>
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
{
    // A copy owns its samples: JUCE's own copy of a buffer that refers to reserved storage would share it.
    m_samples.makeCopyOf(other.m_samples);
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
    other.m_radius = std::vector<double>();
    m_start_radius = other.m_start_radius;
    m_sample_rate = other.m_sample_rate;
    m_samples_per_revolution = other.m_samples_per_revolution;
    m_audio_start_sample = other.m_audio_start_sample;
    m_audio_sample_count = other.m_audio_sample_count;
    m_lead_out_sample_count = other.m_lead_out_sample_count;
    cachePointers();
    other.cachePointers();
}

int VxGrooveBuffer::getNumSamples() const
{
    return m_samples.getNumSamples();
}

void VxGrooveBuffer::setSize(int num_samples, bool keep_existing)
{
    num_samples = std::max(num_samples, 0);
    if (keep_existing && m_reserved_storage != nullptr && num_samples >= getNumSamples() && num_samples <= m_reserved)
        return growWithinReserve(num_samples);

    // Leaving the reserved room: JUCE copies what is kept into storage of its own, or starts afresh.
    if (m_reserved_storage != nullptr && !keep_existing)
        m_samples = juce::AudioBuffer<float>(kNumChannels, 0);
    const bool same_size = m_samples.getNumChannels() == kNumChannels && num_samples == getNumSamples();
    m_samples.setSize(kNumChannels, num_samples, keep_existing, true, false);
    m_reserved_storage.reset();
    m_reserved = 0;
    if (!keep_existing || num_samples < static_cast<int>(m_radius.size()))
    {
        std::vector<double> kept;
        if (keep_existing)
            kept.assign(m_radius.begin(), m_radius.begin() + num_samples);
        m_radius.swap(kept);
    }
    m_radius.resize(static_cast<std::size_t>(num_samples), 0.0);
    cachePointers();
    if (!keep_existing && same_size)
    {
        // JUCE keeps the content when the size does not change.
        for (float* channel : {m_left, m_right, m_pitch, m_depth})
            std::fill(channel, channel + num_samples, 0.0f);
    }
}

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
    m_reserved_storage = std::move(storage);
    m_reserved = num_samples;
    referToReservedStorage(current);
    m_radius.reserve(static_cast<std::size_t>(num_samples));
    cachePointers();
}

void VxGrooveBuffer::growWithinReserve(int num_samples)
{
    const int current = getNumSamples();
    referToReservedStorage(num_samples);
    for (int channel = 0; channel < kNumChannels; ++channel)
        std::fill(m_samples.getWritePointer(channel) + current, m_samples.getWritePointer(channel) + num_samples, 0.0f);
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

void VxGrooveBuffer::cachePointers()
{
    const bool has_channels = m_samples.getNumChannels() == kNumChannels;
    // Fetching write pointers also marks the JUCE buffer as not clear, which the direct writes rely on.
    m_left = has_channels ? m_samples.getWritePointer(LeftExcursion) : nullptr;
    m_right = has_channels ? m_samples.getWritePointer(RightExcursion) : nullptr;
    m_pitch = has_channels ? m_samples.getWritePointer(Pitch) : nullptr;
    m_depth = has_channels ? m_samples.getWritePointer(Depth) : nullptr;
    m_radius_data = m_radius.data();
}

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

    const double step = -1.0 / samples_per_revolution;
    m_radius_data[sample_index] = sample_index < 1 ? m_start_radius : m_radius_data[sample_index - 1];
    for (std::int64_t i = sample_index + 1; i < sample_index + sample_count; ++i)
        m_radius_data[i] = m_radius_data[i - 1] + static_cast<double>(m_pitch[i]) * step;
}

bool VxGrooveBuffer::isValidIndex(int sample_index) const
{
    VX_PRECONDITION(sample_index >= 0 && sample_index < getNumSamples());
    return sample_index >= 0 && sample_index < getNumSamples();
}

VxGrooveBuffer::UncheckedReader VxGrooveBuffer::getUncheckedReader() const
{
    UncheckedReader reader;
    reader.m_left = m_left;
    reader.m_right = m_right;
    reader.m_depth = m_depth;
    reader.m_radius = m_radius_data;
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
    return std::max(std::abs(m_left[sample_index]), std::abs(m_right[sample_index]));
}

float VxGrooveBuffer::getPitch(int sample_index) const
{
    if (!isValidIndex(sample_index))
        return 0.0f;
    const int revolution = m_samples_per_revolution;
    if (revolution <= 0 || sample_index <= revolution)
        return m_pitch[sample_index];
    return static_cast<float>(m_radius_data[sample_index - revolution] - m_radius_data[sample_index]);
}

double VxGrooveBuffer::landBetween(int outer_sample, int inner_sample) const
{
    return getUncheckedReader().landBetween(outer_sample, inner_sample);
}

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
    if (samples_per_revolution <= 0 || sample_index + samples_per_revolution >= getNumSamples() || sample_index < 0)
        return 0.0f;
    return static_cast<float>(landBetween(index, index + m_samples_per_revolution));
}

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
    const auto reader = getUncheckedReader();
    for (int i = 0; i < num_samples; ++i)
    {
        left[i] = reader.leftEdge(i);
        right[i] = reader.rightEdge(i);
    }
    return edges;
}

double* VxGrooveBuffer::getRadiusData()
{
    return m_radius_data;
}

const double* VxGrooveBuffer::getRadiusData() const
{
    return m_radius_data;
}

float* VxGrooveBuffer::getWritePointer(Channel channel)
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

const float* VxGrooveBuffer::getReadPointer(Channel channel) const
{
    return const_cast<VxGrooveBuffer*>(this)->getWritePointer(channel);
}

std::int64_t VxGrooveBuffer::getMemorySize() const
{
    return static_cast<std::int64_t>(m_samples.getNumChannels()) * getNumSamples() * static_cast<std::int64_t>(sizeof(float));
}
} // namespace VX::Data
