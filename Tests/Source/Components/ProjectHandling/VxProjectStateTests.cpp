/*
 * Exercises the project state object: a word of bit flags plus one analysis parameter, watched
 * through its getters, its log lines and the messages it sends. The fixture brings up messaging
 * and error handling before it builds the state, and takes them down in reverse. Direct flag calls
 * are checked against captured log text. Settings messages are posted to the queue, and a sentinel
 * posted behind them tells the test when they have been delivered. The later tests cover change
 * notification for the parameter, two threads writing the same flag word, and the component that
 * registers the state as an interface.
 */
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxProjectState.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Components/ProjectData/Typewrapper/ChangeNotificationFixture.h"
#include "Support/LogCapture.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Flag = VX::ProjectHandling::VxProjectStateFlag;
using testing::ElementsAre;
using VX::Data::SettingsChangeOrigin;
using VX::Data::VxAnalysisParameter;
using VX::ProjectHandling::VxProjectState;

namespace
{
using ProjectStateSentinelMessage = VxMessageEmpty<VxMessageId::UnitTestId4>;

// Counts ProjectStateFlagsChanged as the sections of the main window would receive it.
class FlagsChangedRecorder
{
public:
    // Both callbacks belong to the same receiver, so the single unregister call in the destructor
    // ends the flag counting and the sentinel together.
    FlagsChangedRecorder()
    {
        VxMessageHandler::registerMessageCallback(this, &FlagsChangedRecorder::onFlagsChanged);
        VxMessageHandler::registerMessageCallback(this, &FlagsChangedRecorder::onSentinel);
    }
    // The handler was given this object's address, so it must be taken out again before the
    // recorder goes out of scope.
    ~FlagsChangedRecorder() { VxMessageHandler::unregisterReceiver(this); }

    // A copy would have an address of its own that was never registered, and would count nothing.
    FlagsChangedRecorder(const FlagsChangedRecorder&) = delete;
    FlagsChangedRecorder& operator=(const FlagsChangedRecorder&) = delete;

    void onFlagsChanged(const VxMessageProjectStateFlagsChanged&) { ++m_flags_changed; }
    void onSentinel(const ProjectStateSentinelMessage&) { m_sentinel_received = true; }

    // Posts a message behind everything posted so far and runs the message loop until it has arrived.
    bool receiveAllPosted()
    {
        // Cleared before posting, because a true left by an earlier call would end the loop before
        // the new sentinel has arrived.
        m_sentinel_received = false;
        VxMessageHandler::postMessageAsync(new ProjectStateSentinelMessage());
        // The deadline turns a sentinel that never arrives into a false result after ten seconds
        // instead of a hanging test. The loop runs in slices of 5 ms so that both conditions are
        // looked at often.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_sentinel_received && std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return m_sentinel_received;
    }

    // Tests set this back to zero before each step they measure. receiveAllPosted leaves it alone,
    // so counts would otherwise add up across cases.
    int m_flags_changed = 0;

private:
    bool m_sentinel_received = false;
};

// The filter lists as they were, put back at the end of a scope that drops lines.
class LogFilterRestorer
{
public:
    LogFilterRestorer()
    {
        // The lists are probed value by value from 0 to 63 and hits are kept as plain numbers. A
        // level or category numbered 64 or higher would be missed here and therefore not put back
        // by the destructor.
        for (int level = 0; level < 64; ++level)
            if (VxLogFilter::containsLevel(static_cast<LogLevel>(level)))
                m_levels.push_back(level);
        for (int category = 0; category < 64; ++category)
            if (VxLogFilter::containsCategory(static_cast<VxLogCategory>(category)))
                m_categories.push_back(category);
    }
    ~LogFilterRestorer()
    {
        // Clearing first removes what the scope added. Adding the saved entries without it would
        // leave the lists as the union of old and new.
        VxLogFilter::clear();
        for (const auto level : m_levels)
            VxLogFilter::addLevel(static_cast<LogLevel>(level));
        for (const auto category : m_categories)
            VxLogFilter::addCategory(static_cast<VxLogCategory>(category));
    }

private:
    std::vector<int> m_levels;
    std::vector<int> m_categories;
};

// The state is held by pointer so that it can be built after the handlers exist and dropped before
// they go. A plain member would be constructed before SetUp has created them.
class VxProjectStateTest : public Quorvin::Test::ChangeNotificationFixture
{
protected:
    void SetUp() override
    {
        ChangeNotificationFixture::SetUp();
        m_message_handler.create();
        m_error_handler.create();
        // Building the state already logs its two starting flags, so a test that compares log
        // lines either expects those two or clears the log first.
        m_state = std::make_unique<VxProjectState>();
    }

