/*
 * Loads the current core limit, busy thread count and assertion mode into toggles and editable
 * labels, and writes them back only through applySettings(). That method checks both numbers
 * before it changes anything, so a refused entry leaves the process as it was and the dialog open.
 * The OK action closes the dialog only after a successful apply; Cancel closes it without
 * applying. The five assertion toggles share one radio group, so at most one is on.
 */
#include "UserInterface/Windows/DebugSettings/VxDebugSettingsDialog.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Test/Utilities/VxTestingCpuUtil.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "Utilities/VxAssertUtils.h"

#include <cmath>
#include <utility>

namespace VX::UI
{
namespace
{
using Test::Util::VxTestingCpuUtil;
using Util::VxAssertionMode;

// Sibling buttons with the same non-zero group id switch each other off.
constexpr int debugSettingsRadioGroup = 1001;
constexpr int debugSettingsApplied = 1;
// Also passed to VxIDialogBase in the constructor, so both places must use the same value.
constexpr int debugSettingsCancelled = 2;

// A decimal integer at the start of the text (after blanks, with an optional sign); 0 without digits.
int readDebugSettingsNumber(const juce::String& text)
{
    // For example, " 12 cores" gives 12 and "abc" gives 0, which the core check in applySettings()
    // refuses.
    return text.trimStart().getIntValue();
}

// Returns at once without waiting for the user. With no active user interaction the message is
// dropped, but applySettings() still reports the refusal to its caller.
void showDebugSettingsRefusal(const juce::String& message)
{
    if (auto interaction = VxUserInteraction::getActiveUserInteraction())
        interaction->showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Debug Settings", message, "Ok");
}
} // namespace

VxDebugSettingsDialog::VxDebugSettingsDialog()
    : VxIDialogBase(*this, VxDialogId::DebugSettings, debugSettingsCancelled)
{
    setName("VxDebugSettingsDialog");
    auto& cpuUtil = VxTestingCpuUtil::getInstance();
    const int maxCores = cpuUtil.getMaxCpuCores();
    const int busyThreads = cpuUtil.getNumBusyThreads();
    const int processors = VxTestingCpuUtil::getNumLogicalProcessors();

    addAndMakeVisible(m_max_cores_toggle);
    m_max_cores_toggle.setLabelText("Number of maximum CPU cores");
    // A limit equal to the processor count is no restriction. With 8 processors, 0 and 8 leave the
    // toggle off and 4 turns it on.
    m_max_cores_toggle.setToggleState(maxCores != 0 && maxCores != processors, juce::dontSendNotification);
    addAndMakeVisible(m_max_cores_label);
    m_max_cores_label.setText(juce::String(maxCores), juce::dontSendNotification);

    addAndMakeVisible(m_busy_threads_toggle);
    m_busy_threads_toggle.setLabelText("Use busy threads");
    m_busy_threads_toggle.setToggleState(busyThreads > 0, juce::dontSendNotification);
    addAndMakeVisible(m_busy_threads_label);
    m_busy_threads_label.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::TextBright));
    // With no busy threads running, the label offers the processor count as a starting value while
    // the toggle stays off.
    m_busy_threads_label.setText(juce::String(busyThreads > 0 ? busyThreads : processors),
                                 juce::dontSendNotification);

    // A single click opens the editor, and the last argument keeps the typed text when the focus
    // is lost.
    m_max_cores_label.setEditable(true, false, false);
    m_busy_threads_label.setEditable(true, false, false);

    addAndMakeVisible(m_ok_button);
    m_ok_button.setButtonText(Resources::translateText("TextIdDialogButtonsOk"));
    // A refusal returns false, so the dialog stays open and the numbers can be corrected.
    VxPendingEdits::setClickAction(m_ok_button, *this, [this] {
        if (applySettings())
            closeDialog(debugSettingsApplied);
    });
    addAndMakeVisible(m_cancel_button);
    m_cancel_button.setButtonText(Resources::translateText("TextIdDialogButtonsCancel"));
    m_cancel_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { closeDialog(debugSettingsCancelled); });

    addAndMakeVisible(m_assert_mode_label);
    m_assert_mode_label.setText("Assert mode", juce::dontSendNotification);
    m_assert_mode_label.setBorderSize(juce::BorderSize<int>(0));

    const auto mode = Util::VxAssertionControl::getAssertionMode();
    // Pairs each toggle with its mode and caption. applySettings() holds the same toggle and mode
    // pairs, so a new mode has to be added in both places and in getAssertModeToggles().
    const std::array<std::pair<VxToggleButton*, std::pair<VxAssertionMode, const char*>>, 5> toggles{{
        {&m_assert_enabled_toggle, {VxAssertionMode::AssertionsEnabled, "Enabled"}},
        {&m_assert_throw_error_toggle, {VxAssertionMode::ThrowVxErrorViaEH, "Throw VxError via EH"}},
        {&m_assert_throw_exception_toggle, {VxAssertionMode::ThrowException, "Throw C++ exception"}},
        {&m_assert_debug_break_toggle, {VxAssertionMode::DebugBreak, "Debug break"}},
        {&m_assert_disabled_toggle, {VxAssertionMode::AssertionsDisabled, "Disabled (no action)"}},
    }};
    for (const auto& [toggle, entry] : toggles)
    {
        addAndMakeVisible(*toggle);
        toggle->setLabelText(entry.second);
        // If the current mode matches no entry, all the toggles stay off and applySettings()
        // leaves the mode alone.
        toggle->setToggleState(mode == entry.first, juce::dontSendNotification);
        toggle->setLabelFont(m_style->getFont(Style::VxFontId::GroupTitle));
        toggle->setRadioGroupId(debugSettingsRadioGroup, juce::dontSendNotification);
    }
}

