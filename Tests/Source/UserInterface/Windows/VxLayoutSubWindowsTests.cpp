/*
 * Exercises two settings pages, one for record diameters and one for debug options, by writing to
 * the settings items and observing how the pages react. An edit carries a change information
 * value, and the tests show that a page's reaction can depend on it. Some effects are visible as
 * soon as the edit returns, while rebuilt controls and alert windows appear only once messages are
 * pumped, so the order is edit, pump, then check. The fixture holds the settings that the pages
 * refer to and closes leftover alerts when a test ends.
 */
#include "UserInterface/Sections/Scope/ScopeOverlayFixture.h"

#include "Components/ProjectData/ProjectSettings/VxDebugSettings.h"
#include "Components/ProjectData/ProjectSettings/VxRecordSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectData/Typewrapper/VxNotificationData_Item.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "UserInterface/Controls/VxRotaryControlBase.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Windows/ApplicationSettings/VxDebugSettingsComponent.h"
#include "UserInterface/Windows/LayoutSettings/VxAdvancedRecordControls.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Quorvin::Test
{
namespace
{
using VX::UI::VxAdvancedRecordControls;
using VX::UI::VxDebugSettingsComponent;
using Millimetres = VX::Util::Units::millimeter_t;

// Writes an item as a control of the layout pages does: notified, tagged with the pages' change information.
template <typename Item, typename Value>
void layoutPageEdit(Item& item, const Value& value, int changeInfo = 512)
{
    // This has to be a named local: it must still exist while set() sends the notification, and a
    // temporary would be gone before that line.
    VX::Data::VxNotificationChangeInfo scope(static_cast<VX::Data::NotificationAction>(changeInfo));
    item.set(value, Ostrel::Typewrapper::NotificationOptions::SendNotification,
             Ostrel::Typewrapper::ChangeOrigin::Setter);
}

// The alert windows open now, by title.
std::vector<juce::String> openAlertTitles()
{
    std::vector<juce::String> titles;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            titles.push_back(alert->getName());
    return titles;
}

void closeOpenAlerts()
{
    // Counting down keeps the remaining indices valid if closing a window shortens the list.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
            alert->exitModalState(0);
    // Leaving the modal state is completed through the message loop, so the alerts are still
    // listed until messages have been pumped.
    pumpMessagesUntil([] { return openAlertTitles().empty(); });
}

// Runs the message loop until everything posted before this call has run.
bool runPostedTasks()
{
    bool done = false;
    // The marker task is queued instead of being run in place, which puts it behind the tasks
    // posted earlier; once it sets the flag, those have had their turn.
    VX::Threading::VxMainThreadTask::callAsync(
        {VX_SOURCE_LOCATION(), VX::Threading::NonBlocking | VX::Threading::AlwaysPost, [&done] { done = true; }});
    return pumpMessagesUntil([&done] { return done; });
}

// Returns the texts in control order. Each control in the group must be a rotary control, because
// the cast result is used without a null check.
std::vector<juce::String> shownDiameters(const VxAdvancedRecordControls& page)
{
    std::vector<juce::String> texts;
    const auto& group = page.getGroup();
    for (int i = 0; i < group.getNumControls(); ++i)
        texts.push_back(dynamic_cast<VX::UI::VxRotaryControlBase*>(group.getControl(i))->getValueLabel().getText());
    return texts;
}

class LayoutSubWindowsFixture : public ScopeOverlayFixture
{
protected:
    // Runs also when an ASSERT leaves a test early, so that no alert is carried into the next
    // test's title list. The settings members still exist at this point.
    ~LayoutSubWindowsFixture() override { closeOpenAlerts(); }

    // The order is from the outermost diameter to the innermost, and the expected arrays in the
    // cases below use the same order.
    std::array<double, 4> diameters() const
    {
        return {m_record.m_lead_in_start_diameter.get().value(), m_record.m_lead_in_end_diameter.get().value(),
                m_record.m_audio_end_diameter.get().value(), m_record.m_lock_out_diameter.get().value()};
    }

    QuietX11Errors m_quiet;
    VX::Data::VxRecordSettings m_record;
    VX::Data::VxDebugSettings m_debug;
};
} // namespace

TEST_F(LayoutSubWindowsFixture, RecordDiametersShowInTheDisplayUnits)
{
    setDisplayUnits(VX::Data::VxDisplayUnits::Metric);
    {
        VxAdvancedRecordControls page(m_record);
        // Only the width matters here: the page works out its own height from its content, as the
        // last height check below shows.
        page.setSize(350, 1);
        page.resized();
        EXPECT_TRUE(page.usesMetricUnits());
        EXPECT_EQ(page.getGroup().getTitleLabel().getText(), "Record Diameters");
        EXPECT_EQ(shownDiameters(page), (std::vector<juce::String>{"297.6", "292.1", "120.6", "106.4"}));
        // The group's height is taken out of the comparison; its width is 350 less a margin of 20
        // on both sides, which gives 310.
        EXPECT_EQ(page.getGroup().getBounds().withHeight(0), juce::Rectangle<int>(20, 20, 310, 0));
        const auto ok = page.getOkButton().getBounds();
        EXPECT_EQ(ok.getWidth(), 100);
        EXPECT_EQ(ok.getHeight(), 25);
        EXPECT_EQ(ok.getRight(), 330);
        EXPECT_EQ(ok.getY(), page.getGroup().getBottom() + 20);
        EXPECT_EQ(page.getHeight(), ok.getBottom() + 20);
        EXPECT_EQ(page.getOkButton().getButtonText(), "Ok");
    }
    setDisplayUnits(VX::Data::VxDisplayUnits::Imperial);
    VxAdvancedRecordControls imperial(m_record);
    // The stored millimetres are divided by 25.4 and shown with three decimals, for example 297.6
    // / 25.4 = 11.717.
    EXPECT_EQ(shownDiameters(imperial), (std::vector<juce::String>{"11.717", "11.500", "4.748", "4.189"}));
    EXPECT_EQ(dynamic_cast<VX::UI::VxRotaryControlBase*>(imperial.getGroup().getControl(0))->getUnitLabel().getText(),
              "in");
    setDisplayUnits(VX::Data::VxDisplayUnits::Metric);
}

TEST_F(LayoutSubWindowsFixture, OuterDiametersFollowTheInnerOnesUpward)
{
    struct Case
    {
        const char* name;
        // A pointer to member lets a case name the item to edit, while the settings object itself
        // is supplied in the loop.
        VX::Data::VxProjectDataMillimeterRange VX::Data::VxRecordSettings::*edited;
        double value;
        int changeInfo;
        std::array<double, 4> expected;
        std::vector<juce::String> boxes;
    };
    const juce::String title = "Invalid Diameter Value";
    const Case cases[] = {
        {"program start above lead-in start", &VX::Data::VxRecordSettings::m_lead_in_end_diameter, 300.0, 512,
         {300.0, 300.0, 120.6, 106.4}, {title}},
        {"lock-out above program end", &VX::Data::VxRecordSettings::m_lock_out_diameter, 120.0, 512,
         {297.6, 292.1, 120.0, 120.0}, {title}},
        {"equal diameters", &VX::Data::VxRecordSettings::m_lead_in_end_diameter, 297.6, 512,
         {297.6, 297.6, 120.6, 106.4}, {}},
        {"another change information", &VX::Data::VxRecordSettings::m_lead_in_end_diameter, 300.0, 256,
         {297.6, 300.0, 120.6, 106.4}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts again from the defaults 297.6, 292.1, 120.6 and 106.4, so a correction
        // made in one case cannot affect the next.
        m_record.assign(VX::Data::VxRecordSettings());
        // The default program end of 120.6 already lies above the 120.0 to be edited in, so it is
        // first lowered to 110.0; otherwise there would be nothing to correct. This happens before
        // the page exists.
        if (c.edited == &VX::Data::VxRecordSettings::m_lock_out_diameter)
            layoutPageEdit(m_record.m_audio_end_diameter, Millimetres(110.0), 256);
        auto page = std::make_unique<VxAdvancedRecordControls>(m_record);
        layoutPageEdit(m_record.*(c.edited), Millimetres(c.value), c.changeInfo);
        // Read before any message is pumped, so the correction must already have been made during
        // the edit itself.
        const auto values = diameters();
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-4) << i;
        ASSERT_TRUE(runPostedTasks());
        // Waiting makes sense only when an alert is expected; for the other cases the comparison
        // below requires an empty list.
        if (!c.boxes.empty())
            pumpMessagesUntil([&c] { return openAlertTitles().size() >= c.boxes.size(); });
        EXPECT_EQ(openAlertTitles(), c.boxes);
        if (c.changeInfo == 512)
        {
            EXPECT_EQ(shownDiameters(*page)[0], juce::String(c.expected[0], 1)) << "rebuilt after the change";
        }
        closeOpenAlerts();
    }

    // A page closed before its rebuild ran is left alone.
    auto page = std::make_unique<VxAdvancedRecordControls>(m_record);
    layoutPageEdit(m_record.m_lead_in_end_diameter, Millimetres(305.0));
    // The page is destroyed between the edit and the pumping, so a rebuild that is still queued
    // meets a page that no longer exists.
    page.reset();
    EXPECT_TRUE(runPostedTasks());
}

TEST_F(LayoutSubWindowsFixture, RecordDiametersPageOkAndBusyProject)
{
    {
        // While this object lives the project counts as busy, and a page built in that time gets
        // no child components. The block ends it before the usable page is built.
        ScopeBusyProjectData busy;
        VxAdvancedRecordControls empty(m_record);
        EXPECT_EQ(empty.getNumChildComponents(), 0);
    }
    VxAdvancedRecordControls page(m_record);
    page.setSize(350, 1);
    // An empty optional tells "callback not run yet" apart from any result value, including 0.
    std::optional<int> result;
    {
        juce::DialogWindow window("Custom Record Layout", juce::Colours::black, true, false);
        // The page lives on the stack and outlives the window, so the window must not own it; it
        // is detached again before the window is destroyed.
        window.setContentNonOwned(&page, true);
        window.enterModalState(false, juce::ModalCallbackFunction::create([&result](int r) { result = r; }));
        EXPECT_TRUE(page.getOkButton().isRegisteredForShortcut(juce::KeyPress(juce::KeyPress::returnKey)));
        // triggerClick() only posts the click, so the result arrives while messages are pumped.
        page.getOkButton().triggerClick();
        EXPECT_TRUE(pumpMessagesUntil([&result] { return result.has_value(); }));
        window.clearContentComponent();
    }
    EXPECT_EQ(result, 1);
}

TEST_F(LayoutSubWindowsFixture, DebugPageShowsTheFragmentRowsOnlyWhileAskedFor)
{
    VxDebugSettingsComponent page(m_debug);
    page.setSize(400, 250);
    page.resized();
    EXPECT_EQ(page.getGroup().getTitleLabel().getText(), "Special Layout");
    EXPECT_EQ(page.getGroup().getNumControls(), 5);
    EXPECT_EQ(page.getGroup().getBounds().getTopLeft(), juce::Point<int>(20, 20));
    EXPECT_EQ(page.getGroup().getWidth(), 360);
    EXPECT_EQ(page.getHeight(), 250);

    layoutPageEdit(m_debug.m_debug_write_groove_fragment, true);
    // The rebuild comes after the edit, so the test waits for the row count to go from 5 to 8
    // before it looks at any control.
    ASSERT_TRUE(pumpMessagesUntil([&page] { return page.getGroup().getNumControls() == 8; }));
    EXPECT_EQ(page.getBounds().getWidth(), 400);
    EXPECT_EQ(page.getHeight(), 360);
    // The three added rows follow the first five, at indices 5 to 7.
    auto* count = dynamic_cast<VX::UI::VxRotaryControlBase*>(page.getGroup().getControl(6));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getUnitLabel().getText(), "revolutions (0 == auto)");
    EXPECT_EQ(dynamic_cast<VX::UI::VxRotaryControlBase*>(page.getGroup().getControl(5))->getUnitLabel().getText(),
              juce::String::fromUTF8("\u00b5m"));
    EXPECT_NE(dynamic_cast<VX::UI::VxSwitchControl*>(page.getGroup().getControl(7)), nullptr);

    // Another switch writes straight into the settings but rebuilds nothing.
    const auto* first = page.getGroup().getControl(0);
    layoutPageEdit(m_debug.m_debug_bypass_tracing, true);
    // Pumping gives a queued rebuild the chance to run; without it, finding the same control
    // afterwards would prove nothing.
    ASSERT_TRUE(runPostedTasks());
    EXPECT_EQ(page.getGroup().getControl(0), first);
    EXPECT_EQ(page.getHeight(), 360);

    layoutPageEdit(m_debug.m_debug_write_groove_fragment, false);
    ASSERT_TRUE(pumpMessagesUntil([&page] { return page.getGroup().getNumControls() == 5; }));
    EXPECT_EQ(page.getHeight(), 250);

    // A checked notification of the page's own value about an item it did not ask for is a fault.
    ScopeAssertionRecorder assertions;
    // The recorder spans both passes, so the single expected entry means that the unchecked
    // notification raised nothing and the checked one raised the fault once.
    for (const bool checked : {false, true})
    {
        VX::Data::VxNotificationChangeInfo scope(static_cast<VX::Data::NotificationAction>(512));
        auto data = std::make_shared<VX::Data::VxNotificationData_Item>(VX::Data::ItemId::DebugBypassTracing, 3, 1);
        data->setCheckFlag(checked);
        // The handler is called directly, which delivers an item that the page has not registered
        // for.
        page.projectDataItemChanged(data);
    }
    EXPECT_EQ(assertions.expressions(),
              (std::vector<std::string>{"!\"projectDataItemChanged() called for not registered id.\""}));
}
} // namespace Quorvin::Test
