/*
 * Shows the project's sides and tracks as selectable rows, and turns the Return key and dropped
 * files into state-machine events. Leaving DiscLayout saves the identifiers of selected rows in
 * m_stored_selection; entering it again with a processing result replaces the row items and
 * selects the matching new ones. A change of effect settings runs the same store, rebuild and
 * restore in one call. Rebuilding deletes the old items, so identifiers carry the selection across
 * it, not pointers. Where this code needs the project's current side it only tries the lock, and
 * gives up when the project is busy.
 */
#include "UserInterface/Sections/Tracks/VxTracksTreeView.h"

#include "Components/AudioController/VxIAudioController.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/VxEventAddTracks.h"
#include "Infrastructure/StateMachine/VxEventSwitchCurrentSide.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Sections/Tracks/VxTracksAudioFiles.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemRoot.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <functional>

namespace VX::UI
{
namespace
{
bool tracksTreeIsInDiscLayout()
{
    // Without a state machine the answer is false, the same as for a state other than DiscLayout.
    auto* machine = InterfaceManager::getTypedInterface<StateMachine::VxIStateMachine>();
    return machine != nullptr && machine->getCurrentState() == StateMachineClient::StateId::DiscLayout;
}
} // namespace

VxTracksTreeView::VxTracksTreeView()
{
    setName("VxTracksTreeView");
    setRootItemVisible(true);
    setDefaultOpenness(true);
    setMultiSelectEnabled(true);
    VxMessageHandler::registerMessageCallback(this, &VxTracksTreeView::handleMessageEffectSettingsChanged);
    // The flag is true when the tree is created outside DiscLayout, whereas rebuildTree passes
    // false.
    setRootItem(new VxTracksTreeViewItemRoot(!tracksTreeIsInDiscLayout()));
}

VxTracksTreeView::~VxTracksTreeView()
{
    // juce::TreeView does not own its root item, so without this call the whole row hierarchy
    // would leak.
    deleteRootItem();
}

void VxTracksTreeView::rebuildTree()
{
    // The old root must be deleted before the new one is set, since setRootItem only drops its
    // pointer to it. Every item pointer taken earlier is dangling after this.
    deleteRootItem();
    setRootItem(new VxTracksTreeViewItemRoot(false));
}

void VxTracksTreeView::StateEntry(StateId state, EventPtr event)
{
    using EventId = StateMachineClient::EventId;
    switch (state)
    {
        case StateId::DiscLayout:
        {
            // The event that led into DiscLayout decides how much is refreshed: a processing
            // result rebuilds all rows, SwitchCurrentSide only moves the mark, and other events
            // leave the rows as they are.
            const auto id = static_cast<EventId>(event->getId());
            if (id == EventId::TracksProcessingDidFinish || id == EventId::TracksProcessingDidCancel ||
                id == EventId::GrooveProcessingDidFinish || id == EventId::ProjectProcessingDidFinish)
            {
                // Restoring comes second because it works on the new items. It also only adds to
                // the selection and never clears a row.
                rebuildTree();
                restoreSelection(*getRootItem(), m_stored_selection);
            }
            if (id == EventId::SwitchCurrentSide)
                updateCurrentSide();
            break;
        }
        // These states need no work but must be listed, since a state that is not listed ends in
        // the assertion. StateExit has the same list.
        case StateId::TracksProcessing:
        case StateId::GrooveProcessing:
        case StateId::ProjectProcessing:
            break;
        default:
            VX_ASSERT(!"Unknown StateEvent id in switch case");
    }
}

// Whatever leaves DiscLayout may change the sides and tracks; the selection is kept by what the rows show.
void VxTracksTreeView::StateExit(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout:
            // storeSelection only appends, so without clearing first, rows selected at an earlier
            // exit would be selected again.
            m_stored_selection.clear();
            if (getRootItem() != nullptr)
                storeSelection(*getRootItem(), m_stored_selection);
            break;
        case StateId::TracksProcessing:
        case StateId::GrooveProcessing:
        case StateId::ProjectProcessing:
            break;
        default:
            VX_ASSERT(!"Unknown StateEvent id in switch case");
    }
}

void VxTracksTreeView::updateCurrentSide()
{
    auto* root = getRootItem();
    if (root == nullptr)
        return;
    // A deferred lock with tryLock does not block; if the project is busy, the mark stays where it
    // was. The lock is released as soon as the index is read, before any row is touched.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const int current = lock.getAccess().getCurrentSideIndex();
    lock.unlock();
    // Relies on the root's sub-items being in side order. With current side 1 of three, rows 0 and
    // 2 are unmarked and row 1 is marked.
    for (int index = 0; index < root->getNumSubItems(); ++index)
        if (auto* side = asTracksItem(root->getSubItem(index)))
            side->setCurrent(index == current);
}

