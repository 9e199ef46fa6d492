#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// The browser view's own process: JUCE starts the executable again with the first argument below and
// expects it to run this entry and nothing else. Weak, so that an executable without the browser (a test
// binary of another area) can still recognise the request and refuse it.
int juce_gtkWebkitMain(int argc, const char* argv[]) __attribute__((weak));
} // namespace juce

namespace VX::UI
{
inline constexpr const char* webBrowserChildProcessArgument = "--juce-gtkwebkitfork-child";

// Whether this process was started as the process of a browser view; then only runWebBrowserChildProcess
// may run in it: no logging, no configuration, no tests.
inline bool isWebBrowserChildProcessRequest(int argc, char** argv)
{
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], webBrowserChildProcessArgument) == 0;
}

// JUCE starts a page view from its own executable, which it finds by the name this process was started with
// (argv[0]), resolved against the current folder at each use. Quorvin changes the current folder, so a
// relative start name would name no file by then: the start name becomes the executable's absolute path.
// Call first in main, before anything of JUCE.
inline void makeStartNameAbsolute(char** argv)
{
    char path[PATH_MAX];
    const auto length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0 || argv[0] == nullptr || argv[0][0] == '/')
        return;
    path[length] = '\0';
    argv[0] = ::strdup(path);
}

namespace PageViewCommands
{
// GLib, loaded as JUCE loads GTK: at run time, so that this header asks nothing of the binaries that include it.
using SourceFunction = int (*)(void*);
constexpr int keepSource = 1;
constexpr int removeSource = 0;

// Run in the view's main loop: it runs once the loop does. GTK's own level says whether that is the loop of
// the view, should anything run the context earlier.
inline int openGate(void* gate)
{
    using MainLevel = unsigned (*)();
    static const auto mainLevel = [] {
        void* gtk = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_NOLOAD);
        return gtk != nullptr ? reinterpret_cast<MainLevel>(::dlsym(gtk, "gtk_main_level")) : nullptr;
    }();
    if (mainLevel != nullptr && mainLevel() == 0)
        return keepSource;
    const char open = 1;
    while (::write(static_cast<int>(reinterpret_cast<std::intptr_t>(gate)), &open, 1) < 0 && errno == EINTR)
    {
    }
    return removeSource;
}

// Has the function called once the view's main loop runs; false without GLib.
inline bool callWhenTheLoopRuns(SourceFunction function, void* data)
{
    using IdleAdd = unsigned (*)(SourceFunction, void*);
    void* glib = ::dlopen("libglib-2.0.so.0", RTLD_NOW);
    const auto idleAdd = glib != nullptr ? reinterpret_cast<IdleAdd>(::dlsym(glib, "g_idle_add")) : nullptr;
    if (idleAdd == nullptr)
        return false;
    idleAdd(function, data);
    return true;
}

