#include "UserInterface/Sections/Tracks/VxTracksTreeView.h"

#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/StateMachine/VxEventAddTracks.h"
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

namespace VX::UI
{
namespace
{
bool tracksTreeIsInDiscLayout()
{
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
    setRootItem(new VxTracksTreeViewItemRoot(!tracksTreeIsInDiscLayout()));
}

VxTracksTreeView::~VxTracksTreeView()
{
    deleteRootItem();
}

void VxTracksTreeView::rebuildTree()
{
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
            const auto id = static_cast<EventId>(event->getId());
            if (id == EventId::TracksProcessingDidFinish || id == EventId::TracksProcessingDidCancel ||
                id == EventId::GrooveProcessingDidFinish || id == EventId::ProjectProcessingDidFinish)
            {
                std::vector<Util::VxUuid> selection;
                storeSelection(*getRootItem(), selection);
                rebuildTree();
                restoreSelection(*getRootItem(), selection);
            }
            break;
        }
        case StateId::TracksProcessing:
        case StateId::GrooveProcessing:
        case StateId::ProjectProcessing:
            break;
        default:
            VX_ASSERT(!"Unknown StateEvent id in switch case");
    }
}

void VxTracksTreeView::handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged& /*message*/)
{
    std::vector<Util::VxUuid> selection;
    if (getRootItem() != nullptr)
        storeSelection(*getRootItem(), selection);
    rebuildTree();
    restoreSelection(*getRootItem(), selection);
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
    const juce::File first(files[0]);
    return first.hasFileExtension(VxTracksAudioFiles::dropExtensions) || first.isDirectory();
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
    const auto accepted = filterDroppedFiles(files);
    if (accepted.isEmpty())
        return;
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
