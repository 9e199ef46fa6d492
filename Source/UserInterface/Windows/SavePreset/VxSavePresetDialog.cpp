/*
 * Stores the project's current settings as a preset under a name typed by the user. The Save
 * button and the Return key both lead into savePreset, which looks the name up and either
 * overwrites the preset found or adds a new one. Both branches share the flag closeOnExit, which a
 * guard reads when savePreset ends: true ends the window with 1, false means the branch has closed
 * it already or wants it kept open. The project generation noted in the constructor is compared
 * before saving and before applying, so that a project opened later is left alone.
 */
#include "UserInterface/Windows/SavePreset/VxSavePresetDialog.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxStyleIds.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxProjectChangedNotice.h"
#include "UserInterface/Common/VxUserInteraction.h"

namespace VX::UI
{
namespace
{
constexpr int savePresetButtonWidth = 100;
constexpr int savePresetRowHeight = 25;

// Closes the dialog with 1 when the save ends while still armed, whichever way it ends.
class SavePresetClosingGuard
{
public:
    // Keeps a reference to the flag and not its value, so what the branches write after this point
    // decides whether the window closes.
    SavePresetClosingGuard(VxSavePresetDialog& dialog, bool& armed) : m_dialog(dialog), m_armed(armed) {}
    ~SavePresetClosingGuard()
    {
        // Runs while an error unwinds the stack too, so a throw with the flag still true also ends
        // the window.
        if (m_armed)
        {
            m_armed = false;
            m_dialog.closeDialog(1);
        }
    }
    SavePresetClosingGuard(const SavePresetClosingGuard&) = delete;
    SavePresetClosingGuard& operator=(const SavePresetClosingGuard&) = delete;

private:
    VxSavePresetDialog& m_dialog;
    bool& m_armed;
};

// Marks the new preset as the project's once the data are free, unless another project has been opened since.
bool applySavedPresetOnceFree(Preset::VxIPresetHandler& presets, const Util::VxUuid& presetId,
                              std::uint64_t projectGeneration)
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // Tries without waiting. False tells the caller, or the retry that calls this again later,
    // that the data are still busy.
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
        return false;
    if (ProjectHandling::VxProjectGeneration::current() == projectGeneration)
        presets.applyPreset(presetId);
    // True also when another project is open by now: the preset stays stored but unapplied, and
    // further tries would be pointless.
    return true;
}
} // namespace

// The 2 handed to the base is the same result that Cancel and Escape give. The generation is read
// here, at opening, and savePreset's branches compare against it later.
VxSavePresetDialog::VxSavePresetDialog()
    : VxIDialogBase(*this, VxDialogId::SavePreset, 2),
      m_preset_handler(InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>()),
      m_project_generation(ProjectHandling::VxProjectGeneration::current())
{
    addAndMakeVisible(m_title_label);
    m_title_label.setText(Resources::translateText("TextIdDialogPresetDialogPresetName"), juce::dontSendNotification);
    m_title_label.setBorderSize(juce::BorderSize<int>(3));

    addAndMakeVisible(m_title_editor);
    m_title_editor.setFont(m_style->getFont(Style::VxFontId::Body));
    m_title_editor.onEscapeKey = ErrorHandling::VxTryCatchWrappedCallable([this] { closeDialog(2); });
    m_title_editor.onTextChange = ErrorHandling::VxTryCatchWrappedCallable([this] { validateTitle(); });
    // Only the button keeps to the length limit: Return saves any title that is not empty.
    m_title_editor.onReturnKey = ErrorHandling::VxTryCatchWrappedCallable([this] {
        const auto title = m_title_editor.getText();
        if (title.isNotEmpty())
            savePreset(title);
    });

    // Both buttons exist whatever the lock: without them a busy lock at opening would leave only the window's
    // close button.
    addAndMakeVisible(m_cancel_button);
    m_cancel_button.setButtonText(Resources::translateText("TextIdDialogButtonsCancel"));
    m_cancel_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { closeDialog(2); });
    addAndMakeVisible(m_save_button);
    m_save_button.setButtonText(Resources::translateText("TextIdDialogButtonsSave"));
    m_save_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { savePreset(m_title_editor.getText()); });

    // The title is only a convenience, so a busy lock is not waited for: the editor then stays
    // empty and the user types a name.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (lock.tryLock(ProjectHandling::AccessType::Read))
    {
        const auto& title = lock.getAccess().getProjectData().getMetadata().m_project_preset_title.get();
        m_title_editor.setText(juce::String::fromUTF8(title.c_str()), juce::dontSendNotification);
    }
    // The prefilled title was set without a notification, so onTextChange has not run. This call
    // gives the button its first state: disabled when the editor is empty.
    validateTitle();
}

