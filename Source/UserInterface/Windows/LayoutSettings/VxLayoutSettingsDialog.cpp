/*
 * Lets the user edit a working copy of the project's layout and debug settings, then merges the
 * edits into the project on Apply, on OK or after a confirmed close. updateSettings reads the
 * project into the copy and keeps a second copy as read; the difference between the two is what
 * carryOverEditsOnto writes over the project's current values. A change in a control arrives at
 * projectDataItemChanged, which keeps the two forms of a pitch in step and posts a rebuild through
 * updateControls. Reads and writes need a project lock that is tried, not waited for, so the paths
 * that take one handle a busy project. A generation number tells whether the project was replaced
 * since it was read.
 */
#include "UserInterface/Windows/LayoutSettings/VxLayoutSettingsDialog.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/Utilities/VxTestDialogData_LayoutSettings.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Common/VxEditsOfReplacedProject.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxSettingsEdits.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Controls/VxControlFocusKeeper.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"
#include "UserInterface/Controls/VxDropdownControl.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "UserInterface/Controls/VxRadioControl.h"
#include "UserInterface/Controls/VxRotaryControl.h"
#include "UserInterface/Controls/VxSegmentedControl.h"
#include "UserInterface/Controls/VxSteppedRotaryControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "UserInterface/Dialogs/VxModalDialogTracker.h"
#include "UserInterface/Windows/ApplicationSettings/VxDebugSettingsComponent.h"
#include "UserInterface/Windows/LayoutSettings/VxAdvancedRecordControls.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxUnits.h"

#include <cmath>
#include <utility>
#include <vector>

