/*
 * Checks which assignments to project data items reach a registered client, and in what form. The
 * tests mostly create a RecordingClient, assign through setNotified inside guarded scopes, and
 * then count the records that arrived. An Inhibitor drops changes, while a
 * VxProjectDataGroupChangeContext holds them back and sends one group record when it ends.
 * Inhibition is kept as a count per thread plus a process-wide switch. Both outlive a single call,
 * so a test that changes them directly has to restore them before it ends.
 */
#include "ChangeNotificationFixture.h"

#include "Components/ProjectData/Typewrapper/VxDataClassMarker.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationControl.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Support/LogCapture.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gtest/gtest.h>

#include <future>

using namespace VX::Data;
using Quorvin::Test::ChangeNotificationFixture;
using Quorvin::Test::LogCapture;
using Quorvin::Test::RecordingClient;
using Quorvin::Test::setNotified;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;
using Inhibitor = VX::Data::VxProjectDataChangePropagationInhibitor;

namespace
{
struct ContextGrooveSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::ProjectGrooveSettings);
    VxProjectDataInt basicWidth{ItemId::BasicWidth, 0};
    VxProjectDataInt secondWidth{ItemId::SecondWidth, 0};
    VX_DATA_CLASS_END(ItemGroupId::ProjectGrooveSettings);
};

// The groove member has to stay between the two markers: that makes its group a child of the
// layout group, which the nested context test relies on.
struct ContextLayoutSettings
{
    VX_DATA_CLASS_BEGIN(ItemGroupId::LayoutSettings);
    VxProjectDataInt layout{ItemId::RecordLayout, 0};
    ContextGrooveSettings groove;
    VX_DATA_CLASS_END(ItemGroupId::LayoutSettings);
};

class VxProjectDataChangePropagationControlTest : public ChangeNotificationFixture
{
};

struct UnusedMessage
{
};
} // namespace

TEST_F(VxProjectDataChangePropagationControlTest, InhibitorSilencesItsOwnThreadOnly)
{
    RecordingClient client;
    VxProjectDataInt here(ItemId::WindowPositionX, 0);
    VxProjectDataInt there(ItemId::WindowPositionY, 0);
    {
        Inhibitor inhibitor;
        EXPECT_FALSE(Inhibitor::isChangePropagationEnabled());
        setNotified(here, 1);
        // An explicit async launch guarantees another thread; a deferred task would run inside
        // get() on this inhibited thread. Waiting on get() also fixes the record order, Y before
        // X.
        std::async(std::launch::async, [&] {
            EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());
            setNotified(there, 1);
        }).get();
        {
            Inhibitor nested;
            setNotified(here, 2);
        }
        // The nested guard has taken the count from 2 back to 1, not to 0, so this assignment is
        // still silent.
        setNotified(here, 3);
    }
    EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());
    setNotified(here, 4);

    // Five assignments were made and two arrive: the other thread's and the one after the scope.
    // Silenced changes are lost, not delivered later.
    ASSERT_EQ(client.records().size(), 2u);
    EXPECT_TRUE(client.records()[0]->containsItem(ItemId::WindowPositionY));
    EXPECT_TRUE(client.records()[1]->containsItem(ItemId::WindowPositionX));
}

TEST_F(VxProjectDataChangePropagationControlTest, PassiveInhibitorAndNotifyByMessage)
{
    RecordingClient client;
    VxProjectDataInt item(ItemId::WindowPositionX, 0);
    {
        // A passive guard leaves propagation on, so this assignment produces the first record.
        Inhibitor passive(Inhibitor::Passive);
        setNotified(item, 1);
    }
    EXPECT_EQ(client.records().size(), 1u);
    {
        // Within this guard the assignment adds no record, hence the count stays at 1, and
        // propagation is on again once the guard is gone.
        VxProjectDataNotifyByMessage<UnusedMessage> byMessage;
        setNotified(item, 2);
    }
    EXPECT_EQ(client.records().size(), 1u);
    EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());
}

TEST_F(VxProjectDataChangePropagationControlTest, ContextBundlesItsChangesIntoOneGroupRecordAtItsEnd)
{
    ContextLayoutSettings settings;
    RecordingClient client;
    {
        // Declared before the context and therefore destroyed after it, so the action is still set
        // when the context's end builds its record. Swapping the two lines would lose it.
        VxNotificationChangeInfo dialog(NotificationAction::LayoutSettingsDialog_General);
        VxProjectDataGroupChangeContext context(ItemGroupId::ProjectGrooveSettings);
        setNotified(settings.groove.basicWidth, 1);
        setNotified(settings.groove.secondWidth, 2);
        setNotified(settings.groove.basicWidth, 3);
        EXPECT_TRUE(client.records().empty());
    }
    ASSERT_EQ(client.records().size(), 1u);
    const auto group = castTo<VxNotificationData_Group>(client.records()[0]);
    // Has to be a fatal check, because the lines below dereference the cast result.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getGroupId(), ItemGroupId::ProjectGrooveSettings);
    EXPECT_EQ(group->getSource(), ChangeOrigin::Assignment);
    EXPECT_EQ(group->getOptions(), NotificationOptions::SendNotification);
    EXPECT_EQ(group->getAction(), NotificationAction::LayoutSettingsDialog_General);
    EXPECT_EQ(group->getDomain(), NotificationDomain::LayoutSettingsDialog);
    EXPECT_EQ(VxNotificationChangeInfo::getCurrentGroupId(), ItemGroupId::NotSet);
    EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());
}

