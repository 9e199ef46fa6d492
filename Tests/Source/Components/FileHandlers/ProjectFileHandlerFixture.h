#pragma once

#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Source/Components/ProjectHandling/ProjectHandlerStandIn.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironmentValue.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Quorvin::Test
{
// The project handler as the file handler's tests need it: a project model and the file handler, the files of
// whose working folder it hands out. Registered as VxIProjectHandler while it lives.
class BundleProjectHandler : public ProjectHandlerStandIn
{
public:
    BundleProjectHandler();
    ~BundleProjectHandler() override;

    BundleProjectHandler(const BundleProjectHandler&) = delete;
    BundleProjectHandler& operator=(const BundleProjectHandler&) = delete;

    juce::File getFile(const juce::String& fileName) override { return m_files.getFile(fileName); }
    bool hasFile(const juce::String& fileName) override { return m_files.hasFile(fileName); }
    void deleteFile(const juce::String& fileName) override { m_files.deleteFile(fileName); }
    VX::Data::VxProjectData& getProjectData() override { return m_project; }
    VX::Data::VxProjectSettings& getProjectSettings() override { return m_settings; }
    VX::Data::VxApplicationSettings& getApplicationSettings() override { return m_application_settings; }
    int getCurrentSideIndex() const override { return 0; }

    VX::Data::VxProjectData m_project;
    VX::Data::VxProjectSettings m_settings;
    VX::Data::VxApplicationSettings m_application_settings;
    VxProjectFileHandler m_files;
};

// Each test gets its own temporary data and user data folders (through XDG_RUNTIME_DIR and XDG_CONFIG_HOME),
// the services the project model needs, a message loop and a registered project handler.
class ProjectFileHandlerFixture : public testing::Test
{
protected:
    using ErrorDataPtr = std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>;

    void SetUp() override;
    void TearDown() override;

    VxProjectFileHandler& files() { return m_handler->m_files; }
    static juce::File temporaryDataFolder();
    static juce::File userDataFolder();

    // The record of the VxError the action raised; none when it raised nothing.
    static ErrorDataPtr raisedBy(const std::function<void()>& action);
    static int codeOf(const ErrorDataPtr& record);
    // The text value of a record of a kind that carries one.
    static std::string valueOf(const ErrorDataPtr& record);
    // The project through the handler's documents, as a save and a load do. The tests run on the message
    // thread, where the project-data lock is only tried.
    void writeProjectFiles();
    ErrorDataPtr readProjectFiles();
    // The texts of the project's documents, by name, as the handler writes them now.
    std::map<std::string, std::string> writtenProjectDocuments();
    // Writes the project, reads it into an empty project with default settings and writes it again: Quorvin
    // reopens what it writes, with the same values.
    void expectReopensWithTheSameValues();
    // Posts a message behind everything posted so far and runs the message loop until it has arrived.
    bool receiveAllPosted();

    juce::ScopedJuceInitialiser_GUI m_juce;
    LogCapture m_log;
    ScopedItemGroupHandler m_groups;
    juce::File m_root;
    std::optional<ScopedEnvironmentValue> m_runtime_folder;
    std::optional<ScopedEnvironmentValue> m_config_folder;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    std::optional<BundleProjectHandler> m_handler;

private:
    void onPostedMessagesReceived(const VxMessageEmpty<VxMessageId::UnitTestId5>&) { m_posted_messages_received = true; }

    bool m_posted_messages_received = false;
};
} // namespace Quorvin::Test
