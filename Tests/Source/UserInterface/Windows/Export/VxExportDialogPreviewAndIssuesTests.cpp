/*
 * Drives the preview page and the issue list page of the project export dialog as a user would,
 * then checks the files, messages and stored settings that come out. A test adds tracks and issues
 * to a side, fills that side's preview buffer, changes the page's own copy of the settings and
 * clicks Export; the results are read back from m_out, mostly through command line tools such as
 * flac, soxi, python3 and tidy. Tracks have to be added before the preview is made, because its
 * length is taken from the side's sample count. Each further export in a test goes into a new
 * folder, "Album", then "Album 2", as long as the earlier one still exists.
 */
#include "UserInterface/Windows/Export/ExportFixture.h"

#include "Support/BusyNoticeRecorder.h"
#include "Support/PumpMessages.h"

#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "UserInterface/Windows/Export/VxExportDialog.h"
#include "UserInterface/Windows/Export/VxExportDialogAnalogPreview.h"
#include "UserInterface/Windows/Export/VxExportDialogIssues.h"
#include "Support/SmallDisk.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gmock/gmock.h>

using testing::ElementsAre;
using VX::Data::VxExportAudioFormat;
using VX::UI::VxExportDialogAnalogPreview;
using VX::UI::VxExportDialogIssues;

namespace
{
class VxExportPreviewAndIssuesTest : public Quorvin::Test::ExportFixture
{
protected:
    // Static, so that the lambdas in the table of refused previews can call it without capturing
    // the fixture.
    static VX::ProjectHandling::VxIProjectState& state()
    {
        return *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    }

    // The side's preview: a sox-made sine as long as its tracks, marked as computed. Answers the file.
    juce::File makePreview(int sideIndex, int frequency = 1500)
    {
        auto& side = data().getSideRef(sideIndex);
        // The length comes from the side's metadata, so a preview made before the last track is
        // added would be too short for the export.
        const int count = side.getMetadata().m_audio_sample_count.get();
        const auto file = soxTrackFile("preview" + juce::String(sideIndex), count, frequency);
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
        EXPECT_NE(reader, nullptr);
        // The buffer needs its two channels and its full length before the read, which fills
        // existing storage and does not grow it.
        side.getPreviewAudio().setSize(2, count);
        reader->read(&side.getPreviewAudio(), 0, count, 0, true, true);
        // The flag belongs to the project and not to one side, so a single call marks the previews
        // of both sides as present.
        state().addFlag(VX::ProjectHandling::VxProjectStateFlag::HasPreviewData);
        return file;
    }

    // Builds a fresh page for one export and drops it on return. Only the page's copy of the
    // settings is changed here, so the project's stored settings play no part in the three values
    // given.
    void exportPreview(VxExportAudioFormat format, bool merge, bool includeIssues = false)
    {
        VxExportDialogAnalogPreview page;
        settle();
        page.getSettingsCopy().m_export_audio_format.assign(format);
        page.getSettingsCopy().m_export_merge_tracks.assign(merge);
        page.getSettingsCopy().m_export_include_issues.assign(includeIssues);
        click(page.getExportButton());
    }