    void TearDown() override
    {
        // Resetting an empty pointer does nothing, so a test may drop the state itself beforehand,
        // as the component test does.
        m_state.reset();
        m_error_handler.destroy();
        m_message_handler.destroy();
        ChangeNotificationFixture::TearDown();
    }

    std::vector<std::string> flagLines() const
    {
        std::vector<std::string> lines;
        // Searching backwards from position 0 can match only at the start of the text, which makes
        // this a prefix test. "Project State Flags cleared." shares the prefix and is kept as
        // well.
        for (const auto& text : m_log.texts())
            if (text.rfind("Project State Flag", 0) == 0)
                lines.push_back(text);
        return lines;
    }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // log capture comes next and is therefore in place before SetUp creates anything that logs.
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    std::unique_ptr<VxProjectState> m_state;
};
} // namespace

TEST_F(VxProjectStateTest, StartsSavedAndTemporaryWithWidthAndResetsToThat)
{
    EXPECT_EQ(m_state->getFlags(), Flag::IsSaved | Flag::IsTemporary);
    EXPECT_EQ(m_state->getAnalysisParameter(), VxAnalysisParameter::Width);
    EXPECT_THAT(flagLines(), ElementsAre("Project State Flag added: IsSaved", "Project State Flag added: IsTemporary"));

    m_state->addFlag(Flag::HasGrooveData | Flag::GrooveNeedsUpdate);
    m_state->removeFlag(Flag::IsSaved);
    // Drops the lines of construction and of the two changes above, leaving only what the reset
    // writes. The reset logs the two starting flags first and the cleared line last, and the
    // comparison below depends on that order.
    m_log.clear();
    m_state->resetFlags();

    EXPECT_EQ(m_state->getFlags(), Flag::IsSaved | Flag::IsTemporary);
    EXPECT_THAT(flagLines(), ElementsAre("Project State Flag added: IsSaved", "Project State Flag added: IsTemporary",
                                         "Project State Flags cleared."));
}

TEST_F(VxProjectStateTest, FlagOperationsWorkBitByBitAndLogEveryCallWithTheFlagsName)
{
    // The state starts with two flags set. Removing both gives an empty word, so the results below
    // come from this test's calls alone.
    m_state->removeFlag(Flag::IsSaved | Flag::IsTemporary);
    m_log.clear();

    m_state->addFlag(Flag::IsSaved);
    m_state->addFlag(Flag::IsSaved);
    m_state->removeFlag(Flag::HasGrooveData);
    EXPECT_EQ(m_state->getFlags(), Flag::IsSaved) << "a second add keeps one bit, removing an absent flag changes nothing";

    // The value 3 covers two flags at once and 512 is a bit without a name. Both work on the word
    // like any other value, but the log line has nothing after the colon, as does the removal of
    // IsSaved together with 512.
    m_state->addFlag(3);
    m_state->addFlag(512);
    EXPECT_EQ(m_state->getFlags(), Flag::IsSaved | Flag::IsTemporary | 512);
    m_state->removeFlag(Flag::IsSaved | 512);
    EXPECT_EQ(m_state->getFlags(), Flag::IsTemporary);

    // Six calls give six lines: the repeated add and the removal of an absent flag are logged
    // although they leave the word as it was.
    EXPECT_THAT(flagLines(),
                ElementsAre("Project State Flag added: IsSaved", "Project State Flag added: IsSaved",
                            "Project State Flag removed: HasGrooveData", "Project State Flag added: ",
                            "Project State Flag added: ", "Project State Flag removed: "));

    struct Case
    {
        int flags;
        int asked;
        bool set;
    };
    // A query is true only when all the asked bits are set. With just IsSaved set, asking for
    // IsSaved and HasTrackData together is false. Empty asks for no bit, so it is true for an
    // empty word and equally with PreviewNeedsUpdate set.
    const Case cases[] = {
        {Flag::IsSaved | Flag::HasTrackData, Flag::IsSaved | Flag::HasTrackData, true},
        {Flag::IsSaved, Flag::IsSaved | Flag::HasTrackData, false},
        {Flag::HasTrackData, Flag::IsSaved | Flag::HasTrackData, false},
        {0, Flag::Empty, true},
        {Flag::PreviewNeedsUpdate, Flag::Empty, true},
        {Flag::PreviewNeedsUpdate, Flag::PreviewNeedsUpdate, true},
        {Flag::AnalysisNeedsUpdate, Flag::PreviewNeedsUpdate, false},
    };
    for (const auto& testCase : cases)
    {
        // The complement of 0 has all bits set, so this empties the word whatever the previous
        // case left, including bits without a name.
        m_state->removeFlag(~0);
        m_state->addFlag(testCase.flags);
        EXPECT_EQ(m_state->isFlagSet(testCase.asked), testCase.set) << testCase.flags << " asked " << testCase.asked;
    }
}

