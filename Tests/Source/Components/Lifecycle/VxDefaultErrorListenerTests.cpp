/*
 * Checks what the default error listener does with the two error messages: it leaves the record
 * alone when an error occurs and passes a clearing on to VxErrorHandler::clearError. The fixture
 * creates the translation, the error handler and the listener in that order, then a probe that
 * receives the same messages, and takes them down in reverse. Tests make or list a record, post a
 * message synchronously and look at the handler's list, the log and the probe. The second
 * announcement made by a clearing comes through the queue, so the tests pump for it.
 */
#include "Components/Lifecycle/VxComponent_DefaultErrorListener.h"
#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Source/Infrastructure/Messaging/MessageHandlerFixture.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

using VX::ErrorHandling::VxErrorData_GeneralError;
using VX::ErrorHandling::VxErrorHandler;

namespace
{
// Another receiver of the two error messages, as the main window is.
class ErrorMessageProbe : public VxMessageListener<ErrorMessageProbe>
{
public:
    ErrorMessageProbe()
    {
        VxMessageHandler::registerMessageCallback(this, &ErrorMessageProbe::onErrorOccurred);
        VxMessageHandler::registerMessageCallback(this, &ErrorMessageProbe::onClearingError);
    }
    void onErrorOccurred(const VxMessageErrorOccurred&) { ++m_occurred; }
    void onClearingError(const VxMessageClearingError& message)
    {
        // Ids are kept in order of arrival and with repeats, since the same record may be
        // announced twice.
        m_cleared_ids.push_back(message.getPayload().getParameter<0>()->getId());
    }

    int m_occurred = 0;
    std::vector<std::int32_t> m_cleared_ids;
};

class VxDefaultErrorListenerTest : public MessageHandlerFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, as it brings up the messaging that the probe registers with.
        MessageHandlerFixture::SetUp();
        m_translation.create();
        m_error_handler.create();
        m_listener.create();
        m_probe.emplace();
    }

    // The condition of the wait is never true, so the pump runs for its full 20 milliseconds.
    void TearDown() override
    {
        // Announcements still queued go before the services do.
        pumpUntil([] { return false; }, std::chrono::milliseconds(20));
        m_probe.reset();
        // A test that has destroyed the listener itself sets the flag to false, so that it is not
        // destroyed twice.
        if (m_listener_on)
            m_listener.destroy();
        m_error_handler.destroy();
        m_translation.destroy();
        MessageHandlerFixture::TearDown();
    }

    // Delivery takes place within the call, so a test can check its effects on the next line.
    void postSync(VxMessageBase& message) { VxMessageHandler::postMessageSync(message); }

    // Listed by another thread: the end of a message scope on this thread does not clear it.
    static VxErrorHandler::ErrorDataPtr listOnAnotherThread()
    {
        // The thread writes to this local through a reference; join makes sure that the record is
        // there, and the thread gone, before the return.
        VxErrorHandler::ErrorDataPtr record;
        std::thread([&record] { record = VxErrorHandler::setError<VxErrorData_GeneralError>(VX_SOURCE_LOCATION()); })
            .join();
        return record;
    }

    // The id in the line tells the clearing of this record from that of others.
    static std::string clearedLine(const VxErrorHandler::ErrorDataPtr& record)
    {
        return "Cleared error. Error Id: " + std::to_string(record->getId());
    }

    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_DefaultErrorListener m_listener;
    bool m_listener_on = true;
    std::optional<ErrorMessageProbe> m_probe;
};
} // namespace

TEST_F(VxDefaultErrorListenerTest, ErrorOccurredChangesNothing)
{
    const auto record = listOnAnotherThread();
    // Drops whatever the listing itself logged, so that the checks below see only the effect of
    // the message.
    m_log.clear();
    VxMessageErrorOccurred message{VxMessagePayloadErrorData(record)};
    postSync(message);

    EXPECT_EQ(m_probe->m_occurred, 1);
    EXPECT_EQ(VxErrorHandler::getError(record->getId()), record) << "still listed";
    EXPECT_FALSE(m_log.contains("Cleared error"));
    // The listener has left the record alone, so the test takes it off the list itself.
    VxErrorHandler::clearError(record);
}

TEST_F(VxDefaultErrorListenerTest, AClearingReachesClearErrorWhetherOrNotTheRecordIsStillListed)
{
    // Already gone from the list (as after the end of its scope): only the line.
    auto gone = VX::ErrorHandling::createErrorData<VxErrorData_GeneralError>(VX_SOURCE_LOCATION());
    // createErrorData makes the record without listing it, so there is nothing to remove when the
    // clearing arrives.
    VxMessageClearingError goneMessage{VxMessagePayloadErrorData(gone)};
    postSync(goneMessage);
    EXPECT_TRUE(m_log.contains(clearedLine(gone)));
    EXPECT_EQ(VxErrorHandler::getError(gone->getId()), nullptr);
    // One id, that of the posted message: without a removal there is no second announcement.
    EXPECT_TRUE(pumpUntil([&] { return m_probe->m_cleared_ids.size() == 1; }));

    // Still listed: removed, and its clearing announced once more.
    const auto listed = listOnAnotherThread();
    ASSERT_EQ(VxErrorHandler::getError(listed->getId()), listed);
    VxMessageClearingError listedMessage{VxMessagePayloadErrorData(listed)};
    postSync(listedMessage);
    EXPECT_EQ(VxErrorHandler::getError(listed->getId()), nullptr);
    EXPECT_TRUE(m_log.contains(clearedLine(listed)));
    // From 1 to 3: the posted message adds the second id, and the third comes from the removal in
    // clearError, by way of the queue.
    EXPECT_TRUE(pumpUntil([&] { return m_probe->m_cleared_ids.size() == 3; }))
        << "the posted clearing and the second announcement";
    // The full list also rules out that "gone" was announced once more in the meantime.
    EXPECT_EQ(m_probe->m_cleared_ids, (std::vector<std::int32_t>{gone->getId(), listed->getId(), listed->getId()}));
}

TEST_F(VxDefaultErrorListenerTest, AfterDestroyTheMessagesStillReachTheirOtherReceivers)
{
    m_listener.destroy();
    m_listener_on = false;
    const auto listed = listOnAnotherThread();
    VxMessageErrorOccurred occurred{VxMessagePayloadErrorData(listed)};
    VxMessageClearingError clearing{VxMessagePayloadErrorData(listed)};
    postSync(occurred);
    postSync(clearing);

    EXPECT_EQ(m_probe->m_occurred, 1);
    // One id only: with the listener gone no clearError runs, and so nothing is announced a second
    // time.
    EXPECT_EQ(m_probe->m_cleared_ids, (std::vector<std::int32_t>{listed->getId()}));
    EXPECT_EQ(VxErrorHandler::getError(listed->getId()), listed) << "nobody cleared it";
    EXPECT_FALSE(m_log.contains("Cleared error"));
    VxErrorHandler::clearError(listed);
}
