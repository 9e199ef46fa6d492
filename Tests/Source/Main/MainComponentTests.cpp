// The main window's content in this process, over the application's real components (null audio device):
// how it is put together, where it places the sections, what it paints, its refresh timer, file drops and
// the idle test.

#include "Components/Lifecycle/VxComponentsFactory.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Lifecycle/VxIShutdownSynchronizer.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/PumpMessages.h"
#include "UserInterface/Command/VxICommandHandler.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using VX::Main::MainComponent;

// Records the files handed to the project-open command instead of opening them.
class OpenRecordingMainComponent : public MainComponent
{
public:
    // Overrides the virtual that a drop ends in, so the drop test can read which files arrived,
    // and in what order, without loading a project.
    void handleCommandProjectOpen(const juce::File& file) override { opened.push_back(file); }
    std::vector<juce::File> opened;
};

// Every test gets its own set of components and its own main component. SetUp changes process-wide
// state (an environment variable and the assertion mode), which TearDown puts back for the tests
// that follow.
class MainComponentTest : public testing::Test
{
protected:
    // The order matters: the device variable and the assertion mode are in place before the
    // components are created, and the components exist before the main component that uses them.
    void SetUp() override
    {
        // getenv returns null for an unset variable, so the optional stays empty and TearDown
        // unsets it again. The value is copied into a string because setenv may invalidate the
        // returned pointer.
        if (const char* previous = std::getenv("QUORVIN_AUDIO_DEVICE"))
            m_previous_audio_device = previous;
        ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
        m_assertion_mode = VX::Util::VxAssertionControl::getAssertionMode();
        VX::Util::VxAssertionControl::setAssertionMode(VX::Util::VxAssertionMode::AssertionsEnabled);
        VX::Lifecycle::createComponents();
        m_main = std::make_unique<OpenRecordingMainComponent>();
        // The initial state's listeners run on the message thread, which this test thread is.
        ASSERT_TRUE(pumpUntil([this] { return m_main->isApplicationIdle(); }));
    }

    // Undoes SetUp in reverse: deliver what is pending, destroy the main component, wait for
    // background tasks, and only then shut down the components those might still use.
    void TearDown() override
    {
        // The pointer is null when a test has already destroyed the component itself. The pump's
        // result is ignored, so the rest of the cleanup runs even after a timeout.
        if (m_main != nullptr)
            pumpUntil([this] { return m_main->isApplicationIdle(); });
        m_main.reset();
        InterfaceManager::getTypedInterface<VX::Lifecycle::VxIShutdownSynchronizer>()->waitForAsynchronousTasks();
        VX::Lifecycle::shutdownComponents();
        VX::Util::VxAssertionControl::setAssertionMode(m_assertion_mode);
        if (m_previous_audio_device)
            ::setenv("QUORVIN_AUDIO_DEVICE", m_previous_audio_device->c_str(), 1);
        else
            ::unsetenv("QUORVIN_AUDIO_DEVICE");
    }

    // Delivers messages on the calling thread until the condition holds, with a limit of 60
    // seconds. Callers assert the result, so a message that never arrives fails the test instead
    // of hanging it.
    static bool pumpUntil(const std::function<bool()>& condition)
    {
        return Quorvin::Test::pumpMessagesUntil(condition, std::chrono::seconds(60));
    }

    // Renders the component with its children at scale 1, so image pixels and component
    // coordinates are the same. Each call paints afresh and therefore shows the current drag
    // state.
    juce::Colour pixelAt(int x, int y) const
    {
        return m_main->createComponentSnapshot(m_main->getLocalBounds(), true, 1.0f).getPixelAt(x, y);
    }

    // Collects bounds relative to the main component, keyed by name. The prefix test leaves out
    // the RenderComponent child and the unnamed tooltip window, which have no entry in the layout
    // table.
    std::map<std::string, juce::Rectangle<int>> sectionBounds() const
    {
        std::map<std::string, juce::Rectangle<int>> bounds;
        for (auto* child : m_main->getChildren())
            if (child->getName().startsWith("Vx"))
                bounds[child->getName().toStdString()] = child->getBounds();
        return bounds;
    }

    // Members are constructed in this order and destroyed in reverse, so this scope is entered
    // before JUCE starts and left after it has shut down.
    Quorvin::Test::StandaloneApplicationScope m_standalone;

    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    std::optional<std::string> m_previous_audio_device;
    VX::Util::VxAssertionMode m_assertion_mode{};
    std::unique_ptr<OpenRecordingMainComponent> m_main;
};