namespace VX::UI
{
namespace
{
using ProjectHandling::AccessType;
using ProjectHandling::LockFlags;
using ProjectHandling::VxProjectDataAccess;
using ProjectHandling::VxProjectDataLock;
using ProjectHandling::VxProjectGeneration;
using Ostrel::Typewrapper::ChangeOrigin::Setter;
using Ostrel::Typewrapper::NotificationOptions::None;
using Ostrel::Typewrapper::NotificationOptions::SendNotification;

// The dialog's own action, in the type the change scopes take. getNotificationProfile subscribes
// to the same changeInfo, so writes tagged with it are the ones this dialog asks to hear about.
constexpr auto layoutDialogChangeInfo = static_cast<Data::NotificationAction>(VxLayoutSettingsDialog::changeInfo);

// Every item of the lathe, pitch-control, record and groove groups: LatheModel (42) to LeadOutSecondWidth (72).
std::vector<Data::ItemId> layoutDialogWatchedIds()
{
    // The loop relies on the item ids being consecutive: with 42 and 72 as its ends it collects 31
    // ids. An item inserted between the ends is picked up without a change here, while one placed
    // after LeadOutSecondWidth would go unwatched until the upper end is moved.
    std::vector<Data::ItemId> ids;
    for (int id = static_cast<int>(Data::ItemId::LatheModel); id <= static_cast<int>(Data::ItemId::LeadOutSecondWidth);
         ++id)
        ids.push_back(static_cast<Data::ItemId>(id));
    return ids;
}

// One inch is 127 / 5 mm; a pitch of p mm per revolution gives 1 / (p × 5 / 127) lines per inch.
double layoutDialogLpiOfMillimetres(double millimetres)
{
    // For example 0.254 mm: 0.254 × 5 / 127 = 0.01 inch per revolution, so the result is 100 lines
    // per inch. The value must not be zero, and a larger pitch gives a smaller result.
    return 1.0 / (millimetres * 5.0 / 127.0);
}

// Inverse of layoutDialogLpiOfMillimetres, under the same condition that the value is not zero:
// 100 lines per inch give 0.01 inch, and 0.01 × 127 / 5 = 0.254 mm.
double layoutDialogMillimetresOfLpi(double linesPerInch)
{
    return (1.0 / linesPerInch) * 127.0 / 5.0;
}

// Used in metric mode, where the millimetre item leads and the lines-per-inch item is derived from
// it.
void layoutDialogSetLpi(Data::VxProjectDataLayoutPitchRange& lpi, const Data::VxProjectDataMillimeterRange& pitch)
{
    lpi.set(Util::Units::layout_pitch_t(layoutDialogLpiOfMillimetres(pitch.get().value())), SendNotification, Setter);
}

// Used in imperial mode, where the lines-per-inch item leads. The millimetre item is the one that
// belongs to the layout settings, so the conversion has to end up there for the edit to be applied
// to the project.
void layoutDialogSetMillimetres(Data::VxProjectDataMillimeterRange& pitch,
                                const Data::VxProjectDataLayoutPitchRange& lpi)
{
    pitch.set(Util::Units::millimeter_t(layoutDialogMillimetresOfLpi(lpi.get().value())), SendNotification, Setter);
}

// The lines-per-inch range is the millimetre range converted, with its ends exchanged.
void layoutDialogInitialiseLpi(Data::VxProjectDataLayoutPitchRange& lpi, const Data::VxProjectDataMillimeterRange& pitch)
{
    using Util::Units::layout_pitch_t;
    // The reciprocal turns the order round: a pitch range of 0.1 to 0.5 mm becomes 50.8 to 254
    // lines per inch, so the lower end comes from the pitch's maximum. Passing the ends in their
    // original order would give a range whose minimum lies above its maximum.
    lpi.setRangeAndInitialValue(layout_pitch_t(layoutDialogLpiOfMillimetres(pitch.getMaximum().value())),
                                layout_pitch_t(layoutDialogLpiOfMillimetres(pitch.getMinimum().value())),
                                layout_pitch_t(layoutDialogLpiOfMillimetres(pitch.get().value())));
}

// The millimetre item's range and value follow the display units (the imperial ranges are whole lines per
// inch), so the lines-per-inch item takes both again: a value it accepts is then one the pitch accepts too.
void layoutDialogFollowMillimetres(Data::VxProjectDataLayoutPitchRange& lpi,
                                   const Data::VxProjectDataMillimeterRange& pitch, int notifyFlags)
{
    using Util::Units::layout_pitch_t;
    // The range goes first, so that the new value is judged against the new limits and not against
    // those of the previous display units.
    lpi.setRange(layout_pitch_t(layoutDialogLpiOfMillimetres(pitch.getMaximum().value())),
                 layout_pitch_t(layoutDialogLpiOfMillimetres(pitch.getMinimum().value())));
    // The caller chooses the notification: updateSettings passes SendNotification while it holds a
    // propagation inhibitor, and updateControls passes None because it is already rebuilding the
    // controls.
    lpi.set(layout_pitch_t(layoutDialogLpiOfMillimetres(pitch.get().value())), notifyFlags, Setter);
}

// The pitch computer that the lathe model drives, with the choices the dropdown then offers.
std::pair<std::vector<Data::VxPitchComputer>, Data::VxPitchComputer> layoutDialogPitchComputerOf(Data::VxLatheModel model)
{
    using Data::VxPitchComputer;
    // The first part of the result fills the pool of m_pitch_computer, the second is the entry
    // selected from it, so the second has to be contained in the first.
    switch (model)
    {
        case Data::VxLatheModel::VMS80: return {{VxPitchComputer::VMS80}, VxPitchComputer::VMS80};
        // The one model with two entries to offer; Pitch18 is the selected one.
        case Data::VxLatheModel::VMS70:
            return {{VxPitchComputer::Pitch18, VxPitchComputer::ComingSoon}, VxPitchComputer::Pitch18};
        // Kestrane comes here, and so does a model without a case of its own.
        default: return {{VxPitchComputer::Kestrane}, VxPitchComputer::Kestrane};
    }
}

// The value, flags and id of the source, whatever the target's own pool allows; the target keeps its pool.
void layoutDialogAssignPitchComputer(Data::VxProjectDataEnum<Data::VxPitchComputer>& target,
                                     const Data::VxProjectDataEnum<Data::VxPitchComputer>& source)
{
    // Copied before the assignments, because the first of them replaces the target's pool.
    const auto ownPool = target.getPool();
    target = source; // takes the source's pool (and the value, when the old pool allowed it)
    target = source; // now the value is allowed
    // The value is passed along with the pool so that going back to the target's own choices keeps
    // the value just taken over instead of selecting another one.
    target.setPool(ownPool, source.get());
}

// The user's edits in the working copy over the project's layout as it is now. The pitch computer is the
// dialog's own item and is carried by the caller.
void carryOverLayoutEdits(Data::VxLayoutSettings& target, const Data::VxLayoutSettings& working,
                          const Data::VxLayoutSettings& asRead)
{
    using Lathe = Data::VxLatheSettings;
    using PitchControl = Data::VxPitchControlSettings;
    using Record = Data::VxRecordSettings;
    using Groove = Data::VxGrooveSettings;
    // Three states of the same group take part: the project now, the working copy and the state as
    // read. Suppose the basic width was read as 0.05 mm, the user made it 0.06 mm, and the
    // playback speed has meanwhile changed in the project: the width is carried over and the
    // project's new speed stays. An item takes part by being named in these lists, so a new
    // setting of the dialog has to be added here, or its edit does not reach the project.
    carryOverEdits(target.m_lathe, working.m_lathe, asRead.m_lathe, &Lathe::m_lathe_model, &Lathe::m_input_sensitivity,
                   &Lathe::m_velocity_calibration, &Lathe::m_peak_velocity);
    carryOverEdits(target.m_pitch_control, working.m_pitch_control, asRead.m_pitch_control,
                   &PitchControl::m_automation_enabled, &PitchControl::m_min_land, &PitchControl::m_min_depth_reduction,
                   &PitchControl::m_vertical_offset, &PitchControl::m_lateral_offset, &PitchControl::m_auto_echo,
                   &PitchControl::m_pitch_control_algorithm, &PitchControl::m_pitch_control_mode);
    carryOverEdits(target.m_record, working.m_record, asRead.m_record, &Record::m_record_layout,
                   &Record::m_playback_speed, &Record::m_lead_in_start_diameter, &Record::m_lead_in_end_diameter,
                   &Record::m_audio_end_diameter, &Record::m_lock_out_diameter);
    carryOverEdits(target.m_groove, working.m_groove, asRead.m_groove, &Groove::m_basic_width, &Groove::m_second_width,
                   &Groove::m_minimum_width, &Groove::m_safety_groove, &Groove::m_lead_in_pitch,
                   &Groove::m_lead_in_second_width, &Groove::m_lead_in_revolutions, &Groove::m_marker_pitch,
                   &Groove::m_marker_time, &Groove::m_marker_second_width, &Groove::m_lead_out_pitch,
                   &Groove::m_lead_out_second_width);
}

// The same merge for the debug settings. They have no subgroups, so one list of members covers
// them, and a new debug item has to be named in it to be carried over.
void carryOverDebugEdits(Data::VxDebugSettings& target, const Data::VxDebugSettings& working,
                         const Data::VxDebugSettings& asRead)
{
    using Debug = Data::VxDebugSettings;
    carryOverEdits(target, working, asRead, &Debug::m_debug_bypass_tracing, &Debug::m_debug_bypass_pre_processing,
                   &Debug::m_debug_write_concentric_groove, &Debug::m_debug_write_groove_fragment,
                   &Debug::m_debug_groove_start_diameter, &Debug::m_debug_groove_pitch, &Debug::m_debug_groove_count,
                   &Debug::m_debug_equidistant_groove);
}

int layoutDialogTextWidth(const juce::Font& font, const juce::String& text)
{
    // The cast drops the fraction: a text 23.9 pixels wide counts as 23.
    return static_cast<int>(font.getStringWidthFloat(text));
}

// The button is a member of the dialog, so it is added to the parent without handing over
// ownership. The click action goes through VxPendingEdits together with the parent instead of
// being assigned to onClick directly; a new button of this dialog should be set up the same way.
void setUpLayoutDialogButton(juce::Component& parent, juce::TextButton& button, const juce::Identifier& textId,
                             std::function<void()> onClick)
{
    parent.addAndMakeVisible(button);
    button.setButtonText(Resources::translateText(textId));
    VxPendingEdits::setClickAction(button, parent, std::move(onClick));
}
} // namespace

VxLayoutSettingsDialog::VxLayoutSettingsDialog()
    : VxIDialogBase(*this, VxDialogId::LayoutSettings)
{
    setName("VxLayoutSettingsDialog");
    // Set before anything that copies it: the test callback below and the task posted by
    // projectDataItemChanged both use it to find out whether the dialog still exists.
    m_self = this;
    registerWithDispatcher();
    VxMessageHandler::registerMessageCallback(this, &VxLayoutSettingsDialog::handleMessageApplicationSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxLayoutSettingsDialog::handleMessageLayoutSettingsChanged);

    // The callback is held outside the dialog and may outlive it. Going through the safe pointer
    // makes a late call do nothing instead of using a deleted dialog.
    const SafePointer<VxLayoutSettingsDialog> self = m_self;
    Test::Util::VxTestDialogData_LayoutSettings::getInstance().registerDialog(&m_layout_settings, [self] {
        if (auto* dialog = self.getComponent())
            dialog->applySettings();
    });

    // Both pitch items get a range and a value from the default settings first, because
    // updateSettings returns before its own conversion when the project is busy.
    layoutDialogInitialiseLpi(m_marker_pitch_lpi, m_layout_settings.m_groove.m_marker_pitch);
    layoutDialogInitialiseLpi(m_lead_out_pitch_lpi, m_layout_settings.m_groove.m_lead_out_pitch);
    const auto [pool, pitchComputer] = layoutDialogPitchComputerOf(m_layout_settings.m_lathe.m_lathe_model.get());
    m_pitch_computer.setPool(pool, pitchComputer);

    // Until the project's settings are read, the defaults shown are what the copy was read as.
    m_settings_as_read.emplace(m_layout_settings);
    // Both copies as read have to exist before updateSettings runs: it compares with the layout
    // copy, and carryOverEditsOnto dereferences both without a check.
    m_debug_as_read.emplace(m_debug_settings);
    // The result may be ignored here. When the project is busy the dialog opens with the defaults
    // and the read is tried again later.
    updateSettings();

    for (auto* group : {&m_lead_in_group, &m_lead_out_group, &m_marker_group, &m_advanced_group, &m_lathe_group,
                        &m_calibration_group, &m_record_group, &m_groove_group, &m_pitch_control_group})
        addAndMakeVisible(group);

    setUpLayoutDialogButton(*this, m_apply_button, "TextIdDialogButtonsApply", [this] { applySettings(); });
    // Apply and OK stay disabled until setEdited reports a difference from the settings that were
    // read.
    m_apply_button.setEnabled(false);
    setUpLayoutDialogButton(*this, m_ok_button, "TextIdDialogButtonsOk", [this] { onOkClicked(); });
    m_ok_button.setEnabled(false);
    VxDefaultButtonKey::makeDefault(m_ok_button);
    setUpLayoutDialogButton(*this, m_close_button, "TextIdDialogButtonsClose", [this] { onCloseClicked(); });
    m_close_button.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    setUpLayoutDialogButton(*this, m_debug_settings_button, "TextIdDialogLayoutSettingsDebugSettings",
                            [this] { showDebugSettingsWindow(); });
    setUpLayoutDialogButton(*this, m_help_button, "TextIdDialogButtonsHelp", [this] { onHelpClicked(); });

    // Builds the contents of the groups and sizes the dialog; it comes last because the groups and
    // buttons it lays out must already be children of the dialog.
    updateControls();
}

VxLayoutSettingsDialog::~VxLayoutSettingsDialog()
{
    // The test data were given a plain pointer to m_layout_settings, which must be withdrawn
    // before that member is destroyed.
    Test::Util::VxTestDialogData_LayoutSettings::getInstance().withdraw(&m_layout_settings);
    unregisterFromDispatcher();
}

// Replaces the working copy, the copies as read, the generation and the unit flag with the
// project's current state. Returns false when another thread keeps the project locked; the working
// copy is then unchanged and a retry is arranged. Edits still in the working copy are overwritten
// on success, so a caller that wants to keep them has to merge first, as reloadOnceFree does.
bool VxLayoutSettingsDialog::updateSettings()
{
    // Lives until the function returns, so it also covers the two pitch conversions after the
    // read, which ask for notifications.
    Data::VxProjectDataChangePropagationInhibitor inhibitor;
    const Data::VxNotificationChangeInfo scope(layoutDialogChangeInfo);
    const auto copyFrom = [this](const VxProjectDataAccess& access) {
        // Has to come first: it needs the old generation and the old working copy to tell whether
        // edits are about to be replaced, and the lines below overwrite both.
        m_edits_of_replaced_project.noteReread(m_project_generation, holdsUnappliedEdits());
        m_layout_settings.assign(access.getProjectSettings().m_layout, Data::SettingsChangeOrigin::Unknown);
        m_debug_settings = access.getProjectSettings().m_debug;
        m_settings_as_read.emplace(access.getProjectSettings().m_layout);
        m_debug_as_read.emplace(access.getProjectSettings().m_debug);
        m_project_generation = VxProjectGeneration::current();
        m_use_metric_units =
            access.getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;
    };
    // A hold of this thread (a reload from inside a locked change) is reused; a hold of another thread is not
    // ours to read under.
    if (VxProjectDataLock::isHeldByCurrentThread())
    {
        // The access object is made to match the hold in force: a read hold gives read access,
        // another kind of hold gives write access. No second lock is taken, and the hold stays
        // with whoever took it.
        const auto held =
            VxProjectDataLock::getCurrentAccessType() == AccessType::Read ? AccessType::Read : AccessType::Write;
        copyFrom(VxProjectDataAccess(held, true));
    }
    else
    {
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(AccessType::Read))
        {
            // Remembers what the copy looked like when the read failed. reloadOnceFree compares
            // with it to tell an untouched copy from one the user has edited in the meantime.
            m_hash_when_busy = m_layout_settings.getHash();
            m_reload.retryLater();
            return false;
        }
        copyFrom(lock.getAccess());
    }
    // The read has succeeded, so a retry left over from an earlier busy attempt has nothing more
    // to do.
    m_reload.cancel();
    // The lines-per-inch items belong to the dialog and not to the project's settings, so a read
    // does not reach them; they have to be derived again from the pitches just read.
    layoutDialogFollowMillimetres(m_marker_pitch_lpi, m_layout_settings.m_groove.m_marker_pitch, SendNotification);
    layoutDialogFollowMillimetres(m_lead_out_pitch_lpi, m_layout_settings.m_groove.m_lead_out_pitch, SendNotification);
    // The reference for later comparisons: projectDataItemChanged treats the dialog as edited when
    // the hash of the working copy differs from this one.
    m_settings_hash = m_layout_settings.getHash();
    return true;
}

