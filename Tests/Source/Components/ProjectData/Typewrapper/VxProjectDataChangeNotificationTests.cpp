/*
 * Checks how a change to a project data item travels from the item through the dispatcher to its
 * clients. Setting an item with notification builds a record, which takes action and domain from
 * the change information open on the calling thread, and the dispatcher hands it to the clients in
 * turn. The tests cover what records say and contain, the order of calls, and changes, exceptions
 * and registrations that happen during a dispatch, on one thread and on two. Many depend on the
 * order in which clients are built, because building a client registers it.
 */
#include "ChangeNotificationFixture.h"

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <stdexcept>
#include <thread>

using namespace VX::Data;
using Quorvin::Test::ChangeNotificationFixture;
using Quorvin::Test::LogCapture;
using Quorvin::Test::RecordingClient;
using Quorvin::Test::setNotified;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using testing::ElementsAre;

namespace
{
// The inner group of the small hierarchy used below: one item, which belongs to
// ProjectLatheSettings.
struct NotifiedLatheSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectLatheSettings);
    VxProjectDataInt peakVelocity{ItemId::PeakVelocity};
    VX_DATA_CLASS_END(ItemGroupId::ProjectLatheSettings);
};

struct NotifiedLayoutSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::LayoutSettings);
    VxProjectDataInt layout{ItemId::RecordLayout};
    // Declared between the markers of the outer class, which places the lathe group below
    // LayoutSettings. The group record test relies on this nesting.
    NotifiedLatheSettings lathe;
    VX_DATA_CLASS_END(ItemGroupId::LayoutSettings);
};

class VxProjectDataChangeNotificationTest : public ChangeNotificationFixture
{
};
} // namespace

TEST_F(VxProjectDataChangeNotificationTest, RecordsCarryTheActionAndDomainOfTheThreadsChangeInformation)
{
    struct Case
    {
        std::vector<NotificationAction> scopes;
        NotificationAction action;
        NotificationDomain domain;
    };
    // No scope gives the general action, one scope gives its own, and of two the inner one
    // decides: the last case opens the dialog's scope first, yet the record carries
    // ReadApplicationSettings and the ProjectData domain.
    const Case cases[] = {
        {{}, NotificationAction::ProjectData_General, NotificationDomain::ProjectData},
        {{NotificationAction::LayoutSettingsDialog_General}, NotificationAction::LayoutSettingsDialog_General,
         NotificationDomain::LayoutSettingsDialog},
        {{NotificationAction::ProjectData_ReadApplicationSettings},
         NotificationAction::ProjectData_ReadApplicationSettings, NotificationDomain::ProjectData},
        {{NotificationAction::LayoutSettingsDialog_General, NotificationAction::ProjectData_ReadApplicationSettings},
         NotificationAction::ProjectData_ReadApplicationSettings, NotificationDomain::ProjectData},
    };
    VxProjectDataInt item(ItemId::WindowPositionX, 0);
    for (const auto& testCase : cases)
    {
        RecordingClient client;
        {
            std::vector<std::unique_ptr<VxNotificationChangeInfo>> scopes;
            for (const auto action : testCase.scopes)
                scopes.push_back(std::make_unique<VxNotificationChangeInfo>(action));
            // The item already holds 1 from the second case on, and a record is still expected, so
            // setting an equal value with notification is reported too.
            setNotified(item, 1);
        }
        ASSERT_EQ(client.records().size(), 1u);
        const auto record = client.records()[0];
        // The scopes have ended by now; the record keeps the action and domain it got when the
        // item was set.
        EXPECT_EQ(record->getAction(), testCase.action);
        EXPECT_EQ(record->getDomain(), testCase.domain);
        EXPECT_EQ(record->getKind(), VxNotificationData::ItemKind);
        EXPECT_EQ(record->getSource(), ChangeOrigin::Setter);
        EXPECT_EQ(record->getOptions(), NotificationOptions::SendNotification);
        EXPECT_FALSE(record->getCheckFlag());
    }
}

