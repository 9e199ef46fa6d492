/*
 * Checks how a preset item, the settings cache and the project stay in step. An item pairs a
 * settings object with a shared preset record; the cache holds the settings last handed to it, and
 * the record's modified flag says whether the item's settings differ from those. The first tests
 * work on items and the cache alone. The later ones apply an item on a worker thread that holds
 * the project-data lock: the settings land in a project supplied by an installed resolver, and the
 * test collects the posted settings messages by running the message loop.
 */
#include "PresetTestSupport.h"

#include "Components/Presets/detail/VxPresetApplyTarget.h"
#include "Components/Presets/detail/VxPresetCache.h"
#include "Components/Presets/detail/VxPresetItem.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using VX::Data::VxProjectSettings;
using VX::Preset::PresetType;
using VX::Preset::VxPresetApplyTarget;
using VX::Preset::VxPresetCache;
using VX::Preset::VxPresetItem;
using VX::Util::VxUuid;
using VX::Util::Units::millimeter_t;
using testing::ElementsAre;
using testing::Pair;

namespace
{
constexpr auto presetItemSilently = Ostrel::Typewrapper::NotificationOptions::None;
constexpr auto presetItemBySetter = Ostrel::Typewrapper::ChangeOrigin::Setter;

// Changing this single value is enough to give a settings object another hash, which is how the
// tests make an item differ from the cache.
void changeBasicWidth(VxProjectSettings& settings, double millimeters)
{
    settings.m_layout.m_groove.m_basic_width.set(millimeter_t(millimeters), presetItemSilently, presetItemBySetter);
}

// The tests compare the result exactly with the literal they set, so the value must come back
// without a lossy conversion.
double basicWidthOf(const VxProjectSettings& settings)
{
    return settings.m_layout.m_groove.m_basic_width.get().value();
}

// The domains of the change records a client heard.
std::vector<VX::Data::NotificationDomain> domainsOf(const Quorvin::Test::RecordingClient& client)
{
    std::vector<VX::Data::NotificationDomain> domains;
    for (const auto& record : client.records())
        domains.push_back(record->getDomain());
    return domains;
}

// Bit 14 alone, 16384; a record that carries a further bit would not compare equal to it.
constexpr auto presetCopyDomain = static_cast<VX::Data::NotificationDomain>(0x4000);

using VxPresetItemTest = Quorvin::Test::PresetFixture;
} // namespace

TEST_F(VxPresetItemTest, ACacheThatWasNeverUpdatedHasNoHashNoDefaultAndEveryItemIsModified)
{
    EXPECT_EQ(cache().getHash(), 0u);
    EXPECT_EQ(cache().getDefaultPresetId(), VxUuid());

    // The cache hash is still 0 here, so there is nothing the new item's settings could match.
    const VxPresetItem item("New");
    EXPECT_TRUE(item.getPresetPtr()->isModified());
    EXPECT_FALSE(item.matchesCachedSettings());

    const VxUuid id = VxUuid::createRandom();
    // Written through the fixture's accessor and read back through getInstance(), so both must
    // lead to the same cache.
    cache().setDefaultPresetId(id);
    EXPECT_EQ(VxPresetCache::getInstance()->getDefaultPresetId(), id);
}