// An edit made since the busy reload is the user's: it is kept over the settings read now, and Apply or Close
// decide about it. Edits made for a project that has been replaced meanwhile are not carried over.
bool VxLayoutSettingsDialog::reloadOnceFree()
{
    // Same hash as at the failed read, so there is no layout edit to keep and a plain read is
    // enough. It can find the project busy again, in which case false is returned and the read is
    // still outstanding.
    if (m_layout_settings.getHash() == m_hash_when_busy)
    {
        if (!updateSettings())
            return false;
        updateControls();
        m_edits_of_replaced_project.tellOnce();
        return true;
    }
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return false;
    // Edits made for one project make no sense in another, so the new project is read without
    // merging. updateSettings finds the lock held by this thread and reads under it, so it cannot
    // fail as busy here.
    if (VxProjectGeneration::current() != m_project_generation)
    {
        updateSettings();
        lock.unlock();
        updateControls();
        m_edits_of_replaced_project.tellOnce();
        return true;
    }
    {
        Data::VxProjectDataChangePropagationInhibitor inhibitor;
        const Data::VxNotificationChangeInfo scope(layoutDialogChangeInfo);
        const auto& current = lock.getAccess().getProjectSettings();
        // The merge is built in local copies because carryOverEditsOnto reads the working copy and
        // the copies as read. These members may be replaced once the merge is complete, not
        // earlier.
        Data::VxLayoutSettings edited(current.m_layout);
        Data::VxDebugSettings debug(current.m_debug);
        carryOverEditsOnto(edited, debug);
        m_layout_settings.assign(edited, Data::SettingsChangeOrigin::Unknown);
        m_debug_settings = debug;
        m_settings_as_read.emplace(current.m_layout);
        m_debug_as_read.emplace(current.m_debug);
        // Taken from the project's layout and not from the merged one. The edits carried over
        // therefore still show up as a difference, and Apply stays available for them.
        m_settings_hash = current.m_layout.getHash();
    }
    lock.unlock();
    updateControls();
    // Has to follow updateControls, which ends by marking the dialog as not edited.
    setEdited(m_layout_settings.getHash() != m_settings_hash);
    return true;
}

