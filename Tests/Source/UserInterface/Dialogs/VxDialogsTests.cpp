// The dialog launcher on a virtual display: which windows it keeps, replaces and launches modally, what it
// reports for a missing page, and the close request of a dialog.
#include "UserInterface/Dialogs/VxDialogs.h"

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageShowMessageBox.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/Main/ScopedWindowManager.h"
#include "Source/Main/WindowStacking.h"
#include "Source/UserInterface/Common/PageViewTestSupport.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Source/UserInterface/Sections/Scope/ScopeOverlayFixture.h"
#include "Support/LogCapture.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/Dialogs/VxDialogWindow.h"
#include "UserInterface/Dialogs/VxDialogWindowComponent.h"
#include "UserInterface/Dialogs/VxModalDialogTracker.h"
#include "UserInterface/Windows/DebugSettings/VxDebugSettingsDialog.h"
#include "UserInterface/Windows/GrooveStatistics/VxGrooveStatisticsWindow.h"
#include "UserInterface/Windows/LayoutSettings/VxLayoutSettingsDialog.h"
#include "Utilities/VxAssertUtils.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Quorvin::Test::pumpMessagesUntil;
using VX::UI::VxDialogId;
using VX::UI::VxDialogs;

// Closes only when told to.
class DialogsTestContent : public juce::Component, public VX::UI::VxDialogWindowComponent
{
public:
    bool dialogShouldClose() override { return mayClose; }
    bool mayClose = false;
};

class VxDialogsTest : public testing::Test
{
protected:
    VxDialogsTest()
    {
        m_style.setRunLevel(Interfaceable::Initializing);
        InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&m_style);
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_dispatcher.create();
        m_config.create();
        // The virtual-lathe settings read the project's settings when they are made.
        m_project_handler.emplace();
        m_help = juce::File::createTempFile("help");
        m_help.createDirectory();
        for (const auto* page : {"help@1x.html", "help@2x.html", "acknowledgements.html", "whatsnew@1x.html",
                                 "whatsnew@2x.html"})
            m_help.getChildFile(page).replaceWithText("<html></html>");
        m_dialogs.emplace(m_help);
        VxMessageHandler::registerMessageCallback(this, &VxDialogsTest::onPause);
        VxMessageHandler::registerMessageCallback(this, &VxDialogsTest::onResume);
        VxMessageHandler::registerMessageCallback(this, &VxDialogsTest::onMessageBox);
    }

    ~VxDialogsTest() override
    {
        VxMessageHandler::unregisterReceiver(this);
        EXPECT_TRUE(Quorvin::Test::retireAllPageViews());
        m_dialogs.reset();
        m_help.deleteRecursively();
        m_project_handler.reset();
        m_config.destroy();
        m_dispatcher.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
    }

    // The windows on the desktop with the title, visible or not.
    static std::vector<juce::TopLevelWindow*> windowsTitled(const juce::String& title)
    {
        std::vector<juce::TopLevelWindow*> windows;
        for (int index = 0; index < juce::TopLevelWindow::getNumTopLevelWindows(); ++index)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow(index); window->getName() == title)
                windows.push_back(window);
        return windows;
    }

    // Waits until the page window shows its page.
    static void waitUntilPageShown(const juce::String& title)
    {
        SCOPED_TRACE(title.toStdString());
        const auto windows = windowsTitled(title);
        ASSERT_EQ(windows.size(), 1u);
        auto* page = dynamic_cast<VX::UI::VxWebBrowserDialog*>(windows[0]);
        ASSERT_NE(page, nullptr);
        auto* browser = page->getBrowser();
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(browser->hasPageView());
        ASSERT_TRUE(pumpMessagesUntil([browser] { return browser->getNativeView()->isVisible(); },
                                      std::chrono::seconds(60)));
    }

    static VX::UI::VxDialogWindow* settingsWindow(const juce::String& title)
    {
        const auto windows = windowsTitled(title);
        return windows.size() == 1 ? dynamic_cast<VX::UI::VxDialogWindow*>(windows[0]) : nullptr;
    }

    // Runs the message loop until everything posted so far has been delivered.
    static void deliverPosted()
    {
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        pumpMessagesUntil([&reached] { return reached; });
    }

    static void postClose(VxDialogId id)
    {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageCloseDialog>(id));
        deliverPosted();
    }

    void onPause(const VxMessagePauseAllCommands&) { m_commands.push_back(39); }
    void onResume(const VxMessageResumeAllCommands&) { m_commands.push_back(40); }
    void onMessageBox(const VxMessageShowMessageBox& message)
    {
        m_boxes.push_back(message.getPayload().getParameter<3>().toStdString());
    }

    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    VX::UI::Style::VxStyle m_style;
    Quorvin::Test::ScopedItemGroupHandler m_groups;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    juce::File m_help;
    std::optional<Quorvin::Test::ScopeProjectHandler> m_project_handler;
    std::optional<VxDialogs> m_dialogs;
    std::vector<int> m_commands;
    std::vector<std::string> m_boxes;
};

