/*
 * Runs the track list panel of the main window: a tree of sides and tracks with a title, three
 * buttons, an empty-list hint and a busy spinner. Edits are not made here: the command handlers
 * turn the tree's selection into state machine events, and the panel is unlocked again when the
 * machine enters DiscLayout. Selection changes and DiscLayout entry both recompute which commands
 * are enabled and post the result as a message. Project data is read under a lock that is tried,
 * not waited for, so a busy project makes a handler give up early. The buttons get their images
 * and commands only once the run level reaches Running.
 */
#include "UserInterface/Sections/Tracks/VxTracksSection.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "UserInterface/Common/VxModalFileChooser.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Infrastructure/ConfigManagement/VxConfigItemId.h"
#include "Infrastructure/ConfigManagement/VxConfigItemRegistry.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/VxEventAddTracks.h"
#include "Infrastructure/StateMachine/VxEventRemoveSides.h"
#include "Infrastructure/StateMachine/VxEventRemoveTracks.h"
#include "Infrastructure/StateMachine/VxEventSwitchCurrentSide.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "Infrastructure/StateMachine/VxStateMachineEventSending.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "StateMachine/VxEvent.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxRememberedFolderStore.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Sections/Tracks/VxTracksAudioFiles.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemTrack.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace VX::UI
{
namespace
{
// Initial value of m_run_file_chooser. The add-tracks command calls the chooser through that
// member, so whatever replaces it must keep this signature and return an empty array for a
// cancelled choice.
juce::Array<juce::File> runTracksFileChooser(const juce::String& title, const juce::File& startFolder,
                                             const juce::String& patterns, int flags)
{
    return VxModalFileChooser::choose({title, startFolder, patterns, flags, true});
}

// The folder the add-tracks chooser starts in; none while the project data is busy.
std::optional<juce::File> readTracksAudioFolder()
{
    // DeferLock builds the lock object without acquiring it; tryLock then takes it or fails at
    // once, so the user interface does not stall behind a running job.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
        return std::nullopt;
    return lock.getAccess().getApplicationSettings().m_default_folders.m_default_audio_data_directory.get();
}

// Returns false when the project data is busy and nothing was written, which lets the folder store
// tell a failed attempt from a finished one.
bool tryToStoreTracksAudioFolder(const juce::File& folder)
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
        return false;
    // Sends the change notification, so observers of this setting learn of the new folder.
    lock.getAccess().getApplicationSettings().m_default_folders.m_default_audio_data_directory.set(
        folder, Ostrel::Typewrapper::NotificationOptions::SendNotification, Ostrel::Typewrapper::ChangeOrigin::Setter);
    return true;
}

// The chosen files are added at once; only the folder to start in next time waits for the project data.
void storeTracksAudioFolder(const juce::File& folder)
{
    // Static, so a folder that could not be written yet outlives this call and the section itself.
    static VxRememberedFolderStore audioFolder(&tryToStoreTracksAudioFolder);
    audioFolder.store(folder);
}

// Upper limit for the add-side command. Falls back to 4 when the configuration item is not
// registered, so the result is usable even without a configuration.
int tracksMaximumSideCount()
{
    using MaxSideCountItem = Config::VxConfigItemTypeOf<Config::VxConfigItemId::MaxSideCount>::type;
    const auto* item = Config::getConfigItem<MaxSideCountItem>(Config::VxConfigItemId::MaxSideCount);
    return item != nullptr ? item->get() : 4;
}

// A missing state machine counts as not being in DiscLayout, which leaves the selection commands
// disabled.
bool tracksMachineInDiscLayout()
{
    auto* machine = InterfaceManager::getTypedInterface<StateMachine::VxIStateMachine>();
    return machine != nullptr && machine->getCurrentState() == StateMachineClient::StateId::DiscLayout;
}

// Splits the pairs into one list to enable and one to disable, so a whole set of states travels in
// a single message. Commands not named in the list are in neither vector and are not mentioned to
// the receiver.
void postTracksCommandStates(const std::vector<std::pair<VxCommandIdentifier, bool>>& states)
{
    std::vector<VxCommandIdentifier> switchOn;
    std::vector<VxCommandIdentifier> switchOff;
    for (const auto& [id, enabled] : states)
        (enabled ? switchOn : switchOff).push_back(id);
    // Posted asynchronously: the commands have not yet changed when this function returns.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(std::move(switchOn), std::move(switchOff)));
}
} // namespace

