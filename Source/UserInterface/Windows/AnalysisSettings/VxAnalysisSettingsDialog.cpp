/*
 * Lets the user edit a private copy of the analysis settings and merges the edits into the project
 * on Apply or Ok. The controls write into the copy; their tagged notifications come back through
 * projectDataItemChanged(), which compares the copy with the project to set the buttons. Beside
 * the copy the dialog keeps the settings as they were read and the project generation, so that it
 * can tell the user's edits from changes made elsewhere and from a replaced project. Project data
 * are reached only through locks that do not wait: a busy read is retried later, a busy write is
 * reported.
 */
#include "UserInterface/Windows/AnalysisSettings/VxAnalysisSettingsDialog.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "UserInterface/Common/VxEditsOfReplacedProject.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxSettingsEdits.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"
#include "UserInterface/Controls/VxDropdownControl.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "UserInterface/Controls/VxRotaryControl.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxUnits.h"

#include <algorithm>
#include <array>

namespace VX::UI
{
namespace
{
using ProjectHandling::AccessType;
using ProjectHandling::LockFlags;
using ProjectHandling::VxProjectDataAccess;
using ProjectHandling::VxProjectDataLock;
using ProjectHandling::VxProjectGeneration;

// The user's edits in the working copy over the project's settings as they are now.
void carryOverAnalysisEdits(Data::VxAnalysisSettings& target, const Data::VxAnalysisSettings& working,
                            const Data::VxAnalysisSettings& asRead)
{
    using Settings = Data::VxAnalysisSettings;
    // The merge knows just the fields listed here. A setting that gets a control but is missing
    // from the list would never reach the project, because applySettings() writes the result of
    // this merge and not the working copy itself.
    carryOverEdits(target, working, asRead, &Settings::m_issue_sorting, &Settings::m_issue_level_filter,
                   &Settings::m_groove_width_warning_threshold, &Settings::m_groove_depth_warning_threshold,
                   &Settings::m_land_width_warning_threshold, &Settings::m_stylus_velocity_warning_threshold);
}

// The change information of the dialog's own controls.
constexpr auto analysisDialogChangeInfo = static_cast<Data::NotificationAction>(0x400);
// The change information of a preset being applied.
constexpr auto analysisDialogPresetChangeInfo = static_cast<Data::NotificationAction>(0x4000);

// Used both to request notifications and to check the ones that arrive, so the two cannot drift
// apart. A new setting needs its id here for its edits to update the buttons.
constexpr std::array<Data::ItemId, 7> analysisDialogWatchedIds{
    Data::ItemId::GrooveWidthWarningThreshold, Data::ItemId::GrooveDepthWarningThreshold,
    Data::ItemId::LandWidthWarningThreshold,   Data::ItemId::StylusVelocityWarningThreshold,
    Data::ItemId::AnalysisParameter,           Data::ItemId::IssueSorting,
    Data::ItemId::IssueLevelFilter};

void setUpAnalysisDialogButton(juce::Component& parent, juce::TextButton& button, const juce::Identifier& textId,
                               std::function<void()> onClick)
{
    parent.addAndMakeVisible(button);
    button.setButtonText(Resources::translateText(textId));
    VxPendingEdits::setClickAction(button, parent, std::move(onClick));
}
} // namespace

VxAnalysisSettingsDialog::VxAnalysisSettingsDialog()
    : VxIDialogBase(*this, VxDialogId::AnalysisSettings)
    , m_alive(std::make_shared<VxAnalysisSettingsDialog*>(this))
{
    setName("VxAnalysisSettingsDialog");
    registerWithDispatcher();
    VxMessageHandler::registerMessageCallback(this, &VxAnalysisSettingsDialog::handleMessageApplicationSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxAnalysisSettingsDialog::handleMessageAnalysisSettingsChanged);

    // Until the project's settings are read, the defaults shown are what the copy was read as.
    m_settings_as_read.emplace(m_analysis_settings);
    // The result can be ignored: if the data are busy, a retry has been scheduled and the controls
    // below are built from the defaults in the meantime.
    updateSettings();

    setUpAnalysisDialogButton(*this, m_apply_button, "TextIdDialogButtonsApply", [this] { applySettings(); });
    setUpAnalysisDialogButton(*this, m_ok_button, "TextIdDialogButtonsOk", [this] { onOkClicked(); });
    VxDefaultButtonKey::makeDefault(m_ok_button);
    setUpAnalysisDialogButton(*this, m_close_button, "TextIdDialogButtonsClose", [this] { onCloseClicked(); });
    m_close_button.addShortcut(juce::KeyPress(juce::KeyPress::escapeKey));
    setEdited(false);

    addAndMakeVisible(m_filter_group);
    addAndMakeVisible(m_threshold_group);
    updateControls();
}

VxAnalysisSettingsDialog::~VxAnalysisSettingsDialog()
{
    // Expires the weak pointers held by posted reloads, which then return without touching the
    // dialog. It comes first so that nothing posted can still find the dialog while the rest is
    // torn down.
    m_alive.reset();
    unregisterFromDispatcher();
}

bool VxAnalysisSettingsDialog::updateSettings()
{
    // Refilling the copy is not an edit by the user, so its changes are not propagated.
    Data::VxProjectDataChangePropagationInhibitor inhibitor;
    const Data::VxNotificationChangeInfo changeInfo(analysisDialogChangeInfo);
    const auto copyFrom = [this](const VxProjectDataAccess& access) {
        // This has to come before the assignments below. It needs the generation the old copy
        // belonged to and whether that copy held edits; afterwards the copy equals the settings as
        // read and holdsUnappliedEdits() would answer false.
        m_edits_of_replaced_project.noteReread(m_project_generation, holdsUnappliedEdits());
        m_analysis_settings = access.getProjectSettings().m_analysis;
        m_settings_as_read.emplace(access.getProjectSettings().m_analysis);
        m_project_generation = VxProjectGeneration::current();
        m_use_metric_units =
            access.getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;
    };
    // Inside a hold of this thread (a preset being applied) the hold is reused; a hold of another thread is not
    // ours to read under.
    if (VxProjectDataLock::isHeldByCurrentThread())
    {
        // The access is opened with the type of the existing hold; whatever is not Read is treated
        // as Write.
        const auto held = VxProjectDataLock::getCurrentAccessType() == AccessType::Read ? AccessType::Read
                                                                                          : AccessType::Write;
        copyFrom(VxProjectDataAccess(held, true));
        // The copy is fresh now, so a retry left over from an earlier busy attempt has nothing
        // more to do.
        m_reload.cancel();
        return true;
    }
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
    {
        // Remembers what the copy looked like at the failed attempt. reloadOnceFree() compares
        // against it to find out whether the user has edited anything while waiting.
        m_hash_when_busy = m_analysis_settings.getHash();
        m_reload.retryLater();
        return false;
    }
    copyFrom(lock.getAccess());
    m_reload.cancel();
    return true;
}

// An edit made since the busy reload is the user's: it is kept over the settings read now, and Apply or Close
// decide about it. Edits made for a project that has been replaced meanwhile are not carried over.
bool VxAnalysisSettingsDialog::reloadOnceFree()
{
    // Nothing was edited while waiting, so the copy can simply be replaced by the project's
    // settings.
    if (m_analysis_settings.getHash() == m_hash_when_busy)
    {
        if (!updateSettings())
            return false;
        updateControls();
        m_edits_of_replaced_project.tellOnce();
        return true;
    }
    // From here on the copy holds edits made while waiting, and a plain reload would overwrite
    // them.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return false;
    if (VxProjectGeneration::current() != m_project_generation)
    {
        // The read lock is still held by this thread, so updateSettings() takes its reuse branch
        // and cannot fail as busy. The edits belong to the old project and are dropped with the
        // old copy.
        updateSettings();
        lock.unlock();
        updateControls();
        m_edits_of_replaced_project.tellOnce();
        return true;
    }
    {
        const Data::VxProjectDataChangePropagationInhibitor inhibitor;
        const Data::VxNotificationChangeInfo changeInfo(analysisDialogChangeInfo);
        const auto& current = lock.getAccess().getProjectSettings().m_analysis;
        Data::VxAnalysisSettings edited(current);
        // Merges three states. If a threshold was read as 20, the user set 25 and the project's
        // sorting has changed since, the result has the threshold 25 and the new sorting. The
        // settings as read are the base of the comparison, so they may be replaced only after this
        // call.
        carryOverAnalysisEdits(edited, m_analysis_settings, *m_settings_as_read);
        m_analysis_settings = edited;
        m_settings_as_read.emplace(current);
    }
    // The hold ends before the controls are rebuilt, and updateButtonStates() takes a read lock of
    // its own.
    lock.unlock();
    updateControls();
    // Needed after updateControls(), which marks the dialog as clean although the copy still holds
    // the user's edits. Without it Apply and Ok would stay disabled.
    updateButtonStates();
    return true;
}

void VxAnalysisSettingsDialog::updateControls()
{
    using Length = Data::VxProjectDataMillimeterRange;
    using Velocity = Data::VxProjectDataVelocityRange;
    // The controls capture the change information in force when they are made and tag their writes with it.
    const Data::VxNotificationChangeInfo changeInfo(analysisDialogChangeInfo);

    m_filter_group.setTitle(Resources::translateText("TextIdDialogAnalysisSettingsFilterGroup"));
    m_filter_group.clearControls();
    m_filter_group.addControl(new VxDropdownControl<Data::VxProjectDataEnum<Data::VxIssueSorting>>(
                                  m_analysis_settings.m_issue_sorting),
                              0);
    m_filter_group.addControl(new VxDropdownControl<Data::VxProjectDataEnum<Data::VxIssueFilter>>(
                                  m_analysis_settings.m_issue_level_filter),
                              0);

    m_threshold_group.setTitle(Resources::translateText("TextIdDialogAnalysisSettingsThresholdGroup"));
    // The old controls go first; otherwise every rebuild would add another set beside them.
    m_threshold_group.clearControls();
    auto& settings = m_analysis_settings;
    // The display unit is a type argument of the length controls, so switching units means
    // building new ones. Only the shown unit and the numbers passed along differ between the
    // branches; both edit the same millimetre settings in the working copy.
    if (m_use_metric_units)
    {
        using Shown = units::length::micrometer_t;
        m_threshold_group.addControl(new VxRotaryControl<Velocity>(settings.m_stylus_velocity_warning_threshold, 0, 30, 0), 0);
        m_threshold_group.addControl(new VxRotaryControl<Length, Shown>(settings.m_groove_width_warning_threshold, 0, 30, 0), 0);
        m_threshold_group.addControl(new VxRotaryControl<Length, Shown>(settings.m_groove_depth_warning_threshold, 0, 30, 0), 0);
        m_threshold_group.addControl(new VxRotaryControl<Length, Shown>(settings.m_land_width_warning_threshold, 0, 30, 0), 0);
    }
    else
    {
        using Shown = Util::Units::thou_t;
        m_threshold_group.addControl(new VxRotaryControl<Velocity>(settings.m_stylus_velocity_warning_threshold, 0, 35, 0), 0);
        m_threshold_group.addControl(new VxRotaryControl<Length, Shown>(settings.m_groove_width_warning_threshold, 2, 35, 0), 0);
        m_threshold_group.addControl(new VxRotaryControl<Length, Shown>(settings.m_groove_depth_warning_threshold, 2, 35, 0), 0);
        m_threshold_group.addControl(new VxRotaryControl<Length, Shown>(settings.m_land_width_warning_threshold, 2, 35, 0), 0);
    }
    setEdited(false);
    // The rebuilt groups may have another height, and the buttons below them and the dialog's own
    // height depend on it.
    resized();
}

// Besides busy data, a project replaced since the copy was read also gives false. In that case
// nothing is written and the dialog shows the settings of the new project.
bool VxAnalysisSettingsDialog::applySettings()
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
        // Runs under the write lock taken above, which updateSettings() reuses instead of locking
        // again.
        updateSettings();
        lock.unlock();
        updateControls();
        m_edits_of_replaced_project.tellOnce();
        return false;
    }
    bool copyFollows = false;
    {
        auto& project = lock.getAccess().getProjectSettings().m_analysis;
        // Starts from the project's present settings, so that changes made elsewhere since the
        // copy was read survive unless the user edited the same field.
        Data::VxAnalysisSettings written(project);
        {
            // Limited to the merge into the temporary object. The inhibitor must be gone before
            // assign() below, whose changes are meant to reach the project's listeners.
            const Data::VxProjectDataChangePropagationInhibitor inhibitor;
            carryOverAnalysisEdits(written, m_analysis_settings, *m_settings_as_read);
        }
        // This tag differs from the dialog's own two, so projectDataItemChanged() ignores the
        // notifications caused by this write.
        const Data::VxNotificationChangeInfo changeInfo(Data::NotificationAction::ProjectData_General);
        project.assign(written, Data::SettingsChangeOrigin::ProjectData_General);
        const Data::VxProjectDataChangePropagationInhibitor inhibitor;
        // True when the merge brought in something the copy did not have, such as a sorting
        // changed elsewhere while the user edited a threshold. The controls then show old values
        // and must be rebuilt. The comparison has to precede the assignment below, which makes
        // both sides equal.
        copyFollows = written.getHash() != m_analysis_settings.getHash();
        m_analysis_settings = written;
        // What was just written becomes the new base, so the applied edits no longer count as
        // unapplied.
        m_settings_as_read.emplace(written);
    }
    lock.unlock();
    if (copyFollows)
        updateControls();
    // Also covers the case where the controls were not rebuilt and the buttons would still offer
    // Apply.
    setEdited(false);
    return true;
}

