/*
 * Builds the surroundings a project file handler needs in a test and drives saves and loads
 * through it. SetUp makes a temporary root, points two XDG variables into it and only then creates
 * the services and the project handler; TearDown takes them down in reverse. The write and read
 * helpers try the project-data lock first and then call the handler under test. A raised VxError
 * comes back as its record, which is null when nothing was raised, so that tests can compare
 * records.
 */
#include "ProjectFileHandlerFixture.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Utilities/VxFile.h"

#include <chrono>

namespace Quorvin::Test
{
BundleProjectHandler::BundleProjectHandler()
{
    InterfaceManager::setInterface<VX::ProjectHandling::VxIProjectHandler>(this);
}

BundleProjectHandler::~BundleProjectHandler()
{
    InterfaceManager::removeInterface<VX::ProjectHandling::VxIProjectHandler>();
}

void ProjectFileHandlerFixture::SetUp()
{
    m_root = juce::File::createTempFile("project-files");
    ASSERT_TRUE(m_root.createDirectory());
    ASSERT_TRUE(m_root.getChildFile("runtime").createDirectory());
    ASSERT_TRUE(m_root.getChildFile("config").createDirectory());
    // Both variables must be set before the components and the handler are created, so that a
    // folder looked up through them lies under m_root from the start.
    m_runtime_folder.emplace("XDG_RUNTIME_DIR", m_root.getChildFile("runtime").getFullPathName().toRawUTF8());
    m_config_folder.emplace("XDG_CONFIG_HOME", m_root.getChildFile("config").getFullPathName().toRawUTF8());
    m_translation.create();
    m_message_handler.create();
    m_error_handler.create();
    m_dispatcher.create();
    m_config.create();
    m_handler.emplace();
    VxMessageHandler::registerMessageCallback(this, &ProjectFileHandlerFixture::onPostedMessagesReceived);
}

void ProjectFileHandlerFixture::TearDown()
{
    VX::Lifecycle::clearProjectSampleRate();
    // Unregistered while the message handler component still exists; the components go only after
    // the project handler that uses them.
    VxMessageHandler::unregisterReceiver(this);
    m_handler.reset();
    m_config.destroy();
    m_dispatcher.destroy();
    m_error_handler.destroy();
    m_message_handler.destroy();
    m_translation.destroy();
    m_config_folder.reset();
    m_runtime_folder.reset();
    m_root.deleteRecursively();
}

juce::File ProjectFileHandlerFixture::temporaryDataFolder()
{
    return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserTemporaryData);
}

juce::File ProjectFileHandlerFixture::userDataFolder()
{
    return VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserApplicationData);
}

ProjectFileHandlerFixture::ErrorDataPtr ProjectFileHandlerFixture::raisedBy(const std::function<void()>& action)
{
    try
    {
        // Only a VxError becomes a record; an exception of another type passes through to the
        // caller.
        action();
    }
    catch (const VX::ErrorHandling::VxError& error)
    {
        return error.getErrorData();
    }
    return {};
}

int ProjectFileHandlerFixture::codeOf(const ErrorDataPtr& record)
{
    // A null record gives 0, so comparing with 0 checks that nothing was raised.
    return record != nullptr ? static_cast<int>(record->getErrorCode()) : 0;
}

std::string ProjectFileHandlerFixture::valueOf(const ErrorDataPtr& record)
{
    using Record = VX::ErrorHandling::VxErrorDataGeneric<std::string>;
    // The cast yields null both for a null record and for a record of another kind, so both end as
    // an empty text.
    const auto* typed = dynamic_cast<const Record*>(record.get());
    return typed != nullptr ? std::get<0>(typed->getValues()) : std::string();
}

bool ProjectFileHandlerFixture::receiveAllPosted()
{
    // Cleared before posting, so that the arrival of an earlier message does not end the wait.
    m_posted_messages_received = false;
    VxMessageHandler::postMessageAsync(new VxMessageEmpty<VxMessageId::UnitTestId5>());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_posted_messages_received && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return m_posted_messages_received;
}

void ProjectFileHandlerFixture::writeProjectFiles()
{
    using namespace VX::ProjectHandling;
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    ASSERT_TRUE(lock.tryLock(AccessType::Read));
    files().writeProjectFile(lock.getAccess());
}

ProjectFileHandlerFixture::ErrorDataPtr ProjectFileHandlerFixture::readProjectFiles()
{
    using namespace VX::ProjectHandling;
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // EXPECT instead of ASSERT, because a fatal assertion can only return from a void function.
    EXPECT_TRUE(lock.tryLock(AccessType::Write));
    auto job = VX::ThreadPool::VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(), VX::ThreadPool::LoadProject);
    return raisedBy([&] { files().readProjectFile(job); });
}
std::map<std::string, std::string> ProjectFileHandlerFixture::writtenProjectDocuments()
{
    writeProjectFiles();
    std::map<std::string, std::string> texts;
    for (const char* name : {"settings.json", "metadata.json", "data.json"})
        texts[name] = files().getWorkingDirectory().getChildFile(name).loadFileAsString().toStdString();
    return texts;
}

void ProjectFileHandlerFixture::expectReopensWithTheSameValues()
{
    const auto written = writtenProjectDocuments();
    // The model and the settings are emptied first, so that what the second write produces has to
    // come from the documents just read.
    m_handler->m_project.clear();
    m_handler->m_settings.assign(VX::Data::VxProjectSettings(), VX::Data::SettingsChangeOrigin::Unknown);
    const auto record = readProjectFiles();
    ASSERT_EQ(record, nullptr) << "the reopen was refused: " << valueOf(record) << " "
                               << (record != nullptr ? record->getAdditionalText() : std::string());
    EXPECT_EQ(writtenProjectDocuments(), written);
}
} // namespace Quorvin::Test