VxDebugSettingsDialog::~VxDebugSettingsDialog() = default;

// The pointers refer to members and are valid only as long as the dialog.
std::array<VxToggleButton*, 5> VxDebugSettingsDialog::getAssertModeToggles()
{
    return {&m_assert_enabled_toggle, &m_assert_throw_error_toggle, &m_assert_throw_exception_toggle,
            &m_assert_debug_break_toggle, &m_assert_disabled_toggle};
}

bool VxDebugSettingsDialog::applySettings()
{
    auto& cpuUtil = VxTestingCpuUtil::getInstance();
    // getText() returns the label's committed text, not what an open editor still holds, so edits
    // must be committed before this call.
    const int cores = readDebugSettingsNumber(m_max_cores_label.getText());
    const int busyThreads = readDebugSettingsNumber(m_busy_threads_label.getText());
    // Numbers the machine cannot take would leave the process on no processor or flood it with threads.
    const int available = cpuUtil.getNumUnrestrictedCpuCores();
    // A number is checked only while its toggle is on; otherwise it is ignored. The upper bound is
    // the unrestricted core count, so a limit of 2 on an 8-core machine can be raised to 8 again.
    if (m_max_cores_toggle.getToggleState() && (cores < 1 || cores > available))
    {
        showDebugSettingsRefusal("The number of CPU cores must lie between 1 and " + juce::String(available) + ".");
        return false;
    }
    // Up to four threads per core are accepted, so 8 cores allow 0 to 32.
    if (m_busy_threads_toggle.getToggleState() && (busyThreads < 0 || busyThreads > 4 * available))
    {
        showDebugSettingsRefusal("The number of busy threads must lie between 0 and " + juce::String(4 * available)
                                 + ".");
        return false;
    }

    // Both numbers have passed by now. Changes start only below this point, and any new check
    // belongs above it.
    const std::array<std::pair<VxToggleButton*, VxAssertionMode>, 5> modes{{
        {&m_assert_enabled_toggle, VxAssertionMode::AssertionsEnabled},
        {&m_assert_throw_error_toggle, VxAssertionMode::ThrowVxErrorViaEH},
        {&m_assert_throw_exception_toggle, VxAssertionMode::ThrowException},
        {&m_assert_debug_break_toggle, VxAssertionMode::DebugBreak},
        {&m_assert_disabled_toggle, VxAssertionMode::AssertionsDisabled},
    }};
    for (const auto& [toggle, mode] : modes)
    {
        if (toggle->getToggleState())
        {
            Util::VxAssertionControl::setAssertionMode(mode);
            break;
        }
    }

    // Comes before the busy threads, so the chosen core limit is already in place when they start.
    if (m_max_cores_toggle.getToggleState())
        cpuUtil.restrictAvailableCpuCores(cores);
    else
        cpuUtil.setAllAvailableCpuCores();

    if (m_busy_threads_toggle.getToggleState())
        cpuUtil.startBusyThreads(busyThreads);
    else
        cpuUtil.stopBusyThreads();
    return true;
}