// Sets configuration item 5 for one scope.
class ScopedRefreshRate
{
public:
    // m_item is declared before m_previous and so is initialised first, which lets the second
    // initialiser read the old rate through it.
    explicit ScopedRefreshRate(int rate)
        : m_item(VX::Config::getConfigItem<VX::Config::VxConfigItemId::PlaybackRefreshRate>()),
          m_previous(m_item->get())
    {
        m_item->set(rate, 0, 0);
    }
    // Restores the old rate even when a failed ASSERT leaves the test body early.
    ~ScopedRefreshRate() { m_item->set(m_previous, 0, 0); }

private:
    // Not owned. The item has to outlive this scope, which holds inside a test body because the
    // components are shut down only in TearDown.
    VX::Config::VxConfigItemType<VX::Config::VxConfigItemId::PlaybackRefreshRate>* m_item;
    int m_previous;
};
} // namespace

TEST_F(MainComponentTest, IsBuiltWithItsSectionsInOrderAndTheDefaultSize)
{
    EXPECT_EQ(MainComponent::getInstance(), m_main.get());
    EXPECT_EQ(m_main->getWidth(), 1280);
    EXPECT_EQ(m_main->getHeight(), 853);

    // JUCE keeps children from back to front, so the list also fixes which section is drawn over
    // another.
    std::vector<std::string> zOrder;
    for (auto* child : m_main->getChildren())
    {
        zOrder.push_back(child->getName().isEmpty() ? "tooltip" : child->getName().toStdString());
        // The tooltip window shows only while a tip shows: its timer hides it wherever the mouse is not.
        if (zOrder.back() != "tooltip")
            EXPECT_TRUE(child->isVisible() || child == &m_main->getScopeSection()) << zOrder.back();
    }
    EXPECT_EQ(zOrder, (std::vector<std::string>{"VxStatusSection", "RenderComponent", "VxTracksSection",
                                                "VxWaveformSection", "VxRecordSection", "VxAnalysisSection",
                                                "VxPresetControlSection", "VxTransportControlSection",
                                                "VxAnalysisControlSection", "VxMeterSection", "VxScopeSection",
                                                "tooltip"}));
    EXPECT_FALSE(m_main->getWaveformSection().isEnabled());
    // The scope and record sections are given the same rectangle in the layout, so just one of the
    // two shows at the start.
    EXPECT_FALSE(m_main->getScopeSection().isVisible());
    EXPECT_TRUE(m_main->getRecordSection().isVisible());
    EXPECT_TRUE(m_main->isQuitAllowed());

    // The command table is bound to this component, and the menu bar follows the command states.
    auto* commands = InterfaceManager::getTypedInterface<VX::UI::VxICommandHandler>();
    ASSERT_NE(commands->getCommand(VX::UI::ProjectOpen), nullptr);
    // Taken as a baseline because setup has already caused at least one update; the wait below
    // needs the count to rise beyond it.
    const int menuUpdates = m_main->getMenuBar().getMenuUpdateCount();
    EXPECT_GE(menuUpdates, 1);
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandEnabled>(VX::UI::ProjectOpen, false));
    ASSERT_TRUE(pumpUntil([&] { return m_main->getMenuBar().getMenuUpdateCount() > menuUpdates; }));
    EXPECT_FALSE(commands->isCommandEnabled(VX::UI::ProjectOpen)) << "the handler has applied it first";

    // Destroys the component early to see the instance pointer cleared and the destructor logged.
    // The logged class name differs from the C++ one and must be matched as it stands.
    m_main.reset();
    EXPECT_EQ(MainComponent::getInstance(), nullptr);
    EXPECT_TRUE(m_log.contains("MainContentComponent::~MainContentComponent"));
}