// Writes the user's edits over layout and debug, which the caller has filled with the project's
// current settings. The dialog's members are left as they are, so the caller updates the copies as
// read afterwards. Needs both copies as read to hold a value, which the constructor sees to.
void VxLayoutSettingsDialog::carryOverEditsOnto(Data::VxLayoutSettings& layout, Data::VxDebugSettings& debug) const
{
    // The pitch computer shown is the separate item m_pitch_computer, so it is compared with the
    // value as read and assigned on its own. It follows the lathe model: when a change to VMS70
    // turns the pitch computer from VMS80 into Pitch18, both changes are carried over.
    carryOverLayoutEdits(layout, m_layout_settings, *m_settings_as_read);
    if (m_pitch_computer.get() != m_settings_as_read->m_lathe.m_pitch_computer.get())
        layoutDialogAssignPitchComputer(layout.m_lathe.m_pitch_computer, m_pitch_computer);
    carryOverDebugEdits(debug, m_debug_settings, *m_debug_as_read);
}

// Merges the edits into the project under a write lock. Returns true when they were written, and
// false when the project was busy or has been replaced since the read; nothing is written in those
// two cases, and callers use the result to decide whether the window may go away.
bool VxLayoutSettingsDialog::applySettings()
{
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Write))
    {
        VxProjectBusyNotice::show();
        return false;
    }
    // The copy was read from a project that has been replaced since: it shows the project there is now.
    if (VxProjectGeneration::current() != m_project_generation)
    {
        // Runs while the write lock is held, so the read uses that hold and cannot be refused. The
        // lock is released before the controls are rebuilt.
        updateSettings();
        lock.unlock();
        updateControls();
        m_edits_of_replaced_project.tellOnce();
        return false;
    }
    bool copyFollows = false;
    {
        // The write to the project is tagged as a general project change, unlike the dialog's
        // updates of its own copies further down, which carry the dialog's action.
        const Data::VxNotificationChangeInfo scope(Data::NotificationAction::ProjectData_General);
        auto& project = lock.getAccess().getProjectSettings();
        // Starts from the project as it is now and not from the working copy, so that changes made
        // elsewhere since the read are not written back to their old values.
        Data::VxLayoutSettings settings(project.m_layout);
        Data::VxDebugSettings debug(project.m_debug);
        {
            // Confined to the merge into the local copies. It has ended before the project itself
            // is assigned, so that assignment is not covered by it.
            Data::VxProjectDataChangePropagationInhibitor inhibitor;
            carryOverEditsOnto(settings, debug);
        }
        project.m_layout.assign(settings, Data::SettingsChangeOrigin::ProjectData_General);
        project.m_debug = debug;

        Data::VxProjectDataChangePropagationInhibitor inhibitor;
        const Data::VxNotificationChangeInfo dialogScope(layoutDialogChangeInfo);
        // The merged settings differ from the working copy when the project had changed elsewhere
        // since the read. The working copy then takes them over and the controls are rebuilt after
        // the lock is released; otherwise the controls already show the right values.
        copyFollows = settings.getHash() != m_layout_settings.getHash();
        if (copyFollows)
            m_layout_settings.assign(settings, Data::SettingsChangeOrigin::Unknown);
        m_debug_settings = debug;
        // The merged state is the new starting point. Without this, the edits just written would
        // count as edits again at the next Apply and could overwrite a later change made
        // elsewhere.
        m_settings_as_read.emplace(settings);
        m_debug_as_read.emplace(debug);
        m_settings_hash = settings.getHash();
    }
    lock.unlock();
    if (copyFollows)
        updateControls();
    setEdited(false);
    return true;
}

// Chooses between the two page layouts. updateControls builds groups by this answer and resized
// shows and hides groups by it, so both have to ask here, or a visible group could hold outdated
// controls.
bool VxLayoutSettingsDialog::usesFullPages() const
{
    const auto model = m_layout_settings.m_lathe.m_lathe_model.get();
    return model == Data::VxLatheModel::VMS80 || model == Data::VxLatheModel::Kestrane;
}

// Rebuilds the controls from the working copy, since the lathe model, the calibration, the record
// layout, the automation switch and the units decide which controls exist. Must not run directly
// from a control's own callback, because the rebuild deletes that control. It leaves the dialog
// marked as not edited; reloadOnceFree and projectDataItemChanged set the mark again afterwards.
void VxLayoutSettingsDialog::updateControls()
{
    // Made before the groups are cleared, as the control that has the focus may be one of those
    // being replaced.
    const VxControlFocusKeeper focus(*this);
    // The controls capture the change information in force when they are made and tag their writes with it.
    const Data::VxNotificationChangeInfo scope(layoutDialogChangeInfo);
    // A switch of the display units may have moved the pitches and their ranges since the last reload.
    layoutDialogFollowMillimetres(m_marker_pitch_lpi, m_layout_settings.m_groove.m_marker_pitch, None);
    layoutDialogFollowMillimetres(m_lead_out_pitch_lpi, m_layout_settings.m_groove.m_lead_out_pitch, None);
    buildLatheGroup();
    buildCalibrationGroup();
    buildRecordGroup();
    if (usesFullPages())
        buildFullPages();
    else
        buildCompactPages();
    setEdited(false);
    // Called explicitly because a different model or calibration changes which groups are visible
    // and how high the dialog has to be, even though its size has not changed yet.
    resized();
}