// Does nothing when the dialog is not inside a juce::DialogWindow, for example when it is used on
// its own.
void VxDebugSettingsDialog::closeDialog(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

// Places each control relative to one placed earlier, so an anchor must have its size and position
// before anything refers to it. The order of the calls is therefore part of the layout.
void VxDebugSettingsDialog::resized()
{
    const float margin = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const float wide = m_style->getDimension(Style::VxDimensionId::LabelWidth);
    const float gap = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float smallGap = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float row = m_style->getDimension(Style::VxDimensionId::RowHeight);
    const float fontHeight = m_max_cores_label.getFont().getHeight();
    const int labelWidth = static_cast<int>(row + wide);
    const int labelHeight = static_cast<int>(fontHeight + 10.0f);

    m_max_cores_toggle.setSize(200, static_cast<int>(row));
    VxLayout::relative(this, m_max_cores_toggle, AlignLeftEdge | AlignTopEdge, margin, margin);
    m_max_cores_label.setSize(labelWidth, labelHeight);
    VxLayout::relative(m_max_cores_toggle, m_max_cores_label, AttachRight | AlignTopEdge, margin, 0.0f);
    m_busy_threads_toggle.setSize(200, static_cast<int>(row));
    VxLayout::relative(m_max_cores_toggle, m_busy_threads_toggle, AttachBelow | AlignLeftEdge, 0.0f, margin);
    m_busy_threads_label.setSize(labelWidth, labelHeight);
    VxLayout::relative(m_max_cores_label, m_busy_threads_label, AttachBelow | AlignLeftEdge, 0.0f, margin);

    const auto captionFont = m_assert_mode_label.getFont();
    // Rounded up, because cutting off the fraction could make the label narrower than its text.
    m_assert_mode_label.setSize(static_cast<int>(std::ceil(captionFont.getStringWidthFloat(m_assert_mode_label.getText()))),
                                static_cast<int>(captionFont.getHeight()));
    VxLayout::relative(m_busy_threads_toggle, m_assert_mode_label, AttachBelow | AlignLeftEdge, 0.0f, margin);

    m_assert_enabled_toggle.setSize(200, static_cast<int>(row));
    // Anchored to the label and not to the toggle, which puts the modes in the right column beside
    // their caption.
    VxLayout::relative(m_busy_threads_label, m_assert_enabled_toggle, AttachBelow | AlignLeftEdge, 0.0f, margin);
    juce::Component* above = &m_assert_enabled_toggle;
    for (auto* toggle : {&m_assert_throw_error_toggle, &m_assert_throw_exception_toggle, &m_assert_debug_break_toggle,
                         &m_assert_disabled_toggle})
    {
        // EqualSize passes the first toggle's size down the chain, and each toggle becomes the
        // anchor of the next.
        VxLayout::relative(*above, *toggle, AttachBelow | AlignLeftEdge | EqualSize, 0.0f, smallGap);
        above = toggle;
    }

    m_ok_button.setSize(static_cast<int>(wide), static_cast<int>(row));
    VxLayout::relative(this, m_ok_button, AlignRightEdge | AlignBottomEdge, margin, gap);
    // Takes its size from the OK button, so OK has to be laid out first.
    VxLayout::relative(m_ok_button, m_cancel_button, AttachLeft | AlignTopEdge | EqualSize, gap, 0.0f);
}
} // namespace VX::UI