// Registers the message handlers and builds the child components. The order of the
// addAndMakeVisible calls sets the stacking: the tree lies over the hint, and the spinner, added
// last, lies over both. The three buttons are left to handleMessageRunLevelChanged.
VxTracksSection::VxTracksSection()
    : m_run_file_chooser(runTracksFileChooser)
{
    setName("VxTracksSection");
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageTrackSelectionChanged);
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageRunLevelChanged);
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageSelectItem);
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageRemoveSelectedItems);
    m_project_state = InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectState>();

    addAndMakeVisible(m_title_label);
    m_title_label.setFont(m_style->getFont(Style::VxFontId::Title));
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::AccentSecondary));
    m_title_label.setText(Resources::translateText("TextIdMainTracksSectionTitle").toUpperCase(),
                          juce::dontSendNotification);

    addAndMakeVisible(m_hint_label);
    m_hint_label.setFont(m_style->getFont(Style::VxFontId::SectionTitle));
    m_hint_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::TextDim));
    m_hint_label.setJustificationType(juce::Justification::centred);
    // A minimum scale of 1 stops the label from squeezing its text horizontally when the panel is
    // narrow.
    m_hint_label.setMinimumHorizontalScale(1.0f);
    m_hint_label.setText(Resources::translateText("TextIdMainTracksSectionEmptyListHint"), juce::dontSendNotification);
    m_hint_label.setVisible(true);

    addAndMakeVisible(m_tree_view);
    // The visible root takes row 0 of the tree. The row tests in paint and
    // handleCommandSelectAllTracks count on this.
    m_tree_view.setRootItemVisible(true);
    m_tree_view.setDefaultOpenness(true);
    m_tree_view.setOpenCloseButtonsVisible(false);
    m_tree_view.setIndentSize(0);
    m_tree_view.setMultiSelectEnabled(true);
    m_tree_view.setColour(juce::TreeView::dragAndDropIndicatorColourId,
                          m_style->getColour(Style::VxColourId::AccentSecondary));

    addAndMakeVisible(m_spinner);
    // While visible, the spinner takes the mouse clicks itself, so they do not reach the list it
    // covers.
    m_spinner.setInterceptsMouseClicks(true, false);
    m_spinner.setVisible(false);
}

VxTracksSection::~VxTracksSection() = default;

// Places the buttons from right to left on the title line and gives the list the rest, inset by
// the gap. With width 300, button size 24 and gap 4, the buttons start at x 276, 248 and 220, and
// the list runs from x 4 with width 292.
void VxTracksSection::resized()
{
    const int gap = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    const int button = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));
    m_title_label.setBounds(0, 0, getWidth(), static_cast<int>(m_title_label.getFont().getHeight()));
    // Centres the buttons on the title's height: a title 30 high and a button of 24 give y 3.
    const int buttonY = m_title_label.getY() + (m_title_label.getHeight() - button) / 2;
    m_add_tracks_button.setBounds(m_title_label.getRight() - button, buttonY, button, button);
    m_add_side_button.setBounds(m_add_tracks_button.getX() - gap - button, buttonY, button, button);
    m_delete_button.setBounds(m_add_side_button.getX() - gap - button, buttonY, button, button);
    // The height leaves one gap below the list: with height 200 and the title ending at 30, the
    // list starts at 34 and is 162 high, ending at 196. The clamps keep the size from going
    // negative in a very small window.
    const juce::Rectangle<int> list(m_title_label.getX() + gap, m_title_label.getBottom() + gap,
                                    juce::jmax(0, m_title_label.getWidth() - 2 * gap),
                                    juce::jmax(0, getHeight() - gap - (m_title_label.getBottom() + gap)));
    // Tree, hint and spinner share the same bounds, since they take turns as the content of the
    // list area.
    m_tree_view.setBounds(list);
    m_hint_label.setBounds(list);
    m_spinner.setBounds(list);
}

