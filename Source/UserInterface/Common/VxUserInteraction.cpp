/*
 * Asks the user questions, shows messages and runs the project file choosers. The question boxes
 * go through askOnMessageThread(), which takes them to the message thread, turns the button into a
 * number and puts a fallback in its place once quitting has begun; messages that need no answer
 * are only posted. A count of open boxes lets a quit close them and learn when their askers have
 * returned. The project choosers lock the project data briefly before and after the dialog, not
 * during it. One shared instance, made on first use and dropped at Shutdown, serves callers unless
 * the registry holds a replacement.
 */
#include "UserInterface/Common/VxUserInteraction.h"

#include "Components/Lifecycle/RunlevelHandler/VxRunlevelClient.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Threading/VxNoModalLock.h"
#include "InterfaceManagement/Interfaceable.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Common/VxChosenFileName.h"
#include "UserInterface/Common/VxModalFileChooser.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxRememberedFolderStore.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Utilities/VxAssertUtils.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace VX::UI
{
namespace
{
// Guards userInteractionSharedInstance(): hold it for each read or change of that pointer.
std::mutex& userInteractionSharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<VxUserInteraction>& userInteractionSharedInstance()
{
    static std::shared_ptr<VxUserInteraction> instance;
    return instance;
}

// Records the application's run level for the shared instance and drops that instance at Shutdown.
class VxUserInteractionRunlevelReceiver : public Lifecycle::VxRunlevelClient<VxUserInteractionRunlevelReceiver>
{
public:
    void setRunLevel(Interfaceable::RunLevel runLevel) override
    {
        m_run_level = runLevel;
        if (runLevel == Interfaceable::Shutdown)
        {
            // Declared before the lock and so destroyed after it: if this was the last reference,
            // the instance is deleted with the mutex already released.
            std::shared_ptr<VxUserInteraction> dropped;
            std::lock_guard<std::mutex> lock(userInteractionSharedMutex());
            dropped.swap(userInteractionSharedInstance());
        }
    }

    Interfaceable::RunLevel getRunLevel() const { return m_run_level; }

private:
    // Atomic because askers on other threads read it while the run level changes.
    std::atomic<Interfaceable::RunLevel> m_run_level{Interfaceable::Unknown};
};

VxUserInteractionRunlevelReceiver message_receiver;

// True at Shutdown or while the QuitInProgress item is set. The run level comes first, so at
// Shutdown the item is not looked up at all; a missing item counts as no quit.
bool userInteractionQuitHasBegun()
{
    if (message_receiver.getRunLevel() == Interfaceable::Shutdown)
        return true;
    const auto* quitting = Config::getConfigItem<Config::VxConfigItemId::QuitInProgress>();
    return quitting != nullptr && quitting->get();
}

// The questions whose boxes are open on the message thread, and what waits for all of them to have returned
// once they were closed. Message thread only.
struct OpenQuestionBoxes
{
    // Goes above one when the loop of an open box lets a second question open over it.
    int count = 0;
    std::vector<std::function<void()>> whenAnswered;
};

OpenQuestionBoxes& openQuestionBoxes()
{
    static OpenQuestionBoxes questions;
    return questions;
}

// Posted rather than called: this runs inside the destructor of OpenScope, while the asker is
// still on the stack.
void postWhenQuestionsAnswered(std::vector<std::function<void()>> functions)
{
    for (auto& function : functions)
        juce::MessageManager::callAsync(std::move(function));
}

// Asks on the message thread. Once quitting has begun no box is shown, and a box that was open meanwhile
// gives the fallback whatever closed it: nobody may be there to answer.
int askOnThisMessageThread(const std::function<int()>& ask, int fallback)
{
    if (userInteractionQuitHasBegun())
        return fallback;
    // A scope object, so that the count falls and the waiting functions are posted even if ask()
    // throws.
    struct OpenScope
    {
        OpenScope() { ++openQuestionBoxes().count; }
        ~OpenScope()
        {
            auto& questions = openQuestionBoxes();
            // With two nested boxes the count runs 2, 1, 0, and only the end of the outer one
            // posts. The exchange empties the list, so that no function is posted twice.
            if (--questions.count == 0 && !questions.whenAnswered.empty())
                postWhenQuestionsAnswered(std::exchange(questions.whenAnswered, {}));
        }
    } open;
    const int answer = ask();
    return userInteractionQuitHasBegun() ? fallback : answer;
}

// The questions asked on any thread that have not returned to their askers, posted but not yet shown included.
std::atomic<int>& unansweredQuestions()
{
    static std::atomic<int> count{0};
    return count;
}

// Runs a question on the message thread and answers its result. A caller on another thread waits for the
// answer; once quitting has begun it gets the fallback instead of a box that may never be shown, because
// the message thread may itself be waiting for that caller.
int askOnMessageThread(std::function<int()> ask, int fallback)
{
    // Lives until this function returns on whichever path, so isQuestionUnanswered() stays true
    // also between the closing of the box and the moment the asker has its answer.
    const VxUserInteraction::UnansweredScope unanswered;
    // Whether it runs the box itself or waits for the message thread to run it, the asker must hold no lock
    // that the box's loop, or the thread it waits for, may ask for.
    Threading::VxNoModalLock::checkNoneHeld(VX_SOURCE_LOCATION());
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr)
        return fallback;
    // The message thread has to ask directly: if it posted the question and waited, it would wait
    // for itself.
    if (messageManager->isThisTheMessageThread())
        return askOnThisMessageThread(ask, fallback);
    if (userInteractionQuitHasBegun())
        return fallback;

    // The phase leaves Queued once: to Asking by the message thread, or to Abandoned by the asker.
    // Whichever exchange succeeds settles whether the box is shown, so an asker cannot give up on
    // a box that is already opening.
    enum Phase : int
    {
        Queued,
        Asking,
        Abandoned
    };
    struct Question
    {
        std::atomic<int> phase{Queued};
        // Needs no atomic: the message thread writes it before it signals, and the asker reads it
        // only after its wait has succeeded.
        int answer = 0;
        juce::WaitableEvent answered;
    };
    // Shared with the posted function, which may still be in the queue after the asker has given
    // up and returned.
    auto question = std::make_shared<Question>();
    question->answer = fallback;
    const bool posted = juce::MessageManager::callAsync([question, ask = std::move(ask), fallback] {
        int queued = Queued;
        // The asker has already left with the fallback, so no box is opened for an answer that
        // nobody reads.
        if (!question->phase.compare_exchange_strong(queued, Asking))
            return;
        question->answer = askOnThisMessageThread(ask, fallback);
        question->answered.signal();
    });
    // The function was not queued and will never signal, so waiting for it would not end.
    if (!posted)
        return fallback;
    // Wakes every 50 ms only to see whether a quit has begun. A question still Queued is then
    // abandoned; for one already Asking the exchange fails and the wait goes on until its box has
    // closed.
    while (!question->answered.wait(50))
    {
        // Set anew on each round, because a failed exchange overwrites it with the phase it found.
        int queued = Queued;
        if (userInteractionQuitHasBegun() && question->phase.compare_exchange_strong(queued, Abandoned))
            return fallback;
    }
    return question->answer;
}

// The texts are translated on the asker's thread before the question is handed over, and the
// lambda carries copies of them.
VxUserResponse askThreeButtons(juce::Component* parent, const juce::Identifier& title, const juce::String& message,
                               const juce::Identifier& first, const juce::Identifier& second,
                               const juce::Identifier& third)
{
    const auto firstText = Resources::translateText(first);
    const auto secondText = Resources::translateText(second);
    const auto thirdText = Resources::translateText(third);
    const auto titleText = Resources::translateText(title);
    const int answer = askOnMessageThread(
        [=] {
            return juce::AlertWindow::showYesNoCancelBox(juce::MessageBoxIconType::WarningIcon, titleText, message,
                                                         firstText, secondText, thirdText, parent, nullptr);
        },
        static_cast<int>(VxUserResponse::Cancel));
    // JUCE numbers the buttons 1 for the first, 2 for the second and 0 for the third, which is
    // also what a dismissed box gives.
    switch (answer)
    {
        case 1: return VxUserResponse::Yes;
        case 2: return VxUserResponse::No;
        default: return VxUserResponse::Cancel;
    }
}

// True only for the first button. The second button, a dismissed box and the fallback used during
// a quit all give false, so the first button should carry the action that needs consent.
bool askTwoButtonsWithText(juce::Component* parent, const juce::String& title, const juce::String& message,
                           const juce::String& first, const juce::String& second)
{
    return askOnMessageThread(
               [=] {
                   return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, title, message,
                                                             first, second, parent, nullptr)
                              ? 1
                              : 0;
               },
               0)
           == 1;
}

