/*
 * Issue lists are generated as semicolon-separated text from a project prepared by the fixture,
 * then compared as whole documents, as fragments or as rows parsed by Python's csv module. The
 * tests change project metadata, export settings and issues first and build the writer afterwards,
 * so that a result reflects the current state. Rows pass through the level filter, the sorting and
 * the unit formatting of VxIssueListContent before they are numbered per parameter. The last test
 * covers a project locked by another thread and targets that cannot be written.
 */
#include "Components/FileHandlers/VxIssueCSVWriter.h"
#include "Components/FileHandlers/VxIssueListContent.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "IssueListFixture.h"

#include <gmock/gmock.h>

using VX::FileHandling::VxIssueCSVWriter;
using VX::FileHandling::VxIssueListContent;
using testing::HasSubstr;
using testing::Not;

namespace
{
namespace Units = VX::Util::Units;

class VxIssueCSVWriterTest : public Quorvin::Test::IssueListFixture
{
protected:
    // Built anew on each call, so a test can change the settings between two lists.
    VxIssueCSVWriter writer() const { return VxIssueCSVWriter(*m_export, sources()); }

    std::string list() const { return writer().generateIssueList().toStdString(); }
};

TEST_F(VxIssueCSVWriterTest, TheListHoldsProjectSidesSectionsAndNumberedIssuesInOrder)
{
    auto& metadata = m_project->getMetadata();
    set(metadata.m_project_title, std::string("Night Ride"));
    set(metadata.m_project_number, std::string("Q-7"));
    set(metadata.m_project_client, std::string("Label"));
    set(m_settings->m_analysis.m_stylus_velocity_warning_threshold, Units::centimeters_per_second_t(10.5));
    set(m_export->m_export_issue_depth, false);
    // The second side gets no issues and shows how the sections look when empty.
    m_project->addSide();

    // The two sample positions are start and end. At 44100 samples per second, 88200 to 110250
    // becomes a start of 00:02.000 and a duration of 00:00.500. The value 12.34 is shown as 12.3.
    addIssue(0, Parameter::Velocity, Level::Warning, 88200, 110250, 12.34);
    // Info, Notice and Undefined lie outside the 'Warnings and Errors' filter, so these rows must
    // be missing although their value of 30 exceeds the threshold.
    addIssue(0, Parameter::Velocity, Level::Info, 0, 10, 30.0);
    addIssue(0, Parameter::Velocity, Level::Notice, 10, 20, 30.0);
    addIssue(0, Parameter::Velocity, Level::Undefined, 20, 30, 30.0);
    // Added after the warning but earlier in time, so sorting by timestamp makes it number 1.
    addIssue(0, Parameter::Velocity, Level::Error, 44100, 66150, 20.26);
    // Depth is deselected above, so this issue must not appear.
    addIssue(0, Parameter::Depth, Level::Warning, 0, 100, 0.1);
    addIssue(0, Parameter::Land, Level::Warning, 22050, 22491, 0.0042);
    // A land of exactly zero gets the overcut sentence instead of a minimum value. It starts
    // before the warning, so it comes first, and numbering begins again at 1 for this parameter.
    addIssue(0, Parameter::Land, Level::Error, 0, 4410, 0.0);

    const auto target = m_work.getChildFile("Issues.csv");
    writer().write(target);

    const std::string velocityFix = "Try reducing overall volume or reduce high frequency levels.;";
    const std::string landFix = "Try increasing land or reduce groove width.;";
    // The CSV repeats the level and sorting lines ahead of each side.
    const std::string sideBlockStart = "Issue Level;Warnings and Errors;\nIssue Sorting;Timestamp;\n";
    const std::string emptyWidthAndDepth = "Groove Width - No Issues;\n Warning Threshold: 25 \xc2\xb5m;\n"
                                           "Groove Depth - Not selected;\n";
    // The velocity threshold of 10.5 appears as 10, because a half is rounded to the even
    // neighbour.
    const std::string expected =
        "Title;Night Ride;\nProject Id;Q-7;\nClient;Label;\n" + sideBlockStart + "Side A;\n"
        "Stylus Velocity;\n Warning Threshold: 10 cm/s;\n"
        "1;Error;Needle velocity reaches a peak value of 20.3 cm/s.;" + velocityFix + "00:01.000;00:00.500;\n"
        "2;Warning;Needle velocity reaches a peak value of 12.3 cm/s.;" + velocityFix + "00:02.000;00:00.500;\n"
        + emptyWidthAndDepth + "Land;\n Warning Threshold: 10 \xc2\xb5m;\n"
        "1;Error;Land between grooves reaches zero, resulting in an overcut.;" + landFix + "00:00.000;00:00.100;\n"
        "2;Warning;Land between grooves reaches a minimum value of 4.2 \xc2\xb5m.;" + landFix + "00:00.500;00:00.010;\n"
        + sideBlockStart + "Side B;\nStylus Velocity - No Issues;\n Warning Threshold: 10 cm/s;\n" + emptyWidthAndDepth
        + "Land - No Issues;\n Warning Threshold: 10 \xc2\xb5m;\n";
    EXPECT_EQ(target.loadFileAsString().toStdString(), expected);

    // Written again, the file is replaced, not appended to.
    writer().write(target);
    EXPECT_EQ(target.loadFileAsString().toStdString(), expected);
}

TEST_F(VxIssueCSVWriterTest, FilterAndSortingChooseTheRowsAndTheirOrder)
{
    // The last two arguments are the value and the relevance. The later issue has the higher
    // relevance, so the two sort orders give opposite results.
    addIssue(0, Parameter::Velocity, Level::Warning, 300, 400, 11.0, 5.0);
    addIssue(0, Parameter::Velocity, Level::Warning, 100, 200, 12.0, 1.0);
    addIssue(0, Parameter::Width, Level::Error, 500, 600, -0.01, 2.0);

    struct FilterCase
    {
        VX::Data::VxIssueFilter filter;
        VX::Data::VxIssueSorting sorting;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // By timestamp the issue at sample 100 with 12.0 cm/s leads; by relevance the one with 5.0 and
    // 11.0 cm/s does. The absent text 'Warning;' includes the semicolon because the threshold
    // lines contain the word 'Warning' even when no warning is listed.
    const FilterCase cases[] = {
        {VX::Data::VxIssueFilter::ErrorsOnly, VX::Data::VxIssueSorting::Timestamp,
         {"Issue Level;Errors only;\n", "Stylus Velocity - No Issues;\n Warning Threshold: 10 cm/s;\n",
          "Groove Width;\n Warning Threshold: 25 \xc2\xb5m;\n1;Error;Groove width falls below zero"},
         {"Warning;"}},
        {VX::Data::VxIssueFilter::WarningsOnly, VX::Data::VxIssueSorting::Timestamp,
         {"Issue Level;Warnings only;\n", "1;Warning;Needle velocity reaches a peak value of 12.0 cm/s.",
          "2;Warning;Needle velocity reaches a peak value of 11.0 cm/s.", "Groove Width - No Issues;\n"},
         {"Error;"}},
        {VX::Data::VxIssueFilter::WarningsAndErrors, VX::Data::VxIssueSorting::Relevance,
         {"Issue Sorting;Relevance;\n", "1;Warning;Needle velocity reaches a peak value of 11.0 cm/s.",
          "2;Warning;Needle velocity reaches a peak value of 12.0 cm/s.", "1;Error;Groove width falls"},
         {"Stylus Velocity - No Issues", "Groove Width - No Issues"}},
    };
    for (const auto& entry : cases)
    {
        set(m_export->m_issue_level_filter, entry.filter);
        set(m_export->m_issue_sorting, entry.sorting);
        const auto text = list();
        for (const auto& part : entry.present)
            EXPECT_THAT(text, HasSubstr(part)) << static_cast<int>(entry.filter);
        for (const auto& part : entry.absent)
            EXPECT_THAT(text, Not(HasSubstr(part))) << static_cast<int>(entry.filter);
    }

    // A deselected parameter shows only its line, whatever issues it has.
    set(m_export->m_export_issue_velocity, false);
    // The settings of the last case still apply, so the width section follows directly, with no
    // threshold or rows for velocity.
    EXPECT_THAT(list(), HasSubstr("Side A;\nStylus Velocity - Not selected;\nGroove Width;\n"));
}

TEST_F(VxIssueCSVWriterTest, NumbersFollowTheDisplayUnits)
{
    struct FormatCase
    {
        Parameter parameter;
        bool metric;
        double stored;
        const char* value;
        const char* threshold;
    };
    // Lengths are stored in millimetres: 0.025 is 25 µm, or 0.025 / 0.0254 = 0.98 mil. Values take
    // one decimal; thresholds take none in metric units and two in mil. The pairs 62.5 to 62 and
    // 63.5 to 64 pin rounding of halves to even. Velocity stays in cm/s under both settings and
    // keeps whole-number thresholds.
    const FormatCase cases[] = {
        {Parameter::Width, true, 0.025, "25.0 \xc2\xb5m", "25 \xc2\xb5m"},
        {Parameter::Width, false, 0.025, "1.0 mil", "0.98 mil"},
        {Parameter::Depth, true, 0.0625, "62.5 \xc2\xb5m", "62 \xc2\xb5m"},
        {Parameter::Depth, true, 0.0635, "63.5 \xc2\xb5m", "64 \xc2\xb5m"},
        {Parameter::Land, false, 0.0508, "2.0 mil", "2.00 mil"},
        {Parameter::Land, true, -0.0123, "-12.3 \xc2\xb5m", "-12 \xc2\xb5m"},
        {Parameter::Velocity, true, 10.5, "10.5 cm/s", "10 cm/s"},
        {Parameter::Velocity, false, 11.5, "11.5 cm/s", "12 cm/s"},
        {Parameter::Velocity, true, 9.96, "10.0 cm/s", "10 cm/s"},
    };
    for (const auto& entry : cases)
    {
        const VxIssueListContent content(*m_export, entry.metric, " ");
        EXPECT_EQ(content.formatValue(entry.parameter, entry.stored).toStdString(), entry.value) << entry.stored;
        EXPECT_EQ(content.formatThreshold(entry.parameter, entry.stored, " ").toStdString(), entry.threshold)
            << entry.stored;
    }

    set(m_general->m_display_units, VX::Data::VxDisplayUnits::Imperial);
    // 0.1 mm divided by 0.0254 is 3.94, shown as 3.9 mil, so the display setting reaches the
    // complete list and not just the formatting functions.
    addIssue(0, Parameter::Depth, Level::Warning, 0, 44100, 0.1);
    EXPECT_THAT(list(), HasSubstr("Groove Depth;\n Warning Threshold: 2.95 mil;\n"
                                  "1;Warning;Groove depth reaches a peak value of 3.9 mil.;"));
}

TEST_F(VxIssueCSVWriterTest, TextsWithSeparatorsQuotesOrLineBreaksStayOneCell)
{
    auto& metadata = m_project->getMetadata();
    // The texts combine the separator, quotes and both kinds of line break, any of which would
    // split or damage an unquoted cell.
    const std::string title = "Live; at \"Home\"";
    const std::string comment = "line one;\nline \"two\"\r\nend";
    set(metadata.m_project_title, title);
    set(metadata.m_project_comments, comment);
    set(m_project->getSideRef(0).getMetadata().m_side_label, std::string("A;1"));
    const auto target = m_work.getChildFile("Issues.csv");
    writer().write(target);

    // newline='' keeps the line breaks inside cells as they were written, and JSON carries them
    // through the program's output intact.
    const char* script = "import csv, json, sys\n"
                         "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                         "    rows = list(csv.reader(f, delimiter=';'))\n"
                         "print(json.dumps(rows[:3]))\n";
    const auto rows = juce::JSON::parse(python(script, target));
    ASSERT_TRUE(rows.isArray()) << python(script, target);
    // The rows are indexed below, so a shorter result has to end the test here.
    ASSERT_EQ(rows.size(), 3);
    const auto row = [&](int index) {
        std::vector<std::string> cells;
        for (const auto& cell : *rows[index].getArray())
            cells.push_back(cell.toString().toStdString());
        return cells;
    };
    // The third cell is empty because each line ends with a separator.
    EXPECT_EQ(row(0), (std::vector<std::string>{"Title", title, ""}));
    EXPECT_EQ(row(1), (std::vector<std::string>{"Comments", comment, ""}));
    EXPECT_EQ(row(2), (std::vector<std::string>{"Issue Level", "Warnings and Errors", ""}));
    // A side heading is quoted as well when its label contains the separator.
    EXPECT_THAT(target.loadFileAsString().toStdString(), HasSubstr("\n\"Side A;1\";\n"));

    set(metadata.m_project_title, std::string());
    set(metadata.m_project_comments, std::string());
    // The title line stays even when the title is empty, whereas an empty comment drops its line.
    EXPECT_EQ(writer().generateProjectHeader().toStdString(), "Title;\n");
    EXPECT_EQ(writer().generateParametersDescription().toStdString(), "");
}

TEST_F(VxIssueCSVWriterTest, ABusyProjectWritesNothingAndAnUnwritableTargetRaises)
{
    const auto target = m_work.getChildFile("Issues.csv");
    Quorvin::Test::whileAnotherThreadWritesTheProject([&] {
        // While the other thread holds the project, the generators return empty text and write
        // returns false without raising an error.
        const auto csv = writer();
        EXPECT_TRUE(csv.generateProjectHeader().isEmpty());
        EXPECT_TRUE(csv.generateParametersDescription().isEmpty());
        EXPECT_TRUE(csv.generateIssueList().isEmpty());
        // Starts as true so that the false checked below must come from write.
        bool written = true;
        const auto error = raisedBy([&] { written = csv.write(target); });
        EXPECT_EQ(error, nullptr);
        EXPECT_FALSE(written);
    });
    EXPECT_FALSE(target.exists());
    // The wildcards on both sides also catch a temporary file whose name contains that of the
    // target.
    EXPECT_EQ(m_work.findChildFiles(juce::File::findFilesAndDirectories, false, "*Issues*").size(), 0);

    // The missing folder is not created, so opening the output fails.
    const auto unreachable = m_work.getChildFile("missing").getChildFile("Issues.csv");
    const auto openError = raisedBy([&] { writer().write(unreachable); });
    ASSERT_NE(openError, nullptr);
    EXPECT_EQ(openError->getErrorCode(), VX::ErrorHandling::ErrorCode::File::Open);

    // A folder in the target's place cannot be replaced: the write fails, and the folder stays.
    const auto occupied = m_work.getChildFile("occupied.csv");
    // Creating the file also creates the folder around it. Its content shows afterwards whether
    // the failed write touched the folder.
    ASSERT_TRUE(occupied.getChildFile("kept").create().wasOk());
    const auto writeError = raisedBy([&] { writer().write(occupied); });
    ASSERT_NE(writeError, nullptr);
    EXPECT_EQ(writeError->getErrorCode(), VX::ErrorHandling::ErrorCode::File::Write);
    EXPECT_EQ(writeError->getPublicText(), "Error writing file: " + occupied.getFullPathName().toStdString()
                                               + "\nThe system reported: Is a directory");
    EXPECT_TRUE(occupied.getChildFile("kept").existsAsFile());
}
} // namespace