    // Works like exportPreview, but for the issue page; the format is likewise set on the page's
    // copy and reaches the project only through the export itself.
    void exportIssues(VX::Data::VxExportIssueFormat format)
    {
        VxExportDialogIssues page;
        settle();
        page.getSettingsCopy().m_export_issue_format.assign(format);
        click(page.getExportButton());
    }
};

TEST_F(VxExportPreviewAndIssuesTest, ThePreviewIsCopiedPerSideWithMarkersOrSplitAtTheTrackBoundaries)
{
    addTrack(0, "Intro", 4800);
    addTrack(0, "Song", 7200);
    // The issue's range includes both ends: 300 to 349 is 50 samples, which the cue below shows as
    // "300+50". The limit of 0.05 mm is 0.05 / 0.0254 = 1.97 mil, shown rounded as "2.0 mil".
    addIssue(data().getSideRef(0), VX::Data::VxAnalysisParameter::Depth, VX::Data::VxIssueLevel::Warning, 300, 349,
             0.05);
    settings().m_general.m_display_units.assign(VX::Data::VxDisplayUnits::Imperial);
    const auto expected = rawSamples(makePreview(0));
    // 4800 + 7200 samples, 2 channels and 3 bytes each make 72000 bytes. Checking the size first
    // keeps the later comparisons from passing on two empty results.
    ASSERT_EQ(expected.size(), 12000u * 2 * 3);

    exportPreview(VxExportAudioFormat::FLAC, true);
    const auto flac = m_out.getChildFile("Album").getChildFile("Preview - Side A.flac");
    EXPECT_THAT(childNames(m_out.getChildFile("Album")), ElementsAre("Preview - Side A.flac"));
    // With -s flac prints nothing but errors, so empty output means that its test decode went
    // through.
    EXPECT_EQ(run({"flac", "-s", "-t", flac.getFullPathName()}, true), "");
    EXPECT_TRUE(rawSamples(flac) == expected);
    closeAlertWindows();

    exportPreview(VxExportAudioFormat::WAV24, true, true);
    const auto wav = m_out.getChildFile("Album 2").getChildFile("Preview - Side A.wav");
    EXPECT_TRUE(rawSamples(wav) == expected);
    // Track markers come first, then issues, so the issue at 300 follows the track at 4800: the
    // list is not sorted by position. "Song" starts at 4800, the length of "Intro".
    EXPECT_THAT(cues(wav), ElementsAre("0:Intro", "4800:Song", "300+50:Warning: Depth > 2.0 mil"));
    closeAlertWindows();

    exportPreview(VxExportAudioFormat::WAV24, false);
    const auto folder = m_out.getChildFile("Album 3");
    EXPECT_THAT(childNames(folder), ElementsAre("Preview - Side A - 01 - Intro.wav", "Preview - Side A - 02 - Song.wav"));
    const auto intro = folder.getChildFile("Preview - Side A - 01 - Intro.wav");
    const auto song = folder.getChildFile("Preview - Side A - 02 - Song.wav");
    EXPECT_EQ(run({"soxi", "-s", intro.getFullPathName()}), "4800\n");
    EXPECT_EQ(run({"soxi", "-s", song.getFullPathName()}), "7200\n");
    // The two files joined must give the whole preview byte for byte, which shows that no sample
    // is lost or repeated at the boundary.
    EXPECT_TRUE(rawSamples(intro) + rawSamples(song) == expected);
    EXPECT_TRUE(cues(intro).empty());
    closeAlertWindows();

    exportPreview(VxExportAudioFormat::WAV32, true, true);
    const auto floatWav = m_out.getChildFile("Album 4").getChildFile("Preview - Side A.wav");
    // A 32-bit float has 24 bits of precision, so 24-bit samples pass through the float file
    // unchanged and can be compared with the same expected bytes.
    EXPECT_TRUE(rawSamples(floatWav) == expected);
    EXPECT_THAT(cues(floatWav), ElementsAre("0:Intro", "4800:Song", "300+50:Warning: Depth > 2.0 mil"));
    expectFloatWavReadWithoutWarnings(floatWav);
    EXPECT_TRUE(errorCodes().empty());
}

// The preview's samples go out as they are: every sample value of 24 and of 16 bits comes back one for one in a
// 24-bit file, WAV and FLAC, as sox decodes it.
TEST_F(VxExportPreviewAndIssuesTest, ThePreviewsSamplesAtEveryValueOfTheirDepthComeBackAsTheyWere)
{
    const auto expected = addFullScaleRampTracks();
    auto& side = data().getSideRef(0);
    auto& preview = side.getPreviewAudio();
    // Sized from the metadata and not from the tracks, as the export refuses a preview shorter
    // than the side.
    preview.setSize(2, side.getMetadata().m_audio_sample_count.get());
    int start = 0;
    // Lays the tracks' master audio end to end, in track order, so the preview holds the very
    // samples that the expected bytes describe.
    for (const auto& track : side.getTracks())
    {
        for (int channel = 0; channel < 2; ++channel)
            preview.copyFrom(channel, start, track.getMasterAudio(), channel, 0, track.getSampleCount());
        start += track.getSampleCount();
    }
    // The tracks must fill the buffer exactly; a gap at the end would leave samples that no track
    // supplied.
    ASSERT_EQ(start, preview.getNumSamples());
    // Set by hand, because this test fills the buffer itself and does not go through makePreview.
    state().addFlag(VX::ProjectHandling::VxProjectStateFlag::HasPreviewData);

    exportPreview(VxExportAudioFormat::WAV24, true);
    closeAlertWindows();
    EXPECT_TRUE(rawSamples(m_out.getChildFile("Album").getChildFile("Preview - Side A.wav")) == expected);
    exportPreview(VxExportAudioFormat::FLAC, true);
    closeAlertWindows();
    EXPECT_TRUE(rawSamples(m_out.getChildFile("Album 2").getChildFile("Preview - Side A.flac")) == expected);
    EXPECT_TRUE(errorCodes().empty());
}

// Ten tracks take the number from one digit to two: T0 becomes 01, T8 becomes 09 and T9 becomes
// 10, so the file number is the track's index plus one, padded to two digits.
TEST_F(VxExportPreviewAndIssuesTest, TrackFilesAreNumberedFromOne)
{
    for (int i = 0; i < 10; ++i)
        addTrack(0, "T" + juce::String(i), 48);
    makePreview(0);
    exportPreview(VxExportAudioFormat::FLAC, false);
    EXPECT_THAT(childNames(m_out.getChildFile("Album")),
                ElementsAre("Preview - Side A - 01 - T0.flac", "Preview - Side A - 02 - T1.flac",
                            "Preview - Side A - 03 - T2.flac", "Preview - Side A - 04 - T3.flac",
                            "Preview - Side A - 05 - T4.flac", "Preview - Side A - 06 - T5.flac",
                            "Preview - Side A - 07 - T6.flac", "Preview - Side A - 08 - T7.flac",
                            "Preview - Side A - 09 - T8.flac", "Preview - Side A - 10 - T9.flac"));
}

// Each round starts from two valid previews and a valid sample rate, breaks one thing and expects
// error 203 with an empty output folder.
TEST_F(VxExportPreviewAndIssuesTest, APreviewThatDoesNotCoverTheSideIsRefusedBeforeAnyFile)
{
    addTrack(0, "Intro", 480);
    addTrack(1, "Outro", 480);
    struct Case
    {
        const char* what;
        std::function<void()> spoil;
    };
    // The second and third cases spoil only side 1. Side 0 stays valid, so an export that checked
    // each side just before writing it would leave a file for Side A and fail the test. The
    // shortened preview lacks a single sample, 479 of 480; the third case claims 960 samples for a
    // side whose only track has 480.
    const Case cases[] = {
        {"no preview computed", [] { state().removeFlag(VX::ProjectHandling::VxProjectStateFlag::HasPreviewData); }},
        {"preview shorter than the side", [] { data().getSideRef(1).getPreviewAudio().setSize(2, 479); }},
        {"tracks not adding up", [] { data().getSideRef(1).getMetadata().m_audio_sample_count.assign(960); }},
        {"no sample rate", [] { VX::Lifecycle::clearProjectSampleRate(); }}};
    for (const auto& c : cases)
    {
        // Rebuilding both previews also sets the flag again and restores the full length, undoing
        // what an earlier case took away.
        makePreview(0);
        makePreview(1);
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(rate));
        c.spoil();
        exportPreview(VxExportAudioFormat::WAV24, true);
        EXPECT_THAT(errorCodes(), ElementsAre(203)) << c.what;
        EXPECT_TRUE(childNames(m_out).empty()) << c.what;
        // Must be put back before the next round, or makePreview(1) would read 960 and build a
        // preview of the wrong length.
        data().getSideRef(1).getMetadata().m_audio_sample_count.assign(480);
    }
}

