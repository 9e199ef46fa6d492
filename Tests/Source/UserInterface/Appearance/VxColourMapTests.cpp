/*
 * Checks the colour lookup tables that turn groove width, groove depth, land width and stylus
 * velocity into warning colours. A fixture owns a private settings object and installs a reader
 * that hands it to the map under test, so a test sets thresholds first and then constructs a map
 * or makes it rebuild. The tests compare table sizes and entries with a second implementation,
 * probe lookups at and beyond the ends of a range, and use empty or extremely narrow ranges. The
 * last two cover rebuilding: after a settings message while this thread holds read access, and
 * while another thread is writing.
 */
#include "UserInterface/Appearance/VxColourMap.h"

#include "Source/Components/ProjectData/ProjectSettings/ProjectSettingsTestSupport.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Support/ProjectLockHolder.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <juce_core/juce_core.h>

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using VX::UI::VxColourMap;
using VX::Util::Units::centimeters_per_second_t;
using VX::Util::Units::millimeter_t;

namespace
{
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
// Values set with this option do not reach a map that is already built; it keeps its entries until
// a test announces the change or calls generateMaps.
constexpr auto colourMapSilently = Ostrel::Typewrapper::NotificationOptions::None;

// Collects the text of each assertion raised while it lives, so a test can require that a code
// path raised none.
class ColourMapAssertionRecorder
{
public:
    ColourMapAssertionRecorder() : m_mode(VX::Util::VxAssertionMode::UserAction)
    {
        // The action captures this and writes to m_expressions, so it has to be popped in the
        // destructor, before the members go. The expression text is copied into a std::string.
        VX::Util::VxAssertionControl::pushUserAction(
            [this](VxSourceLocationInfo, const char* expression) { m_expressions.emplace_back(expression); });
    }
    ~ColourMapAssertionRecorder() { VX::Util::VxAssertionControl::popUserAction(); }
    const std::vector<std::string>& expressions() const { return m_expressions; }

private:
    // Declared first and so destroyed last, after the destructor body has popped the action.
    VX::Util::VxTemporaryAssertionModeChanger m_mode;
    std::vector<std::string> m_expressions;
};

class VxColourMapTest : public Quorvin::Test::ProjectSettingsFixture
{
protected:
    // The reader is installed before the settings exist, which works because the lambda looks at
    // m_settings only when it is called; until the body fills it, the reader returns null.
    VxColourMapTest()
        : m_previous_reader(VxColourMap::installSettingsReader(
              [this](const VX::ProjectHandling::VxProjectDataAccess&) { return m_settings.get(); }))
    {
        m_message_handler.create();
        m_error_handler.create();
        m_settings = std::make_unique<VX::Data::VxProjectSettings>();
        setThresholds(0.025, 0.075, 0.01, 10.0, 0.05);
    }

    // Tears down in the reverse order of the constructor. The reader captures this fixture, so the
    // previous one must be back in place before the object is gone, or a later map would read
    // through a dangling pointer.
    ~VxColourMapTest() override
    {
        m_settings.reset();
        m_error_handler.destroy();
        m_message_handler.destroy();
        VxColourMap::installSettingsReader(m_previous_reader);
    }

    // Lengths are in millimetres and the velocity in centimetres per second. The basic width is a
    // layout setting, yet it bounds two ranges: width runs from its threshold up to it, and depth
    // runs from half of it up to the depth threshold. With the fixture's values that is 0.025 to
    // 0.05 and 0.025 to 0.075.
    void setThresholds(double width, double depth, double land, double velocity, double basicWidth)
    {
        auto& analysis = m_settings->m_analysis;
        analysis.m_groove_width_warning_threshold.set(millimeter_t(width), colourMapSilently, ChangeOrigin::Setter);
        analysis.m_groove_depth_warning_threshold.set(millimeter_t(depth), colourMapSilently, ChangeOrigin::Setter);
        analysis.m_land_width_warning_threshold.set(millimeter_t(land), colourMapSilently, ChangeOrigin::Setter);
        analysis.m_stylus_velocity_warning_threshold.set(centimeters_per_second_t(velocity), colourMapSilently,
                                                         ChangeOrigin::Setter);
        m_settings->m_layout.m_groove.m_basic_width.set(millimeter_t(basicWidth), colourMapSilently,
                                                        ChangeOrigin::Setter);
    }

