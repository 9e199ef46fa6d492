/*
 * Opens the application's dialogs in three ways. The settings and groove statistics windows are
 * made by createSettingsWindow at the first request, kept in a member and shown again later. HTML
 * pages are looked up by findPage, turned into an address by pageAddress and opened in a web
 * window that placeWebWindow sets up. The other dialogs go through launchModalDialog, which gives
 * their content a window of its own and can post a pause of the commands at opening and a resume
 * at dismissal. The destructor closes the modal dialogs first, then the kept windows.
 */
#include "UserInterface/Dialogs/VxDialogs.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Dialogs/VxDialogWindow.h"
#include "UserInterface/Dialogs/VxModalDialogTracker.h"
#include "UserInterface/Windows/About/VxAboutDialog.h"
#include "UserInterface/Windows/AnalysisSettings/VxAnalysisSettingsDialog.h"
#include "UserInterface/Windows/ApplicationSettings/VxApplicationSettingsDialog.h"
#include "UserInterface/Windows/DebugSettings/VxDebugSettingsDialog.h"
#include "UserInterface/Windows/Export/VxExportDialog.h"
#include "UserInterface/Windows/FilterTest/VxFilterTestDialog.h"
#include "UserInterface/Windows/GrooveStatistics/VxGrooveStatisticsWindow.h"
#include "UserInterface/Windows/LayoutSettings/VxLayoutSettingsDialog.h"
#include "UserInterface/Windows/PresetManager/VxPresetDialog.h"
#include "UserInterface/Windows/ProjectInfo/VxProjectInfoDialog.h"
#include "UserInterface/Windows/SavePreset/VxSavePresetDialog.h"
#include "UserInterface/Windows/SendCrashLog/VxSendCrashLogDialog.h"
#include "UserInterface/Windows/WebBrowser/VxPageViewRetirement.h"
#include "UserInterface/Windows/WebBrowser/VxWebBrowserDialog.h"
#include "Utilities/VxFile.h"
#include "Util/StringConcatCustom.h"

#include <string>
#include <utility>

namespace VX::UI
{
namespace
{
// Whether a modal dialog pauses the commands while it is open (posting the resume when it is dismissed).
enum class DialogCommandPause
{
    None,
    PauseAndResume,
    // Posts the resume at dismissal although no pause was posted here at opening.
    ResumeOnly
};

void postDialogResumeAllCommands()
{
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageResumeAllCommands>());
}

void fillDialogLaunchOptions(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                             juce::Colour background, juce::Component* content, juce::Component* parent)
{
    options.dialogTitle = title;
    options.dialogBackgroundColour = background;
    // The options own the content until create() passes it on to the window, which fits itself to
    // the content's size; the size must therefore be set before create().
    options.content.setOwned(content);
    options.componentToCentreAround = parent;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
}

void enterDialogModalState(juce::DialogWindow* window, DialogCommandPause pause)
{
    // Posted before the window turns modal, so the pause is always posted ahead of the resume,
    // which can come only from the dismissal callback.
    if (pause == DialogCommandPause::PauseAndResume)
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessagePauseAllCommands>());
    // Stays null for None, so the dismissal of such a dialog posts nothing.
    juce::ModalComponentManager::Callback* onDismissal = nullptr;
    if (pause != DialogCommandPause::None)
        onDismissal = juce::ModalCallbackFunction::create([](int) { postDialogResumeAllCommands(); });
    VxModalDialogTracker::enterModalState(window, onDismissal);
}

// Takes over the content and returns at once, without waiting for the dialog to be dismissed. A
// width of 0 means that the content has already chosen its own size, and the height is then
// ignored too.
void launchModalDialog(juce::Colour background, std::unique_ptr<juce::Component> content, int width, int height,
                       const juce::String& title, juce::Component* parent, DialogCommandPause pause)
{
    if (width > 0)
        content->setSize(width, height);
    juce::DialogWindow::LaunchOptions options;
    fillDialogLaunchOptions(options, title, background, content.release(), parent);
    enterDialogModalState(options.create(), pause);
}

// A static inside the function, made at first use, so that installTestDialogCreator and
// showTestDialog share one creator. It is empty until one is installed.
VxDialogs::ContentCreator& testDialogCreator()
{
    static VxDialogs::ContentCreator creator;
    return creator;
}

void logDialogsError(const std::string& text)
{
    Ostrel::Lib::Util::StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelError, VxLogCategory::MainComponent, line);
}

