/*
 * Shows a preset's name in its tree row and lets it be edited there. While no edit is running,
 * clicks pass through the row and its label to the tree beneath, which handles selection, double
 * clicks and drags; startTitleEdit opens both to the mouse, and onTitleEdited shuts them again
 * before it checks the name. A name of bad length is dropped, while a taken name or busy project
 * data leads to reopenTitleEditor, which offers the typed text again. Storing is left to the row's
 * tree item.
 */
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewComponentPreset.h"

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Appearance/VxLookAndFeel.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemPreset.h"

namespace VX::UI
{
VxPresetTreeViewComponentPreset::VxPresetTreeViewComponentPreset(VxPresetTreeViewItemPreset& item) : m_item(item)
{
    addAndMakeVisible(m_title_label);
    m_title_label.setInterceptsMouseClicks(false, false);
    const auto highlight = m_style->getColour(Style::VxColourId::Accent).withAlpha(static_cast<juce::uint8>(0x33));
    m_title_label.setColour(juce::Label::backgroundWhenEditingColourId, highlight);
    m_title_label.setColour(juce::Label::outlineWhenEditingColourId, juce::Colour(0x00000000));
    // At full horizontal scale a long name is cut rather than squeezed, which is the state
    // isTitleCut looks for.
    m_title_label.setMinimumHorizontalScale(1.0f);
    m_title_label.setFont(m_style->getFont(item.getPreset()->isDefaultPreset() ? Style::VxFontId::GroupTitle
                                                                               : Style::VxFontId::TreeItem));
    m_title_label.setText(item.getPresetTitle(), juce::dontSendNotification);
    m_title_label.onTextChange = ErrorHandling::VxTryCatchWrappedCallable([this] { onTitleEdited(); });
    setInterceptsMouseClicks(false, true);
}

void VxPresetTreeViewComponentPreset::startTitleEdit()
{
    m_title_label.showEditor();
    setInterceptsMouseClicks(true, true);
    m_title_label.setInterceptsMouseClicks(true, true);
}

void VxPresetTreeViewComponentPreset::restMouseHandling()
{
    setInterceptsMouseClicks(false, true);
    m_title_label.setInterceptsMouseClicks(false, false);
}

void VxPresetTreeViewComponentPreset::onTitleEdited()
{
    restMouseHandling();
    const auto title = m_title_label.getText();
    const auto length = static_cast<int>(title.length());
    // Characters are counted, not bytes: 99 are accepted, 100 are refused.
    if (length == 0 || length > maximumNameLength)
    {
        VxUserInteraction().showMessageBoxAsync(
            juce::MessageBoxIconType::WarningIcon,
            Resources::translateText(Resources::TextIdDialogAlertBlankOrTooLongPresetNameTitle),
            Resources::translateText(Resources::TextIdDialogAlertBlankOrTooLongPresetNameMessage),
            Resources::translateText(Resources::TextIdDialogButtonsOk));
        m_title_label.setText(m_item.getPresetTitle(), juce::dontSendNotification);
        // An invalid title is never stored: the box has said so, and the old name is back.
        return;
    }
    // This must come before the check for taken names, which would find a user preset's own stored
    // name in the list.
    if (title == m_item.getPresetTitle())
        return;
    if (isUserPresetNameTaken(title))
    {
        VxUserInteraction().showAlertPresetNameAlreadyExisting(title.toStdString());
        reopenTitleEditor(title);
        return;
    }
    // Busy data store nothing: the typed name stays in the editor for another Return once the data are free.
    if (!m_item.setPresetTitle(title))
    {
        VxProjectBusyNotice::show();
        reopenTitleEditor(title);
    }
}

void VxPresetTreeViewComponentPreset::reopenTitleEditor(const juce::String& typed)
{
    // With the stored name in the label, the typed one counts as a change when the editor closes
    // again, so a second Return runs onTitleEdited anew; if the label kept the typed name, that
    // Return would do nothing.
    m_title_label.setText(m_item.getPresetTitle(), juce::dontSendNotification);
    juce::Component::SafePointer<VxValueLabel> label(&m_title_label);
    // Posted, because this is called from the label's own text-change callback. The row may be
    // gone by the time the task runs, hence the safe pointer.
    Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [label, typed] {
        if (label == nullptr || !label->isShowing())
            return;
        label->showEditor();
        if (auto* editor = label->getCurrentTextEditor())
        {
            editor->setText(typed, false);
            editor->selectAll();
        }
    });
}

bool VxPresetTreeViewComponentPreset::isUserPresetNameTaken(const juce::String& name)
{
    // The comparison is exact, so "Bass" and "bass" are two names; factory names are not looked
    // at.
    const auto wanted = name.toStdString();
    for (const auto& preset : InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>()->getPresets(Preset::PresetType::User))
        if (preset->getName() == wanted)
            return true;
    return false;
}

bool VxPresetTreeViewComponentPreset::isTitleCut()
{
    return VxLookAndFeel::isLabelTextCut(m_title_label);
}

void VxPresetTreeViewComponentPreset::resized()
{
    m_title_label.setBounds(getLocalBounds().reduced(5));
}

void VxPresetTreeViewComponentPreset::paint(juce::Graphics& g)
{
    if (!m_item.isSelected())
        return;
    // A row of 200 by 30 gets a tint of 191 by 26 at (2, 2), which leaves 2 pixels free at the
    // left and 7 at the right; the clamps stop a very narrow row from giving a negative width.
    const int width = juce::jmax(0, juce::jmax(0, getWidth() - 4) - 5);
    const int height = juce::jmax(0, getHeight() - 4);
    g.setColour(m_style->getColour(Style::VxColourId::Accent).withAlpha(static_cast<juce::uint8>(0x33)));
    g.fillRect(2, 2, width, height);
}
} // namespace VX::UI
