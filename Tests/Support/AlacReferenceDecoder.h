#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Quorvin::Test
{
// Decodes Apple Lossless packets with the system's libavcodec: an implementation independent of ours that
// the encoder's output must satisfy. Quietens libavcodec's log while it lives and restores its level.
class AlacReferenceDecoder
{
public:
    // cookie: the 24-byte decoder set-up record.
    explicit AlacReferenceDecoder(const std::vector<std::uint8_t>& cookie);
    ~AlacReferenceDecoder();

    AlacReferenceDecoder(const AlacReferenceDecoder&) = delete;
    AlacReferenceDecoder& operator=(const AlacReferenceDecoder&) = delete;

    bool isOpen() const { return m_context != nullptr; }

    // The interleaved samples of one packet (empty for a packet without frames), or nothing when libavcodec
    // refuses the packet.
    std::optional<std::vector<std::int32_t>> decode(const std::uint8_t* packet, std::size_t size);

private:
    int m_previousLogLevel;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
};
} // namespace Quorvin::Test
