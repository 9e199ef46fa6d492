/*
 * Checks the HTML cut sheet: how numbers are rounded and given units, how user text is escaped,
 * which sections and rows appear, and how the page reaches the disk. The fixture builds a project,
 * project settings and general settings anew for a test, and writer() passes them to a writer. A
 * test changes that data, generates one part or a whole page, and looks for literal fragments of
 * markup, so a change to the tags, classes or line breaks of the output has to be matched here.
 * Track lengths are given in samples and the rate is fixed at 44100, which makes the expected
 * times whole seconds.
 */
#include "AudioTestFiles.h"
#include "Components/FileHandlers/VxCutSheetWriter.h"
#include "Components/FileHandlers/VxHTMLGenerator.h"
#include "Components/ProjectData/ApplicationSettings/VxGeneralSettings.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Source/Components/ProjectData/ProjectDataFixture.h"
#include "Support/ProjectLockHolder.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <gmock/gmock.h>

#include <optional>

using VX::FileHandling::VxCutSheetQuantity;
using VX::FileHandling::VxCutSheetWriter;
using VX::FileHandling::VxHTMLGenerator;
using testing::HasSubstr;
using testing::Not;
namespace ChangeOrigin = Ostrel::Typewrapper::ChangeOrigin;
namespace NotificationOptions = Ostrel::Typewrapper::NotificationOptions;

namespace
{
// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper: the
// calling test is marked as failed but runs on.
template <typename Item, typename Value>
void setItem(Item& item, Value value)
{
    ASSERT_TRUE(item.set(value, NotificationOptions::None, ChangeOrigin::Setter));
}

class VxCutSheetWriterTest : public Quorvin::Test::ProjectDataFixture
{
protected:
    // If the rate is refused, the assertion leaves here with the three objects still empty.
    // GoogleTest then skips the test body, so nothing dereferences them.
    void SetUp() override
    {
        ProjectDataFixture::SetUp();
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        m_project.emplace();
        m_settings.emplace();
        m_general.emplace();
    }

    // Undoes SetUp in reverse: the data goes while the sample rate is still set, and the base
    // fixture comes last. This also runs after a failed SetUp, where resetting an empty optional
    // does nothing.
    void TearDown() override
    {
        m_general.reset();
        m_settings.reset();
        m_project.reset();
        VX::Lifecycle::clearProjectSampleRate();
        ProjectDataFixture::TearDown();
    }

    // Dereferences the three optionals, so it may be called only between SetUp and TearDown. With
    // metric false the lengths come in mil, inches and lines per inch; with tracks false the page
    // has no track table.
    VxCutSheetWriter writer(bool metric = true, bool tracks = true) const
    {
        return VxCutSheetWriter(metric, tracks, {*m_project, *m_settings, *m_general});
    }

    VX::Data::VxLayoutSettings& layout() { return m_settings->m_layout; }