TEST_F(VxProjectStateTest, SettingsMetadataAndTitleMessagesMarkTheProjectAndAnnounceIt)
{
    using Post = std::function<void()>;
    const Post effects = [] { VxMessageHandler::postMessageAsync(new VxMessageEffectSettingsChanged()); };
    const auto layout = [](SettingsChangeOrigin origin) {
        // The origin is captured by value because the returned function is called long after the
        // parameter of the outer lambda has gone.
        return Post([origin] { VxMessageHandler::postMessageAsync(new VxMessageLayoutSettingsChanged(VxMessagePayloadSettingsChanged(origin))); });
    };
    const auto analysis = [](SettingsChangeOrigin origin) {
        return Post([origin] { VxMessageHandler::postMessageAsync(new VxMessageAnalysisSettingsChanged(VxMessagePayloadSettingsChanged(origin))); });
    };
    const Post applicationSettings = [] {
        VxMessageHandler::postMessageAsync(new VxMessageApplicationSettingsChanged());
    };
    const Post metadata = [] { VxMessageHandler::postMessageAsync(new VxMessageProjectMetadataChanged()); };
    const Post titles = [] { VxMessageHandler::postMessageAsync(new VxMessageTrackTitlesChanged()); };

    constexpr int saved = Flag::IsSaved;
    constexpr int groove = Flag::HasGrooveData | Flag::HasAnalysisData | Flag::HasPreviewData;
    constexpr int allOutOfDate = Flag::GrooveNeedsUpdate | Flag::AnalysisNeedsUpdate | Flag::PreviewNeedsUpdate;
    struct Case
    {
        const char* name;
        Post post;
        int before;
        int after;
        int announcements;
    };
    // An effect change on a saved project with groove, analysis and preview data takes IsSaved
    // away and adds the three NeedsUpdate flags; without such data only IsSaved goes. Changes
    // whose origin is the settings dialog alter nothing and announce nothing. An analysis change
    // marks only the analysis, and not even that when groove data is the sole result. Metadata and
    // titles cost the saved mark but leave the results up to date.
    const Case cases[] = {
        {"effects without groove", effects, saved, 0, 1},
        {"effects with groove", effects, saved | groove, groove | allOutOfDate, 1},
        {"layout from the dialog", layout(SettingsChangeOrigin::LayoutSettingsDialog_General), saved | groove,
         saved | groove, 0},
        {"layout from the project", layout(SettingsChangeOrigin::ProjectData_General), saved | groove,
         groove | allOutOfDate, 1},
        {"layout without origin", layout(SettingsChangeOrigin::Unknown), saved, 0, 1},
        {"analysis from the dialog", analysis(SettingsChangeOrigin::LayoutSettingsDialog_General), saved | groove,
         saved | groove, 0},
        {"analysis with analysis data", analysis(SettingsChangeOrigin::ProjectData_General), saved | groove,
         groove | Flag::AnalysisNeedsUpdate, 1},
        {"analysis with groove data only", analysis(SettingsChangeOrigin::ProjectData_General),
         saved | Flag::HasGrooveData, Flag::HasGrooveData, 1},
        {"application settings", applicationSettings, saved | groove, saved | groove, 0},
        {"metadata", metadata, saved | groove, groove, 1},
        {"track titles", titles, saved | groove, groove, 1},
    };

    FlagsChangedRecorder recorder;
    for (const auto& testCase : cases)
    {
        m_state->removeFlag(~0);
        m_state->addFlag(testCase.before);
        recorder.m_flags_changed = 0;

        testCase.post();
        // Stops the whole test if the sentinel is missing, because the flags and the count would
        // then be read before the posted message was handled.
        ASSERT_TRUE(recorder.receiveAllPosted()) << testCase.name;

        EXPECT_EQ(m_state->getFlags(), testCase.after) << testCase.name;
        EXPECT_EQ(recorder.m_flags_changed, testCase.announcements) << testCase.name;
    }

    // The same recorder now watches direct calls. The announcements counted above therefore come
    // from the message handling and not from the add and remove operations beneath it.
    recorder.m_flags_changed = 0;
    m_state->addFlag(Flag::IsSaved);
    m_state->removeFlag(Flag::IsSaved);
    m_state->resetFlags();
    ASSERT_TRUE(recorder.receiveAllPosted());
    EXPECT_EQ(recorder.m_flags_changed, 0) << "the flag operations announce nothing";
}

