/*
 * Turns blocks of interleaved stereo samples into self-contained packets. encode copies the input,
 * splitAndMix separates the halves of each sample and picks a stereo weight, and
 * chooseChannelCoding tries several predictor orders per channel and measures their exact size.
 * The smaller of the compressed and the uncompressed form is then written, followed by the end
 * tag. These steps pass their results through member buffers that initializeEncoder sizes, so it
 * must succeed before encode, and one encoder can't serve two encode calls at once.
 */
#include "ALACEncoder.h"

#include "ALACAdaptivePredictor.h"
#include "ALACBitCounter.h"
#include "ALACBitWriter.h"
#include "ALACCoefficientEstimator.h"
#include "ALACRiceCoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kChannelCount = 2;
constexpr int kBitDepth = 32;
constexpr int kShiftedBits = 16;                             // lower bits sent verbatim
constexpr int kCodedBits = kBitDepth - kShiftedBits + 1;     // width of a coded channel (the side needs one more)
// Mix weights count in quarters, so the largest, 4, makes the mid channel equal to the left one.
constexpr int kMixBits = 2;
constexpr int kMaxMixRes = 4;
constexpr std::uint32_t kHistoryMultiplier = 40;             // pb
constexpr std::uint32_t kInitialHistory = 10;                // mb
constexpr int kParameterLimit = 14;                          // kb
constexpr std::uint32_t kChannelHistoryFactor = 4;           // per-channel factor, in quarters of pb
constexpr std::uint32_t kElementChannelPair = 1;
constexpr std::uint32_t kElementEnd = 7;
constexpr std::array<int, 4> kPredictorOrders{0, 2, 4, 8};

// The 23 bits that writeElementHeader always sends; the optional frame count is added separately.
// Both size functions rely on this sum matching the writes.
constexpr std::size_t kElementHeaderBits = 3 + 4 + 12 + 1 + 2 + 1;
constexpr std::size_t kFrameCountBits = 32;
constexpr std::size_t kEndBits = 3;

const ALACRiceCoder::Parameters& riceParameters()
{
    // 4 * 40 / 4 leaves the multiplier at 40. The escape width is 17 bits because a side value
    // needs one bit more than the 16-bit halves it comes from.
    static const ALACRiceCoder::Parameters parameters{kChannelHistoryFactor * kHistoryMultiplier / 4,
                                                      kInitialHistory, kParameterLimit, kCodedBits};
    return parameters;
}

// Ranks a channel by the smallest absolute sum among its values, first differences and second
// differences, with samples before the start taken as zero. The ramp 1, 2, 3, 4 gives 10, 4 and 1,
// so its cost is 1. The sums are 64-bit because a full block of large values would overflow 32.
std::int64_t predictionCostEstimate(const std::vector<std::int32_t>& samples, int count)
{
    std::int64_t plain = 0;
    std::int64_t first = 0;
    std::int64_t second = 0;
    for (int index = 0; index < count; ++index)
    {
        const std::int64_t value = samples[static_cast<std::size_t>(index)];
        const std::int64_t previous = index > 0 ? samples[static_cast<std::size_t>(index - 1)] : 0;
        const std::int64_t beforePrevious = index > 1 ? samples[static_cast<std::size_t>(index - 2)] : 0;
        plain += std::llabs(value);
        first += std::llabs(value - previous);
        second += std::llabs(value - 2 * previous + beforePrevious);
    }
    return std::min({plain, first, second});
}

// Runs the real coder into a counter, so the size is exact and follows the coder if that changes.
std::size_t riceBitCount(const std::vector<std::int32_t>& residuals, int count)
{
    ALACBitCounter counter;
    ALACRiceCoder::encode(residuals.data(), count, riceParameters(), counter);
    return counter.getBitCount();
}
} // namespace