void VxLayoutSettingsDialog::buildLatheGroup()
{
    m_lathe_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsLatheGroup"));
    m_lathe_group.setHorizontal(false);
    m_lathe_group.clearControls();
    m_lathe_group.addControl(
        new VxDropdownControl<Data::VxProjectDataEnum<Data::VxLatheModel>>(m_layout_settings.m_lathe.m_lathe_model), 0);

    // Every rebuild sets the pitch computer again: it always follows the lathe model.
    const auto [pool, pitchComputer] = layoutDialogPitchComputerOf(m_layout_settings.m_lathe.m_lathe_model.get());
    // The pool is exchanged before the value is set, because the value for a new model may be
    // missing from the old pool. None keeps the rebuild from reporting a change itself.
    m_pitch_computer.setPool(pool, pitchComputer);
    m_pitch_computer.set(pitchComputer, None, Setter);
    m_lathe_group.addControl(new VxDropdownControl<Data::VxProjectDataEnum<Data::VxPitchComputer>>(m_pitch_computer), 0);
}

void VxLayoutSettingsDialog::buildCalibrationGroup()
{
    auto& lathe = m_layout_settings.m_lathe;
    const auto& font = m_style->getFont(Style::VxFontId::Body);
    m_calibration_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsCalibrationGroup"));
    m_calibration_group.setHorizontal(false);
    m_calibration_group.clearControls();

    // The unit text is fetched before the control is made because its width in the body font is
    // one of the constructor's arguments.
    const auto sensitivityUnit = Resources::translateText("TextIdDialogLayoutSettingsInputSensitivityUnit");
    auto* sensitivity = new VxRotaryControl<Data::VxProjectDataDecibelRange>(
        lathe.m_input_sensitivity, 1, 0, layoutDialogTextWidth(font, sensitivityUnit));
    m_calibration_group.addControl(sensitivity, 0);
    sensitivity->setUnitText(sensitivityUnit);

    m_calibration_group.addControl(
        new VxRadioControl<Data::VxProjectDataEnum<Data::VxVelocityCalibration>>(lathe.m_velocity_calibration), 0);

    // The peak velocity can be edited for the custom calibration alone. Choosing another
    // calibration triggers a rebuild without this control, and resized tests the same condition to
    // make the dialog 15 pixels lower.
    if (lathe.m_velocity_calibration.get() == Data::VxVelocityCalibration::Custom)
    {
        const auto velocityUnit = Resources::translateText("TextIdDialogLayoutSettingsPeakVelocityUnit");
        auto* velocity = new VxRotaryControl<Data::VxProjectDataVelocityRange>(
            lathe.m_peak_velocity, 2, 0, layoutDialogTextWidth(font, velocityUnit));
        m_calibration_group.addControl(velocity, 0);
        velocity->setUnitText(velocityUnit);
    }
}

void VxLayoutSettingsDialog::buildRecordGroup()
{
    auto& record = m_layout_settings.m_record;
    m_record_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsRecordGroup"));
    m_record_group.setHorizontal(true);
    m_record_group.clearControls();
    auto* layout = new VxSegmentedControl<Data::VxProjectDataEnum<Data::VxRecordLayout>>(record.m_record_layout);
    // The settings button of the control exists for the custom layout alone. A change of the
    // layout rebuilds the group, so the action comes and goes with the choice.
    if (record.m_record_layout.get() == Data::VxRecordLayout::Custom)
        layout->setSettingsAction([this] { showCustomRecordLayoutWindow(); });
    m_record_group.addControl(layout, 0);
    m_record_group.addControl(
        new VxSegmentedControl<Data::VxProjectDataEnum<Data::VxPlaybackSpeed>>(record.m_playback_speed), 0);
}

// Fills the groups shown for the VMS80 and Kestrane models. The three helpers below keep the
// choice of unit in one place, so that a control added through them follows the display units.
void VxLayoutSettingsDialog::buildFullPages()
{
    using Length = Data::VxProjectDataMillimeterRange;
    using Micrometres = units::length::micrometer_t;
    using Mil = Util::Units::thou_t;
    auto& groove = m_layout_settings.m_groove;
    auto& pitchControl = m_layout_settings.m_pitch_control;
    const auto switchLabelWidth = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing) +
                                                   m_style->getDimension(Style::VxDimensionId::ValueLabelHeight));
    // The item remains in millimetres and the second template argument sets the unit shown: 0.05
    // mm appears as 50 micrometres, or as about 1.97 mil in imperial units.
    const auto addLength = [this](VxControlGroup& group, Length& item) {
        if (m_use_metric_units)
            group.addControl(new VxRotaryControl<Length, Micrometres>(item, 0, 0, 0), 0);
        else
            group.addControl(new VxRotaryControl<Length, Mil>(item, 2, 0, 0), 0);
    };
    const auto addSwitch = [switchLabelWidth](VxControlGroup& group, Data::VxProjectDataBool& item, int size) {
        group.addControl(new VxSwitchControl(item, true, switchLabelWidth), size);
    };
    // Lines per inch are a reciprocal and not a scaled length, so a display unit on the millimetre
    // item cannot produce them. Imperial mode therefore binds the control to the separate item,
    // and projectDataItemChanged converts an edit back into millimetres.
    const auto addPitch = [this](VxControlGroup& group, Length& millimetres, Data::VxProjectDataLayoutPitchRange& lpi) {
        if (m_use_metric_units)
            group.addControl(new VxRotaryControl<Length>(millimetres, 1, 0, 0), 0);
        else
            group.addControl(new VxRotaryControl<Data::VxProjectDataLayoutPitchRange>(lpi, 1, 0, 0), 0);
    };

    m_groove_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsGrooveGroup"));
    m_groove_group.clearControls();
    addLength(m_groove_group, groove.m_basic_width);
    addLength(m_groove_group, groove.m_second_width);
    // The minimum land is shown among the groove sizes although it is stored with the pitch
    // control settings.
    addLength(m_groove_group, pitchControl.m_min_land);

    m_lead_in_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsLeadInGroup"));
    m_lead_in_group.clearControls();
    addSwitch(m_lead_in_group, groove.m_safety_groove, 0);
    addSwitch(m_lead_in_group, groove.m_lead_in_second_width, 0);

    m_marker_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsMarkerGroup"));
    m_marker_group.clearControls();
    m_marker_group.addControl(new VxSteppedRotaryControl<Data::VxProjectDataSecondPool>(groove.m_marker_time, 1, 0, 0), 0);
    addPitch(m_marker_group, groove.m_marker_pitch, m_marker_pitch_lpi);
    addSwitch(m_marker_group, groove.m_marker_second_width, 0);

    m_lead_out_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsLeadOutGroup"));
    m_lead_out_group.clearControls();
    addPitch(m_lead_out_group, groove.m_lead_out_pitch, m_lead_out_pitch_lpi);
    addSwitch(m_lead_out_group, groove.m_lead_out_second_width, 0);

    constexpr int pitchControlRowHeight = 40;
    m_pitch_control_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsPitchControlGroup"));
    m_pitch_control_group.clearControls();
    addSwitch(m_pitch_control_group, pitchControl.m_automation_enabled, pitchControlRowHeight);
    // Depth reduction and the two offsets are offered while the automation is switched on. Turning
    // the switch leads to a rebuild, which adds or removes them; their values stay in the working
    // copy.
    if (pitchControl.m_automation_enabled.get())
    {
        using DepthPool = Data::VxProjectDataMillimeterPool;
        if (m_use_metric_units)
            m_pitch_control_group.addControl(
                new VxSteppedRotaryControl<DepthPool, Micrometres>(pitchControl.m_min_depth_reduction, 0, 0, 0),
                pitchControlRowHeight);
        else
            m_pitch_control_group.addControl(
                new VxSteppedRotaryControl<DepthPool, Mil>(pitchControl.m_min_depth_reduction, 2, 0, 0),
                pitchControlRowHeight);
        m_pitch_control_group.addControl(
            new VxSteppedRotaryControl<Data::VxProjectDataDecibelPool>(pitchControl.m_vertical_offset, 1, 0, 0),
            pitchControlRowHeight);
        m_pitch_control_group.addControl(
            new VxSteppedRotaryControl<Data::VxProjectDataDecibelPool>(pitchControl.m_lateral_offset, 1, 0, 0),
            pitchControlRowHeight);
    }
}

