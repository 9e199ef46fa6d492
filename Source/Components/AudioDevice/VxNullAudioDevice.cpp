/*
 * Simulates an audio device with a render thread that runs from open to close, whether or not a
 * callback is set. start and stop only swap the callback; without one the thread renders silence
 * and still counts samples. Three mutexes separately guard the callback, the progress with the
 * stop request, and the capture; the render thread takes them one after another, never nested.
 * Callers follow the progress through two condition variables.
 */
#include "Components/AudioDevice/VxNullAudioDevice.h"

#include <algorithm>

namespace VX::Audio
{
namespace
{
constexpr int nullDeviceOutputCount = 2;
constexpr int nullDeviceDefaultBufferSize = 512;
// A render thread that fell further behind than this (a busy machine) starts afresh instead of catching up.
constexpr std::chrono::milliseconds nullDeviceMaximumLag{200};
} // namespace

VxNullAudioDevice::VxNullAudioDevice()
    : juce::AudioIODevice(deviceName, typeName)
{
}

VxNullAudioDevice::~VxNullAudioDevice()
{
    close();
}

juce::StringArray VxNullAudioDevice::getOutputChannelNames()
{
    return {"Left", "Right"};
}

juce::StringArray VxNullAudioDevice::getInputChannelNames()
{
    return {};
}

juce::Array<double> VxNullAudioDevice::getAvailableSampleRates()
{
    return {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
}

juce::Array<int> VxNullAudioDevice::getAvailableBufferSizes()
{
    return {64, 128, 256, 512, 1024, 2048, 4096};
}

int VxNullAudioDevice::getDefaultBufferSize()
{
    return nullDeviceDefaultBufferSize;
}

juce::String VxNullAudioDevice::open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                     double sampleRate, int bufferSizeSamples)
{
    // Comes before the checks, so a refused open also leaves the device closed.
    close();
    m_last_error.clear();
    if (!inputChannels.isZero())
        m_last_error = "The null device has no inputs.";
    else if (!getAvailableSampleRates().contains(sampleRate))
        m_last_error = "Sample rate not supported: " + juce::String(sampleRate);
    else if (bufferSizeSamples <= 0)
        m_last_error = "Block size not supported: " + juce::String(bufferSizeSamples);
    if (m_last_error.isNotEmpty())
        return m_last_error;

    m_sample_rate = sampleRate;
    m_buffer_size = bufferSizeSamples;
    m_active_outputs = outputChannels;
    // Drops channels the device does not have: with bits 0 to 3 requested, the range starts at 2
    // and is 2 long, leaving bits 0 and 1. For two or fewer channels the length is 0.
    m_active_outputs.setRange(nullDeviceOutputCount,
                              std::max(0, m_active_outputs.getHighestBit() + 1 - nullDeviceOutputCount), false);
    m_render_buffer.setSize(m_active_outputs.countNumberOfSetBits(), m_buffer_size);
    {
        std::lock_guard lock(m_progress_mutex);
        m_rendered_samples = 0;
        // Still true after an earlier close; left so, the new thread would end after its first
        // block.
        m_stop_requested = false;
        m_open = true;
    }
    // Started last, because the thread reads the rate, block size and buffer without a lock.
    m_thread = std::thread([this] { run(); });
    return {};
}

void VxNullAudioDevice::close()
{
    // The callback is detached and told of the stop while the render thread is still running.
    stop();
    {
        std::lock_guard lock(m_progress_mutex);
        if (!m_open)
            return;
        m_stop_requested = true;
        m_open = false;
    }
    // Wakes the render thread from its pause between blocks, and also callers of
    // waitForRenderedSamples, who then see the closed device.
    m_progress_changed.notify_all();
    // Joined outside the lock, since the thread needs that mutex to see the stop request and
    // leave.
    if (m_thread.joinable())
        m_thread.join();
}

bool VxNullAudioDevice::isOpen()
{
    std::lock_guard lock(m_progress_mutex);
    return m_open;
}

void VxNullAudioDevice::start(juce::AudioIODeviceCallback* callback)
{
    if (callback == nullptr || !isOpen())
        return;
    // Called before the callback is stored, so no block reaches it until it has prepared itself.
    callback->audioDeviceAboutToStart(this);
    std::lock_guard lock(m_callback_mutex);
    m_callback = callback;
}

void VxNullAudioDevice::stop()
{
    juce::AudioIODeviceCallback* previous = nullptr;
    {
        std::lock_guard lock(m_callback_mutex);
        // Waits for a block in progress, as the render thread holds this mutex during the whole
        // callback. A callback must therefore not call start, stop or isPlaying while rendering.
        std::swap(previous, m_callback);
    }
    // Told after the lock is released, so the callback may query the device here.
    if (previous != nullptr)
        previous->audioDeviceStopped();
}

bool VxNullAudioDevice::isPlaying()
{
    std::lock_guard lock(m_callback_mutex);
    return m_callback != nullptr;
}

juce::String VxNullAudioDevice::getLastError()
{
    return m_last_error;
}

int VxNullAudioDevice::getCurrentBufferSizeSamples()
{
    return m_buffer_size;
}

double VxNullAudioDevice::getCurrentSampleRate()
{
    return m_sample_rate;
}

int VxNullAudioDevice::getCurrentBitDepth()
{
    return 32;
}

juce::BigInteger VxNullAudioDevice::getActiveOutputChannels() const
{
    return m_active_outputs;
}

juce::BigInteger VxNullAudioDevice::getActiveInputChannels() const
{
    return {};
}

int VxNullAudioDevice::getOutputLatencyInSamples()
{
    return 0;
}

int VxNullAudioDevice::getInputLatencyInSamples()
{
    return 0;
}

std::int64_t VxNullAudioDevice::getRenderedSampleCount() const
{
    std::lock_guard lock(m_progress_mutex);
    return m_rendered_samples;
}

bool VxNullAudioDevice::waitForRenderedSamples(std::int64_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_progress_mutex);
    m_progress_changed.wait_for(lock, timeout, [&] { return m_rendered_samples >= count || !m_open; });
    // Compared again because closing ends the wait too. The count survives a close, so a total
    // already reached still answers true.
    return m_rendered_samples >= count;
}

