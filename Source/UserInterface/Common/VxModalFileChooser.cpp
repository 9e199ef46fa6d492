#include "UserInterface/Common/VxModalFileChooser.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Threading/VxNoModalLock.h"
#include "UserInterface/Common/VxDesktopChooserWindow.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxAssertUtils.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace VX::UI
{
namespace
{
constexpr int chooserLoopStepMs = 20;
// How often the desktop chooser's window is looked for until it shows, and then kept over the application's.
constexpr int desktopChooserWatchMs = 100;
constexpr int killedChooserReapSteps = 50;
constexpr int killedChooserReapStepMs = 2;

VxModalFileChooser*& openFileChooser()
{
    static VxModalFileChooser* chooser = nullptr;
    return chooser;
}

void logChooserRefused(const juce::String& title)
{
    Ostrel::Lib::Util::StringConcatCustom line;
    line.appendCString("A file chooser is open already; not shown: ");
    line.append(title.toStdString());
    logMessage(LogLevelInfo, VxLogCategory::General, line);
}

// The processes this process has started and not yet reaped, as /proc lists them.
std::vector<pid_t> childProcesses()
{
    std::vector<pid_t> children;
    const auto self = ::getpid();
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error))
    {
        const auto name = entry->path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        std::ifstream stat(entry->path() / "stat");
        std::string text;
        std::getline(stat, text);
        // The command name in parentheses may hold blanks and parentheses: the fields go on after the last ')'.
        const auto nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(text.c_str() + nameEnd + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

std::vector<pid_t> startedSince(const std::vector<pid_t>& before)
{
    std::vector<pid_t> started;
    for (const auto process : childProcesses())
        if (std::find(before.begin(), before.end(), process) == before.end())
            started.push_back(process);
    return started;
}

bool isChooserProgram(pid_t process)
{
    std::ifstream commandFile("/proc/" + std::to_string(process) + "/comm");
    std::string command;
    std::getline(commandFile, command);
    return command == "zenity" || command == "kdialog";
}

// JUCE kills a desktop chooser that is still open when the chooser object goes, and leaves it unreaped.
void reapKilledChoosers(const std::vector<pid_t>& processes)
{
    for (const auto process : processes)
    {
        if (!isChooserProgram(process))
            continue;
        for (int step = 0; step < killedChooserReapSteps; ++step)
        {
            if (::waitpid(process, nullptr, WNOHANG) != 0)
                break;
            juce::Thread::sleep(killedChooserReapStepMs);
        }
    }
}

// In JUCE's own chooser the keys go to the file name box where one can type a name, else to the list of files,
// whenever the window gets the focus: left with the window, they went nowhere until a click inside.
juce::Component* firstKeyTargetOf(juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* nameBox = dynamic_cast<juce::TextEditor*>(child); nameBox != nullptr && !nameBox->isReadOnly())
            return nameBox;
    return dynamic_cast<juce::Component*>(browser.getDisplayComponent());
}

juce::FileBrowserComponent* findBrowserIn(juce::Component& component)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(&component))
        return browser;
    for (auto* child : component.getChildren())
        if (auto* browser = findBrowserIn(*child))
            return browser;
    return nullptr;
}
} // namespace

juce::Array<juce::File> VxModalFileChooser::choose(const Request& request)
{
    VX_PRECONDITION(juce::MessageManager::existsAndIsCurrentThread());
    if (openFileChooser() != nullptr)
    {
        logChooserRefused(request.title);
        return {};
    }
    const VxUserInteraction::UnansweredScope unanswered;
    Threading::VxNoModalLock::checkNoneHeld(VX_SOURCE_LOCATION());
    juce::Array<juce::File> chosen;
    const auto stands = VxUserInteraction::askAsQuestion([&] {
        VxModalFileChooser chooser(request);
        chosen = chooser.run();
    });
    return stands ? chosen : juce::Array<juce::File>();
}

void VxModalFileChooser::cancelOpenChooser()
{
    if (auto* chooser = openFileChooser())
        chooser->exitModalState(0);
}

