/*
 * Drives the lathe-master export page from its button to the files on disk. Most tests build sides
 * from generated tracks, set the page's own copy of the settings, click Export and read the result
 * back with sox, soxi, flac or Python, so that the files are judged by other decoders than the
 * application's. The others check what is refused or undone: busy data, a missing sample rate, a
 * blocked path, a full disk, the working folder. Each finished export makes a new folder named
 * after the title, so repeated exports in one test land in "Album", "Album 2" and so on, and the
 * expected paths depend on that order.
 */
#include "UserInterface/Windows/Export/ExportFixture.h"

#include "Support/BusyNoticeRecorder.h"
#include "Support/PumpMessages.h"

#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectData/Issues/VxIssue.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Support/SmallDisk.h"
#include "Utilities/VxUuid.h"
#include "UserInterface/Controls/VxRadioControl.h"
#include "UserInterface/Controls/VxSwitchControl.h"
#include "UserInterface/Windows/Export/VxExportDialogLatheMaster.h"
#include "UserInterface/Windows/Export/VxExportFiles.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using testing::ElementsAre;
using testing::ElementsAreArray;
using VX::Data::VxExportAudioFormat;
using VX::UI::VxExportDialogLatheMaster;
using VX::UI::VxExportFiles;

namespace
{
class VxExportDialogLatheMasterTest : public Quorvin::Test::ExportFixture
{
protected:
    // The page's settings as the user would leave them, then Export as the button runs it.
    void exportWith(VxExportAudioFormat format, bool merge, bool includeIssues = false)
    {
        VxExportDialogLatheMaster page;
        page.setSize(500, 500);
        // Runs what is already queued in the message loop before the page's copy is changed.
        settle();
        // All three values are set on each call, because Export stores the copy in the
        // application's settings and the next page starts from those: a value left out would carry
        // over from the export before.
        page.getSettingsCopy().m_export_audio_format.assign(format);
        page.getSettingsCopy().m_export_merge_tracks.assign(merge);
        page.getSettingsCopy().m_export_include_issues.assign(includeIssues);
        click(page.getExportButton());
    }

};

TEST_F(VxExportDialogLatheMasterTest, TheIncludeIssuesSwitchShowsOnlyForMergedWaveFiles)
{
    VxExportDialogLatheMaster page;
    page.setSize(500, 500);
    settle();
    auto& audio = page.getAudioGroup();
    ASSERT_TRUE(page.hasSettings());
    ASSERT_EQ(audio.getNumControls(), 3); // WAV 24 and merging on by default
    EXPECT_EQ(page.getCutSheetGroup().getNumControls(), 2);
    EXPECT_EQ(page.getExportGroup().getNumControls(), 1);

    struct Step
    {
        int radioButton; // -1: click the merge switch instead
        int expectedControls;
    };
    // From three controls: button 2 leaves the wave formats and hides the issues switch (2),
    // button 1 returns to one (3), merging off hides the switch (2), button 0 is a wave format too
    // but merging is still off (2), and merging on again brings it back (3).
    const Step steps[] = {{2, 2}, {1, 3}, {-1, 2}, {0, 2}, {-1, 3}};
    for (const auto& step : steps)
    {
        // The control is looked up anew at every step, since the clicks change what the group
        // holds.
        if (step.radioButton >= 0)
            click(*dynamic_cast<VX::UI::VxRadioControlBase*>(audio.getControl(0))->getButtons()[step.radioButton]);
        else
            click(dynamic_cast<VX::UI::VxSwitchControl*>(audio.getControl(1))->getSwitchButton());
        EXPECT_EQ(audio.getNumControls(), step.expectedControls) << step.radioButton;
    }
    // The page's copy changed; the application's settings did not.
    EXPECT_EQ(page.getSettingsCopy().m_export_audio_format.get(), VxExportAudioFormat::WAV32);
    EXPECT_EQ(settings().m_export.m_lathe_master.m_export_audio_format.get(), VxExportAudioFormat::WAV24);
}

TEST_F(VxExportDialogLatheMasterTest, AMergedSideIsTheConcatenationOfItsTracksWithCuesAtTheirStarts)
{
    const auto intro = addTrack(0, "Intro", 4800, 440);
    const auto song = addTrack(0, "Song", 7200, 880);
    addTrack(1, "Outro", 2400, 660);
    data().getSideRef(1).setLabel("B");
    addIssue(data().getSideRef(0), VX::Data::VxAnalysisParameter::Width, VX::Data::VxIssueLevel::Error, 100, 199, 0.02);
    addIssue(data().getSideRef(0), VX::Data::VxAnalysisParameter::Velocity, VX::Data::VxIssueLevel::Warning, 5000, 5099,
             21.25);
    // The reference is made by sox, which joins its inputs in the order given, so the exporter has
    // no part in the bytes it is compared with.
    const auto concatenation = m_root.getChildFile("cat.wav");
    run({"sox", intro.getFullPathName(), song.getFullPathName(), concatenation.getFullPathName()});
    const auto expected = rawSamples(concatenation);
    // 4800 + 7200 = 12000 frames of two channels and three bytes make 72000 bytes. The check also
    // keeps the comparisons below from passing on two empty results, which is what a failed decode
    // gives.
    ASSERT_EQ(expected.size(), 12000u * 2 * 3);

    exportWith(VxExportAudioFormat::WAV24, true, true);
    const auto folder = m_out.getChildFile("Album");
    EXPECT_THAT(childNames(folder), ElementsAre("Calibration.wav", "Cut Sheet.html", "Master - Side A.wav",
                                                "Master - Side B.wav"));
    const auto sideA = folder.getChildFile("Master - Side A.wav");
    EXPECT_TRUE(rawSamples(sideA) == expected);
    EXPECT_EQ(run({"soxi", "-b", sideA.getFullPathName()}), "24\n");
    // The second track starts where the first ends, at 4800. An issue's stop sample belongs to it,
    // so 5000 to 5099 is a region of 100. The list is sorted by cue identifier and not by
    // position, which is why the issue at 5000 stands before the one at 100. The peak 0.02 reads
    // as 20.0 µm.
    EXPECT_THAT(cues(sideA), ElementsAre("0:Intro", "4800:Song", "5000+100:Warning: Velocity >21.2 cm/s",
                                         "100+100:Error: Width < 20.0 \xc2\xb5m"));
    EXPECT_THAT(cues(folder.getChildFile("Master - Side B.wav")), ElementsAre("0:Outro"));
    // The export ends in a single window, not in one for each side.
    EXPECT_EQ(alertWindowCount(), 1);
    closeAlertWindows();

    // Without the issues only the track markers; 32-bit float carries the same samples.
    exportWith(VxExportAudioFormat::WAV32, true, false);
    const auto floatSide = m_out.getChildFile("Album 2").getChildFile("Master - Side A.wav");
    EXPECT_THAT(cues(floatSide), ElementsAre("0:Intro", "4800:Song"));
    EXPECT_THAT(run({"soxi", floatSide.getFullPathName()}), testing::HasSubstr("32-bit Floating Point PCM"));
    EXPECT_TRUE(rawSamples(floatSide) == expected);
    expectFloatWavReadWithoutWarnings(floatSide);
    expectFloatWavReadWithoutWarnings(m_out.getChildFile("Album 2").getChildFile("Calibration.wav"));
    closeAlertWindows();

    exportWith(VxExportAudioFormat::FLAC, true);
    const auto flacSide = m_out.getChildFile("Album 3").getChildFile("Master - Side A.flac");
    EXPECT_EQ(run({"flac", "-s", "-t", flacSide.getFullPathName()}, true), "");
    EXPECT_TRUE(juce::File(flacSide).existsAsFile());
    EXPECT_TRUE(rawSamples(flacSide) == expected);
    EXPECT_TRUE(m_out.getChildFile("Album 3").getChildFile("Calibration.flac").existsAsFile());
    EXPECT_TRUE(errorCodes().empty());
}

namespace
{
// The body of a WAV file's data chunk, found by walking its chunks.
juce::MemoryBlock dataChunkOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    const auto* data = static_cast<const char*>(bytes.getData());
    // The chunks start after the 12 bytes of "RIFF", the length and "WAVE". Each has an 8-byte
    // head and a body padded to an even length, so a body of 5 bytes moves the position on by 8 +
    // 5 + 1 = 14.
    for (size_t position = 12; position + 8 <= bytes.getSize();)
    {
        const auto size = static_cast<size_t>(juce::ByteOrder::littleEndianInt(data + position + 4));
        // A size that reaches past the end of the file is cut to the bytes that are there, so the
        // copy stays inside the buffer.
        if (std::memcmp(data + position, "data", 4) == 0)
            return juce::MemoryBlock(data + position + 8, std::min(size, bytes.getSize() - position - 8));
        position += 8 + size + (size & 1);
    }
    // Reached when there is no data chunk, and also when the file could not be read: the result is
    // then an empty block.
    return {};
}
} // namespace

