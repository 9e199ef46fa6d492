#include "UserInterface/Sections/Tracks/VxTracksTreeViewComponentBase.h"

#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/ProjectHandling/VxWorkUnderWay.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxProjectChangedNotice.h"
#include "UserInterface/Dialogs/VxModalDialogTracker.h"
#include "UserInterface/Windows/EffectsDialog/VxEffectsDialog.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace VX::UI
{
namespace
{
std::atomic<int> tracksEffectsRetryMilliseconds{3000};
constexpr int tracksEffectsRetryInterval = 20;

Data::VxAudioEffectsContainer* findTracksEffectsOwner(Data::VxProjectData& project, const Util::VxUuid& identifier)
{
    for (auto& side : project.getSides())
    {
        if (side.getId() == identifier)
            return &side.getEffects();
        for (auto& track : side.getTracks())
            if (track.getId() == identifier)
                return &track.getEffects();
    }
    return nullptr;
}

// What a confirmed effects edit carries until it is written: the copy, the side or track it is for and the project
// that was open when the dialog opened.
struct TracksEffectsEdit
{
    std::shared_ptr<Data::VxAudioEffectsContainer> copy;
    Util::VxUuid identifier;
    std::uint64_t projectGeneration = 0;
    double deadline = 0.0;
    // While it is retried, a project handed over waits for it.
    std::shared_ptr<const void> underWay;
};

// Writes the confirmed copy into the side or track with the identifier. A busy project is tried again by
// posted tasks until the deadline, then the user is told that it was not written; a side or track that is gone by
// then takes nothing, and a project opened since takes nothing either: the user is told so.
void commitTracksEffects(TracksEffectsEdit edit)
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (lock.tryLock(ProjectHandling::AccessType::Write))
    {
        if (ProjectHandling::VxProjectGeneration::current() != edit.projectGeneration)
        {
            lock.unlock();
            VxProjectChangedNotice::show();
            return;
        }
        auto* target = findTracksEffectsOwner(lock.getAccess().getProjectData(), edit.identifier);
        if (target != nullptr)
            *target = *edit.copy;
        lock.unlock();
        if (target != nullptr)
            VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageEffectSettingsChanged>());
        return;
    }
    if (juce::Time::getMillisecondCounterHiRes() < edit.deadline)
    {
        if (edit.underWay == nullptr)
            edit.underWay = ProjectHandling::VxWorkUnderWay::begin("an effects edit to be written");
        juce::Timer::callAfterDelay(tracksEffectsRetryInterval,
                                    ErrorHandling::VxTryCatchWrappedCallable([edit] { commitTracksEffects(edit); }));
        return;
    }
    VxProjectBusyNotice::show();
}
} // namespace

VxTracksTreeViewComponentBase::VxTracksTreeViewComponentBase()
{
    // The row passes clicks on to its children until a title editor opens.
    setInterceptsMouseClicks(false, true);
}

int VxTracksTreeViewComponentBase::setEffectsRetryMilliseconds(int milliseconds)
{
    return tracksEffectsRetryMilliseconds.exchange(milliseconds);
}

void VxTracksTreeViewComponentBase::chooseRowOnClicksOf(juce::TreeViewItem& item,
                                                        std::initializer_list<juce::Component*> parts)
{
    m_row_item = &item;
    for (auto* part : parts)
        part->addMouseListener(this, true);
}

// Reached only through the parts: the row itself lets clicks through to the tree.
void VxTracksTreeViewComponentBase::mouseDown(const juce::MouseEvent& event)
{
    if (m_row_item == nullptr || !m_row_item->canBeSelected())
        return;
    const bool adding = event.mods.isCommandDown() || event.mods.isShiftDown();
    m_row_item->setSelected(true, !adding);
}

void VxTracksTreeViewComponentBase::launchEffectsDialog(const Data::VxAudioEffectsContainer& effects,
                                                        const juce::Identifier& headingId, const juce::String& label,
                                                        const Util::VxUuid& identifier)
{
    // An independent copy, so that the dialog changes nothing until Ok.
    auto copy = effects.clone();
    auto dialog = std::make_unique<VxEffectsDialog>(Resources::translateAndReplaceSingle(headingId, {"Label", label}),
                                                    copy);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = Resources::translateText("TextIdDialogEffectsTitle");
    options.dialogBackgroundColour = m_style->getColour(Style::VxColourId::DialogBackground);
    options.content.setOwned(dialog.release());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    options.componentToCentreAround = nullptr;
    auto* window = options.create();

    // The row may be gone when the dialog closes: the answer reaches the project by the identifier alone.
    const auto generation = ProjectHandling::VxProjectGeneration::current();
    auto onDismissal = ErrorHandling::VxTryCatchWrappedCallable([copy, identifier, generation](int result) {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageResumeAllCommands>());
        if (result == 1)
            commitTracksEffects({copy, identifier, generation,
                                 juce::Time::getMillisecondCounterHiRes() + tracksEffectsRetryMilliseconds.load(),
                                 nullptr});
    });
    VxModalDialogTracker::enterModalState(window, juce::ModalCallbackFunction::create(std::move(onDismissal)));
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePauseAllCommands>());
}
} // namespace VX::UI
