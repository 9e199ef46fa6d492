/*
 * Makes single forward passes over a groove buffer, correcting depth or pitch at one sample from
 * what the excursions demand half a revolution later. The depth pass adds a ramped offset in
 * place, and the pitch pass writes its channel from the excursions and the depth. Depth therefore
 * has to be final before pitch is computed. Both check their range first and return without
 * touching the buffer if it does not fit.
 */
#include "SignalProcessing/Layout/VxLookAheadControl.h"

#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace VX::SignalProcessing
{
namespace
{
bool lookAheadRangeIsValid(const Data::VxGrooveBuffer& buffer, std::int32_t samplesPerRevolution, int start,
                           int count)
{
    // More than one sample per revolution keeps the half revolution at 1 or above, and it is used
    // as a divisor. The sum is formed in 64 bits so that a large start and count cannot wrap
    // around.
    const bool valid = samplesPerRevolution > 1 && start >= 0 && count >= 0
                       && static_cast<std::int64_t>(start) + count <= buffer.getNumSamples();
    VX_PRECONDITION(valid);
    return valid;
}

float lookAheadSampleOrZero(const float* channel, std::int64_t index)
{
    return index < 0 ? 0.0f : channel[index];
}
} // namespace

void VxLookAheadControl::applyDepthControl(Data::VxGrooveBuffer& buffer, std::int32_t samplesPerRevolution,
                                           int count, double minDepth)
{
    if (!lookAheadRangeIsValid(buffer, samplesPerRevolution, 0, count))
        return;
    const std::int32_t h = samplesPerRevolution / 2;
    const float* left = buffer.getReadPointer(Data::VxGrooveBuffer::LeftExcursion);
    const float* right = buffer.getReadPointer(Data::VxGrooveBuffer::RightExcursion);
    float* depth = buffer.getWritePointer(Data::VxGrooveBuffer::Depth);

    double slope = 0.0;
    double offset = 0.0;
    std::int32_t remaining = 0;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(count) - h; ++i)
    {
        const std::int64_t ahead = i + h;
        const float difference = left[ahead] - right[ahead];
        // The depth expected at the sample ahead once the current ramp has run out. Reading
        // depth[ahead] is sound because the pass has only changed samples before i.
        const double y = ((depth[ahead] - 0.5 * difference) + offset) + remaining * slope;
        if (minDepth - y > 0.0001)
        {
            // The shortfall is spread over half a revolution. From rest with h = 100, a predicted
            // 0.015 against a minimum of 0.02 gives a slope of 0.00005, and the offset reaches
            // 0.005 just before the narrow spot arrives.
            slope += (minDepth - y) / h;
            remaining = h;
        }
        if (remaining > 0)
            offset += slope;
        else
            slope = -offset / h;
        // Once a ramp has ended without a new shortfall, the slope is set to bring the offset back
        // to zero over the next h samples.
        depth[i] = static_cast<float>(depth[i] + offset);
        if (remaining > 0)
            --remaining;
        else
            remaining = h;
    }
}

void VxLookAheadControl::applyPitchControl(Data::VxGrooveBuffer& buffer, std::int32_t samplesPerRevolution,
                                           int start, int count, double minLand, const VxLookAheadGains& gains)
{
    if (!lookAheadRangeIsValid(buffer, samplesPerRevolution, start, count))
        return;
    const std::int32_t s = samplesPerRevolution;
    const std::int32_t h = s / 2;
    const float* left = buffer.getReadPointer(Data::VxGrooveBuffer::LeftExcursion);
    const float* right = buffer.getReadPointer(Data::VxGrooveBuffer::RightExcursion);
    const float* depth = buffer.getReadPointer(Data::VxGrooveBuffer::Depth);
    float* pitch = buffer.getWritePointer(Data::VxGrooveBuffer::Pitch);

    double p = start == 0 ? 0.0 : static_cast<double>(pitch[start - 1]);
    // The radius travelled during the half revolution before start.
    double acc = 0.0;
    if (h < start)
        for (std::int64_t k = start - h; k < start; ++k)
            acc += pitch[k] / s;

    constexpr double noDeficit = -std::numeric_limits<double>::infinity();
    // Positive values hold a raised pitch, values from 0 down to -h collect the surplus, and
    // anything lower triggers a reduction. Starting at -h collects one sample first, so an
    // inherited pitch may already fall at the second.
    std::int32_t hold = -h;
    double maxDeficit = noDeficit;
    const std::int64_t end = static_cast<std::int64_t>(start) + count;
    for (std::int64_t j = start; j < end - h; ++j)
    {
        const std::int64_t ahead = j + h;
        const std::int64_t behind = j - h;
        const double aheadTerm = gains.scaled
                                     ? static_cast<double>(right[ahead]) * gains.lateral
                                           - static_cast<double>(depth[ahead]) * gains.vertical
                                     : static_cast<double>(right[ahead] - depth[ahead]);
        const float behindTerm = lookAheadSampleOrZero(left, behind) + lookAheadSampleOrZero(depth, behind);
        // The land between the turn at ahead and the one a full revolution earlier at behind: acc
        // is the radius already travelled, 0.5 * p the half revolution still to come at the
        // present pitch.
        const double land = (aheadTerm + (0.5 * p + acc)) - behindTerm;

        if (land < minLand)
        {
            // Only half of p enters the land, so the deficit counts twice: a land of 0.01 against
            // 0.02 raises p by 0.02, which widens the land by 0.01.
            p += (minLand - land) + (minLand - land);
            hold = h;
            maxDeficit = noDeficit;
        }
        else if (hold < -h)
        {
            // The collected values are zero or negative here, so adding the largest lowers the
            // pitch by the smallest surplus.
            p += maxDeficit;
            hold = 0;
            maxDeficit = noDeficit;
        }
        else if (hold <= 0)
        {
            maxDeficit = std::max(maxDeficit, minLand - land);
        }
        --hold;
        pitch[j] = static_cast<float>(p);
        // Slides the half-revolution window on by one sample: the oldest step leaves, the one just
        // written enters.
        acc = (acc - lookAheadSampleOrZero(pitch, behind) / s) + p / s;
    }

    const auto finalPitch = static_cast<float>(p);
    // The maximum covers a count shorter than h, where the loop does not run and the whole range
    // takes the pitch found before start.
    std::fill(pitch + std::max<std::int64_t>(start, end - h), pitch + end, finalPitch);
}
} // namespace VX::SignalProcessing