// At unity gain and without effects, every sample value of a 24-bit and of a 16-bit source (this one shifted to 24
// bits) comes back as it was in the merged and the per-track masters, WAV and FLAC, as sox decodes them, and the
// float master holds the very values read from the sources.
TEST_F(VxExportDialogLatheMasterTest, SixteenAndTwentyFourBitSourcesComeBackSampleForSampleAtUnityGain)
{
    // The ramps hold 2^23 = 8388608 frames for 24 bits and 32768 for 16 bits. A 16-bit value is
    // expected multiplied by 256, so its lowest, -32768, becomes the lowest 24-bit value,
    // -8388608.
    const auto expected = addFullScaleRampTracks();
    const auto& tracks = data().getSideRef(0).getTracks();
    ASSERT_EQ(tracks.size(), 2u);

    exportWith(VxExportAudioFormat::WAV24, true);
    closeAlertWindows();
    const auto merged = m_out.getChildFile("Album").getChildFile("Master - Side A.wav");
    // Checked twice: the stored bytes themselves, which a single dithered or rounded sample would
    // change, and then the samples as sox reads them.
    EXPECT_TRUE(dataChunkOf(merged) == juce::MemoryBlock(expected.data(), expected.size()));
    EXPECT_TRUE(rawSamples(merged) == expected);

    exportWith(VxExportAudioFormat::FLAC, true);
    closeAlertWindows();
    EXPECT_TRUE(rawSamples(m_out.getChildFile("Album 2").getChildFile("Master - Side A.flac")) == expected);

    exportWith(VxExportAudioFormat::WAV24, false);
    closeAlertWindows();
    const auto perTrack = m_out.getChildFile("Album 3");
    // Unmerged tracks are files of their own, so their samples are joined in track order before
    // they are compared with the whole side.
    EXPECT_TRUE(rawSamples(perTrack.getChildFile("Master - Side A - 00 ramp24.wav"))
                    + rawSamples(perTrack.getChildFile("Master - Side A - 01 ramp16.wav"))
                == expected);

    exportWith(VxExportAudioFormat::WAV32, true);
    closeAlertWindows();
    // The expected floats come from the audio the tracks hold in memory, frame by frame with left
    // before right, as a WAV file interleaves them. Comparing them as bytes relies on a
    // little-endian machine, the byte order of WAV.
    std::vector<float> values;
    for (const auto& track : tracks)
        for (int i = 0; i < track.getMasterAudio().getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                values.push_back(track.getMasterAudio().getSample(channel, i));
    EXPECT_TRUE(dataChunkOf(m_out.getChildFile("Album 4").getChildFile("Master - Side A.wav"))
                == juce::MemoryBlock(values.data(), values.size() * sizeof(float)));
    EXPECT_TRUE(errorCodes().empty());
}

// A received project whose sides share one label opens with the labels of their positions, so that the cutting
// room gets every side: each under a name of its own, with its own audio, and each in the cut sheet.
TEST_F(VxExportDialogLatheMasterTest, SidesReadWithOneLabelAreEachExportedUnderTheirOwnName)
{
    const auto first = addTrack(0, "Intro", 4800, 440);
    const auto second = addTrack(1, "Outro", 2400, 660);
    // Both sides now have the label "A", and the project is written in that state.
    data().getSideRef(1).setLabel("A");
    {
        auto& files = handler().getProjectFileHandler();
        // The inner block gives the lock back before the export, which needs the project's data
        // itself. Trying for the lock, instead of waiting, lets the test fail at once if something
        // else holds it.
        VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(VX::ProjectHandling::AccessType::Write));
        files.writeProjectFile(lock.getAccess());
        auto job =
            VX::ThreadPool::VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(), VX::ThreadPool::LoadProject);
        // Reading the file back is the step under test: the second side returns with "B", the
        // label of its position.
        files.readProjectFile(job);
    }
    ASSERT_EQ(data().getSideCount(), 2);

    exportWith(VxExportAudioFormat::WAV24, true);

    const auto folder = m_out.getChildFile("Album");
    EXPECT_THAT(childNames(folder), ElementsAre("Calibration.wav", "Cut Sheet.html", "Master - Side A.wav",
                                                "Master - Side B.wav"));
    // Each master is compared with the source of its own side. The sources differ in length and
    // pitch, so one side exported under both names would not pass.
    EXPECT_TRUE(rawSamples(folder.getChildFile("Master - Side A.wav")) == rawSamples(first));
    EXPECT_TRUE(rawSamples(folder.getChildFile("Master - Side B.wav")) == rawSamples(second));
    const auto cutSheet = folder.getChildFile("Cut Sheet.html").loadFileAsString();
    EXPECT_TRUE(cutSheet.contains("<h3>A</h3>") && cutSheet.contains("<h3>B</h3>")) << cutSheet;
    EXPECT_TRUE(errorCodes().empty());
}

