/*
 * Computes the residuals of one channel by running the same adapting prediction that a decoder
 * runs, so both stay in step. computeResiduals handles the first sample, order 0 and the warm-up
 * differences itself, then hands the rest to predictAndAdapt with a private copy of the
 * coefficients. No state outlives a call. samples and residuals must be separate buffers, because
 * samples are read again after the residuals at their positions are written.
 */
#include "ALACAdaptivePredictor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace
{
// Drops the bits above the sample width and restores the sign: at 17 bits, 0x10000 goes left by 15
// and back, giving -65536.
std::int32_t signExtend(std::uint32_t value, int bits)
{
    const int shift = 32 - bits;
    return static_cast<std::int32_t>(value << shift) >> shift;
}

int signOf(std::int32_t value)
{
    return (value > 0) - (value < 0);
}

// The prediction and adaptation steps after the warm-up; a fixed order lets the compiler unroll the taps.
template <int FixedOrder>
bool predictAndAdapt(const std::int32_t* samples, int count, int sampleBits, std::int16_t* coefficients,
                     int variableOrder, int quantShift, std::int32_t* residuals)
{
    const int order = FixedOrder > 0 ? FixedOrder : variableOrder;
    // Half a quantisation step, 256 at a shift of 9, makes the later right shift round to nearest.
    const std::int64_t rounding = std::int64_t{1} << (quantShift - 1);
    for (int index = order + 1; index < count; ++index)
    {
        const std::uint32_t base = static_cast<std::uint32_t>(samples[index - order - 1]);
        const std::int32_t* taps = samples + index - order;

        std::uint32_t sum = 0;
        for (int tap = 0; tap < order; ++tap)
            sum += (static_cast<std::uint32_t>(taps[tap]) - base) *
                   static_cast<std::uint32_t>(static_cast<std::int32_t>(coefficients[tap]));
        const std::int64_t rounded = static_cast<std::int64_t>(static_cast<std::int32_t>(sum)) + rounding;
        // The sum wraps at 32 bits but the rounding is added in 64, so a carry past the limit
        // shows here: 2147483500 + 256 exceeds 2147483647.
        if (rounded > std::numeric_limits<std::int32_t>::max())
            return false;
        const std::uint32_t prediction =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded >> quantShift)) + base;
        const std::int32_t residual = signExtend(static_cast<std::uint32_t>(samples[index]) - prediction, sampleBits);
        residuals[index] = residual;

        const int errorSign = signOf(residual);
        if (errorSign == 0)
            continue;
        std::uint32_t error = static_cast<std::uint32_t>(residual);
        // Adapts from the oldest tap until the error is used up or changes sign. With residual 5,
        // quantShift 9, base 100 and an oldest tap of 612, the difference is -512, the coefficient
        // rises by 1 and the error falls by 1 * 1 to 4; the next tap's share counts double.
        for (int tap = 0;
             tap < order && static_cast<std::int32_t>(error * static_cast<std::uint32_t>(errorSign)) > 0; ++tap)
        {
            auto difference = static_cast<std::int32_t>(base - static_cast<std::uint32_t>(taps[tap]));
            const int sign = signOf(difference) * errorSign;
            coefficients[tap] = static_cast<std::int16_t>(coefficients[tap] - sign);
            difference =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(difference) * static_cast<std::uint32_t>(sign));
            error -= static_cast<std::uint32_t>(difference >> quantShift) * static_cast<std::uint32_t>(tap + 1);
        }
    }
    return true;
}
} // namespace

bool ALACAdaptivePredictor::computeResiduals(const std::int32_t* samples, int count, int sampleBits,
                                             const std::int16_t* coefficientsByLag, int order, int quantShift,
                                             std::int32_t* residuals)
{
    if (count <= 0)
        return true;
    residuals[0] = samples[0];
    if (order == 0)
    {
        std::copy(samples + 1, samples + count, residuals + 1);
        return true;
    }

    // A block no longer than the order ends inside the warm-up, and predictAndAdapt then has
    // nothing to do.
    const int warmUpEnd = std::min(order, count - 1);
    for (int index = 1; index <= warmUpEnd; ++index)
        residuals[index] = signExtend(static_cast<std::uint32_t>(samples[index]) -
                                          static_cast<std::uint32_t>(samples[index - 1]),
                                      sampleBits);

    // Oldest tap first, as the adaptation walks them.
    std::array<std::int16_t, kMaxOrder> coefficients{};
    // At order 4, coefficientsByLag[0] lands in slot 3. The caller's array stays unadapted.
    for (int tap = 0; tap < order; ++tap)
        coefficients[static_cast<std::size_t>(tap)] = coefficientsByLag[order - 1 - tap];

    switch (order)
    {
    case 2:
        return predictAndAdapt<2>(samples, count, sampleBits, coefficients.data(), order, quantShift, residuals);
    case 4:
        return predictAndAdapt<4>(samples, count, sampleBits, coefficients.data(), order, quantShift, residuals);
    case 8:
        return predictAndAdapt<8>(samples, count, sampleBits, coefficients.data(), order, quantShift, residuals);
    default:
        return predictAndAdapt<0>(samples, count, sampleBits, coefficients.data(), order, quantShift, residuals);
    }
}
