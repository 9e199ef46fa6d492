/*
 * HTML issue pages are generated from the fixture's project and checked as exact fragments, with
 * Python's HTML parser and with the tidy tool. A page joins the project header, the description
 * list and the issue list, which the tests also request one by one to look at a single part.
 * Settings and metadata are changed before a new writer is built, so each result shows the current
 * state. The checks cover filtering, units, the escaping of project texts, the choice of span for
 * long or preformatted texts, and a project that is busy in another thread.
 */
#include "Components/FileHandlers/VxIssueWriter.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "IssueListFixture.h"

#include <gmock/gmock.h>

using VX::FileHandling::VxIssueWriter;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace
{
// The UTF-8 bytes of the narrow no-break space placed between number and unit. It has to stay
// separate from the unit text: in a single literal, the 'c' of 'cm/s' would be read as another hex
// digit of the last escape.
const std::string issuePageNarrowBlank = "\xe2\x80\xaf";
const std::string issuePageMicrometre = "\xc2\xb5m";

class VxIssueWriterTest : public Quorvin::Test::IssueListFixture
{
protected:
    VxIssueWriter writer() const { return VxIssueWriter(*m_export, sources()); }

    // Writes the page and reads it back, so the checks see what reached the disk and not just the
    // generated text.
    std::string written()
    {
        const auto target = m_work.getChildFile("Issues.html");
        writer().write(target);
        return target.loadFileAsString().toStdString();
    }
};

TEST_F(VxIssueWriterTest, ThePageHoldsHeaderInformationAndOneTablePerParameterWithIssues)
{
    set(m_project->getMetadata().m_project_title, std::string("Night Ride"));
    set(m_project->getMetadata().m_project_number, std::string("Q-7"));
    set(m_general->m_studio_info, std::string("Room 1"));
    set(m_export->m_export_issue_depth, false);
    set(m_export->m_export_issue_land, false);
    // With a second side the test can show where one page ends and the next begins.
    m_project->addSide();
    addIssue(0, Parameter::Velocity, Level::Warning, 88200, 110250, 12.34);
    addIssue(0, Parameter::Velocity, Level::Notice, 0, 10, 30.0);
    addIssue(0, Parameter::Velocity, Level::Error, 44100, 66150, 20.26);
    // Land is deselected, so this error must not produce a table.
    addIssue(0, Parameter::Land, Level::Error, 0, 10);

    const auto page = written();
    EXPECT_THAT(page, StartsWith("<!DOCTYPE html>\n"));
    EXPECT_THAT(page, HasSubstr("<title>Night Ride</title>"));
    // The logo is the first element of the page, directly after its opening div.
    EXPECT_THAT(page, HasSubstr("</head>\n<body>\n<div class='page'>\n<svg "));
    EXPECT_THAT(page, HasSubstr("xmlns:xlink=\"http://www.w3.org/1999/xlink\""));
    EXPECT_THAT(page, HasSubstr("width=\"41pt\" height=\"41pt\" style=\"float:right\" viewBox=\"0 0 128 128\" "
                                "version=\"1.1\">\n<title>app_icon_128</title>"));
    EXPECT_THAT(page, HasSubstr("</svg>\n<h2>Night Ride</h2>\n<p><small>Quorvin Project Configuration v2.1.0</small></p>\n"
                                "<ul>\n<li><span class='key'>Studio Info</span><span class='value'>Room 1</span></li>\n"
                                "<li><span class='key'>Project Id</span><span class='value'>Q-7</span></li>\n"
                                "</ul>\n</div>\n"));

    const std::string velocityFix = "<br>Try reducing overall volume or reduce high frequency levels.</td>\n";
    // The error at 1 second precedes the warning at 2 seconds although it was added later. The two
    // levels differ in their symbol, and the warning's cell has a colour of its own. Width has no
    // issues but still shows its threshold, while the deselected parameters show their heading
    // alone.
    const std::string firstSide =
        "<div class='page'>\n<h2>Issues</h2>\nIssue Level: Warnings and Errors<br>\nIssue Sorting: Timestamp"
        "<h3>Side A</h3>\n<h4>Stylus Velocity</h4>\n Warning Threshold: 10 cm/s<br>\n<br>\n<table class='issue'>\n"
        "<tr>\n<th class='index'>#</th>\n<th class='title' colspan='2'>Description</th>\n"
        "<th class='timestamp'>Start</th>\n<th class='timestamp'>Duration</th>\n</tr>\n"
        "<tr class='issue'>\n<td class='index'>1</td>\n<td class ='issue'>&#128308;</td>"
        "<td class='issue'>Needle velocity reaches a peak value of 20.3" + issuePageNarrowBlank + "cm/s." + velocityFix
        + "<td class='timestamp'>00:01.000</td>\n<td class='timestamp'>00:00.500</td>\n</tr>\n"
        "<tr class='issue'>\n<td class='index'>2</td>\n<td class ='issue' style='color: #FFD700;'>&#128993;</td>"
        "<td class='issue'>Needle velocity reaches a peak value of 12.3" + issuePageNarrowBlank + "cm/s." + velocityFix
        + "<td class='timestamp'>00:02.000</td>\n<td class='timestamp'>00:00.500</td>\n</tr>\n"
        "<tr><td colspan='5'></td></tr></table>\n"
        "<h4>Groove Width: No Issues</h4>\n Warning Threshold: 25" + issuePageNarrowBlank + issuePageMicrometre
        + "<br>\n<br>\n<h4>Groove Depth: Not selected</h4>\n<h4>Land : Not selected</h4>\n"
          "<span class='footnote'>All time based values in format 'min:sec.ms'. </span>\n</div>\n";
    // The threshold has a narrow blank here and a plain one in the velocity section of Side A; the
    // comparison is exact, so both spellings count.
    const std::string secondSide = "<div class='page'>\n<h3>Side B</h3>\n<h4>Stylus Velocity: No Issues</h4>\n"
                                   " Warning Threshold: 10" + issuePageNarrowBlank + "cm/s<br>\n<br>\n";
    // The joined strings prove that the second page follows directly, without repeating the
    // 'Issues' heading or the level and sorting lines, unlike the CSV list.
    EXPECT_THAT(page, HasSubstr(firstSide + secondSide));
    EXPECT_THAT(page, EndsWith("</span>\n</div>\n</body>\n</html>\n"));

    set(m_general->m_display_units, VX::Data::VxDisplayUnits::Imperial);
    set(m_export->m_export_issue_width, false);
    set(m_export->m_export_issue_depth, true);
    addIssue(0, Parameter::Depth, Level::Warning, 0, 44100, 0.1);
    // Generated again after the change of units and selection: the depth of 0.1 mm now reads 3.9
    // mil, and width has become the deselected parameter.
    const auto list = writer().generateIssueList().toStdString();
    EXPECT_THAT(list, HasSubstr("<h4>Groove Depth</h4>\n Warning Threshold: 2.95" + issuePageNarrowBlank + "mil<br>\n"));
    EXPECT_THAT(list, HasSubstr("<td class ='issue' style='color: #FFD700;'>&#128993;</td><td class='issue'>Groove depth "
                                "reaches a peak value of 3.9" + issuePageNarrowBlank + "mil.<br>Try reducing stereo width"));
    EXPECT_THAT(list, HasSubstr("<h4>Groove Width: Not selected</h4>"));
}

TEST_F(VxIssueWriterTest, ProjectTextsStandAsTextAndThePagePassesTidy)
{
    // Project texts are typed by users, so markup in them must reach the reader as visible
    // characters and not as elements.
    const std::string title = "<script>alert(1)</script> & Co";
    set(m_project->getMetadata().m_project_title, title);
    set(m_project->getMetadata().m_project_artist, std::string("A<b>c"));
    set(m_project->getMetadata().m_project_comments, std::string(70, 'c') + "&");
    set(m_general->m_studio_info, std::string("<Studio & 'Co'>"));
    set(m_project->getSideRef(0).getMetadata().m_side_label, std::string("<i>A</i>"));
    // The two issues make the page contain tables, so that tidy checks their markup too.
    addIssue(0, Parameter::Width, Level::Warning, 0, 100, 0.02);
    addIssue(0, Parameter::Land, Level::Error, 0, 100);

    const auto target = m_work.getChildFile("Issues.html");
    writer().write(target);
    const auto page = target.loadFileAsString().toStdString();
    EXPECT_THAT(page, HasSubstr("<h2>&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co</h2>"));
    EXPECT_THAT(page, HasSubstr("<span class='value'>A&lt;b&gt;c</span>"));
    // This studio info begins with '<' and ends with '>', which selects the preformatted form; its
    // content is escaped nevertheless.
    EXPECT_THAT(page, HasSubstr("<li class='preformatted'><span class='key'>Studio Info</span>"
                                "<span class='preformatted'>&lt;Studio &amp; &#39;Co&#39;&gt;</span></li>"));
    EXPECT_THAT(page, HasSubstr("<h3>Side &lt;i&gt;A&lt;/i&gt;</h3>"));

    // The parser counts start tags and keeps the first text that follows each kind of tag.
    // setdefault ignores later ones, so 'h2' holds the project title and not the 'Issues' heading.
    // Character references are decoded before the text is handed over.
    const char* script = "import json, sys\n"
                         "from html.parser import HTMLParser\n"
                         "class Page(HTMLParser):\n"
                         "    def __init__(self):\n"
                         "        super().__init__()\n"
                         "        self.tags = []\n"
                         "        self.texts = {}\n"
                         "    def handle_starttag(self, tag, attrs):\n"
                         "        self.tags.append(tag)\n"
                         "    def handle_data(self, data):\n"
                         "        if self.tags:\n"
                         "            self.texts.setdefault(self.tags[-1], data)\n"
                         "page = Page()\n"
                         "page.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                         "print(json.dumps({'scripts': page.tags.count('script'), 'i': page.tags.count('i'),\n"
                         "                  'h2': page.texts.get('h2'), 'h3': page.texts.get('h3')}))\n";
    const auto parsed = juce::JSON::parse(python(script, target));
    // An unescaped title or side label would appear here as a real script or i element.
    EXPECT_EQ(static_cast<int>(parsed["scripts"]), 0);
    EXPECT_EQ(static_cast<int>(parsed["i"]), 0);
    EXPECT_EQ(parsed["h2"].toString().toStdString(), title);
    EXPECT_EQ(parsed["h3"].toString().toStdString(), "Side <i>A</i>");

    const auto tidy = AudioTestFiles::runTool({"tidy", "-e", "-q", target.getFullPathName()});
    // tidy exits with 1 for warnings and 2 for errors, so warnings are accepted.
    EXPECT_LT(tidy.exitCode, 2) << tidy.output;
    EXPECT_THAT(tidy.output, Not(HasSubstr("Error:"))) << tidy.output;
}

TEST_F(VxIssueWriterTest, LongCommentsAndPreformattedStudioInfoChooseTheirSpans)
{
    auto& metadata = m_project->getMetadata();
    // With no texts set, the list is empty but still present. The closing div belongs to the page
    // div that comes before the title.
    EXPECT_EQ(writer().generateParametersDescription().toStdString(), "<ul>\n</ul>\n</div>\n");

    struct StudioCase
    {
        const char* info;
        bool preformatted;
    };
    // A line break, or a text that both begins with '<' and ends with '>', leads to the
    // preformatted form. One bracket at either end is not enough, as the last two cases show.
    const StudioCase studioCases[] = {
        {"Room 1\nSecond floor", true}, {"<b>Room</b>", true}, {"Room <1>", false}, {"<Room 1", false}};
    for (const auto& entry : studioCases)
    {
        set(m_general->m_studio_info, std::string(entry.info));
        const auto part = writer().generateParametersDescription().toStdString();
        EXPECT_EQ(part.find("<li class='preformatted'><span class='key'>Studio Info</span><span class='preformatted'>")
                      != std::string::npos,
                  entry.preformatted)
            << entry.info;
        // Looking for both forms makes sure that the expected one is present and the other is
        // absent.
        EXPECT_EQ(part.find("<li><span class='key'>Studio Info</span><span class='value'>") != std::string::npos,
                  !entry.preformatted)
            << entry.info;
    }

    // Two bytes per character: the limit counts bytes, not characters.
    std::string seventyBytes;
    // 35 characters of two bytes give exactly 70 bytes, which still fit the plain value span; one
    // more byte makes 71 and switches to the comment block.
    for (int i = 0; i < 35; ++i)
        seventyBytes += "\xc3\xa9";
    set(metadata.m_project_comments, seventyBytes);
    EXPECT_THAT(writer().generateParametersDescription().toStdString(),
                HasSubstr("<li><span class='key'>Comments</span><span class='value'>" + seventyBytes + "</span></li>\n"));
    set(metadata.m_project_comments, seventyBytes + "x");
    EXPECT_THAT(writer().generateParametersDescription().toStdString(),
                HasSubstr("<li><span class='key'>Comments</span><span class='comment_block'>" + seventyBytes
                          + "x</span></li>\n"));
}

TEST_F(VxIssueWriterTest, ABusyProjectIsNoErrorAndWritesNothing)
{
    const auto target = m_work.getChildFile("Issues.html");
    // An earlier report is in place, so the test can tell an untouched file from one that was
    // emptied.
    ASSERT_TRUE(target.replaceWithText("old report"));
    Quorvin::Test::whileAnotherThreadWritesTheProject([&] {
        const auto html = writer();
        EXPECT_TRUE(html.generateProjectHeader().isEmpty());
        EXPECT_TRUE(html.generateParametersDescription().isEmpty());
        EXPECT_TRUE(html.generateIssueList().isEmpty());
        // Preset to true, so that the result must come from write itself.
        bool written = true;
        const auto error = raisedBy([&] { written = html.write(target); });
        EXPECT_EQ(error, nullptr);
        EXPECT_FALSE(written);
    });
    EXPECT_EQ(target.loadFileAsString(), "old report");
    // Once the other thread has finished, the same target is replaced normally, so the refusal
    // leaves nothing behind that blocks a later attempt.
    EXPECT_THAT(written(), StartsWith("<!DOCTYPE html>\n"));
}
} // namespace
