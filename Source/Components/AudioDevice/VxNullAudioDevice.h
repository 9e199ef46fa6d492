#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace VX::Audio
{
// An output device without hardware: two output channels, no inputs, the project sample rates. While open,
// a thread of its own calls the started callback one block at a time at the pace the sample rate gives
// and discards what it renders, except for the stretch a caller asked to capture.
class VxNullAudioDevice : public juce::AudioIODevice
{
public:
    static constexpr const char* typeName = "Null";
    static constexpr const char* deviceName = "Null Output";

    VxNullAudioDevice();
    ~VxNullAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;

    // Refuses inputs, a rate it does not offer and a non-positive block size.
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                      double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override;
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override;
    juce::String getLastError() override;

    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override;
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override;

    // Samples rendered since the device was opened.
    std::int64_t getRenderedSampleCount() const;
    // Waits until at least that many samples have been rendered since opening; false after the time-out
    // or when the device is closed meanwhile.
    bool waitForRenderedSamples(std::int64_t count, std::chrono::milliseconds timeout);

    // Keeps the next numSamples samples that the callback renders, from the start of the next block on.
    void startCapture(int numSamples);
    // Waits until the capture is complete; false after the time-out.
    bool waitForCapture(std::chrono::milliseconds timeout);
    // The captured samples, one channel per active output channel; complete once waitForCapture said so.
    juce::AudioBuffer<float> getCapture() const;

private:
    void run();
    void renderBlock();
    void captureBlock(int numSamples);

    // Open state; changed only while the render thread is not running.
    double m_sample_rate = 0.0;
    int m_buffer_size = 0;
    juce::BigInteger m_active_outputs;
    juce::String m_last_error;
    juce::AudioBuffer<float> m_render_buffer;

    // The callback, guarded so that stop returns only after the block in progress has ended.
    std::mutex m_callback_mutex;
    juce::AudioIODeviceCallback* m_callback = nullptr;

    // Render progress and the stop request of the render thread.
    mutable std::mutex m_progress_mutex;
    std::condition_variable m_progress_changed;
    std::int64_t m_rendered_samples = 0;
    bool m_stop_requested = false;
    bool m_open = false;

    mutable std::mutex m_capture_mutex;
    std::condition_variable m_capture_changed;
    juce::AudioBuffer<float> m_capture;
    int m_capture_filled = 0;

    std::thread m_thread;
};
} // namespace VX::Audio
