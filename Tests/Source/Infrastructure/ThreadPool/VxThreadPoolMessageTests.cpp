/*
 * Pins the exact texts of thread-pool messages, payloads, job control objects and log lines, along
 * with the names of message ids and job groups. Where a text needs a job, makeJob builds one that
 * no pool runs, and the test changes its control object by hand. The running state is taken from
 * inside the body of a job in a JUCE pool. Values outside the enums are covered as well: they give
 * empty names instead of an error.
 */
#include "Infrastructure/ErrorHandler/VxConditionVerifierTestHook.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Infrastructure/ThreadPool/VxMessagePayloadAllThreadPoolGroupJobsFinished.h"
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"
#include "Infrastructure/ThreadPool/VxThreadPoolMessages.h"
#include "Support/LogCapture.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <optional>
#include <sstream>

using namespace VX::ThreadPool;
using VX::Util::VxUuid;
using testing::EndsWith;
using testing::HasSubstr;

namespace
{
// Shared by the jobs here. The abbreviated form is the first four and the last four characters,
// joined by three dots.
const VxUuid jobId(juce::String("0123456789abcdef0123456789abcdef"));
const std::string abbreviated = "0123...cdef";

// The body is empty and there is no completion function. The returned pointer has to stay alive
// while the control object is in use, because getControlObject gives a reference into the job.
std::unique_ptr<VxJob> makeJob(const juce::String& name, VxJobGroupId group = StandAlone)
{
    return std::make_unique<VxJob>(name, jobId, group, [](VxJobControlObject&) {}, nullptr);
}
} // namespace

TEST(VxThreadPoolMessageId, NamesAndOutOfRange)
{
    EXPECT_EQ(getThreadPoolMessageIdName(0), "MessageIdNotSet");
    EXPECT_EQ(getThreadPoolMessageIdName(3), "StartJob");
    EXPECT_EQ(getThreadPoolMessageIdName(5), "AllJobsFinished");
    EXPECT_EQ(getThreadPoolMessageIdName(7), "CancelAllJobs");
    // Ids run from 0 to 7, so 8 and -1 are the nearest values outside on either side.
    EXPECT_EQ(getThreadPoolMessageIdName(8), "");
    EXPECT_EQ(getThreadPoolMessageIdName(-1), "");
}

TEST(VxJobGroupId, NamesAndStreamOutput)
{
    const std::vector<std::string> names{"StandAlone",       "MasterThumbnailGeneration", "PreviewThumbnailGeneration",
                                         "GrooveProcessing", "ClearGroove",               "SaveProjectBundle",
                                         "LoadProject"};
    // The position in the list is the enum value, so this also fixes the numbers, for example
    // GrooveProcessing as 3. A group inserted in the middle would shift those after it.
    for (int value = 0; value < 7; ++value)
        EXPECT_EQ(VxThreadPoolLogging::getJobGroupIdAsString(static_cast<VxJobGroupId>(value)), names[value]);
    EXPECT_EQ(VxThreadPoolLogging::getJobGroupIdAsString(static_cast<VxJobGroupId>(7)), "");
    EXPECT_EQ(VxThreadPoolLogging::getJobGroupIdAsString(static_cast<VxJobGroupId>(-1)), "");

    std::ostringstream stream;
    // Streaming puts the type name in front, unlike getJobGroupIdAsString.
    stream << GrooveProcessing;
    EXPECT_EQ(stream.str(), "VxJobGroupId:GrooveProcessing");
}

TEST(VxJobControlObject, StreamOutputShowsIdGroupAndFlags)
{
    const auto streamed = [](const VxJobControlObject& control) {
        Ostrel::Lib::Util::StringConcatCustom text;
        text.appendStreamed(control);
        return text.toStdString();
    };
    const std::string prefix = "VxJobControlObject(JobId:" + abbreviated + ", GroupId:VxJobGroupId:";

    auto pending = makeJob("Pending", SaveProjectBundle);
    // The three digits stand for running, finished and cancelled, in that order.
    EXPECT_EQ(streamed(pending->getControlObject()), prefix + "SaveProjectBundle, R/F/C0/0/0");

    // A reference to the job's own object, so the setters change the job itself.
    auto& ended = pending->getControlObject();
    ended.setFinished(true);
    ended.setCancelled(true);
    EXPECT_EQ(streamed(ended), prefix + "SaveProjectBundle, R/F/C0/1/1");
    ended.setCancelled(false);
    // A copy carries the flags over: finished is still 1 after cancelled has gone back to 0.
    EXPECT_EQ(streamed(VxJobControlObject(ended)), prefix + "SaveProjectBundle, R/F/C0/1/0");

    std::string whileRunning;
    // The running digit is 1 while the body executes, so the text has to be taken in there.
    VxJob running("Running", jobId, LoadProject,
                  [&](VxJobControlObject& control) { whileRunning = streamed(control); }, nullptr);
    juce::ThreadPool pool(1);
    // False leaves ownership here: the job lives on the stack, and the pool must not delete it.
    pool.addJob(&running, false);
    // Without this wait whileRunning could be read before the body has written it.
    ASSERT_TRUE(pool.waitForJobToFinish(&running, 10000));
    EXPECT_EQ(whileRunning, prefix + "LoadProject, R/F/C1/0/0");
}