// The choice made for one channel. The matching residuals are not in here: chooseChannelCoding
// leaves them in m_residuals for writeCompressed.
struct ALACEncoder::ChannelCoding
{
    int order = 0;
    int quantShift = ALACCoefficientEstimator::kDefaultQuantShift;
    std::array<std::int16_t, ALACAdaptivePredictor::kMaxOrder> coefficientsByLag{};
    std::size_t bitCount = 0; // coefficients and coded residuals
};

ALACEncoder::ALACEncoder() = default;

// Only stores the size. The work buffers and the cookie follow it in initializeEncoder, so a
// changed size needs a new initialisation before the next encode.
void ALACEncoder::setFrameSize(std::uint32_t frameSize)
{
    m_frameSize = frameSize;
}

std::int32_t ALACEncoder::initializeEncoder(const ALACAudioFormatDescription& outputFormat)
{
    // Cleared first, so that a refused description leaves encode disabled even if an earlier
    // initialisation had succeeded.
    m_initialized = false;
    const bool supported = outputFormat.formatId == kALACFormatAppleLossless &&
                           outputFormat.channelsPerFrame == kChannelCount &&
                           outputFormat.bitsPerChannel == kBitDepth && outputFormat.sampleRate > 0.0 &&
                           outputFormat.sampleRate < 4294967296.0 && m_frameSize >= 1 &&
                           m_frameSize <= kMaxFrameSize;
    if (!supported)
        return kParamError;

    m_config = ALACSpecificConfig{};
    m_config.frameLength = m_frameSize;
    m_config.compatibleVersion = 0;
    m_config.bitDepth = kBitDepth;
    // These come from the same constants as riceParameters(). A decoder takes them from the
    // cookie, so coder and cookie must change together or the residuals decode wrongly.
    m_config.riceHistoryMultiplier = kHistoryMultiplier;
    m_config.riceInitialHistory = kInitialHistory;
    m_config.riceParameterLimit = kParameterLimit;
    m_config.numChannels = kChannelCount;
    m_config.maxRun = 255;
    m_config.maxFrameBytes = 0;
    m_config.averageBitRate = 0;
    m_config.sampleRate = static_cast<std::uint32_t>(outputFormat.sampleRate);

    for (int channel = 0; channel < kChannelCount; ++channel)
    {
        // Sized for a full frame once, so encode can index up to m_frameSize without resizing;
        // encode rejects longer input.
        m_upper[channel].assign(m_frameSize, 0);
        m_lower[channel].assign(m_frameSize, 0);
        m_mixed[channel].assign(m_frameSize, 0);
        m_residuals[channel].assign(m_frameSize, 0);
    }
    m_trialResiduals.assign(m_frameSize, 0);
    m_interleaved.assign(std::size_t{m_frameSize} * kChannelCount, 0);
    m_initialized = true;
    return kNoError;
}

std::uint32_t ALACEncoder::getMagicCookieSize(std::uint32_t) const
{
    return ALACSpecificConfig::kSize;
}

void ALACEncoder::getMagicCookie(std::uint8_t* cookie, std::uint32_t& ioSize) const
{
    // A null or short buffer gets nothing at all rather than a truncated cookie.
    if (cookie == nullptr || ioSize < ALACSpecificConfig::kSize)
    {
        ioSize = 0;
        return;
    }
    const auto bytes = m_config.toBytes();
    std::memcpy(cookie, bytes.data(), bytes.size());
    ioSize = ALACSpecificConfig::kSize;
}

std::size_t ALACEncoder::getMaxOutputBytes() const
{
    // The uncompressed form with an explicit frame count bounds every packet.
    const std::size_t bits =
        kElementHeaderBits + kFrameCountBits + std::size_t{m_frameSize} * kChannelCount * kBitDepth + kEndBits;
    // At 4096 frames this is 23 + 32 + 262144 + 3 = 262202 bits, or 32776 bytes. The compressed
    // form stays within it too, since encode picks that form only when it is smaller than the
    // uncompressed one.
    return (bits + 7) / 8;
}