// Draws the frame one gap outside the list, in the margin that resized leaves free. A second frame
// is added when the keyboard focus is on this component or anywhere below it and the tree has more
// than its root row.
void VxTracksSection::paint(juce::Graphics& g)
{
    const float gap = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const auto list = m_tree_view.getBounds().toFloat();
    const juce::Rectangle<float> panel(list.getX() - gap, list.getY() - gap,
                                       std::max(0.0f, list.getWidth() + 2.0f * gap),
                                       std::max(0.0f, list.getHeight() + 2.0f * gap));
    m_style->drawHighlightFrame(g, panel, 0, 0);
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool hasFocus = focused != nullptr && (focused == this || isParentOf(focused));
    if (m_tree_view.getNumRowsInTree() > 1 && hasFocus)
        m_style->drawHighlightFrame(g, panel, 1, 0);
}

void VxTracksSection::focusOfChildComponentChanged(FocusChangeType /*cause*/)
{
    // The focus frame is drawn by paint, so a focus move into or out of the children needs a
    // redraw.
    repaint();
}

// The processing states only disable the section; entering DiscLayout is what enables it again. A
// state added to the machine and delivered here needs its own case, or the assertion fires.
void VxTracksSection::StateEntry(StateId state, EventPtr /*event*/)
{
    switch (state)
    {
        case StateId::DiscLayout:
            // Must come before handleStateDiscLayout: setBusy(false) shows the hint regardless of
            // content, and the next call then hides it when the project has tracks.
            setBusy(false);
            handleStateDiscLayout();
            break;
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing:
            setEnabled(false);
            break;
        default:
            VX_ASSERT(!"Unknown StateEvent id in switch case");
    }
}

void VxTracksSection::StateExit(StateId state, EventPtr event)
{
    switch (state)
    {
        case StateId::DiscLayout:
            // Only adding tracks shows the spinner. Leaving DiscLayout for another event, or
            // without one, leaves the list visible, and it is then merely disabled by the
            // processing state entered. The spinner stays until DiscLayout is entered again.
            if (event != nullptr && event->getId() == static_cast<int>(StateMachineClient::EventId::AddTracks))
                setBusy(true);
            break;
        case StateId::ProjectProcessing:
        case StateId::GrooveProcessing:
        case StateId::TracksProcessing:
            break;
        default:
            VX_ASSERT(!"Unknown StateEvent id in switch case");
    }
}

// Hides the hint while busy so that it does not show together with the spinner.
void VxTracksSection::setBusy(bool busy)
{
    setEnabled(!busy);
    m_spinner.setVisible(busy);
    m_hint_label.setVisible(!busy);
}

// Posts the full set of track list command states for the layout state. Adding a side needs
// existing track data and room below the limit: with a limit of 4, a project with 3 sides allows
// it and one with 4 does not.
void VxTracksSection::handleStateDiscLayout()
{
    const bool hasTracks = m_project_state != nullptr &&
                           m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::HasTrackData);
    const int maxSides = tracksMaximumSideCount();
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const int sides = lock.getAccess().getProjectData().getSideCount();
    // The side count has been copied out, so the lock is released before the command states are
    // worked out and posted.
    lock.unlock();
    // A selection made or kept while the project was processed counts once the rows can be used again.
    auto states = selectionCommandStates(sides);
    states.insert(states.begin(), {{VxCommandIdentifier::TracklistAddSide, hasTracks && sides < maxSides},
                                   {VxCommandIdentifier::TracklistAddTracks, true}});
    states.emplace_back(VxCommandIdentifier::TracklistSelectAllTracks, true);
    postTracksCommandStates(states);
    m_hint_label.setVisible(!hasTracks);
}

