#pragma once

#include <cstdint>

// The adaptive FIR predictor of a channel. It turns samples into the residuals that a decoder's reconstruction
// turns back into the same samples: the first sample is kept, the next `order` samples are first differences,
// and every later sample is predicted from the `order` samples before it, relative to the sample just before
// those; after each residual the coefficients move one step towards a smaller error (sign-sign adaptation).
// All arithmetic wraps at 32 bits as a decoder's does.
class ALACAdaptivePredictor
{
public:
    static constexpr int kMaxOrder = 30;

    // samples and residuals: count values each, every sample within the signed range of sampleBits bits.
    // coefficientsByLag: the order start coefficients, the one for the previous sample first, scaled by
    // 2^quantShift (1 to 15). Answers false when a prediction sum comes so close to the 32-bit limit that
    // its rounding could differ between decoders; the residuals are then unusable.
    static bool computeResiduals(const std::int32_t* samples, int count, int sampleBits,
                                 const std::int16_t* coefficientsByLag, int order, int quantShift,
                                 std::int32_t* residuals);
};
