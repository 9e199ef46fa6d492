#include "UserInterface/Sections/Tracks/VxTracksSection.h"

#include "Components/ProjectData/VxProjectData.h"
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
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Sections/Tracks/VxTracksAudioFiles.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentSide.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentTrack.h"
#include "UserInterface/Sections/Tracks/VxTracksTreeViewItemBase.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace VX::UI
{
VxTracksSection::VxTracksSection()
{
    setName("VxTracksSection");
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageTrackSelectionChanged);
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageRunLevelChanged);
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageSelectItem);
    VxMessageHandler::registerMessageCallback(this, &VxTracksSection::handleMessageRemoveSelectedItems);

    m_add_tracks_button.setImages(m_style->getDrawable(Style::VxDrawableId::AddFile).get(), 0);
    m_add_side_button.setImages(m_style->getDrawable(Style::VxDrawableId::AddSide).get(), 0);
    m_delete_button.setImages(m_style->getDrawable(Style::VxDrawableId::Delete).get(), 0);
    addAndMakeVisible(m_tree_view);
    addAndMakeVisible(m_add_tracks_button);
    addAndMakeVisible(m_add_side_button);
    addAndMakeVisible(m_delete_button);
}

VxTracksSection::~VxTracksSection() = default;

void VxTracksSection::resized()
{
    constexpr int buttonSize = 24;
    int x = getWidth();
    for (auto* button : {&m_delete_button, &m_add_side_button, &m_add_tracks_button})
    {
        x -= buttonSize;
        button->setBounds(x, 0, buttonSize, buttonSize);
    }
    m_tree_view.setBounds(0, buttonSize, getWidth(), juce::jmax(0, getHeight() - buttonSize));
}

VxTracksTreeViewItemBase* VxTracksSection::getSelectedTracksItem(int index) const
{
    return dynamic_cast<VxTracksTreeViewItemBase*>(m_tree_view.getSelectedItem(index));
}

void VxTracksSection::handleMessageTrackSelectionChanged(const VxMessageTrackSelectionChanged& /*message*/)
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return;
    const auto access = lock.getAccess();

    auto* machine = InterfaceManager::getTypedInterface<StateMachine::VxIStateMachine>();
    const bool discLayout = machine != nullptr && machine->getCurrentState() == StateId::DiscLayout;
    const auto* first = getSelectedTracksItem(0);

    std::vector<VxCommandIdentifier> switchOn;
    std::vector<VxCommandIdentifier> switchOff;
    auto set = [&](VxCommandIdentifier id, bool enabled) { (enabled ? switchOn : switchOff).push_back(id); };
    const bool usable = first != nullptr && discLayout;
    const bool isSide = usable && first->getItemType() == TrackSectionItemType::Side;
    set(VxCommandIdentifier::TracklistDeleteItems,
        usable && (!isSide || access.getProjectData().getSideCount() >= 2));
    set(VxCommandIdentifier::TracklistEditTitle, usable && !isSide);
    set(VxCommandIdentifier::TracklistShowEffects, usable);
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandsEnabled>(std::move(switchOn), std::move(switchOff)));

    if (first != nullptr && first->getSideIndex() >= 0 && first->getSideIndex() != access.getCurrentSideIndex())
        StateMachine::sendStateMachineEvent<VxEventSwitchCurrentSide>(first->getSideIndex());
}

void VxTracksSection::handleMessageRunLevelChanged(const VxMessageRunLevelChanged& message)
{
    if (message.getPayload().getParameter<0>() != Interfaceable::Running)
        return;
    auto* commands = InterfaceManager::getTypedInterface<VxICommandHandler>();
    if (commands == nullptr)
        return;
    commands->attachCommandToButton(m_add_tracks_button, VxCommandIdentifier::TracklistAddTracks);
    commands->attachCommandToButton(m_add_side_button, VxCommandIdentifier::TracklistAddSide);
    commands->attachCommandToButton(m_delete_button, VxCommandIdentifier::TracklistDeleteItems);
}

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

    std::function<VxTracksTreeViewItemBase*(juce::TreeViewItem&)> find = [&](juce::TreeViewItem& parent) {
        for (int index = 0; index < parent.getNumSubItems(); ++index)
        {
            auto* item = dynamic_cast<VxTracksTreeViewItemBase*>(parent.getSubItem(index));
            if (item == nullptr)
                continue;
            if (item->getItemType() == type && item->getSideIndex() == side &&
                (type != TrackSectionItemType::Track || item->getTrackIndex() == track))
                return item;
            if (auto* below = find(*item))
                return below;
        }
        return static_cast<VxTracksTreeViewItemBase*>(nullptr);
    };
    auto* root = m_tree_view.getRootItem();
    auto* found = root != nullptr && (type == TrackSectionItemType::Side || type == TrackSectionItemType::Track)
                      ? find(*root)
                      : nullptr;
    VX_ASSERT(found && "Item to select in TracksSection not found");
    if (found == nullptr)
        return;
    found->setSelected(true, true);
    m_tree_view.scrollToKeepItemVisible(found);
}