// Works out the commands that depend on the selection; the caller supplies the side count so that
// no lock is needed here. The first selected item decides the kind. With a side selected in a
// one-side project, deleting and title editing are off but effects are on; with two sides,
// deleting is on as well, so the last side cannot be deleted by this command.
std::vector<std::pair<VxCommandIdentifier, bool>> VxTracksSection::selectionCommandStates(int sides) const
{
    const int selected = m_tree_view.getNumSelectedItems();
    const auto* first = getSelectedTracksItem(0);
    const bool sideSelected = first != nullptr && first->getItemType() == TrackSectionItemType::Side;
    const bool usable = selected > 0 && tracksMachineInDiscLayout();
    return {{VxCommandIdentifier::TracklistDeleteItems, usable && (!sideSelected || sides >= 2)},
            {VxCommandIdentifier::TracklistEditTitle, usable && !sideSelected},
            {VxCommandIdentifier::TracklistShowEffects, usable}};
}

// Gives nullptr for an index without a selected item and for an item of another class; callers
// have to test the result.
VxTracksTreeViewItemBase* VxTracksSection::getSelectedTracksItem(int index) const
{
    return dynamic_cast<VxTracksTreeViewItemBase*>(m_tree_view.getSelectedItem(index));
}

// Refreshes the selection commands and makes the side of the first selected item the current one.
// When the data is busy the change is dropped here; handleStateDiscLayout evaluates the selection
// again on the next entry to DiscLayout.
void VxTracksSection::handleMessageTrackSelectionChanged(const VxMessageTrackSelectionChanged& /*message*/)
{
    const auto* first = getSelectedTracksItem(0);
    const int side = first != nullptr ? first->getSideIndex() : -1;

    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const auto access = lock.getAccess();
    const int sides = access.getProjectData().getSideCount();
    const int current = access.getCurrentSideIndex();
    // Released before the event is sent, so that whatever handles the switch does not meet a read
    // lock still held here.
    lock.unlock();

    postTracksCommandStates(selectionCommandStates(sides));
    // A side of -1 means that nothing usable is selected, and the current side is then kept.
    // Comparing with the current index avoids an event when the selection moves within one side.
    if (side >= 0 && side != current)
        StateMachine::sendStateMachineEvent<VxEventSwitchCurrentSide>(side);
}

// Finishes the button setup that the constructor leaves out, because the command handler is looked
// up only once the application is running. Without a handler the buttons still appear but have no
// command attached.
void VxTracksSection::handleMessageRunLevelChanged(const VxMessageRunLevelChanged& message)
{
    if (message.getPayload().getParameter<0>() != Interfaceable::Running)
        return;
    auto* commands = InterfaceManager::getTypedInterface<VxICommandHandler>();
    const std::tuple<VxDrawableButton*, Style::VxDrawableId, VxCommandIdentifier> buttons[] = {
        {&m_add_tracks_button, Style::VxDrawableId::AddFile, VxCommandIdentifier::TracklistAddTracks},
        {&m_add_side_button, Style::VxDrawableId::AddSide, VxCommandIdentifier::TracklistAddSide},
        {&m_delete_button, Style::VxDrawableId::Delete, VxCommandIdentifier::TracklistDeleteItems}};
    for (const auto& [button, drawable, command] : buttons)
    {
        addAndMakeVisible(*button);
        button->setImages(m_style->getDrawable(drawable).get(), 3);
        if (commands != nullptr)
            commands->attachCommandToButton(*button, command);
    }
}