    // Delivers the message synchronously, so a listening map has handled it by the time this
    // returns.
    static void announceAnalysisChange()
    {
        std::unique_ptr<VxMessageAnalysisSettingsChanged> message(
            VxMessageHandler::createMessage<VxMessageAnalysisSettingsChanged>(
                VX::Data::SettingsChangeOrigin::ProjectData_General));
        // The extra reference keeps the count above zero while handlers take and release their
        // own. It is given back without deleting because the unique_ptr owns the message and
        // deletes it.
        message->incReferenceCount();
        VxMessageHandler::postMessageSync(*message);
        message->decReferenceCountWithoutDeleting();
    }

    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    std::unique_ptr<VX::Data::VxProjectSettings> m_settings;
    VxColourMap::SettingsReader m_previous_reader;
};

// The tolerance is far below the distance between neighbouring entries: in the lower half green
// moves by 159/255/512, about 0.0012 per entry, so a lookup that is off by one index fails.
void expectColour(const VxColourMap::RGB& actual, const VxColourMap::RGB& expected, const std::string& what)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-6) << what;
    EXPECT_NEAR(actual.green, expected.green, 1e-6) << what;
    EXPECT_NEAR(actual.blue, expected.blue, 1e-6) << what;
}

// Velocity and depth start at this colour and rise to the high one; width and land run the other
// way, since a small value is the critical one there.
const VxColourMap::RGB colourMapLow{0.0f, 64.0f / 255.0f, 121.0f / 255.0f};
const VxColourMap::RGB colourMapHigh{228.0f / 255.0f, 18.0f / 255.0f, 83.0f / 255.0f};

// The maps of the default thresholds against an independent run of the building loop.
TEST_F(VxColourMapTest, MapsMatchAnIndependentBuild)
{
    const VxColourMap map;
    juce::ChildProcess python;
    const auto script = juce::File::createTempFile(".py");
    // The script adds the step to a running double instead of multiplying by an index, because the
    // accumulated rounding decides how many entries a table gets. Nine decimals are printed, well
    // within the comparison's tolerance.
    script.replaceWithText(R"(
low, mid, high = (0, 64 / 255, 121 / 255), (93 / 255, 223 / 255, 125 / 255), (228 / 255, 18 / 255, 83 / 255)
def colour(p):
    if p > 0.5:
        t = (p - 0.5) * 2
        return [m + (h - m) * t for m, h in zip(mid, high)]
    t = 2 * p
    return [l + (m - l) * t for l, m in zip(low, mid)]
def build(lo, hi, rising, clamp):
    if not lo < hi:
        return [colour(1.0)]
    out, v = [], lo
    while True:
        p = (v - lo) / (hi - lo) if rising else (hi - v) / (hi - lo)
        out.append(colour(max(p, 0.0) if clamp else p))
        v += (hi - lo) / 1024
        if not v < hi:
            return out
for name, m in (("width", build(0.025, 0.05, False, False)), ("depth", build(0.025, 0.075, True, False)),
                ("land", build(0.01, 0.02, False, False)), ("velocity", build(0.0, 10.0, True, True))):
    for entry in m:
        print(name, "%.9f %.9f %.9f" % tuple(entry))
)");
    ASSERT_TRUE(python.start(juce::StringArray{"python3", script.getFullPathName()}));
    // Reading to the end of the output waits for the script to finish, so its file can be deleted
    // afterwards.
    const auto lines = juce::StringArray::fromLines(python.readAllProcessOutput().trim());
    script.deleteFile();

    std::map<std::string, std::vector<VxColourMap::RGB>> expected;
    for (const auto& line : lines)
    {
        auto tokens = juce::StringArray::fromTokens(line, " ", "");
        expected[tokens[0].toStdString()].push_back(
            {tokens[1].getFloatValue(), tokens[2].getFloatValue(), tokens[3].getFloatValue()});
    }
    const std::pair<std::string, const std::vector<VxColourMap::RGB>*> maps[] = {
        {"width", &map.getWidthMap()}, {"depth", &map.getDepthMap()},
        {"land", &map.getLandMap()},   {"velocity", &map.getVelocityMap()}};
    // The step 10/1024 is exact in binary, so the velocity sum lands on 10 after 1024 entries and
    // stops. The width and depth sums are still just below their bound after 1024 steps and gain
    // one more entry.
    const std::map<std::string, std::size_t> sizes = {{"width", 1025}, {"depth", 1025}, {"land", 1024}, {"velocity", 1024}};
    for (const auto& [name, built] : maps)
    {
        // Both sizes are asserted before the loop, which indexes the two vectors together.
        ASSERT_EQ(built->size(), sizes.at(name)) << name;
        ASSERT_EQ(expected[name].size(), built->size()) << name;
        for (std::size_t index = 0; index < built->size(); ++index)
            expectColour((*built)[index], expected[name][index], name + " " + std::to_string(index));
    }
}

