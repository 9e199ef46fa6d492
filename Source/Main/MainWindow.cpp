#include "Main/MainWindow.h"

#include "Infrastructure/ErrorHandler/VxCrashAlert.h"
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
    juce::Desktop::getInstance().addFocusChangeListener(this);

    // Resizable first: switching it rebuilds the native window, which must then learn the limits.
    setResizable(true, true);
    const auto minimum = getMinimumWindowSize();
    const auto* limits = getConstrainer();
    setResizeLimits(minimum.x, minimum.y, std::max(minimum.x, limits->getMaximumWidth()),
                    std::max(minimum.y, limits->getMaximumHeight()));
}

MainWindow::~MainWindow()
{
    ErrorHandling::setCrashAlertOwnerWindow(0);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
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

void MainWindow::focusGained(FocusChangeType /*cause*/)
{
    handKeysBack();
}

// When the window gets the system's focus back (a dialog, the file chooser or the progress window over it closed),
// JUCE hands the keys to the part that had them when the window lost the system's focus, which is none when a
// dialog took them first, and then to the window itself. They go back where they were last in the window: a list,
// an editor or the waveform keeps them. A drop-down whose arrows switch the preset or a button that Return clicks
// hands them on to the content.
void MainWindow::focusOfChildComponentChanged(FocusChangeType cause)
{
    juce::DocumentWindow::focusOfChildComponentChanged(cause);
    if (cause == focusChangedDirectly && hasKeyboardFocus(true))
        handKeysBack();
}

void MainWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();
    auto* peer = isVisible() ? getPeer() : nullptr;
    ErrorHandling::setCrashAlertOwnerWindow(
        peer != nullptr ? static_cast<unsigned long>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()))
                        : 0UL);
}

void MainWindow::handKeysBack()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* content = getContentComponent();
    if (focused != this && focused != content && !isSettingsControlWithFocus())
        return;
    auto* last = m_last_keys_holder.getComponent();
    const bool lastTakesThem = last != nullptr && last != focused && last->isShowing() && last->getWantsKeyboardFocus()
                               && dynamic_cast<juce::Button*>(last) == nullptr
                               && dynamic_cast<juce::ComboBox*>(last) == nullptr;
    if (lastTakesThem)
        last->grabKeyboardFocus();
    else if (focused != content)
        handKeysToContent();
}

void MainWindow::globalFocusChanged(juce::Component* focused)
{
    if (focused != nullptr && isParentOf(focused))
        m_last_keys_holder = focused;
}

bool MainWindow::isSettingsControlWithFocus() const
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && isParentOf(focused)
           && (dynamic_cast<juce::Button*>(focused) != nullptr || dynamic_cast<juce::ComboBox*>(focused) != nullptr);
}

void MainWindow::handKeysToContent()
{
    if (auto* content = getContentComponent(); content != nullptr && content->isShowing())
        content->grabKeyboardFocus();
}

// A click gives the focus to the control clicked, or through a part of it that takes none (the text of a
// drop-down) to the control itself. Kept there, it would take the window's keys from the transport: the arrows
// would switch the preset, Return would click the button again.
void MainWindow::ClickedControlFocus::mouseDown(const juce::MouseEvent& /*event*/)
{
    if (m_window.isSettingsControlWithFocus())
        m_window.handKeysToContent();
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