// Selects the row named by a message. The search covers the rows currently shown in the tree, so
// an item inside a closed parent is not found.
void VxTracksSection::handleMessageSelectItem(const VxMessageSelectItem& message)
{
    const auto& payload = message.getPayload();
    const auto type = payload.getParameter<0>();
    const int side = payload.getParameter<1>();
    const int track = payload.getParameter<2>();

    StringConcatCustom text;
    text.appendCString("handleMessageSelectItem:");
    text.appendCString(" Type : ");
    text.append(getTrackSectionItemTypeName(type));
    text.appendCString(" Side : ");
    text.appendInt(side);
    text.appendCString(" Track : ");
    text.appendInt(track);
    logMessage(LogLevelDebug, VxLogCategory::Test, text);

    VxTracksTreeViewItemBase* found = nullptr;
    for (int row = 0; row < m_tree_view.getNumRowsInTree() && found == nullptr; ++row)
    {
        auto* item = dynamic_cast<VxTracksTreeViewItemBase*>(m_tree_view.getItemOnRow(row));
        if (item == nullptr)
            continue;
        const bool sideMatches = item->getSideIndex() == side;
        // A side is matched by its side index alone and the track number is ignored; a track needs
        // both indices, as track numbers repeat from side to side.
        if ((type == TrackSectionItemType::Side && item->getItemType() == TrackSectionItemType::Side && sideMatches) ||
            (type == TrackSectionItemType::Track && item->getItemType() == TrackSectionItemType::Track &&
             sideMatches && item->getTrackIndex() == track))
            found = item;
    }
    if (found == nullptr)
    {
        VX_ASSERT(found && "Item to select in TracksSection not found");
        return;
    }
    m_tree_view.scrollToKeepItemVisible(found);
    // The second argument deselects all other items, so the requested item ends up as the only
    // selection.
    found->setSelected(true, true);
}

void VxTracksSection::handleMessageRemoveSelectedItems(const VxMessageRemoveSelectedItems& /*message*/)
{
    removeSelectedItems();
}

void VxTracksSection::handleCommandDeleteItems()
{
    removeSelectedItems();
}

// Shared by the delete command and the remove message. Collects the selection, sends at most one
// event and then clears the selection.
void VxTracksSection::removeSelectedItems()
{
    juce::Array<int> sides;
    VxSideTrackIndexList tracks;
    for (int index = 0; index < m_tree_view.getNumSelectedItems(); ++index)
    {
        const auto* item = getSelectedTracksItem(index);
        if (item == nullptr)
            continue;
        // The tree lists selected items from top to bottom, so a side is met before the tracks
        // beneath it, and those tracks are left out because they go with their side. Selecting
        // side 1, its track 0 and track 2 of side 0 gives sides {1} and tracks {(0, 2)}.
        if (item->getItemType() == TrackSectionItemType::Side)
            sides.add(item->getSideIndex());
        else if (item->getItemType() == TrackSectionItemType::Track && !sides.contains(item->getSideIndex()))
            tracks.add({item->getSideIndex(), item->getTrackIndex()});
    }
    // Highest index first, so that removing entries in this order does not shift those still to
    // come: sides 0 and 2 become 2, 0, and removing side 2 leaves index 0 valid.
    std::sort(sides.begin(), sides.end(), std::greater<>());
    std::sort(tracks.begin(), tracks.end(), std::greater<>());

    // Sides and tracks go in one event: removing the tracks first may remove a side left empty, and the side
    // indices would then name other sides.
    if (!sides.isEmpty())
        StateMachine::sendStateMachineEvent<VxEventRemoveSides>(sides, tracks);
    else if (!tracks.isEmpty())
        StateMachine::sendStateMachineEvent<VxEventRemoveTracks>(tracks);
    // Runs even if no event was sent. It must follow the collecting loop, which reads the
    // selection from the tree.
    m_tree_view.clearSelectedItems();
}

// The side limit is not tested here; it is applied through the enabled state that
// handleStateDiscLayout posts for this command.
void VxTracksSection::handleCommandAddSide()
{
    StateMachine::sendStateMachineEvent<Ostrel::Lib::StateMachine::VxEvent<3>>();
}

