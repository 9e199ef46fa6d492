#pragma once

#include <cstdint>

// Adaptive Golomb-Rice coding of one channel's prediction residuals. The parameter k follows a running
// history of the coded magnitudes; values whose quotient would need more than eight prefix bits are escaped
// with their full width; while the history is low, runs of zeros are coded as a single count, and the value
// after such a count is coded one lower (it is never zero).
class ALACRiceCoder
{
public:
    struct Parameters
    {
        std::uint32_t historyMultiplier = 0; // already scaled by the channel's factor
        std::uint32_t initialHistory = 0;
        int parameterLimit = 0;  // largest k
        int escapeBitCount = 0;  // width of an escaped value: the channel's sample width
    };

    // residuals: each within the signed range of escapeBitCount bits.
    template <typename Sink>
    static void encode(const std::int32_t* residuals, int count, const Parameters& parameters, Sink& sink)
    {
        std::uint32_t history = parameters.initialHistory;
        std::uint32_t offset = 0;
        for (int index = 0; index < count; ++index)
        {
            const std::uint32_t value = zigzag(residuals[index]);
            const int k = limited(floorLog2((history >> 9) + 3), parameters.parameterLimit);
            encodeValue(value - offset, k, parameters.escapeBitCount, sink);
            offset = 0;

            if (value > 0xffff)
                history = 0xffff;
            else
                history += value * parameters.historyMultiplier - ((history * parameters.historyMultiplier) >> 9);

            if (history < 128 && index + 1 < count)
            {
                const int runK = limited(7 - floorLog2(history) + static_cast<int>((history + 16) >> 6),
                                         parameters.parameterLimit);
                int run = 0;
                while (index + 1 + run < count && residuals[index + 1 + run] == 0)
                    ++run;
                encodeValue(static_cast<std::uint32_t>(run), runK, 16, sink);
                index += run;
                offset = 1;
                history = 0;
            }
        }
    }

private:
    static std::uint32_t zigzag(std::int32_t value)
    {
        return (static_cast<std::uint32_t>(value) << 1) ^ static_cast<std::uint32_t>(value >> 31);
    }

    static int floorLog2(std::uint32_t value)
    {
        return value == 0 ? 0 : 31 - __builtin_clz(value);
    }

    static int limited(int k, int limit) { return k < limit ? k : limit; }

    // value / (2^k - 1) for a quotient below 9, without a division: value >> k is at most a few short of it.
    static std::uint32_t quotientOf(std::uint32_t value, int k, std::uint32_t divisor)
    {
        std::uint32_t quotient = value >> k;
        while ((quotient + 1) * divisor <= value)
            ++quotient;
        return quotient;
    }

    // Quotient by 2^k - 1 in unary (ones closed by a zero), then the remainder: 0 as k - 1 zero bits, any
    // other r as r + 1 in k bits. k == 1 has no remainder.
    template <typename Sink>
    static void encodeValue(std::uint32_t value, int k, int escapeBitCount, Sink& sink)
    {
        const std::uint32_t divisor = (std::uint32_t{1} << k) - 1;
        if (value >= 9 * divisor)
        {
            sink.write(0x1ff, 9);
            sink.write(value, escapeBitCount);
            return;
        }
        const std::uint32_t quotient = quotientOf(value, k, divisor);
        const std::uint32_t prefix = ((std::uint32_t{1} << quotient) - 1) << 1;
        const int prefixBits = static_cast<int>(quotient) + 1;
        if (k == 1)
        {
            sink.write(prefix, prefixBits);
            return;
        }
        const std::uint32_t remainder = value - quotient * divisor;
        if (remainder == 0)
            sink.write(prefix << (k - 1), prefixBits + k - 1);
        else
            sink.write((prefix << k) | (remainder + 1), prefixBits + k);
    }
};
