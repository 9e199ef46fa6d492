#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Infrastructure/StateMachine/VxSideTrackIndex.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Controls/VxDrawableButton.h"
#include "UserInterface/Controls/VxSpinner.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeView.h"
#include "UserInterface/VxUIComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace VX::ProjectHandling
{
class VxIProjectState;
}

namespace VX::UI
{
class VxTracksTreeViewItemBase;

// The list of sides and tracks of the project with the buttons that add tracks, add a side and delete the
// selected rows. Turns selections and structural edits into state-machine events, keeps the enabled state of
// the track-list commands current and shows a spinner while tracks are being added.
class VxTracksSection : public juce::Component,
                        public VxUIComponent,
                        public StateMachine::VxIStateMachineListener,
                        public VxMessageListener<VxTracksSection>
{
public:
    // Shows a chooser for audio files (title, start folder, patterns, browser flags) and answers the chosen
    // files, none when cancelled.
    using FileChooserRunner = std::function<juce::Array<juce::File>(const juce::String&, const juce::File&,
                                                                    const juce::String&, int)>;

    VxTracksSection();
    ~VxTracksSection() override;

    void paint(juce::Graphics& g) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    void resized() override;

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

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

    // Replaces the file chooser of the add-tracks command (JUCE's chooser by default).
    void setFileChooserRunner(FileChooserRunner runner) { m_run_file_chooser = std::move(runner); }

    VxTracksTreeView& getTreeView() { return m_tree_view; }
    juce::Label& getTitleLabel() { return m_title_label; }
    juce::Label& getHintLabel() { return m_hint_label; }
    VxSpinner& getSpinner() { return m_spinner; }
    VxDrawableButton& getAddTracksButton() { return m_add_tracks_button; }
    VxDrawableButton& getAddSideButton() { return m_add_side_button; }
    VxDrawableButton& getDeleteButton() { return m_delete_button; }

private:
    void handleMessageTrackSelectionChanged(const VxMessageTrackSelectionChanged& message);
    void handleMessageRunLevelChanged(const VxMessageRunLevelChanged& message);
    void handleMessageSelectItem(const VxMessageSelectItem& message);
    void handleMessageRemoveSelectedItems(const VxMessageRemoveSelectedItems& message);

    void setBusy(bool busy);
    void handleStateDiscLayout();
    // Delete, Edit Title and Show Effects follow the selected rows.
    std::vector<std::pair<VxCommandIdentifier, bool>> selectionCommandStates(int sides) const;
    VxTracksTreeViewItemBase* getSelectedTracksItem(int index) const;
    void removeSelectedItems();

    ProjectHandling::VxIProjectState* m_project_state = nullptr;
    juce::Label m_title_label;
    juce::Label m_hint_label;
    VxTracksTreeView m_tree_view;
    VxSpinner m_spinner;
    VxDrawableButton m_add_tracks_button;
    VxDrawableButton m_add_side_button;
    VxDrawableButton m_delete_button;
    FileChooserRunner m_run_file_chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTracksSection)
};
} // namespace VX::UI