    // Optional so that construction waits for SetUp: plain members would be built with the fixture
    // itself, before the base set-up and before the sample rate is known.
    std::optional<VX::Data::VxProjectData> m_project;
    std::optional<VX::Data::VxProjectSettings> m_settings;
    std::optional<VX::Data::VxGeneralSettings> m_general;
};

struct QuantityCase
{
    VxCutSheetQuantity quantity;
    // In millimetres for widths, diameters and pitches, whichever units are shown: 0.05 becomes 50
    // µm, or 0.05 / 25.4 * 1000 = 1.97 mil.
    double stored;
    bool metric;
    const char* value;
    const char* unit;
};

TEST_F(VxCutSheetWriterTest, NumbersShowInTheirUnitsFormats)
{
    // Pitch turns into its reciprocal outside metric: 25.4 / 1.2 = 21.2 lines per inch. Metric
    // widths and revolutions drop a zero decimal (50, 3) but keep a real one (62.5, 2.5), while
    // diameters keep theirs (292.0). Sensitivity and offset carry a plus sign above zero, and zero
    // has none. The offset 1.25 is exact in binary, hence a true tie, and must round to the even
    // digit: +1.2, not +1.3.
    const QuantityCase cases[] = {
        {VxCutSheetQuantity::Width, 0.05, true, "50", "\xc2\xb5m"},
        {VxCutSheetQuantity::Width, 0.0625, true, "62.5", "\xc2\xb5m"},
        {VxCutSheetQuantity::Width, 0.05, false, "1.97", "mil"},
        {VxCutSheetQuantity::Diameter, 292.0, true, "292.0", "mm"},
        {VxCutSheetQuantity::Diameter, 292.1, false, "11.500", "in"},
        {VxCutSheetQuantity::Pitch, 1.2, true, "1.2", "mm"},
        {VxCutSheetQuantity::Pitch, 1.2, false, "21.2", "lpi"},
        {VxCutSheetQuantity::Sensitivity, -6.0, true, "-6.0", "dBFS"},
        {VxCutSheetQuantity::Sensitivity, 3.0, false, "+3.0", "dBFS"},
        {VxCutSheetQuantity::Sensitivity, 0.0, true, "0.0", "dBFS"},
        {VxCutSheetQuantity::Velocity, 7.0, false, "7.00", "cm/s"},
        {VxCutSheetQuantity::Offset, 1.25, true, "+1.2", "dB"},
        {VxCutSheetQuantity::Offset, -0.5, true, "-0.5", "dB"},
        {VxCutSheetQuantity::Time, 2.0, true, "2.0", "s"},
        {VxCutSheetQuantity::Revolutions, 2.5, false, "2.5", "revs"},
        {VxCutSheetQuantity::Revolutions, 3.0, true, "3", "revs"},
    };
    for (const auto& entry : cases)
    {
        const auto shown = VxCutSheetWriter::format(entry.quantity, entry.stored, entry.metric);
        EXPECT_EQ(shown.value.toStdString(), entry.value) << static_cast<int>(entry.quantity) << " " << entry.stored;
        EXPECT_EQ(shown.unit.toStdString(), entry.unit) << static_cast<int>(entry.quantity) << " " << entry.stored;
    }
}

TEST_F(VxCutSheetWriterTest, UserTextsStandAsTextAndThePagePassesTidy)
{
    auto& metadata = m_project->getMetadata();
    setItem(metadata.m_project_title, std::string("Tom & \"Jerry's\" <Live>"));
    setItem(metadata.m_project_artist, std::string("A<b>c"));
    setItem(m_general->m_studio_info, std::string("<Studio & Co>"));
    // A new project already has a side, so the tests here use side 0 without adding one.
    auto& side = m_project->getSideRef(0);
    side.addTrack(track("<script>alert(1)</script> & Co", 44100));
    side.addTrack(track("Second", 88200));

    const auto target = m_work.getChildFile("Cut Sheet.html");
    writer().write(target);
    const auto page = target.loadFileAsString().toStdString();

    EXPECT_THAT(page, HasSubstr("<td class='title'>&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co</td>"));
    EXPECT_THAT(page, HasSubstr("<title>Tom &amp; &quot;Jerry&#39;s&quot; &lt;Live&gt;</title>"));
    EXPECT_THAT(page, HasSubstr("<span class='value'>A&lt;b&gt;c</span>"));
    // One line of studio info gets the preformatted row here, whereas the plain "Room 1" of the
    // header test gets an ordinary row.
    EXPECT_THAT(page, HasSubstr("<li class='preformatted'><span class='key'>Studio Info</span>"
                                "<span class='preformatted'>&lt;Studio &amp; Co&gt;</span></li>"));
    // Searches the whole page, so it also fails if the title is written raw in some second place,
    // or if the page gets a script element of its own.
    EXPECT_THAT(page, Not(HasSubstr("<script>")));

    // Needs the tidy program on the machine. It exits with 1 for warnings and 2 for errors, so
    // warnings are accepted.
    const auto tidy = AudioTestFiles::runTool({"tidy", "-e", "-q", target.getFullPathName()});
    EXPECT_LT(tidy.exitCode, 2) << tidy.output;
    EXPECT_THAT(tidy.output, Not(HasSubstr("Error:"))) << tidy.output;
}

TEST_F(VxCutSheetWriterTest, TrackRowsRunBackToBackAndEndWithTheSideTotal)
{
    auto& side = m_project->getSideRef(0);
    side.addTrack(track("One", 44100));
    side.addTrack(track("Two", 88200));

    const auto list = writer().generateTracksList().toStdString();
    EXPECT_THAT(list, HasSubstr("<h3>A</h3>\n<table class='tracks'>\n<tr>\n<th class='index'>#</th>\n"
                                "<th class='title'>Title</th>\n<th class='timestamp'>Start</th>\n"));
    // The time columns are start, end and length. 44100 samples last 1 s and 88200 last 2 s, so
    // the second track runs from 1 s to 3 s and the total is 3 s.
    EXPECT_THAT(list, HasSubstr("<td class='index'>1</td>\n<td class='title'>One</td>\n"
                                "<td class='timestamp'>00:00.000</td>\n<td class='timestamp'>00:01.000</td>\n"
                                "<td class='timestamp'>00:01.000</td>\n</tr>\n"));
    EXPECT_THAT(list, HasSubstr("<td class='index'>2</td>\n<td class='title'>Two</td>\n"
                                "<td class='timestamp'>00:01.000</td>\n<td class='timestamp'>00:03.000</td>\n"
                                "<td class='timestamp'>00:02.000</td>\n</tr>\n"));
    EXPECT_THAT(list, HasSubstr("<td class='summary'>Total</td><td class='timestamp'>00:03.000</td>\n</tr>\n"
                                "</table>\n"));

    const auto target = m_work.getChildFile("no-tracks.html");
    writer(true, false).write(target);
    EXPECT_THAT(target.loadFileAsString().toStdString(), Not(HasSubstr("<table")));
}

TEST_F(VxCutSheetWriterTest, SectionsFollowThePitchComputerAndTheChoices)
{
    auto& lathe = layout().m_lathe;
    auto& record = layout().m_record;
    setItem(lathe.m_pitch_computer, VX::Data::VxPitchComputer::VMS80);
    setItem(layout().m_pitch_control.m_automation_enabled, false);
    setItem(lathe.m_velocity_calibration, VX::Data::VxVelocityCalibration::DIN);
    auto part = writer().generateParametersDescription().toStdString();
    EXPECT_THAT(part, HasSubstr("<h3>Pitch and Depth Control</h3>\n<ul>\n<li><span class='key'>"));
    EXPECT_THAT(part, HasSubstr("<span class='value'>NO</span></li>\n</ul>\n<h3>Lead In</h3>"))
        << "with automation off the section holds the automation row alone";
    // The velocity row depends on the calibration: it is absent with DIN and appears below once
    // the calibration is Custom.
    EXPECT_THAT(part, Not(HasSubstr("<span class='unit'>cm/s</span>")));
    EXPECT_THAT(part, Not(HasSubstr("<ul>\n<ul>")));
    EXPECT_THAT(part, HasSubstr("<span class='unit'>\xc2\xb5m</span><span class='value'>50</span>"));

    setItem(lathe.m_velocity_calibration, VX::Data::VxVelocityCalibration::Custom);
    setItem(record.m_record_layout, VX::Data::VxRecordLayout::Custom);
    part = writer(false).generateParametersDescription().toStdString();
    EXPECT_THAT(part, HasSubstr("<ul>\n<li><span class='key'>"));
    EXPECT_THAT(part, HasSubstr("<span class='unit'>cm/s</span>"));
    // Counts the rows shown in inches, restarting one character past each hit. With the custom
    // record layout there must be exactly four.
    int diameterRows = 0;
    for (auto at = part.find("<span class='unit'>in</span>"); at != std::string::npos;
         at = part.find("<span class='unit'>in</span>", at + 1))
        ++diameterRows;
    EXPECT_EQ(diameterRows, 4);
    EXPECT_THAT(part, HasSubstr("<span class='unit'>mil</span><span class='value'>1.97</span>"));

    // The settings offer no other computer than these three.
    for (auto computer : {VX::Data::VxPitchComputer::ComingSoon})
    {
        setItem(lathe.m_pitch_computer, computer);
        part = writer().generateParametersDescription().toStdString();
        const auto recordAt = part.find("<h3>Record</h3>");
        // Must stop the test here: npos + 1 wraps to 0, and the next search would then start at
        // the top of the text.
        ASSERT_NE(recordAt, std::string::npos);
        // Starting one character on skips the Record heading itself, so any hit would be a later
        // section. Record has to be the last one for this computer.
        EXPECT_EQ(part.find("<h3>", recordAt + 1), std::string::npos) << static_cast<int>(computer);
        EXPECT_THAT(part, testing::EndsWith("</ul>\n<hr>\n"));
    }

    // The custom layout, the custom calibration and the disabled automation from above still
    // apply; only the computer changes.
    setItem(lathe.m_pitch_computer, VX::Data::VxPitchComputer::Pitch18);
    part = writer().generateParametersDescription().toStdString();
    EXPECT_THAT(part, HasSubstr("<h3>Advanced</h3>"));
    EXPECT_THAT(part, HasSubstr("<span class='key'>Marker Pitch</span><span class='unit'>mm</span>"
                                "<span class='value'>1.2</span>"));
}

TEST_F(VxCutSheetWriterTest, LongCommentsAndMultiLineStudioInfoLeaveThePlainRows)
{
    auto& metadata = m_project->getMetadata();
    // Seventy characters is the longest comment tried that stays in its row. The "&" added below
    // makes 71, which moves the text to a block after the closed list, still escaped.
    const std::string seventy(70, 'c');
    setItem(metadata.m_project_comments, seventy);
    setItem(m_general->m_studio_info, std::string("Room 1"));
    auto header = writer().generateProjectHeader().toStdString();
    EXPECT_THAT(header, HasSubstr("<li><span class='key'>Comments</span><span class='value'>" + seventy));
    EXPECT_THAT(header, Not(HasSubstr("comment_block")));
    EXPECT_THAT(header, HasSubstr("<li><span class='key'>Studio Info</span><span class='value'>Room 1</span></li>"));

    setItem(metadata.m_project_comments, seventy + "&");
    setItem(m_general->m_studio_info, std::string("Room 1\nSecond floor"));
    header = writer().generateProjectHeader().toStdString();
    EXPECT_THAT(header, HasSubstr("<li><span class='key'>Comments</span></li>\n</ul>\n"
                                  "<span class='comment_block'>" + seventy + "&amp;</span></div>\n"));
    EXPECT_THAT(header, HasSubstr("<li class='preformatted'><span class='key'>Studio Info</span>"));
}

TEST_F(VxCutSheetWriterTest, AnExistingFileIsReplacedAndAnUnopenableOneRaisesFileOpen)
{
    const auto target = m_work.getChildFile("Cut Sheet.html");
    // 180000 characters of old text, meant to outlast the new page: writing over it without
    // truncating would leave a tail, which the checks on the ending and on "old page" would catch.
    ASSERT_TRUE(target.replaceWithText(juce::String::repeatedString("old page ", 20000)));
    writer().write(target);
    const auto page = target.loadFileAsString();
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>\n"));
    EXPECT_TRUE(page.endsWith("</body>\n</html>\n"));
    EXPECT_FALSE(page.contains("old page"));

    // The parent folder does not exist, and write must raise an error instead of creating it. The
    // expected system message is the POSIX wording for a missing path.
    const auto unreachable = m_work.getChildFile("missing").getChildFile("Cut Sheet.html");
    std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> error;
    try
    {
        writer().write(unreachable);
    }
    catch (const VX::ErrorHandling::VxError& raised)
    {
        error = raised.getErrorData();
    }
    // Still null if write raised nothing, so this has to stop the test before the error is
    // dereferenced.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getErrorCode(), VX::ErrorHandling::ErrorCode::File::Open);
    EXPECT_EQ(error->getPublicText(), "File opening error: " + unreachable.getFullPathName().toStdString()
                                          + "\nThe system reported: No such file or directory");
    EXPECT_FALSE(unreachable.existsAsFile());
}

TEST_F(VxCutSheetWriterTest, PartsAreEmptyWhileAnotherThreadWritesTheProject)
{
    m_project->getSideRef(0).addTrack(track("One", 44100));
    // Holds the write lock until reset() below. Meanwhile the generators must return empty text
    // rather than throw.
    std::optional<Quorvin::Test::ProjectLockHolder> holder(std::in_place, VX::ProjectHandling::LockFlags::AccessWrite);
    // The same writer serves before and after the release, which shows that an empty result is not
    // remembered.
    const auto cutSheet = writer();
    EXPECT_TRUE(VxHTMLGenerator::begin_html(m_project->getMetadata()).isEmpty());
    EXPECT_TRUE(cutSheet.generateProjectHeader().isEmpty());
    EXPECT_TRUE(cutSheet.generateParametersDescription().isEmpty());
    EXPECT_TRUE(cutSheet.generateTracksList().isEmpty());
    holder.reset();
    EXPECT_TRUE(VxHTMLGenerator::begin_html(m_project->getMetadata()).startsWith("<!DOCTYPE html>\n<html"));
    EXPECT_FALSE(cutSheet.generateTracksList().isEmpty());
}
} // namespace