TEST_F(VxProjectStateTest, TheAnalysisParameterTakesOnlyItsFourValuesAndNotifiesAsTheStatesChange)
{
    Quorvin::Test::RecordingClient client;

    m_state->setAnalysisParameter(VxAnalysisParameter::Land);
    // The values 4 and -1 lie just beyond either end of the four accepted ones. Both are ignored,
    // so Land stays and only the first call leaves a record.
    m_state->setAnalysisParameter(static_cast<VxAnalysisParameter>(4));
    m_state->setAnalysisParameter(static_cast<VxAnalysisParameter>(-1));

    EXPECT_EQ(m_state->getAnalysisParameter(), VxAnalysisParameter::Land);
    const auto records = client.records();
    // Has to stop the test on a mismatch, since front() on an empty list is undefined.
    ASSERT_EQ(records.size(), 1u) << "a refused value notifies nobody";
    EXPECT_TRUE(records.front()->containsItem(VX::Data::ItemId::AnalysisParameter));
    EXPECT_EQ(static_cast<int>(records.front()->getAction()), 0x8000);
}

TEST_F(VxProjectStateTest, TwoThreadsTogglingTheirOwnFlagsLoseNoneOfTheOthers)
{
    // Must stand before the level is added, because it saves the lists as it finds them and puts
    // them back when the test ends, even after a failed assertion.
    LogFilterRestorer filterRestorer;
    VxLogFilter::addLevel(LogLevelDebug);
    m_state->removeFlag(~0);
    m_state->addFlag(Flag::HasTrackData);

    // Each thread owns one bit, so it knows what its bit must be after each of its own calls; a write of the
    // whole word from a stale copy by the other thread shows as a wrong bit. Both start together.
    constexpr int toggles = 1000000;
    // Both threads count into this, so it is atomic; a plain integer could lose the very counts
    // that report a lost flag.
    std::atomic<int> lost{0};
    std::atomic<int> ready{0};
    const auto toggle = [&](int flag) {
        // Each thread reports in and spins until both have. Without this the first could finish
        // many rounds before the second has started, and the two would overlap less.
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        for (int round = 0; round < toggles; ++round)
        {
            m_state->addFlag(flag);
            // A lost write would look like this: the first thread reads the word, the second adds
            // its flag, and the first stores its stale copy with only its own flag added. The
            // second then finds its bit missing here. The check after the removal catches the
            // opposite, a bit that comes back.
            if ((m_state->getFlags() & flag) == 0)
                ++lost;
            m_state->removeFlag(flag);
            if ((m_state->getFlags() & flag) != 0)
                ++lost;
        }
    };
    std::thread first(toggle, Flag::GrooveNeedsUpdate);
    std::thread second(toggle, Flag::PreviewNeedsUpdate);
    // The lambda captures the counters by reference, so both threads have to end before the
    // counters are read or leave scope.
    first.join();
    second.join();

    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(m_state->getFlags(), Flag::HasTrackData) << "a flag neither thread touched stays";
}

TEST_F(VxProjectStateTest, TheComponentPublishesTheStateUnderItsInterface)
{
    // Drops the fixture's own state, so that the one the component creates is the only one alive
    // while the interface is queried.
    m_state.reset();
    VX::Lifecycle::VxComponent_ProjectState component;
    component.create();
    auto* state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    EXPECT_TRUE(state->isFlagSet(Flag::IsSaved | Flag::IsTemporary));
    EXPECT_EQ(component.getComponentId(), VX::Lifecycle::VxComponentId::ProjectState);
    // The pointer fetched above must not be used after this call. What is checked from here on is
    // the registry, which no longer lists the interface.
    component.destroy();
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VX::ProjectHandling::VxIProjectState>());
}
