/*
 * Runs the track test cases one after the other on each data set of the run. Deletions go the way
 * of the user interface: a select message is posted and awaited, then a remove message acts on
 * that selection, and the state machine tells when the removal is over. Effect values are written
 * straight into the tracks under the project-data write lock, and a settings-changed message
 * follows once the lock is released. The project is shared by all steps, so a test has to wait for
 * its own messages and removals before it relies on indexes or counts.
 */
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_TrackProcessing.h"

#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/StateMachineClient.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddFiles.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandAddSides.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandNewProject.h"
#include "Test/AutomatedTest/TestCommands/VxTestCommandShuffleTracks.h"
#include "Test/AutomatedTest/TestPrePostSteps.h"
#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
#include "Test/AutomatedTest/VxTestExecutionParameters.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestVerify.h"
#include "Typewrapper/TypewrapperTypes.h"
#include "Infrastructure/Messaging/Payloads/TrackSectionItemType.h"
#include "Utilities/VxSourceLocationInfo.h"
#include "Utilities/VxUnits.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace VX::Test::AutomatedTest
{
namespace
{
using TrackTestEventId = StateMachineClient::EventId;
using TrackTestStateId = StateMachineClient::StateId;
namespace TrackTestChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace TrackTestNotification = Ostrel::Typewrapper::NotificationOptions;

using TrackTestDecibel = VX::Util::Units::decibel_t;
// The gain a pass gives a track, chosen from the item's own range.
using TrackTestGainChoice = std::function<TrackTestDecibel(const Data::VxProjectDataDecibelRange&)>;

// Pause in milliseconds between two looks at a track or side count in the closing checks.
constexpr int trackTestCountPollMs = 100;
// A lower limit, not an exact count: files are added in whole lists, so the shuffle may start with
// more tracks than this.
constexpr int trackTestMinimumTracksToShuffle = 20;

// The narrowed return value is what waitForMessageDelivered takes. A caller that drops it goes on
// without knowing whether the message has arrived.
std::int32_t postTrackTestMessage(VxMessageBase* message)
{
    return static_cast<std::int32_t>(VxMessageHandler::postMessageAsync(message));
}

// For a side the track argument is -1, as forEachSideFromLast passes it; for a track both indexes
// count from 0.
std::int32_t postSelectItem(UI::TrackSectionItemType type, int side, int track)
{
    return postTrackTestMessage(VxMessageHandler::createMessage<VxMessageSelectItem>(type, side, track));
}

// The message names no item: what goes is whatever is selected when it is handled. The select
// message therefore has to be delivered first.
std::int32_t postRemoveSelectedItems()
{
    return postTrackTestMessage(VxMessageHandler::createMessage<VxMessageRemoveSelectedItems>());
}

// The message carries no values, so the new ones must be in the project data before it is posted.
std::int32_t postEffectSettingsChanged()
{
    return postTrackTestMessage(VxMessageHandler::createMessage<VxMessageEffectSettingsChanged>());
}

// Waits within the helper's budget until the removal the tracks section was just asked for has ended: its start
// event has moved the machine after the transition count taken before the request, and the machine has come
// back to DiscLayout after it. A look for the start event alone misses a removal that is over between two
// looks, and DiscLayout alone is still current before the removal has begun; either way the next selection
// would meet a tree that is about to be rebuilt.
bool waitForTrackTestRemoval(VxAutomatedTestHelper& helper, TrackTestEventId startEvent, std::uint64_t sinceTransition)
{
    return helper.waitForCommandEventToEnd(startEvent, sinceTransition);
}

// The tracks of the side, or 0 when the side is gone: removals still under way may take the side away
// between counting the sides and counting its tracks.
int trackTestFilesOfSideIfAny(int side)
{
    // The lock lives until the return, so the side count and the track count come from the same
    // state of the project. The index is compared before the side is fetched, which keeps a side
    // that has just gone from being looked up.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessRead, VX_SOURCE_LOCATION());
    const auto& data = lock.getAccess().getProjectData();
    return side < data.getSideCount() ? data.getSideRefConst(side).getTrackCount() : 0;
}

// Selects every side, from the last to the first, and hands each index to the function once its selection
// has arrived.
void forEachSideFromLast(const std::shared_ptr<VxAutomatedTestHelper>& helper,
                         const std::function<void(int)>& function = {})
{
    // The side count is read once, before the first call. Going down keeps the remaining indexes
    // valid when the function removes the side it is given: with three sides the order is 2, 1, 0,
    // and removing side 2 moves neither 1 nor 0.
    for (int side = helper->getNumSides() - 1; side >= 0; --side)
    {
        helper->waitForMessageDelivered(postSelectItem(UI::TrackSectionItemType::Side, side, -1));
        if (function)
            function(side);
    }
    // Reached also when no function was given, so the caller goes on from DiscLayout in both
    // cases.
    helper->waitForDiscLayout();
}

// Works for items whose bounds are unit values: the bounds are taken out as plain numbers, the
// share is computed in double, and the result is wrapped in the item's own type again.
template <typename Item>
void assignTrackTestSweepValue(Item& item, int x)
{
    using Value = typename Item::ValueType;
    const double value = VxAutomatedTestCases_TrackProcessing::effectSweepValue(item.getMinimum().value(),
                                                                                item.getMaximum().value(), x);
    item.assign(Value(value));
}

// Moves a pool item to the value after its current one and starts over behind the last, so
// repeated passes go round the whole pool.
template <typename Pool>
void advanceTrackTestPool(Pool& item)
{
    // An empty pool has no next value, and its size of 0 would make the remainder below undefined.
    const auto& pool = item.getPool();
    if (pool.empty())
        return;
    // In a pool of three, index 2 gives (2 + 1) % 3 = 0, the first value again; index 0 gives 1.
    const auto next = static_cast<std::size_t>(item.indexOfCurrentValue() + 1) % pool.size();
    item.set(pool[next], TrackTestNotification::SendNotification, TrackTestChangeOrigin::Setter);
}

// Expects the caller to hold the write lock, as setEveryGain does. A track without a gain effect
// is left alone.
void setTrackTestGain(Data::VxTrack& track, const TrackTestGainChoice& valueOf)
{
    if (const auto gain = track.getEffects().getEffect<Data::VxAudioEffectGain>())
    {
        // The item itself is handed to the choice, so a minimum or maximum is that of this track's
        // own range and not a value shared by all tracks.
        auto& item = gain->getAudioGain();
        item.set(valueOf(item), TrackTestNotification::SendNotification, TrackTestChangeOrigin::Setter);
    }
}
} // namespace

VxAutomatedTestCases_TrackProcessing::VxAutomatedTestCases_TrackProcessing()
    : VxAutomatedTestCasesBase(TestCasesId::TrackProcessing)
{
}

VxAutomatedTestCases_TrackProcessing::~VxAutomatedTestCases_TrackProcessing() = default;

// Without parameters no test runs. The data sets belong to the parameters, so these are let go
// after the loop has ended; each test works on its own copy of the data set.
void VxAutomatedTestCases_TrackProcessing::runTestCases(std::shared_ptr<VxTestExecutionParameters> parameters)
{
    if (parameters != nullptr)
        for (const auto& data : parameters->m_test_data_sets)
        {
            testDeleteTracksBackward(data);
            testDeleteTracksForward(data);
            testAddAndDeleteSides(data);
            testShuffleTracks(data);
            testEffectGain(data);
            testEffects(data);
        }
    parameters.reset();
}

// Removes track after track, waiting for each removal to end before the next selection. Starting
// with the last track of the last side means that no removal shifts an index still to come: two
// sides of three tracks go (1,2), (1,1), (1,0), (0,2), (0,1), (0,0).
void VxAutomatedTestCases_TrackProcessing::testDeleteTracksBackward(Util::VxTestingDataFiles data)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    m_helper->addFilesToSides(data, 2);

    for (int side = m_helper->getNumSides() - 1; side >= 0; --side)
        for (int track = m_helper->getNumFiles(side) - 1; track >= 0; --track)
        {
            m_helper->waitForMessageDelivered(postSelectItem(UI::TrackSectionItemType::Track, side, track));
            // Must be read before the remove message is posted. Read afterwards, it could already
            // include the start of a quick removal, and the wait would look for a start that is
            // past.
            const auto before = m_helper->getTransitionCount();
            postRemoveSelectedItems();
            waitForTrackTestRemoval(*m_helper, TrackTestEventId::RemoveTracks, before);
            // The state reads DiscLayout while its entry still runs and the tracks view still rebuilds: a
            // selection made then is lost with the rebuild, and the next removal finds nothing selected.
            m_helper->waitForDiscLayout();
            m_helper->waitUntilStateMachineIdle();
        }

    // Looks again every 100 ms as long as any side still holds a track.
    Util::VxTestVerify::verify(
        m_helper->waitWhile(trackTestCountPollMs, [this] { return m_helper->getNumFilesOfAllSides() != 0; }));
}

