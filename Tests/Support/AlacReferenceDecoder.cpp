/*
 * Feeds Apple Lossless packets to libavcodec and returns the samples interleaved. The constructor
 * creates the frame and the packet only after the codec has opened; if that fails the context
 * stays null, and decode then returns nothing. The log level it changes applies to the whole
 * process, so the lifetimes of several decoders should nest.
 */
#include "Support/AlacReferenceDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <cstring>

namespace Quorvin::Test
{
namespace
{
// libavcodec takes the record wrapped in its container atom: size, "alac", version 0.
constexpr std::size_t kAtomHeaderSize = 12;
} // namespace

AlacReferenceDecoder::AlacReferenceDecoder(const std::vector<std::uint8_t>& cookie)
    : m_previousLogLevel(av_log_get_level())
{
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ALAC);
    if (codec == nullptr)
        return;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    const std::size_t size = kAtomHeaderSize + cookie.size();
    // libavcodec requires zeroed padding behind the record. The memory has to come from its own
    // allocator because the context frees it.
    auto* extradata = static_cast<std::uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    // Only the lowest byte of the big-endian size is filled, which is enough for totals up to 255:
    // a 24-byte cookie makes 12 + 24 = 36.
    const std::uint8_t header[kAtomHeaderSize] = {0, 0, 0, static_cast<std::uint8_t>(size), 'a', 'l', 'a', 'c',
                                                  0, 0, 0, 0};
    std::memcpy(extradata, header, kAtomHeaderSize);
    std::memcpy(extradata + kAtomHeaderSize, cookie.data(), cookie.size());
    context->extradata = extradata;
    context->extradata_size = static_cast<int>(size);
    context->thread_count = 1;
    if (avcodec_open2(context, codec, nullptr) < 0)
    {
        // This also frees extradata.
        avcodec_free_context(&context);
        return;
    }
    m_context = context;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
}

AlacReferenceDecoder::~AlacReferenceDecoder()
{
    // These calls accept null pointers, so an object whose codec did not open can be destroyed
    // too.
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
    av_log_set_level(m_previousLogLevel);
}

std::optional<std::vector<std::int32_t>> AlacReferenceDecoder::decode(const std::uint8_t* packet, std::size_t size)
{
    if (m_context == nullptr || av_new_packet(m_packet, static_cast<int>(size)) < 0)
        return std::nullopt;
    // The packet is copied because av_new_packet provides the padding that the decoder needs
    // behind the data.
    std::memcpy(m_packet->data, packet, size);
    const int sent = avcodec_send_packet(m_context, m_packet);
    // The packet can be released at once, whether or not it was accepted, since the decoder holds
    // its own reference to what it took.
    av_packet_unref(m_packet);
    if (sent < 0)
        return std::nullopt;

    std::vector<std::int32_t> samples;
    while (avcodec_receive_frame(m_context, m_frame) == 0)
    {
        // The cast below relies on 32-bit samples with one plane per channel. The loops turn two
        // planes into left 0, right 0, left 1, right 1.
        if (m_frame->format != AV_SAMPLE_FMT_S32P)
            return std::nullopt;
        const int channels = m_frame->ch_layout.nb_channels;
        for (int frame = 0; frame < m_frame->nb_samples; ++frame)
            for (int channel = 0; channel < channels; ++channel)
                samples.push_back(reinterpret_cast<const std::int32_t*>(m_frame->extended_data[channel])[frame]);
        av_frame_unref(m_frame);
    }
    return samples;
}
} // namespace Quorvin::Test
