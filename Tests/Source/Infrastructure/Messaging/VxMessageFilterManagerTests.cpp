/*
 * Tests how message filters, their manager and the message cache work together. A filter that
 * applies takes a message by running its action, which here puts the message's address into the
 * cache; the resend pass later walks the cache, hands messages whose filter no longer holds them
 * to the resend action and removes them. The fixture owns the cache and shares it with each
 * manager it makes, so tests can look into it directly. Cache access is expected to happen under
 * the cache's own lock. The cache keeps plain addresses, so a message must live as long as it is
 * held.
 */
#include "Infrastructure/Messaging/Filter/VxMessageCache.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilter.h"
#include "Infrastructure/Messaging/Filter/VxMessageFilterManager.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Support/LogCapture.h"

#include <easylogging++.h>
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace VX::Messaging;
using testing::ElementsAre;
using testing::HasSubstr;

namespace
{
using NumberedMessage = VxMessage<VxMessageId::TestMessage, VxMessagePayloadParameterTemplate<int>, VxMessageFlags<0>>;
using OtherMessage = VxMessageTrackTitlesChanged;

constexpr auto NumberedMessageId = static_cast<std::int32_t>(VxMessageId::TestMessage);
constexpr auto OtherId = static_cast<std::int32_t>(VxMessageId::TrackTitlesChanged);

class MessageFilterTest : public testing::Test
{
protected:
    // A filter whose action holds the taken message in the cache and whose resend action records it.
    std::shared_ptr<VxMessageFilter> holdingFilter(std::int32_t id, VxMessageFilter::Conditions conditions)
    {
        // Both lambdas keep the fixture's address. The first runs when the filter takes a message,
        // the second when the resend pass lets it go; recording the pointer allows a check that
        // the very same object comes back.
        return std::make_shared<VxMessageFilter>(
            std::move(conditions), [this](VxMessageBase& message) { hold(&message); }, id,
            [this](VxMessageBase* message) { m_resent.push_back(message); });
    }

    // Managers made in one test share m_cache, so a later manager sees what an earlier one left
    // held.
    VxMessageFilterManager manager(VxMessageFilterManager::Filters filters = {})
    {
        return VxMessageFilterManager(m_cache, std::move(filters));
    }

    void hold(VxMessageBase* message)
    {
        // The cache offers lock() and unlock() itself, so lock_guard can hold it directly. add()
        // reports a failed check when the lock is not held.
        std::lock_guard<VxMessageCache> lock(*m_cache);
        m_cache->add(message);
    }

    std::vector<VxMessageBase*> held()
    {
        // The copy is made before the guard lets go, so the caller can go through the result
        // without the lock.
        std::lock_guard<VxMessageCache> lock(*m_cache);
        return {m_cache->begin(), m_cache->end()};
    }

    // Gives the lock back at once when it gets it, so the check leaves the cache as it found it.
    bool cacheIsUnlocked()
    {
        if (!m_cache->try_lock())
            return false;
        m_cache->unlock();
        return true;
    }

    // Keeps only the lines of the resend pass and of removals, in log order, so that other log
    // output does not disturb exact comparisons.
    std::vector<std::string> messagingLines() const
    {
        std::vector<std::string> lines;
        for (const auto& message : m_log.messages())
            if (message.find("cached message: ") != std::string::npos ||
                message.find("Removing message from cache.") != std::string::npos)
                lines.push_back(message);
        return lines;
    }

    // Function name and failed expression have to stand in the same message; otherwise a report
    // from begin() could pass for one from end(). The whole capture is searched, so older reports
    // count until the log is cleared.
    bool reportedLockCheck(const std::string& function) const
    {
        for (const auto& message : m_log.messages())
            if (message.find("--- VX::Messaging::VxMessageCache::" + function + "()\n") != std::string::npos &&
                message.find("Expression failed     : m_mutex_locked") != std::string::npos)
                return true;
        return false;
    }

    Quorvin::Test::LogCapture m_log;
    std::shared_ptr<VxMessageCache> m_cache = std::make_shared<VxMessageCache>();
    std::vector<VxMessageBase*> m_resent;
};
} // namespace

