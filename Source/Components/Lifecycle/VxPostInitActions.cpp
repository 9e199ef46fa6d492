#include "Components/Lifecycle/VxPostInitActions.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"
#include "Components/Lifecycle/VxUpdateHandler.h"
#include "Components/Lifecycle/VxWindowPlacement.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Components/ProjectHandling/VxProjectFileVersionHandler.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Infrastructure/Logging/VxLogWriter.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Logging/VxSystemInformation.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "UserInterface/Command/VxCommandIdentifier.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "Utilities/VxFile.h"

#include <string>
#include <vector>

namespace VX::Lifecycle
{
namespace
{
constexpr const char* postInitSettingsFileName = "app_settings.json";

void logPostInitLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelInfo, VxLogCategory::General, line);
}

// The at-start crash question: true for Send. Without a user interface to ask through the log is not offered.
bool askToSendCrashLogAtStart()
{
    const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction();
    return interaction != nullptr && interaction->showCrashDialogAtStart();
}

std::vector<juce::Rectangle<int>> displayUserAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back(display.userArea);
    return areas;
}

// What the window adds around the content: on this platform the native caption lies outside the window's
// bounds, so only what the window itself shows beside its content counts, such as a menu bar.
juce::BorderSize<int> frameAround(const juce::Component& content, const juce::Component& window)
{
    if (&content == &window)
        return {};
    const auto area = window.getLocalArea(&content, content.getLocalBounds());
    return {std::max(0, area.getY()), std::max(0, area.getX()), std::max(0, window.getHeight() - area.getBottom()),
            std::max(0, window.getWidth() - area.getRight())};
}
} // namespace

VxPostInitActions::VxPostInitActions(juce::Component& mainComponent)
    : m_style(InterfaceManager::getTypedInterface<UI::Style::VxIStyle>()),
      m_main_component(&mainComponent),
      m_project_handler(InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>()),
      m_command_handler(InterfaceManager::getTypedInterface<UI::VxICommandHandler>()),
      m_thread_pool(InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>())
{
    ProjectHandling::VxProjectFileVersionHandler::checkVersionConsistency();
}

void VxPostInitActions::execute()
{
    logDevelopmentStage();
    logSystemInformation();
    openWhatsNewOnFirstStart();
    m_project_handler->loadApplicationSettings();
    restoreWindowPosition();
    checkForUpdate();
    checkUncleanShutdown(m_main_component);
    juce::File::getSpecialLocation(juce::File::userHomeDirectory).setAsCurrentWorkingDirectory();
    m_project_handler->purgeTemporaryProjectFolder();
    startNewProjectThenCommandLine(*m_project_handler);
}

void VxPostInitActions::logDevelopmentStage() const
{
    Util::VxDevelopmentStageHandler stage;
    stage.setStage();
    logPostInitLine("Application development stage : " + stage.getStageString(Util::VxDevelopmentStageHandler::EnumName));
}

void VxPostInitActions::logSystemInformation() const
{
    const VxLogWriter writer(LogLevelInfo, VxLogCategory::General, 40);
    logOperatingSystemInfo(writer, true);
    logHardwareInfo(writer, true);
    logMemoryInfo(writer, true);
}

void VxPostInitActions::openWhatsNewOnFirstStart() const
{
    // Made before the settings are read, so it sees what the previous run left. The page opens once the main
    // window is up: its view takes a while to start.
    const auto folder = Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserApplicationData);
    if (folder != juce::File() && folder.getChildFile(postInitSettingsFileName).existsAsFile())
        return;
    Threading::VxMainThreadTask::callAsync({VX_SOURCE_LOCATION(), Threading::NonBlocking | Threading::AlwaysPost, [] {
        if (InterfaceManager::isInterfaceRegistered<UI::VxICommandHandler>())
            InterfaceManager::getTypedInterface<UI::VxICommandHandler>()->executeCommand(UI::HelpWhatsNew);
    }});
}

void VxPostInitActions::restoreWindowPosition()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // While the data is busy the window still shows, at the defaults.
    placeMainWindow(lock.tryLock(ProjectHandling::AccessType::Read));
}

void VxPostInitActions::placeMainWindow(bool useSavedGeometry)
{
    VxWindowPlacement::SavedGeometry saved;
    if (useSavedGeometry)
    {
        const auto& general = ProjectHandling::VxProjectDataAccess(ProjectHandling::AccessType::Read)
                                  .getApplicationSettings()
                                  .m_general;
        saved = {general.m_window_position_x.get(), general.m_window_position_y.get(),
                 general.m_window_size_width.get(), general.m_window_size_height.get()};
    }
    const int defaultWidth = static_cast<int>(m_style->getDimension(UI::Style::VxDimensionId::MainWindowWidth));
    const int defaultHeight = static_cast<int>(static_cast<float>(defaultWidth)
                                               / m_style->getDimension(UI::Style::VxDimensionId::MainWindowAspectRatio));

    auto* window = m_main_component->getTopLevelComponent();
    const auto bounds = VxWindowPlacement::place(saved, {defaultWidth, defaultHeight},
                                                 frameAround(*m_main_component, *window), displayUserAreas());
    window->setBounds(bounds);
    window->setVisible(true);
}

void VxPostInitActions::checkForUpdate() const
{
    m_thread_pool->launchJob(
        "VersionUpdateCheck",
        [] {
            if (Web::VxUpdateHandler::checkForUpdate())
                Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), &Web::VxUpdateHandler::offerUpdatePage);
        },
        ThreadPool::StandAlone, nullptr);
}

void VxPostInitActions::checkUncleanShutdown(juce::Component* parent)
{
    if (Util::VxFile::startCookieExists())
    {
        if (askToSendCrashLogAtStart())
            InterfaceManager::getTypedInterface<UI::VxIDialogs>()->showSendCrashLogDialog(parent);
        logPostInitLine("Last session of Quorvin not ended in a normal way; indicating a crash.");
    }
    // Creates the marker, or takes over the one the last run left, so that a normal end of this run removes it.
    Util::VxFile::createStartCookie();
}

void VxPostInitActions::startNewProjectThenCommandLine(ProjectHandling::VxIProjectHandler& projectHandler)
{
    auto* handler = &projectHandler;
    const auto generation = ProjectHandling::VxProjectGeneration::current();
    const auto attempt = [handler, generation] {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(ProjectHandling::AccessType::Write))
            return false;
        // Both replace the project the start began with, never one the user has opened since.
        if (ProjectHandling::VxProjectGeneration::current() != generation)
        {
            lock.unlock();
            logPostInitLine("The start's new project and its command line's project are not opened: another "
                            "project has been opened meanwhile.");
            return true;
        }
        handler->projectNew();
        lock.unlock();
        VxCommandLineHandler().runActions();
        return true;
    };
    // Until it is done, a project handed over by a later start waits, as for the start itself.
    if (!attempt())
        ProjectHandling::VxProjectDataRetry::retryLater(attempt, "the start's new project");
}
} // namespace VX::Lifecycle