// Takes the message as finished text, unlike the title and the buttons, because some callers have
// to put a file or preset name into it first.
bool askTwoButtons(juce::Component* parent, const juce::Identifier& title, const juce::String& message,
                   const juce::Identifier& first, const juce::Identifier& second)
{
    return askTwoButtonsWithText(parent, Resources::translateText(title), message, Resources::translateText(first),
                                 Resources::translateText(second));
}

// A modal box goes the way of a question, though its answer is ignored: the caller waits, and a
// quit can close the box. Otherwise the box is posted, the caller goes on at once, and neither the
// open boxes nor the unanswered questions count it.
void showOneButtonBox(juce::Component* parent, juce::MessageBoxIconType icon, const juce::String& title,
                      const juce::String& message, bool modal)
{
    if (modal)
    {
        askOnMessageThread(
            [=] {
                juce::AlertWindow::showMessageBox(icon, title, message, {}, parent);
                return 0;
            },
            0);
        return;
    }
    // Runs after this function has returned; [=] copies the texts themselves although title and
    // message are reference parameters.
    juce::MessageManager::callAsync(
        [=] { juce::AlertWindow::showMessageBoxAsync(icon, title, message, {}, parent, nullptr); });
}

// The default runner. An empty list of chosen files becomes an empty juce::File here, which the
// project dialogs take as a cancel.
juce::File runJuceFileChooser(const VxUserInteraction::FileChooserRequest& request)
{
    // JUCE's own chooser: the same on every desktop, without depending on helper programs.
    return VxModalFileChooser::choose({request.title, request.startFolder, request.pattern, request.flags, false})
        .getFirst();
}