TEST_F(VxProjectDataChangePropagationControlTest, NestedContextsReportTheOuterGroupOnceAndInhibitedOnesNothing)
{
    ContextLayoutSettings settings;
    RecordingClient client;
    {
        VxProjectDataGroupChangeContext outer(ItemGroupId::LayoutSettings);
        setNotified(settings.layout, 1);
        {
            // The inner context ends first but sends nothing itself. Its change travels in the
            // outer record, which is why that record names the layout group yet contains
            // BasicWidth.
            VxProjectDataGroupChangeContext inner(ItemGroupId::ProjectGrooveSettings);
            setNotified(settings.groove.basicWidth, 1);
        }
        EXPECT_TRUE(client.records().empty());
    }
    ASSERT_EQ(client.records().size(), 1u);
    EXPECT_EQ(castTo<VxNotificationData_Group>(client.records()[0])->getGroupId(), ItemGroupId::LayoutSettings);
    EXPECT_TRUE(client.records()[0]->containsItem(ItemId::BasicWidth));

    {
        // Outlives the context declared after it, so the context also ends while inhibited and the
        // record count stays at 1.
        Inhibitor inhibitor;
        VxProjectDataGroupChangeContext context(ItemGroupId::LayoutSettings);
        setNotified(settings.layout, 2);
    }
    EXPECT_EQ(client.records().size(), 1u);
}

TEST_F(VxProjectDataChangePropagationControlTest, ContextEndingWithoutDispatcherReportsInsteadOfThrowing)
{
    // With the component gone, the context's destructor cannot find the interface it reports to.
    // An exception escaping a destructor would terminate the process, so the failure must end up
    // in the log.
    m_component.destroy();
    LogCapture capture;
    EXPECT_NO_THROW({ VxProjectDataGroupChangeContext context(ItemGroupId::LayoutSettings); });
    EXPECT_TRUE(capture.contains("Reporting the end of a group change context failed: "));
    EXPECT_TRUE(capture.contains("Interface not found: "));
    EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());
    m_component.create();
}

TEST_F(VxProjectDataChangePropagationControlTest, EnablingMoreOftenThanDisablingReportsAndKeepsPropagationOff)
{
    VX::Util::VxTemporaryAssertionModeChanger continueAfterAssertions(VX::Util::VxAssertionMode::AssertionsDisabled);
    RecordingClient client;
    VxProjectDataInt item(ItemId::WindowPositionX, 0);
    LogCapture capture;

    // Enabling without an earlier disable takes this thread's count from 0 to -1. Propagation is
    // on only at 0, so the surplus call turns it off.
    Inhibitor::enableChangePropagation(true, Inhibitor::PerThread);
    EXPECT_TRUE(capture.contains("Expression failed     : "
                                 "m_change_propagation_inhibition_map[std::this_thread::get_id()] >= 0"));
    EXPECT_TRUE(capture.contains("VX::Data::VxProjectDataChangePropagationInhibitor::enableChangePropagation"));
    EXPECT_FALSE(Inhibitor::isChangePropagationEnabled());
    setNotified(item, 1);
    EXPECT_TRUE(client.records().empty());

    // Brings the count from -1 back to 0, which also keeps the imbalance from reaching later tests
    // on this thread.
    Inhibitor::enableChangePropagation(false, Inhibitor::PerThread);
    EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());
    setNotified(item, 2);
    EXPECT_EQ(client.records().size(), 1u);
}

TEST_F(VxProjectDataChangePropagationControlTest, ProcessWideSwitchAndUnknownType)
{
    VX::Util::VxTemporaryAssertionModeChanger continueAfterAssertions(VX::Util::VxAssertionMode::AssertionsDisabled);
    Inhibitor::enableChangePropagation(false, Inhibitor::ProcessWide);
    Inhibitor::enableChangePropagation(false, Inhibitor::ProcessWide);
    const bool offHere = !Inhibitor::isChangePropagationEnabled();
    // Asked from a second thread because the process-wide switch, unlike the per-thread count,
    // must show there too.
    const bool offElsewhere = std::async(std::launch::async, [] {
        return !Inhibitor::isChangePropagationEnabled();
    }).get();
    // Not nested: one enable switches it on again.
    Inhibitor::enableChangePropagation(true, Inhibitor::ProcessWide);
    EXPECT_TRUE(offHere);
    EXPECT_TRUE(offElsewhere);
    EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());

    LogCapture capture;
    // 7 is neither PerThread nor ProcessWide: the call is reported and changes neither state.
    Inhibitor::enableChangePropagation(false, 7);
    EXPECT_TRUE(capture.contains("Expression failed     : !\"Unknown inhibition_type\""));
    EXPECT_TRUE(Inhibitor::isChangePropagationEnabled());
}
