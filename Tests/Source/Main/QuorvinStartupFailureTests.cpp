// The application object run in a process of the test's own: a start-up step that throws ends the process
// through the crash handler, before any window or shutdown.

#include "InterfaceManagement/InterfaceManager.h"
#include "Main/QuorvinApplication.h"
#include "Main/VxSingleInstance.h"
#include "UserInterface/Appearance/VxIStyle.h"

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed text
// check in the caller.
std::string readAllOf(const fs::path& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Runs the application as the program's main function would, in folders of its own; returns its exit code.
int runApplicationWithTheStyleAlreadyRegistered(const fs::path& folder)
{
    // The first entry names std::pair so that the type of the list's elements can be deduced; the
    // others are converted to it. "home" comes before "home/.config", so each folder gets its mode
    // explicitly.
    for (const auto& [name, sub] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "home/.config"},
             {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}})
    {
        // The variables are set before the application object exists, so that whatever it looks up
        // through them from its start on lies below the test's folder.
        fs::create_directories(folder / sub);
        ::chmod((folder / sub).c_str(), 0700);
        ::setenv(name, (folder / sub).c_str(), 1);
    }
    ::setenv("QUORVIN_CRASH_ALERT", "off", 1);
    ::setenv("QUORVIN_AUDIO_DEVICE", "null", 1);
    // The style component finds its key taken and throws while the components are created.
    InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(nullptr);
    // JUCE's main function makes the application through this pointer, which the
    // START_JUCE_APPLICATION macro fills in an ordinary program. It has to be set before main is
    // called; the lambda captures nothing, as only then does it convert to a function pointer.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* {
        return new VX::Main::QuorvinApplication();
    };
    // The count passed on is 1, the program name alone; the null pointer ends the array as it does
    // for a real main function.
    const char* arguments[] = {"Quorvin", nullptr};
    return juce::JUCEApplicationBase::main(1, arguments);
}
} // namespace

// The application runs in the child process and the checks of the log in the parent, so both must
// work in the same folder.
TEST(QuorvinStartupFailureDeathTest, ExceptionInTheComponentCreationEndsTheProcessWithExitCode48)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display (test.sh starts Xvfb)";
    // The child of the death test runs this body again in a new process: it takes the folder from the
    // environment instead of making one of its own.
    constexpr const char* folderVariable = "MAINTESTS_STARTUP_FAILURE_FOLDER";
    // Set in the child, where the variable is inherited, and still empty in the parent, which
    // makes the folder and publishes it before the child is started. With a folder of its own the
    // child would write its log where the parent never looks.
    fs::path folder;
    if (const char* inherited = std::getenv(folderVariable))
        folder = inherited;
    else
    {
        std::string pattern = (fs::temp_directory_path() / "quorvin-startfail-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ::setenv(folderVariable, pattern.c_str(), 1);
    }

    // The style is a setting of the whole test program, so the old value is put back afterwards.
    // "threadsafe" starts the test program anew for the child instead of going on in a bare fork,
    // which would take over locks but not the threads holding them.
    const auto previousStyle = testing::GTEST_FLAG(death_test_style);
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // Only the child runs the statement. Should the application return instead of ending the
    // process, std::exit passes its code on, and any code but 48 fails the test. The empty pattern
    // accepts whatever was written to stderr.
    EXPECT_EXIT(std::exit(runApplicationWithTheStyleAlreadyRegistered(folder)), testing::ExitedWithCode(48), "");
    testing::GTEST_FLAG(death_test_style) = previousStyle;
    ::unsetenv(folderVariable);

    // Only the parent gets here. All files of the log folder are joined, so the checks depend on
    // neither the name nor the number of the log files.
    std::string log;
    for (const auto& entry : fs::directory_iterator(folder / "home/.config/Quorvin/log"))
        log += readAllOf(entry.path());
    EXPECT_THAT(log, testing::HasSubstr("Interface already registered."));
    // This state is logged and InterfacesCreated is not, which places the exception between the
    // two.
    EXPECT_THAT(log, testing::HasSubstr("Current startup state : ExceptionHandlerRegistered"));
    EXPECT_THAT(log, testing::HasSubstr("Exception occurred at startup. Exiting..."));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("Current startup state : InterfacesCreated")));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("Quorvin is shutting down.")));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// Each case is joined and split again, so the expected lists hold plain parameters, whatever