TEST_F(MainComponentTest, LaysTheSectionsOutAtTheThreeSizes)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        int width;
        int height;
        std::map<std::string, R> expected;
    };
    // The numbers follow from fixed margins: at 1280 x 853 the status section is 1280 - 2 * 20 =
    // 1240 wide and ends at 821 + 30 = 851, two pixels above the bottom. The waveform ends at 15 +
    // 1190 = 1205, five pixels before the meter. Neighbouring columns may differ by one pixel,
    // such as heights 505 and 506, and the comparison is exact.
    const std::vector<Case> cases{
        {1280, 853,
         {{"VxStatusSection", R(20, 821, 1240, 30)}, {"VxMeterSection", R(1210, 601, 50, 215)},
          {"VxWaveformSection", R(15, 601, 1190, 215)}, {"VxAnalysisSection", R(960, 20, 300, 506)},
          {"VxRecordSection", R(348, 20, 592, 505)}, {"VxScopeSection", R(348, 20, 592, 505)},
          {"VxTracksSection", R(20, 20, 307, 506)}, {"VxPresetControlSection", R(20, 546, 307, 35)},
          {"VxTransportControlSection", R(348, 545, 592, 35)}, {"VxAnalysisControlSection", R(960, 546, 300, 35)}}},
        {1920, 1080,
         {{"VxStatusSection", R(20, 1048, 1880, 30)}, {"VxMeterSection", R(1850, 863, 50, 180)},
          {"VxWaveformSection", R(15, 863, 1830, 180)}, {"VxAnalysisSection", R(1524, 20, 376, 768)},
          {"VxRecordSection", R(606, 20, 898, 767)}, {"VxScopeSection", R(606, 20, 898, 767)},
          {"VxTracksSection", R(20, 20, 565, 768)}, {"VxPresetControlSection", R(20, 808, 565, 35)},
          {"VxTransportControlSection", R(606, 807, 898, 35)}, {"VxAnalysisControlSection", R(1524, 808, 376, 35)}}},
        {1000, 700,
         {{"VxStatusSection", R(20, 668, 960, 30)}, {"VxMeterSection", R(930, 361, 50, 302)},
          {"VxWaveformSection", R(15, 361, 910, 302)}, {"VxAnalysisSection", R(680, 20, 300, 266)},
          {"VxRecordSection", R(349, 20, 311, 266)}, {"VxScopeSection", R(349, 20, 311, 266)},
          {"VxTracksSection", R(20, 20, 308, 266)}, {"VxPresetControlSection", R(20, 306, 308, 35)},
          {"VxTransportControlSection", R(349, 306, 311, 35)}, {"VxAnalysisControlSection", R(680, 306, 300, 35)}}},
    };
    for (const auto& testCase : cases)
    {
        // Resizing lays out the children synchronously, so the bounds can be read at once. The
        // first case equals the default size, so it checks the layout left by construction.
        m_main->setSize(testCase.width, testCase.height);
        const auto bounds = sectionBounds();
        for (const auto& [name, expected] : testCase.expected)
        {
            // Stops before the lookup below, since at() would throw for a missing name.
            ASSERT_EQ(bounds.count(name), 1u) << name;
            EXPECT_EQ(bounds.at(name), expected)
                << testCase.width << " x " << testCase.height << " " << name << ": " << bounds.at(name).toString();
        }
    }
    EXPECT_FALSE(m_log.contains("Expression failed")) << "every placement uses a valid combination";
}

TEST_F(MainComponentTest, PaintsTheBackgroundAndWhileAProjectIsDraggedTheHighlightFrame)
{
    const juce::Colour background(0xFF1B1B1Bu);
    // This point lies left of all sections, which start at x = 15 or more, so it shows the main
    // component's own painting.
    EXPECT_EQ(pixelAt(6, 300), background);

    const juce::StringArray project{"/tmp/one.quorvin"};
    ASSERT_TRUE(m_main->isInterestedInFileDrag(project));
    m_main->fileDragEnter(project, 100, 100);
    ASSERT_TRUE(m_main->isFileDragActive());
    // The cast selects the 0 to 255 overload of withAlpha rather than the 0 to 1 float one. Alpha
    // 64 is about a quarter: red goes from 27 towards 216 and ends near 74. The tolerance of 2
    // below absorbs rounding in the blend.
    const auto expected = background.overlaidWith(juce::Colour(0xFFD8D852u).withAlpha(static_cast<juce::uint8>(64)));
    // One point for each side of the frame, valid for the default size. The bottom one lies inside
    // the status section's bounds (y from 821), so the highlight has to be visible there too.
    for (const auto& point : {juce::Point<int>(6, 300), juce::Point<int>(640, 9), juce::Point<int>(1272, 300),
                              juce::Point<int>(640, 845)})
    {
        const auto pixel = pixelAt(point.x, point.y);
        EXPECT_NEAR(pixel.getRed(), expected.getRed(), 2) << point.toString();
        EXPECT_NEAR(pixel.getGreen(), expected.getGreen(), 2) << point.toString();
        EXPECT_NEAR(pixel.getBlue(), expected.getBlue(), 2) << point.toString();
    }
    // Together with the next check this brackets the left side of the frame, which has to lie
    // between x = 3 and x = 12.
    EXPECT_EQ(pixelAt(2, 300), background) << "outside the frame";
    EXPECT_EQ(pixelAt(13, 300), background) << "inside the frame";

    m_main->fileDragExit(project);
    EXPECT_FALSE(m_main->isFileDragActive());
    EXPECT_EQ(pixelAt(6, 300), background) << "a drag that leaves removes the highlight";
}