TEST_F(VxProjectDataChangeNotificationTest, NestedChangeInformationScopesRestoreTheOuterValue)
{
    EXPECT_EQ(VxNotificationChangeInfo::getCurrent(), NotificationAction::ProjectData_General);
    {
        VxNotificationChangeInfo outer(NotificationAction::LayoutSettingsDialog_General);
        {
            VxNotificationChangeInfo inner(NotificationAction::ProjectData_ReadApplicationSettings);
            EXPECT_EQ(VxNotificationChangeInfo::getCurrent(), NotificationAction::ProjectData_ReadApplicationSettings);
            EXPECT_EQ(VxNotificationChangeInfo::getCurrentDomain(), NotificationDomain::ProjectData);
        }
        EXPECT_EQ(VxNotificationChangeInfo::getCurrent(), NotificationAction::LayoutSettingsDialog_General);
        EXPECT_EQ(VxNotificationChangeInfo::getCurrentDomain(), NotificationDomain::LayoutSettingsDialog);

        // The stack is the thread's own.
        std::async(std::launch::async, [] {
            EXPECT_EQ(VxNotificationChangeInfo::getCurrent(), NotificationAction::ProjectData_General);
        }).get();
    }
    EXPECT_EQ(VxNotificationChangeInfo::getCurrent(), NotificationAction::ProjectData_General);
}

TEST_F(VxProjectDataChangeNotificationTest, GroupScopeSetsTheCurrentGroupOnlyWhenNoneIsCurrent)
{
    EXPECT_EQ(VxNotificationChangeInfo::getCurrentGroupId(), ItemGroupId::NotSet);
    {
        VxNotificationChangeInfo outer(ItemGroupId::LayoutSettings);
        {
            VxNotificationChangeInfo inner(ItemGroupId::ProjectLatheSettings);
            // For groups the outer scope wins, the reverse of actions, where the inner scope
            // replaces the outer. The inner scope must also leave the outer group in place when it
            // ends.
            EXPECT_EQ(VxNotificationChangeInfo::getCurrentGroupId(), ItemGroupId::LayoutSettings);
        }
        EXPECT_EQ(VxNotificationChangeInfo::getCurrentGroupId(), ItemGroupId::LayoutSettings);
    }
    EXPECT_EQ(VxNotificationChangeInfo::getCurrentGroupId(), ItemGroupId::NotSet);
}

TEST_F(VxProjectDataChangeNotificationTest, RecordTexts)
{
    const VxNotificationData_Item item(ItemId::AudioGain, ChangeOrigin::Setter, NotificationOptions::SendNotification);
    EXPECT_EQ(item.toString(), "ItemId:AudioGain(2), Source:Setter(3), Options:SendNotification(1), "
                               "Action:ProjectData_General(256), Domain:ProjectData(256)");

    // Opened before the next record is built, since a record takes its action and domain at that
    // moment. The item record above still shows the general action.
    VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
    const VxNotificationData_Group group(ItemGroupId::LayoutSettings, ChangeOrigin::Assignment,
                                        NotificationOptions::SendNotification);
    EXPECT_EQ(group.toString(), "GroupId:LayoutSettings(15), Source:Assignment(2), Options:SendNotification(1), "
                                "Action:LayoutSettingsDialog_General(512), Domain:LayoutSettingsDialog(512)");

    // Values outside the name tables print an empty name.
    const VxNotificationData_Item unknown(static_cast<ItemId>(200), 9, 5);
    EXPECT_EQ(unknown.toString(), "ItemId:(200), Source:(9), Options:(5), "
                                  "Action:LayoutSettingsDialog_General(512), Domain:LayoutSettingsDialog(512)");
}