inline bool writeAll(int target, const char* data, ssize_t size)
{
    while (size > 0)
    {
        const auto written = ::write(target, data, static_cast<std::size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Waits for the gate, then hands on everything that comes until the sender closes its end.
inline void relay(int source, int gate, int target)
{
    char buffer[4096];
    while (::read(gate, buffer, 1) < 0 && errno == EINTR)
    {
    }
    for (;;)
    {
        const auto count = ::read(source, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0 || !writeAll(target, buffer, count))
            break;
    }
    ::close(target);
}
} // namespace PageViewCommands

namespace PageViewKeys
{
constexpr int keyPressEvent = 8;          // GDK_KEY_PRESS
constexpr unsigned escapeKey = 0xff1b;    // GDK_KEY_Escape
constexpr const char closeRequest[] = "{\"cmd\": \"windowCloseRequest\"}";

// A report as JUCE's view writes its own: the length of the text, then the text.
inline bool sendCloseRequest(int reports)
{
    constexpr std::size_t length = sizeof(closeRequest) - 1;
    char report[sizeof(std::size_t) + length];
    std::memcpy(report, &length, sizeof(length));
    std::memcpy(report + sizeof(length), closeRequest, length);
    return PageViewCommands::writeAll(reports, report, static_cast<ssize_t>(sizeof(report)));
}

inline bool isEscapePress(const void* event)
{
    using EventType = int (*)(const void*);
    using KeyValue = int (*)(const void*, unsigned*);
    static void* const gdk = ::dlopen("libgdk-3.so.0", RTLD_NOW | RTLD_NOLOAD);
    static const auto eventType = gdk != nullptr ? reinterpret_cast<EventType>(::dlsym(gdk, "gdk_event_get_event_type"))
                                                 : nullptr;
    static const auto keyValue = gdk != nullptr ? reinterpret_cast<KeyValue>(::dlsym(gdk, "gdk_event_get_keyval"))
                                                : nullptr;
    unsigned key = 0;
    return eventType != nullptr && keyValue != nullptr && eventType(event) == keyPressEvent &&
           keyValue(event, &key) != 0 && key == escapeKey;
}

// Sees every key of the view's process before the page does. Escape closes the page's window: the page has no
// use for it, and keys typed into the page never reach the window itself.
inline int snoopKey(void* /*grabWidget*/, void* event, void* reports)
{
    if (!isEscapePress(event))
        return 0;
    sendCloseRequest(static_cast<int>(reinterpret_cast<std::intptr_t>(reports)));
    return 1;
}

inline void handEscapeToTheWindow(int reports)
{
    using Snooper = int (*)(void*, void*, void*);
    using InstallSnooper = unsigned (*)(Snooper, void*);
    void* gtk = ::dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_NOLOAD);
    const auto install = gtk != nullptr ? reinterpret_cast<InstallSnooper>(::dlsym(gtk, "gtk_key_snooper_install"))
                                        : nullptr;
    if (install != nullptr)
        install(snoopKey, reinterpret_cast<void*>(static_cast<std::intptr_t>(reports)));
}
} // namespace PageViewKeys

// JUCE opens WebKitGTK and GTK when the first page view is made (in Quorvin and in the view's own process) and
// closes them again when it shuts down; the executable does not link them, so that they are not loaded at every
// start. Closed, they would be unloaded while the threads they started still run. Opened here first under the
// names JUCE opens, and never to be unloaded, they stay for the rest of the process.
inline void keepPageViewLibrariesLoaded()
{
    static const bool kept = [] {
        for (const char* library : {"libwebkit2gtk-4.0.so", "libgtk-3.so"})
            ::dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return true;
    }();
    (void)kept;
}

inline int runWebBrowserChildProcess(int argc, char** argv)
{
    // The view lives only as long as the window it belongs to: a parent that ends, however it ends, takes it
    // along instead of leaving it behind.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent || juce::juce_gtkWebkitMain == nullptr)
        return 1;
    keepPageViewLibrariesLoaded();
    if (argc >= 4)
        PageViewKeys::handEscapeToTheWindow(std::atoi(argv[3]));

    // JUCE's view reads its commands once before its main loop runs, and GTK ignores a request to quit outside
    // the loop: a quit sent that early was lost and the view never ended. So the view reads from a pipe of its
    // own into which the commands are passed on only once its loop runs.
    int gate[2];
    int commands[2];
    if (argc < 4 || ::pipe2(gate, O_CLOEXEC) != 0 || ::pipe2(commands, O_CLOEXEC) != 0 ||
        !PageViewCommands::callWhenTheLoopRuns(PageViewCommands::openGate,
                                               reinterpret_cast<void*>(static_cast<std::intptr_t>(gate[1]))))
        return juce::juce_gtkWebkitMain(argc, const_cast<const char**>(argv));
    std::thread(PageViewCommands::relay, std::atoi(argv[2]), gate[0], commands[1]).detach();

    const std::string commandSource = std::to_string(commands[0]);
    std::vector<const char*> arguments(argv, argv + argc);
    arguments[2] = commandSource.c_str();
    return juce::juce_gtkWebkitMain(argc, arguments.data());
}
} // namespace VX::UI
