#pragma once

#include "UserInterface/Sections/TracksSectionFixture.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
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
            codes.push_back(record->getErrorCode());
    }
    std::vector<int> codes;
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

    // A two-channel 24-bit sine of that many samples made by sox in the working folder. Below half scale, so
    // that the samples survive the audio library's 24-bit conversions unchanged.
    juce::File soxTrackFile(const juce::String& name, int samples, int frequency)
    {
        const auto file = handler().getProjectFileHandler().getWorkingDirectory().getChildFile(name + ".wav");
        run({"sox", "-n", "-r", "48000", "-b", "24", "-c", "2", file.getFullPathName(), "synth",
             juce::String(samples) + "s", "sine", juce::String(frequency), "gain", "-7"});
        EXPECT_TRUE(file.existsAsFile()) << name;
        return file;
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

    std::vector<int> errorCodes() { return std::exchange(m_errors->codes, {}); }

    juce::File m_out;
    std::optional<ExportErrorRecorder> m_errors;
};
} // namespace Quorvin::Test