TEST_F(VxExportDialogLatheMasterTest, TheMergedMasterCarriesTheSideAndTrackEffects)
{
    // One track of two tones; what the master holds at each tone against the source, decoded by sox.
    constexpr double lowTone = 500.0;
    // The tones lie on either side of the 2000 Hz filter. Both fit the 24000 measured samples in
    // whole periods, 250 and 3000 of them, so neither tone leaks into the measurement of the
    // other.
    constexpr double highTone = 6000.0;
    struct Case
    {
        const char* name;
        double sideGainDb;
        double trackGainDb;
        double lowPassHz; // 0: no filter
    };
    const Case cases[] = {
        {"default effects", 0.0, 0.0, 0.0},
        {"side gain, track gain and a low pass", -6.0, 3.5, 2000.0},
    };
    const auto source = handler().getProjectFileHandler().getWorkingDirectory().getChildFile("tones.wav");
    // The second synth mixes its tone into the first. The level of the file does not matter to the
    // result, because the master is measured as a ratio to this same file.
    run({"sox", "-n", "-r", "48000", "-b", "24", "-c", "2", source.getFullPathName(), "synth", "48000s", "sine",
         juce::String(lowTone), "synth", "48000s", "sine", "mix", juce::String(highTone), "gain", "-12"});
    ASSERT_TRUE(source.existsAsFile());
    data().addSide();
    VX::Data::VxTrack track(source.getFileName(), "Tones", 0, 48000);
    track.readMasterFile();
    // The track has been moved into the side, so its effects are reached through the returned
    // reference from here on; one track serves both cases.
    auto& added = data().getSideRef(0).addTrack(std::move(track));
    int exportNumber = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        using VX::Util::Units::decibel_t;
        using VX::Util::Units::hertz_t;
        auto sideGain = data().getSideRef(0).getEffects().getEffect<VX::Data::VxAudioEffectGain>();
        auto trackGain = added.getEffects().getEffect<VX::Data::VxAudioEffectGain>();
        auto lowPass = added.getEffects().getEffect<VX::Data::VxAudioEffectLowPass>();
        ASSERT_TRUE(sideGain && trackGain && lowPass);
        // Both gains and the filter's switch are set in every case, since the project stays the
        // same and values of the earlier case would remain.
        sideGain->getEffectEnabled().assign(true);
        sideGain->getAudioGain().assign(decibel_t(c.sideGainDb));
        trackGain->getEffectEnabled().assign(true);
        trackGain->getAudioGain().assign(decibel_t(c.trackGainDb));
        lowPass->getEffectEnabled().assign(c.lowPassHz > 0.0);
        if (c.lowPassHz > 0.0)
        {
            lowPass->getFrequency().assign(hertz_t(c.lowPassHz));
            // 12 dB per octave is the slope of a second-order filter, which the fourth power in
            // the expected magnitude below stands for.
            lowPass->getFilterSlope().assign(decibel_t(12.0));
        }

        exportWith(VxExportAudioFormat::WAV24, true);
        closeAlertWindows();
        const auto folder = m_out.getChildFile(++exportNumber == 1 ? juce::String("Album") : "Album " + juce::String(exportNumber));
        const auto master = folder.getChildFile("Master - Side A.wav");
        ASSERT_TRUE(master.existsAsFile()) << testing::PrintToString(childNames(m_out));
        EXPECT_EQ(run({"soxi", "-s", master.getFullPathName()}), "48000\n");

        // The amplitude of each tone over half a second after the filter has settled (whole periods of both),
        // in the master and in the source, by numpy.
        const auto ratios = juce::StringArray::fromTokens(
            juce::String(run({"/usr/bin/python3", "-c",
                              "import numpy, subprocess, sys\n"
                              "def tone(path, f):\n"
                              "    raw = subprocess.run(['sox', path, '-e', 'floating-point', '-b', '32', '-c', '1',"
                              " '-t', 'raw', '-'], check=True, capture_output=True).stdout\n"
                              "    x = numpy.frombuffer(raw, dtype='<f4')[12000:36000].astype(float)\n"
                              "    n = numpy.arange(12000, 36000)\n"
                              "    return abs(numpy.sum(x * numpy.exp(-2j * numpy.pi * f * n / 48000.0))) * 2 / len(x)\n"
                              "print(*(tone(sys.argv[1], f) / tone(sys.argv[2], f) for f in map(float, sys.argv[3:])))",
                              master.getFullPathName(), source.getFullPathName(), juce::String(lowTone),
                              juce::String(highTone)}))
                .trim(),
            false);
        // A command that fails answers with nothing, so the count is checked before the two values
        // are read.
        ASSERT_EQ(ratios.size(), 2) << ratios.joinIntoString(" ");
        // Gains in decibels add up: -6 + 3.5 = -2.5 dB, a factor of about 0.750.
        const double gain = std::pow(10.0, (c.sideGainDb + c.trackGainDb) / 20.0);
        // A Butterworth section by the bilinear transform: its magnitude on the warped frequency axis.
        const auto lowPassMagnitude = [&c](double frequency) {
            if (c.lowPassHz <= 0.0)
                return 1.0;
            // The bilinear transform bends the frequency axis, so the ratio is taken between
            // tangents and not between the frequencies. For 6000 Hz against 2000 Hz it is 0.4142 /
            // 0.1317 = 3.146 instead of 3, and the magnitude about 0.1005; for 500 Hz the
            // magnitude is about 0.998.
            const double warped = std::tan(juce::MathConstants<double>::pi * frequency / rate)
                                  / std::tan(juce::MathConstants<double>::pi * c.lowPassHz / rate);
            return 1.0 / std::sqrt(1.0 + std::pow(warped, 4.0));
        };
        // The tolerance is 0.2 % of the plain gain for both tones. For the filtered high tone,
        // about a tenth as strong, that comes to some 2 % of its own value.
        EXPECT_NEAR(ratios[0].getDoubleValue(), gain * lowPassMagnitude(lowTone), 0.002 * gain);
        EXPECT_NEAR(ratios[1].getDoubleValue(), gain * lowPassMagnitude(highTone), 0.002 * gain);
    }
}