TEST_F(VxProjectDataChangeNotificationTest, ItemAndGroupRecordsAnswerWhichItemsTheyConcern)
{
    // Not read directly, but building it enters both groups in the fixture's item group handler,
    // where a group record can find what is nested below its group.
    NotifiedLayoutSettings settings;

    const VxNotificationData_Item item(ItemId::PeakVelocity, ChangeOrigin::Setter, 1);
    EXPECT_TRUE(item.containsItem(ItemId::PeakVelocity));
    EXPECT_FALSE(item.containsItem(ItemId::RecordLayout));
    // One match in the list is enough.
    EXPECT_TRUE(item.containsAnyItem({ItemId::RecordLayout, ItemId::PeakVelocity}));
    EXPECT_FALSE(item.containsAnyItem({ItemId::RecordLayout}));
    for (const auto group : {ItemGroupId::LayoutSettings, ItemGroupId::ProjectLatheSettings})
        EXPECT_FALSE(item.isGroup(group));

    // A group record concerns the items of the groups nested below its group, not the group's own items.
    const VxNotificationData_Group group(ItemGroupId::LayoutSettings, ChangeOrigin::Assignment, 1);
    EXPECT_TRUE(group.containsItem(ItemId::PeakVelocity));
    EXPECT_FALSE(group.containsItem(ItemId::RecordLayout));
    EXPECT_TRUE(group.containsAnyItem({ItemId::TrackTitle, ItemId::PeakVelocity}));
    EXPECT_FALSE(group.containsAnyItem({ItemId::TrackTitle, ItemId::RecordLayout}));
    // A record of the outer group also answers for the group nested in it, whereas an item record
    // above answers for neither group.
    EXPECT_TRUE(group.isGroup(ItemGroupId::ProjectLatheSettings));
    EXPECT_FALSE(group.isGroup(ItemGroupId::SideData));
}

TEST_F(VxProjectDataChangeNotificationTest, CastToTheWrongRecordClassReportsAndGivesNothing)
{
    // Without this the failed cast would trip an assertion; with assertions disabled it goes on
    // and returns null, which is what is checked.
    VX::Util::VxTemporaryAssertionModeChanger continueAfterAssertions(VX::Util::VxAssertionMode::AssertionsDisabled);
    std::shared_ptr<VxNotificationData> record =
        std::make_shared<VxNotificationData_Item>(ItemId::AudioGain, ChangeOrigin::Setter, 1);

    EXPECT_EQ(castTo<VxNotificationData_Item>(record)->getItemId(), ItemId::AudioGain);
    // Started after the good cast, so what it captures comes from the failing one.
    LogCapture capture;
    EXPECT_EQ(castTo<VxNotificationData_Group>(record), nullptr);
    EXPECT_TRUE(capture.contains("Expression failed     : casted_ptr.operator bool()"));
}

TEST_F(VxProjectDataChangeNotificationTest, ClientsHearEveryRecordInRegistrationOrderOncePerRegistration)
{
    std::vector<std::string> calls;
    RecordingClient first([&](const auto&) { calls.push_back("first"); });
    RecordingClient second([&](const auto&) { calls.push_back("second"); });
    VxProjectDataInt item(ItemId::WindowPositionX, 0);

    LogCapture capture;
    // The constructor has already registered this client, so it now has two entries, one before
    // and one after the second client. One change therefore gives first, second, first.
    dispatcher().registerClient(&first);
    setNotified(item, 1);
    EXPECT_THAT(calls, ElementsAre("first", "second", "first"));
    EXPECT_TRUE(
        capture.contains("Register client for typewrapper change notificiation : class Quorvin::Test::RecordingClient"));

    calls.clear();
    // Removes one entry, the earliest. The later one stays, which is why second is now called
    // before first.
    dispatcher().unregisterClient(&first);
    setNotified(item, 2);
    EXPECT_THAT(calls, ElementsAre("second", "first"));

    // Unregistering a client that is not registered changes nothing.
    RecordingClient outsider;
    dispatcher().unregisterClient(&outsider);
    // The first call takes out the entry the constructor made; the second finds none and must not
    // remove another client's entry.
    dispatcher().unregisterClient(&outsider);
    calls.clear();
    setNotified(item, 3);
    EXPECT_THAT(calls, ElementsAre("second", "first"));
    EXPECT_TRUE(outsider.records().empty());
}