VxModalFileChooser::VxModalFileChooser(const Request& request)
    : m_request(request)
{
    // Names the modal window in what the application reports open.
    setName(request.title);
}

VxModalFileChooser::~VxModalFileChooser()
{
    endChooser();
    if (openFileChooser() == this)
        openFileChooser() = nullptr;
}

juce::Array<juce::File> VxModalFileChooser::run()
{
    const juce::Component::SafePointer<juce::Component> focused(juce::Component::getCurrentlyFocusedComponent());
    // The keys leave the window before a desktop chooser takes the system's focus, as they leave it for a dialog:
    // a window that loses the system's focus with keys in it gives them back there the next time it gets it, also
    // after a later dialog has taken them from elsewhere.
    juce::Component::unfocusAllComponents();
    openFileChooser() = this;
    // Blocks every window of the application; the keys that reach a blocked window come here and go no further.
    // Ending the modal state, as a quit does, ends the chooser unanswered.
    enterModalState(false);
    launch();
    while (!m_answered && isCurrentlyModal(false))
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(chooserLoopStepMs))
            break;
    const auto answered = m_answered;
    endChooser();
    if (isCurrentlyModal(false))
        exitModalState(0);
    openFileChooser() = nullptr;
    if (focused != nullptr && focused->isShowing() && !focused->isCurrentlyBlockedByAnotherModalComponent())
        focused->grabKeyboardFocus();
    return answered ? m_chosen : juce::Array<juce::File>();
}

void VxModalFileChooser::launch()
{
    // JUCE's desktop chooser makes the start folder the process's working folder: relative paths, from the command
    // line say, resolve as they did before it.
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();
    const auto childrenBefore = childProcesses();
    m_chooser = std::make_unique<juce::FileChooser>(m_request.title, m_request.start, m_request.patterns,
                                                    m_request.desktopChooser);
    m_chooser->launchAsync(m_request.flags, [this](const juce::FileChooser& chooser) {
        m_chosen = chooser.getResults();
        m_answered = true;
    });
    workingFolder.setAsCurrentWorkingDirectory();
    if (dynamic_cast<juce::FileChooserDialogBox*>(juce::Component::getCurrentlyModalComponent()) != nullptr)
    {
        handKeysToOwnChooser();
        return;
    }
    m_desktop_processes = startedSince(childrenBefore);
    m_desktop_window = std::make_unique<VxDesktopChooserWindow>(m_desktop_processes);
    startTimer(desktopChooserWatchMs);
}

void VxModalFileChooser::handKeysToOwnChooser()
{
    auto* box = juce::Component::getCurrentlyModalComponent();
    auto* browser = findBrowserIn(*box);
    auto* target = browser != nullptr ? firstKeyTargetOf(*browser) : nullptr;
    if (target == nullptr)
        return;
    box->setWantsKeyboardFocus(false);
    target->setExplicitFocusOrder(1);
    target->grabKeyboardFocus();
}

// Until the desktop chooser's window shows it is looked for, and brought up once it does; from then on it takes back
// the keyboard focus that a window of the application got (the window manager gives it to a clicked window), since
// no window of the application takes keys while the chooser is open.
void VxModalFileChooser::timerCallback()
{
    if (m_desktop_window == nullptr || !m_desktop_window->hasShown())
        return;
    if (!m_placed || VxDesktopChooserWindow::applicationHasTheFocus())
    {
        m_placed = true;
        m_desktop_window->bringToFront();
    }
}

void VxModalFileChooser::inputAttemptWhenModal()
{
    juce::ModalComponentManager::getInstance()->bringModalComponentsToFront(false);
    if (m_desktop_window != nullptr && m_desktop_window->hasShown())
        m_desktop_window->bringToFront();
}

void VxModalFileChooser::endChooser()
{
    stopTimer();
    if (m_chooser == nullptr)
        return;
    const auto wasOpen = !m_answered;
    m_chooser.reset();
    if (wasOpen)
        reapKilledChoosers(m_desktop_processes);
}
} // namespace VX::UI
