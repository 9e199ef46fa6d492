/*
 * Lets the user view and edit the project's five metadata texts. loadDetails copies them into the
 * editors and remembers both the loaded texts and the project generation; saveDetails writes all
 * rows back under a write lock, but only after a successful load and only while the generation is
 * still the same. Data are locked just for the copying, not while the dialog is open. Apply closes
 * the dialog only when the save succeeded, so a refused save keeps the edits on screen.
 */
#include "UserInterface/Controls/VxTextByteLimit.h"
#include "UserInterface/Windows/ProjectInfo/VxProjectInfoDialog.h"

#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataNotifyByMessage.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataTypes.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxProjectGeneration.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxProjectChangedNotice.h"
#include "UserInterface/Common/VxTryReadProjectData.h"
#include "Utilities/VxUtf8Text.h"

#include <algorithm>
#include <array>
#include <functional>

namespace VX::UI
{
namespace
{
using ProjectHandling::AccessType;
using ProjectHandling::LockFlags;
using ProjectHandling::VxProjectDataLock;

constexpr int projectInfoModalApplied = 1;
constexpr int projectInfoModalCancelled = 2;

// The five metadata texts in the order of the dialog's rows.
std::array<std::reference_wrapper<Data::VxProjectDataString>, 5> projectInfoItems(Data::VxProjectMetadata& metadata)
{
    // The order must match editors(), because loading and saving pair the two arrays by index. The
    // entries refer into the metadata itself, so they may be used only while the project data are
    // held.
    return {metadata.m_project_title, metadata.m_project_number, metadata.m_project_artist,
            metadata.m_project_client, metadata.m_project_comments};
}

// Moves the caret to the start and clears the selection, so that the start of the text is in view.
void moveProjectInfoCaretToStart(juce::TextEditor& editor)
{
    editor.setHighlightedRegion({});
    editor.setCaretPosition(0);
}
} // namespace

VxProjectInfoDialog::VxProjectInfoDialog()
    : VxIDialogBase(*this, VxDialogId::ProjectInfo, projectInfoModalCancelled)
{
    setName("VxProjectInfoDialog");
    // The focus order counts from 1: JUCE takes 0 for no order and puts such a control last, so the title would
    // come after Cancel and the dialog would open with the focus in the second row.
    setUpRow(m_title_label, m_title_editor, "TextIdDialogProjectInfoProject", false, 1);
    setUpRow(m_number_label, m_number_editor, "TextIdDialogProjectInfoNumber", true, 2);
    setUpRow(m_artist_label, m_artist_editor, "TextIdDialogProjectInfoArtist", true, 3);
    setUpRow(m_client_label, m_client_editor, "TextIdDialogProjectInfoClient", true, 4);
    setUpRow(m_comments_label, m_comments_editor, "TextIdDialogProjectInfoComments", false, 5);

    addAndMakeVisible(m_apply_button);
    m_apply_button.setButtonText(Resources::translateText("TextIdDialogButtonsApply"));
    m_apply_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] {
        if (saveDetails())
            closeDialog(projectInfoModalApplied);
    });
    m_apply_button.setExplicitFocusOrder(6);
    addAndMakeVisible(m_cancel_button);
    m_cancel_button.setButtonText(Resources::translateText("TextIdDialogButtonsCancel"));
    m_cancel_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { closeDialog(projectInfoModalCancelled); });
    m_cancel_button.setExplicitFocusOrder(7);

    // After a failed load the dialog still opens, with its rows unfilled; m_loaded stays false and
    // Apply refuses to write until a later load succeeds.
    if (!loadDetails())
        m_load_retry.retryLater();
}

VxProjectInfoDialog::~VxProjectInfoDialog() = default;

std::array<VxTextEditor*, VxProjectInfoDialog::rowCount> VxProjectInfoDialog::editors()
{
    return {&m_title_editor, &m_number_editor, &m_artist_editor, &m_client_editor, &m_comments_editor};
}