// Makes the window but leaves it hidden; showSettingsWindow shows it. The title is translated here
// only, so a kept window keeps the wording it was made with.
void createSettingsWindow(std::unique_ptr<VxDialogWindow>& window, std::unique_ptr<juce::Component> content,
                          const juce::Identifier& title, int width, int height, juce::Component* parent,
                          bool alwaysOnTop = true)
{
    // Must come before setContentOwned, whose true argument fits the window to the size the
    // content has at that moment.
    content->setSize(width, height);
    window = std::make_unique<VxDialogWindow>(Resources::translateText(title));
    window->setUsingNativeTitleBar(true);
    window->setResizable(false, false);
    window->setContentOwned(content.release(), true);
    window->centreAroundComponent(parent, width, height);
    window->setAlwaysOnTop(alwaysOnTop);
}

void showSettingsWindow(VxDialogWindow& window)
{
    // Visible first, then to the front with the keyboard focus, so a request for a window that is
    // already open but covered brings it up again.
    window.setVisible(true);
    window.toFront(true);
}

juce::String pageAddress(const juce::File& page)
{
    return "file:///" + page.getFullPathName().trimCharactersAtStart("/");
}

// The message box that waits for its answer, the last opened when there are several; none when no box is open.
juce::Component* openMessageBox()
{
    // The manager counts from the component that became modal last, so the first match is the
    // newest box. Modal components that are not alert windows are skipped.
    auto& modalComponents = *juce::ModalComponentManager::getInstance();
    for (int index = 0; index < modalComponents.getNumModalComponents(); ++index)
        if (auto* box = dynamic_cast<juce::AlertWindow*>(modalComponents.getModalComponent(index)))
            return box;
    return nullptr;
}

// A page that opens on its own while a message box waits for its answer (an error at the start, under the first
// start's What's New) would cover the box, which then took its keys unseen: the page shows once the boxes are closed.
void showWhenNoMessageBoxIsOpen(juce::Component::SafePointer<juce::Component> window)
{
    // The wait can outlast the window, which its owner may replace or delete meanwhile. The
    // SafePointer is then null and there is nothing left to show.
    if (window == nullptr)
        return;
    auto* box = openMessageBox();
    if (box == nullptr)
    {
        window->setVisible(true);
        return;
    }
    // The callback runs this function again instead of showing the window directly, because
    // another box may still be open. With two boxes, closing the newer one attaches the wait to
    // the older one, and closing that one shows the window.
    juce::ModalComponentManager::getInstance()->attachCallback(
        box, juce::ModalCallbackFunction::create([window](int) { showWhenNoMessageBoxIsOpen(window); }));
}

// Position, focus and on-top state are set before the window can appear. It may still be hidden on
// return, when a message box is open.
void placeWebWindow(VxWebBrowserDialog& window, juce::Component* parent, int width, int height, bool onTop)
{
    window.centreAroundComponent(parent, width, height);
    window.setWantsKeyboardFocus(false);
    window.setAlwaysOnTop(onTop);
    showWhenNoMessageBoxIsOpen(&window);
}
} // namespace

VxDialogs::VxDialogs()
    : VxDialogs(Util::VxFile::getApplicationPath(Util::VxApplicationPathType::Help))
{
}

// An empty folder is accepted: findPage then reports each requested page as missing.
VxDialogs::VxDialogs(juce::File helpFolder)
    : m_help_folder(std::move(helpFolder))
{
}

VxDialogs::~VxDialogs()
{
    // Before the settings windows: a sub-window of the layout settings refers to that window's settings.
    VxModalDialogTracker::closeAll();
    // Reset by hand because members are destroyed only after the destructor's body: otherwise
    // finish() below would run while the page windows still existed.
    m_groove_statistics_window.reset();
    m_analysis_settings_window.reset();
    m_layout_settings_window.reset();
    m_information_window.reset();
    m_help_window.reset();
    VxPageViewRetirement::finish();
}

void VxDialogs::setRunLevel(RunLevel /*runLevel*/)
{
}

void VxDialogs::showLayoutSettings(juce::Component* parent)
{
    // The parent counts only when the window is made, to centre it; a later call shows the kept
    // window where it is.
    if (m_layout_settings_window == nullptr)
        createSettingsWindow(m_layout_settings_window, std::make_unique<VxLayoutSettingsDialog>(),
                             Resources::TextIdDialogLayoutSettingsTitle, 740, 680, parent);
    showSettingsWindow(*m_layout_settings_window);
}