TEST_F(VxPresetItemTest, AnItemFromANameTakesTheCachedSettingsAsAnUnmodifiedUnplacedUserPreset)
{
    VxProjectSettings project;
    changeBasicWidth(project, 0.062);
    // The listener starts after the width edit, so the records it holds come from the cache update
    // and the copies made after it.
    Quorvin::Test::RecordingClient listener;
    cache().update(project);
    EXPECT_EQ(cache().getHash(), project.getHash());
    EXPECT_EQ(basicWidthOf(cache().copySettings()), 0.062);

    const VxPresetItem item("Half speed");
    EXPECT_EQ(basicWidthOf(item.getSettings()), 0.062);
    EXPECT_TRUE(item.matchesCachedSettings());
    const auto preset = item.getPresetPtr();
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->getName(), "Half speed");
    EXPECT_EQ(preset->getPresetType(), PresetType::User);
    // A position of -1 means that the preset has no place yet.
    EXPECT_EQ(preset->getPositionIndex(), -1);
    EXPECT_FALSE(preset->isModified());
    EXPECT_EQ(item.getFilename(), "");

    const auto domains = domainsOf(listener);
    // Each() also accepts an empty container, so without this check the next line would pass when
    // no record was heard.
    ASSERT_FALSE(domains.empty());
    EXPECT_THAT(domains, testing::Each(presetCopyDomain)) << "the copies are marked as preset copies";
}

TEST_F(VxPresetItemTest, ModifiedFollowsTheCacheAndTheItemHashFoldsSettingsAndRecord)
{
    auto item = placedItem("Item", 1000, PresetType::User);
    // The order of folding counts: settings first, then the record.
    const auto expectedHash = Quorvin::Test::SettingsHashRecipe()
                                  .fold(item->getSettings().getHash())
                                  .fold(item->getPresetPtr()->getHash())
                                  .value();
    EXPECT_EQ(item->getHash(), expectedHash);

    cache().update(item->getSettings());
    item->updateModifiedFlag();
    EXPECT_FALSE(item->getPresetPtr()->isModified());

    changeBasicWidth(item->getSettings(), 0.07);
    // Taken after the width edit, so the two record hashes differ through the modified flag alone;
    // the flag is therefore part of the record's hash.
    const auto recordBefore = item->getPresetPtr()->getHash();
    item->updateModifiedFlag();
    EXPECT_TRUE(item->getPresetPtr()->isModified());
    EXPECT_NE(item->getPresetPtr()->getHash(), recordBefore);

    // The cache still holds the settings from before the edit, so the item drops 0.07 and returns
    // to 0.05.
    item->takeOverCachedSettings();
    EXPECT_FALSE(item->getPresetPtr()->isModified());
    EXPECT_EQ(basicWidthOf(item->getSettings()), 0.05);
}