void VxProjectInfoDialog::setUpRow(juce::Label& label, VxTextEditor& editor, const juce::Identifier& textId,
                                   bool bodyFontLabel, int focusOrder)
{
    addAndMakeVisible(label);
    if (bodyFontLabel)
        label.setFont(m_style->getFont(Style::VxFontId::Body));
    label.setText(Resources::translateText(textId), juce::dontSendNotification);

    addAndMakeVisible(editor);
    VxTextByteLimit::applyToTextItemEditor(editor);
    editor.setColour(juce::Label::textColourId, m_style->getColour(Style::VxColourId::TextBright));
    editor.setFont(m_style->getFont(Style::VxFontId::Body));
    // Return and Escape in a one-line row do not apply or close anything: they move the focus to
    // the Apply button, where another Return presses it.
    const auto focusApply = ErrorHandling::VxTryCatchWrappedCallable([this] { m_apply_button.grabKeyboardFocus(); });
    if (&editor == &m_comments_editor)
    {
        // Return is needed for line breaks here, so only Escape leads from the comments to the
        // Apply button.
        editor.setMultiLine(true, true);
        editor.setReturnKeyStartsNewLine(true);
        editor.onEscapeKey = ErrorHandling::VxTryCatchWrappedCallable([this] {
            moveProjectInfoCaretToStart(m_comments_editor);
            m_apply_button.grabKeyboardFocus();
        });
        // However the focus leaves, a long comment is scrolled back to its first line.
        editor.onFocusLost =
            ErrorHandling::VxTryCatchWrappedCallable([this] { moveProjectInfoCaretToStart(m_comments_editor); });
    }
    else
    {
        editor.onReturnKey = focusApply;
        editor.onEscapeKey = focusApply;
    }
    editor.setExplicitFocusOrder(focusOrder);
}

bool VxProjectInfoDialog::loadDetails()
{
    return tryReadProjectData([this](const ProjectHandling::VxProjectDataAccess& access) {
        const auto items = projectInfoItems(access.getProjectData().getMetadata());
        const auto rows = editors();
        for (std::size_t row = 0; row < rowCount; ++row)
        {
            const auto text = juce::String::fromUTF8(items[row].get().get().c_str());
            // A row is refreshed only if it still shows what was loaded last, so a repeated load
            // keeps the user's typing. With "Demo" loaded and "Demo 2" now stored, an untouched
            // row changes to "Demo 2", while a row edited to "Mix" stays "Mix". The remembered
            // text becomes "Demo 2" in both cases, and must be replaced after this comparison, not
            // before.
            if (rows[row]->getText() == m_loaded_texts[row])
                rows[row]->setText(text, juce::dontSendNotification);
            m_loaded_texts[row] = text;
        }
        // Taken within the same access as the texts, so that the number belongs to the project
        // they were read from.
        m_project_generation = ProjectHandling::VxProjectGeneration::current();
        m_loaded = true;
    });
}

bool VxProjectInfoDialog::saveDetails()
{
    // The message thread never waits for the data: when they are busy, nothing is written and the dialog stays
    // open with the edits.
    VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
    // Without the m_loaded test, an Apply before the first load would overwrite the metadata with
    // unfilled rows. It is tested first, so no lock is attempted in that case.
    if (!m_loaded || !lock.tryLock(AccessType::Write))
    {
        VxProjectBusyNotice::show();
        return false;
    }
    // Compared with the lock already held, since the project could be replaced up to the moment
    // the lock is granted. A different generation means that the texts were typed for another
    // project and must not be written into this one.
    if (ProjectHandling::VxProjectGeneration::current() != m_project_generation)
    {
        lock.unlock();
        VxProjectChangedNotice::show();
        return false;
    }
    const auto items = projectInfoItems(lock.getAccess().getProjectData().getMetadata());
    const auto rows = editors();
    {
        // The inner braces end this object's life after the last write and before the lock is
        // released.
        const Data::VxProjectDataNotifyByMessage<VxMessageProjectMetadataChanged> byMessage;
        // Each row is written, edited or not; an untouched one writes back the text it was last
        // loaded with.
        for (std::size_t row = 0; row < rowCount; ++row)
            items[row].get().set(Util::VxUtf8Text::of(rows[row]->getText()),
                                 Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                 Ostrel::Typewrapper::ChangeOrigin::Setter);
    }
    lock.unlock();
    // Posted once for all five rows and after the unlock, so that a receiver that needs the
    // project data is not kept out by this lock.
    VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageProjectMetadataChanged>());
    return true;
}