TEST(VxThreadPoolMessage, TextsOfEveryKind)
{
    VxMessagePayloadAddThreadPoolJobNoParams addNoParams("Render A", jobId, LoadProject);
    // An add message describes a job that does not exist yet, hence the fixed words in place of
    // state and flags.
    EXPECT_EQ(VxTPMessageAddJobNoParam(addNoParams).toString(),
              "AddJobNoParam, Payload: [" + abbreviated + "|NoJobStateAvailable|n/a|\"Render A\"]");

    VxMessagePayloadAddThreadPoolJobWithParams addWithParams("Analyse", jobId);
    // No group was passed; this payload supplies GrooveProcessing by itself.
    EXPECT_EQ(addWithParams.getGroup(), GrooveProcessing);
    EXPECT_EQ(VxTPMessageAddJobWithParam(addWithParams).toString(),
              "AddJobWithParam, Payload: [" + abbreviated + "|NoJobStateAvailable|n/a|\"Analyse\"]");

    // Two blanks after "Payload:".
    EXPECT_EQ(VxTPMessageStartJob(VxMessagePayloadStartThreadPoolJob(jobId)).toString(),
              "StartJob, Payload:  JobId: " + abbreviated);

    // This payload is made from an existing job, so state and flags are filled in.
    auto job = makeJob("Render A");
    EXPECT_EQ(VxTPMessageJobFinished(VxMessagePayloadThreadPoolJobControlObject(job->getControlObject())).toString(),
              "JobFinished, Payload: [" + abbreviated + "|Pending|SFC:000|\"Render A\"]");

    const VxSourceLocationInfo location("Source/X.cpp", 12, "VX::X::y");
    EXPECT_EQ(VxTPMessageCancelAllJobsInGroup(VxMessagePayloadStopAllThreadPoolJobsOfGroup(LoadProject, location))
                  .toString(),
              "CancelAllJobsInGroup, Payload:  GroupId:LoadProject, Location:" + location.toString());
    // A group outside the enum leaves its name blank and keeps the rest of the text.
    EXPECT_EQ(VxMessagePayloadStopAllThreadPoolJobsOfGroup(static_cast<VxJobGroupId>(9), location).toString(),
              " GroupId:, Location:" + location.toString());

    EXPECT_EQ(VxTPMessageCancelAllJobs(VX::ThreadPool::VxMessageEmptyPayload()).toString(), "CancelAllJobs, Payload: Empty payload.");

    using UnknownMessage = VX::ThreadPool::VxMessage<static_cast<VxThreadPoolMessageId>(9), VX::ThreadPool::VxMessageEmptyPayload, VX::ThreadPool::VxMessageFlags<0>>;
    // Id 9 has no name, so the text begins with the comma.
    EXPECT_EQ(UnknownMessage(VX::ThreadPool::VxMessageEmptyPayload()).toString(), ", Payload: Empty payload.");
}

TEST(VxThreadPoolMessage, FlagsOfTheFamilyAreZero)
{
    VxTPMessageStartJob message{VxMessagePayloadStartThreadPoolJob(jobId)};
    // True although 1 and 2 are not set: a true answer for 0 must not be read as a flag being
    // present.
    EXPECT_TRUE(message.isFlagSet(0));
    EXPECT_FALSE(message.isFlagSet(1));
    EXPECT_FALSE(message.isFlagSet(2));
}

TEST(VxThreadPoolMessage, AllGroupJobsFinishedText)
{
    const VxUuid second(juce::String("fedcba9876543210fedcba9876543210"));
    // Each id is followed by a comma and a blank, the last one too.
    EXPECT_EQ(VxMessagePayloadAllThreadPoolGroupJobsFinished(GrooveProcessing, true, {jobId, second}).toString(),
              "WasCancelled:1, GroupId:GrooveProcessing, JobIds:0123...cdef, fedc...3210, ");
    // Without jobs the text stops right after the label.
    EXPECT_EQ(VxMessagePayloadAllThreadPoolGroupJobsFinished(ClearGroove, false, {}).toString(),
              "WasCancelled:0, GroupId:ClearGroove, JobIds:");
    EXPECT_EQ(VxMessagePayloadAllThreadPoolGroupJobsFinished(static_cast<VxJobGroupId>(7), false, {}).toString(),
              "WasCancelled:0, GroupId:, JobIds:");
}