// A preview or issue list that does not fit on the disk leaves no export folder behind, and the message says so.
TEST_F(VxExportPreviewAndIssuesTest, AFailedPreviewOrIssueListExportRemovesWhatItWrote)
{
    addTrack(0, "Intro", 4800);
    addTrack(1, "Outro", 4800);
    makePreview(0);
    makePreview(1);
    addIssue(data().getSideRef(0), VX::Data::VxAnalysisParameter::Width, VX::Data::VxIssueLevel::Error, 100, 199, 0.02);
    const struct
    {
        const char* name;
        std::size_t room;
        std::function<void()> run;
    } cases[] = {
        // The first side's preview fits, the second's does not.
        {"preview", 40000, [this] { exportPreview(VxExportAudioFormat::WAV24, true); }},
        {"HTML issue list", 0, [this] { exportIssues(VX::Data::VxExportIssueFormat::Html); }},
        {"CSV issue list", 0, [this] { exportIssues(VX::Data::VxExportIssueFormat::Csv); }},
    };
    for (const auto& testCase : cases)
    {
        Quorvin::Test::SmallDisk disk(testCase.room);
        {
            // The small disk stands in for the file system only inside this block, so the second
            // run below writes without the limit.
            const VX::Util::VxFileSystemCalls::Scoped scoped(disk);
            testCase.run();
        }
        settle();
        const auto texts = errorTexts();
        ASSERT_EQ(texts.size(), 1u) << testCase.name;
        EXPECT_THAT(texts.front(), testing::EndsWith("\nThe export was not finished: the files it had written were removed."))
            << testCase.name;
        EXPECT_THAT(childNames(m_out), testing::IsEmpty()) << testCase.name;
        // The same export again, now with room. It gets the name "Album" and not "Album 2", which
        // shows that the failed run left no folder behind.
        testCase.run();
        EXPECT_THAT(childNames(m_out), ElementsAre("Album")) << testCase.name;
        // Clears the output so that the next case can expect "Album" as well.
        EXPECT_TRUE(m_out.getChildFile("Album").deleteRecursively());
        closeAlertWindows();
    }
}