juce::String projectFileExtension()
{
    const auto* extension = Config::getConfigItem<Config::VxConfigItemId::ProjectFileExtension>();
    VX_PRECONDITION(extension != nullptr);
    // The fallback includes the dot, since the callers only put an asterisk in front: "*.quorvin".
    return extension != nullptr ? juce::String(extension->get()) : juce::String(".quorvin");
}

// The folder the project choosers start in; none while the project data is busy.
std::optional<juce::File> readProjectFolder()
{
    // DeferLock only sets the lock up; tryLock() then takes it or gives up, so a busy project does
    // not hold up the message thread.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
        return std::nullopt;
    // The folder is copied into the result before the lock is released, so the caller needs no
    // access to the project data to use it.
    return lock.getAccess().getApplicationSettings().m_default_folders.m_default_project_data_directory.get();
}

// Keeps the contract of VxRememberedFolderStore: true once written, false with nothing written
// while the data are busy, which makes the store try again later.
bool tryToStoreProjectFolder(const juce::File& folder)
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
        return false;
    lock.getAccess().getApplicationSettings().m_default_folders.m_default_project_data_directory.set(
        folder, Ostrel::Typewrapper::NotificationOptions::SendNotification, Ostrel::Typewrapper::ChangeOrigin::Setter);
    return true;
}

// The chosen file is used at once; only the folder to start in next time waits for the project data.
void storeProjectFolder(const juce::File& folder)
{
    // Static because a retry that waits for the project data keeps a pointer to this object, and
    // may run long after the call that caused it.
    static VxRememberedFolderStore projectFolder(&tryToStoreProjectFolder);
    projectFolder.store(folder);
}

// The chooser saves under the project extension, so the file written may not be the one the chooser warned
// about; an existing one is overwritten only when the user agrees.
bool userAgreesToReplace(const juce::File& file)
{
    // The file name is put in after the lookup: TRANS finds a translation by its literal text, so
    // that text has to stay constant.
    const auto message = TRANS("There's already a file called: FLNM").replace("FLNM", file.getFullPathName())
                         + "\n\n" + TRANS("Are you sure you want to overwrite it?");
    return askTwoButtonsWithText(nullptr, TRANS("File already exists"), message,
                                 Resources::translateText(Resources::TextIdDialogButtonsYes),
                                 Resources::translateText(Resources::TextIdDialogButtonsNo));
}
} // namespace

VxUserInteraction::VxUserInteraction()
    : VxUserInteraction(runJuceFileChooser)
{
}