TEST_F(MainComponentTest, AcceptsADraggedProjectFileAndOpensOnlyTheFirstDropped)
{
    struct Case
    {
        juce::StringArray files;
        bool interested;
    };
    // The first entry alone decides, so a project listed second is refused. The extension is
    // case-sensitive, and an empty list is refused.
    const std::vector<Case> cases{
        {{"/music/side.wav"}, false},
        {{"/music/side.wav", "/p/first.quorvin"}, false},
        {{"/p/first.quorvin", "/music/side.wav"}, true},
        {{"/p/first.QUORVIN"}, false},
        {{}, false},
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(m_main->isInterestedInFileDrag(testCase.files), testCase.interested)
            << testCase.files.joinIntoString(",");
    }

    const juce::StringArray two{"/p/first.quorvin", "/p/second.quorvin"};
    m_main->fileDragEnter(two, 10, 10);
    // JUCE sends no exit call after a drop, so the drop itself has to end the highlight. The file
    // is handed on synchronously, which is why it can be checked without pumping.
    m_main->filesDropped(two, 10, 10);
    EXPECT_FALSE(m_main->isFileDragActive());
    ASSERT_EQ(m_main->opened.size(), 1u);
    EXPECT_EQ(m_main->opened.front().getFullPathName(), "/p/first.quorvin");

    // Without the open command nothing is accepted.
    VxMessageHandler::postMessageAsync(
        VxMessageHandler::createMessage<VxMessageChangeCommandEnabled>(VX::UI::ProjectOpen, false));
    ASSERT_TRUE(pumpUntil([&] { return !m_main->isInterestedInFileDrag(two); }));
}

TEST_F(MainComponentTest, RefreshTimerRunsAtTheConfiguredRateAndShowsThePlayhead)
{
    struct Case
    {
        int rate;
        std::optional<int> period;
    };
    // The period is 1000 / rate in whole milliseconds, so 15 gives 66 rather than 66.67. Zero and
    // negative rates leave the timer off.
    for (const auto& testCase : std::vector<Case>{{15, 66}, {1, 1000}, {0, std::nullopt}, {-4, std::nullopt}})
    {
        // The previous row may have left the timer running, which would hide that a rate of 0 does
        // not start it.
        m_main->stopTimer();
        const ScopedRefreshRate rate(testCase.rate);
        m_main->startRefreshTimer();
        EXPECT_EQ(m_main->isTimerRunning(), testCase.period.has_value()) << testCase.rate;
        if (testCase.period)
        {
            EXPECT_EQ(m_main->getTimerInterval(), *testCase.period) << testCase.rate;
        }
    }
    m_main->stopTimer();

    auto& timeLabel = m_main->getTransportControlSection().getTimeLabel();
    timeLabel.setText("typed", juce::dontSendNotification);
    // Called directly, so the outcome does not depend on real time passing. The playhead is at
    // zero and its time replaces the typed text.
    m_main->timerCallback();
    EXPECT_EQ(timeLabel.getText(), "00:00.000");

    timeLabel.setText("01:02.000", juce::dontSendNotification);
    timeLabel.showEditor();
    ASSERT_TRUE(timeLabel.isBeingEdited());
    m_main->timerCallback();
    EXPECT_EQ(timeLabel.getText(), "01:02.000") << "an open editor is left alone";
    // Passing true discards the editor's contents, so closing it does not commit a time.
    timeLabel.hideEditor(true);
}

TEST_F(MainComponentTest, IsIdleOnlyWhenEveryPostedMessageIsDelivered)
{
    ASSERT_TRUE(m_main->isApplicationIdle());
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePreviewSettingsChanged>());
    // Nothing is pumped between posting and this check, and delivery needs this very thread, so
    // the message is certain to be still pending.
    EXPECT_FALSE(m_main->isApplicationIdle());
    EXPECT_TRUE(pumpUntil([&] { return m_main->isApplicationIdle(); }));
}