TEST_F(VxColourMapTest, LookupsRoundAndClampFromTheLowEnd)
{
    const VxColourMap map;
    const auto& velocity = map.getVelocityMap();
    const auto& width = map.getWidthMap();
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    expectColour(map.getVelocityColour(0.0f), colourMapLow, "velocity 0");
    expectColour(map.getVelocityColour(10.0f), velocity.back(), "velocity 10");
    expectColour(map.getVelocityColour(1e30f), velocity.back(), "velocity huge");
    expectColour(map.getVelocityColour(infinity), velocity.back(), "velocity +inf");
    expectColour(map.getVelocityColour(-infinity), velocity.front(), "velocity -inf");
    // NaN compares false with everything, so it needs a defined result of its own: the low end of
    // the table.
    expectColour(map.getVelocityColour(nan), velocity.front(), "velocity NaN");
    expectColour(map.getVelocityColour(-3.0f), velocity.front(), "velocity below");
    // 5 of 10 is position 0.5, and 0.5 * 1024 gives index 512. That entry is exactly the middle
    // colour, which the next check spells out.
    expectColour(map.getVelocityColour(5.0f), velocity[512], "velocity 5");
    expectColour(map.getVelocityColour(5.0f), {93.0f / 255.0f, 223.0f / 255.0f, 125.0f / 255.0f}, "middle");

    expectColour(map.getWidthColour(0.025f), colourMapHigh, "width at threshold");
    // The next line reads index 1024, which exists only if the table has its extra entry.
    ASSERT_EQ(width.size(), 1025u);
    expectColour(map.getWidthColour(0.05f), width[1024], "width at basic width");
    EXPECT_LT(std::abs(width.back().green - colourMapLow.green), 0.01f);
}

TEST_F(VxColourMapTest, EmptyRangesGiveOneHighEntry)
{
    // A width threshold equal to the basic width, and a land threshold of 0, leave ranges without
    // extent. Velocity keeps its normal range, which shows that one empty range does not affect
    // the other tables.
    setThresholds(0.05, 0.075, 0.0, 10.0, 0.05);
    const VxColourMap map;
    EXPECT_EQ(map.getLandMap().size(), 1u);
    EXPECT_EQ(map.getWidthMap().size(), 1u);
    EXPECT_EQ(map.getVelocityMap().size(), 1024u);
    // With a single entry, any value has to resolve to index 0, including negative, huge and NaN
    // input.
    for (float value : {-1.0f, 0.0f, 0.01f, 1e9f, std::numeric_limits<float>::quiet_NaN()})
    {
        expectColour(map.getLandColour(value), colourMapHigh, "land " + std::to_string(value));
        expectColour(map.getWidthColour(value), colourMapHigh, "width " + std::to_string(value));
    }
}