// Gives the side and position for new tracks, right behind the last selected item: with track 2 of
// side 0 selected last, the result is {0, 3}. Without a usable selection it is {-1, -1}, which
// names no place.
std::pair<std::int32_t, std::int32_t> VxTracksSection::getAddTracksTarget() const
{
    const int count = m_tree_view.getNumSelectedItems();
    // The count is tested first so that an empty selection does not ask the tree for index -1.
    if (const auto* last = count > 0 ? getSelectedTracksItem(count - 1) : nullptr)
        return {last->getSideIndex(), last->getTrackIndex() + 1};
    return {-1, -1};
}

// Adds files that are already known, without a chooser; the target comes from the selection at the
// time of the call.
void VxTracksSection::postAddTracks(const juce::Array<juce::File>& files)
{
    if (files.isEmpty())
        return;
    const auto [side, position] = getAddTracksTarget();
    StateMachine::sendStateMachineEvent<VxEventAddTracks>(files, side, position);
}

// The project data is locked only to read the start folder and to store the chosen one, never while the
// chooser is open: the workers would wait on the user.
void VxTracksSection::handleCommandAddTracks()
{
    const auto startFolder = readTracksAudioFolder();
    // An empty optional means busy project data, not a missing folder, so the user gets the busy
    // notice and the chooser does not open.
    if (!startFolder)
    {
        VxProjectBusyNotice::show();
        return;
    }
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::canSelectMultipleItems;
    const auto files = m_run_file_chooser(Resources::translateText("TextIdDialogFileChooserAddTrackTitle"),
                                          *startFolder, VxTracksAudioFiles::chooserPatterns, flags);
    if (files.isEmpty())
        return;
    // Read after the chooser has closed, so the target reflects the selection at the moment the
    // files are added.
    const auto target = getAddTracksTarget();
    storeTracksAudioFolder(files.getLast().getParentDirectory());
    StateMachine::sendStateMachineEvent<VxEventAddTracks>(files, target.first, target.second);
}

// Opens the title editor of the first selected item only, even when several are selected. Side
// rows are ignored, in line with the edit command being disabled for them.
void VxTracksSection::handleCommandEditTitle()
{
    const auto* first = getSelectedTracksItem(0);
    if (first == nullptr || first->getItemType() == TrackSectionItemType::Side)
        return;
    if (auto* row = dynamic_cast<VxTracksTreeViewComponentTrack*>(first->getRowComponent()))
        row->getTitleLabel().showEditor();
    else
        VX_ASSERT(!"Item Component is nullptr");
}

// Picks the dialog by the class of the row component, not by the item type. A null component fails
// both casts and ends in the assertion.
void VxTracksSection::handleCommandShowEffects()
{
    const auto* first = getSelectedTracksItem(0);
    if (first == nullptr)
        return;
    auto* component = first->getRowComponent();
    if (auto* track = dynamic_cast<VxTracksTreeViewComponentTrack*>(component))
        track->showEffectsDialog();
    else if (auto* side = dynamic_cast<VxTracksTreeViewComponentSide*>(component))
        side->showEffectsDialog();
    else
        VX_ASSERT(!"Item Component is nullptr");
}

// Rows 0 and 1 are the header and the first side, never tracks.
void VxTracksSection::handleCommandSelectAllTracks()
{
    // Rows of further sides can follow among the tracks; the cast to the track item class skips
    // them.
    for (int row = 2; row < m_tree_view.getNumRowsInTree(); ++row)
    {
        auto* item = dynamic_cast<VxTracksTreeViewItemTrack*>(m_tree_view.getItemOnRow(row));
        // Passing false keeps the items selected so far; with true each track would replace the
        // one before it and only the last would stay selected.
        if (item != nullptr && item->canBeSelected() && !item->isSelected())
            item->setSelected(true, false);
    }
}
} // namespace VX::UI