// Fills the groups for the models that do not use the full pages. Groove and pitch control groups
// are shared with buildFullPages, so both clear them first; otherwise controls of the other layout
// would remain after a change of model.
void VxLayoutSettingsDialog::buildCompactPages()
{
    using Length = Data::VxProjectDataMillimeterRange;
    using Micrometres = units::length::micrometer_t;
    auto& groove = m_layout_settings.m_groove;
    auto& pitchControl = m_layout_settings.m_pitch_control;
    const auto switchLabelWidth = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing) +
                                                   m_style->getDimension(Style::VxDimensionId::ValueLabelHeight));

    m_groove_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsGrooveGroup"));
    m_groove_group.clearControls();
    m_groove_group.addControl(new VxRotaryControl<Length, Micrometres>(groove.m_basic_width, 0, 0, 0), 0);
    m_groove_group.addControl(new VxRotaryControl<Length, Micrometres>(pitchControl.m_min_land, 0, 0, 0), 0);
    auto* markerTime = new VxSteppedRotaryControl<Data::VxProjectDataSecondPool>(groove.m_marker_time, 1, 0, 0);
    // Marker and lead-in values have no groups of their own in this layout, so these controls get
    // titles that name what they belong to.
    markerTime->setTitleText(Resources::translateText("TextIdDialogLayoutSettingsMarkerTime"));
    m_groove_group.addControl(markerTime, 0);
    m_groove_group.addControl(new VxSwitchControl(groove.m_marker_second_width, true, switchLabelWidth), 0);
    m_groove_group.addControl(new VxSwitchControl(groove.m_safety_groove, true, switchLabelWidth), 0);

    m_advanced_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsAdvancedGroup"));
    m_advanced_group.clearControls();
    auto* markerPitch = new VxRotaryControl<Length>(groove.m_marker_pitch, 1, 0, 0);
    markerPitch->setTitleText(Resources::translateText("TextIdDialogLayoutSettingsMarkerPitch"));
    m_advanced_group.addControl(markerPitch, 0);
    auto* leadInPitch = new VxRotaryControl<Length>(groove.m_lead_in_pitch, 1, 0, 0);
    leadInPitch->setTitleText(Resources::translateText("TextIdDialogLayoutSettingsLeadInPitch"));
    m_advanced_group.addControl(leadInPitch, 0);
    m_advanced_group.addControl(
        new VxRotaryControl<Data::VxProjectDataRevolutionRange>(groove.m_lead_in_revolutions, 1, 0, 0), 0);

    m_pitch_control_group.setTitle(Resources::translateText("TextIdDialogLayoutSettingsPitchControlGroup"));
    m_pitch_control_group.clearControls();
    // This layout has no automation switch, so the depth reduction is shown whatever the value of
    // m_automation_enabled.
    m_pitch_control_group.addControl(new VxSteppedRotaryControl<Data::VxProjectDataMillimeterPool, Micrometres>(
                                         pitchControl.m_min_depth_reduction, 0, 0, 0),
                                     40);
}

