#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace VX::Data
{
// The simulated groove of one record side, one entry per sample of the side's timeline: the two groove-wall
// excursions, the requested pitch and the depth as float channels (one contiguous block each) and the groove
// centre radius in double precision. Lengths in mm, pitch in mm per revolution, velocities in cm/s. The groove
// spirals inwards: the radius falls as the sample index grows.
//
// The radius of a side's groove would take half as much memory again as its four channels. What processRadius
// lays out is therefore kept as the radius at every kRadiusCheckpointInterval-th sample, and a radius in between
// is recomputed from the checkpoint before it with the same running sum over the pitch channel, which gives the
// same double bit for bit. The radius is held per sample only once something asks to change it directly
// (getRadiusData, or a write pointer to pitch that a laid-out radius depends on), or when processRadius is
// asked for a range that does not continue the laid-out one.
//
// A side's buffer can be larger than a gigabyte, so it is never copied by accident: copying is explicit
// (direct initialisation, as a copied side does), never by assignment, by value or by copy-initialisation.
// Layouts move a new buffer in; moving an empty buffer in (or setSize(0, false)) frees the storage.
//
// Getters check their sample index first; after a failed check they return 0 and read nothing.
class VxGrooveBuffer
{
public:
    enum Channel : int
    {
        LeftExcursion = 0,
        RightExcursion = 1,
        Pitch = 2,
        Depth = 3
    };
    static constexpr int kNumChannels = 4;
    static constexpr int kRadiusCheckpointShift = 5;
    static constexpr int kRadiusCheckpointInterval = 1 << kRadiusCheckpointShift;

    // One call of processRadius: its first sample repeats the radius before it, every further one falls by
    // pitch times step.
    struct RadiusRange
    {
        int first;
        double step;
    };

    // The values of the getters below without their per-sample checks, for loops that have made sure once
    // that every index they read lies inside the groove (and, for the velocities, above 0). Both compute
    // the same expressions, so they give the same results. Valid until the next resize or move.
    class UncheckedReader
    {
    public:
        // The double radius of sample i; reading a range at once is far cheaper than sample by sample.
        double radiusAt(int i) const
        {
            if (m_radius != nullptr)
                return m_radius[i];
            double radius = 0.0;
            readRadius(i, 1, &radius);
            return radius;
        }
        // The double radius of count samples from first into out.
        void readRadius(int first, int count, double* out) const;
        float getRadius(int i) const { return static_cast<float>(radiusAt(i)); }
        float getWidth(int i) const { return m_left[i] - m_right[i] + 2.0f * m_depth[i]; }
        double leftEdge(int i) const { return radiusAt(i) - m_left[i] - m_depth[i]; }
        double rightEdge(int i) const { return radiusAt(i) - m_right[i] + m_depth[i]; }
        double landBetween(int outer, int inner) const
        {
            return landBetween(outer, inner, radiusAt(outer), radiusAt(inner));
        }
        // The same with the two radii already read.
        double landBetween(int outer, int inner, double outerRadius, double innerRadius) const
        {
            return outerRadius - innerRadius - m_left[outer] + m_right[inner] - m_depth[outer] - m_depth[inner];
        }
        float getRadiusLeftEdge(int i) const { return static_cast<float>(leftEdge(i)); }
        float getRadiusRightEdge(int i) const { return static_cast<float>(rightEdge(i)); }
        // Need i + samples per revolution (hubwards) or i - samples per revolution (rimwards) inside the groove.
        float getLandHubwards(int i) const { return static_cast<float>(landBetween(i, i + m_samples_per_revolution)); }
        float getLandRimwards(int i) const { return static_cast<float>(landBetween(i - m_samples_per_revolution, i)); }
        // Need i >= 1; 0 without a positive sample rate, as the checked getters answer.
        float getStylusVelocityLeft(int i) const
        {
            const float difference = m_left[i] - m_left[i - 1];
            return static_cast<float>(std::abs(difference) * m_velocity_factor);
        }
        float getStylusVelocityRight(int i) const
        {
            const float difference = m_right[i] - m_right[i - 1];
            return static_cast<float>(std::abs(difference) * m_velocity_factor);
        }
        float getStylusVelocityStereo(int i) const
        {
            const double left = m_left[i] - m_left[i - 1];
            const double right = m_right[i] - m_right[i - 1];
            return static_cast<float>(std::sqrt(left * left + right * right) * m_velocity_factor);
        }

    private:
        friend class VxGrooveBuffer;
        int rangeOf(int sample) const;

        const float* m_left = nullptr;
        const float* m_right = nullptr;
        const float* m_depth = nullptr;
        // The radius per sample, or null when it is recomputed from the checkpoints.
        const double* m_radius = nullptr;
        const float* m_pitch = nullptr;
        const double* m_checkpoints = nullptr;
        const RadiusRange* m_ranges = nullptr;
        int m_range_count = 0;
        int m_radius_extent = 0;
        std::int32_t m_samples_per_revolution = 0;
        double m_velocity_factor = 0.0;
    };

    explicit VxGrooveBuffer(int num_samples = 0);
    ~VxGrooveBuffer() = default;

    explicit VxGrooveBuffer(const VxGrooveBuffer& other);
    VxGrooveBuffer& operator=(const VxGrooveBuffer&) = delete;
    // The source is left empty; its scalar fields keep their values.
    VxGrooveBuffer(VxGrooveBuffer&& other) noexcept;
    VxGrooveBuffer& operator=(VxGrooveBuffer&& other) noexcept;

    int getNumSamples() const;
    // Without keeping content every sample and radius reads zero afterwards; with it, only added samples do.
    // The scalar fields are not touched.
    void setSize(int num_samples, bool keep_existing);
    // Makes room for growing to num_samples while keeping the content: a later setSize that keeps the content
    // and stays within the room neither reallocates nor copies. Size and content are unchanged.
    void reserve(int num_samples);

    // Radius of the range from the pitch channel: the first sample repeats the radius before it (the start
    // radius at sample 0), every further one falls by pitch / samples per revolution. Pitch of a laid-out range
    // is changed only through a write pointer asked for afterwards: asking for it keeps the radius as it was.
    void processRadius(int first_sample, int num_samples);
    // The double radius of num_samples samples from first_sample into out; samples outside the groove read 0.
    void readRadius(int first_sample, int num_samples, double* out) const;

    float getRadius(int sample_index) const;
    float getDepth(int sample_index) const;
    float getWidth(int sample_index) const;
    float getRadiusLeftEdge(int sample_index) const;
    float getRadiusRightEdge(int sample_index) const;
    float getExcursion(int sample_index) const;
    // The requested pitch within the first revolution, afterwards the radius travelled during the last one.
    float getPitch(int sample_index) const;
    // Land towards the turn one revolution further out (rimwards) or further in (hubwards).
    float getLandRimwards(int sample_index) const;
    float getLandHubwards(int sample_index) const;
    float getStylusVelocityLeft(int sample_index) const;
    float getStylusVelocityRight(int sample_index) const;
    float getStylusVelocityStereo(int sample_index) const;

    UncheckedReader getUncheckedReader() const;

    // Channel 0 the left-edge radius, channel 1 the right-edge radius of every sample.
    juce::AudioBuffer<double> getEdges() const;
    // The radius per sample, writable: from here on the buffer holds it per sample. The const form gives a copy
    // valid until the next change of the buffer; sequential readers use readRadius instead.
    double* getRadiusData();
    const double* getRadiusData() const;
    // The layouts write the channels in blocks through these; valid until the next resize or move.
    float* getWritePointer(Channel channel);
    // The channel for writes at first_sample and after only: pitch before it keeps the radius laid out from it.
    float* getWritePointer(Channel channel, int first_sample);
    const float* getReadPointer(Channel channel) const;
    // Bytes of the float channels.
    std::int64_t getMemorySize() const;
    // The four float channels; read only, so that nothing resizes them behind the cached pointers.
    const juce::AudioBuffer<float>& getSampleBuffer() const { return m_samples; }

    float getStartRadius() const { return m_start_radius; }
    void setStartRadius(float radius) { m_start_radius = radius; }
    double getSampleRate() const { return m_sample_rate; }
    void setSampleRate(double sample_rate) { m_sample_rate = sample_rate; }
    std::int32_t getSamplesPerRevolution() const { return m_samples_per_revolution; }
    void setSamplesPerRevolution(std::int32_t samples) { m_samples_per_revolution = samples; }
    std::int32_t getAudioStartSample() const { return m_audio_start_sample; }
    void setAudioStartSample(std::int32_t sample) { m_audio_start_sample = sample; }
    std::int32_t getAudioSampleCount() const { return m_audio_sample_count; }
    void setAudioSampleCount(std::int32_t count) { m_audio_sample_count = count; }
    std::int32_t getLeadOutSampleCount() const { return m_lead_out_sample_count; }
    void setLeadOutSampleCount(std::int32_t count) { m_lead_out_sample_count = count; }

private:
    bool isValidIndex(int sample_index) const;
    void growWithinReserve(int num_samples);
    void referToReservedStorage(int num_samples);
    // Edge radii and land in double precision, shared by the getters so that both land getters agree.
    double leftEdge(int sample_index) const;
    double rightEdge(int sample_index) const;
    double landBetween(int outer_sample, int inner_sample) const;
    bool checkVelocityPreconditions(int sample_index) const;
    double velocityFactor() const;
    float* channelData(Channel channel) const;
    void cachePointers();
    void moveFrom(VxGrooveBuffer& other) noexcept;
    void keepRadiusPerSample();
    void clearLaidOutRadius();
    void truncateLaidOutRadius(int num_samples);
    void layOutRadius(std::int64_t first_sample, std::int64_t sample_count, double step);

    juce::AudioBuffer<float> m_samples;
    float m_start_radius = 0.0f;
    double m_sample_rate = 0.0;
    std::int32_t m_samples_per_revolution = 0;
    std::int32_t m_audio_start_sample = 0;
    std::int32_t m_audio_sample_count = 0;
    std::int32_t m_lead_out_sample_count = 0;
    float* m_left = nullptr;
    float* m_right = nullptr;
    float* m_pitch = nullptr;
    float* m_depth = nullptr;
    // Points into m_radius while the radius is held per sample, else null.
    double* m_radius_data = nullptr;
    std::vector<double> m_radius;
    bool m_radius_per_sample = false;
    // Otherwise samples [0, m_radius_extent) were laid out by m_radius_ranges, one after the other, and the
    // samples after them read 0.
    std::vector<double> m_radius_checkpoints;
    std::vector<RadiusRange> m_radius_ranges;
    int m_radius_extent = 0;
    // The per-sample copy the const getRadiusData hands out.
    mutable std::mutex m_radius_copy_mutex;
    mutable std::vector<double> m_radius_copy;
    mutable bool m_radius_copy_valid = false;
    // The room made by reserve: four channels of m_reserved samples each, which m_samples refers to.
    std::unique_ptr<float[]> m_reserved_storage;
    int m_reserved = 0;
};
} // namespace VX::Data