TEST_F(MessageFilterTest, WithoutFiltersNothingIsTakenAndTheResendPassLeavesNoTrace)
{
    auto filters = manager();
    NumberedMessage message(VxMessagePayloadParameterTemplate<int>(1));
    EXPECT_FALSE(filters.filterMessage(message));

    filters.resendCachedMessages();
    EXPECT_TRUE(cacheIsUnlocked());
    EXPECT_TRUE(m_log.messages().empty());
}

TEST_F(MessageFilterTest, AFilterTakesMessagesOfItsIdOnlyWhenEveryConditionHoldsAndAsksThemAll)
{
    struct Case
    {
        bool first;
        bool second;
        bool taken;
    };
    for (const auto& [first, second, taken] : {Case{true, true, true}, Case{false, true, false},
                                               Case{true, false, false}, Case{false, false, false}})
    {
        int firstCalls = 0;
        int secondCalls = 0;
        // The structured bindings are copied into named captures because C++17 lambdas cannot
        // capture them directly. The counters are captured by reference, so the counts can be read
        // after the call.
        auto filters = manager({{NumberedMessageId, holdingFilter(NumberedMessageId, {[&, first = first] { ++firstCalls; return first; },
                                                                       [&, second = second] { ++secondCalls; return second; }})}});
        NumberedMessage message(VxMessagePayloadParameterTemplate<int>(1));
        EXPECT_EQ(filters.filterMessage(message), taken) << first << second;
        // Each condition is asked exactly once, even when the other has already failed: with false
        // and true the second counter still reaches 1. Evaluation that stopped at the first false
        // would leave it at 0.
        EXPECT_EQ(firstCalls, 1);
        EXPECT_EQ(secondCalls, 1);
        EXPECT_EQ(held().size(), taken ? 1u : 0u);

        // A message of another id is never the filter's business.
        OtherMessage other;
        EXPECT_FALSE(filters.filterMessage(other));
        EXPECT_EQ(firstCalls, 1);

        // The message ends with this pass of the loop, so its address has to leave the cache
        // first. Where it was not taken, remove() finds nothing and changes nothing.
        std::lock_guard<VxMessageCache> lock(*m_cache);
        m_cache->remove(&message);
    }
}

TEST_F(MessageFilterTest, AFilterWithoutConditionsTakesEveryMessageOfItsIdAndNeverReleasesIt)
{
    auto filters = manager({{NumberedMessageId, holdingFilter(NumberedMessageId, {})}});
    NumberedMessage first(VxMessagePayloadParameterTemplate<int>(1));
    NumberedMessage second(VxMessagePayloadParameterTemplate<int>(2));
    EXPECT_TRUE(filters.filterMessage(first));
    EXPECT_TRUE(filters.filterMessage(second));

    // With no condition that could turn false, the filter goes on holding its messages. The second
    // pass shows that the first left nothing half done.
    filters.resendCachedMessages();
    filters.resendCachedMessages();
    EXPECT_THAT(held(), ElementsAre(&first, &second));
    EXPECT_TRUE(m_resent.empty());
    EXPECT_TRUE(messagingLines().empty());
}

TEST_F(MessageFilterTest, TheResendPassReleasesInHeldOrderOnlyWhatItsFilterNoLongerHolds)
{
    // Read by reference in the condition, so changing it later changes what the filter answers in
    // the next pass.
    bool holdNumbered = true;
    auto filters = manager({{NumberedMessageId, holdingFilter(NumberedMessageId, {[&] { return holdNumbered; }})},
                            {OtherId, holdingFilter(OtherId, {[] { return true; }})}});
    NumberedMessage first(VxMessagePayloadParameterTemplate<int>(1));
    OtherMessage other;
    NumberedMessage second(VxMessagePayloadParameterTemplate<int>(2));
    VxMessageEmpty<VxMessageId::UnitTestId1> unfiltered;
    ASSERT_TRUE(filters.filterMessage(first));
    ASSERT_TRUE(filters.filterMessage(other));
    ASSERT_TRUE(filters.filterMessage(second));
    // Put into the cache by hand, because no filter has its id and filterMessage() would not take
    // it. The resend pass has to leave such a message where it is.
    hold(&unfiltered);

    filters.resendCachedMessages();
    EXPECT_TRUE(m_resent.empty());

    holdNumbered = false;
    filters.resendCachedMessages();
    EXPECT_THAT(m_resent, ElementsAre(&first, &second));
    EXPECT_THAT(held(), ElementsAre(&other, &unfiltered));
    EXPECT_TRUE(cacheIsUnlocked());
    // Both messages are sent before either is removed: the pass first walks the whole cache and
    // then takes out what it has sent.
    EXPECT_THAT(messagingLines(),
                ElementsAre(HasSubstr("Sending cached message: " + first.toString()),
                            HasSubstr("Sending cached message: " + second.toString()),
                            HasSubstr("Removing message from cache." + first.toString()),
                            HasSubstr("Removing message from cache." + second.toString())));
    for (const auto& line : m_log.lines())
    {
        if (line.message.find("Sending cached message: ") != std::string::npos)
        {
            EXPECT_EQ(line.level, static_cast<int>(el::Level::Debug));
        }
        if (line.message.find("Removing message from cache.") != std::string::npos)
        {
            EXPECT_EQ(line.level, static_cast<int>(el::Level::Info));
        }
    }
}

