/*
 * Carries a quit request from its message to the end of the message loop. shutdownInitiated
 * refuses it, cancels it, or stores the settings and calls quit. When the user chooses to save
 * first, a pool job waits for the save and posts a forced request, which takes the same path again
 * without a question. The thumbnail job groups are kept from starting while the request is decided
 * and are released on the paths that leave the application running. A forced request that was
 * refused stays in m_refused_forced_quit until reissueRefusedForcedQuit posts it again.
 */
#include "Main/VxShutDownHandler.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxApplicationSettingsWrite.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/ThreadPool/VxJobGroupId.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "Main/VxDispatchLoopWake.h"
#include "Test/AutomatedTest/VxAutomatedTests.h"
#include "UserInterface/Common/VxIUserInteraction.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <thread>
#include <vector>

namespace VX::Lifecycle
{
namespace
{
const std::vector<ThreadPool::VxJobGroupId> shutDownThumbnailGroups{ThreadPool::MasterThumbnailGeneration,
                                                                    ThreadPool::PreviewThumbnailGeneration};

void logShutDownLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelInfo, VxLogCategory::MainComponent, line);
}

void quitFrameworkLoop(ApplicationExitCode exitCode)
{
    // The exit code is set before the loop is asked to end, because JUCE reads it once the loop is
    // over. Without an application object only the loop is ended.
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->setApplicationReturnValue(static_cast<int>(exitCode));
    Main::VxDispatchLoopWake::endDispatchLoop();
}

// A local static, so the default is in place at the first use, whichever of quit and
// installLoopQuit comes first. The reference lets installLoopQuit replace what it holds.
VxShutDownHandler::LoopQuit& installedLoopQuit()
{
    static VxShutDownHandler::LoopQuit loopQuit = quitFrameworkLoop;
    return loopQuit;
}

// The last argument makes the request forced, so no question about unsaved work follows. Posting
// also lets the save job ask from its own thread while the decision is left to the message
// callback.
void postShutDownRequest(ApplicationExitCode exitCode, const std::string& reason)
{
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageShutDownApplication>(exitCode, reason, true));
}
} // namespace

VxShutDownHandler::VxShutDownHandler(Main::MainComponent* owner) : m_owner(owner)
{
    VxMessageHandler::registerMessageCallback(this, &VxShutDownHandler::onShutDownApplication);
}

VxShutDownHandler::LoopQuit VxShutDownHandler::installLoopQuit(LoopQuit loopQuit)
{
    auto previous = std::move(installedLoopQuit());
    // An empty function brings the default back, so quit always finds something to call.
    installedLoopQuit() = loopQuit ? std::move(loopQuit) : LoopQuit(quitFrameworkLoop);
    return previous;
}

void VxShutDownHandler::onShutDownApplication(const VxMessageShutDownApplication& message)
{
    const auto& payload = message.getPayload();
    // The order of the payload is exit code, reason, force, as postShutDownRequest fills it.
    shutdownInitiated(payload.getParameter<0>(), payload.getParameter<1>(), payload.getParameter<2>());
}

// There are three outcomes: refused with nothing changed, held back by checkForUnsavedData, or
// carried through to quit. The first two must take the thumbnail groups off the inhibit list
// again, or no thumbnail job of theirs could start in the application that goes on.
void VxShutDownHandler::shutdownInitiated(ApplicationExitCode exitCode, std::string reason, bool force)
{
    auto* threadPool = InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>();
    threadPool->cancelAndWaitForFinishedJobs(shutDownThumbnailGroups, VX_SOURCE_LOCATION());
    threadPool->addJobGroupsToInhibitStartList(shutDownThumbnailGroups, false);

    if (!m_owner->isQuitAllowed())
    {
        logShutDownLine("Application quit initiated but leaving application in current state is not allowed.");
        threadPool->removeJobGroupsFromInhibitStartList(shutDownThumbnailGroups);
        // The first refused forced request is kept with its exit code and reason; later ones do
        // not replace it. A request that is not forced is dropped, and the user has to ask again.
        if (force && !m_refused_forced_quit)
            m_refused_forced_quit.emplace(exitCode, reason);
        return;
    }

    logShutDownLine("Application shut down initiated. ExitCode: " + std::string(getApplicationExitCodeName(exitCode))
                    + ", Reason: " + reason);
    // A test run would answer the save question with its scripted No and go on working on the components
    // that the quit tears down: it ends first.
    if (!m_owner->m_automated_tests.stopAndWait(Test::AutomatedTest::VxAutomatedTests::quitWaitTimeout))
        logShutDownLine("The automated test run did not end before the quit.");
    // A forced request skips the check altogether, so no box opens. The settings are written
    // before quit, while the message loop and the main window are still there.
    if (force || !checkForUnsavedData(exitCode))
    {
        reportSettingsWriteFailure(saveApplicationSettings(), force);
        quit(exitCode);
        return;
    }
    // Also reached when a save has been launched: the thumbnails may run again meanwhile, and the
    // job's own request stops them anew.
    threadPool->removeJobGroupsFromInhibitStartList(shutDownThumbnailGroups);
    logShutDownLine("Application shut down cancelled.");
}

