// Encoding speed of the Apple Lossless encoder, per packet of 4,096 frames, for white noise (which ends in the
// uncompressed form) and for music-like input (a few partials with slow vibrato, tremolo and a little
// noise); and of the whole lossless sample format write, conversion included. items_per_second counts
// samples (two per frame).

#include "ALACEncoder.h"
#include "Components/FileHandlers/VxLosslessAudioFormat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int kFrames = 4096;
// 16 packets of 4,096 frames are 65,536 frames, about 1.37 seconds at 48 kHz.
constexpr int kPackets = 16;

// One sample of the test signal, computed from channel and frame alone, so each run gets the same
// input. The channel only shifts phases, which makes left and right similar but not equal. The
// partial amplitudes add up to 0.83 and the tremolo stays between 0.2 and 1, so the result lies
// within -0.83 and 0.83.
double musicLike(int channel, int frame)
{
    const double time = frame / 48000.0;
    const double vibrato = 1.0 + 0.003 * std::sin(6.283185307179586 * 5.0 * time);
    const double tremolo = 0.6 + 0.4 * std::sin(6.283185307179586 * 0.7 * time + channel);
    double value = 0.0;
    const double partials[][2] = {{110.0, 0.4}, {220.0, 0.2}, {330.0, 0.12}, {587.3, 0.08}, {1244.5, 0.03}};
    for (const auto& [frequency, amplitude] : partials)
        value += amplitude * std::sin(6.283185307179586 * frequency * vibrato * time + 0.3 * channel);
    return tremolo * value;
}

std::vector<std::int32_t> interleavedNoise()
{
    std::mt19937 engine(3);
    std::vector<std::int32_t> samples(static_cast<std::size_t>(kFrames) * kPackets * 2);
    // Each 32-bit output of the engine is taken as a signed sample, so the noise spans the full
    // range; the fixed seed repeats it in every run.
    for (auto& sample : samples)
        sample = static_cast<std::int32_t>(engine());
    return samples;
}

std::vector<std::int32_t> interleavedMusic()
{
    std::mt19937 engine(5);
    std::normal_distribution<double> hiss(0.0, 1.0e-4);
    std::vector<std::int32_t> samples(static_cast<std::size_t>(kFrames) * kPackets * 2);
    // The factor 0.9 brings the tones to a peak of at most about 0.75 of full scale, which leaves
    // ample room for the hiss before the conversion to 32 bits could overflow.
    for (int frame = 0; frame < kFrames * kPackets; ++frame)
        for (int channel = 0; channel < 2; ++channel)
            samples[2 * static_cast<std::size_t>(frame) + channel] =
                static_cast<std::int32_t>(std::lround((musicLike(channel, frame) + hiss(engine)) * 2147483647.0 * 0.9));
    return samples;
}

void encodePackets(benchmark::State& state, const std::vector<std::int32_t>& samples)
{
    ALACEncoder encoder;
    // Set before initializeEncoder and getMaxOutputBytes, because the room a packet needs depends
    // on the frame size.
    encoder.setFrameSize(kFrames);
    const ALACAudioFormatDescription output{48000.0, kALACFormatAppleLossless, kALACFormatFlag32BitSourceData, 0,
                                            kFrames, 0, 2, 32, 0};
    // Interleaved stereo PCM: two channels of 4 bytes make 8 bytes per frame, with one frame per
    // packet.
    const ALACAudioFormatDescription input{48000.0, kALACFormatLinearPCM,
                                           kALACFormatFlagIsSignedInteger | kALACFormatFlagIsPacked, 8, 1, 8, 2, 32, 0};
    if (encoder.initializeEncoder(output) != ALACEncoder::kNoError)
    {
        state.SkipWithError("encoder set-up failed");
        return;
    }
    std::vector<std::uint8_t> packet(encoder.getMaxOutputBytes());
    std::size_t packetBytes = 0;
    for (auto _ : state)
    {
        for (int index = 0; index < kPackets; ++index)
        {
            // Carries the input size into encode (4,096 frames of 8 bytes, 32,768) and the size of
            // the encoded packet out of it, so it must be set anew for each packet.
            std::int32_t bytes = kFrames * 8;
            encoder.encode(input, samples.data() + static_cast<std::size_t>(index) * kFrames * 2, packet.data(),
                           packet.size(), bytes);
            packetBytes += static_cast<std::size_t>(bytes);
            benchmark::DoNotOptimize(packet.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kPackets * 2);
    // Encoded bytes over input bytes, summed over all iterations; a value near 1 means that
    // nothing was gained.
    state.counters["compressed/uncompressed"] =
        static_cast<double>(packetBytes) / (static_cast<double>(state.iterations()) * kFrames * kPackets * 8);
}

void EncodeWhiteNoise(benchmark::State& state)
{
    encodePackets(state, interleavedNoise());
}

void EncodeMusicLike(benchmark::State& state)
{
    encodePackets(state, interleavedMusic());
}

// The stream and the writer are made inside the loop, so their creation is timed too. The input
// lacks the hiss that interleavedMusic adds.
void WriteLosslessMusicLike(benchmark::State& state)
{
    juce::AudioBuffer<double> buffer(2, kFrames * kPackets);
    for (int channel = 0; channel < 2; ++channel)
        for (int frame = 0; frame < kFrames * kPackets; ++frame)
            buffer.setSample(channel, frame, musicLike(channel, frame));
    for (auto _ : state)
    {
        juce::MemoryOutputStream stream;
        auto writer = VxLosslessAudioFormat::createWriterFor(&stream, 48000.0);
        benchmark::DoNotOptimize(writer->write(buffer, kFrames * kPackets));
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kPackets * 2);
}
} // namespace

BENCHMARK(EncodeWhiteNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeMusicLike)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLosslessMusicLike)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