TEST_F(VxDialogsTest, ASettingsWindowIsCreatedOnceAndShownAgain)
{
    m_dialogs->showLayoutSettings(nullptr);
    auto* window = settingsWindow("Virtual Lathe Settings");
    ASSERT_NE(window, nullptr);
    window->setVisible(false);
    m_dialogs->showLayoutSettings(nullptr);
    EXPECT_EQ(settingsWindow("Virtual Lathe Settings"), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_EQ(window->getWidth(), 740);
    EXPECT_EQ(window->getHeight(), 680);
}

namespace
{
// JUCE looks for the window-state property once, when it opens the display, and uses it only if the display has
// one by then, which a window manager makes: the window manager runs before JUCE starts, as on a desktop.
struct WindowManagerBeforeJuce
{
    Quorvin::Test::Run::ScopedWindowManager m_window_manager;
};

class VxDialogsUnderAWindowManagerTest : protected WindowManagerBeforeJuce, public VxDialogsTest
{
};
} // namespace

// The window manager lets go of a hidden window together with its state, on top or not: the windows kept for the
// next showing and kept on top (the settings windows, and help asked for from them) stay above an ordinary window
// brought to the front each time they show.
TEST_F(VxDialogsUnderAWindowManagerTest, WindowsKeptOnTopStayAboveEachTimeTheyShow)
{
    using Quorvin::Test::Run::activeWindow;
    using Quorvin::Test::Run::isManagedAbove;
    ASSERT_TRUE(m_window_manager.isRunning()) << "openbox did not start (scripts/install-deps.sh installs it)";
    // What JUCE asks of the display goes out with its next round trip (asking where the pointer is makes one), and
    // an idle message loop makes none.
    const auto idOf = [](juce::Component& window) {
        juce::Desktop::getMousePosition();
        return std::to_string(reinterpret_cast<juce::pointer_sized_uint>(window.getPeer()->getNativeHandle()));
    };
    juce::DocumentWindow mainWindow("Main", juce::Colours::grey, juce::DocumentWindow::allButtons);
    mainWindow.setBounds(0, 0, 1600, 1000);
    mainWindow.setVisible(true);
    const auto main = idOf(mainWindow);

    const auto helpFromTheSettings = [this] {
        m_dialogs->showLayoutSettings(nullptr);
        auto* settings = settingsWindow("Virtual Lathe Settings");
        m_dialogs->showHelp(settings->getContentComponent(), {});
        settings->setVisible(false);
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Virtual Lathe Settings", [this] { m_dialogs->showLayoutSettings(nullptr); }},
        {"Analysis Settings", [this] { m_dialogs->showAnalysisSettings(nullptr); }},
        {"Quorvin Help", helpFromTheSettings},
    };
    for (const auto& [title, show] : cases)
        for (int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE(std::string(title) + " shown " + std::to_string(round) + " time(s)");
            show();
            const auto windows = windowsTitled(title);
            ASSERT_EQ(windows.size(), 1u);
            auto* window = windows[0];
            ASSERT_TRUE(window->isVisible());
            ASSERT_TRUE(window->isAlwaysOnTop());
            ASSERT_NE(window->getPeer(), nullptr);
            // The window manager has taken the window in once it is the active one, which the show asks for last.
            EXPECT_TRUE(pumpMessagesUntil([&] { return activeWindow() == idOf(*window); }, std::chrono::seconds(5)));

            // Activated, the window manager raises the ordinary window as far as it goes.
            mainWindow.toFront(true);
            EXPECT_TRUE(pumpMessagesUntil([&] { return activeWindow() == main; }, std::chrono::seconds(5)));
            EXPECT_FALSE(pumpMessagesUntil([&] { return isManagedAbove(main, idOf(*window)); },
                                           std::chrono::seconds(1)))
                << "the ordinary window covers the one kept on top";
            EXPECT_TRUE(isManagedAbove(idOf(*window), main));

            // Shown again before the window manager has let go of it, the window would be shown with the state it
            // is about to lose: a user's next showing comes later.
            window->setVisible(false);
            ASSERT_TRUE(pumpMessagesUntil(
                [&] { return !Quorvin::Test::Run::holdsWindowState(idOf(*window), "_NET_WM_STATE_ABOVE"); },
                std::chrono::seconds(5)))
                << "the window manager kept the state of a hidden window";
        }
}

TEST_F(VxDialogsTest, TheGrooveStatisticsOpenAsOneTableWindowThatClosesAndOpensAgain)
{
    m_dialogs->showGrooveStatistics(nullptr);
    auto* window = settingsWindow("Custom Record Layout");
    ASSERT_NE(window, nullptr);
    auto* content = dynamic_cast<VX::UI::VxGrooveStatisticsWindow*>(window->getContentComponent());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getWidth(), 800);
    EXPECT_EQ(content->getHeight(), 700);
    EXPECT_TRUE(window->isVisible());

    // Filled: the table's rows exist and the window renders without values.
    content->getTable().updateContent();
    EXPECT_NE(content->getTable().getComponentForRowNumber(4), nullptr);
    const auto snapshot = content->createComponentSnapshot(content->getLocalBounds());
    EXPECT_EQ(snapshot.getWidth(), 800);

    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());

    m_dialogs->showGrooveStatistics(nullptr);
    EXPECT_EQ(settingsWindow("Custom Record Layout"), window) << "one window, shown again";
    EXPECT_EQ(window->getContentComponent(), content);
    EXPECT_TRUE(window->isVisible());
    m_dialogs->showGrooveStatistics(nullptr);
    EXPECT_EQ(windowsTitled("Custom Record Layout").size(), 1u);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F(VxDialogsTest, TheContentDecidesWhetherCloseOrEscapeHidesTheWindow)
{
    // The window frame alone: the real settings contents need the project data.
    auto owner = std::make_unique<VX::UI::VxDialogWindow>("Closing Test");
    auto* window = owner.get();
    window->setVisible(true);
    auto* content = new DialogsTestContent;
    window->setContentOwned(content, false);

    window->closeButtonPressed();
    EXPECT_TRUE(window->escapeKeyPressed());
    EXPECT_TRUE(window->isVisible());

    content->mayClose = true;
    EXPECT_TRUE(window->escapeKeyPressed());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(VxDialogsTest, ACloseRequestHidesOnlyTheDialogItNames)
{
    m_dialogs->showLayoutSettings(nullptr);
    auto* window = settingsWindow("Virtual Lathe Settings");
    ASSERT_NE(window, nullptr);
    postClose(VxDialogId::AnalysisSettings);
    EXPECT_TRUE(window->isVisible());
    postClose(VxDialogId::LayoutSettings);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(VxDialogsTest, ACloseRequestEndsAModalDialogWithResultOne)
{
    m_dialogs->showAbout(nullptr);
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getName(), "About Quorvin");
    postClose(VxDialogId::Export);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    postClose(VxDialogId::About);
    EXPECT_TRUE(pumpMessagesUntil([] { return windowsTitled("About Quorvin").empty(); }));
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F(VxDialogsTest, ACommandPausingDialogPausesBeforeItsModalStateAndResumesOnDismissal)
{
    // The debug settings need no project data.
    m_dialogs->showDebugSettingsDialog(nullptr);
    deliverPosted();
    EXPECT_THAT(m_commands, testing::ElementsAre(39));
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getName(), "Debug Settings");
    modal->exitModalState(0);
    EXPECT_TRUE(pumpMessagesUntil([this] { return m_commands.size() == 2; }));
    EXPECT_THAT(m_commands, testing::ElementsAre(39, 40));
}

TEST_F(VxDialogsTest, TheDebugSettingsCloseOnTheirOwnCloseRequestWithoutApplyingAnything)
{
    const auto mode = VX::Util::VxAssertionControl::getAssertionMode();
    ASSERT_NE(mode, VX::Util::VxAssertionMode::DebugBreak);
    m_dialogs->showDebugSettingsDialog(nullptr);
    deliverPosted();
    auto* window = dynamic_cast<juce::DialogWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(window, nullptr);
    auto* dialog = dynamic_cast<VX::UI::VxDebugSettingsDialog*>(window->getContentComponent());
    ASSERT_NE(dialog, nullptr);
    // A choice that only OK would take.
    dialog->getAssertModeToggles()[3]->setToggleState(true, juce::sendNotification);

    postClose(VxDialogId::About);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    postClose(VxDialogId::DebugSettings);
    EXPECT_TRUE(pumpMessagesUntil([] { return windowsTitled("Debug Settings").empty(); }));
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ(VX::Util::VxAssertionControl::getAssertionMode(), mode);
}

// JUCE would delete a dialog left open only at its own end, after the services its content refers to.
TEST_F(VxDialogsTest, ItsEndDeletesEveryModalDialogAtOnceOpenOrDismissed)
{
    m_dialogs->showLayoutSettings(nullptr);
    auto* layoutWindow = settingsWindow("Virtual Lathe Settings");
    ASSERT_NE(layoutWindow, nullptr);
    auto* layout = dynamic_cast<VX::UI::VxLayoutSettingsDialog*>(layoutWindow->getContentComponent());
    ASSERT_NE(layout, nullptr);
    // A sub-window whose content refers to the settings of the layout window.
    layout->showCustomRecordLayoutWindow();
    m_dialogs->showAbout(nullptr);
    m_dialogs->showDebugSettingsDialog(nullptr);

    auto& modals = *juce::ModalComponentManager::getInstance();
    ASSERT_EQ(modals.getNumModalComponents(), 3);
    std::vector<juce::Component::SafePointer<juce::Component>> dialogs;
    for (int index = 0; index < modals.getNumModalComponents(); ++index)
        dialogs.emplace_back(modals.getModalComponent(index));
    EXPECT_EQ(VX::UI::VxModalDialogTracker::getNumberOfExistingDialogs(), 3);
    // Dismissed, but not yet deleted: no message loop has run since.
    dialogs.front()->exitModalState(0);
    ASSERT_NE(dialogs.front(), nullptr);

    m_dialogs.reset();
    for (const auto& dialog : dialogs)
        EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(VX::UI::VxModalDialogTracker::getNumberOfExistingDialogs(), 0);
    EXPECT_TRUE(windowsTitled("Virtual Lathe Settings").empty());
}

TEST_F(VxDialogsTest, TheInformationWindowIsReplacedByTheOtherPage)
{
    m_dialogs->showAcknowledgements(nullptr);
    ASSERT_EQ(windowsTitled("Acknowledgements").size(), 1u);
    EXPECT_EQ(windowsTitled("Acknowledgements")[0]->getWidth(), 500);
    EXPECT_EQ(windowsTitled("Acknowledgements")[0]->getHeight(), 700);
    m_dialogs->showWhatsNew(nullptr);
    EXPECT_TRUE(windowsTitled("Acknowledgements").empty());
    ASSERT_EQ(windowsTitled("What's New").size(), 1u);
    EXPECT_EQ(windowsTitled("What's New")[0]->getWidth(), 625);
    EXPECT_EQ(windowsTitled("What's New")[0]->getHeight(), 600);
    m_dialogs->showAcknowledgements(nullptr);
    EXPECT_TRUE(windowsTitled("What's New").empty());
    EXPECT_EQ(windowsTitled("Acknowledgements").size(), 1u);
    // Replaced while the others still loaded, the last page shows all the same.
    waitUntilPageShown("Acknowledgements");
}

// The virtual-lathe settings stay on top of the main window: help asked for from them comes above them and
// stays there, while help asked for from the main window is an ordinary window again.
TEST_F(VxDialogsTest, HelpAskedForFromADialogKeptOnTopComesAboveThatDialog)
{
    const auto desktopIndex = [](const juce::Component* window) {
        auto& desktop = juce::Desktop::getInstance();
        for (int index = 0; index < desktop.getNumComponents(); ++index)
            if (desktop.getComponent(index) == window)
                return index;
        return -1;
    };
    m_dialogs->showLayoutSettings(nullptr);
    auto* settings = settingsWindow("Virtual Lathe Settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isAlwaysOnTop());

    m_dialogs->showHelp(settings->getContentComponent(), "project-settings");
    auto help = windowsTitled("Quorvin Help");
    ASSERT_EQ(help.size(), 1u);
    EXPECT_TRUE(help[0]->isVisible());
    EXPECT_TRUE(help[0]->isAlwaysOnTop());
    EXPECT_GT(desktopIndex(help[0]), desktopIndex(settings));
    waitUntilPageShown("Quorvin Help");

    juce::Component mainContent;
    m_dialogs->showHelp(&mainContent, {});
    help = windowsTitled("Quorvin Help");
    ASSERT_EQ(help.size(), 1u);
    EXPECT_FALSE(help[0]->isAlwaysOnTop());
    waitUntilPageShown("Quorvin Help");
}

TEST_F(VxDialogsTest, AMissingPageGivesOneErrorLineAndOneMessageBoxAndNoWindow)
{
    const auto page = m_help.getChildFile(VxDialogs::getPageName("help", VxDialogs::getDisplayScaleFactor()));
    ASSERT_TRUE(page.deleteFile());
    m_log.clear();
    m_dialogs->showHelp(nullptr, "anchor");
    deliverPosted();
    EXPECT_TRUE(windowsTitled("Quorvin Help").empty());
    std::vector<Quorvin::Test::LogCapture::Line> reported;
    for (const auto& line : m_log.lines())
        if (line.message.find("not found") != std::string::npos && line.message.find("[MainCompon]") != std::string::npos)
            reported.push_back(line);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_THAT(reported[0].message, testing::EndsWith("] Helpfile not found at: " + page.getFullPathName().toStdString()));
    EXPECT_THAT(m_boxes, testing::ElementsAre("File not found: " + page.getFullPathName().toStdString()));

    page.replaceWithText("<html></html>");
    m_dialogs->showHelp(nullptr, "anchor");
    m_dialogs->showHelp(nullptr, {});
    EXPECT_EQ(windowsTitled("Quorvin Help").size(), 1u);
    waitUntilPageShown("Quorvin Help");
}

// A page that opens on its own while a message box waits for its answer would cover the box: it shows once the box,
// and a second one opened meanwhile, are closed.
TEST_F(VxDialogsTest, APageAskedForWhileAMessageBoxIsOpenShowsOnceTheBoxesAreClosed)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Error", "first");
    m_dialogs->showWhatsNew(nullptr);
    ASSERT_EQ(windowsTitled("What's New").size(), 1u);
    EXPECT_FALSE(windowsTitled("What's New")[0]->isVisible());
    auto* first = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE(first, nullptr);
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Error", "second");
    auto* second = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE(second, first);

    first->exitModalState(0);
    deliverPosted();
    EXPECT_FALSE(windowsTitled("What's New")[0]->isVisible()) << "shown while the second box is open";
    second->exitModalState(0);
    EXPECT_TRUE(pumpMessagesUntil([] { return windowsTitled("What's New")[0]->isVisible(); }));
    waitUntilPageShown("What's New");
}

TEST_F(VxDialogsTest, InUnattendedModeWhatsNewShowsAndLogsNothing)
{
    auto* unattended = VX::Config::getConfigItem<VX::Config::VxConfigItemId::UnattendedMode>();
    ASSERT_NE(unattended, nullptr);
    unattended->set(true, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    m_help.getChildFile("whatsnew@1x.html").deleteFile();
    m_help.getChildFile("whatsnew@2x.html").deleteFile();
    m_log.clear();
    m_dialogs->showWhatsNew(nullptr);
    unattended->set(false, Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    deliverPosted();
    EXPECT_TRUE(windowsTitled("What's New").empty());
    EXPECT_FALSE(m_log.contains("not found"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST(VxDialogsPageNameTest, TheDoublePageIsTakenAboveScaleOne)
{
    EXPECT_EQ(VxDialogs::getPageName("help", 1.0), "help@1x.html");
    EXPECT_EQ(VxDialogs::getPageName("help", 0.5), "help@1x.html");
    EXPECT_EQ(VxDialogs::getPageName("help", 1.25), "help@2x.html");
    EXPECT_EQ(VxDialogs::getPageName("whatsnew", 2.0), "whatsnew@2x.html");
}
} // namespace