// The runner shows the chooser for both project dialogs and answers an empty file for a cancel.
// Passing another one here replaces the chooser without touching the code around it.
VxUserInteraction::VxUserInteraction(FileChooserRunner runner)
    : m_run_file_chooser(std::move(runner))
{
}

// A replacement in the registry comes first; the shared instance is fetched, and if need be
// created, only when there is none.
std::shared_ptr<VxIUserInteraction> VxUserInteraction::getActiveUserInteraction()
{
    if (auto replacement = VxUserInteractionRegistry::getActiveUserInteraction())
        return replacement;
    return getUserInteractionPtr();
}

// Expects the run level Running or Shutdown. Creation happens under the mutex, so two threads
// asking at the same time get the same object, and the returned pointer keeps it alive for its
// caller even if Shutdown drops the shared one meanwhile.
std::shared_ptr<VxIUserInteraction> VxUserInteraction::getUserInteractionPtr()
{
    VX_PRECONDITION(message_receiver.getRunLevel() == Interfaceable::RunLevel::Running
                    || message_receiver.getRunLevel() == Interfaceable::RunLevel::Shutdown);
    std::lock_guard<std::mutex> lock(userInteractionSharedMutex());
    auto& instance = userInteractionSharedInstance();
    if (instance == nullptr)
        instance = std::make_shared<VxUserInteraction>();
    return instance;
}

// Registers a function that fetches the instance rather than the instance itself, so each call of
// that function gets the one that is current then.
std::function<std::shared_ptr<VxIUserInteraction>()> VxUserInteraction::installSharedInstance()
{
    return VxUserInteractionRegistry::installSharedInstanceSource([] { return getUserInteractionPtr(); });
}

// Message thread only, since it works on the open question boxes. Quitting must already be marked
// as begun: askOnThisMessageThread() looks for that after a box has closed, and would otherwise
// pass the closing on as the user's own answer.
void VxUserInteraction::closeOpenQuestions(std::function<void()> whenAnswered)
{
    auto& questions = openQuestionBoxes();
    if (questions.count == 0)
    {
        // Posted here too, so that whenAnswered never runs inside this call, whether or not a box
        // was open.
        juce::MessageManager::callAsync(std::move(whenAnswered));
        return;
    }
    // Added before any box is closed, so that the last OpenScope to end finds it.
    questions.whenAnswered.push_back(std::move(whenAnswered));
    // The boxes are JUCE's alert windows; what they answer on closing is replaced by the fallbacks.
    auto& modalComponents = *juce::ModalComponentManager::getInstance();
    // Counts down because a closed box drops out of the numbering. With three boxes, closing index
    // 0 first would move the next one to 0 and a rising index would skip it; from 2 down to 0 only
    // boxes already handled move.
    for (int index = modalComponents.getNumModalComponents(); --index >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*>(modalComponents.getModalComponent(index)))
            box->exitModalState(0);
    // The loop above closes alert windows only, so the chooser has to be ended separately.
    VxModalFileChooser::cancelOpenChooser();
}

// Puts a dialog of the caller's own under the rules of a question box, so that
// closeOpenQuestions() waits for it. False means that a quit had begun, either before, in which
// case ask was not run, or while it ran. Message thread only: unlike askOnMessageThread() it does
// not change threads, nor does it count as unanswered by itself.
bool VxUserInteraction::askAsQuestion(const std::function<void()>& ask)
{
    return askOnThisMessageThread(
               [&ask] {
                   ask();
                   return 1;
               },
               0)
           == 1;
}

// Can be called on any thread. The answer is a snapshot: another thread may ask a question right
// after it.
bool VxUserInteraction::isQuestionUnanswered()
{
    return unansweredQuestions().load() > 0;
}

// Scopes may nest or exist on several threads at once. Each adds one, so with two of them
// isQuestionUnanswered() stays true until both have ended.
VxUserInteraction::UnansweredScope::UnansweredScope()
{
    ++unansweredQuestions();
}

VxUserInteraction::UnansweredScope::~UnansweredScope()
{
    --unansweredQuestions();
}