TEST(VxThreadPoolMessage, JobFinishedPayloadKeepsNameAndDescriptionOfItsMoment)
{
    auto job = makeJob("Before");
    // Name and description are taken at construction, so the later changes to the same job must
    // not show in the payload.
    VxMessagePayloadThreadPoolJobControlObject payload(job->getControlObject());
    job->setJobName("After");
    job->getControlObject().setCancelled(true);
    EXPECT_EQ(payload.getName(), "Before");
    EXPECT_EQ(payload.toString(), "[" + abbreviated + "|Pending|SFC:000|\"Before\"]");
}

TEST(VxThreadPoolMessage, AJobFinishedReportOutlivesAFailureToDescribeTheJob)
{
    // The error tests make the short job id fail; the report must still be made, or the pool waits for ever.
    using VX::ErrorHandling::VxConditionVerifierTestHook;
    using VX::ErrorHandling::VxErrorHandler;
    // Remembered so that the handler is shut down at the end only if this test turned it on.
    const bool errorHandlerWasOn = VxErrorHandler::isInitialized();
    VxErrorHandler::initialize();
    auto job = makeJob("Render A");
    // Answers false to each condition it is asked about, whatever the real result.
    VxConditionVerifierTestHook::setHook([](int, VxSourceLocationInfo, bool) { return false; });
    VxConditionVerifierTestHook::setEnabled(true);

    // Optional, so that the construction can happen inside the no-throw check and the object is
    // still there afterwards.
    std::optional<VxMessagePayloadThreadPoolJobControlObject> payload;
    EXPECT_NO_THROW(payload.emplace(job->getControlObject()));

    // Switched off before the result is examined, so that the checks run with real conditions. The
    // check above is an EXPECT because an ASSERT could leave the test with the hook still on.
    VxConditionVerifierTestHook::setEnabled(false);
    VxConditionVerifierTestHook::setHook({});
    if (!errorHandlerWasOn)
        VxErrorHandler::shutdown();
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->getName(), "Render A");
    // With the id unavailable, the description falls back to the name alone.
    EXPECT_EQ(payload->toString(), "[\"Render A\"]");
}

TEST(VxThreadPoolLogging, DescriptionsAndLines)
{
    Quorvin::Test::LogCapture capture;
    auto job = makeJob("Render A", GrooveProcessing);
    auto& control = job->getControlObject();
    EXPECT_EQ(VxThreadPoolLogging::getJobDescription(control), "[" + abbreviated + "|Pending|SFC:000|\"Render A\"]");
    control.setCancelled(true);
    control.setFinished(true);
    // The finished flag changes the state word, the cancelled flag the last digit.
    EXPECT_EQ(VxThreadPoolLogging::getJobDescription(control), "[" + abbreviated + "|Finished|SFC:001|\"Render A\"]");

    // Drops what was logged so far, so that indexes 0 to 2 are the three lines that follow.
    capture.clear();
    // An empty text also leaves out the function name, as the first expected line shows.
    VxThreadPoolLogging::logJobLine("VX::F::g", control, "");
    VxThreadPoolLogging::logJobLine("VX::F::g", control, "Job started");
    VxThreadPoolLogging::logGroupLine("VX::ThreadPool::VxJobGroup::VxJobGroup", GrooveProcessing, "Job group created.");
    const auto messages = capture.messages();
    // An ASSERT, because the next lines index into the list.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_THAT(messages[0], EndsWith("Job [" + abbreviated + "|Finished|SFC:001|\"Render A\"]"));
    EXPECT_THAT(messages[1], EndsWith("Job [" + abbreviated + "|Finished|SFC:001|\"Render A\"] : Job started, Function VX::F::g()"));
    EXPECT_THAT(messages[2], EndsWith("JobGroup [GrooveProcessing] : Job group created., Function "
                                      "VX::ThreadPool::VxJobGroup::VxJobGroup()"));
}

TEST(VxThreadPoolLogging, UnknownStateIsAnAssertionAndNamedUnknown)
{
    Quorvin::Test::LogCapture capture;
    // In this mode a failed assertion is logged and the code carries on, so the returned name can
    // be checked.
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::AssertionsDisabled);
    EXPECT_STREQ(VxThreadPoolLogging::getStateAsString(0), "UnknownJobState");
    // The log holds the source text of the failed condition, exclamation mark and quotes included.
    EXPECT_TRUE(capture.contains("!\"Unknown job state\""));
    EXPECT_STREQ(VxThreadPoolLogging::getStateAsString(2), "Running");
}