std::int32_t ALACEncoder::encode(const ALACAudioFormatDescription& inputFormat, const void* input,
                                 std::uint8_t* output, std::size_t outputCapacity, std::int32_t& ioNumBytes)
{
    const std::int32_t byteCount = ioNumBytes;
    // Zeroed before any check, so every error return reports an empty packet; the input length
    // lives on in byteCount.
    ioNumBytes = 0;
    const bool supportedInput = inputFormat.formatId == kALACFormatLinearPCM &&
                                (inputFormat.formatFlags & kALACFormatFlagIsSignedInteger) != 0 &&
                                inputFormat.channelsPerFrame == kChannelCount &&
                                inputFormat.bitsPerChannel == kBitDepth &&
                                inputFormat.bytesPerFrame == kChannelCount * kBitDepth / 8;
    constexpr std::int32_t frameBytes = kChannelCount * kBitDepth / 8;
    // Input must be whole 8-byte frames and no more than one packet's worth. A short block is
    // allowed and makes writeElementHeader send an explicit frame count. A null input passes only
    // with a length of zero.
    if (!m_initialized || !supportedInput || output == nullptr || byteCount < 0 || byteCount % frameBytes != 0 ||
        static_cast<std::uint32_t>(byteCount / frameBytes) > m_frameSize || (byteCount > 0 && input == nullptr))
        return kParamError;

    const int frameCount = byteCount / frameBytes;
    ALACBitWriter writer(output, outputCapacity);
    if (frameCount == 0)
    {
        // Nothing to carry: the end tag alone.
        writer.write(kElementEnd, 3);
        // Three tag bits and five zero bits make a packet of one byte, 0xE0.
        writer.alignToByte();
        if (writer.hasOverflowed())
            return kBufferTooSmallError;
        ioNumBytes = static_cast<std::int32_t>(writer.getByteCount());
        return kNoError;
    }

    // The copy lets the caller's bytes have any alignment.
    std::memcpy(m_interleaved.data(), input, static_cast<std::size_t>(byteCount));
    splitAndMix(m_interleaved.data(), frameCount);
    // Both calls use m_trialResiduals as scratch space, so they have to run one after the other.
    // Each leaves its winning residuals in its own m_residuals entry.
    const ChannelCoding coding[2] = {chooseChannelCoding(0, frameCount), chooseChannelCoding(1, frameCount)};

    const std::size_t compressedBytes = (compressedBitCount(frameCount, coding) + 7) / 8;
    const std::size_t escapeBytes = (escapeBitCount(frameCount) + 7) / 8;
    // Sizes are compared in whole bytes, and a tie goes to the uncompressed form. If the
    // compressed form is smaller but does not fit, the uncompressed one can't fit either, so the
    // error means that neither does.
    if (compressedBytes < escapeBytes && compressedBytes <= outputCapacity)
        writeCompressed(writer, frameCount, coding);
    else if (escapeBytes <= outputCapacity)
        writeEscape(writer, m_interleaved.data(), frameCount);
    else
        return kBufferTooSmallError;
    // The writers leave out the end tag, although both size functions already count it.
    writer.write(kElementEnd, 3);
    writer.alignToByte();
    if (writer.hasOverflowed())
        return kBufferTooSmallError;
    ioNumBytes = static_cast<std::int32_t>(writer.getByteCount());
    return kNoError;
}

void ALACEncoder::splitAndMix(const std::int32_t* interleaved, int frameCount)
{
    for (int frame = 0; frame < frameCount; ++frame)
    {
        for (int channel = 0; channel < kChannelCount; ++channel)
        {
            const std::int32_t sample = interleaved[frame * kChannelCount + channel];
            // The arithmetic shift rounds down and the lower half is unsigned, so upper * 65536 +
            // lower restores negative samples too: -1 splits into -1 and 65535.
            m_upper[channel][static_cast<std::size_t>(frame)] = sample >> kShiftedBits;
            m_lower[channel][static_cast<std::size_t>(frame)] = static_cast<std::uint16_t>(sample & 0xffff);
        }
    }
    chooseStereoMix(frameCount);
}