// Save answers Yes and Don't Save answers No; a dismissed box answers Cancel like its button, so
// closing it does not discard the project.
VxUserResponse VxUserInteraction::showAlertSaveProject(juce::Component* parent)
{
    return askThreeButtons(parent, Resources::TextIdDialogAlertSaveProjectTitle,
                           Resources::translateText(Resources::TextIdDialogAlertSaveProjectMessage),
                           Resources::TextIdDialogButtonsSave, Resources::TextIdDialogButtonsDontSave,
                           Resources::TextIdDialogButtonsCancel);
}

// Apply answers Yes, Revert answers No, and a dismissed box answers Cancel.
VxUserResponse VxUserInteraction::showAlertApplySettings()
{
    return askThreeButtons(nullptr, Resources::TextIdDialogAlertApplySettingsTitle,
                           Resources::translateText(Resources::TextIdDialogAlertApplySettingsMessage),
                           Resources::TextIdDialogButtonsApply, Resources::TextIdDialogButtonsRevert,
                           Resources::TextIdDialogButtonsCancel);
}

bool VxUserInteraction::showAlertUseMarkers(const juce::String& fileName)
{
    return askTwoButtons(nullptr, Resources::TextIdDialogAlertUseMarkersTitle,
                         Resources::translateAndReplaceSingle(Resources::TextIdDialogAlertUseMarkersMessage,
                                                              {"Filename", fileName}),
                         Resources::TextIdDialogButtonsYes, Resources::TextIdDialogButtonsNo);
}

bool VxUserInteraction::showAlertCorruptPreset(const juce::String& presetName)
{
    return askTwoButtons(nullptr, Resources::TextIdDialogAlertCorruptPresetTitle,
                         Resources::translateAndReplaceSingle(Resources::TextIdDialogAlertCorruptPresetMessage,
                                                              {"Preset", presetName}),
                         Resources::TextIdDialogButtonsYes, Resources::TextIdDialogButtonsNo);
}

// The message is shown without the preset's name, so the parameter stays unused.
bool VxUserInteraction::showAlertOverwritePreset(const juce::String& /*presetName*/)
{
    return askTwoButtons(nullptr, Resources::TextIdDialogAlertOverwritePresetTitle,
                         Resources::translateText(Resources::TextIdDialogAlertOverwritePresetMessage),
                         Resources::TextIdDialogButtonsYes, Resources::TextIdDialogButtonsNo);
}

bool VxUserInteraction::showAlertDeletePreset(const juce::String& presetName)
{
    return askTwoButtons(nullptr, Resources::TextIdDialogAlertDeletePresetTitle,
                         Resources::translateAndReplaceSingle(Resources::TextIdDialogAlertDeletePresetMessage,
                                                              {"Preset", presetName}),
                         Resources::TextIdDialogButtonsYes, Resources::TextIdDialogButtonsNo);
}

// True for Process. False stands for Clear, and a box that is dismissed or cut short by a quit
// gives the same answer.
bool VxUserInteraction::showAlertGrooveMustUpdate(juce::Component* parent)
{
    return askTwoButtons(parent, Resources::TextIdDialogAlertGrooveMustUpdateTitle,
                         Resources::translateText(Resources::TextIdDialogAlertGrooveMustUpdateMessage),
                         Resources::TextIdDialogButtonsProcess, Resources::TextIdDialogButtonsClear);
}

// Differs from the forced update above in its second button: false means Later here, not Clear.
bool VxUserInteraction::showAlertGrooveShouldUpdate(juce::Component* parent)
{
    return askTwoButtons(parent, Resources::TextIdDialogAlertGrooveShouldUpdateTitle,
                         Resources::translateText(Resources::TextIdDialogAlertGrooveShouldUpdateMessage),
                         Resources::TextIdDialogButtonsProcess, Resources::TextIdDialogButtonsLater);
}

// True for Send, false for Exit; once quitting has begun the answer is false without a box.
bool VxUserInteraction::showCrashDialogAtCrash()
{
    return askTwoButtons(nullptr, Resources::TextIdDialogCrashTitle,
                         Resources::translateText(Resources::TextIdDialogCrashMessageAtCrash),
                         Resources::TextIdDialogButtonsSend, Resources::TextIdDialogButtonsExit);
}

bool VxUserInteraction::showCrashDialogAtStart()
{
    return askTwoButtons(nullptr, Resources::TextIdDialogCrashTitle,
                         Resources::translateText(Resources::TextIdDialogCrashMessageAtStart),
                         Resources::TextIdDialogButtonsSend, Resources::TextIdDialogButtonsIgnore);
}