// The counterpart of the backward test: it waits for the delivery of each message but not for the
// end of the removal, so the next selection can come while the project is still changing.
void VxAutomatedTestCases_TrackProcessing::testDeleteTracksForward(Util::VxTestingDataFiles data)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    // More sides than any configuration allows: as many as may be.
    m_helper->addFilesToSides(data, 255);

    // Side 0 is emptied again and again while the sides behind it move up; the new project at the end
    // removes whatever is left.
    for (int side = 0; side < m_helper->getNumSides(); ++side)
        for (int count = trackTestFilesOfSideIfAny(side); count > 0; --count)
        {
            // The indexes stay 0, 0 whatever the loops count, because the track behind the removed
            // one takes its place. The loop variables set just the number of attempts.
            m_helper->waitForMessageDelivered(postSelectItem(UI::TrackSectionItemType::Track, 0, 0));
            m_helper->waitForMessageDelivered(postRemoveSelectedItems());
        }
    m_executor->runTest<VxTestCommandNewProject>();

    Util::VxTestVerify::verify(
        m_helper->waitWhile(trackTestCountPollMs, [this] { return m_helper->getNumFilesOfAllSides() != 0; }));
}

// Starts from one file and added sides, then removes the sides from the back. With four sides, 3,
// 2 and 1 disappear and side 0 remains, which gives the count of 1 checked at the end.
void VxAutomatedTestCases_TrackProcessing::testAddAndDeleteSides(Util::VxTestingDataFiles data)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    m_executor->runTest<VxTestCommandAddFiles>(data.getFirstFile());
    m_executor->runTest<VxTestCommandAddSides>();

    // Called once the side's selection has been delivered, so the removal meets that side. Waiting
    // here for the end of the removal holds back the selection of the next side, which
    // forEachSideFromLast posts right after the return.
    forEachSideFromLast(m_helper, [this](int /*side*/) {
        const auto before = m_helper->getTransitionCount();
        postRemoveSelectedItems();
        waitForTrackTestRemoval(*m_helper, TrackTestEventId::RemoveSides, before);
    });

    // The last side is never removed, only emptied.
    Util::VxTestVerify::verify(
        m_helper->waitWhile(trackTestCountPollMs, [this] { return m_helper->getNumSides() != 1; }));
}

