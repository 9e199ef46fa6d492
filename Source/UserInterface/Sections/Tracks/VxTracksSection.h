#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxSideTrackIndex.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeView.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace VX::UI
{
class VxTracksTreeViewItemBase;

// The list of sides and tracks of the project with the buttons that add tracks, add a side and delete the
// selected rows. Turns selections and removals into state-machine events.
class VxTracksSection : public juce::Component,
                        public VxUIComponent,
                        public StateMachine::VxIStateMachineListener,
                        public VxMessageListener<VxTracksSection>
{
public:
    VxTracksSection();
    ~VxTracksSection() override;

    void resized() override;

    // Actions of the track-list commands.
    void handleCommandAddSide();
    void handleCommandAddTracks();
    void handleCommandDeleteItems();
    // Opens the title editor of the first selected row when it is a track row.
    void handleCommandEditTitle();
    // Opens the effects of the first selected track or side row.
    void handleCommandShowEffects();
    // Adds every track row to the selection.
    void handleCommandSelectAllTracks();

    // Where chosen or dropped files go in: after the last selected row in tree order (side index and track
    // index + 1), or -1 and -1 without a selection.
    std::pair<std::int32_t, std::int32_t> getAddTracksTarget() const;
    // Posts AddTracks for the files at the target of the selection; nothing for an empty list.
    void postAddTracks(const juce::Array<juce::File>& files);

    VxTracksTreeView& getTreeView() { return m_tree_view; }
    VxDrawableButton& getAddTracksButton() { return m_add_tracks_button; }
    VxDrawableButton& getAddSideButton() { return m_add_side_button; }
    VxDrawableButton& getDeleteButton() { return m_delete_button; }

private:
    void handleMessageTrackSelectionChanged(const VxMessageTrackSelectionChanged& message);
    void handleMessageRunLevelChanged(const VxMessageRunLevelChanged& message);
    void handleMessageSelectItem(const VxMessageSelectItem& message);
    void handleMessageRemoveSelectedItems(const VxMessageRemoveSelectedItems& message);

    VxTracksTreeViewItemBase* getSelectedTracksItem(int index) const;
    void removeSelectedItems();

    VxTracksTreeView m_tree_view;
    VxDrawableButton m_add_tracks_button;
    VxDrawableButton m_add_side_button;
    VxDrawableButton m_delete_button;
    std::unique_ptr<juce::FileChooser> m_file_chooser;
    juce::File m_last_folder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTracksSection)
};
} // namespace VX::UI
