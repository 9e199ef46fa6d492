/*
 * Ends the two jobs of a VxJobGroup and checks what a VxThreadPoolMessagePoster announces through
 * the message handler. The group is given the poster; each jobFinished call leads to one job
 * message, and the end of the last job also to one message for the group. A listener turns the
 * deliveries into text in the order they arrive.
 */
#include "Infrastructure/ThreadPool/VxJobGroup.h"
#include "Infrastructure/ThreadPool/VxThreadPoolApplicationMessages.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessagePoster.h"
#include "Source/Infrastructure/Messaging/MessageHandlerFixture.h"

#include <gmock/gmock.h>

using namespace VX::ThreadPool;
using testing::ElementsAre;
using VX::Util::VxUuid;

namespace
{
// Receives what the thread pool announces, in delivery order.
class PosterReceiver : public VxMessageListener<PosterReceiver>
{
public:
    PosterReceiver()
    {
        VxMessageHandler::registerMessageCallback(this, &PosterReceiver::onJobFinished);
        VxMessageHandler::registerMessageCallback(this, &PosterReceiver::onGroupFinished);
    }

    void onJobFinished(const VxMessageThreadPoolJobFinished& message)
    {
        events.push_back("43:" + message.getPayload().getName().toStdString());
    }

    void onGroupFinished(const VxMessageAllThreadPoolGroupJobsFinished& message)
    {
        // Keeps the whole message text; the test matches its end and leaves the beginning open.
        events.push_back(message.toString());
    }

    std::vector<std::string> events;
};
} // namespace

class VxThreadPoolMessagePosterTest : public MessageHandlerFixture
{
};

TEST_F(VxThreadPoolMessagePosterTest, JobsAreAnnouncedBeforeTheirGroup)
{
    PosterReceiver receiver;
    VxThreadPoolMessagePoster poster;
    VxJobGroup group(GrooveProcessing, nullptr, poster, [](const VxJobControlObject&) {});
    std::vector<std::unique_ptr<VxJob>> jobs;
    for (const char* id : {"11112222333344445555666677778888", "99992222333344445555666677770000"})
    {
        // The first character picks the name, so the order of the ids is also the expected order
        // of the names.
        auto job = std::make_unique<VxJob>(id[0] == '1' ? "Layout" : "Analysis", VxUuid(juce::String(id)),
                                           GrooveProcessing, nullptr, nullptr);
        ASSERT_TRUE(group.addJob(job));
    }
    // No worker runs these jobs; their end is reported by hand.
    for (VxJob* job : group.getJobs())
        group.jobFinished(job->getControlObject());

    // Two job messages and one group message. On a timeout the captured log is printed.
    ASSERT_TRUE(pumpUntil([&] { return receiver.events.size() == 3; })) << ::testing::PrintToString(m_log.messages());
    EXPECT_THAT(receiver.events,
                ElementsAre("43:Layout", "43:Analysis",
                            testing::EndsWith("Payload: WasCancelled:0, GroupId:GrooveProcessing, JobIds:1111...8888, "
                                              "9999...0000, ")));
}
