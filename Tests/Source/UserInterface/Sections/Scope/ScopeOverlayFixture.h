#pragma once

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "SignalProcessing/Common/VxGrooveBuffer.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Source/Components/ProjectHandling/ProjectHandlerStandIn.h"
#include "Support/LogCapture.h"
#include "Support/ProjectLockHolder.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Quorvin::Test
{
// The project model the overlays read: one side, the project settings and the application settings.
// Registered while it lives.
class ScopeProjectHandler : public ProjectHandlerStandIn
{
public:
    ScopeProjectHandler() { InterfaceManager::setInterface<VX::ProjectHandling::VxIProjectHandler>(this); }
    ~ScopeProjectHandler() override { InterfaceManager::removeInterface<VX::ProjectHandling::VxIProjectHandler>(); }

    ScopeProjectHandler(const ScopeProjectHandler&) = delete;
    ScopeProjectHandler& operator=(const ScopeProjectHandler&) = delete;

    juce::File getFile(const juce::String&) override { return unexpected<juce::File>("getFile"); }
    void deleteFile(const juce::String&) override { unexpected<void>("deleteFile"); }
    VX::Data::VxProjectData& getProjectData() override { return m_project; }
    VX::Data::VxProjectSettings& getProjectSettings() override { return m_settings; }
    VX::Data::VxApplicationSettings& getApplicationSettings() override { return m_application_settings; }
    int getCurrentSideIndex() const override { return 0; }

    VX::Data::VxProjectData m_project;
    VX::Data::VxProjectSettings m_settings;
    VX::Data::VxApplicationSettings m_application_settings;
};

// Records the commands the overlays run. Registered while it lives.
class ScopeCommandRecorder : public VX::UI::VxICommandHandler
{
public:
    ScopeCommandRecorder() { InterfaceManager::setInterface<VX::UI::VxICommandHandler>(this); }
    ~ScopeCommandRecorder() override { InterfaceManager::removeInterface<VX::UI::VxICommandHandler>(); }

    ScopeCommandRecorder(const ScopeCommandRecorder&) = delete;
    ScopeCommandRecorder& operator=(const ScopeCommandRecorder&) = delete;

    void setRunLevel(RunLevel) override {}
    void initialiseCommands(VX::Main::MainComponent&) override {}
    juce::ApplicationCommandManager& getCommandManager() override { return m_manager; }
    std::shared_ptr<VX::UI::ICommand> getCommand(VX::UI::VxCommandIdentifier) override { return {}; }
    bool executeCommand(VX::UI::VxCommandIdentifier id) override
    {
        m_executed.push_back(static_cast<int>(id));
        return true;
    }
    void disableAllCommands() override {}
    void attachCommandToButton(juce::Button&, VX::UI::VxCommandIdentifier) override {}
    bool isCommandEnabled(VX::UI::VxCommandIdentifier) override { return true; }

    std::vector<int> m_executed;

private:
    juce::ApplicationCommandManager m_manager;
};

// The expressions of the failed checks reported while it lives.
class ScopeAssertionRecorder
{
public:
    ScopeAssertionRecorder() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    ~ScopeAssertionRecorder() { VX::Util::VxAssertionControl::popUserAction(); }

    ScopeAssertionRecorder(const ScopeAssertionRecorder&) = delete;
    ScopeAssertionRecorder& operator=(const ScopeAssertionRecorder&) = delete;

    const std::vector<std::string>& expressions() const { return m_expressions; }

private:
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

// Holds the project-data write lock on another thread while it lives.
class ScopeBusyProjectData : public ProjectLockHolder
{
public:
    ScopeBusyProjectData() : ProjectLockHolder(VX::ProjectHandling::LockFlags::AccessWrite) {}
};

// What the scope's overlays need: a message loop with the Debian fonts, the style, the text table, the services
// of the project model, a project handler over one side and a command handler that records.
class ScopeOverlayFixture : public testing::Test
{
protected:
    ScopeOverlayFixture();
    ~ScopeOverlayFixture() override;

    // A groove of constant pitch (mm per revolution), depth and wall excursions, spiralling in from 146.05 mm,
    // at 48 kHz. Land = pitch − left + right − 2 × depth; width = left − right + 2 × depth.
    struct GrooveShape
    {
        int numSamples = 400;
        int samplesPerRevolution = 100;
        float pitch = 0.1f;
        float depth = 0.02f;
        float left = 0.0f;
        float right = 0.0f;
        int audioStartSample = 0;
    };
    void setGroove(const GrooveShape& shape);

    void setDisplayUnits(VX::Data::VxDisplayUnits units);
    void setThresholds(double width, double depth, double land, double velocity, double basicWidth);

    VX::Data::VxGrooveBuffer& groove() { return m_project_handler->m_project.getSideRef(0).getGrooveBuffer(); }

    juce::ScopedJuceInitialiser_GUI m_juce;
    LogCapture m_log;
    ScopedItemGroupHandler m_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    // One style for every test: loading its fonts and pictures takes about a second.
    VX::UI::Style::VxStyle& m_style;
    ScopeCommandRecorder m_commands;
    std::optional<ScopeProjectHandler> m_project_handler;
};
} // namespace Quorvin::Test
