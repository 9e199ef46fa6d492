#include "Main/MainWindow.h"

#include "InterfaceManagement/InterfaceManager.h"
#include "Main/MainComponent.h"
#include "UserInterface/Appearance/VxIStyle.h"
#include "UserInterface/Command/VxICommandHandler.h"

namespace VX::Main
{
namespace
{
juce::Colour defaultWindowBackground()
{
    return juce::Desktop::getInstance().getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
}
} // namespace

MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, defaultWindowBackground(), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(true);
    juce::Desktop::getInstance().setDefaultLookAndFeel(&m_look_and_feel);
    auto* content = new MainComponent();
    setContentOwned(content, true);
    setMenuBar(&content->getMenuBar());
    // Keys reach the window itself while nothing in it has the focus, as right after the start: the
    // shortcuts work from the first key on.
    addKeyListener(&content->getCommandKeys());
    addMouseListener(&m_clicked_control_focus, true);

    // Resizable first: switching it rebuilds the native window, which must then learn the limits.
    setResizable(true, true);
    const auto minimum = getMinimumWindowSize();
    const auto* limits = getConstrainer();
    setResizeLimits(minimum.x, minimum.y, std::max(minimum.x, limits->getMaximumWidth()),
                    std::max(minimum.y, limits->getMaximumHeight()));
}

MainWindow::~MainWindow()
{
    removeMouseListener(&m_clicked_control_focus);
    if (auto* content = dynamic_cast<MainComponent*>(getContentComponent()))
        removeKeyListener(&content->getCommandKeys());
    setMenuBar(nullptr);
    clearContentComponent();
    juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);
}

void MainWindow::closeButtonPressed()
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

// When the window gets the system's focus back (the progress window or a dialog over it closed), JUCE hands the
// keyboard focus to the control that had it last, however long ago that was: a drop-down whose arrows switch
// the preset, a button that Return clicks. The window's keys are the transport's, so the window keeps the focus.
void MainWindow::focusOfChildComponentChanged(FocusChangeType cause)
{
    juce::DocumentWindow::focusOfChildComponentChanged(cause);
    if (cause == focusChangedDirectly && hasKeyboardFocus(true) && !hasKeyboardFocus(false))
        grabKeyboardFocus();
}

// A click gives the focus to the control clicked, or through a part of it that takes none (the text of a
// drop-down) to the control itself. Kept there, it would take the window's keys from the transport: the arrows
// would switch the preset, Return would click the button again.
void MainWindow::ClickedControlFocus::mouseDown(const juce::MouseEvent& event)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || !m_window.isParentOf(focused)
        || (focused != event.eventComponent && !focused->isParentOf(event.eventComponent)))
        return;
    if (dynamic_cast<juce::Button*>(focused) != nullptr || dynamic_cast<juce::ComboBox*>(focused) != nullptr)
        m_window.grabKeyboardFocus();
}

juce::Point<int> MainWindow::getMinimumWindowSize()
{
    const auto* style = InterfaceManager::getTypedInterface<UI::Style::VxIStyle>();
    const auto width = static_cast<int>(style->getDimension(UI::Style::VxDimensionId::MainWindowWidth));
    const auto height = static_cast<int>(static_cast<float>(width)
                                         / style->getDimension(UI::Style::VxDimensionId::MainWindowAspectRatio));
    return {width, height};
}
} // namespace VX::Main
