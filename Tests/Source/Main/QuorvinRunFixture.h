#pragma once

// Runs the built Quorvin in folders of a test's own (home, configuration, temporary data) and looks at it
// from outside: its log, its windows on the X server and its exit status.

#include "Source/Main/HeldKeys.h"
#include "Support/WaitUntil.h"
#include "Support/XWindowTool.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace Quorvin::Test::Run
{
namespace fs = std::filesystem;
using Quorvin::Test::pollUntil;

// A start, and any reaction of the application to the tests' input. A first start opens What's New, whose page view
// holds the main thread until it replies, on a loaded machine up to the application's bound of 60 s; what the test
// sent meanwhile is taken after that: the time given is that bound and as much again.
inline constexpr std::chrono::milliseconds appStartTimeout{120000};
inline constexpr std::chrono::milliseconds appEndTimeout{30000};

// Places in Quorvin's windows at their first size, for clicks: the save button beside the preset list in the main
// window, and the file name field of JUCE's file chooser, at its middle this far up from the bottom.
inline constexpr const char* savePresetButtonX = "284";
inline constexpr const char* savePresetButtonY = "591";
inline constexpr int chooserFileNameFromBottom = 64;

// How often the line occurs in the text from the place on.
inline int countLogLines(const std::string& text, const std::string& line, std::size_t from = 0)
{
    int count = 0;
    for (auto at = text.find(line, from); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// A sine tone of the given length, frequency and amplitude, stereo, 48 kHz, 24 bit.
inline bool writeStereoTone(const fs::path& file, int seconds, double frequency, float amplitude)
{
    constexpr double rate = 48000.0;
    const int samples = seconds * 48000;
    juce::AudioBuffer<float> audio(2, samples);
    for (int index = 0; index < samples; ++index)
    {
        const auto value =
            amplitude * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency * index / rate));
        audio.setSample(0, index, value);
        audio.setSample(1, index, value);
    }
    auto stream = std::make_unique<juce::FileOutputStream>(juce::File(file.string()));
    if (!stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer(audio, 0, samples);
}

inline std::string readWholeFile(const fs::path& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

inline std::vector<char*> argumentPointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs a tool from the search path to its end; its standard output, empty when it failed.
inline std::string toolOutput(std::vector<std::string> arguments)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto argv = argumentPointers(arguments);
    pid_t tool = 0;
    const int spawned = ::posix_spawnp(&tool, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    if (spawned == 0)
    {
        char buffer[256];
        for (;;)
        {
            const auto count = ::read(pipeEnds[0], buffer, sizeof(buffer));
            if (count > 0)
                output.append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        ::waitpid(tool, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            output.clear();
    }
    ::close(pipeEnds[0]);
    return output;
}

// The window that has the X server's keyboard focus: the top-level window holding it, or with exactWindow the very
// window xdotool finds focused.
inline std::string focusedWindow(bool exactWindow = false)
{
    auto window = exactWindow ? toolOutput({"xdotool", "getwindowfocus", "-f"})
                              : toolOutput({"xdotool", "getwindowfocus"});
    while (!window.empty() && (window.back() == '\n' || window.back() == ' '))
        window.pop_back();
    return window;
}

// The pixels of the window in the colour, as the X server shows them now; -1 when the grab failed.
inline int countWindowPixelsOf(const std::string& window, juce::Colour colour)
{
    const auto png = toolOutput({"import", "-window", window, "png:-"});
    juce::MemoryInputStream stream(png.data(), png.size(), false);
    const auto image = juce::PNGImageFormat().decodeImage(stream);
    if (!image.isValid())
        return -1;
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt(x, y).withAlpha(1.0f) == colour ? 1 : 0;
    return count;
}

// The first visible window of the process whose name matches the pattern; empty while there is none.
inline std::string visibleWindowOf(pid_t process, const std::string& namePattern = "^Quorvin( |$)")
{
    std::istringstream lines(toolOutput({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(process), "--name", namePattern}));
    std::string window;
    std::getline(lines, window);
    return window;
}

// Gives the window the X input focus and types the keys (xdotool's names, "ctrl+i" for a chord) on the
// server's keyboard, as a user would: they reach whatever window has the focus when they come. Never with
// xdotool's "key --window": that types each press and each release on the keyboard only while the window has
// the focus and else sends it straight to the window, so a key whose press opens or closes a window has its
// release sent past the server, which then counts the key as held for every later key on the display.
// Answers whether the keys were typed: not when the window could not get the focus (gone, or not yet mapped).
inline bool pressKeysIn(const std::string& window, const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments{"xdotool", "windowfocus", window, "key"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    return runTool(std::move(arguments)).exitCode == 0;
}

// Presses a key in the process's visible window of that name as it is now: JUCE may replace a window's X
// window while it opens, and a key sent to the replaced one is lost.
// JUCE follows the modifier keys through their press and release events only. The release of a command key
// that opened this window may have gone to a window of another process that had the focus by then, after
// which JUCE takes Ctrl for held and the key would arrive as Ctrl plus key: a tap of Ctrl first puts JUCE's
// modifiers right.
inline void pressKeyInVisibleWindow(pid_t process, const std::string& namePattern, const std::string& key)
{
    const auto window = visibleWindowOf(process, namePattern);
    if (!window.empty())
        pressKeysIn(window, {"ctrl", key});
}

// The last lines of a text, all of it when it has no more.
inline std::string lastLines(const std::string& text, std::size_t count)
{
    std::size_t start = text.size();
    if (start > 0 && text.back() == '\n')
        --start;
    for (std::size_t lines = 0; start > 0; --start)
        if (text[start - 1] == '\n' && ++lines == count)
            break;
    return text.substr(start);
}

// Keeps a failed test's runs for tracing, as a failed automated run is kept: the output of each run and the
// log folder are copied to a folder of their own below QUORVIN_FAILED_RUNS (unset: "failed-runs" in the working
// folder), and the report gets the end of each output and log and the kept folder's name. The test's own folder
// goes at its end. Answers the kept folder, empty when nothing could be kept.
inline fs::path keepFailedRun(const fs::path& runFolder, const std::vector<fs::path>& outputs,
                              const std::string& testName, std::ostream& report)
{
    constexpr std::size_t outputLines = 40;
    constexpr std::size_t logLines = 150;
    std::error_code error;
    const char* keptRoot = std::getenv("QUORVIN_FAILED_RUNS");
    const fs::path root =
        keptRoot != nullptr && *keptRoot != '\0' ? fs::path(keptRoot) : fs::current_path(error) / "failed-runs";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%dT%H%M%S", ::gmtime_r(&now, &utc));
    const fs::path kept = root / (testName + "-" + stamp + "-" + std::to_string(::getpid()));
    fs::create_directories(kept, error);
    const bool keeping = !error;
    const auto reportEnd = [&report](const fs::path& file, std::size_t lines) {
        const auto text = lastLines(readWholeFile(file), lines);
        report << "--- " << file.filename().string() << " (last lines)\n"
               << text << (text.empty() || text.back() == '\n' ? "" : "\n");
    };
    for (const auto& output : outputs)
    {
        reportEnd(output, outputLines);
        if (keeping)
            fs::copy_file(output, kept / output.filename(), fs::copy_options::overwrite_existing, error);
    }
    const auto logFolder = runFolder / "home/.config/Quorvin/log";
    std::vector<fs::path> logs;
    for (fs::directory_iterator entry(logFolder, error), end; !error && entry != end; entry.increment(error))
        logs.push_back(entry->path());
    std::sort(logs.begin(), logs.end());
    for (const auto& log : logs)
        reportEnd(log, logLines);
    if (!keeping)
        return {};
    fs::copy(logFolder, kept / "log", fs::copy_options::recursive, error);
    report << "--- the test's run output and logs are kept in " << kept.string() << "\n";
    return kept;
}

// One Quorvin process with its output in a file.
struct QuorvinProcess
{
    pid_t pid = -1;
    fs::path output;
};

// Every Quorvin of a test shares home, configuration and temporary folders of the test's own, as the
// runs of one user do.
class QuorvinApplicationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
        std::string pattern = (fs::temp_directory_path() / "quorvin-app-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override
    {
        for (auto& process : m_processes)
            if (process.pid > 0)
            {
                ::kill(process.pid, SIGKILL);
                ::waitpid(process.pid, nullptr, 0);
            }
        if (HasFailure() && !m_folder.empty())
            keepRuns();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
        // The display outlives the test: a key left held there would come with every key of the tests after.
        EXPECT_THAT(heldKeys(), testing::IsEmpty()) << "keys left held on the display";
        releaseHeldKeys();
    }

    // Environment values given override the inherited ones; the update check is off unless one is given.
    QuorvinProcess& start(std::vector<std::string> arguments = {}, const fs::path& workingFolder = {},
                          std::map<std::string, std::string> values = {})
    {
        values.emplace("QUORVIN_UPDATE_URL", "");
        std::vector<std::string> environment;
        const std::map<std::string, fs::path> folders{{"HOME", m_folder / "home"},
            {"XDG_CONFIG_HOME", m_folder / "home/.config"}, {"XDG_RUNTIME_DIR", m_folder / "runtime"},
            {"TMPDIR", m_folder / "tmp"}};
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string variable(*entry);
            const auto name = variable.substr(0, variable.find('='));
            if (folders.count(name) == 0 && values.count(name) == 0 && name != "QUORVIN_AUDIO_DEVICE")
                environment.push_back(variable);
        }
        for (const auto& [name, value] : values)
            environment.push_back(name + "=" + value);
        for (const auto& [name, folder] : folders)
        {
            fs::create_directories(folder);
            ::chmod(folder.c_str(), 0700);
            environment.push_back(name + "=" + folder.string());
        }
        environment.push_back("QUORVIN_AUDIO_DEVICE=null");
        arguments.insert(arguments.begin(), QUORVIN_PATH);

        auto& process = m_processes.emplace_back();
        process.output = m_folder / ("output" + std::to_string(m_processes.size()) + ".txt");
        auto argv = argumentPointers(arguments);
        auto envp = argumentPointers(environment);
        const auto outputPath = process.output.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!workingFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int spawned = ::posix_spawn(&process.pid, QUORVIN_PATH, &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << std::strerror(spawned);
        return process;
    }

    // The logs of every run so far, oldest first.
    std::string logText() const
    {
        std::vector<fs::path> logs;
        std::error_code error;
        for (fs::directory_iterator entry(m_folder / "home/.config/Quorvin/log", error), end; !error && entry != end;
             entry.increment(error))
            logs.push_back(entry->path());
        std::sort(logs.begin(), logs.end());
        std::string text;
        for (const auto& log : logs)
            text += readWholeFile(log);
        return text;
    }

    bool isUpAndRunning(std::size_t runs = 1) const
    {
        const auto log = logText();
        std::size_t count = 0;
        for (auto at = log.find("Current startup state : UpAndRunning"); at != std::string::npos;
             at = log.find("Current startup state : UpAndRunning", at + 1))
            ++count;
        return count >= runs;
    }

    void waitUntilUpAndRunning(const QuorvinProcess& process, std::size_t runs = 1)
    {
        std::optional<int> earlyEnd;
        const bool up = pollUntil([&] {
            int status = 0;
            if (::waitpid(process.pid, &status, WNOHANG) == process.pid)
                earlyEnd = status;
            return earlyEnd.has_value() || isUpAndRunning(runs);
        }, appStartTimeout);
        ASSERT_FALSE(earlyEnd.has_value()) << "Quorvin ended during its start, status " << *earlyEnd << "\n"
                                           << readWholeFile(process.output) << logText();
        ASSERT_TRUE(up) << "Quorvin did not get up:\n" << logText();
    }

    // The exit status once the process has ended, reaped.
    std::optional<int> waitForEnd(QuorvinProcess& process)
    {
        std::optional<int> status;
        pollUntil([&] {
            int value = 0;
            if (::waitpid(process.pid, &value, WNOHANG) == process.pid)
                status = value;
            return status.has_value();
        }, appEndTimeout);
        if (status)
            process.pid = -1;
        return status;
    }

    // A stop request is refused while the application is still processing (a project load, say): it is
    // sent again every interval until the process ends, which is looked for more often.
    std::optional<int> terminateAndWaitForEnd(QuorvinProcess& process,
                                              std::chrono::milliseconds interval = std::chrono::milliseconds(1000))
    {
        std::optional<int> status;
        auto nextRequest = std::chrono::steady_clock::now();
        pollUntil([&] {
            int value = 0;
            if (::waitpid(process.pid, &value, WNOHANG) == process.pid)
                status = value;
            else if (std::chrono::steady_clock::now() >= nextRequest)
            {
                ::kill(process.pid, SIGTERM);
                nextRequest = std::chrono::steady_clock::now() + interval;
            }
            return status.has_value();
        }, appEndTimeout, std::min(interval, std::chrono::milliseconds(50)));
        if (status)
            process.pid = -1;
        return status;
    }

    void keepRuns() const
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::vector<fs::path> outputs;
        for (const auto& process : m_processes)
            outputs.push_back(process.output);
        keepFailedRun(m_folder, outputs, std::string(test->test_suite_name()) + "." + test->name(), std::cout);
    }

    fs::path startCookie() const { return m_folder / "runtime/Quorvin/start_cookie"; }
    fs::path applicationSettingsFile() const { return m_folder / "home/.config/Quorvin/app_settings.json"; }

    // A project bundle of one track on the tone, written the way the application saves projects (by the test
    // project writer, in a temporary data folder of its own).
    void writeOneTrackProject(const fs::path& bundle, const std::string& title, const fs::path& tone) const
    {
        const auto writerFolder = m_folder / "writer";
        fs::create_directories(writerFolder);
        ::chmod(writerFolder.c_str(), 0700);
        toolOutput({"env", "XDG_RUNTIME_DIR=" + writerFolder.string(), QUORVIN_PROJECT_WRITER_PATH, bundle.string(),
                    title, tone.string()});
    }

    // Settings as an earlier run leaves them: the start shows no What's New.
    void writeSettingsOfAnEarlierRun() const
    {
        fs::create_directories(applicationSettingsFile().parent_path());
        std::ofstream(applicationSettingsFile()) << "{}";
    }

    // Starts Quorvin on the bundle and answers its main window once the project has loaded; an empty name, with
    // the test failed, when it did not get that far.
    std::string startOnLoadedProject(const fs::path& bundle, QuorvinProcess*& process)
    {
        process = &start({bundle.string()});
        waitUntilUpAndRunning(*process);
        std::string window;
        if (HasFatalFailure() ||
            !pollUntil([&] { return !(window = visibleWindowOf(process->pid)).empty(); }, appStartTimeout))
        {
            ADD_FAILURE() << "Quorvin showed no window\n" << logText();
            return {};
        }
        if (!pollUntil([&] {
                return logText().find("State transition finished triggered by event <ProjectProcessingDidFinish>") !=
                       std::string::npos;
            }, appStartTimeout))
        {
            ADD_FAILURE() << "the project did not load\n" << logText();
            return {};
        }
        return window;
    }

    fs::path m_folder;
    std::deque<QuorvinProcess> m_processes; // references to its elements stay valid
};

inline testing::AssertionResult endedWithCode(const std::optional<int>& status, int exitCode)
{
    if (!status)
        return testing::AssertionFailure() << "still running";
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != exitCode)
        return testing::AssertionFailure() << "status " << *status;
    return testing::AssertionSuccess();
}
} // namespace Quorvin::Test::Run
