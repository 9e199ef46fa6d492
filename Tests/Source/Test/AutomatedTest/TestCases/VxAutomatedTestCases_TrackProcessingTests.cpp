#include "../TestCommandsFixture.h"
#include "../../Utilities/TestDataRootGuard.h"
#include "Components/ProjectData/Effects/EffectsFixture.h"

#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Test/AutomatedTest/TestCases/VxAutomatedTestCases_TrackProcessing.h"
#include "Test/AutomatedTest/VxAutomatedTestCasesBase.h"
#include "Test/AutomatedTest/VxTestStatus.h"
#include "Test/Utilities/VxTestingDataFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using VX::ErrorHandling::ErrorCode;
using TrackProcessing = VX::Test::AutomatedTest::VxAutomatedTestCases_TrackProcessing;
namespace Data = VX::Data;

constexpr double notReadable = std::numeric_limits<double>::quiet_NaN();

// One pass over a fresh effect chain: what each filter item holds afterwards.
struct EffectPassCase
{
    int x;
    double lowPass;
    double highPass;
    double lowShelfFrequency;
    double lowShelfGain;
    double lowShelfQ;
    double highShelfFrequency;
    double highShelfGain;
    double highShelfQ;
    double elliptic;
};

class TrackProcessingEffectPassTest : public Quorvin::Test::EffectsFixture
{
};

// A range item is offered its width's share x / 20000, never the minimum plus that share; what lies outside
// the item's range leaves the item as it was (the defaults: low pass and high shelf 16 kHz, high pass 100 Hz,
// shelf 200 Hz, Q 0.5, gain -6 dB, elliptic 200 Hz).
TEST_F(TrackProcessingEffectPassTest, RangesAreOfferedTheWidthShareAndKeepWhatTheyRefuse)
{
    const std::vector<EffectPassCase> cases{
        // Everything offered 0: only the shelf gains (-12…12 dB) take it.
        {0, 16000.0, 100.0, 200.0, 0.0, 0.5, 16000.0, 0.0, 0.5, 200.0},
        // 5.5 % of each width: the Qs (0.0275) and the elliptic (15.4 Hz) lie below their minimums.
        {1100, 1045.0, 54.45, 53.9, 1.32, 0.5, 1045.0, 1.32, 0.5, 200.0},
        // 99.5 %: the shelf gains (23.88 dB) lie above their maximum.
        {19900, 18905.0, 985.05, 975.1, -6.0, 0.4975, 18905.0, -6.0, 0.4975, 278.6},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.x);
        Data::VxAudioEffectsContainer effects;
        TrackProcessing::applyEffectPass(effects, testCase.x);

        const auto lowPass = effects.getEffect<Data::VxAudioEffectLowPass>();
        const auto highPass = effects.getEffect<Data::VxAudioEffectHighPass>();
        const auto lowShelf = effects.getEffect<Data::VxAudioEffectLowShelf>();
        const auto highShelf = effects.getEffect<Data::VxAudioEffectHighShelf>();
        const auto elliptic = effects.getEffect<Data::VxAudioEffectElliptic>();
        EXPECT_NEAR(lowPass->getFrequency().get().value(), testCase.lowPass, 1e-9);
        EXPECT_NEAR(highPass->getFrequency().get().value(), testCase.highPass, 1e-9);
        EXPECT_NEAR(lowShelf->getFrequency().get().value(), testCase.lowShelfFrequency, 1e-9);
        EXPECT_NEAR(lowShelf->getAudioGain().get().value(), testCase.lowShelfGain, 1e-9);
        EXPECT_NEAR(lowShelf->getFilterQ().get().value(), testCase.lowShelfQ, 1e-9);
        EXPECT_NEAR(highShelf->getFrequency().get().value(), testCase.highShelfFrequency, 1e-9);
        EXPECT_NEAR(highShelf->getAudioGain().get().value(), testCase.highShelfGain, 1e-9);
        EXPECT_NEAR(highShelf->getFilterQ().get().value(), testCase.highShelfQ, 1e-9);
        EXPECT_NEAR(elliptic->getFrequency().get().value(), testCase.elliptic, 1e-9);

        for (const auto type : {Data::VxEffectId::LowPass, Data::VxEffectId::HighPass, Data::VxEffectId::LowShelf,
                                Data::VxEffectId::HighShelf, Data::VxEffectId::Elliptic})
            EXPECT_TRUE(effects.getEffectByType(type)->getEffectEnabled().get()) << static_cast<int>(type);
        // The gain is no filter: the pass leaves it alone.
        const auto gain = effects.getEffect<Data::VxAudioEffectGain>();
        EXPECT_EQ(gain->getAudioGain().get().value(), gain->getAudioGain().getDefaultValue().value());
    }
}

