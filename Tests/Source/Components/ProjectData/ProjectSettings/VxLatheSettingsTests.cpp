/*
 * Checks the rules that tie the lathe items together and the values each item takes. An edit made
 * under the dialog's notification action triggers these rules: the lathe model picks the pitch
 * computer, the calibration picks the peak velocity, and a ComingSoon placeholder is replaced. The
 * same set() without that action, or an assign(), changes just what it names, so stored
 * combinations survive loading. The chooseInDialog() helper is what separates the two cases.
 */
#include "ProjectSettingsTestSupport.h"

#include "Components/ProjectData/ProjectSettings/VxLatheSettings.h"

#include <gtest/gtest.h>

using namespace VX::Data;
using Quorvin::Test::RecordingClient;
using Quorvin::Test::valueOf;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using VX::Util::Units::centimeters_per_second_t;
using VX::Util::Units::decibel_t;

namespace
{
class VxLatheSettingsTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    // An edit in the layout settings dialog.
    template <typename Item, typename Value>
    static void chooseInDialog(Item& item, Value value)
    {
        // Has to be alive while set() sends its notification, because the group looks at the
        // action in force to tell an edit in the dialog from other changes. It ends with this
        // function, so later calls are not taken for dialog edits.
        VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
        item.set(value, NotificationOptions::SendNotification, ChangeOrigin::Setter);
    }

    // False as well when the client has received nothing at all.
    static bool anyRecordOf(const RecordingClient& client, ItemId itemId)
    {
        for (const auto& record : client.records())
            if (record->containsItem(itemId))
                return true;
        return false;
    }

    VxLatheSettings m_lathe;
};
} // namespace

