/*
 * Checks how a stage text is parsed, judged as a release or not and rendered back in several
 * formats, and which failed expressions are logged on the way. The parsed stage and its text are
 * static, so one handler can set them and another read them. Each test sets the stage, reads it
 * through a handler and then asserts that the log capture is empty or holds a given expression.
 */
#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"

#include "Support/LogCapture.h"

#include <gmock/gmock.h>

using Quorvin::Test::LogCapture;
using VX::Util::DevelopmentStage;
using VX::Util::VxDevelopmentStageHandler;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{
// Sets the stage from any text and returns the shared state to its start, so each test begins unset.
class TestStageHandler : public VxDevelopmentStageHandler
{
public:
    using VxDevelopmentStageHandler::setStage;

    // Both members have to be cleared: a text left over makes the next setStage() report, while an
    // empty one makes isRelease() report.
    static void reset()
    {
        m_stage_as_string.clear();
        m_stage = DevelopmentStage::Unknown;
    }
    static DevelopmentStage stage() { return m_stage; }
};

// Collects the renderings by format number, so one list comparison covers them all. For "beta" it
// gives beta, beta, BETA, Beta, Beta and, for format 5, an empty text.
std::vector<std::string> stageStrings(const VxDevelopmentStageHandler& handler)
{
    std::vector<std::string> texts;
    for (int format = 0; format <= 5; ++format)
        texts.push_back(handler.getStageString(format));
    return texts;
}

class VxDevelopmentStageHandlerTest : public testing::Test
{
protected:
    void SetUp() override { TestStageHandler::reset(); }
    void TearDown() override { TestStageHandler::reset(); }

    LogCapture m_capture;
};

// A raw literal, because the reported expression has quotation marks of its own. The match is by
// substring, so the padding before the colon counts too.
const char* const unknownStageReport =
    R"(Expression failed     : setEnumFromString() && "Unknown stage set as string. Check config variable.")";
} // namespace

TEST_F(VxDevelopmentStageHandlerTest, BuildStageIsRelease)
{
    // This temporary is gone before the reader below exists, so what the reader returns can only
    // come from the static state.
    VxDevelopmentStageHandler().setStage();

    const VxDevelopmentStageHandler reader;
    EXPECT_EQ(TestStageHandler::stage(), DevelopmentStage::Release);
    EXPECT_TRUE(reader.isRelease());
    EXPECT_THAT(stageStrings(reader), testing::ElementsAre("Release", "release", "RELEASE", "Release", "Release", ""));
    EXPECT_EQ(reader.getStageStringLowerCase(), "release");
    EXPECT_THAT(m_capture.messages(), IsEmpty());
}

TEST_F(VxDevelopmentStageHandlerTest, BetaIsNoRelease)
{
    TestStageHandler().setStage("beta");

    const VxDevelopmentStageHandler reader;
    EXPECT_EQ(TestStageHandler::stage(), DevelopmentStage::Beta);
    EXPECT_FALSE(reader.isRelease());
    EXPECT_EQ(" (" + reader.getStageString(VxDevelopmentStageHandler::UpperCase) + ")", " (BETA)");
    EXPECT_THAT(stageStrings(reader), testing::ElementsAre("beta", "beta", "BETA", "Beta", "Beta", ""));
}

TEST_F(VxDevelopmentStageHandlerTest, StagesParseIgnoringCase)
{
    struct Case
    {
        const char* text;
        DevelopmentStage stage;
        bool release;
    };
    // Release candidates count as releases, the two alpha stages do not.
    const Case cases[] = {
        {"PREALPHA", DevelopmentStage::PreAlpha, false}, {"alpha", DevelopmentStage::Alpha, false},
        {"rc1", DevelopmentStage::RC1, true},           {"rc2", DevelopmentStage::RC2, true},
        {"Rc3", DevelopmentStage::RC3, true},           {"RC4", DevelopmentStage::RC4, true},
        {"rELEASE", DevelopmentStage::Release, true},
    };
    for (const auto& c : cases)
    {
        // Without this reset the second case would find a text already set and log a report, and
        // the check for an empty log after the loop would fail.
        TestStageHandler::reset();
        TestStageHandler handler;
        handler.setStage(c.text);
        EXPECT_EQ(handler.stage(), c.stage) << c.text;
        EXPECT_EQ(handler.isRelease(), c.release) << c.text;
        EXPECT_EQ(handler.getStageString(VxDevelopmentStageHandler::EnumName),
                  VX::Util::getStageName(c.stage));
    }
    EXPECT_THAT(m_capture.messages(), IsEmpty());
}

TEST_F(VxDevelopmentStageHandlerTest, UnknownTextsReportThePostcondition)
{
    // "Unknown" is refused although the enum has that name, and "Releases" shows that a matching
    // beginning is not enough.
    for (const char* text : {"Gamma", "Unknown", "Releases", ""})
    {
        TestStageHandler::reset();
        // A report left from the previous text would otherwise satisfy the checks for this one.
        m_capture.clear();
        TestStageHandler handler;
        handler.setStage(text);
        EXPECT_EQ(handler.stage(), DevelopmentStage::Unknown) << text;
        EXPECT_TRUE(m_capture.contains(unknownStageReport)) << text;
        EXPECT_TRUE(m_capture.contains("VX::Util::VxDevelopmentStageHandler::setStage")) << text;
        EXPECT_FALSE(handler.isRelease()) << text;
        EXPECT_EQ(handler.getStageString(VxDevelopmentStageHandler::EnumName), "Unknown");
    }
}

TEST_F(VxDevelopmentStageHandlerTest, IsReleaseBeforeSetStageReportsAndAnswersFalse)
{
    EXPECT_FALSE(VxDevelopmentStageHandler().isRelease());
    EXPECT_TRUE(m_capture.contains("Expression failed     : m_stage_as_string.size() > 0"));
    EXPECT_TRUE(m_capture.contains("VX::Util::VxDevelopmentStageHandler::isRelease"));
    // The text formats stay empty while nothing is set, but format 4 follows the enum and so gives
    // "Unknown".
    EXPECT_THAT(stageStrings(VxDevelopmentStageHandler()), testing::ElementsAre("", "", "", "", "Unknown", ""));
}

TEST_F(VxDevelopmentStageHandlerTest, SecondSetStageReportsAndParsesAgain)
{
    TestStageHandler handler;
    handler.setStage("alpha");
    EXPECT_THAT(m_capture.messages(), IsEmpty());

    // The second call is reported but still carried out, so both stage and text are the new ones.
    handler.setStage("RC2");
    EXPECT_TRUE(m_capture.contains("Expression failed     : m_stage_as_string.size() == 0"));
    EXPECT_EQ(handler.stage(), DevelopmentStage::RC2);
    EXPECT_EQ(handler.getStageString(VxDevelopmentStageHandler::AsConfigured), "RC2");
}

TEST(DevelopmentStage, NamesOutsideTheTableAreEmpty)
{
    EXPECT_EQ(VX::Util::getStageName(DevelopmentStage::RC4), "RC4");
    EXPECT_EQ(VX::Util::getStageName(static_cast<DevelopmentStage>(9)), "");
    EXPECT_EQ(VX::Util::getStageName(static_cast<DevelopmentStage>(-1)), "");
}