TEST_F(TrackProcessingEffectPassTest, EveryPassMovesBothSlopesOnByOneRoundTheirPool)
{
    Data::VxAudioEffectsContainer effects;
    const auto lowPass = effects.getEffect<Data::VxAudioEffectLowPass>();
    const auto highPass = effects.getEffect<Data::VxAudioEffectHighPass>();
    std::vector<double> lowSlopes;
    std::vector<double> highSlopes;
    for (int pass = 0; pass < 5; ++pass)
    {
        TrackProcessing::applyEffectPass(effects, pass * TrackProcessing::effectSweepStep);
        lowSlopes.push_back(lowPass->getFilterSlope().get().value());
        highSlopes.push_back(highPass->getFilterSlope().get().value());
    }
    EXPECT_EQ(lowSlopes, (std::vector<double>{24.0, 36.0, 48.0, 12.0, 24.0}));
    EXPECT_EQ(highSlopes, lowSlopes);
}

// Records, at every delivery of EffectSettingsChanged on the message thread, a value read from the first
// track of the project (NaN when the project data is busy or holds no track).
class EffectSettingsDeliveries : public VxMessageListener<EffectSettingsDeliveries>
{
public:
    using Reading = std::function<double(const Data::VxTrack&)>;

    explicit EffectSettingsDeliveries(Reading reading)
        : m_reading(std::move(reading))
    {
        VxMessageHandler::registerMessageCallback(this, &EffectSettingsDeliveries::onEffectSettingsChanged);
    }

    void onEffectSettingsChanged(const VxMessageEffectSettingsChanged& /*message*/)
    {
        m_values.push_back(readFirstTrack());
    }

    const std::vector<double>& values() const { return m_values; }

private:
    double readFirstTrack() const
    {
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!lock.tryLock(VX::ProjectHandling::AccessType::Read))
            return notReadable;
        const auto& data = lock.getAccess().getProjectData();
        if (data.getSideCount() < 1 || data.getSideRefConst(0).getTrackCount() < 1)
            return notReadable;
        return m_reading(data.getSideRefConst(0).getTrackRefConst(0));
    }

    Reading m_reading;
    std::vector<double> m_values;
};

// The sub-texts of the test status lines that name the test, in order, each once however often it is
// reported; the line without a sub-text shows as "".
class StatusSubTexts
{
public:
    explicit StatusSubTexts(std::string testName)
        : m_test_name(std::move(testName))
    {
        VxMessageHandler::registerMessageCallback(this, &StatusSubTexts::onLine);
    }
    ~StatusSubTexts() { VxMessageHandler::unregisterReceiver(this); }
    StatusSubTexts(const StatusSubTexts&) = delete;
    StatusSubTexts& operator=(const StatusSubTexts&) = delete;

    const std::vector<std::string>& subTexts() const { return m_sub_texts; }

private:
    void onLine(const VxMessageUpdateStatusInfo& message)
    {
        const std::string line = message.getPayload().getText();
        const auto name = line.find(m_test_name);
        if (name == std::string::npos)
            return;
        const auto bar = line.find(" | ", name);
        const std::string subText = bar == std::string::npos ? "" : line.substr(bar + 3);
        if (m_sub_texts.empty() || m_sub_texts.back() != subText)
            m_sub_texts.push_back(subText);
    }

    std::string m_test_name;
    std::vector<std::string> m_sub_texts;
};

// The group's test cases over the running application, each on a data set of short WAVs made for the test.
class TrackProcessingGroupTest : public Quorvin::Test::TestCommandsFixture
{
protected:
    void SetUp() override
    {
        TestCommandsFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_root.emplace(m_folder.getFullPathName().toStdString());
        m_group = std::make_unique<TrackProcessing>();
    }

    void TearDown() override
    {
        m_group.reset();
        m_root.reset();
        // The test cases name themselves in the status line, which keeps its values for the next run.
        VX::Test::AutomatedTest::setTestStatusTestName("");
        VX::Test::AutomatedTest::setTestStepStatus("");
        VX::Test::AutomatedTest::VxAutomatedTestCasesBase::resetNestingCount();
        TestCommandsFixture::TearDown();
    }

    // The named WAVs in the test's folder as one data set, in the order given.
    VX::Test::Util::VxTestingDataFiles makeDataSet(const std::vector<std::string>& names) const
    {
        std::vector<std::string> files;
        for (const auto& name : names)
        {
            makeWav(name);
            files.push_back(name + ".wav");
        }
        return {"Track processing", VX::Test::Util::VxTestingDataFiles::TestDataRoot, "", files};
    }