TEST_F(VxExportDialogLatheMasterTest, TheCalibrationToneLastsThirtySecondsAtOneKilohertzAndTheInputSensitivity)
{
    handler().getProjectSettings().m_layout.m_lathe.m_input_sensitivity.assign(VX::Util::Units::decibel_t(-6.0));
    // The project has no sides here: the tone is written whether or not there is anything to cut.
    exportWith(VxExportAudioFormat::WAV24, true);
    const auto tone = m_out.getChildFile("Album").getChildFile("Calibration.wav");
    EXPECT_EQ(run({"soxi", "-D", tone.getFullPathName()}), "30.000000\n");
    EXPECT_EQ(run({"soxi", "-r", tone.getFullPathName()}), "48000\n");
    // One second in the middle: its rising zero crossings and its peak.
    const auto raw = m_root.getChildFile("tone.f32");
    // One channel, from second 10 to second 11, which gives 48000 samples well away from the start
    // and the end of the tone.
    run({"sox", tone.getFullPathName(), "-e", "floating-point", "-b", "32", "-c", "1", "-t", "raw",
         raw.getFullPathName(), "trim", "10", "1"});
    const auto measured = juce::StringArray::fromTokens(
        juce::String(run({"python3", "-c",
                          "import array, sys\n"
                          "x = array.array('f'); x.frombytes(open(sys.argv[1], 'rb').read())\n"
                          "print(len(x), sum(1 for a, b in zip(x, x[1:]) if a < 0 <= b), max(abs(v) for v in x))",
                          raw.getFullPathName()}))
            .trim(),
        false);
    ASSERT_EQ(measured.size(), 3) << measured.joinIntoString(" ");
    EXPECT_EQ(measured[0], "48000");
    // A crossing counts when a sample below zero is followed by one at or above it, once per
    // period. One may fall on the edge of the second, hence the tolerance of 1.
    EXPECT_NEAR(measured[1].getDoubleValue(), 1000.0, 1.0);
    // A sensitivity of -6 dB gives a peak of 10^(-6/20), about 0.501.
    EXPECT_NEAR(measured[2].getDoubleValue(), std::pow(10.0, -6.0 / 20.0), 0.001);
}