// Busy data are no error: the page comes up without the user's settings, takes no export, and reads them once the
// data are free.
TEST_F(VxExportPreviewAndIssuesTest, BusyDataGiveAPreviewPageThatReadsItsSettingsOnceFree)
{
    Quorvin::Test::StandaloneApplicationScope standalone;
    juce::DialogWindow::LaunchOptions options;
    auto* dialog = new VX::UI::VxExportDialog();
    // The window takes ownership of the dialog, so the raw dialog pointer, and the page found
    // through it, are valid only while the window lives.
    options.content.setOwned(dialog);
    options.dialogTitle = "Project Export";
    // The caller has to delete a window made by create(). The safe pointer turns null if the
    // window goes away earlier, and the delete at the end then does nothing.
    juce::Component::SafePointer<juce::DialogWindow> window(options.create());
    dialog->getPreviewChoice().setToggleState(true, juce::sendNotification);
    // Stored before the data are locked, so that the page can be seen to pick up this value later.
    settings().m_export.m_preview.m_export_merge_tracks.assign(true);
    VxExportDialogAnalogPreview* page = nullptr;
    {
        const Quorvin::Test::BusyNoticeRecorder notices;
        // Next's own handler, as its click runs it.
        Quorvin::Test::ProjectDataLockHolder busy;
        dialog->getNextButton().onClick();
        page = dynamic_cast<VxExportDialogAnalogPreview*>(dialog->getCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->hasSettings());
        page->getExportButton().onClick();
        // One notice in total for Next and Export together.
        EXPECT_EQ(notices.busyNotices(), 1);
    }
    EXPECT_TRUE(errorCodes().empty());
    // The escaped bytes are an en dash in UTF-8; juce::String takes a plain char literal as ASCII,
    // hence the explicit CharPointer_UTF8.
    EXPECT_EQ(window->getName(), juce::String(juce::CharPointer_UTF8("Project Export \xe2\x80\x93 Preview")));
    // The lock ended with the block above, but the page reads its settings from the message loop,
    // so messages have to run before they appear.
    EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return page->hasSettings(); }));
    EXPECT_TRUE(page->getSettingsCopy().m_export_merge_tracks.get());
    EXPECT_EQ(dialog->getCurrentPage()->getHeight(), dialog->getHeight());
    // The Export pressed while busy was dropped, not queued: nothing is written even after the
    // data came free.
    EXPECT_TRUE(childNames(m_out).empty());
    delete window.getComponent();
}