TEST_F(VxProjectDataChangeNotificationTest, DispatchLogsEachRecordOnceAndOnlyWhenSomeClientHearsIt)
{
    RecordingClient first;
    RecordingClient second;
    VxProjectDataInt item(ItemId::WindowPositionX, 0);
    LogCapture capture;
    setNotified(item, 7);
    {
        // Keeps the change to 8 from reaching the clients, so it must leave no log line either.
        VxProjectDataChangePropagationInhibitor quiet;
        setNotified(item, 8);
    }
    std::size_t lines = 0;
    // Other messages may be captured as well, so only texts that begin with this prefix are
    // counted.
    for (const auto& text : capture.texts())
        if (text.find("Project data item changed. ") == 0)
        {
            ++lines;
            EXPECT_EQ(text, "Project data item changed. ItemId:WindowPositionX(109), Source:Setter(3), "
                            "Options:SendNotification(1), Action:ProjectData_General(256), Domain:ProjectData(256)");
        }
    // Two clients heard the first change, but the line is written once for the record and not once
    // for each client.
    EXPECT_EQ(lines, 1u);
}

TEST_F(VxProjectDataChangeNotificationTest, ChangesMadeWhileReactingReachNobody)
{
    VxProjectDataInt other(ItemId::WindowPositionY, 0);
    // If this inner change were passed on, the client would react to its own change again and
    // again. The dispatcher therefore holds back changes made during a dispatch.
    RecordingClient reacting([&](const auto&) { setNotified(other, 5); });
    RecordingClient listening;
    VxProjectDataInt item(ItemId::WindowPositionX, 0);

    setNotified(item, 1);

    // The value is stored all the same; just the notification is dropped.
    EXPECT_EQ(other.get(), 5);
    ASSERT_EQ(reacting.records().size(), 1u);
    ASSERT_EQ(listening.records().size(), 1u);
    EXPECT_TRUE(listening.records()[0]->containsItem(ItemId::WindowPositionX));
    // Propagation must be on again after the dispatch, or later changes would go unheard.
    EXPECT_TRUE(VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());
}

TEST_F(VxProjectDataChangeNotificationTest, ClientExceptionReachesTheChangerAndStopsTheDispatch)
{
    // Built before the other client, so the dispatcher calls it first and its exception comes
    // before the other's turn.
    RecordingClient throwing([](const auto&) { throw std::runtime_error("client failed"); });
    RecordingClient later;
    VxProjectDataInt item(ItemId::WindowPositionX, 0);

    EXPECT_THROW(setNotified(item, 1), std::runtime_error);
    // The item keeps the new value: it is stored before the clients are told and not rolled back
    // when one of them throws.
    EXPECT_EQ(item.get(), 1);
    EXPECT_TRUE(later.records().empty());
    // The block on nested changes has to end when an exception leaves the dispatch too.
    EXPECT_TRUE(VxProjectDataChangePropagationInhibitor::isChangePropagationEnabled());

    // An empty reaction is skipped, so the client now just records and the next change gets
    // through to the later one.
    throwing.setReaction({});
    setNotified(item, 2);
    EXPECT_EQ(later.records().size(), 1u);
}

TEST_F(VxProjectDataChangeNotificationTest, DestroyedClientsLeaveTheDispatcherAndOutliveIt)
{
    {
        RecordingClient shortLived;
        EXPECT_EQ(dispatcher().getClientCount(), 1u);
    }
    EXPECT_EQ(dispatcher().getClientCount(), 0u);

    // A client destroyed after the dispatcher has gone has nothing to leave and does not throw.
    auto lateClient = std::make_unique<RecordingClient>();
    m_component.destroy();
    EXPECT_NO_THROW(lateClient.reset());
    // Created again because TearDown destroys the component and expects it to exist.
    m_component.create();
}