TEST_F(MessageFilterTest, TheCacheIsUnlockedWhenAResendActionFails)
{
    NumberedMessage message(VxMessagePayloadParameterTemplate<int>(1));
    hold(&message);
    // The condition returns false, so the resend pass releases the message and reaches the action
    // that throws.
    auto throwing = std::make_shared<VxMessageFilter>(
        VxMessageFilter::Conditions{[] { return false; }}, [](VxMessageBase&) {}, NumberedMessageId,
        [](VxMessageBase*) { throw std::runtime_error("resend failed"); });
    // The exception has to come through to the caller while the lock is still released on the way
    // out; a cache left locked would block the next user.
    EXPECT_THROW(manager({{NumberedMessageId, throwing}}).resendCachedMessages(), std::runtime_error);
    EXPECT_TRUE(cacheIsUnlocked());

    // Calling an empty std::function throws std::bad_function_call, so a filter without a resend
    // action fails in the same way as one whose action throws.
    auto empty = std::make_shared<VxMessageFilter>(VxMessageFilter::Conditions{[] { return false; }},
                                                   VxMessageFilter::Action{}, NumberedMessageId,
                                                   VxMessageFilter::ResendAction{});
    EXPECT_THROW(manager({{NumberedMessageId, empty}}).resendCachedMessages(), std::bad_function_call);
    EXPECT_TRUE(cacheIsUnlocked());
    // Removal comes after sending, so a message whose resend failed stays held through both
    // attempts.
    EXPECT_THAT(held(), ElementsAre(&message));
}

TEST_F(MessageFilterTest, RemovingAMessageTwiceRemovesItOnceAndLogsOnce)
{
    NumberedMessage message(VxMessagePayloadParameterTemplate<int>(7));
    NumberedMessage neverHeld(VxMessagePayloadParameterTemplate<int>(8));
    hold(&message);
    {
        std::lock_guard<VxMessageCache> lock(*m_cache);
        m_cache->remove(&message);
        m_cache->remove(&message);
        m_cache->remove(&neverHeld);
    }
    EXPECT_TRUE(held().empty());
    // Three calls of remove() leave one line: the repeated one and the one for a message never
    // held write nothing. The send id is -1 because the message was never posted.
    EXPECT_THAT(messagingLines(),
                ElementsAre(testing::EndsWith("Removing message from cache.<TestMessage>, SendId:-1, Payload: 7; ")));
}

TEST_F(MessageFilterTest, ListOperationsWithoutTheLockReportTheFailedCheckAndStillWork)
{
    NumberedMessage first(VxMessagePayloadParameterTemplate<int>(1));
    NumberedMessage second(VxMessagePayloadParameterTemplate<int>(2));

    // The check only reports; the operation is carried out all the same, as the list contents
    // below show.
    m_cache->add(&first);
    EXPECT_TRUE(reportedLockCheck("add"));
    hold(&second);

    EXPECT_EQ(*m_cache->begin(), &first);
    EXPECT_TRUE(reportedLockCheck("begin"));
    EXPECT_EQ(*std::prev(m_cache->end()), &second);
    EXPECT_TRUE(reportedLockCheck("end"));
    m_cache->remove(&first);
    EXPECT_TRUE(reportedLockCheck("remove"));
    EXPECT_THAT(held(), ElementsAre(&second));

    // With the lock held no check fails.
    m_log.clear();
    held();
    EXPECT_FALSE(reportedLockCheck("begin"));
    EXPECT_FALSE(reportedLockCheck("end"));
}