TEST_F(VxExportDialogLatheMasterTest, TrackFilesAreNumberedFromZeroWithLegalNames)
{
    // Twelve titles take the numbers up to 11, so the leading zero of the lower ones shows.
    // Characters that a file name may not hold are dropped, "a/b" becoming "ab" and "A:1" becoming
    // "A1", while ".." is replaced by "_".
    const juce::StringArray titles{"Intro", "b", "c", "d", "e", "a/b", "..", "A:1", "i", "j", "k", "Last"};
    for (const auto& title : titles)
        addTrack(0, title, 480);
    // The side's label goes into the file names too and is cleaned in the same way: "A/.." becomes
    // "A..".
    data().getSideRef(0).setLabel("A/..");
    exportWith(VxExportAudioFormat::WAV24, false);
    const auto folder = m_out.getChildFile("Album");
    EXPECT_THAT(childNames(folder),
                ElementsAre("Calibration.wav", "Cut Sheet.html", "Master - Side A.. - 00 Intro.wav",
                            "Master - Side A.. - 01 b.wav", "Master - Side A.. - 02 c.wav",
                            "Master - Side A.. - 03 d.wav", "Master - Side A.. - 04 e.wav",
                            "Master - Side A.. - 05 ab.wav", "Master - Side A.. - 06 _.wav",
                            "Master - Side A.. - 07 A1.wav", "Master - Side A.. - 08 i.wav",
                            "Master - Side A.. - 09 j.wav", "Master - Side A.. - 10 k.wav",
                            "Master - Side A.. - 11 Last.wav"));
    EXPECT_EQ(run({"soxi", "-s", folder.getChildFile("Master - Side A.. - 11 Last.wav").getFullPathName()}), "480\n");
}