void VxProjectInfoDialog::closeDialog(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

void VxProjectInfoDialog::resized()
{
    const float margin = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const float labelWidth = m_style->getDimension(Style::VxDimensionId::LabelWidth);
    const float gap = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float smallGap = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const float buttonHeight = m_style->getDimension(Style::VxDimensionId::RowHeight);

    // Room for the two buttons side by side with the gap between them and a margin on either side:
    // with a label width of 100, margins of 10 and a small gap of 5 this is 225.
    const int minimumWidth = static_cast<int>(2.0f * labelWidth + 2.0f * margin + smallGap);
    if (getHeight() < 350 || getWidth() < minimumWidth)
    {
        setSize(std::max(getWidth(), minimumWidth), std::max(getHeight(), 350));
        return; // the new size runs this again
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const auto labelHeight = [](const juce::Label& label) { return static_cast<int>(label.getFont().getHeight()); };
    const int fullWidth = static_cast<int>(width - 2.0f * margin);

    m_title_label.setSize(static_cast<int>(labelWidth), labelHeight(m_title_label));
    VxLayout::relative(this, m_title_label, AlignLeftEdge | AlignTopEdge, margin, margin);
    // The title row gives up one label width and a gap to the number at its right. With a width of
    // 400, margins of 10, a gap of 8 and a label width of 100 it gets 272, and the number editor
    // starts at 290, in line with its label.
    m_title_editor.setSize(static_cast<int>(width - 2.0f * margin - gap - labelWidth), 25);
    VxLayout::relative(m_title_label, m_title_editor, AttachBelow | AlignLeftEdge, 0.0f, smallGap);
    m_number_editor.setSize(static_cast<int>(labelWidth), 25);
    VxLayout::relative(m_title_editor, m_number_editor, AttachRight | AlignTopEdge, gap, 0.0f);
    m_number_label.setSize(static_cast<int>(labelWidth), labelHeight(m_number_label));
    VxLayout::relative(this, m_number_label, AlignRightEdge | AlignTopEdge, margin, margin);

    // Each row hangs below the component passed as above, which must therefore have its final
    // bounds already; this fixes the order of the calls from top to bottom.
    const auto placeRow = [&](const juce::Component& above, juce::Label& label, juce::TextEditor* editor) {
        label.setSize(fullWidth, labelHeight(label));
        VxLayout::relative(above, label, AttachBelow | AlignLeftEdge, 0.0f, gap);
        if (editor == nullptr)
            return;
        editor->setSize(fullWidth, 25);
        VxLayout::relative(label, *editor, AttachBelow | AlignLeftEdge, 0.0f, smallGap);
    };
    placeRow(m_title_editor, m_artist_label, &m_artist_editor);
    placeRow(m_artist_editor, m_client_label, &m_client_editor);
    // No editor is passed, because the comments editor takes the height that is left instead of a
    // fixed 25.
    placeRow(m_client_editor, m_comments_label, nullptr);

    const auto commentsTop = static_cast<float>(m_comments_label.getBottom());
    // What remains after the gap above the editor, the button row and a margin on both sides of
    // that row. With a height of 350, the label ending at 200, a small gap of 5, margins of 10 and
    // buttons of 25 it is 100: the editor spans 205 to 305 and the buttons 315 to 340.
    m_comments_editor.setSize(fullWidth,
                              static_cast<int>(height - smallGap - 2.0f * margin - commentsTop - buttonHeight));
    VxLayout::relative(m_comments_label, m_comments_editor, AttachBelow | AlignLeftEdge, 0.0f, smallGap);
    m_apply_button.setSize(static_cast<int>(labelWidth), static_cast<int>(buttonHeight));
    // Apply sits at the right edge, and Cancel is then placed to its left, so Apply has to be
    // positioned first.
    VxLayout::relative(m_comments_editor, m_apply_button, AttachBelow | AlignRightEdge, 0.0f, margin);
    m_cancel_button.setSize(static_cast<int>(labelWidth), static_cast<int>(buttonHeight));
    VxLayout::relative(m_apply_button, m_cancel_button, AttachLeft | AlignTopEdge, smallGap, 0.0f);
}
} // namespace VX::UI
