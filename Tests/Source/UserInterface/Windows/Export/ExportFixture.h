#pragma once

#include "UserInterface/Sections/TracksSectionFixture.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Issues/VxIssue.h"
#include "Components/ProjectData/Sides/VxSide.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Messaging/VxMessageListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quorvin::Test
{
// The codes of the errors announced while it lives.
class ExportErrorRecorder : public VxMessageListener<ExportErrorRecorder>
{
public:
    ExportErrorRecorder() { VxMessageHandler::registerMessageCallback(this, &ExportErrorRecorder::onError); }
    void onError(const VxMessageErrorOccurred& message)
    {
        if (const auto& record = message.getPayload().getParameter<0>())
        {
            codes.push_back(record->getErrorCode());
            records.push_back(record);
        }
    }
    std::vector<int> codes;
    // Read when the error is shown: what is added to a record before then is part of its message.
    std::vector<std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>> records;
};

// The project of the tracks-section fixture at 48 kHz, with tracks made by sox, and a folder for the exports.
class ExportFixture : public TracksSectionFixture
{
protected:
    static constexpr double rate = 48000.0;

    void SetUp() override
    {
        TracksSectionFixture::SetUp();
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(rate));
        m_out = m_root.getChildFile("out");
        ASSERT_TRUE(m_out.createDirectory());
        data().clear();
        data().getMetadata().m_project_title.assign("Album");
        settings().m_export.m_lathe_master.m_export_path.assign(m_out);
        settings().m_export.m_preview.m_export_path.assign(m_out);
        settings().m_export.m_issues.m_export_path.assign(m_out);
        m_errors.emplace();
    }
    void TearDown() override
    {
        closeAlertWindows();
        m_errors.reset();
        TracksSectionFixture::TearDown();
    }

    static VX::Data::VxApplicationSettings& settings() { return handler().getApplicationSettings(); }

    // Runs a command; answers its standard output (and error), empty when it failed.
    static std::string run(const juce::StringArray& command, bool withError = false)
    {
        juce::ChildProcess process;
        const int streams = juce::ChildProcess::wantStdOut | (withError ? juce::ChildProcess::wantStdErr : 0);
        if (!process.start(command, streams))
            return {};
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish(60000);
        return process.getExitCode() == 0 ? output.toStdString() : std::string();
    }

    // A two-channel 24-bit sine of that many samples made by sox in the working folder.
    juce::File soxTrackFile(const juce::String& name, int samples, int frequency)
    {
        const auto file = handler().getProjectFileHandler().getWorkingDirectory().getChildFile(name + ".wav");
        run({"sox", "-n", "-r", "48000", "-b", "24", "-c", "2", file.getFullPathName(), "synth",
             juce::String(samples) + "s", "sine", juce::String(frequency), "gain", "-7"});
        EXPECT_TRUE(file.existsAsFile()) << name;
        return file;
    }

    // Side A with two tracks that hold every sample value of a 24-bit and of a 16-bit source, rising (the left
    // channel through the negative half, the right through the rest), read from files written here byte by byte.
    // Answers the samples a 24-bit file of the side holds for them, signed little-endian.
    std::string addFullScaleRampTracks()
    {
        if (data().getSides().empty())
            data().addSide();
        std::string expected;
        for (const int bits : {24, 16})
        {
            const int half = 1 << (bits - 1);
            const int bytes = bits / 8;
            juce::MemoryOutputStream samples;
            samples.preallocate(static_cast<size_t>(half) * 2 * bytes);
            for (int step = 0; step < half; ++step)
                for (const int value : {step - half, step})
                {
                    for (int byte = 0; byte < bytes; ++byte)
                        samples.writeByte(static_cast<char>(value >> (8 * byte)));
                    const int as24 = value * (1 << (24 - bits));
                    for (int byte = 0; byte < 3; ++byte)
                        expected.push_back(static_cast<char>(as24 >> (8 * byte)));
                }
            juce::MemoryOutputStream wav;
            wav.write("RIFF", 4);
            wav.writeInt(static_cast<int>(36 + samples.getDataSize()));
            wav.write("WAVEfmt ", 8);
            for (const int field : {16, 0x20001, static_cast<int>(rate), static_cast<int>(rate) * 2 * bytes,
                                    (bits << 16) | (2 * bytes)})
                wav.writeInt(field);
            wav.write("data", 4);
            wav.writeInt(static_cast<int>(samples.getDataSize()));
            wav << samples.getMemoryBlock();
            const auto name = "ramp" + juce::String(bits);
            const auto file = handler().getProjectFileHandler().getWorkingDirectory().getChildFile(name + ".wav");
            EXPECT_TRUE(file.replaceWithData(wav.getData(), wav.getDataSize()));
            VX::Data::VxTrack track(file.getFileName(), name, 0, half);
            track.readMasterFile();
            data().getSideRef(0).addTrack(std::move(track));
        }
        return expected;
    }

    // Appends a track read from a sox-made file to the side; the side is made when it does not exist yet.
    juce::File addTrack(int side, const juce::String& title, int samples, int frequency = 440)
    {
        while (static_cast<int>(data().getSides().size()) <= side)
            data().addSide();
        const auto name = "s" + juce::String(side) + "t" + juce::String(data().getSideRef(side).getTrackCount());
        const auto file = soxTrackFile(name, samples, frequency);
        VX::Data::VxTrack track(file.getFileName(), title, 0, samples);
        track.readMasterFile();
        data().getSideRef(side).addTrack(std::move(track));
        return file;
    }

    // A WAV file of 32-bit float samples that soxi reads without a word on its error output and whose length
    // ffprobe reads as sox does.
    static void expectFloatWavReadWithoutWarnings(const juce::File& file)
    {
        SCOPED_TRACE(file.getFileName());
        const auto path = file.getFullPathName();
        const auto info = run({"soxi", path}, true);
        EXPECT_NE(info.find("32-bit Floating Point PCM"), std::string::npos) << info;
        EXPECT_EQ(info, run({"soxi", path}));
        const auto length = run({"soxi", "-s", path});
        EXPECT_FALSE(length.empty());
        EXPECT_EQ(run({"ffprobe", "-v", "warning", "-show_entries", "stream=codec_name,duration_ts", "-of", "csv=p=0",
                       path},
                      true),
                  "pcm_f32le," + length);
    }

    // The samples of an audio file as 24-bit signed raw bytes, decoded by sox.
    std::string rawSamples(const juce::File& file) const
    {
        const auto raw = m_root.getChildFile("samples.raw");
        run({"sox", file.getFullPathName(), "-b", "24", "-e", "signed-integer", "-t", "raw", raw.getFullPathName()});
        juce::MemoryBlock bytes;
        raw.loadFileAsData(bytes);
        raw.deleteFile();
        return bytes.getSize() == 0 ? std::string()
                                                                  : std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
    }

    // Clicks as the user does: the click arrives through the message loop, then whatever it posted runs.
    void click(juce::Button& button)
    {
        button.triggerClick();
        settle();
        settle();
    }

    static std::vector<std::string> childNames(const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false))
            names.push_back(entry.getFileName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    static void closeAlertWindows()
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)))
                alert->exitModalState(0);
        pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    static int alertWindowCount()
    {
        int count = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            count += dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)) != nullptr;
        return count;
    }

    std::vector<int> errorCodes()
    {
        m_errors->records.clear();
        return std::exchange(m_errors->codes, {});
    }
    // The messages of the errors announced since the last look, as the user reads them.
    std::vector<std::string> errorTexts()
    {
        std::vector<std::string> texts;
        for (const auto& record : std::exchange(m_errors->records, {}))
            texts.push_back(record->getPublicText());
        m_errors->codes.clear();
        return texts;
    }

    // The cue points of a WAV file as "offset:label" and its regions as "offset+length:text", read from
    // the RIFF chunks by python.
    static std::vector<std::string> cues(const juce::File& file)
    {
        static const char* script = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos, cues, labels, regions = 12, {}, {}, {}
def chunks(body, start):
    p = start
    while p + 8 <= len(body):
        cid, size = body[p:p+4], struct.unpack('<I', body[p+4:p+8])[0]
        yield cid, body[p+8:p+8+size]
        p += 8 + size + (size & 1)
for cid, body in chunks(data, 12):
    if cid == b'cue ':
        for i in range(struct.unpack('<I', body[:4])[0]):
            ident, pos, _, _, _, offset = struct.unpack('<II4sIII', body[4+24*i:28+24*i])
            cues[ident] = offset
    if cid == b'LIST' and body[:4] == b'adtl':
        for sub, sbody in chunks(body, 4):
            ident = struct.unpack('<I', sbody[:4])[0]
            if sub == b'labl':
                labels[ident] = sbody[4:].split(b'\0')[0].decode('utf-8')
            if sub == b'ltxt':
                regions[ident] = struct.unpack('<I', sbody[4:8])[0]
for ident in sorted(cues):
    if ident in regions:
        print('%d+%d:%s' % (cues[ident], regions[ident], labels.get(ident, '')))
    else:
        print('%d:%s' % (cues[ident], labels.get(ident, '')))
)PY";
        const auto output = run({"python3", "-c", script, file.getFullPathName()});
        std::vector<std::string> lines;
        for (const auto& line : juce::StringArray::fromLines(juce::String(output)))
            if (line.isNotEmpty())
                lines.push_back(line.toStdString());
        return lines;
    }

    static void addIssue(VX::Data::VxSide& side, VX::Data::VxAnalysisParameter parameter, VX::Data::VxIssueLevel level,
                         int start, int stop, double peak)
    {
        VX::Data::VxIssue issue;
        issue.m_analysis_parameter.assign(parameter);
        issue.m_issue_level.assign(level);
        issue.m_start_sample.assign(start);
        issue.m_stop_sample.assign(stop);
        issue.m_issue_peak_value.assign(peak);
        side.getIssueContainer().getIssueMap()[parameter].push_back(issue);
    }
    juce::File m_out;
    std::optional<ExportErrorRecorder> m_errors;
};
} // namespace Quorvin::Test
