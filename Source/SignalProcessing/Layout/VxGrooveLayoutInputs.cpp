/*
 * Translates project data into the plain inputs the groove layout works on. One part maps a lathe
 * and pitch computer pair to a layout model, with a single function holding the table and the
 * others asking it. The other part copies the project settings into a value struct and builds a
 * view of a side. The settings are a snapshot, so later edits to the project do not reach them,
 * while the side's view keeps pointers and references into the live side and tracks.
 */
#include "SignalProcessing/Layout/VxGrooveLayoutInputs.h"

#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Sides/VxSide.h"

namespace VX::SignalProcessing
{
std::optional<VxGrooveLayoutModel> grooveLayoutModelFor(Data::VxLatheModel lathe, Data::VxPitchComputer computer)
{
    if (lathe == Data::VxLatheModel::VMS80 && computer == Data::VxPitchComputer::VMS80)
        return VxGrooveLayoutModel::VMS80;
    // The model is named after the pitch computer here: the lathe of this pair is a VMS70.
    if (lathe == Data::VxLatheModel::VMS70 && computer == Data::VxPitchComputer::Pitch18)
        return VxGrooveLayoutModel::Pitch18;
    if (lathe == Data::VxLatheModel::Kestrane && computer == Data::VxPitchComputer::Kestrane)
        return VxGrooveLayoutModel::Kestrane;
    // Both halves must match, so a VMS80 lathe with a Pitch18 computer ends here although each
    // occurs in a supported pair.
    return std::nullopt;
}

std::optional<VxGrooveLayoutModel> grooveLayoutModelFor(const Data::VxLatheSettings& lathe)
{
    return grooveLayoutModelFor(lathe.m_lathe_model.get(), lathe.m_pitch_computer.get());
}

bool isSupportedByGrooveLayout(Data::VxLatheModel lathe, Data::VxPitchComputer computer)
{
    // Asking the mapping itself keeps this answer in step with it when a pair is added.
    return grooveLayoutModelFor(lathe, computer).has_value();
}

// Numbers are stored as value() yields them, without scaling, so the project's units must be those
// VxGrooveLayoutSettings names. A field added to that struct keeps its default until it is also
// copied here.
VxGrooveLayoutSettings makeGrooveLayoutSettings(const Data::VxProjectSettings& settings, double sampleRate)
{
    const auto& lathe = settings.m_layout.m_lathe;
    const auto& pitchControl = settings.m_layout.m_pitch_control;
    const auto& record = settings.m_layout.m_record;
    const auto& groove = settings.m_layout.m_groove;
    const auto& debug = settings.m_debug;

    VxGrooveLayoutSettings values;
    values.sampleRate = sampleRate;
    // Any playback speed other than ThirtyThree becomes false.
    values.thirtyThreeRpm = record.m_playback_speed.get() == Data::VxPlaybackSpeed::ThirtyThree;
    values.inputSensitivity = lathe.m_input_sensitivity.get().value();
    values.peakVelocity = lathe.m_peak_velocity.get().value();
    values.automationEnabled = pitchControl.m_automation_enabled.get();
    values.minLand = pitchControl.m_min_land.get().value();
    values.minDepthReduction = pitchControl.m_min_depth_reduction.get().value();
    values.verticalOffset = pitchControl.m_vertical_offset.get().value();
    values.lateralOffset = pitchControl.m_lateral_offset.get().value();
    values.leadInStartDiameter = record.m_lead_in_start_diameter.get().value();
    values.leadInEndDiameter = record.m_lead_in_end_diameter.get().value();
    values.audioEndDiameter = record.m_audio_end_diameter.get().value();
    values.lockOutDiameter = record.m_lock_out_diameter.get().value();
    values.basicWidth = groove.m_basic_width.get().value();
    values.secondWidth = groove.m_second_width.get().value();
    values.safetyGroove = groove.m_safety_groove.get();
    values.leadInSecondWidth = groove.m_lead_in_second_width.get();
    values.markerSecondWidth = groove.m_marker_second_width.get();
    values.leadOutSecondWidth = groove.m_lead_out_second_width.get();
    values.leadInPitch = groove.m_lead_in_pitch.get().value();
    values.markerPitch = groove.m_marker_pitch.get().value();
    values.leadOutPitch = groove.m_lead_out_pitch.get().value();
    values.leadInRevolutions = groove.m_lead_in_revolutions.get().value();
    values.markerTime = groove.m_marker_time.get().value();
    values.debugBypassPreProcessing = debug.m_debug_bypass_pre_processing.get();
    values.debugWriteGrooveFragment = debug.m_debug_write_groove_fragment.get();
    values.debugGrooveStartDiameter = debug.m_debug_groove_start_diameter.get().value();
    values.debugGroovePitch = debug.m_debug_groove_pitch.get().value();
    values.debugGrooveCount = debug.m_debug_groove_count.get();
    return values;
}

VxGrooveLayoutSide makeGrooveLayoutSide(const Data::VxSide& side)
{
    VxGrooveLayoutSide values;
    values.label = side.getLabel().toStdString();
    // The effect chain is built when the layout calls this, not now, so it reflects the side's
    // effects at that moment. The capture is a reference and needs the side to be alive then.
    values.createProcessors = [&side] { return side.getEffects().createAudioProcessors(); };
    for (const auto& track : side.getTracks())
    {
        VxGrooveLayoutTrack trackValues;
        // Only the address is taken; replacing or resizing the track's audio before the layout has
        // run would break the match with sampleCount.
        trackValues.audio = &track.getMasterAudio();
        trackValues.sampleCount = track.getSampleCount();
        trackValues.createProcessors = [&track] { return track.getEffects().createAudioProcessors(); };
        values.tracks.push_back(std::move(trackValues));
    }
    return values;
}
} // namespace VX::SignalProcessing
