#pragma once

#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "UserInterface/VxUIComponent.h"
#include "Utilities/VxUuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace VX::UI
{
class VxTracksTreeViewItemBase;

// The tree of the tracks section: a header row, a row per side and below each side a row per track. Accepts
// audio files and folders dragged in while tracks may be added.
class VxTracksTreeView : public juce::TreeView,
                         public VxUIComponent,
                         public juce::DragAndDropContainer,
                         public StateMachine::VxIStateMachineListener,
                         public VxMessageListener<VxTracksTreeView>
{
public:
    VxTracksTreeView();
    ~VxTracksTreeView() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

    // Deletes the rows and builds them again from the project.
    void rebuildTree();
    // Marks the side row of the project's current side, also when there is only one side.
    void updateCurrentSide();
    // Deselects the header and every row without notifications.
    void deselectAllRows();
    bool isFileDragHovering() const { return m_file_drag_hover; }

    // The dropped paths as the audio files to add: each folder is replaced by the audio files found in it
    // (recursively, hidden files skipped, each linked folder once), and the list is sorted after each folder.
    static juce::Array<juce::File> filterDroppedFiles(const juce::StringArray& paths);

private:
    void handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& message);

    static VxTracksTreeViewItemBase* asTracksItem(juce::TreeViewItem* item);
    // The header row, the first, cannot be selected: the framework's Home stops on it and selects nothing.
    void selectFirstSelectableRow();
    // Track rows and sides without tracks that are selected, by the identifiers of what they show.
    void storeSelection(juce::TreeViewItem& item, std::vector<Util::VxUuid>& selection);
    void restoreSelection(juce::TreeViewItem& item, const std::vector<Util::VxUuid>& selection);
    static Util::VxUuid getItemIdentifier(juce::TreeViewItem& item);
    void selectRowAt(int y, bool onlyWhenUnselected);
    void setFileDragHover(bool hovering);

    bool m_file_drag_hover = false;
    std::vector<Util::VxUuid> m_stored_selection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxTracksTreeView)
};
} // namespace VX::UI