TEST_F(VxExportDialogLatheMasterTest, TheExportFolderIsANewLegalFolderInsideTheChosenPath)
{
    struct Case
    {
        const char* title;
        const char* folder;
    };
    // The cases build on one another, because the folders made stay in place: the second "Album"
    // finds the name taken and gets "Album 2". Reordering them changes the expected names.
    const Case cases[] = {{"Album", "Album"}, {"Album", "Album 2"}, {"a/b", "ab"}, {"..", "_"}, {"", "_ 2"},
                          {"A:1?", "A1"}};
    // The punctuation is legal in a path and has to survive: only the title is cleaned, not the
    // folder the user chose.
    const auto base = m_out.getChildFile("Mix, #1; final");
    ASSERT_TRUE(base.createDirectory());
    for (const auto& c : cases)
    {
        data().getMetadata().m_project_title.assign(c.title);
        VxExportDialogLatheMaster page;
        juce::File folder;
        page.createExportDirectory(base, folder);
        EXPECT_EQ(folder.getFullPathName(), base.getChildFile(c.folder).getFullPathName()) << c.title;
        EXPECT_TRUE(folder.isDirectory()) << c.title;
    }
    // A long multi-byte title fits the file system's 255 bytes, also numbered.
    data().getMetadata().m_project_title.assign(juce::String::repeatedString(juce::CharPointer_UTF8("\xc3\xa4"), 200).toStdString());
    // The letter takes two bytes in UTF-8, so 200 of them are 400 bytes where 255 are allowed. The
    // second turn finds the first folder there and has to fit a number in as well.
    for (int i = 0; i < 2; ++i)
    {
        VxExportDialogLatheMaster page;
        juce::File folder;
        page.createExportDirectory(base, folder);
        EXPECT_TRUE(folder.isDirectory());
        EXPECT_LE(folder.getFileName().getNumBytesAsUTF8(), 255u);
    }
    // With one-byte characters the limit is used in full.
    EXPECT_EQ(VxExportFiles::fittedName(juce::String::repeatedString("x", 300), ".wav").length(), 255);
}