// Adds the complete file list until at least 20 tracks are there: six files give 6, 12, 18 and
// then 24. The count has to grow in each round for the loop to end, so the data set needs files.
void VxAutomatedTestCases_TrackProcessing::testShuffleTracks(Util::VxTestingDataFiles data)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    const auto files = data.getFiles();
    while (m_helper->getNumFilesOfAllSides() < trackTestMinimumTracksToShuffle)
        m_executor->runTest<VxTestCommandAddFiles>(files);
    m_executor->runTest<VxTestCommandAddSides>();
    m_executor->runTest<VxTestCommandShuffleTracks>();
}

void VxAutomatedTestCases_TrackProcessing::testEffectGain(Util::VxTestingDataFiles data)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    m_helper->addFilesToSides(data, 1);

    // One write lock covers all tracks, so a reader that takes the lock sees either the old gains
    // or the new ones. It is released when the lambda returns, before the message is posted;
    // waiting for delivery with the lock held could block a handler that needs the project data.
    const auto setEveryGain = [this](const TrackTestGainChoice& valueOf) {
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        m_helper->forEachTrack([&valueOf](int, int, Data::VxTrack& track) { setTrackTestGain(track, valueOf); });
    };

    // The two extremes come first and straight after each other, without waiting for delivery. The
    // sweep further down does wait after each step.
    setEveryGain([](const Data::VxProjectDataDecibelRange& item) { return item.getMinimum(); });
    postEffectSettingsChanged();
    setEveryGain([](const Data::VxProjectDataDecibelRange& item) { return item.getMaximum(); });
    postEffectSettingsChanged();

    const auto* range = Config::getConfigItem<Config::VxConfigItemId::EffectGainRange>();
    // The null check is repeated as a return because the range is dereferenced right after it.
    Util::VxTestVerify::verify(range != nullptr);
    if (range == nullptr)
        return;
    const double upper = range->getMaximum().value();
    // Whole steps of 1 from the configured minimum, the upper bound included when a step lands on
    // it: -20 to 20 makes 41 passes, while -1.5 to 1 stops at 0.5. The status text cuts the
    // fraction off, so -1.5 shows as -1.
    for (double value = range->getMinimum().value(); value <= upper; value += 1.0)
    {
        setTestStatusSubText(std::to_string(static_cast<int>(value)));
        setEveryGain([value](const Data::VxProjectDataDecibelRange&) { return TrackTestDecibel(value); });
        m_helper->waitForMessageDelivered(postEffectSettingsChanged());
    }
    setTestStatusSubText("");
}