void VxDialogs::showAnalysisSettings(juce::Component* parent)
{
    if (m_analysis_settings_window == nullptr)
        createSettingsWindow(m_analysis_settings_window, std::make_unique<VxAnalysisSettingsDialog>(),
                             Resources::TextIdDialogAnalysisSettingsTitle, 400, 1, parent);
    showSettingsWindow(*m_analysis_settings_window);
}

void VxDialogs::showGrooveStatistics(juce::Component* parent)
{
    // The false at the end is what sets this window apart from the two settings windows: it is not
    // kept on top.
    if (m_groove_statistics_window == nullptr)
        createSettingsWindow(m_groove_statistics_window, std::make_unique<VxGrooveStatisticsWindow>(),
                             Resources::TextIdDialogLayoutSettingsAdvancedRecordSettings, 800, 700, parent, false);
    showSettingsWindow(*m_groove_statistics_window);
}

void VxDialogs::showHelp(juce::Component* parent, juce::String /*anchor*/)
{
    // A dialog kept on top that asks for help must not hide the page: the page window then stays on top too. The
    // window is made anew when that changes, as changing it would lose the page view inside it.
    const bool onTop = parent != nullptr && parent->getTopLevelComponent()->isAlwaysOnTop();
    // For example, help opened first from an ordinary window and then from a settings window that
    // is on top goes from false to true: the old window is dropped here and the block below builds
    // a new one. Without a parent the page is not kept on top.
    if (m_help_window != nullptr && m_help_window->isAlwaysOnTop() != onTop)
        m_help_window.reset();
    // The display scale is read only here, so a kept window stays with the page variant it was
    // opened with.
    if (m_help_window == nullptr)
    {
        const auto page = findPage(getPageName("help", getDisplayScaleFactor()), "Helpfile not found at: ");
        // findPage has already reported the error. The member stays null, so the next request
        // looks for the file again.
        if (page == juce::File())
            return;
        m_help_window = std::make_unique<VxWebBrowserDialog>(Resources::translateText(Resources::TextIdDialogHelpTitle),
                                                             pageAddress(page));
        placeWebWindow(*m_help_window, parent, 680, 700, onTop);
    }
    // Shows a kept window again if it was hidden. Unlike placeWebWindow, this does not wait for an
    // open message box.
    m_help_window->setVisible(true);
    // To the front without taking the keyboard focus.
    m_help_window->toFront(false);
}

void VxDialogs::showAcknowledgements(juce::Component* parent)
{
    // Looked up before the reset below, so a missing file leaves the information window that is
    // open now untouched.
    const auto page = findPage("acknowledgements.html", "Acknowledgements File not found at: ");
    if (page == juce::File())
        return;
    // The assignment alone would build the new window before it deletes the old one; the reset
    // makes sure the two never exist together.
    m_information_window.reset();
    m_information_window = std::make_unique<VxWebBrowserDialog>(
        Resources::translateText(Resources::TextIdDialogAcknowledgementsTitle), pageAddress(page));
    placeWebWindow(*m_information_window, parent, 500, 700, false);
}

void VxDialogs::showWhatsNew(juce::Component* parent)
{
    // A missing config item counts as attended, so the page is shown.
    const auto* unattended = Config::getConfigItem<Config::VxConfigItemId::UnattendedMode>();
    if (unattended != nullptr && unattended->get())
        return;
    const auto page = findPage(getPageName("whatsnew", getDisplayScaleFactor()), "What's New file not found at: ");
    if (page == juce::File())
        return;
    m_information_window.reset();
    m_information_window = std::make_unique<VxWebBrowserDialog>(
        Resources::translateText(Resources::TextIdDialogWhatsNewTitle), pageAddress(page));
    const int height = juce::SystemStats::getOperatingSystemName() == "Windows 7" ? 650 : 600;
    // Kept on top, unlike the acknowledgements that share the same member.
    placeWebWindow(*m_information_window, parent, 625, height, true);
}

void VxDialogs::showAbout(juce::Component* parent)
{
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground), std::make_unique<VxAboutDialog>(), 280,
                      330, Resources::translateText(Resources::TextIdDialogAboutTitle), parent,
                      DialogCommandPause::None);
}

void VxDialogs::showEffectsDialogTest()
{
    // The zero size leaves the content at the size it gave itself, and there is no parent to
    // centre on.
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground), std::make_unique<VxFilterTestDialog>(),
                      0, 0, "Test Effect Dialog", nullptr, DialogCommandPause::ResumeOnly);
}