void VxNullAudioDevice::startCapture(int numSamples)
{
    std::lock_guard lock(m_capture_mutex);
    // The channel count is taken from the device as it is open now; a negative length becomes 0,
    // which counts as complete at once.
    m_capture.setSize(m_render_buffer.getNumChannels(), std::max(0, numSamples));
    m_capture.clear();
    m_capture_filled = 0;
}

bool VxNullAudioDevice::waitForCapture(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_capture_mutex);
    return m_capture_changed.wait_for(lock, timeout, [this] { return m_capture_filled >= m_capture.getNumSamples(); });
}

juce::AudioBuffer<float> VxNullAudioDevice::getCapture() const
{
    std::lock_guard lock(m_capture_mutex);
    return m_capture;
}

void VxNullAudioDevice::run()
{
    const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(m_buffer_size / m_sample_rate));
    // Deadlines advance by the block length (512 samples at 48000 Hz: about 10.7 ms) from this
    // start, so late wake-ups do not add up.
    auto deadline = std::chrono::steady_clock::now();
    for (;;)
    {
        renderBlock();
        {
            std::unique_lock lock(m_progress_mutex);
            m_rendered_samples += m_buffer_size;
            m_progress_changed.notify_all();
            const auto now = std::chrono::steady_clock::now();
            deadline += blockDuration;
            // A thread 150 ms late renders blocks without pausing until it has caught up; one 250
            // ms late drops the backlog.
            if (deadline < now - nullDeviceMaximumLag)
                deadline = now;
            // The condition variable is also notified for progress, so the predicate decides
            // whether the wake-up means stop.
            if (m_progress_changed.wait_until(lock, deadline, [this] { return m_stop_requested; }))
                return;
        }
    }
}

void VxNullAudioDevice::renderBlock()
{
    {
        std::lock_guard lock(m_callback_mutex);
        if (m_callback != nullptr)
        {
            // The buffer is not cleared beforehand: a callback has to write every sample, or the
            // previous block remains.
            m_callback->audioDeviceIOCallbackWithContext(nullptr, 0, m_render_buffer.getArrayOfWritePointers(),
                                                         m_render_buffer.getNumChannels(), m_buffer_size, {});
        }
        else
        {
            // Keeps a running capture from repeating the last block after a stop.
            m_render_buffer.clear();
        }
    }
    captureBlock(m_buffer_size);
}

void VxNullAudioDevice::captureBlock(int numSamples)
{
    {
        std::lock_guard lock(m_capture_mutex);
        // Takes only what is still missing: a capture of 1000 samples gets 512 from the first
        // block of 512 and 488 from the second. Later blocks find nothing to copy and return
        // without notifying.
        const int count = std::min(numSamples, m_capture.getNumSamples() - m_capture_filled);
        if (count <= 0)
            return;
        for (int channel = 0; channel < m_capture.getNumChannels(); ++channel)
            m_capture.copyFrom(channel, m_capture_filled, m_render_buffer, channel, 0, count);
        m_capture_filled += count;
    }
    m_capture_changed.notify_all();
}
} // namespace VX::Audio