bool VxAnalysisSettingsDialog::dialogShouldClose()
{
    // Only the hash leaves the locked block. The lock must not be held while the alert waits for
    // an answer, and applySettings() needs a write lock of its own.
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
        projectHash = lock.getAccess().getProjectSettings().m_analysis.getHash();
    }
    // The comparison is with the project as it is now, not with the settings as read.
    if (projectHash != m_analysis_settings.getHash())
    {
        switch (VxUserInteraction::getActiveUserInteraction()->showAlertApplySettings())
        {
            case VxUserResponse::Yes:
                // Edits that could not be written keep the window open rather than vanish with it.
                if (!applySettings())
                    return false;
                break;
            case VxUserResponse::No:
                // The dialog lives on while hidden and keeps its copy, so discarded edits have to
                // be removed here or they would reappear at the next showing.
                revertToProject();
                break;
            // Every other answer keeps the window open with the edits untouched.
            default: return false;
        }
    }
    setEdited(false);
    return true;
}

void VxAnalysisSettingsDialog::projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data)
{
    if (data == nullptr)
        return;
    if (data->getAction() == analysisDialogPresetChangeInfo)
    {
        // While this thread holds the data they are read at once, and only the rebuilding of the
        // controls is posted. Without a hold the reading is posted as well.
        if (VxProjectDataLock::isHeldByCurrentThread())
        {
            updateSettings();
            postReload(false);
        }
        else
        {
            postReload(true);
        }
        return;
    }
    // Of the remaining notifications only item changes made by the dialog's own controls matter,
    // since just these alter the working copy.
    if (data->getAction() != analysisDialogChangeInfo || data->getKind() != Data::VxNotificationData::ItemKind)
        return;
    const auto* item = dynamic_cast<const Data::VxNotificationData_Item*>(data.get());
    if (item == nullptr)
        return;
    const bool watched = std::find(analysisDialogWatchedIds.begin(), analysisDialogWatchedIds.end(), item->getItemId())
                         != analysisDialogWatchedIds.end();
    if (!watched)
    {
        // An id outside the list is dropped; it raises the assertion only when the notification
        // asks for the check.
        if (data->getCheckFlag())
            VX_ASSERT(!"projectDataItemChanged() called for not registered id.");
        return;
    }
    // The buttons may be touched only on the message thread, so a change reported on another
    // thread leaves them as they are.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;
    // Compares values rather than noting that an edit happened: changing 20 to 25 enables Apply,
    // and going back to 20 disables it again.
    updateButtonStates();
}