// quoting the text between uses.
TEST(VxSingleInstanceTest, HandOverTextMakesPathsAbsoluteAndKeepsOptionValues)
{
    const juce::File folder("/home/user/work");
    struct Case
    {
        juce::StringArray parameters;
        juce::StringArray expected;
    };
    // Relative paths are resolved against the folder: "../q r.vxp" from /home/user/work becomes
    // /home/user/q r.vxp. The value after -a, -C or -c stays as given, even "c.cfg", which looks
    // like a file name; -l takes no value, so the "p.vxp" behind it is a project and becomes
    // absolute.
    const Case cases[] = {
        {{"side.vxp"}, {"/home/user/work/side.vxp"}},
        {{"../my projects/side a.vxp"}, {"/home/user/my projects/side a.vxp"}},
        {{"/abs/side.vxp"}, {"/abs/side.vxp"}},
        {{"--project-filename", "p.vxp"}, {"--project-filename", "/home/user/work/p.vxp"}},
        {{"--project-filename=p.vxp"}, {"--project-filename=/home/user/work/p.vxp"}},
        {{"-a", "disabled", "-C", "2,1", "p.vxp"}, {"-a", "disabled", "-C", "2,1", "/home/user/work/p.vxp"}},
        {{"-l", "p.vxp"}, {"-l", "/home/user/work/p.vxp"}},
        {{"-c", "c.cfg", "--project-filename=../q r.vxp"}, {"-c", "c.cfg", "--project-filename=/home/user/q r.vxp"}},
        {{}, {}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(VX::Main::VxSingleInstance::splitHandOverText(
                      VX::Main::VxSingleInstance::makeHandOverText(testCase.parameters, folder)),
                  testCase.expected)
            << testCase.parameters.joinIntoString("|");
}

// Whatever a parameter holds, it comes out of the hand-over as it went in, and the log shows it on one line.
TEST(VxSingleInstanceTest, EveryParameterPassesTheHandOverWhole)
{
    using VX::Main::VxSingleInstance;
    const juce::File folder("/records");
    // Two names differ by one escape: "back\\n" holds a backslash and an n that must not turn into
    // a line break, while "line\nbreak" holds a real one. The last name is wrapped as UTF-8
    // because a juce::String made from a plain char pointer expects ASCII.
    const juce::StringArray names{
        "7\" Single.quorvin", "Album 12\" Master.quorvin", "\"quoted whole\".quorvin", "a  b .quorvin",
        "back\\slash\\.quorvin", "back\\n not a line break.quorvin", "-dash.quorvin", "--two dashes.quorvin",
        "line\nbreak\n.quorvin", "\r\t.quorvin", "\\\"\\\"",
        juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9 \xc3\x9c\xce\xa9 \xe2\x99\xab \xf0\x9f\x8e\xb5.quorvin"))};
    for (const auto& name : names)
    {
        const auto path = folder.getChildFile(name).getFullPathName();
        const auto text = VxSingleInstance::makeHandOverText({path}, folder);
        EXPECT_EQ(VxSingleInstance::splitHandOverText(text), juce::StringArray{path}) << name;
        // Given relative, as a start takes it: a name with a leading dash only as the option's value.
        const auto relative = name.startsWithChar('-') ? "--project-filename=" + name : name;
        // For "-dash.quorvin" the option's value goes in as "-dash.quorvin" and has to come out as
        // "/records/-dash.quorvin", with the option's name still before it.
        const auto absolute = name.startsWithChar('-') ? "--project-filename=" + path : path;
        EXPECT_EQ(VxSingleInstance::splitHandOverText(VxSingleInstance::makeHandOverText({relative}, folder)),
                  juce::StringArray{absolute})
            << name;
        EXPECT_FALSE(VxSingleInstance::describeHandOverText(text).containsChar('\n')) << name;
    }
    // Several parameters, empty and blank ones among them, stay apart.
    juce::StringArray parameters{"-l", "", " ", "\"", "\\"};
    parameters.addArray(names);
    EXPECT_EQ(VxSingleInstance::splitHandOverText(VxSingleInstance::makeHandOverText(parameters, folder)), parameters);
}

TEST(VxSingleInstanceTest, SplittingAHandOverTextGivesItsParametersBackWithoutQuotes)
{
    struct Case
    {
        juce::String text;
        juce::StringArray expected;
    };
    // The texts are written out here rather than made by makeHandOverText, so they pin the format
    // itself: quotes hold a parameter with spaces together, two spaces separate like one, and an
    // empty text gives no parameter at all.
    const Case cases[] = {
        {"\"/home/user/my projects/side a.vxp\"", {"/home/user/my projects/side a.vxp"}},
        {"-l /home/user/work/p.vxp", {"-l", "/home/user/work/p.vxp"}},
        {"--config c.cfg \"--project-filename=/home/user/q r.vxp\"", {"--config", "c.cfg", "--project-filename=/home/user/q r.vxp"}},
        {"a  b", {"a", "b"}},
        {"", {}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(VX::Main::VxSingleInstance::splitHandOverText(testCase.text), testCase.expected) << testCase.text;
}

TEST(VxSingleInstanceTest, OnlyTheFirstTakesTheLockAndReceivesWhatTheOtherSends)
{
    std::string pattern = (fs::temp_directory_path() / "quorvin-instance-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const juce::File folder(pattern);

    // These are declared outside the block because the callback refers to them: they must outlive
    // the instance that calls it.
    std::mutex mutex;
    std::condition_variable received;
    std::vector<juce::String> texts;
    {
        // The order of these two lines decides who is first, as the lock is taken on construction.
        // It also keeps them apart within a single process.
        VX::Main::VxSingleInstance first(folder);
        VX::Main::VxSingleInstance second(folder);
        ASSERT_TRUE(first.isFirstInstance());
        EXPECT_FALSE(second.isFirstInstance());
        EXPECT_FALSE(second.sendToRunningInstance("before listening")); // nobody listens yet: gives up in time

        ASSERT_TRUE(first.startListening([&](const juce::String& text) {
            std::lock_guard<std::mutex> lock(mutex);
            texts.push_back(text);
            received.notify_all();
        }));
        struct stat status{};
        ASSERT_EQ(::stat(folder.getChildFile("instance.socket").getFullPathName().toRawUTF8(), &status), 0);
        // The mask drops the file type bits from the mode; what remains must let the owner alone
        // read and write the socket.
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        EXPECT_TRUE(second.sendToRunningInstance("\"/a b/c.vxp\""));
        // One character above the limit, the smallest message that has to be refused.
        EXPECT_FALSE(second.sendToRunningInstance(juce::String::repeatedString("x", VX::Main::VxSingleInstance::maxMessageSize + 1)));
        EXPECT_TRUE(second.sendToRunningInstance("last"));
        std::unique_lock<std::mutex> lock(mutex);
        // The wait gives the mutex up, so the callback can add its text meanwhile; the condition
        // also covers texts that came before the wait began. The lock is declared after the
        // instances and so is released before they are destroyed.
        ASSERT_TRUE(received.wait_for(lock, std::chrono::seconds(30), [&] { return texts.size() >= 2; }));
        // Exactly two texts, in the order sent: nothing of the refused one arrives, and the quotes
        // are still there, as splitting is left to the receiver.
        EXPECT_THAT(texts, testing::ElementsAre(juce::String("\"/a b/c.vxp\""), juce::String("last")));
    }
    // Once the first has gone, the next one takes the lock, even with the socket of a killed one left behind.
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = folder.getChildFile("instance.socket").getFullPathName().toStdString();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int leftover = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Binding fails when the path exists, so this also shows that the first instance removed
        // its socket. Closing the descriptor leaves the file behind, as a killed process would.
        ASSERT_EQ(::bind(leftover, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(leftover);
    }
    VX::Main::VxSingleInstance next(folder);
    EXPECT_TRUE(next.isFirstInstance());
    EXPECT_TRUE(next.startListening([](const juce::String&) {}));
    // The temporary object finds the lock held by next and so stands for a later start.
    EXPECT_TRUE(VX::Main::VxSingleInstance(folder).sendToRunningInstance("reached"));
    // Listening ends before the folder that holds the socket is deleted.
    next.stopListening();
    folder.deleteRecursively();
}
