#pragma once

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
// Renders a side's analog preview: what a playback stylus picks up from the laid-out groove. The wall
// excursions of the audio region are differentiated into velocities, scaled by the lathe's peak velocity and
// input sensitivity, then de-emphasised (RIAA), DC-blocked and limited into the side's preview buffer.
class VxGroovePreview
{
public:
    VxGroovePreview(Data::VxSide& side, const Data::VxProjectSettings& settings);

    // Without a project sample rate there is nothing to render at: the logic error (206) is raised and
    // the preview stays as it was.
    void process(ThreadPool::VxJobControlObject& control);
    void traceGroove(ThreadPool::VxJobControlObject& control);
    void applyPlaybackChain(ThreadPool::VxJobControlObject& control);

    // The factor from an excursion step (mm per sample) to the preview signal.
    double getTraceFactor() const;

private:
    Data::VxSide& m_side;
    const Data::VxProjectSettings& m_settings;
    double m_sample_rate = 0.0;
};
} // namespace VX::SignalProcessing