void VxTracksTreeView::handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& /*message*/)
{
    m_stored_selection.clear();
    if (getRootItem() != nullptr)
        storeSelection(*getRootItem(), m_stored_selection);
    // A side row reads its gain and filter state when its component is constructed, so new items
    // are needed to show the changed effects.
    rebuildTree();
    restoreSelection(*getRootItem(), m_stored_selection);
}

void VxTracksTreeView::deselectAllRows()
{
    // The lambda calls itself, so it is held in a std::function and captured by reference; a plain
    // auto lambda could not name itself here.
    std::function<void(juce::TreeViewItem&)> deselect = [&deselect](juce::TreeViewItem& item) {
        item.setSelected(false, false, juce::dontSendNotification);
        for (int index = 0; index < item.getNumSubItems(); ++index)
            deselect(*item.getSubItem(index));
    };
    if (auto* root = getRootItem())
        deselect(*root);
}

void VxTracksTreeView::mouseDown(const juce::MouseEvent& /*event*/)
{
    deselectAllRows();
}

void VxTracksTreeView::paint(juce::Graphics& g)
{
    if (!m_file_drag_hover)
        return;
    // The cast selects the overload with alpha from 0 to 255; 13 gives a tint of about 5 percent.
    g.setColour(m_style->getColour(Style::VxColourId::Accent).withAlpha(static_cast<std::uint8_t>(13)));
    g.fillRect(g.getClipBounds());
}

// Return makes the selected row's side current (a track row also moves the playhead to its start); the
// rows cannot be opened or closed from the keyboard.
bool VxTracksTreeView::keyPressed(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    const bool plain = !modifiers.isShiftDown() && !modifiers.isCtrlDown() && !modifiers.isAltDown();
    if (key.getKeyCode() == juce::KeyPress::returnKey && plain && getNumSelectedItems() > 0)
    {
        // With several rows selected, only the first one counts.
        const auto* row = asTracksItem(getSelectedItem(0));
        if (row == nullptr)
            return true;
        // The message thread never waits for the project data: a busy project ignores the key.
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Read))
            return true;
        const int current = lock.getAccess().getCurrentSideIndex();
        lock.unlock();
        // The row is used again after the event is sent, so handling SwitchCurrentSide must not
        // rebuild the tree; StateEntry only moves the mark for it.
        if (row->getSideIndex() != current)
            StateMachine::sendStateMachineEvent<VxEventSwitchCurrentSide>(row->getSideIndex());
        if (row->getItemType() == TrackSectionItemType::Track)
            if (auto* audio = InterfaceManager::getTypedInterface<VxIAudioController>())
                audio->setPlayheadPosition(row->getStartSample());
        return true;
    }
    // Swallows the plain arrows, which the base class would use to close and open rows. The extra
    // test matters on macOS, where Command is separate from Ctrl.
    if ((key.getKeyCode() == juce::KeyPress::leftKey || key.getKeyCode() == juce::KeyPress::rightKey) &&
        plain && !modifiers.isCommandDown())
        return true;
    if (key.getKeyCode() == juce::KeyPress::homeKey && plain)
    {
        selectFirstSelectableRow();
        return true;
    }
    return juce::TreeView::keyPressed(key);
}

void VxTracksTreeView::selectFirstSelectableRow()
{
    for (int row = 0; row < getNumRowsInTree(); ++row)
        if (auto* item = getItemOnRow(row); item != nullptr && item->canBeSelected())
        {
            // Deselects all other rows and sends the notification, as a choice by the user would.
            item->setSelected(true, true);
            scrollToKeepItemVisible(item);
            return;
        }
}

VxTracksTreeViewItemBase* VxTracksTreeView::asTracksItem(juce::TreeViewItem* item)
{
    return dynamic_cast<VxTracksTreeViewItemBase*>(item);
}

Util::VxUuid VxTracksTreeView::getItemIdentifier(juce::TreeViewItem& item)
{
    if (auto* row = asTracksItem(&item))
        return row->getIdentifier();
    return {};
}