void VxTracksSection::handleMessageRemoveSelectedItems(const VxMessageRemoveSelectedItems& /*message*/)
{
    removeSelectedItems();
}

void VxTracksSection::handleCommandDeleteItems()
{
    removeSelectedItems();
}

void VxTracksSection::handleCommandEditTitle()
{
    const auto* first = getSelectedTracksItem(0);
    if (first == nullptr || first->getItemType() != TrackSectionItemType::Track)
        return;
    auto* row = dynamic_cast<VxTracksTreeViewComponentTrack*>(m_tree_view.getItemComponent(first));
    if (row == nullptr)
    {
        VX_ASSERT(!"Item Component is nullptr");
        return;
    }
    row->getTitleLabel().showEditor();
}

void VxTracksSection::handleCommandShowEffects()
{
    const auto* first = getSelectedTracksItem(0);
    if (first == nullptr)
        return;
    auto* component = m_tree_view.getItemComponent(first);
    if (auto* track = dynamic_cast<VxTracksTreeViewComponentTrack*>(component))
        track->getEffectsButton().triggerClick();
    else if (auto* side = dynamic_cast<VxTracksTreeViewComponentSide*>(component))
        side->getEffectsButton().triggerClick();
    else
        VX_ASSERT(!"Item Component is nullptr");
}

void VxTracksSection::handleCommandSelectAllTracks()
{
    // Rows 0 and 1 are the header and the first side, never tracks.
    for (int row = 2; row < m_tree_view.getNumRowsInTree(); ++row)
    {
        auto* item = dynamic_cast<VxTracksTreeViewItemBase*>(m_tree_view.getItemOnRow(row));
        if (item != nullptr && item->getItemType() == TrackSectionItemType::Track && item->canBeSelected()
            && !item->isSelected())
            item->setSelected(true, false);
    }
}

void VxTracksSection::removeSelectedItems()
{
    juce::Array<int> sides;
    VxSideTrackIndexList tracks;
    for (int index = 0; index < m_tree_view.getNumSelectedItems(); ++index)
    {
        const auto* item = getSelectedTracksItem(index);
        if (item == nullptr)
            continue;
        if (item->getItemType() == TrackSectionItemType::Side)
            sides.add(item->getSideIndex());
        else if (item->getItemType() == TrackSectionItemType::Track && !sides.contains(item->getSideIndex()))
            tracks.add({item->getSideIndex(), item->getTrackIndex()});
    }
    std::sort(sides.begin(), sides.end(), std::greater<>());
    std::sort(tracks.begin(), tracks.end(), std::greater<>());

    if (!tracks.isEmpty())
        StateMachine::sendStateMachineEvent<VxEventRemoveTracks>(tracks);
    if (!sides.isEmpty())
        StateMachine::sendStateMachineEvent<VxEventRemoveSides>(sides);
    m_tree_view.clearSelectedItems();
}

void VxTracksSection::handleCommandAddSide()
{
    StateMachine::sendStateMachineEvent<Ostrel::Lib::StateMachine::VxEvent<3>>();
}

std::pair<std::int32_t, std::int32_t> VxTracksSection::getAddTracksTarget() const
{
    const int count = m_tree_view.getNumSelectedItems();
    if (const auto* last = count > 0 ? getSelectedTracksItem(count - 1) : nullptr)
        return {last->getSideIndex(), last->getTrackIndex() + 1};
    return {-1, -1};
}

void VxTracksSection::postAddTracks(const juce::Array<juce::File>& files)
{
    if (files.isEmpty())
        return;
    const auto [side, position] = getAddTracksTarget();
    StateMachine::sendStateMachineEvent<VxEventAddTracks>(files, side, position);
}

void VxTracksSection::handleCommandAddTracks()
{
    m_file_chooser = std::make_unique<juce::FileChooser>(
        Resources::translateText("TextIdDialogFileChooserAddTrackTitle"), m_last_folder, VxTracksAudioFiles::chooserPatterns);
    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::canSelectMultipleItems;
    // The section may be gone when the chooser returns.
    juce::Component::SafePointer<VxTracksSection> self(this);
    m_file_chooser->launchAsync(flags, ErrorHandling::VxTryCatchWrappedCallable([self](const juce::FileChooser& chooser) {
        if (self == nullptr)
            return;
        const auto files = chooser.getResults();
        if (files.isEmpty())
            return;
        self->m_last_folder = files.getFirst().getParentDirectory();
        self->postAddTracks(files);
    }));
}
} // namespace VX::UI