// Busy data are no error: the export is not written and the user is told that Quorvin is busy.
TEST_F(VxExportDialogLatheMasterTest, BusyDataOrNoSampleRateRefuseTheExportBeforeAnythingIsWritten)
{
    addTrack(0, "Intro", 480);
    {
        VxExportDialogLatheMaster page;
        const Quorvin::Test::BusyNoticeRecorder notices;
        std::optional<Quorvin::Test::ProjectDataLockHolder> busy;
        // The page was built before the data were taken, so it has its settings and only the
        // export itself meets the lock.
        busy.emplace();
        click(page.getExportButton());
        busy.reset();
        EXPECT_TRUE(errorCodes().empty());
        EXPECT_EQ(notices.titles(), std::vector<std::string>{"Quorvin Is Busy"});
        EXPECT_TRUE(childNames(m_out).empty());
    }
    {
        // A page built while busy has no settings of the user's: Export stores nothing until it has read them,
        // which it does once the data are free.
        settings().m_export.m_lathe_master.m_export_audio_format.assign(VxExportAudioFormat::FLAC);
        const Quorvin::Test::BusyNoticeRecorder notices;
        std::optional<Quorvin::Test::ProjectDataLockHolder> busy;
        busy.emplace();
        VxExportDialogLatheMaster page;
        EXPECT_FALSE(page.hasSettings());
        EXPECT_EQ(page.getAudioGroup().getNumControls(), 0);
        click(page.getExportButton());
        EXPECT_TRUE(errorCodes().empty());
        EXPECT_EQ(notices.busyNotices(), 1);
        // The default is WAV 24, so FLAC still standing here shows that Export did not overwrite
        // the settings with values the page had never read.
        EXPECT_EQ(settings().m_export.m_lathe_master.m_export_audio_format.get(), VxExportAudioFormat::FLAC);
        EXPECT_TRUE(childNames(m_out).empty());
        busy.reset();
        // Nothing is clicked after the lock is released: the page reads its settings by itself
        // while the message loop runs.
        EXPECT_TRUE(Quorvin::Test::pumpMessagesUntil([&] { return page.hasSettings(); }));
        EXPECT_GT(page.getAudioGroup().getNumControls(), 0);
        EXPECT_EQ(page.getSettingsCopy().m_export_audio_format.get(), VxExportAudioFormat::FLAC);
    }
    {
        VX::Lifecycle::clearProjectSampleRate();
        VxExportDialogLatheMaster page;
        click(page.getExportButton());
        // A missing sample rate, unlike busy data, is announced as an error. Each call of
        // errorCodes also empties the recorder, so this list holds only what came after the
        // earlier checks.
        EXPECT_THAT(errorCodes(), ElementsAre(203));
        EXPECT_TRUE(childNames(m_out).empty());
        EXPECT_EQ(alertWindowCount(), 0);
    }
}

TEST_F(VxExportDialogLatheMasterTest, BackKeepsTheSettingsAndExportStoresThemEvenWhenTheExportFails)
{
    {
        VxExportDialogLatheMaster page;
        int backs = 0;
        page.onBack = [&backs] { ++backs; };
        page.getSettingsCopy().m_export_audio_format.assign(VxExportAudioFormat::FLAC);
        click(page.getBackButton());
        EXPECT_EQ(backs, 1);
        // Going back drops the page's copy, so the changed format does not reach the application's
        // settings.
        EXPECT_EQ(settings().m_export.m_lathe_master.m_export_audio_format.get(), VxExportAudioFormat::WAV24);
    }
    // An ordinary file stands where the export folder should be, so no folder can be made inside
    // it.
    const auto blocked = m_out.getChildFile("file");
    ASSERT_TRUE(blocked.replaceWithText("not a folder"));
    VxExportDialogLatheMaster page;
    page.getSettingsCopy().m_export_audio_format.assign(VxExportAudioFormat::FLAC);
    page.getSettingsCopy().m_export_path.assign(blocked);
    click(page.getExportButton());
    EXPECT_THAT(errorCodes(), ElementsAre(101));
    // The settings are stored before the folder is tried, so both the format and the unusable path
    // remain although nothing was exported.
    EXPECT_EQ(settings().m_export.m_lathe_master.m_export_audio_format.get(), VxExportAudioFormat::FLAC);
    EXPECT_EQ(settings().m_export.m_lathe_master.m_export_path.get(), blocked);
}