TEST_F(VxPresetItemTest, ACopySharesTheRecordAndACloneIsAnIndependentUserDuplicate)
{
    // The type, position 4, the default mark and the file name all differ from what a clone starts
    // with, so each reset in the clone is visible below.
    auto factory = placedItem("VMS-80 7\" Single (DIN)", 4, PresetType::Factory);
    factory->getPresetPtr()->setDescription("Seven inch");
    factory->getPresetPtr()->setIsDefaultPreset(true);
    factory->setFilename("No File. Loaded from Memory.");
    changeBasicWidth(factory->getSettings(), 0.045);

    // The copy points to the same record, so a later change of name, description or flag through
    // one item shows in the other.
    const VxPresetItem copy(*factory);
    EXPECT_EQ(copy.getPresetPtr(), factory->getPresetPtr());
    EXPECT_EQ(copy.getFilename(), factory->getFilename());
    EXPECT_EQ(copy.getSettings().getHash(), factory->getSettings().getHash());

    const auto factoryHash = factory->getHash();
    // Created after the edits above, so a record heard here could come from clone() alone.
    Quorvin::Test::RecordingClient listener;
    const auto clone = factory->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(listener.records().empty()) << "a clone is made with change propagation suppressed";
    const auto preset = clone->getPresetPtr();
    ASSERT_NE(preset, factory->getPresetPtr());
    EXPECT_EQ(preset->getName(), "VMS-80 7\" Single (DIN)");
    EXPECT_EQ(preset->getDescription(), "Seven inch");
    EXPECT_EQ(preset->getPresetType(), PresetType::User);
    // A user preset without a file is saved under its id, so a shared id would send two presets to
    // one file.
    EXPECT_NE(preset->getId(), factory->getPresetPtr()->getId());
    EXPECT_EQ(preset->getPositionIndex(), -1);
    EXPECT_FALSE(preset->isDefaultPreset());
    EXPECT_TRUE(preset->isModified()) << "its settings differ from the never-updated cache";
    EXPECT_EQ(clone->getSettings().getHash(), factory->getSettings().getHash());
    // With the name empty, the next save works out a file of its own instead of taking over the
    // factory item's text.
    EXPECT_EQ(clone->getFilename(), "");
    EXPECT_EQ(factory->getHash(), factoryHash) << "the cloned item does not change";

    changeBasicWidth(clone->getSettings(), 0.08);
    EXPECT_EQ(basicWidthOf(factory->getSettings()), 0.045);
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

namespace
{
using PresetSentinelMessage = VxMessageEmpty<VxMessageId::UnitTestId5, 0>;

// Keeps the origins of the settings messages it receives (-1 for the preview's, which has none).
class PresetApplyMessageRecorder : public VxMessageListener<PresetApplyMessageRecorder>
{
public:
    // Registers one callback for each message type. SetUp creates the message handler before the
    // recorder, and TearDown destroys it after the recorder.
    PresetApplyMessageRecorder()
    {
        VxMessageHandler::registerMessageCallback(this, &PresetApplyMessageRecorder::onLayout);
        VxMessageHandler::registerMessageCallback(this, &PresetApplyMessageRecorder::onAnalysis);
        VxMessageHandler::registerMessageCallback(this, &PresetApplyMessageRecorder::onPreview);
        VxMessageHandler::registerMessageCallback(this, &PresetApplyMessageRecorder::onSentinel);
    }

    void onLayout(const VxMessageLayoutSettingsChanged& message) { keep(message); }
    void onAnalysis(const VxMessageAnalysisSettingsChanged& message) { keep(message); }
    void onPreview(const VxMessagePreviewSettingsChanged& message) { m_received.emplace_back(message.getMessageId(), -1); }
    // The sentinel stays out of m_received, so it never shows up in the expected message lists.
    void onSentinel(const PresetSentinelMessage&) { m_sentinel_received = true; }

    // Posts a message behind everything posted so far and runs the message loop until it has arrived.
    bool receiveAllPosted()
    {
        // Cleared first, or the sentinel of an earlier call would end this wait at once.
        m_sentinel_received = false;
        VxMessageHandler::postEmptyMessageAsync<VxMessageId::UnitTestId5, 0>();
        // The deadline turns a lost sentinel into a false result after ten seconds instead of a
        // test that hangs, so callers must check the result.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_sentinel_received && std::chrono::steady_clock::now() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        return m_sentinel_received;
    }

    // Message id and origin in order of arrival. Tests that apply more than once clear it in
    // between.
    std::vector<std::pair<VxMessageId, int>> m_received;

private:
    // Serves the message types whose payload holds the origin as parameter 0.
    template <typename Message>
    void keep(const Message& message)
    {
        m_received.emplace_back(message.getMessageId(),
                                static_cast<int>(message.getPayload().template getParameter<0>()));
    }

    bool m_sentinel_received = false;
};

// The project's settings as the applied presets reach them, and the message thread that receives the
// settings-changed messages.
class VxPresetApplyTest : public Quorvin::Test::PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        m_message_handler.create();
        m_recorder = std::make_unique<PresetApplyMessageRecorder>();
        m_project = std::make_unique<VxProjectSettings>();
        // The resolver hands out a reference to *m_project, so the project must exist for as long
        // as the resolver is installed. The resolver it replaces is kept for TearDown.
        m_previous_target = VxPresetApplyTarget::install(
            [this](const VX::ProjectHandling::VxProjectDataAccess&) -> VxProjectSettings& { return *m_project; });
    }

    void TearDown() override
    {
        // The previous resolver goes back first, so that no apply can reach the project once it is
        // destroyed.
        VxPresetApplyTarget::install(m_previous_target);
        m_project.reset();
        m_recorder.reset();
        m_message_handler.destroy();
        PresetFixture::TearDown();
    }

    // Applies the item on a worker thread that holds the project-data lock of the given kind.
    static void applyHolding(VX::ProjectHandling::LockFlags lock_kind, VxPresetItem& item, bool notify)
    {
        // get() blocks until the worker is done, which keeps the captured references valid and
        // passes on an exception. The message loop does not run meanwhile, so an apply that waited
        // for it would never return.
        std::async(std::launch::async, [&] {
            VX::ProjectHandling::VxProjectDataLock lock(
                lock_kind, VxSourceLocationInfo("/src/Source/Presets/Apply.cpp", 12, "VX::Preset::Apply::run"));
            item.applyPresetSettings(notify);
        }).get();
    }

    // Declared first and so destroyed last among these members: JUCE's message manager outlives
    // the handler and the recorder.
    juce::ScopedJuceInitialiser_GUI m_juce;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    std::unique_ptr<PresetApplyMessageRecorder> m_recorder;
    std::unique_ptr<VxProjectSettings> m_project;
    VxPresetApplyTarget::Resolver m_previous_target;
};
} // namespace

