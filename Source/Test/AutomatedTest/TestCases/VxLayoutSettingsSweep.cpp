/*
 * Sends the items of the layout settings through their values in two fixed sequences. Each item is
 * named by a small accessor function, and the assign templates fetch it anew through the editor
 * for each access, so no reference to the settings is kept between two steps. A value goes in
 * during one edit, and the after-assignment step follows when that edit has returned. Each step
 * returns a bool and the sequences join them with &&, so the first false skips all that is left.
 * Nothing is put back: an item stays at the last value it took.
 */
#include "Test/AutomatedTest/TestCases/VxLayoutSettingsSweep.h"

#include "Components/ProjectData/ProjectSettings/VxLayoutSettings.h"
#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Typewrapper/TypewrapperTypes.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace VX::Test::AutomatedTest
{
namespace
{
using Data::VxLayoutSettings;

// The items the sweeps reach, each as a function from the settings to the item.
constexpr auto sweptLatheModel = [](VxLayoutSettings& s) -> auto& { return s.m_lathe.m_lathe_model; };
// The return type auto& matters in all these accessors: without it they would return a copy, and a
// set would not reach the settings.
constexpr auto sweptPitchComputer = [](VxLayoutSettings& s) -> auto& { return s.m_lathe.m_pitch_computer; };
constexpr auto sweptInputSensitivity = [](VxLayoutSettings& s) -> auto& { return s.m_lathe.m_input_sensitivity; };
constexpr auto sweptVelocityCalibration = [](VxLayoutSettings& s) -> auto& {
    return s.m_lathe.m_velocity_calibration;
};
// Reached by the first sweep alone, as are the second width, the automation switch, both offsets,
// the lead-in second width and the two lead-out items.
constexpr auto sweptPeakVelocity = [](VxLayoutSettings& s) -> auto& { return s.m_lathe.m_peak_velocity; };
constexpr auto sweptRecordLayout = [](VxLayoutSettings& s) -> auto& { return s.m_record.m_record_layout; };
constexpr auto sweptPlaybackSpeed = [](VxLayoutSettings& s) -> auto& { return s.m_record.m_playback_speed; };
constexpr auto sweptBasicWidth = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_basic_width; };
constexpr auto sweptSecondWidth = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_second_width; };
// Reached by the second sweep alone, as are the lead-in pitch and revolutions and the
// pitch-control algorithm and mode.
constexpr auto sweptMinimumWidth = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_minimum_width; };
constexpr auto sweptMinLand = [](VxLayoutSettings& s) -> auto& { return s.m_pitch_control.m_min_land; };
constexpr auto sweptMarkerTime = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_marker_time; };
constexpr auto sweptMarkerPitch = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_marker_pitch; };
constexpr auto sweptMarkerSecondWidth = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_marker_second_width; };
constexpr auto sweptAutomationEnabled = [](VxLayoutSettings& s) -> auto& {
    return s.m_pitch_control.m_automation_enabled;
};
constexpr auto sweptAutoEcho = [](VxLayoutSettings& s) -> auto& { return s.m_pitch_control.m_auto_echo; };
constexpr auto sweptMinDepthReduction = [](VxLayoutSettings& s) -> auto& {
    return s.m_pitch_control.m_min_depth_reduction;
};
constexpr auto sweptVerticalOffset = [](VxLayoutSettings& s) -> auto& { return s.m_pitch_control.m_vertical_offset; };
constexpr auto sweptLateralOffset = [](VxLayoutSettings& s) -> auto& { return s.m_pitch_control.m_lateral_offset; };
constexpr auto sweptSafetyGroove = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_safety_groove; };
constexpr auto sweptLeadInSecondWidth = [](VxLayoutSettings& s) -> auto& {
    return s.m_groove.m_lead_in_second_width;
};
constexpr auto sweptLeadInPitch = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_lead_in_pitch; };
constexpr auto sweptLeadInRevolutions = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_lead_in_revolutions; };
constexpr auto sweptLeadOutPitch = [](VxLayoutSettings& s) -> auto& { return s.m_groove.m_lead_out_pitch; };
constexpr auto sweptLeadOutSecondWidth = [](VxLayoutSettings& s) -> auto& {
    return s.m_groove.m_lead_out_second_width;
};
constexpr auto sweptPitchControlAlgorithm = [](VxLayoutSettings& s) -> auto& {
    return s.m_pitch_control.m_pitch_control_algorithm;
};
constexpr auto sweptPitchControlMode = [](VxLayoutSettings& s) -> auto& {
    return s.m_pitch_control.m_pitch_control_mode;
};

// The accessor yields a reference, which has no nested types; decay strips it so that the item's
// ValueType can be named.
template <typename Access>
using SweptValueOf = typename std::decay_t<std::invoke_result_t<Access, VxLayoutSettings&>>::ValueType;
} // namespace

// Both functions are called without a check for emptiness, and an empty std::function throws when
// called, so both must be set.
VxLayoutSettingsSweep::VxLayoutSettingsSweep(Editor editor, AfterAssignment afterAssignment)
    : m_editor(std::move(editor)), m_after_assignment(std::move(afterAssignment))
{
}

