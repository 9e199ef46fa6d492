#pragma once

#include "SignalProcessing/Common/VxAudioProcessorChain.h"
#include "SignalProcessing/Common/VxGrooveBuffer.h"
#include "SignalProcessing/Layout/VxLookAheadControl.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VX::ThreadPool
{
class VxJobControlObject;
}

namespace VX::SignalProcessing
{
// The lathe and pitch-computer pairing a layout is made for.
enum class VxGrooveLayoutModel : std::int32_t
{
    VMS80 = 0,
    Pitch18 = 1,
    Kestrane = 2
};

// The settings a layout reads, as plain values (mm, mm per revolution, dB, cm/s, s), with the project sample
// rate. The groove processing fills them from the project settings when it starts a side's layout.
struct VxGrooveLayoutSettings
{
    double sampleRate = -1.0;
    bool thirtyThreeRpm = true;

    double inputSensitivity = 0.0;
    double peakVelocity = 8.0;

    bool automationEnabled = false;
    double minLand = 0.02;
    double minDepthReduction = 0.0;
    double verticalOffset = 0.0;
    double lateralOffset = 0.0;

    double leadInStartDiameter = 300.0;
    double leadInEndDiameter = 292.0;
    double audioEndDiameter = 120.0;
    double lockOutDiameter = 106.0;

    double basicWidth = 0.06;
    double secondWidth = 0.1;
    bool safetyGroove = true;
    bool leadInSecondWidth = true;
    bool markerSecondWidth = true;
    bool leadOutSecondWidth = false;
    double leadInPitch = 1.0;
    double markerPitch = 1.0;
    double leadOutPitch = 4.0;
    double leadInRevolutions = 2.0;
    double markerTime = 1.0;

    bool debugBypassPreProcessing = false;
    bool debugWriteGrooveFragment = false;
    double debugGrooveStartDiameter = 290.0;
    double debugGroovePitch = 0.1;
    int debugGrooveCount = 10;
};

// One track of the side: its stereo audio (at least sampleCount samples) and a maker of its effect chain.
struct VxGrooveLayoutTrack
{
    const juce::AudioBuffer<float>* audio = nullptr;
    int sampleCount = 0;
    std::function<VxAudioProcessorChain()> createProcessors;
};

// The side being laid out: its label, its tracks in order and its effect chain. Its audio is what the tracks hold.
struct VxGrooveLayoutSide
{
    std::string label;
    std::vector<VxGrooveLayoutTrack> tracks;
    std::function<VxAudioProcessorChain()> createProcessors;
};

// Lays out the groove of one side into its groove buffer: safety groove, lead-in, the excursions of the
// tracks' audio, depth with second-width zones, pitch with marker bands, the radius, the lead-out to the
// lock-out groove and the share of the program area used. A layout object serves one call of createLayout.
class VxGrooveLayout
{
public:
    VxGrooveLayout(VxGrooveLayoutModel model, const VxGrooveLayoutSettings& settings, const VxGrooveLayoutSide& side,
                   Data::VxGrooveBuffer& buffer);

    // Runs the whole layout. A cancelled job leaves an empty buffer; a groove running past the audio end
    // diameter raises the layout overrun (350) and keeps the radius of the audio part without a lead-out.
    // Settings that describe no groove the layout can hold (an unset sample rate, a value that is not finite, a
    // pitch or peak velocity not above 0, a spiral of absurd length) raise the same error with an empty buffer
    // before anything is allocated; track audio shorter than its track's count raises a logic error.
    void createLayout(ThreadPool::VxJobControlObject& control);

    // The share of the program area the groove uses, from 0 to 1; 0 until a layout has finished.
    double getUsedCapacity() const { return m_used_capacity; }

    void processAudioGroove(int firstSample);
    static VxAudioProcessorChain makeGrooveChain(double sampleRate);
    static void processGrooveChannels(std::array<VxAudioProcessorChain, 2>& chains, float* const* channels,
                                      int numSamples);
    void processGrooveDepth(int safety, int leadIn, int audio, int marker);
    void processGrooveLayout(int safety, int leadIn, int audio, int marker);
    void processLeadOut();

    void setDepth(int firstSample, int count, double value);
    void addDepth(int firstSample, int count, double value, bool fadeIn, bool fadeOut);
    void setPitch(int firstSample, int count, double value, bool rampFromPrevious, bool fadeOut);
    void addMarkerPitch(int firstSample, int count, double value);
    void applyDepthControl(int count, double minDepth);
    void applyPitchControl(int firstSample, int count, double minLand);
    void clearLayout();

    double getSecondsPerRevolution() const;
    std::int32_t getSamplesPerRevolution() const;
    int getLeadInSamples() const;
    int getSafetySamples() const;
    float getStartRadius() const;
    int getMarkerSamples() const;

private:
    bool isFragmentMode() const;
    bool isBuildable() const;
    void raiseLayoutOverrun(double usage) const;
    std::int64_t getAudioSamples() const;
    double getExcursionScale() const;
    double getLeadInRevolutions() const;
    double getLeadOutReserveRevolutions() const;
    int getLeadOutReserve() const;
    int getFragmentSamples() const;
    int getRampLength(int count) const;
    std::vector<int> getMarkerBandEnds(int firstAudioSample) const;
    bool isRangeValid(int firstSample, int count) const;
    VxLookAheadGains getLookAheadGains() const;
    void processFragmentLeadOut();
    std::string getLeadOutFunctionName() const;
    bool verifyInputs() const;

    VxGrooveLayoutModel m_model;
    const VxGrooveLayoutSettings& m_settings;
    const VxGrooveLayoutSide& m_side;
    Data::VxGrooveBuffer& m_buffer;
    double m_used_capacity = 0.0;
};

// The three pairings of lathe model and pitch computer.
class VxGrooveLayoutVMS80 : public VxGrooveLayout
{
public:
    VxGrooveLayoutVMS80(const VxGrooveLayoutSettings& settings, const VxGrooveLayoutSide& side,
                        Data::VxGrooveBuffer& buffer)
        : VxGrooveLayout(VxGrooveLayoutModel::VMS80, settings, side, buffer)
    {
    }
};

class VxGrooveLayoutPitch18 : public VxGrooveLayout
{
public:
    VxGrooveLayoutPitch18(const VxGrooveLayoutSettings& settings, const VxGrooveLayoutSide& side,
                          Data::VxGrooveBuffer& buffer)
        : VxGrooveLayout(VxGrooveLayoutModel::Pitch18, settings, side, buffer)
    {
    }
};

class VxGrooveLayoutKestrane : public VxGrooveLayout
{
public:
    VxGrooveLayoutKestrane(const VxGrooveLayoutSettings& settings, const VxGrooveLayoutSide& side,
                           Data::VxGrooveBuffer& buffer)
        : VxGrooveLayout(VxGrooveLayoutModel::Kestrane, settings, side, buffer)
    {
    }
};
} // namespace VX::SignalProcessing