// Counts characters and not UTF-8 bytes: 99 accented letters pass although they take more than 99
// bytes. Lengths 0 and 100 are refused.
bool VxSavePresetDialog::isTitleAccepted(const juce::String& title)
{
    const int length = title.length();
    return length >= 1 && length <= maximumTitleLength;
}

void VxSavePresetDialog::validateTitle()
{
    m_save_button.setEnabled(isTitleAccepted(m_title_editor.getText()));
}

void VxSavePresetDialog::closeDialog(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

// Compares the UTF-8 text exactly, so "Lead" and "lead" are two names. The first match wins, and
// null entries in the list are skipped. Factory presets must be among those searched, or
// saveOverExisting could not refuse their titles.
std::shared_ptr<Preset::VxPreset> VxSavePresetDialog::findPresetByName(const juce::String& title) const
{
    const auto name = title.toStdString();
    for (const auto& preset : m_preset_handler->getPresets(Preset::PresetType::Both))
        if (preset != nullptr && preset->getName() == name)
            return preset;
    return nullptr;
}

// With no active user interaction there is nobody to ask, which counts as a no: nothing is
// overwritten.
bool VxSavePresetDialog::confirmOverwrite(const Preset::VxPreset& preset)
{
    const auto interaction = VxUserInteraction::getActiveUserInteraction();
    return interaction != nullptr && interaction->showAlertOverwritePreset(juce::String::fromUTF8(preset.getName().c_str()));
}

void VxSavePresetDialog::savePreset(const juce::String& title)
{
    // Declared before the guard so that it outlives it. The locks taken inside the branches are
    // released before the guard closes the window.
    bool closeOnExit = true;
    const SavePresetClosingGuard guard(*this, closeOnExit);
    if (const auto existing = findPresetByName(title))
        saveOverExisting(existing, closeOnExit);
    else
        saveAsNew(title, closeOnExit);
}

void VxSavePresetDialog::saveOverExisting(const std::shared_ptr<Preset::VxPreset>& preset, bool& closeOnExit)
{
    if (preset->isFactoryPreset())
    {
        // The dialog opens with the title of the project's preset, often a factory preset's: after the refusal
        // the user is back in the dialog to type another name over the selected one.
        closeOnExit = false;
        m_title_editor.selectAll();
        if (m_title_editor.isShowing())
            m_title_editor.grabKeyboardFocus();
    }
    // Raises the error for a factory preset. Nothing below is reached then, so the flag and the
    // selection had to be set beforehand.
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Preset::OverwritingFactoryPresetNotAllowed>(
        VX_SOURCE_LOCATION(), !preset->isFactoryPreset());
    // Asked before the lock is taken, so the project data are not held while the box is open. The
    // project may change meanwhile, which is why it is checked only afterwards.
    if (!confirmOverwrite(*preset))
    {
        closeOnExit = false;
        return;
    }
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!mayTakeProjectSettings(lock))
    {
        closeOnExit = false;
        return;
    }
    // The window is closed by hand on the next line; with the flag left true the guard would end
    // it a second time.
    closeOnExit = false;
    closeDialog(1);
    // Both calls run under the write lock taken above, which is held to the end of the method. The
    // preset is changed first, so that applying it uses the new content.
    m_preset_handler->modifyPreset(preset, 1);
    m_preset_handler->applyPreset(preset->getId());
}