// Makes 200 passes, x = 0, 100, up to 19900, each over all tracks and each awaited before the next
// one begins.
void VxAutomatedTestCases_TrackProcessing::testEffects(Util::VxTestingDataFiles data)
{
    const TestPrePostSteps steps(*this, VX_SOURCE_LOCATION());
    m_helper->addFilesToSides(data, 1);

    for (int x = 0; x < effectSweepEnd; x += effectSweepStep)
    {
        setTestStatusSubText(std::to_string(x));
        {
            // The inner block ends the write lock before the message is posted and awaited.
            ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::AccessWrite, VX_SOURCE_LOCATION());
            m_helper->forEachTrack([x](int, int, Data::VxTrack& track) { applyEffectPass(track.getEffects(), x); });
        }
        m_helper->waitForMessageDelivered(postEffectSettingsChanged());
    }
    setTestStatusSubText("");
}

// A width of 40 from -20 to 20 gives 0 at x = 0, 20 at x = 10000 and 39.8 at x = 19900, so results
// can lie outside the range.
double VxAutomatedTestCases_TrackProcessing::effectSweepValue(double minimum, double maximum, int x)
{
    return (maximum - minimum) / static_cast<double>(effectSweepEnd) * static_cast<double>(x);
}

// Each filter is looked up on its own, and one that the chain lacks is skipped without affecting
// the others. Range values go in by assign, slopes by set with a notification.
void VxAutomatedTestCases_TrackProcessing::applyEffectPass(Data::VxAudioEffectsContainer& effects, int x)
{
    if (const auto lowPass = effects.getEffect<Data::VxAudioEffectLowPass>())
    {
        lowPass->getEffectEnabled().assign(true);
        assignTrackTestSweepValue(lowPass->getFrequency(), x);
        advanceTrackTestPool(lowPass->getFilterSlope());
    }
    if (const auto highPass = effects.getEffect<Data::VxAudioEffectHighPass>())
    {
        highPass->getEffectEnabled().assign(true);
        assignTrackTestSweepValue(highPass->getFrequency(), x);
        advanceTrackTestPool(highPass->getFilterSlope());
    }
    // The shelves have no slope pool here; frequency, gain and Q each get the same share of their
    // own width in a pass.
    if (const auto lowShelf = effects.getEffect<Data::VxAudioEffectLowShelf>())
    {
        lowShelf->getEffectEnabled().assign(true);
        assignTrackTestSweepValue(lowShelf->getFrequency(), x);
        assignTrackTestSweepValue(lowShelf->getAudioGain(), x);
        assignTrackTestSweepValue(lowShelf->getFilterQ(), x);
    }
    if (const auto highShelf = effects.getEffect<Data::VxAudioEffectHighShelf>())
    {
        highShelf->getEffectEnabled().assign(true);
        assignTrackTestSweepValue(highShelf->getFrequency(), x);
        assignTrackTestSweepValue(highShelf->getAudioGain(), x);
        assignTrackTestSweepValue(highShelf->getFilterQ(), x);
    }
    // Here the frequency is the one value swept.
    if (const auto elliptic = effects.getEffect<Data::VxAudioEffectElliptic>())
    {
        elliptic->getEffectEnabled().assign(true);
        assignTrackTestSweepValue(elliptic->getFrequency(), x);
    }
}
} // namespace VX::Test::AutomatedTest