void VxDialogs::showApplicationSettings(juce::Component* parent)
{
    // The commands stay paused while the settings are open: one message is posted now, its
    // counterpart at dismissal.
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground),
                      std::make_unique<VxApplicationSettingsDialog>(), 700, 450,
                      Resources::translateText(Resources::TextIdDialogApplicationSettingsTitle), parent,
                      DialogCommandPause::PauseAndResume);
}

void VxDialogs::showProjectInfo(juce::Component* parent)
{
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground), std::make_unique<VxProjectInfoDialog>(),
                      500, 450, Resources::translateText(Resources::TextIdDialogProjectInfoTitle), parent,
                      DialogCommandPause::PauseAndResume);
}

void VxDialogs::showExportDialog(juce::Component* parent)
{
    // Zero width and height: the export content sets its own size.
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground), std::make_unique<VxExportDialog>(), 0,
                      0, Resources::translateText(Resources::TextIdDialogExportTitle), parent,
                      DialogCommandPause::None);
}

void VxDialogs::showPresetDialog(juce::Component* parent)
{
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground), std::make_unique<VxPresetDialog>(), 400,
                      400, Resources::translateText(Resources::TextIdDialogPresetDialogTitle), parent,
                      DialogCommandPause::PauseAndResume);
}

void VxDialogs::showSavePresetDialog(juce::Component* parent)
{
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground), std::make_unique<VxSavePresetDialog>(),
                      400, 130, Resources::translateText(Resources::TextIdDialogPresetDialogSavePreset), parent,
                      DialogCommandPause::PauseAndResume);
}

void VxDialogs::showSendCrashLogDialog(juce::Component* parent)
{
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground),
                      std::make_unique<VxSendCrashLogDialog>(), 400, 400,
                      Resources::translateText(Resources::TextIdDialogCrashCrashLogDialogTitle), parent,
                      DialogCommandPause::None);
}

VxDialogs::ContentCreator VxDialogs::installTestDialogCreator(ContentCreator creator)
{
    // Moves the new creator in and hands the old one back in one step. An empty creator is valid
    // and makes the test dialog unavailable again.
    return std::exchange(testDialogCreator(), std::move(creator));
}

void VxDialogs::showTestDialog(juce::Component* parent)
{
    const auto& create = testDialogCreator();
    // Calling an empty std::function throws, hence the test. No creator and a creator that answers
    // null end in the same error line below.
    auto dialog = create ? create() : nullptr;
    if (dialog == nullptr)
    {
        logDialogsError("The test dialog is not available in this program.");
        return;
    }
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground), std::move(dialog), 685, 680,
                      "Test Dialog", parent, DialogCommandPause::None);
}

void VxDialogs::showDebugSettingsDialog(juce::Component* parent)
{
    launchModalDialog(m_style->getColour(Style::VxColourId::DialogBackground),
                      std::make_unique<VxDebugSettingsDialog>(), 420, 310, "Debug Settings", parent,
                      DialogCommandPause::PauseAndResume);
}

double VxDialogs::getDisplayScaleFactor()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint({0, 0}))
        return display->scale;
    // With no display to ask, this value leads getPageName to the @1x page.
    return 1.0;
}

juce::String VxDialogs::getPageName(const juce::String& stem, double scaleFactor)
{
    return stem + (scaleFactor > 1.0 ? "@2x.html" : "@1x.html");
}

juce::File VxDialogs::findPage(const juce::String& name, const char* missingLogText) const
{
    // Without a help folder the page stays empty, so that the name is not resolved against an
    // empty path.
    const auto page = m_help_folder == juce::File() ? juce::File() : m_help_folder.getChildFile(name);
    if (page != juce::File() && page.existsAsFile())
        return page;
    // Without a help folder there is no full path to name, so the log and the message box show the
    // bare file name.
    const auto path = page != juce::File() ? page.getFullPathName() : name;
    logDialogsError(missingLogText + path.toStdString());
    // Posted, not shown in place: the caller gets its answer before the user has seen the box.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageShowMessageBox>(
        Resources::translateText(Resources::TextIdDialogAlertErrorTitle), juce::MessageBoxIconType::WarningIcon,
        MessageBoxInvocationMode::Modal,
        Resources::translateAndReplaceSingle(Resources::TextIdErrorFileNotFound, {"filename", path})));
    // Callers compare the answer with an empty juce::File and must open no window for it.
    return {};
}
} // namespace VX::UI