// Places the groups from top to bottom and then the buttons. Most positions are relative to a
// component placed just before, so the order of the calls matters. The required height depends on
// the model and the calibration; when the current size differs, the function resizes the dialog
// and leaves the rest to the call this causes.
void VxLayoutSettingsDialog::resized()
{
    const float margin = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    const float groupGap = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float buttonGap = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float buttonWidth = m_style->getDimension(Style::VxDimensionId::LabelWidth);
    const float buttonHeight = m_style->getDimension(Style::VxDimensionId::RowHeight);
    const int width = getWidth();
    const int height = getHeight();
    // Separates the three bottom columns, 200 + 200 + 230 wide together.
    const float columnGap = (static_cast<float>(width) - 2.0f * margin - 630.0f) * 0.5f;

    // The lathe group's width is the one set from the dialog's width; the calibration and record
    // groups take their size from it through EqualSize.
    m_lathe_group.setSize(width - static_cast<int>(2.0f * margin), m_lathe_group.getHeight());
    VxLayout::relative(this, m_lathe_group, AlignLeftEdge | AlignTopEdge, margin, margin);
    VxLayout::relative(m_lathe_group, m_calibration_group, AttachBelow | EqualSize | AlignLeftEdge, 0.0f, groupGap);
    VxLayout::relative(m_calibration_group, m_record_group, AttachBelow | EqualSize | AlignLeftEdge, 0.0f, groupGap);

    const bool fullPages = usesFullPages();
    const bool customCalibration =
        m_layout_settings.m_lathe.m_velocity_calibration.get() == Data::VxVelocityCalibration::Custom;
    int dialogHeight = 0;
    if (!fullPages)
    {
        // Three columns under the record group: 200 for the groove group, the same for the
        // advanced group through EqualSize, and 230 for pitch control.
        m_groove_group.setSize(200, m_groove_group.getHeight());
        VxLayout::relative(m_record_group, m_groove_group, AttachBelow | AlignLeftEdge, 0.0f, 12.0f);
        m_advanced_group.setVisible(true);
        VxLayout::relative(m_groove_group, m_advanced_group, AttachRight | EqualSize | AlignTopEdge, columnGap, 0.0f);
        m_pitch_control_group.setSize(230, m_pitch_control_group.getHeight());
        VxLayout::relative(m_advanced_group, m_pitch_control_group, AttachRight | AlignTopEdge, columnGap, 0.0f);
        m_lead_in_group.setVisible(false);
        m_lead_out_group.setVisible(false);
        m_marker_group.setVisible(false);
        dialogHeight = customCalibration ? 645 : 630;
    }
    else
    {
        // Height taken up by the five groups stacked on the left; the gap below the record group
        // is worked out from what this leaves over.
        const auto stacked = std::floor(static_cast<float>(m_lathe_group.getHeight()) +
                                        1.3f * static_cast<float>(m_calibration_group.getHeight()) +
                                        static_cast<float>(m_record_group.getHeight() + m_groove_group.getHeight() +
                                                           m_lead_in_group.getHeight()));
        // Comes to half of the height left over. With a height of 680, a margin of 10, buttons 30
        // high and 540 for the groups, 80 pixels remain and the gap is 2 × (80 × 0.25) = 40.
        const auto grooveGap =
            2.0f * ((static_cast<float>(height) - 3.0f * margin - buttonHeight - stacked) * 0.25f);
        m_groove_group.setSize(200, m_groove_group.getHeight());
        VxLayout::relative(m_record_group, m_groove_group, AttachBelow | AlignLeftEdge, 0.0f, grooveGap);
        m_lead_in_group.setVisible(true);
        VxLayout::relative(m_groove_group, m_lead_in_group, AttachBelow | EqualSize | AlignLeftEdge, 0.0f, groupGap);
        m_marker_group.setVisible(true);
        VxLayout::relative(m_groove_group, m_marker_group, AttachRight | EqualSize | AlignTopEdge, columnGap, 0.0f);
        m_lead_out_group.setVisible(true);
        VxLayout::relative(m_marker_group, m_lead_out_group, AttachBelow | EqualSize | AlignLeftEdge, 0.0f, groupGap);
        m_pitch_control_group.setSize(230, m_pitch_control_group.getHeight());
        VxLayout::relative(m_marker_group, m_pitch_control_group, AttachRight | AlignTopEdge, columnGap, 0.0f);
        m_advanced_group.setVisible(false);
        // dialogHeight must not depend on the current size: the call caused by setSize has to
        // arrive at the same number, or the resizing would not come to an end.
        dialogHeight = customCalibration ? 695 : 680;
    }

    // A new size lays the dialog out again.
    if (width != dialogWidth || height != dialogHeight)
    {
        // The return leaves out the buttons because the nested call has already placed everything
        // for the new size. Continuing would work with the old width and height.
        setSize(dialogWidth, dialogHeight);
        return;
    }

    // The buttons are chained from the right edge: OK, then Apply to its left, then Close, the
    // last two taking OK's size.
    m_ok_button.setSize(static_cast<int>(buttonWidth), static_cast<int>(buttonHeight));
    VxLayout::relative(this, m_ok_button, AlignRightEdge | AlignBottomEdge, margin, margin);
    VxLayout::relative(m_ok_button, m_apply_button, AttachLeft | EqualSize | AlignTopEdge, buttonGap, 0.0f);
    VxLayout::relative(m_apply_button, m_close_button, AttachLeft | EqualSize | AlignTopEdge, buttonGap, 0.0f);
    m_help_button.setSize(static_cast<int>(buttonWidth), static_cast<int>(buttonHeight));
    VxLayout::relative(this, m_help_button, AlignLeftEdge | AlignBottomEdge, margin, margin);

    // Narrower than usesFullPages: VMS80 has the full pages too but gets no debug button. The
    // button is attached to the help button, which therefore has to be placed first.
    const bool kestrane = m_layout_settings.m_lathe.m_lathe_model.get() == Data::VxLatheModel::Kestrane;
    m_debug_settings_button.setVisible(kestrane);
    if (kestrane)
    {
        m_debug_settings_button.setSize(static_cast<int>(1.5f * buttonWidth), static_cast<int>(buttonHeight));
        VxLayout::relative(m_help_button, m_debug_settings_button, AttachRight | AlignTopEdge, groupGap, 0.0f);
    }
}

// Returns true when the window may close. It asks the user if the working layout differs from the
// project's and keeps the window open when the project is busy or the answer is neither Yes nor
// No.
bool VxLayoutSettingsDialog::dialogShouldClose()
{
    // The inner block ends the read lock before the question is asked, so the project is not held
    // while the user thinks, and applySettings can then take its write lock.
    std::size_t projectHash = 0;
    {
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        // Closing now would hide edits that nobody could compare with the project.
        if (!lock.tryLock(AccessType::Read))
        {
            VxProjectBusyNotice::show();
            return false;
        }
        Data::VxProjectDataChangePropagationInhibitor inhibitor;
        projectHash = lock.getAccess().getProjectSettings().m_layout.getHash();
    }
    m_settings_hash = m_layout_settings.getHash();
    // The comparison is with the project as it is at this moment, not with the copy as read, so a
    // change made elsewhere leads to the question as well.
    if (projectHash == m_settings_hash)
        return true;
    switch (VxUserInteraction::getActiveUserInteraction()->showAlertApplySettings())
    {
        case VxUserResponse::Yes:
            // Edits that could not be written keep the window open rather than vanish with it.
            return applySettings();
        case VxUserResponse::No:
            revertToProject();
            return true;
        default: return false;
    }
}