// Goes through 22 items in the written order, the lathe model and the pitch computer first, each
// offered the value 0. A refused 0 does not end the sweep, because assignIfValid reports just
// whether the settings were reached.
bool VxLayoutSettingsSweep::runSweepOne()
{
    return assignIfValid(sweptLatheModel, 0) && assignIfValid(sweptPitchComputer, 0) &&
           assignRanged(sweptInputSensitivity) && assignPool(sweptVelocityCalibration) &&
           assignRanged(sweptPeakVelocity) && assignPool(sweptRecordLayout) && assignPool(sweptPlaybackSpeed) &&
           assignRanged(sweptBasicWidth) && assignRanged(sweptSecondWidth) && assignRanged(sweptMinLand) &&
           assignPool(sweptMarkerTime) && assignRanged(sweptMarkerPitch) && assignSwitch(sweptMarkerSecondWidth) &&
           assignSwitch(sweptAutomationEnabled) && assignSwitch(sweptAutoEcho) && assignPool(sweptMinDepthReduction) &&
           assignPool(sweptVerticalOffset) && assignPool(sweptLateralOffset) && assignSwitch(sweptSafetyGroove) &&
           assignSwitch(sweptLeadInSecondWidth) && assignRanged(sweptLeadOutPitch) &&
           assignSwitch(sweptLeadOutSecondWidth);
}

// Offers 1 to the lathe model and the pitch computer, then repeats many items of the first sweep
// under that choice and adds those the first one leaves out.
bool VxLayoutSettingsSweep::runSweepTwo()
{
    return assignIfValid(sweptLatheModel, 1) && assignIfValid(sweptPitchComputer, 1) &&
           assignRanged(sweptInputSensitivity) && assignPool(sweptVelocityCalibration) &&
           assignPool(sweptRecordLayout) && assignPool(sweptPlaybackSpeed) && assignRanged(sweptBasicWidth) &&
           assignRanged(sweptMinLand) && assignPool(sweptMarkerTime) && assignSwitch(sweptMarkerSecondWidth) &&
           assignSwitch(sweptSafetyGroove) && assignRanged(sweptMarkerPitch) && assignRanged(sweptLeadInPitch) &&
           assignRanged(sweptLeadInRevolutions) && assignRanged(sweptMinimumWidth) &&
           assignPool(sweptPitchControlAlgorithm) && assignPool(sweptPitchControlMode) &&
           assignPool(sweptMinDepthReduction) && assignSwitch(sweptAutoEcho);
}

// Set under the item's own write bracket and announced as the user's change; a value the item refuses is
// skipped without a word. Neither pause nor apply follows.
template <typename Access>
bool VxLayoutSettingsSweep::assignIfValid(Access access, int value)
{
    using Value = SweptValueOf<Access>;
    // The cast turns the plain number into the item's own type before the item is asked, so the
    // check and the set see the same candidate.
    return m_editor([&access, value](VxLayoutSettings& settings) {
        auto& item = access(settings);
        const auto candidate = static_cast<Value>(value);
        if (item.isValid(candidate))
            item.set(candidate, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                     Ostrel::Typewrapper::ChangeOrigin::Setter);
    });
}

// Tenths of the range from its lower bound, each from its index; the upper bound itself is never assigned and
// equal bounds assign nothing.
template <typename Access>
bool VxLayoutSettingsSweep::assignRanged(Access access)
{
    using Value = SweptValueOf<Access>;
    // Filled by the edit below through references, so the editor has to run the edit before it
    // returns and must not store it for later. The bounds are read once; a range that changes
    // during the sweep does not alter the steps.
    Value lower{};
    Value upper{};
    if (!m_editor([&access, &lower, &upper](VxLayoutSettings& settings) {
            const auto& item = access(settings);
            lower = item.getMinimum();
            upper = item.getMaximum();
        }))
        return false;
    // A range from 0 to 50 gives a step of 5 and the values 0, 5, 10 up to 45.
    const Value step = (upper - lower) / 10.0;
    for (int index = 0; index < 10; ++index)
    {
        // Computed from the index and not by adding up steps, so rounding errors do not pile up.
        const Value value = lower + step * static_cast<double>(index);
        // With equal bounds the step is 0 and the first value already equals the upper bound, so
        // the loop ends at once and the item counts as done. Written as a negation, it also stops
        // when the comparison fails for a value that is not a number.
        if (!(value < upper))
            break;
        if (!assign(access, value))
            return false;
    }
    return true;
}

// From a copy of the pool: the assignments may change the item's pool.
template <typename Access>
bool VxLayoutSettingsSweep::assignPool(Access access)
{
    std::vector<SweptValueOf<Access>> pool;
    if (!m_editor([&access, &pool](VxLayoutSettings& settings) { pool = access(settings).getPool(); }))
        return false;
    // An empty pool assigns nothing and still returns true, so the sweep moves on to the next
    // item.
    for (const auto& value : pool)
        if (!assign(access, value))
            return false;
    return true;
}

// Both values are set whatever the switch was before, and it is left at true. When the first
// assignment fails, the second is not tried.
template <typename Access>
bool VxLayoutSettingsSweep::assignSwitch(Access access)
{
    return assign(access, false) && assign(access, true);
}

// The common last step of the ranged, pool and switch items: one value, one edit, one call of the
// after-assignment step.
template <typename Access, typename Value>
bool VxLayoutSettingsSweep::assign(Access access, const Value& value)
{
    // Taken along during the edit, since the item can be reached only there, and needed after it.
    auto itemId = Data::ItemId{};
    if (!m_editor([&access, &value, &itemId](VxLayoutSettings& settings) {
            auto& item = access(settings);
            itemId = item.getItemId();
            item.set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                     Ostrel::Typewrapper::ChangeOrigin::Setter);
        }))
        return false;
    // Called outside the edit, so whatever the editor holds while the edit runs can be released by
    // then. It is not reached when the settings were gone, and its own false ends the sweep.
    return m_after_assignment(itemId);
}
} // namespace VX::Test::AutomatedTest
