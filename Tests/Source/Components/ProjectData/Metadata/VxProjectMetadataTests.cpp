/*
 * Tests the title, ids and text items of a project's metadata, and how assigning one set to
 * another is made known. An assignment reaches the outside in two ways: as a group record for
 * notification clients and as a message posted through the message handler. The fixture therefore
 * runs a message loop and counts the messages with a listener, while the tests add a recording
 * client of their own. Construction needs the text translation, so the fixture creates that before
 * a test builds metadata.
 */
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Group.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Exception/OstrelException.h"
#include "Source/Components/ProjectData/Typewrapper/ChangeNotificationFixture.h"
#include "Source/Infrastructure/Messaging/MessageHandlerFixture.h"

#include <gmock/gmock.h>

#include <optional>

using namespace VX::Data;
using testing::HasSubstr;

namespace
{
// Registers itself on construction, so the message handler must already exist by then. The counter
// grows when a message is delivered, not when it is posted.
class MetadataChangeListener : public VxMessageListener<MetadataChangeListener>
{
public:
    MetadataChangeListener() { VxMessageHandler::registerMessageCallback(this, &MetadataChangeListener::onChanged); }
    void onChanged(const VxMessageProjectMetadataChanged&) { ++m_received; }

    int m_received = 0;
};

// Message loop, message handler, translation and change notification as the application has them.
class VxProjectMetadataTest : public MessageHandlerFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides the messaging that the listener registers with.
        MessageHandlerFixture::SetUp();
        m_translation.create();
        m_dispatcher.create();
        m_listener.emplace();
    }

    void TearDown() override
    {
        // Reverse order of SetUp(): the listener has to go while the message handler still exists.
        m_listener.reset();
        m_dispatcher.destroy();
        m_translation.destroy();
        MessageHandlerFixture::TearDown();
    }

    Quorvin::Test::ScopedItemGroupHandler m_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    // Optional because the listener cannot be built with the fixture's other members, before
    // SetUp() has brought up messaging.
    std::optional<MetadataChangeListener> m_listener;
};
} // namespace

TEST_F(VxProjectMetadataTest, ANewProjectShowsTheTranslatedTitleOverAnEmptyDefaultAndHasItsOwnIds)
{
    Quorvin::Test::RecordingClient client;
    const VxProjectMetadata first;
    const VxProjectMetadata second;
    EXPECT_TRUE(client.records().empty()) << "construction notifies nobody";

    // The translated title is only the current value. The default stays empty, so the two differ
    // even in an untouched project.
    EXPECT_EQ(first.getProjectTitle(), "New Project");
    EXPECT_EQ(first.m_project_title.getDefaultValue(), "");
    EXPECT_NE(first.m_project_id.get(), second.m_project_id.get());
    EXPECT_NE(first.m_project_preset_id.get(), second.m_project_preset_id.get());
    EXPECT_NE(first.m_project_id.get(), first.m_project_preset_id.get());
    for (const auto* item : {&first.m_project_number, &first.m_project_artist, &first.m_project_client,
                             &first.m_project_comments, &first.m_project_preset_title})
        EXPECT_EQ(item->get(), "");
}

TEST_F(VxProjectMetadataTest, AssignmentCopiesEveryItemAsOneGroupChangeAndAnnouncesItUnlessSilent)
{
    VxProjectMetadata source;
    source.m_project_title.set("Side Effects", 0, 0);
    source.m_project_number.set("QV-7", 0, 0);
    source.m_project_artist.set("Artist", 0, 0);
    source.m_project_client.set("Client", 0, 0);
    source.m_project_comments.set("Cut hot", 0, 0);
    source.m_project_preset_title.set("Preset", 0, 0);
    VxProjectMetadata target;

    // Built after the source was filled, so its records come from the two assignments alone.
    Quorvin::Test::RecordingClient client;
    target.assign(source, true);
    EXPECT_EQ(target.getProjectTitle(), "Side Effects");
    target.assign(source, false);
    // Posted messages arrive in order: a message of the silent assignment would come first.
    EXPECT_TRUE(pumpUntil([this] { return m_listener->m_received >= 1; }));
    // Keeps the loop running a little longer, so that a second message would still be delivered
    // and counted before the check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(m_listener->m_received, 1) << "only the assignment that is not silent posts";

    // The ids are copied too, so after an assignment the target carries the source's identity and
    // no longer its own.
    EXPECT_EQ(target.m_project_id.get(), source.m_project_id.get());
    EXPECT_EQ(target.m_project_preset_id.get(), source.m_project_preset_id.get());
    EXPECT_EQ(target.m_project_number.get(), "QV-7");
    EXPECT_EQ(target.m_project_artist.get(), "Artist");
    EXPECT_EQ(target.m_project_client.get(), "Client");
    EXPECT_EQ(target.m_project_comments.get(), "Cut hot");
    EXPECT_EQ(target.m_project_preset_title.get(), "Preset");

    const auto records = client.records();
    // The silent flag holds back only the posted message. Both assignments, silent or not, leave a
    // group record.
    ASSERT_EQ(records.size(), 2u) << "one group record per assignment, no item records";
    for (const auto& record : records)
    {
        const auto* group = dynamic_cast<const VxNotificationData_Group*>(record.get());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getGroupId(), ItemGroupId::ProjectMetadata);
    }
}

TEST_F(VxProjectMetadataTest, ConstructionNeedsTheTextTranslation)
{
    // Removes the translation that SetUp() created, so that the constructor's lookup of the
    // interface fails.
    m_translation.destroy();
    // A try block instead of EXPECT_THROW, because the description of the exception is examined as
    // well.
    try
    {
        VxProjectMetadata metadata;
        ADD_FAILURE() << "constructed without a translation";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        EXPECT_THAT(exception.getDescription(),
                    HasSubstr("Interface not found: class VX::Resources::VxITextTranslationHandler"));
    }
    // Restores the component, so that the destroy() in TearDown() has its matching create().
    m_translation.create();
}