    // The captured lines that contain the text, in order, each cut to the text and what follows it.
    std::vector<std::string> linesFrom(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const auto& line : m_log.texts())
            if (const auto at = line.find(text); at != std::string::npos)
                found.push_back(line.substr(at));
        return found;
    }

    std::optional<Quorvin::Test::TestDataRootGuard> m_root;
    std::unique_ptr<TrackProcessing> m_group;
};

// Each removal is processed before the next selection, so the tracks go one by one from the last track of
// the last side, and the sides one by one from the last; the last side stays, emptied.
TEST_F(TrackProcessingGroupTest, DeletionsByTheTracksSectionGoOneByOneInSelectionOrder)
{
    const auto data = makeDataSet({"a", "b"});

    m_log.clear();
    ASSERT_EQ(runOnTestThread([&] { m_group->testDeleteTracksBackward(data); }), ErrorCode::NotSet);
    EXPECT_EQ(linesFrom("handleEventRemoveTracks. Side/Track:"),
              (std::vector<std::string>{"handleEventRemoveTracks. Side/Track:1/1",
                                        "handleEventRemoveTracks. Side/Track:1/0",
                                        "handleEventRemoveTracks. Side/Track:0/1",
                                        "handleEventRemoveTracks. Side/Track:0/0"}));

    m_log.clear();
    ASSERT_EQ(runOnTestThread([&] { m_group->testAddAndDeleteSides(data); }), ErrorCode::NotSet);
    EXPECT_EQ(linesFrom("handleMessageSelectItem: Type : Side"),
              (std::vector<std::string>{"handleMessageSelectItem: Type : Side Side : 3 Track : -1",
                                        "handleMessageSelectItem: Type : Side Side : 2 Track : -1",
                                        "handleMessageSelectItem: Type : Side Side : 1 Track : -1",
                                        "handleMessageSelectItem: Type : Side Side : 0 Track : -1"}));
    EXPECT_EQ(linesContaining("Done: State EXIT for event <RemoveSides>"), 4U);

    // Selections of side 0's first track until the sides it had are used up, then a new project.
    m_log.clear();
    ASSERT_EQ(runOnTestThread([&] { m_group->testDeleteTracksForward(data); }), ErrorCode::NotSet);
    const auto selections = linesFrom("handleMessageSelectItem: ");
    EXPECT_FALSE(selections.empty());
    for (const auto& selection : selections)
        EXPECT_EQ(selection, "handleMessageSelectItem: Type : Track Side : 0 Track : 0");
    EXPECT_GE(linesContaining("handleEventRemoveTracks. Side/Track:0/0"), 1U);
}

// Every sweep pass waits for its notification, so each delivery sees the values of its own pass: the gains
// -24 … 24 dB after the unwaited minimum and maximum, and slopes moved on once per pass.
TEST_F(TrackProcessingGroupTest, TheSweepsDeliverOneEffectSettingsChangedPerPass)
{
    const auto data = makeDataSet({"a"});
    {
        StatusSubTexts status("::testEffectGain");
        EffectSettingsDeliveries gains([](const Data::VxTrack& track) {
            return track.getEffects().getEffect<Data::VxAudioEffectGain>()->getAudioGain().get().value();
        });
        ASSERT_EQ(runOnTestThread([&] { m_group->testEffectGain(data); }), ErrorCode::NotSet);
        ASSERT_EQ(gains.values().size(), 51U);
        std::vector<double> expected;
        for (int gain = -24; gain <= 24; ++gain)
            expected.push_back(gain);
        EXPECT_EQ(std::vector<double>(gains.values().begin() + 2, gains.values().end()), expected);

        // The status line counts the sweep's gains and is left without a sub-text.
        std::vector<std::string> shown{""};
        for (const double gain : expected)
            shown.push_back(std::to_string(static_cast<int>(gain)));
        shown.push_back("");
        EXPECT_EQ(status.subTexts(), shown);
    }
    {
        StatusSubTexts status("::testEffects");
        EffectSettingsDeliveries slopes([](const Data::VxTrack& track) {
            return track.getEffects().getEffect<Data::VxAudioEffectLowPass>()->getFilterSlope().get().value();
        });
        ASSERT_EQ(runOnTestThread([&] { m_group->testEffects(data); }), ErrorCode::NotSet);
        ASSERT_EQ(slopes.values().size(), 200U);
        const std::vector<double> pool{12.0, 24.0, 36.0, 48.0};
        for (std::size_t pass = 0; pass < slopes.values().size(); ++pass)
            ASSERT_EQ(slopes.values()[pass], pool[(pass + 1) % pool.size()]) << "pass " << pass;

        std::vector<std::string> shown{""};
        for (int x = 0; x < TrackProcessing::effectSweepEnd; x += TrackProcessing::effectSweepStep)
            shown.push_back(std::to_string(x));
        shown.push_back("");
        EXPECT_EQ(status.subTexts(), shown);
    }
}
} // namespace