bool VxShutDownHandler::checkForUnsavedData(ApplicationExitCode exitCode)
{
    if (m_owner->m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved))
        return false;

    // Only No lets the quit go on at once. Yes holds it back in both cases: either no save
    // started, or the job asks for the quit again later.
    switch (m_owner->askUserToSaveProject())
    {
    case UI::VxUserResponse::Cancel:
        return true;
    case UI::VxUserResponse::No:
        return false;
    case UI::VxUserResponse::Yes:
    {
        auto [started, saveEvent] = m_owner->saveProjectAsync(false);
        // No file chosen for a project never saved: the user asked to keep the work, so the quit waits for
        // another request rather than dropping it.
        if (!started)
            return true;
        launchSaveThenQuit(std::move(saveEvent), exitCode);
        return true;
    }
    default:
        // A negated string literal is always false, so the assertion fires and carries its text.
        // Where assertions are off, an unknown answer lets the quit go on.
        VX_ASSERT(!"Unhandled VxUserResponse enum value");
        return false;
    }
}

// Waits in a pool job, so that the message thread keeps dispatching while the save runs.
void VxShutDownHandler::launchSaveThenQuit(std::shared_ptr<VxEventSaveProject> saveEvent, ApplicationExitCode exitCode)
{
    auto* owner = m_owner;
    // Set before the launch; set afterwards, it could overwrite the false of a job that has
    // already failed. After a successful save it stays true, so isQuitUnderway holds until the
    // end.
    m_quit_awaiting_save = true;
    m_owner->m_thread_pool->launchJob(
        "SaveProjectAndQuitThread",
        [this, owner, saveEvent = std::move(saveEvent), exitCode] {
            // Without an event there is nothing to wait for, and the saved flag alone decides.
            if (saveEvent != nullptr)
                saveEvent->getPromiseEvent().wait(Threading::SynchronizationId::SaveProject);
            // A failed save leaves the work unsaved: quitting now would lose what the user asked to keep.
            if (!owner->m_project_state->isFlagSet(ProjectHandling::VxProjectStateFlag::IsSaved))
            {
                m_quit_awaiting_save = false;
                logShutDownLine("Application shut down cancelled.");
                return;
            }
            // Processing can outlast the save, and a request made during it may be refused. Should
            // that still happen, the request is forced and therefore kept.
            while (!owner->isApplicationIdle())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            postShutDownRequest(exitCode, "SaveThenQuit");
        },
        ThreadPool::StandAlone, nullptr);
}

std::shared_ptr<ErrorHandling::VxErrorData_Base> VxShutDownHandler::saveApplicationSettings()
{
    // Deferred, the lock is not taken by its constructor but by tryLock below, which does not
    // wait: when the project data is in use, the quit goes on without storing the geometry.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
        return nullptr;
    auto& general = lock.getAccess().getApplicationSettings().m_general;
    const auto position = m_owner->getScreenPosition();
    const auto store = [](auto& item, int value) {
        item.set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                 Ostrel::Typewrapper::ChangeOrigin::Setter);
    };
    store(general.m_window_size_width, m_owner->getWidth());
    store(general.m_window_size_height, m_owner->getHeight());
    store(general.m_window_position_x, position.x);
    store(general.m_window_position_y, position.y);
    using SettingsWrite = ProjectHandling::VxApplicationSettingsWrite;
    // The failure comes back as a value, which leaves it to reportSettingsWriteFailure whether a
    // box is shown.
    return SettingsWrite::write(*m_owner->m_project_handler, SettingsWrite::Report::ToCaller);
}

// The quit goes on whatever the write did. A user who asked for it is shown the failure, once per run, before the
// window goes; a forced quit has nobody to answer a box.
void VxShutDownHandler::reportSettingsWriteFailure(const std::shared_ptr<ErrorHandling::VxErrorData_Base>& failure,
                                                   bool force)
{
    constexpr auto show = static_cast<std::uint32_t>(ErrorHandling::VxErrorData_Base::Show);
    if (failure == nullptr || (failure->getFlags() & show) == 0)
        return;
    // The bit is cleared in the shared error object itself, before the box opens and for a forced
    // quit too, so the same failure coming here again ends at the check above.
    failure->getFlags() &= ~show;
    if (force)
        return;
    if (const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction())
        interaction->showError(&m_owner->getRecordSection(), failure);
}

void VxShutDownHandler::quit(ApplicationExitCode exitCode)
{
    // Set before the loop is asked to end: the project hand-over reads this item and gives up a
    // waiting file.
    if (auto* quitting = Config::getConfigItem<Config::VxConfigItemId::QuitInProgress>())
        quitting->set(true, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                      Ostrel::Typewrapper::ChangeOrigin::Setter);
    installedLoopQuit()(exitCode);
    logShutDownLine("Quit of dispatching loop requested.");
}

bool VxShutDownHandler::reissueRefusedForcedQuit()
{
    if (!m_refused_forced_quit)
        return false;
    // Copied out before the reset destroys the pair. The member is empty by the time the posted
    // request arrives, so another refusal can store it again.
    const auto [exitCode, reason] = *m_refused_forced_quit;
    m_refused_forced_quit.reset();
    postShutDownRequest(exitCode, reason);
    return true;
}
} // namespace VX::Lifecycle