Data::VxNotificationProfile VxAnalysisSettingsDialog::getNotificationProfile()
{
    Data::VxNotificationProfile profile;
    auto entry = profile.createEntry();
    entry->m_action = static_cast<int>(analysisDialogChangeInfo);
    entry->m_item_ids.assign(analysisDialogWatchedIds.begin(), analysisDialogWatchedIds.end());
    return profile;
}

void VxAnalysisSettingsDialog::handleMessageApplicationSettingsChanged(
    const VxMessageApplicationSettingsChanged& /*message*/)
{
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
        return;
    // Takes over just the unit. The working copy is not read again, so the values in it stay as
    // the user left them.
    m_use_metric_units =
        lock.getAccess().getApplicationSettings().m_general.m_display_units.get() == Data::VxDisplayUnits::Metric;
    lock.unlock();
    updateControls();
}

void VxAnalysisSettingsDialog::handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& /*message*/)
{
    // Replaces the working copy, edits included. If the data are busy, the copy stays as it is for
    // now and a retry is scheduled.
    updateSettings();
    updateControls();
    m_edits_of_replaced_project.tellOnce();
}

bool VxAnalysisSettingsDialog::holdsUnappliedEdits() const
{
    // Measures against the settings as read, unlike updateButtonStates(), which measures against
    // the project's present settings. A change made elsewhere therefore does not count as an edit
    // here.
    return m_settings_as_read.has_value() && m_analysis_settings.getHash() != m_settings_as_read->getHash();
}