TEST_F(VxPresetApplyTest, ApplyingUpdatesTheCacheAndAssignsWithTheOriginOfTheNotifyFlag)
{
    struct Case
    {
        bool notify;
        int origin;
        double width;
    };
    // The widths differ so that the second case cannot pass on what the first one left in the
    // project.
    for (const auto& test_case : {Case{false, 2, 0.061}, Case{true, 3, 0.063}})
    {
        auto item = placedItem("Applied", 1000, PresetType::User);
        changeBasicWidth(item->getSettings(), test_case.width);
        // Drops the messages of the previous case, along with anything received while the item was
        // prepared.
        m_recorder->m_received.clear();

        applyHolding(VX::ProjectHandling::LockFlags::AccessWrite, *item, test_case.notify);

        ASSERT_TRUE(m_recorder->receiveAllPosted());
        // ElementsAre demands exactly these three messages in this order; a repeated or missing
        // one fails.
        EXPECT_THAT(m_recorder->m_received, ElementsAre(Pair(VxMessageId::LayoutSettingsChanged, test_case.origin),
                                                        Pair(VxMessageId::AnalysisSettingsChanged, test_case.origin),
                                                        Pair(VxMessageId::PreviewSettingsChanged, -1)))
            << "notify " << test_case.notify;
        EXPECT_EQ(basicWidthOf(*m_project), test_case.width);
        EXPECT_EQ(cache().getHash(), item->getSettings().getHash());
        EXPECT_TRUE(item->matchesCachedSettings());
        // The flag is set by hand first, so the false below must come from a fresh comparison with
        // the cache.
        item->getPresetPtr()->setModified(true);
        item->updateModifiedFlag();
        EXPECT_FALSE(item->getPresetPtr()->isModified());
    }
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), ElementsAre());
}

TEST_F(VxPresetApplyTest, ApplyingUnderAReadLockIsReported)
{
    auto item = placedItem("Applied", 1000, PresetType::User);
    // The lock is held, but for reading; an apply writes the project's settings and so needs the
    // write kind.
    applyHolding(VX::ProjectHandling::LockFlags::AccessRead, *item, false);
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), ElementsAre("isLockTypeCorrect()"));

    // Emptied so that the last check sees the reports of the second apply alone.
    m_log.clear();
    // An item made from a name has position -1, and its record fails the validity check although
    // the lock is now the right one.
    const auto unplaced = std::make_shared<VxPresetItem>("Unplaced");
    applyHolding(VX::ProjectHandling::LockFlags::AccessWrite, *unplaced, false);
    ASSERT_TRUE(m_recorder->receiveAllPosted());
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), ElementsAre("m_preset->isValid()"));
}