// A row with sub-items is only descended into, so the selection of a side that has tracks is not
// recorded. Items without an identifier are skipped.
void VxTracksTreeView::storeSelection(juce::TreeViewItem& item, std::vector<Util::VxUuid>& selection)
{
    for (int index = 0; index < item.getNumSubItems(); ++index)
    {
        auto& child = *item.getSubItem(index);
        if (child.getNumSubItems() > 0)
            storeSelection(child, selection);
        else if (child.isSelected())
            if (const auto id = getItemIdentifier(child); id != Util::VxUuid())
                selection.push_back(id);
    }
}

// Identifiers that no longer match a row are ignored. A side stored while it was empty is not
// selected again if it now has tracks, because its branch only descends.
void VxTracksTreeView::restoreSelection(juce::TreeViewItem& item, const std::vector<Util::VxUuid>& selection)
{
    for (int index = 0; index < item.getNumSubItems(); ++index)
    {
        auto& child = *item.getSubItem(index);
        if (child.getNumSubItems() > 0)
            restoreSelection(child, selection);
        else if (const auto id = getItemIdentifier(child);
                 id != Util::VxUuid() && std::find(selection.begin(), selection.end(), id) != selection.end())
            child.setSelected(true, false);
    }
}

bool VxTracksTreeView::isInterestedInFileDrag(const juce::StringArray& files)
{
    auto* commands = InterfaceManager::getTypedInterface<VxICommandHandler>();
    if (commands == nullptr || !commands->isCommandEnabled(VxCommandIdentifier::TracklistAddTracks) || files.isEmpty())
        return false;
    // Only the first path is tested while dragging; filterDroppedFiles checks the others on the
    // drop. A folder is accepted without looking inside, so a drop may still yield no files.
    const juce::File first(files[0]);
    return first.hasFileExtension(VxTracksAudioFiles::dropExtensions) || first.isDirectory();
}

void VxTracksTreeView::setFileDragHover(bool hovering)
{
    m_file_drag_hover = hovering;
    repaint();
}

// Below the last row there is no item and the selection stays. Entering passes false, which
// reduces a multiple selection to the row under the files; moving passes true, so a row that is
// already selected is left alone.
void VxTracksTreeView::selectRowAt(int y, bool onlyWhenUnselected)
{
    if (auto* item = getItemAt(y); item != nullptr && !(onlyWhenUnselected && item->isSelected()))
        item->setSelected(true, true);
}

// Hovering selects the row under the files, with notification, so its side becomes the current one.
void VxTracksTreeView::fileDragEnter(const juce::StringArray& /*files*/, int /*x*/, int y)
{
    selectRowAt(y, false);
    setFileDragHover(true);
}

void VxTracksTreeView::fileDragMove(const juce::StringArray& /*files*/, int /*x*/, int y)
{
    selectRowAt(y, true);
    setFileDragHover(true);
}

void VxTracksTreeView::fileDragExit(const juce::StringArray& /*files*/)
{
    // Deselects silently, so leaving the tree does not trigger the rows' selection handling.
    deselectAllRows();
    setFileDragHover(false);
}

juce::Array<juce::File> VxTracksTreeView::filterDroppedFiles(const juce::StringArray& paths)
{
    juce::Array<juce::File> accepted;
    for (const auto& path : paths)
    {
        const juce::File file(path);
        if (file.isDirectory())
        {
            for (const auto& found : file.findChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, true,
                                                         "*", juce::File::FollowSymlinks::noCycles))
                if (found.hasFileExtension(VxTracksAudioFiles::dropExtensions))
                    accepted.add(found);
            // Sorts everything collected so far, not just this folder's files. Dropping z, a
            // folder F holding b and a, then c from one place gives F/a, F/b, z, c, because c is
            // appended after the sort.
            accepted.sort();
        }
        else if (file.existsAsFile() && file.hasFileExtension(VxTracksAudioFiles::dropExtensions))
        {
            accepted.add(file);
        }
    }
    return accepted;
}

void VxTracksTreeView::filesDropped(const juce::StringArray& files, int /*x*/, int y)
{
    // Cleared before the early return, so the tint also goes when no file is accepted.
    setFileDragHover(false);
    const auto accepted = filterDroppedFiles(files);
    if (accepted.isEmpty())
        return;
    // Both stay -1 when the drop lands on no row. On the track with index 2 of side 0 they become
    // 0 and 3, directly after that track.
    std::int32_t side = -1;
    std::int32_t position = -1;
    if (auto* item = asTracksItem(getItemAt(y)))
    {
        side = item->getSideIndex();
        position = item->getTrackIndex() + 1;
    }
    StateMachine::sendStateMachineEvent<VxEventAddTracks>(accepted, side, position);
}
} // namespace VX::UI
