#include "Infrastructure/ErrorHandler/VxCrashAlert.h"

#include "ExceptionHandling/ExceptionHandlerLinux.h"
#include "Infrastructure/ErrorHandler/VxCrashAlertApplication.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace VX::ErrorHandling
{
namespace
{
constexpr const char* alertTitle = "Oh no!";
constexpr const char* alertMessage = "It seems Quorvin has crashed. Sorry about that! You can help us identify and fix the "
                                     "issue by sending anonymous crash data to our development team.";
constexpr const char* descriptionSuffix = "\n\nThe error causing the crash has this description: ";
constexpr const char* crashLogWindowTitle = "Quorvin Crash Log";
constexpr int crashLogWidth = 440;
constexpr int crashLogHeight = 400;
constexpr juce::uint32 crashLogBackground = 0xff1c1c1c;
constexpr auto pollInterval = std::chrono::milliseconds(20);

// A user may take a while to fill in the crash-log dialog; the limit only keeps a crashed process from
// hanging forever when nobody answers.
std::atomic<long long> alertTimeoutMilliseconds{15 * 60 * 1000};

juce::String& alertProcessDescription()
{
    static juce::String description;
    return description;
}

juce::String& alertProcessDumpPath()
{
    static juce::String path;
    return path;
}

// In the crashed process the window its alert stands over; in the alert process the window handed over.
std::atomic<unsigned long> alertOwnerWindow{0};

SendCrashLogDialogFactory& sendCrashLogDialogFactory()
{
    static SendCrashLogDialogFactory factory;
    return factory;
}

CrashAlertLookFactory& crashAlertLookFactory()
{
    static CrashAlertLookFactory factory;
    return factory;
}

// Asks the box in the look made by the factory, if there is one.
bool askWhetherToSend(const juce::String& description)
{
    auto& factory = crashAlertLookFactory();
    const std::unique_ptr<juce::LookAndFeel> look(factory ? factory() : nullptr);
    if (look != nullptr)
        juce::Desktop::getInstance().setDefaultLookAndFeel(look.get());
    const bool send = juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, alertTitle,
        getCrashAlertMessage(description), "Send...", "Cancel", nullptr, nullptr);
    if (look != nullptr)
        juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
    return send;
}

bool isAlertSwitchedOff()
{
    const char* setting = std::getenv("QUORVIN_CRASH_ALERT");
    return setting != nullptr && std::strcmp(setting, "off") == 0;
}

bool hasDisplay()
{
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

struct AlertProcessStart
{
    char* const* arguments;
    pid_t parent;
};

// The alert process's command line, filled in place by the crashed process: nothing may be allocated there.
struct AlertCommandLine
{
    char program[8] = "Quorvin";
    char alertArgument[32] = {};
    char dumpOption[32 + Ostrel::Lib::ExceptionHandling::ExceptionHandlerLinux::MaximumPathLength] = {};
    char ownerOption[64] = {};
    char* arguments[6] = {};
};

AlertCommandLine alertCommandLine;

// As strlcpy: copies what fits and always ends the text.
std::size_t copyText(char* target, std::size_t targetSize, const char* source)
{
    const std::size_t length = std::min(std::strlen(source), targetSize - 1);
    std::memcpy(target, source, length);
    target[length] = '\0';
    return length;
}

// The number in decimal digits after the text already in the target, as far as it fits.
void appendNumber(char* target, std::size_t targetSize, unsigned long number)
{
    char digits[24] = {};
    std::size_t count = 0;
    do
    {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0 && count < sizeof(digits));
    std::size_t length = std::strlen(target);
    while (count > 0 && length + 1 < targetSize)
        target[length++] = digits[--count];
    target[length] = '\0';
}

char* const* fillAlertCommandLine(const char* description)
{
    auto& commandLine = alertCommandLine;
    copyText(commandLine.alertArgument, sizeof(commandLine.alertArgument), CrashAlertArgument);
    const std::size_t optionLength = copyText(commandLine.dumpOption, sizeof(commandLine.dumpOption), CrashAlertDumpOption);
    copyText(commandLine.dumpOption + optionLength, sizeof(commandLine.dumpOption) - optionLength,
        Ostrel::Lib::ExceptionHandling::ExceptionHandlerLinux::getInstance().getCrashDumpFilePathText());
    std::size_t count = 0;
    commandLine.arguments[count++] = commandLine.program;
    commandLine.arguments[count++] = commandLine.alertArgument;
    commandLine.arguments[count++] = commandLine.dumpOption;
    if (const unsigned long owner = alertOwnerWindow.load(); owner != 0)
    {
        copyText(commandLine.ownerOption, sizeof(commandLine.ownerOption), CrashAlertOwnerOption);
        appendNumber(commandLine.ownerOption, sizeof(commandLine.ownerOption), owner);
        commandLine.arguments[count++] = commandLine.ownerOption;
    }
    // The description stays where the caller keeps it until the alert process has replaced itself.
    if (description != nullptr && *description != '\0')
        commandLine.arguments[count++] = const_cast<char*>(description);
    commandLine.arguments[count] = nullptr;
    return commandLine.arguments;
}

// Runs in the child on a stack of its own until execv: it only makes sure it dies with the crashed
// process (the parent-death signal survives execv; the parent check covers a parent that died before
// the signal was armed), unblocks signals and replaces itself.
int replaceAlertChild(void* rawStart)
{
    const auto* start = static_cast<const AlertProcessStart*>(rawStart);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != start->parent)
        ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv("/proc/self/exe", start->arguments);
    ::_exit(127);
}

// The alert child's stack: not on the caller's stack, because the child's frames, in shared memory, are
// left behind when it replaces itself (AddressSanitizer's marks on them too, which the caller's later
// frames would then run into), and because the caller runs on a thread's alternate signal stack, which
// AddressSanitizer's vfork takes for a part of the thread's stack. Used once, by the first crash.
alignas(16) char alertChildStack[64 * 1024];

// As vfork (memory shared, the parent held until execv): no fork handlers run and no memory is copied,
// which matters in a process whose heap and locks may be broken.
pid_t startAlertProcess(char* const* arguments)
{
    AlertProcessStart start{arguments, ::getpid()};
    return ::clone(&replaceAlertChild, alertChildStack + sizeof(alertChildStack), CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
}

void showSendCrashLogDialog()
{
    auto& factory = sendCrashLogDialogFactory();
    if (!factory)
        return;
    auto content = factory();
    if (content == nullptr)
        return;
    content->setSize(crashLogWidth, crashLogHeight);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned(content.release());
    options.dialogTitle = crashLogWindowTitle;
    options.dialogBackgroundColour = juce::Colour(crashLogBackground);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    options.runModal();
}
} // namespace

void showCrashAlert(const juce::String& description)
{
    waitForCrashAlert(startCrashAlert(description.toRawUTF8()));
}

pid_t startCrashAlert(const char* description)
{
    if (isAlertSwitchedOff() || !hasDisplay())
        return 0;
    const pid_t child = startAlertProcess(fillAlertCommandLine(description));
    return child > 0 ? child : 0;
}

void waitForCrashAlert(pid_t alertProcess)
{
    if (alertProcess <= 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + getCrashAlertTimeout();
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline)
    {
        const pid_t result = ::waitpid(alertProcess, &status, WNOHANG);
        if (result == alertProcess || (result < 0 && errno != EINTR))
            return;
        const timespec pause{0, static_cast<long>(std::chrono::nanoseconds(pollInterval).count())};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(alertProcess, SIGKILL);
    ::waitpid(alertProcess, &status, 0);
}

std::chrono::milliseconds getCrashAlertTimeout()
{
    return std::chrono::milliseconds(alertTimeoutMilliseconds.load());
}

void setCrashAlertTimeout(std::chrono::milliseconds timeout)
{
    alertTimeoutMilliseconds.store(timeout.count());
}

bool isCrashAlertProcessRequest(int argc, char** argv)
{
    return argc >= 2 && std::strcmp(argv[1], CrashAlertArgument) == 0;
}

int runCrashAlertProcess(int argc, char** argv)
{
    int next = 2;
    if (argc > next && std::strncmp(argv[next], CrashAlertDumpOption, std::strlen(CrashAlertDumpOption)) == 0)
        alertProcessDumpPath() = juce::String::fromUTF8(argv[next++] + std::strlen(CrashAlertDumpOption));
    if (argc > next && std::strncmp(argv[next], CrashAlertOwnerOption, std::strlen(CrashAlertOwnerOption)) == 0)
        alertOwnerWindow.store(std::strtoul(argv[next++] + std::strlen(CrashAlertOwnerOption), nullptr, 10));
    alertProcessDescription() = argc > next ? juce::String::fromUTF8(argv[next]) : juce::String();
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* {
        return new VxCrashAlertApplication(alertProcessDescription());
    };
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}

juce::String getCrashAlertDumpPath()
{
    return alertProcessDumpPath();
}

void setCrashAlertOwnerWindow(unsigned long window)
{
    alertOwnerWindow.store(window);
}

unsigned long getCrashAlertOwnerWindow()
{
    return alertOwnerWindow.load();
}

bool runCrashAlert(const juce::String& description)
{
    if (!askWhetherToSend(description))
        return false;
    showSendCrashLogDialog();
    return true;
}

juce::String getCrashAlertMessage(const juce::String& description)
{
    juce::String message(alertMessage);
    if (description.isNotEmpty())
        message << descriptionSuffix << description;
    return message;
}

void setSendCrashLogDialogFactory(SendCrashLogDialogFactory factory)
{
    sendCrashLogDialogFactory() = std::move(factory);
}

void setCrashAlertLookFactory(CrashAlertLookFactory factory)
{
    crashAlertLookFactory() = std::move(factory);
}
} // namespace VX::ErrorHandling