TEST_F(VxLatheSettingsTest, StartsAtTheNeumannDefaultsAndOffersNeitherKestraneNorTheExperimentalComputers)
{
    EXPECT_EQ(m_lathe.m_lathe_model.get(), VxLatheModel::VMS80);
    EXPECT_EQ(m_lathe.m_pitch_computer.get(), VxPitchComputer::VMS80);
    EXPECT_EQ(valueOf(m_lathe.m_input_sensitivity), 0.0);
    EXPECT_EQ(m_lathe.m_velocity_calibration.get(), VxVelocityCalibration::DIN);
    EXPECT_EQ(valueOf(m_lathe.m_peak_velocity), 8.0);

    EXPECT_FALSE(m_lathe.m_lathe_model.set(VxLatheModel::Kestrane, NotificationOptions::None, ChangeOrigin::Setter));
    auto& computer = m_lathe.m_pitch_computer;
    // Enumerators that exist in the type but are not among the values the item accepts.
    const auto notOffered = {VxPitchComputer::VMS70, VxPitchComputer::Zuma, VxPitchComputer::DJR,
                             VxPitchComputer::Kestrane};
    for (auto refused : notOffered)
        EXPECT_FALSE(computer.set(refused, NotificationOptions::None, ChangeOrigin::Setter))
            << getEnumValueName(refused);
    EXPECT_TRUE(computer.set(VxPitchComputer::Pitch18, NotificationOptions::None, ChangeOrigin::Setter));

    auto& sensitivity = m_lathe.m_input_sensitivity;
    // Both ends of the range, -36 and 12 dB, are allowed; half a decibel beyond either is refused.
    EXPECT_TRUE(sensitivity.set(decibel_t(-36.0), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_TRUE(sensitivity.set(decibel_t(12.0), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_FALSE(sensitivity.set(decibel_t(-36.5), NotificationOptions::None, ChangeOrigin::Setter));
    EXPECT_FALSE(sensitivity.set(decibel_t(12.5), NotificationOptions::None, ChangeOrigin::Setter));
}

TEST_F(VxLatheSettingsTest, DialogLatheModelSwitchesThePitchComputerSilentlyAndComingSoonIsUndone)
{
    // Created before the edits so that it receives the records they cause.
    RecordingClient listener;

    chooseInDialog(m_lathe.m_lathe_model, VxLatheModel::VMS70);
    EXPECT_EQ(m_lathe.m_pitch_computer.get(), VxPitchComputer::Pitch18);
    EXPECT_FALSE(anyRecordOf(listener, ItemId::PitchComputer)) << "the pitch computer follows without notification";

    // The undo goes to VMS80 and not to the VMS70 chosen before, which leaves model VMS80 beside
    // computer Pitch18.
    chooseInDialog(m_lathe.m_lathe_model, VxLatheModel::ComingSoon);
    EXPECT_EQ(m_lathe.m_lathe_model.get(), VxLatheModel::VMS80);
    EXPECT_EQ(m_lathe.m_pitch_computer.get(), VxPitchComputer::Pitch18) << "undoing the placeholder leaves it";

    // The model already holds VMS80 after the undo, yet choosing it again still runs the rule and
    // brings the computer back in line.
    chooseInDialog(m_lathe.m_lathe_model, VxLatheModel::VMS80);
    EXPECT_EQ(m_lathe.m_pitch_computer.get(), VxPitchComputer::VMS80);

    // The placeholder computer is replaced by the one that fits the current lathe model: VMS80 for
    // VMS80, and Pitch18 for VMS70 below.
    chooseInDialog(m_lathe.m_pitch_computer, VxPitchComputer::ComingSoon);
    EXPECT_EQ(m_lathe.m_pitch_computer.get(), VxPitchComputer::VMS80);
    chooseInDialog(m_lathe.m_lathe_model, VxLatheModel::VMS70);
    chooseInDialog(m_lathe.m_pitch_computer, VxPitchComputer::ComingSoon);
    EXPECT_EQ(m_lathe.m_pitch_computer.get(), VxPitchComputer::Pitch18);
}

TEST_F(VxLatheSettingsTest, DialogCalibrationSetsThePeakVelocityAndCustomKeepsIt)
{
    chooseInDialog(m_lathe.m_velocity_calibration, VxVelocityCalibration::NAB);
    EXPECT_EQ(valueOf(m_lathe.m_peak_velocity), 5.0);
    chooseInDialog(m_lathe.m_velocity_calibration, VxVelocityCalibration::DIN);
    EXPECT_EQ(valueOf(m_lathe.m_peak_velocity), 8.0);
    // Puts the peak at 5.0, away from the initial 8.0, so that Custom keeping the current value
    // can be told from a reset.
    chooseInDialog(m_lathe.m_velocity_calibration, VxVelocityCalibration::NAB);
    chooseInDialog(m_lathe.m_velocity_calibration, VxVelocityCalibration::Custom);
    EXPECT_EQ(valueOf(m_lathe.m_peak_velocity), 5.0);

    auto& peak = m_lathe.m_peak_velocity;
    EXPECT_TRUE(peak.set(centimeters_per_second_t(20.0), NotificationOptions::SendNotification, ChangeOrigin::Setter));
    EXPECT_TRUE(peak.set(centimeters_per_second_t(5.0), NotificationOptions::SendNotification, ChangeOrigin::Setter));
    EXPECT_FALSE(peak.set(centimeters_per_second_t(20.5), NotificationOptions::None, ChangeOrigin::Setter));
}

TEST_F(VxLatheSettingsTest, LoadedOrPresetValuesAreKeptAsStored)
{
    // Model VMS70 with the untouched VMS80 computer, and NAB with 8.0: pairs that the dialog rules
    // would not leave behind.
    VxLatheSettings stored;
    stored.m_lathe_model.set(VxLatheModel::VMS70, NotificationOptions::None, ChangeOrigin::Setter);
    stored.m_velocity_calibration.set(VxVelocityCalibration::NAB, NotificationOptions::None, ChangeOrigin::Setter);

    m_lathe.assign(stored);
    // Repeats the stored values with notification but outside the dialog action; the rules must
    // not turn the computer into Pitch18 or the peak into 5.0.
    m_lathe.m_lathe_model.set(VxLatheModel::VMS70, NotificationOptions::SendNotification, ChangeOrigin::Setter);
    m_lathe.m_velocity_calibration.set(VxVelocityCalibration::NAB, NotificationOptions::SendNotification,
                                       ChangeOrigin::Setter);

    EXPECT_EQ(m_lathe.m_lathe_model.get(), VxLatheModel::VMS70);
    EXPECT_EQ(m_lathe.m_pitch_computer.get(), VxPitchComputer::VMS80);
    EXPECT_EQ(valueOf(m_lathe.m_peak_velocity), 8.0);
}
