#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VX::UI
{
class VxICommandHandler;
namespace Style
{
class VxIStyle;
}
} // namespace VX::UI

namespace VX::ProjectHandling
{
class VxIProjectHandler;
}

namespace VX::ThreadPool
{
class VxIThreadPool;
}

namespace VX::Lifecycle
{
// The work of the last start-up step, once the components run and the main window exists unshown: the
// development stage and system information, the what's-new page on the first start, the user's settings,
// the window placed and shown, the update check, the notice of an unclean end of the last run, the working
// folders, a new empty project and the second command-line phase. Built on the stack, on the message thread.
class VxPostInitActions
{
public:
    // Looks up the services it uses and runs the self-check of the project-file versions.
    explicit VxPostInitActions(juce::Component& mainComponent);

    // Exceptions leave it for the start-up sequence to handle.
    void execute();

    // Asks whether to send the crash log when the last run left its start marker, opens the send-crash-log
    // dialog over the parent on Send, and leaves a marker that a normal end of this run removes.
    static void checkUncleanShutdown(juce::Component* parent);
    // The new project every start begins with, then the command line's actions, which may open a project over
    // it: both wait for busy project data, in this order.
    static void startNewProjectThenCommandLine(ProjectHandling::VxIProjectHandler& projectHandler);

private:
    void logDevelopmentStage() const;
    void logSystemInformation() const;
    void openWhatsNewOnFirstStart() const;
    void restoreWindowPosition();
    void checkForUpdate() const;


    void placeMainWindow(bool useSavedGeometry);

    UI::Style::VxIStyle* m_style;
    juce::Component* m_main_component;
    ProjectHandling::VxIProjectHandler* m_project_handler;
    UI::VxICommandHandler* m_command_handler;
    ThreadPool::VxIThreadPool* m_thread_pool;
};
} // namespace VX::Lifecycle