// Weighted mid u = right + (mixRes * side) >> mixBits and side v = left - right; mixRes 0 keeps left and
// right apart. The weight whose channels look cheapest to predict wins.
void ALACEncoder::chooseStereoMix(int frameCount)
{
    const auto& left = m_upper[0];
    const auto& right = m_upper[1];
    auto& side = m_mixed[1];
    for (int frame = 0; frame < frameCount; ++frame)
        side[static_cast<std::size_t>(frame)] = left[static_cast<std::size_t>(frame)] - right[static_cast<std::size_t>(frame)];

    const std::int64_t leftCost = predictionCostEstimate(left, frameCount);
    const std::int64_t rightCost = predictionCostEstimate(right, frameCount);
    const std::int64_t sideCost = predictionCostEstimate(side, frameCount);

    int bestMixRes = 0;
    std::int64_t bestCost = leftCost + rightCost;
    std::vector<std::int32_t>& mid = m_mixed[0];
    for (int mixRes = 1; mixRes <= kMaxMixRes; ++mixRes)
    {
        for (int frame = 0; frame < frameCount; ++frame)
        {
            const auto index = static_cast<std::size_t>(frame);
            // With left 100 and right 60 the side is 40, and weights 1 to 4 give mid values of 70,
            // 80, 90 and 100. The bits lost in the shift do no harm: a decoder repeats the same
            // shift on the same side value, subtracts it to get right and adds side to get left.
            mid[index] = right[index] + ((mixRes * side[index]) >> kMixBits);
        }
        const std::int64_t cost = predictionCostEstimate(mid, frameCount) + sideCost;
        // The strict comparison keeps the smaller weight on a tie, and unmixed channels before any
        // mix.
        if (cost < bestCost)
        {
            bestCost = cost;
            bestMixRes = mixRes;
        }
    }

    m_mixRes = bestMixRes;
    // The search leaves mid at the last weight tried, so the winner has to be computed again. At
    // weight 0 the side buffer is overwritten with right, which is why this waits until the search
    // is done.
    for (int frame = 0; frame < frameCount; ++frame)
    {
        const auto index = static_cast<std::size_t>(frame);
        if (m_mixRes == 0)
        {
            mid[index] = left[index];
            side[index] = right[index];
        }
        else
        {
            mid[index] = right[index] + ((m_mixRes * side[index]) >> kMixBits);
        }
    }
}

// Tries each order in full and keeps the one with the fewest bits. A longer predictor must earn
// back its coefficients: order 8 costs 128 bits before the first residual. Ties keep the lower
// order.
ALACEncoder::ChannelCoding ALACEncoder::chooseChannelCoding(int channel, int frameCount)
{
    const std::vector<std::int32_t>& samples = m_mixed[channel];
    ChannelCoding best;
    bool haveBest = false;
    for (const int order : kPredictorOrders)
    {
        ChannelCoding candidate;
        candidate.order = order;
        if (order > 0)
            candidate.quantShift = ALACCoefficientEstimator::estimate(samples.data(), frameCount, order,
                                                                      candidate.coefficientsByLag.data());
        // A refused order leaves unusable residuals in the scratch buffer; skipping it is enough,
        // as the next trial overwrites them.
        if (!ALACAdaptivePredictor::computeResiduals(samples.data(), frameCount, kCodedBits,
                                                     candidate.coefficientsByLag.data(), order,
                                                     candidate.quantShift, m_trialResiduals.data()))
            continue;
        candidate.bitCount = 16 * static_cast<std::size_t>(order) + riceBitCount(m_trialResiduals, frameCount);
        if (!haveBest || candidate.bitCount < best.bitCount)
        {
            best = candidate;
            haveBest = true;
            // Swapping keeps the winner's residuals without a copy and gives the old buffer to the
            // next trial. Both have the full frame length, so either can play either role.
            m_residuals[channel].swap(m_trialResiduals);
        }
    }
    return best; // order 0 never fails, so there is always one
}