juce::File VxUserInteraction::showDialogOpenProject()
{
    // The project data stays free while the dialog is open: it is locked only to read and to store the folder.
    const auto startFolder = readProjectFolder();
    if (!startFolder)
    {
        VxProjectBusyNotice::show();
        return {};
    }
    // The chooser runs a message loop of its own, so the caller may hold no lock here; the one
    // taken to read the folder is already released.
    Threading::VxNoModalLock::checkNoneHeld(VX_SOURCE_LOCATION());
    const auto chosen = m_run_file_chooser({Resources::translateText(Resources::TextIdDialogFileChooserOpenProjectTitle),
                                            *startFolder, "*" + projectFileExtension(),
                                            juce::FileBrowserComponent::openMode
                                                | juce::FileBrowserComponent::canSelectFiles});
    if (chosen == juce::File())
        return {};
    // Reached only with a file chosen, so a cancel leaves the remembered folder as it was.
    storeProjectFolder(chosen.getParentDirectory());
    return chosen;
}

// An empty file means that nothing is to be saved: the project data were busy, the chooser was
// cancelled, or the user refused to overwrite.
juce::File VxUserInteraction::showDialogSaveProject()
{
    const auto startFolder = readProjectFolder();
    if (!startFolder)
    {
        VxProjectBusyNotice::show();
        return {};
    }
    Threading::VxNoModalLock::checkNoneHeld(VX_SOURCE_LOCATION());
    const auto extension = projectFileExtension();
    const auto chosen = m_run_file_chooser({Resources::translateText(Resources::TextIdDialogButtonsSaveAs),
                                            *startFolder, "*" + extension,
                                            juce::FileBrowserComponent::saveMode
                                                | juce::FileBrowserComponent::canSelectFiles
                                                | juce::FileBrowserComponent::warnAboutOverwriting});
    if (chosen == juce::File())
        return {};
    const auto result = VxChosenFileName::withExtension(chosen, extension);
    // The chooser warns only about the name as entered. If "song" becomes "song.quorvin" and that
    // file exists, the chooser has not asked about it, so it is asked here; if "song.quorvin" was
    // entered, both names are equal and there is no second question.
    if (result != chosen && result.exists() && !userAgreesToReplace(result))
        return {};
    // The folder is stored only after a possible refusal, so a save that was called off does not
    // change it.
    storeProjectFolder(result.getParentDirectory());
    return result;
}

// Returns before the box is shown, so the posted function carries copies of the texts. Nobody
// waits for this box, and it does not count as an open question.
void VxUserInteraction::showMessageBoxAsync(juce::MessageBoxIconType icon, juce::String title, juce::String message,
                                            juce::String buttonText)
{
    juce::MessageManager::callAsync([icon, title, message, buttonText] {
        juce::AlertWindow::showMessageBoxAsync(icon, title, message, buttonText, nullptr, nullptr);
    });
}

// Not modal, so the caller does not wait; the name is not part of the message.
void VxUserInteraction::showAlertPresetNameAlreadyExisting(std::string /*presetName*/)
{
    showOneButtonBox(nullptr, juce::MessageBoxIconType::WarningIcon,
                     Resources::translateText(Resources::TextIdDialogAlertPresetNameAlreadyExistingTitle),
                     Resources::translateText(Resources::TextIdDialogAlertPresetNameAlreadyExistingMessage), false);
}

void VxUserInteraction::showMessageBox(juce::Component* parent, juce::MessageBoxIconType icon, std::string title,
                                       bool modal, std::string message)
{
    // The strings are read as UTF-8, which is what toStdString() gives the notices that call this.
    showOneButtonBox(parent, icon, juce::String::fromUTF8(title.c_str()), juce::String::fromUTF8(message.c_str()),
                     modal);
}

// Modal, so the caller waits until the box is closed or a quit has begun. A null error still shows
// the box, with an empty message.
void VxUserInteraction::showError(juce::Component* parent, std::shared_ptr<ErrorHandling::VxErrorData_Base> error)
{
    const auto text = error != nullptr ? error->getPublicText() : std::string();
    showOneButtonBox(parent, juce::MessageBoxIconType::WarningIcon, "Error", juce::String::fromUTF8(text.c_str()), true);
}
} // namespace VX::UI
