#include "UserInterface/Windows/ProgressWindow/VxProgressBar.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Test/VxITestManager.h"
#include "UserInterface/Appearance/VxStyleIds.h"

#include <utility>

namespace VX::UI
{
namespace
{
constexpr int progressWindowWidth = 280;
constexpr int progressWindowHeight = 85;
constexpr int progressWindowLift = 120;
constexpr int progressCancelImageInset = 5;

bool isAutomatedTestingActiveForProgress()
{
    if (!InterfaceManager::isInterfaceRegistered<Test::VxITestManager>())
        return false;
    return InterfaceManager::getTypedInterface<Test::VxITestManager>()->isAutomatedTestingActive();
}

// JUCE brings a window that becomes visible while it is on the desktop to the front and gives it the system's
// focus; a window that is visible before it goes on the desktop is only shown.
void showWithoutTakingTheSystemFocus(juce::TopLevelWindow& window)
{
    window.removeFromDesktop();
    window.setVisible(true);
    window.addToDesktop();
}
} // namespace

VxProgressBar::VxProgressBar()
{
    addAndMakeVisible(m_status_label);
    m_status_label.setText(Resources::translateText("TextIdDialogProgressBarProcess"), juce::dontSendNotification);
    m_status_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::Text));
    m_status_label.setBorderSize({});
    m_status_label.setJustificationType(juce::Justification::bottomLeft);
    m_status_label.setEditable(false);
    m_status_label.setFont(m_style->getFont(Style::VxFontId::Body));

    // JUCE's bar animates on a timer for as long as it is visible, shown on the screen or not: it is made
    // visible only while its window is open, so that an idle program has no timer running for it.
    addChildComponent(m_progress_bar);
    m_progress_bar.setColour(juce::ProgressBar::foregroundColourId,
                             m_style->getColour(Style::VxColourId::AccentSecondary));
    m_progress_bar.setColour(juce::ProgressBar::backgroundColourId,
                             m_style->getColour(Style::VxColourId::RowBackground));
    m_progress_bar.setPercentageDisplay(false);

    addChildComponent(m_cancel_button);
    m_cancel_button.setImages(m_style->getDrawable(Style::VxDrawableId::Cancel).get(), progressCancelImageInset);
    m_cancel_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { cancel(); });
    setCancelButtonVisible(false);
}

VxProgressBar::~VxProgressBar()
{
    if (m_window != nullptr)
        m_window->removeCustomComponent(0);
}

void VxProgressBar::showProgressWindow()
{
    if (m_window != nullptr)
        m_window->removeCustomComponent(0);
    m_window = std::make_unique<juce::AlertWindow>(juce::String(), juce::String(), juce::MessageBoxIconType::NoIcon,
                                                   nullptr);
    // While testing the window must leave the focus where it is. Not grabbing it at the show is not enough: the
    // system may hand the shown window the focus later, and JUCE then gives it to the first control that wants
    // it. So while testing no control in it wants the focus.
    const bool testing = isAutomatedTestingActiveForProgress();
    m_cancel_button.setWantsKeyboardFocus(!testing);
    m_window->setEscapeKeyCancels(false);
    m_window->addKeyListener(&m_escape_listener);
    m_window->addCustomComponent(this);
    m_progress_bar.setVisible(true);
    setBounds(0, 0, progressWindowWidth, progressWindowHeight);
    m_window->centreWithSize(progressWindowWidth, progressWindowHeight);
    m_window->setTopLeftPosition(m_window->getX(), m_window->getY() - progressWindowLift);
    if (testing)
        showWithoutTakingTheSystemFocus(*m_window);
    m_window->enterModalState(!testing, nullptr, false);
}

void VxProgressBar::closeProgressWindow()
{
    closeProgressWindow(m_cancelled ? cancelledResult : 0);
}

void VxProgressBar::closeProgressWindow(int modalResult)
{
    m_cancel_function = nullptr;
    setCancelButtonVisible(false);
    m_progress_bar.setVisible(false);
    if (m_window == nullptr)
        return;
    m_window->exitModalState(modalResult);
    m_window->removeCustomComponent(0);
    m_window.reset();
}

void VxProgressBar::setProgress(double value)
{
    m_progress = value;
    if (value >= 1.0)
    {
        m_cancelled = false;
        setEnabled(false);
    }
    else
    {
        setEnabled(true);
    }
}

void VxProgressBar::setText(const juce::String& text)
{
    m_status_label.setText(text, juce::dontSendNotification);
}

void VxProgressBar::setCancelFunction(std::function<void()> cancel)
{
    m_cancel_function = std::move(cancel);
}

void VxProgressBar::setCancelButtonVisible(bool visible)
{
    m_cancel_button.setEnabled(visible);
    m_cancel_button.setVisible(visible);
}

bool VxProgressBar::EscapeKeyListener::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (!key.isKeyCode(juce::KeyPress::escapeKey))
        return false;
    auto& button = m_owner.m_cancel_button;
    if (button.isVisible() && button.isEnabled())
        ErrorHandling::VxTryCatchWrappedCallable([this] { m_owner.cancel(); })();
    return true;
}

void VxProgressBar::cancel()
{
    m_cancelled = true;
    setEnabled(false);
    if (m_cancel_function)
        m_cancel_function();
}

void VxProgressBar::resized()
{
    const int margin = static_cast<int>(m_style->getDimension(Style::VxDimensionId::OuterMargin));
    const int gap = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    m_status_label.setBounds(margin, 0, getWidth() - 2 * margin, getHeight() / 2);
    m_progress_bar.setBounds(margin, m_status_label.getBottom() + gap, m_status_label.getWidth() - 20, 10);
    m_cancel_button.setBounds(m_progress_bar.getRight() + gap, m_progress_bar.getBounds().getCentreY() - 10, 20, 20);
}
} // namespace VX::UI
