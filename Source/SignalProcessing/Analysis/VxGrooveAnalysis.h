#pragma once

#include "Components/ProjectData/Issues/VxIssueContainer.h"
#include "Components/ProjectData/Sides/VxGrooveAnalysisWindow.h"

#include <array>

namespace VX::Data
{
class VxProjectSettings;
class VxSide;
} // namespace VX::Data

namespace VX::ThreadPool
{
class VxJobControlObject;
}

namespace VX::SignalProcessing
{
class VxIGrooveProcessingProject;

// Condenses a side's laid-out groove into windows of one millisecond (narrowest width, largest depth,
// highest stereo stylus velocity, narrowest land towards the hub, mean radius) and turns the windows inside
// the program that pass the warning thresholds into the side's issues, merging violations close in time.
// Issues can be regenerated from the windows alone, without touching the groove.
class VxGrooveAnalysis
{
public:
    VxGrooveAnalysis(Data::VxSide& side, const Data::VxProjectSettings& settings,
                     const VxIGrooveProcessingProject& project);

    // Replaces the side's windows and its groove summary (the same values, one point per window, for the
    // record view). Without a project sample rate of at least 1 kHz there is no window
    // length: the logic error (206) is raised and both stay empty.
    void buildAnalysisWindows(ThreadPool::VxJobControlObject& control);
    // Rebuilds the side's four issue lists from its windows, unless the analysis is up to date.
    void generateIssues(ThreadPool::VxJobControlObject& control);

    // The merge distance of the parameter in samples; 0 with a failed assertion for an unknown parameter.
    int getIssueClusterDistance(Data::VxAnalysisParameter parameter) const;
    int getSamplesPerStep() const { return m_samples_per_step; }
    // The project sample rate times the analysis window time, truncated: 48 at 48 kHz.
    static int getSamplesPerMillisecond();

    void addWidthIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window, float weight);
    void addDepthIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window, float weight);
    void addLandIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window, float weight);
    void addVelocityIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window, float weight);

private:
    struct ViolatingWindow
    {
        Data::VxAnalysisParameter parameter;
        Data::VxIssueFix fix;
        Data::VxIssueLevel level;
        float value;
        std::int32_t peakSample;
        bool smallerIsWorse;
    };

    void addIssue(Data::VxIssueList& issues, const Data::VxGrooveAnalysisWindow& window,
                  const ViolatingWindow& violation, float weight);
    bool verifyWindowLength() const;
    void cacheClusterDistances();
    void shiftIssuesToAudioStart(Data::VxIssueMap& issues) const;

    int m_samples_per_step = 0;
    Data::VxSide& m_side;
    const Data::VxProjectSettings& m_settings;
    const VxIGrooveProcessingProject& m_project;
    std::array<int, 4> m_cluster_distances{};
};
} // namespace VX::SignalProcessing