// An export that stops part way leaves no folder that looks like an export: what it wrote goes, and the message
// says so. The disk fills at the cut sheet, at the calibration tone and at the masters.
TEST_F(VxExportDialogLatheMasterTest, AnExportThatFailsPartWayRemovesWhatItWroteAndSaysSo)
{
    addTrack(0, "Intro", 48000);
    addTrack(1, "Outro", 48000);
    const struct
    {
        const char* name;
        // In bytes. A two-channel 24-bit tone of 30 seconds at 48 kHz takes 8640000, so 9000000
        // let it through and leave too little for both masters, which need 288000 each.
        std::size_t room;
        // Below the export folder of the settings; the export makes the folders that are missing.
        const char* exportPath;
    } cases[] = {{"no room at all", 0, ""},
                 {"room for the cut sheet", 64 * 1024, ""},
                 {"room for the calibration tone", 9000000, ""},
                 {"room for the cut sheet, in new folders", 64 * 1024, "new/deeper"}};
    for (const auto& testCase : cases)
    {
        settings().m_export.m_lathe_master.m_export_path.assign(m_out.getChildFile(testCase.exportPath));
        Quorvin::Test::SmallDisk disk(testCase.room);
        {
            // The small disk stands in for the file system only inside this block; what is checked
            // afterwards is read outside it.
            const VX::Util::VxFileSystemCalls::Scoped scoped(disk);
            exportWith(VxExportAudioFormat::WAV24, true);
        }
        settle();
        // The texts are read only after the message loop has run, because a line added to a record
        // after its announcement is still part of the message.
        const auto texts = errorTexts();
        ASSERT_EQ(texts.size(), 1u) << testCase.name << testing::PrintToString(texts);
        EXPECT_THAT(texts.front(), testing::HasSubstr("The disk is full")) << testCase.name;
        EXPECT_THAT(texts.front(), testing::EndsWith("\nThe export was not finished: the files it had written were removed."))
            << testCase.name;
        // The export's own folder has to go as well, and in the last case also the "new" and
        // "deeper" folders made on the way to it.
        EXPECT_THAT(childNames(m_out), testing::IsEmpty()) << testCase.name;
        EXPECT_EQ(alertWindowCount(), 0) << testCase.name;
    }
    // With room again the same title gives "Album" and not a numbered name, which shows that the
    // failed exports left no folder behind.
    settings().m_export.m_lathe_master.m_export_path.assign(m_out);
    exportWith(VxExportAudioFormat::WAV24, true);
    EXPECT_THAT(childNames(m_out.getChildFile("Album")),
                ElementsAre("Calibration.wav", "Cut Sheet.html", "Master - Side A.wav", "Master - Side B.wav"));
}

// The working folder is packed into the project's bundle and deleted with the project: no export goes there.
TEST_F(VxExportDialogLatheMasterTest, AnExportIntoTheWorkingFolderIsRefusedNamingIt)
{
    addTrack(0, "Intro", 480);
    const auto working = handler().getProjectFileHandler().getWorkingDirectory();
    const auto before = childNames(working);
    const auto link = m_root.getChildFile("link to working");
    ASSERT_TRUE(working.createSymbolicLink(link, true));
    // The folder itself, a link that leads to it and a folder inside it that does not exist yet.
    // Comparing the paths as text would miss the link.
    for (const auto& base : {working, link, working.getChildFile("exports")})
    {
        VxExportDialogLatheMaster page;
        page.getSettingsCopy().m_export_path.assign(base);
        click(page.getExportButton());
        const auto texts = errorTexts();
        ASSERT_EQ(texts.size(), 1u) << base.getFullPathName();
        // The message names the folder as the user chose it, link included, and then the working
        // folder by its own path.
        EXPECT_EQ(texts.front(), "Could not create folder: " + base.getFullPathName().toStdString() +
                                     "\nThis folder holds Quorvin's temporary project files and is deleted with them: " +
                                     working.getFullPathName().toStdString() + "\nChoose another folder.");
        // For the third path this also shows that "exports" was not created before the refusal.
        EXPECT_EQ(childNames(working), before);
    }
}

TEST_F(VxExportDialogLatheMasterTest, APostedRebuildOfADeletedPageDoesNothing)
{
    auto page = std::make_unique<VxExportDialogLatheMaster>();
    // The merge setting decides which controls the page shows, so changing it posts a rebuild. The
    // page is deleted before the message loop runs again, and settle then delivers the call with
    // no page left for it to touch.
    page->getSettingsCopy().m_export_merge_tracks.assign(false);
    page.reset();
    settle();
    EXPECT_TRUE(errorCodes().empty());
}
} // namespace
