#pragma once

#include <cstdint>

// Start coefficients for the adaptive predictor: linear prediction of the block's first difference by the
// autocorrelation method (Welch window, Levinson-Durbin recursion), rewritten for the predictor's taps and
// quantised to 16-bit integers.
class ALACCoefficientEstimator
{
public:
    static constexpr int kDefaultQuantShift = 9;
    static constexpr int kMaxQuantShift = 15;

    // Fills order coefficients, the one for the previous sample first, and answers the quantisation shift
    // used: the finest (up to kMaxQuantShift) at which every coefficient fits 16 bits. A block without
    // anything to predict gives zero coefficients at kDefaultQuantShift.
    static int estimate(const std::int32_t* samples, int count, int order, std::int16_t* coefficientsByLag);
};
