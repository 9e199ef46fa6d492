#pragma once

namespace VX::Lifecycle
{
// The rate of "no project sample rate", also as a project's documents store it.
inline constexpr double NoProjectSampleRate = -1.0;

// The process-wide project sample rate in Hz, or -1.0 while none is set. Read from any thread without a lock.
double getProjectSampleRate();

// Whether the rate is one of the supported sample rates of the configuration (item 11); false without one.
bool isSupportedSampleRate(double sampleRate);

// Stores the rate when it is one of the supported sample rates of the configuration (item 11), posts
// ProjectSampleRateChanged while the message handler runs and answers true, also when the rate is unchanged;
// any other rate, or no configuration, changes nothing and answers false.
bool setProjectSampleRate(double sampleRate);

// Back to "no project sample rate" (-1.0); nothing is announced.
void clearProjectSampleRate();
} // namespace VX::Lifecycle