// Spans too narrow for a running sum of their step to move: each map still ends, one entry past the steps, and
// runs from the colour at its low end to the colour at its high end.
TEST_F(VxColourMapTest, NarrowSpansEndOneEntryPastTheSteps)
{
    // The closest double below 0.05 leaves a span of one representable step. A 1024th of that is
    // lost when added to the start value, so a plain running sum would stay put and the loop would
    // not end.
    const double belowBasicWidth = std::nextafter(0.05, 0.0);
    // Dividing the smallest positive double by 1024 gives 0, so here the step itself vanishes.
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case
    {
        double width, land, velocity;
    };
    // Each range is made narrow on its own first, then all three together.
    for (const auto& [width, land, velocity] : {Case{belowBasicWidth, 0.01, 10.0}, Case{0.025, tiny, 10.0},
                                                Case{0.025, 0.01, tiny}, Case{belowBasicWidth, tiny, tiny}})
    {
        const std::string what = std::to_string(width) + " " + std::to_string(land) + " " + std::to_string(velocity);
        // Stored as a document's reader stores them, without the items' validation.
        auto& analysis = m_settings->m_analysis;
        analysis.m_groove_width_warning_threshold.valueAccessor() = millimeter_t(width);
        analysis.m_land_width_warning_threshold.valueAccessor() = millimeter_t(land);
        analysis.m_stylus_velocity_warning_threshold.valueAccessor() = centimeters_per_second_t(velocity);
        const VxColourMap map;
        // A narrow span runs to the bound; the others keep their counts of the default thresholds.
        ASSERT_EQ(map.getWidthMap().size(), 1025u) << what;
        ASSERT_EQ(map.getLandMap().size(), land == tiny ? 1025u : 1024u) << what;
        ASSERT_EQ(map.getVelocityMap().size(), velocity == tiny ? 1025u : 1024u) << what;
        expectColour(map.getWidthMap().front(), colourMapHigh, "width " + what);
        expectColour(map.getWidthMap().back(), colourMapLow, "width end " + what);
        expectColour(map.getLandMap().front(), colourMapHigh, "land " + what);
        // The end colour is checked only for the narrow span: a table of 1024 entries stops one
        // step short of its bound, so its last entry is not quite the low colour. The same holds
        // for velocity below.
        if (land == tiny)
            expectColour(map.getLandMap().back(), colourMapLow, "land end " + what);
        expectColour(map.getVelocityMap().front(), colourMapLow, "velocity " + what);
        if (velocity == tiny)
            expectColour(map.getVelocityMap().back(), colourMapHigh, "velocity end " + what);
        expectColour(map.getVelocityColour(100.0f), map.getVelocityMap().back(), "velocity beyond " + what);
    }
}

// Only an analysis-settings change rebuilds; a rebuild reuses a hold the thread has.
TEST_F(VxColourMapTest, RebuildsOnAnalysisChangeThroughAHeldAccess)
{
    VxColourMap map;
    // The basic width changes silently here, so the map must still show the ranges it was
    // constructed with.
    setThresholds(0.025, 0.075, 0.01, 10.0, 0.06);
    EXPECT_EQ(map.getWidthMap().size(), 1025u);
    expectColour(map.getDepthColour(0.025f), colourMapLow, "depth before");

    {
        // Read access is taken on this thread and kept while the message is delivered, so the
        // rebuild runs inside an existing hold. The recorder would catch an assertion raised by
        // that.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Read));
        ColourMapAssertionRecorder recorder;
        setThresholds(0.025, 0.075, 0.0, 10.0, 0.06);
        announceAnalysisChange();
        EXPECT_TRUE(recorder.expressions().empty());
    }
    // A land threshold of 0 collapses the table to one entry, which proves the rebuild took place.
    // The depth check below tells the two states apart as well: in the old range 0.03 lay at (0.03
    // - 0.025) / 0.05 = 0.1, above the low colour.
    EXPECT_EQ(map.getLandMap().size(), 1u);
    // Depth now starts at half of 0.06 mm.
    expectColour(map.getDepthColour(0.03f), colourMapLow, "depth after");
}

TEST_F(VxColourMapTest, BusyLockKeepsThePreviousMaps)
{
    VxColourMap map;
    // This is the count for a land threshold of 0.01; a rebuild with the new threshold of 0 would
    // give 1, so the size alone shows which settings the map holds.
    const auto before = map.getLandMap().size();
    setThresholds(0.025, 0.075, 0.0, 10.0, 0.05);

    Quorvin::Test::whileAnotherThreadWritesTheProject([&] {
        ColourMapAssertionRecorder recorder;
        // With the project locked for writing, the call has to return with the old tables intact
        // and without an assertion.
        map.generateMaps();
        EXPECT_TRUE(recorder.expressions().empty());
    });
    EXPECT_EQ(map.getLandMap().size(), before);
    // Once the writer is done the same call succeeds, so a skipped rebuild can simply be repeated.
    map.generateMaps();
    EXPECT_EQ(map.getLandMap().size(), 1u);
}
} // namespace