// The user discards the edits: nothing is left to tell about them.
void VxAnalysisSettingsDialog::revertToProject()
{
    updateSettings();
    // Must follow updateSettings(), which may just have noted the discarded edits as belonging to
    // a replaced project.
    m_edits_of_replaced_project.forget();
    updateControls();
}

void VxAnalysisSettingsDialog::updateButtonStates()
{
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // With busy data the buttons keep their last state.
    if (!lock.tryLock(AccessType::Read))
        return;
    const auto projectHash = lock.getAccess().getProjectSettings().m_analysis.getHash();
    lock.unlock();
    setEdited(projectHash != m_analysis_settings.getHash());
}

void VxAnalysisSettingsDialog::setEdited(bool edited)
{
    // The same button reads Cancel while there are edits to lose and Close otherwise.
    m_close_button.setButtonText(Resources::translateText(edited ? "TextIdDialogButtonsCancel"
                                                                 : "TextIdDialogButtonsClose"));
    m_apply_button.setEnabled(edited);
    m_ok_button.setEnabled(edited);
}

void VxAnalysisSettingsDialog::onOkClicked()
{
    // Hidden before applying, so the window is already gone while the project's listeners react to
    // the write. It also comes back when the project was replaced, then showing the new settings.
    hideWindow();
    // The edits are not lost silently when the project data were busy: the window comes back with them.
    if (!applySettings())
        showWindow();
}