// Must add up exactly what writeCompressed sends plus the end tag, because encode chooses the form
// and checks the capacity from this number before writing.
std::size_t ALACEncoder::compressedBitCount(int frameCount, const ChannelCoding (&coding)[2]) const
{
    std::size_t bits = kElementHeaderBits + kEndBits + 16; // header, end tag, mix shift and weight
    if (static_cast<std::uint32_t>(frameCount) != m_frameSize)
        bits += kFrameCountBits;
    bits += static_cast<std::size_t>(frameCount) * kChannelCount * kShiftedBits;
    // The 16 bits are the channel's fixed fields, 4 + 4 + 3 + 5; its bitCount already holds the
    // coefficients and residuals.
    for (const ChannelCoding& channel : coding)
        bits += 16 + channel.bitCount;
    return bits;
}

// For a full packet of 4096 frames this is 23 + 3 + 262144 = 262170 bits, or 32772 bytes.
std::size_t ALACEncoder::escapeBitCount(int frameCount) const
{
    std::size_t bits = kElementHeaderBits + kEndBits + static_cast<std::size_t>(frameCount) * kChannelCount * kBitDepth;
    if (static_cast<std::uint32_t>(frameCount) != m_frameSize)
        bits += kFrameCountBits;
    return bits;
}

template <typename Sink>
void ALACEncoder::writeElementHeader(Sink& sink, int frameCount, bool escaped) const
{
    const bool partial = static_cast<std::uint32_t>(frameCount) != m_frameSize;
    sink.write(kElementChannelPair, 3);
    sink.write(0, 4);  // element instance tag
    sink.write(0, 12); // unused
    // The shift field also stays set in the uncompressed form, whose readers ignore it there; some readers
    // refuse 32-bit channel pairs whose header names no shift at all.
    sink.write((partial ? 8U : 0U) | (static_cast<std::uint32_t>(kShiftedBits / 8) << 1) | (escaped ? 1U : 0U), 4);
    if (partial)
        sink.write(static_cast<std::uint32_t>(frameCount), 32);
}

// The order is fixed: the parameters of both channels, then the lower halves interleaved by frame,
// then each channel's residuals as one run. Expects the mix, m_lower and m_residuals to come from
// the same block as coding.
template <typename Sink>
void ALACEncoder::writeCompressed(Sink& sink, int frameCount, const ChannelCoding (&coding)[2]) const
{
    writeElementHeader(sink, frameCount, false);
    sink.write(kMixBits, 8);
    sink.write(static_cast<std::uint32_t>(m_mixRes), 8);
    for (const ChannelCoding& channel : coding)
    {
        sink.write(0, 4); // prediction mode: one adaptive FIR pass
        sink.write(static_cast<std::uint32_t>(channel.quantShift), 4);
        sink.write(kChannelHistoryFactor, 3);
        sink.write(static_cast<std::uint32_t>(channel.order), 5);
        // These are the start values from before any adaptation, which a decoder needs to repeat
        // the same adaptation. The cast keeps a negative coefficient's 16-bit pattern.
        for (int tap = 0; tap < channel.order; ++tap)
            sink.write(static_cast<std::uint16_t>(channel.coefficientsByLag[static_cast<std::size_t>(tap)]), 16);
    }
    for (int frame = 0; frame < frameCount; ++frame)
        for (int channel = 0; channel < kChannelCount; ++channel)
            sink.write(m_lower[channel][static_cast<std::size_t>(frame)], kShiftedBits);
    for (int channel = 0; channel < kChannelCount; ++channel)
        ALACRiceCoder::encode(m_residuals[channel].data(), frameCount, riceParameters(), sink);
}

// Sends the samples as they came in, left and right alternating, without the mix or the split.
template <typename Sink>
void ALACEncoder::writeEscape(Sink& sink, const std::int32_t* interleaved, int frameCount) const
{
    writeElementHeader(sink, frameCount, true);
    for (int index = 0; index < frameCount * kChannelCount; ++index)
        sink.write(static_cast<std::uint32_t>(interleaved[index]), kBitDepth);
}