bool VxSavePresetDialog::mayTakeProjectSettings(ProjectHandling::VxProjectDataLock& lock) const
{
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
    {
        VxProjectBusyNotice::show();
        return false;
    }
    if (ProjectHandling::VxProjectGeneration::current() != m_project_generation)
    {
        // Released first, so that the notice is not shown while the project data are locked. On
        // success the lock stays held, and the caller's lock object decides for how long.
        lock.unlock();
        VxProjectChangedNotice::show();
        return false;
    }
    return true;
}

void VxSavePresetDialog::saveAsNew(const juce::String& title, bool& closeOnExit)
{
    {
        // This lock serves only as a check and ends with the block, before the preset is added.
        ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
        if (!mayTakeProjectSettings(lock))
        {
            closeOnExit = false;
            return;
        }
    }
    // Adding may report a failure in a box, which never waits under the lock.
    std::shared_ptr<Preset::VxPreset> added;
    // A failed add returns with closeOnExit still true, so the guard ends the window with 1.
    if (m_preset_handler->addPreset(Preset::PresetType::User, title.toStdString(), added) != Preset::Result::Ok ||
        added == nullptr)
        return;
    closeOnExit = false;
    closeDialog(1);
    // Copied into locals so that the retry captures no pointer to the dialog, which may be gone by
    // the time it runs.
    auto* presets = m_preset_handler;
    const auto presetId = added->getId();
    const auto generation = m_project_generation;
    // Tried once straight away; only busy data send it to the retry.
    if (!applySavedPresetOnceFree(*presets, presetId, generation))
        ProjectHandling::VxProjectDataRetry::retryLater(
            [presets, presetId, generation] { return applySavedPresetOnceFree(*presets, presetId, generation); },
            "the saved preset to be applied");
}

// Draws nothing. The call merely serves as the sign that the dialog is on screen; if the editor is
// not showing yet, the flag stays false and a later paint tries again.
void VxSavePresetDialog::paint(juce::Graphics&)
{
    // Once, when the dialog first shows: taking the focus at every paint would pull it back from the buttons.
    if (m_focus_given || !m_title_editor.isShowing())
        return;
    m_focus_given = true;
    m_title_editor.grabKeyboardFocus();
    // Selected, a typed name takes the place of the prefilled one instead of being added to it.
    m_title_editor.selectAll();
}

// Places each control from the one before, so the order matters. With a width of 400, a margin of
// 10 and a gap of 5, the editor spans 10 to 390, Save starts at 290 and Cancel at 290 - 5 - 100 =
// 185.
void VxSavePresetDialog::resized()
{
    const int margin = static_cast<int>(m_style->getDimension(Style::VxDimensionId::OuterMargin));
    const int gap = static_cast<int>(m_style->getDimension(Style::VxDimensionId::SmallSpacing));
    const int buttonGap = static_cast<int>(m_style->getDimension(Style::VxDimensionId::InnerMargin));
    m_title_label.setBounds(margin, margin, savePresetButtonWidth,
                            static_cast<int>(m_title_label.getFont().getHeight()));
    m_title_editor.setBounds(margin, m_title_label.getBottom() + gap, getWidth() - 2 * margin, savePresetRowHeight);
    m_save_button.setBounds(m_title_editor.getRight() - savePresetButtonWidth, m_title_editor.getBottom() + buttonGap,
                            savePresetButtonWidth, savePresetRowHeight);
    m_cancel_button.setBounds(m_save_button.getX() - gap - savePresetButtonWidth, m_save_button.getY(),
                              savePresetButtonWidth, savePresetRowHeight);
}
} // namespace VX::UI