TEST_F(VxExportPreviewAndIssuesTest, TheIssueListIsWrittenAsReadableCsvOrCleanHtml)
{
    // The semicolon is also the CSV delimiter and the quotes are its quoting character, so this
    // name breaks the columns unless the writer escapes it.
    addTrack(0, "Intro; \"live\"", 4800);
    addIssue(data().getSideRef(0), VX::Data::VxAnalysisParameter::Width, VX::Data::VxIssueLevel::Error, 100, 199, 0.02);
    {
        VxExportDialogIssues page;
        ASSERT_EQ(page.getFilterGroup().getNumControls(), 2);
        EXPECT_EQ(page.getParameterGroup().getNumControls(), 4);
        // CSV before HTML, and HTML chosen at first.
        auto* format = dynamic_cast<VX::UI::VxRadioControlBase*>(page.getExportGroup().getControl(0));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->getButtons()[0]->getButtonText(), "CSV");
        EXPECT_TRUE(format->getButtons()[1]->getToggleState());
    }
    exportIssues(VX::Data::VxExportIssueFormat::Csv);
    const auto csv = m_out.getChildFile("Album").getChildFile("Issues.csv");
    ASSERT_TRUE(csv.existsAsFile());
    // Parses the list with an independent reader and prints the number of rows and of cells that
    // are exactly "Album". Both must be above zero, which fails if the semicolons do not separate
    // the cells.
    const auto rows = run({"python3", "-c",
                           "import csv, sys\n"
                           "rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter=';'))\n"
                           "print(len(rows), sum(1 for r in rows for c in r if c == 'Album'))",
                           csv.getFullPathName()});
    EXPECT_THAT(rows, testing::MatchesRegex("[1-9][0-9]* [1-9][0-9]*\n"));
    // A successful export writes the page's choice back to the project's settings.
    EXPECT_EQ(settings().m_export.m_issues.m_export_issue_format.get(), VX::Data::VxExportIssueFormat::Csv);
    closeAlertWindows();

    exportIssues(VX::Data::VxExportIssueFormat::Html);
    const auto html = m_out.getChildFile("Album 2").getChildFile("Issues.html");
    ASSERT_TRUE(html.existsAsFile());
    juce::ChildProcess tidy;
    // With -e tidy only reports and writes no page. Its report goes to the error stream, so both
    // streams are collected.
    ASSERT_TRUE(tidy.start(juce::StringArray{"tidy", "-e", "-q", html.getFullPathName()},
                           juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    // The output is read before waiting, since a child that fills its pipe would otherwise block
    // and never finish.
    const auto report = tidy.readAllProcessOutput();
    tidy.waitForProcessToFinish(60000);
    // Only errors fail the test; tidy's warnings are let through.
    EXPECT_FALSE(report.contains("Error:")) << report;
    EXPECT_TRUE(errorCodes().empty());
}

// Three attempts that must store nothing: a path that cannot be used, data busy at the click, and
// data busy since before the page was built.
TEST_F(VxExportPreviewAndIssuesTest, IssueSettingsAreStoredOnlyAfterASuccessfulExport)
{
    // A plain file serves as the export path, so no folder can be created below it. It stays in
    // m_out, which is why the later listings expect "file" and nothing else.
    const auto blocked = m_out.getChildFile("file");
    ASSERT_TRUE(blocked.replaceWithText("not a folder"));
    {
        VxExportDialogIssues page;
        page.getSettingsCopy().m_export_issue_format.assign(VX::Data::VxExportIssueFormat::Csv);
        page.getSettingsCopy().m_export_path.assign(blocked);
        click(page.getExportButton());
        EXPECT_THAT(errorCodes(), ElementsAre(101));
        // The page's copy says Csv, yet the project still holds Html: a failed export leaves the
        // stored choice alone.
        EXPECT_EQ(settings().m_export.m_issues.m_export_issue_format.get(), VX::Data::VxExportIssueFormat::Html);
    }
    {
        VxExportDialogIssues page;
        const Quorvin::Test::BusyNoticeRecorder notices;
        std::optional<Quorvin::Test::ProjectDataLockHolder> busy;
        // Locked after the page was built, so here it is the export that meets the busy data, not
        // the reading of the settings. The optional lets the lock be released before the scope
        // ends.
        busy.emplace();
        click(page.getExportButton());
        busy.reset();
        EXPECT_TRUE(errorCodes().empty());
        EXPECT_EQ(notices.titles(), std::vector<std::string>{"Quorvin Is Busy"});
        EXPECT_THAT(childNames(m_out), ElementsAre("file"));
    }
    {
        // A page built while busy holds no settings of the user's and refuses Export until it has read them.
        settings().m_export.m_issues.m_export_issue_land.assign(false);
        const Quorvin::Test::BusyNoticeRecorder notices;
        std::optional<Quorvin::Test::ProjectDataLockHolder> busy;
        // Locked before the page exists, unlike the block above, so the page cannot read the
        // project's settings when it is built.
        busy.emplace();
        VxExportDialogIssues page;
        EXPECT_FALSE(page.hasSettings());
        click(page.getExportButton());
        EXPECT_TRUE(errorCodes().empty());
        EXPECT_EQ(notices.busyNotices(), 1);
        // The refused click must not write the page's unread settings over the false stored above.
        EXPECT_FALSE(settings().m_export.m_issues.m_export_issue_land.get());
        EXPECT_THAT(childNames(m_out), ElementsAre("file"));
        busy.reset();
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return page.hasSettings(); }));
        // Once the lock is gone and messages have run, the page's copy carries the project's
        // value.
        EXPECT_FALSE(page.getSettingsCopy().m_export_issue_land.get());
    }
}
} // namespace