// Receives changes of the watched items, including those the controls write into the working copy.
// It converts the pitches at once and posts the rebuild, so the two forms of a pitch agree before
// the controls are made again.
void VxLayoutSettingsDialog::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    // Built at the first call and reused, since the list of ids does not change while the program
    // runs.
    static const auto watchedIds = layoutDialogWatchedIds();
    if (data == nullptr || data->getDomain() != Data::NotificationDomain::LayoutSettingsDialog ||
        !data->containsAnyItem(watchedIds))
        return;

    auto& groove = m_layout_settings.m_groove;
    // The display units decide the direction. In metric mode 0.254 mm sets the other item to 100
    // lines per inch; in imperial mode 100 lines per inch set the millimetre item to 0.254.
    if (data->containsItem(Data::ItemId::MarkerPitch))
    {
        if (m_use_metric_units)
            layoutDialogSetLpi(m_marker_pitch_lpi, groove.m_marker_pitch);
        else
            layoutDialogSetMillimetres(groove.m_marker_pitch, m_marker_pitch_lpi);
    }
    if (data->containsItem(Data::ItemId::LeadOutPitch))
    {
        if (m_use_metric_units)
            layoutDialogSetLpi(m_lead_out_pitch_lpi, groove.m_lead_out_pitch);
        else
            layoutDialogSetMillimetres(groove.m_lead_out_pitch, m_lead_out_pitch_lpi);
    }

    // Later, so that the control reporting its change is not deleted while it still runs.
    const auto self = m_self;
    // AlwaysPost is needed even though the change may come from the main thread, where a direct
    // call would run inside the control's callback. The dialog can be closed before the task runs,
    // hence the check of the safe pointer.
    Threading::VxMainThreadTask::callAsync(
        {VX_SOURCE_LOCATION(), Threading::NonBlocking | Threading::AlwaysPost, [self] {
             auto* dialog = self.getComponent();
             if (dialog == nullptr)
                 return;

             dialog->updateControls();
             // Compares values instead of noting that something changed: when the user sets an
             // item back to what was read, the hashes agree again and Apply and OK are disabled.
             dialog->setEdited(dialog->m_layout_settings.getHash() != dialog->m_settings_hash);
         }});
}

Data::VxNotificationProfile VxLayoutSettingsDialog::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    entry->m_action = changeInfo;
    entry->m_source = 3;
    // The same list that projectDataItemChanged filters by, so the subscription and the filter
    // cannot drift apart.
    entry->m_item_ids = layoutDialogWatchedIds();
    return profile;
}

void VxLayoutSettingsDialog::handleMessageApplicationSettingsChanged(
    const VxMessageApplicationSettingsChanged& /*message*/)
{
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return;
    // Updates the unit flag without reading the layout again, so values in the working copy are
    // not replaced. The rebuild then picks the controls for the new units and derives the
    // lines-per-inch items anew.
    m_use_metric_units =
        lock.getAccess().getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;
    lock.unlock();
    updateControls();
}

void VxLayoutSettingsDialog::handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& /*message*/)
{
    // When the project is busy the working copy stays as it was and the rebuild shows it
    // unchanged; the retry arranged by updateSettings brings the new values later.
    updateSettings();
    updateControls();
    m_edits_of_replaced_project.tellOnce();
}

bool VxLayoutSettingsDialog::holdsUnappliedEdits() const
{
    // The reference is the copy as read and not the project, so no lock is needed and a change
    // made elsewhere does not count as the user's edit.
    return m_settings_as_read.has_value() && m_layout_settings.getHash() != m_settings_as_read->getHash();
}

// The user discards the edits: nothing is left to tell about them.
void VxLayoutSettingsDialog::revertToProject()
{
    updateSettings();
    // Has to follow updateSettings, which may itself note that edits of a replaced project were
    // overwritten; forgetting first would leave that note to be told later.
    m_edits_of_replaced_project.forget();
    updateControls();
}

// Changes the buttons alone: with edits Close reads Cancel, because pressing it discards them. The
// settings and the stored hash are not touched, so the caller has to work out the state.
void VxLayoutSettingsDialog::setEdited(bool edited)
{
    m_close_button.setButtonText(
        Resources::translateText(edited ? "TextIdDialogButtonsCancel" : "TextIdDialogButtonsClose"));
    m_apply_button.setEnabled(edited);
    m_ok_button.setEnabled(edited);
}

void VxLayoutSettingsDialog::onOkClicked()
{
    // Hiding keeps the dialog and its working copy alive, so the window can return. After a busy
    // project it still holds the edits; after a replaced one it shows the new project.
    hideWindow();
    // The edits are not lost silently when the project data were busy: the window comes back with them.
    if (!applySettings())
        showWindow();
}

void VxLayoutSettingsDialog::onCloseClicked()
{
    // Held until the function returns, so updateSettings reads under this hold and cannot be
    // refused between the check and the read. When the project is busy the window stays open with
    // its edits.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
    {
        VxProjectBusyNotice::show();
        return;
    }
    revertToProject();
    hideWindow();
}

void VxLayoutSettingsDialog::onHelpClicked()
{
    // Without a registered dialogs interface the button does nothing.
    if (auto* dialogs = InterfaceManager::getTypedInterface<VxIDialogs>())
        dialogs->showHelp(this, "project-settings");
}

void VxLayoutSettingsDialog::hideWindow()
{
    // The dialog is the content of a window it does not own, so it looks for that window among its
    // parents; outside a dialog window the call has no effect.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->setVisible(false);
}

void VxLayoutSettingsDialog::showWindow()
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
    {
        window->setVisible(true);
        // The argument also asks for the keyboard focus, which the window gave up when it was
        // hidden.
        window->toFront(true);
    }
}

void VxLayoutSettingsDialog::showDebugSettingsWindow()
{
    // The page is given the dialog's m_debug_settings and not the project's, so what it changes
    // there still has to pass through applySettings to reach the project.
    auto page = std::make_unique<VxDebugSettingsComponent>(m_debug_settings);
    page->setSize(400, 250);
    launchSubWindow(std::move(page), Resources::translateText("TextIdDialogLayoutSettingsDebugSettings"));
}

void VxLayoutSettingsDialog::showCustomRecordLayoutWindow()
{
    // Works on the record group of the working copy, so these diameters are applied or discarded
    // together with the rest of the layout.
    auto page = std::make_unique<VxAdvancedRecordControls>(m_layout_settings.m_record);
    page->setSize(350, 1);
    launchSubWindow(std::move(page), Resources::translateText("TextIdDialogLayoutSettingsAdvancedRecordSettings"));
}

void VxLayoutSettingsDialog::launchSubWindow(std::unique_ptr<juce::Component> content, const juce::String& title)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = m_style->getColour(Style::VxColourId::DialogBackground);
    // release() ends the unique_ptr's ownership and setOwned passes it to the launch options, and
    // from there to the window, which deletes the page. Keeping both owners would delete it twice.
    options.content.setOwned(content.release());
    options.componentToCentreAround = this;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    // create() makes the window without running it; the tracker then starts its modal state, and
    // no callback is given for its end. The call does not wait for the window to close, so code
    // placed after it would run while the window is still open.
    VxModalDialogTracker::enterModalState(options.create(), nullptr);
}
} // namespace VX::UI