TEST_F(VxProjectDataChangeNotificationTest, ClientsBuiltAndDestroyedWhileReactingTakeEffectAfterTheDispatch)
{
    std::unique_ptr<RecordingClient> built;
    std::unique_ptr<RecordingClient> doomed;
    // The reaction does three things to the client list during the walk: it adds a client that
    // stays, removes one the walk has yet to reach, and adds and removes one within the same call.
    RecordingClient reacting([&](const auto&) {
        if (!built)
            built = std::make_unique<RecordingClient>();
        doomed.reset();
        RecordingClient temporary;
    });
    // Registered after the reacting client: the walk reaches it after it has been destroyed.
    doomed = std::make_unique<RecordingClient>();
    VxProjectDataInt item(ItemId::WindowPositionX, 0);

    // The change runs on a thread of its own, so the test can put a time limit on it. A dispatcher
    // that waited for its own dispatch to end before changing the list would never finish.
    auto done = std::async(std::launch::async, [&] { setNotified(item, 1); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the dispatch deadlocked";
    done.get();

    EXPECT_EQ(dispatcher().getClientCount(), 2u) << "reacting and built; doomed and temporary have left";
    setNotified(item, 2);
    // One record after two changes: the client built during the first dispatch was not called by
    // it, but hears the next one.
    EXPECT_EQ(built->records().size(), 1u);
    EXPECT_EQ(reacting.records().size(), 2u);
}

// Two threads are brought into a fixed order. The dispatching thread stops inside a reaction, the
// other then destroys a client, and the reaction watches whether that destruction finishes too
// early. The flags are guarded by the mutex, and the condition variable announces their changes.
TEST_F(VxProjectDataChangeNotificationTest, UnregisteringDuringADispatchOnAnotherThreadWaitsForItAndIsFinal)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool inReaction = false;
    bool unregisterStarted = false;
    bool unregisterReturned = false;
    bool unregisteredWhileReacting = false;

    // Registered before the blocking client, so the walk has already called it when the blocking
    // reaction starts. Its removal must still wait for the dispatch to end.
    auto leaving = std::make_unique<RecordingClient>();
    RecordingClient blocking([&](const auto&) {
        std::unique_lock<std::mutex> lock(mutex);
        // True from the first reaction on, so the change at the end of the test returns here and
        // does not wait again.
        if (inReaction)
            return;
        inReaction = true;
        changed.notify_all();
        // Waiting releases the mutex, which lets the other thread see inReaction and set
        // unregisterStarted.
        changed.wait(lock, [&] { return unregisterStarted; });
        // The unregistration must not get through while this dispatch still walks the list.
        unregisteredWhileReacting =
            changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return unregisterReturned; });
    });
    VxProjectDataInt item(ItemId::WindowPositionX, 0);

    auto dispatching = std::async(std::launch::async, [&] { setNotified(item, 1); });
    auto unregistering = std::async(std::launch::async, [&] {
        {
            // This lock ends before the client is destroyed. Held any longer, it would keep the
            // reaction from waking, and the dispatch that the destruction waits for could not end.
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return inReaction; });
            unregisterStarted = true;
            changed.notify_all();
        }
        leaving.reset();
        // Taken after the destructor has returned, so the flag says that the unregistration is
        // complete.
        std::lock_guard<std::mutex> lock(mutex);
        unregisterReturned = true;
        changed.notify_all();
    });

    ASSERT_EQ(dispatching.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "deadlock";
    ASSERT_EQ(unregistering.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "deadlock";
    dispatching.get();
    unregistering.get();
    // False means that the 200 ms ran out with the unregistration still waiting, because wait_for
    // returns the value of its condition.
    EXPECT_FALSE(unregisteredWhileReacting);

    setNotified(item, 2);
    EXPECT_EQ(blocking.records().size(), 2u);
    // Only the blocking client is left; the destroyed one has gone for good and was not put back
    // when the dispatch ended.
    EXPECT_EQ(dispatcher().getClientCount(), 1u);
}

TEST_F(VxProjectDataChangeNotificationTest, ComponentRegistersTheDispatcherAndRemovesIt)
{
    // Looks the interface up by its text name, while the check after destroy uses the type.
    EXPECT_TRUE(InterfaceManager::isInterfaceRegistered("class VX::Data::VxIProjectDataChangeNotificationDispatcher"));
    EXPECT_EQ(m_component.getComponentId(), VX::Lifecycle::VxComponentId::ProjectDataChangeNotificationDispatcher);
    m_component.destroy();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIProjectDataChangeNotificationDispatcher>());
    VxProjectDataInt item(ItemId::WindowPositionX, 0);
    // A change that asks for notification needs the dispatcher, so without one the call throws and
    // does not quietly skip the clients.
    EXPECT_ANY_THROW(item.set(1, NotificationOptions::SendNotification, ChangeOrigin::Setter));
    // Puts the component back for TearDown, which destroys it once more.
    m_component.create();
}