void VxAnalysisSettingsDialog::onCloseClicked()
{
    // The read lock is held until the method returns. updateSettings(), called by
    // revertToProject(), finds this hold and reuses it, so the copy is surely reverted before the
    // window is hidden.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(AccessType::Read))
    {
        VxProjectBusyNotice::show();
        return;
    }
    revertToProject();
    hideWindow();
}

void VxAnalysisSettingsDialog::hideWindow()
{
    // Only the visibility changes; the dialog and its working copy stay alive for the next
    // showing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->setVisible(false);
}

void VxAnalysisSettingsDialog::showWindow()
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
    {
        window->setVisible(true);
        window->toFront(true);
    }
}

void VxAnalysisSettingsDialog::postReload(bool reloadSettings)
{
    // The task must not capture the dialog itself, which may be destroyed before it runs. Locking
    // the weak pointer does not prolong the dialog's life, it only tells whether the destructor
    // has started; so the dialog has to be destroyed on the thread that runs the task.
    const std::weak_ptr<VxAnalysisSettingsDialog*> alive = m_alive;
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::AlwaysPost, [alive, reloadSettings] {
                                                const auto dialog = alive.lock();
                                                if (dialog == nullptr)
                                                    return;
                                                if (reloadSettings)
                                                    (*dialog)->updateSettings();
                                                (*dialog)->updateControls();
                                                (*dialog)->m_edits_of_replaced_project.tellOnce();
                                            }});
}

void VxAnalysisSettingsDialog::resized()
{
    const float margin = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const float groupGap = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float buttonGap = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const int buttonWidth = static_cast<int>(m_style->getDimension(Style::VxDimensionId::LabelWidth));
    const int buttonHeight = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));
    // Before the dialog has a size its width is 0, and subtracting the margins would give a
    // negative width.
    const int groupWidth = std::max(0, getWidth() - static_cast<int>(2.0f * margin));

    m_filter_group.setSize(groupWidth, m_filter_group.getHeight());
    VxLayout::relative(this, m_filter_group, AlignLeftEdge | AlignTopEdge, margin, margin);
    m_threshold_group.setSize(groupWidth, m_threshold_group.getHeight());
    VxLayout::relative(m_filter_group, m_threshold_group, AttachBelow | AlignLeftEdge, 0.0f, groupGap);
    // The buttons are chained from right to left: Ok under the right edge of the threshold group,
    // Apply to its left, then Close. Each is placed relative to the previous one, so the order of
    // these calls matters.
    m_ok_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(m_threshold_group, m_ok_button, AttachBelow | AlignRightEdge, 0.0f, margin);
    m_apply_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(m_ok_button, m_apply_button, AttachLeft | AlignTopEdge, buttonGap, 0.0f);
    m_close_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(m_apply_button, m_close_button, AttachLeft | AlignTopEdge, buttonGap, 0.0f);

    const int height = m_apply_button.getBottom() + static_cast<int>(margin);
    // The height follows the content. With the Apply button ending at 300 and a margin of 12 the
    // dialog becomes 312 high; setSize() then calls resized() again, which finds 312 already set
    // and stops. This ends because no position above depends on the height.
    if (height != getHeight())
        setSize(getWidth(), height);
}
} // namespace VX::UI
