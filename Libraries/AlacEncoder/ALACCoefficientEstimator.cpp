/*
 * Fits start coefficients for the adaptive predictor to one block. estimate takes first
 * differences, windows and autocorrelates them, solves for a difference predictor with
 * levinsonDurbin, converts its weights to sample weights and scales these to 16 bits. The shift it
 * returns belongs to the coefficients it wrote, so the two must be used together.
 */
#include "ALACCoefficientEstimator.h"

#include "ALACAdaptivePredictor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
using Autocorrelation = std::array<double, ALACAdaptivePredictor::kMaxOrder + 1>;

Autocorrelation windowedAutocorrelation(const std::int32_t* samples, int count, int order)
{
    std::vector<double> windowed(static_cast<std::size_t>(count));
    const double half = 0.5 * (count - 1);
    for (int index = 0; index < count; ++index)
    {
        // Dividing by half + 1 keeps the end samples above zero weight: five samples get 5/9, 8/9,
        // 1, 8/9 and 5/9.
        const double position = half > 0.0 ? (index - half) / (half + 1.0) : 0.0;
        windowed[static_cast<std::size_t>(index)] = samples[index] * (1.0 - position * position);
    }
    Autocorrelation correlation{};
    for (int lag = 0; lag <= order; ++lag)
    {
        double sum = 0.0;
        for (int index = lag; index < count; ++index)
            sum += windowed[static_cast<std::size_t>(index)] * windowed[static_cast<std::size_t>(index - lag)];
        correlation[static_cast<std::size_t>(lag)] = sum;
    }
    return correlation;
}

// Predictor a[1..order] with x[n] ~ sum a[k] x[n-k]; false for a block without energy.
bool levinsonDurbin(Autocorrelation correlation, int order, std::array<double, ALACAdaptivePredictor::kMaxOrder>& a)
{
    if (correlation[0] <= 0.0)
        return false;
    correlation[0] *= 1.0 + 1e-9; // keeps the recursion stable for nearly singular blocks
    std::array<double, ALACAdaptivePredictor::kMaxOrder + 1> current{};
    std::array<double, ALACAdaptivePredictor::kMaxOrder + 1> previous{};
    double error = correlation[0];
    for (int step = 1; step <= order; ++step)
    {
        double accumulator = correlation[static_cast<std::size_t>(step)];
        for (int k = 1; k < step; ++k)
            accumulator -= previous[static_cast<std::size_t>(k)] * correlation[static_cast<std::size_t>(step - k)];
        const double reflection = accumulator / error;
        current[static_cast<std::size_t>(step)] = reflection;
        // Each new weight combines entries k and step - k of the last step, so the update reads
        // previous and writes current; in place it would read values already changed.
        for (int k = 1; k < step; ++k)
            current[static_cast<std::size_t>(k)] =
                previous[static_cast<std::size_t>(k)] - reflection * previous[static_cast<std::size_t>(step - k)];
        error *= 1.0 - reflection * reflection;
        previous = current;
        // With no error left to predict, the next step would divide by zero. The weights found so
        // far stand and the higher lags stay zero.
        if (error <= 0.0)
            break;
    }
    for (int k = 1; k <= order; ++k)
        a[static_cast<std::size_t>(k - 1)] = previous[static_cast<std::size_t>(k)];
    return true;
}
} // namespace

int ALACCoefficientEstimator::estimate(const std::int32_t* samples, int count, int order,
                                       std::int16_t* coefficientsByLag)
{
    // Zeros go in first so that every early return leaves a usable set. With count at most order +
    // 1, computeResiduals never gets past its warm-up, so a fit would go unused.
    std::fill(coefficientsByLag, coefficientsByLag + order, std::int16_t{0});
    if (order <= 0 || count <= order + 1)
        return kDefaultQuantShift;

    // The predictor works relative to the sample before its taps, so its weights on the samples always sum
    // to one: it is a predictor of the first difference in disguise. Fit that one and translate.
    std::vector<std::int32_t> differences(static_cast<std::size_t>(count - 1));
    for (int index = 1; index < count; ++index)
        differences[static_cast<std::size_t>(index - 1)] = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(samples[index]) - static_cast<std::uint32_t>(samples[index - 1]));
    std::array<double, ALACAdaptivePredictor::kMaxOrder> b{};
    if (!levinsonDurbin(windowedAutocorrelation(differences.data(), count - 1, order), order, b) ||
        !std::all_of(b.begin(), b.begin() + order, [](double value) { return std::isfinite(value); }))
        return kDefaultQuantShift;

    std::array<double, ALACAdaptivePredictor::kMaxOrder> c{};
    // Expanding the differences gives the previous sample 1 + b[0] and each older tap b[k] - b[k -
    // 1]. For b = {0.5, 0.25}, c is {1.5, -0.25}; the base sample implicitly takes the remaining
    // -0.25, which brings the sum to one.
    c[0] = 1.0 + b[0];
    for (int k = 1; k < order; ++k)
        c[static_cast<std::size_t>(k)] = b[static_cast<std::size_t>(k)] - b[static_cast<std::size_t>(k - 1)];

    const double largest = std::abs(*std::max_element(c.begin(), c.begin() + order, [](double x, double y) {
        return std::abs(x) < std::abs(y);
    }));
    int quantShift = kMaxQuantShift;
    // A largest weight of 1.5 gives 49152 at shift 15, which is too big, and 24576 at shift 14,
    // which is kept. The loop stops at 1, and the clamp below limits whatever still exceeds the
    // range.
    while (quantShift > 1 && largest * std::ldexp(1.0, quantShift) > 32767.0)
        --quantShift;
    for (int k = 0; k < order; ++k)
    {
        const double scaled = std::round(c[static_cast<std::size_t>(k)] * std::ldexp(1.0, quantShift));
        coefficientsByLag[k] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    }
    return quantShift;
}
