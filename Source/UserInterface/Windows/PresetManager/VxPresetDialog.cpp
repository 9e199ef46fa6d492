/*
 * Shows the presets in a tree with a description editor and acts on the selected one. A selection
 * in the tree arrives at onSelectionChanged, which stores the old description, takes over the new
 * preset and refreshes the buttons and the editor. m_selected_preset is what the buttons act on,
 * while m_selected_preset_id outlives rebuilds of the tree and finds the row again afterwards.
 * Writes that need the project data only try the lock, so a busy project ends in a notice instead
 * of a wait.
 */
#include "UserInterface/Windows/PresetManager/VxPresetDialog.h"

#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxProjectBusyNotice.h"
#include "UserInterface/Common/VxUserInteraction.h"
#include "UserInterface/Controls/VxPendingEdits.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewComponentPreset.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemPreset.h"
#include "UserInterface/Windows/PresetManager/VxPresetTreeViewItemRoot.h"
#include "Utilities/VxAssertUtils.h"

namespace VX::UI
{
namespace
{
using Preset::PresetsChangedType;

constexpr std::uint32_t presetDialogOrderOrCount = static_cast<std::uint32_t>(PresetsChangedType::Filter_OrderOrCountChanged);
constexpr std::uint32_t presetDialogDefaultChanged = static_cast<std::uint32_t>(PresetsChangedType::DefaultPresetChanged);

// The user asked for the change: busy data change nothing, and the user is told.
bool tryWriteLockForUser(ProjectHandling::VxProjectDataLock& lock)
{
    if (lock.tryLock(ProjectHandling::AccessType::Write))
        return true;
    VxProjectBusyNotice::show();
    return false;
}
} // namespace

// The tree's callback is installed before the first selection, so that selecting the project's
// preset can reach onSelectionChanged. updateControls runs first and leaves the dialog in its
// state without a selection, which stays if the project data are busy and the selection has to be
// retried.
VxPresetDialog::VxPresetDialog()
    // A close request counts as a cancel.
    : VxIDialogBase(*this, VxDialogId::PresetManager, 2),
      m_preset_handler(InterfaceManager::getTypedInterface<Preset::VxIPresetHandler>())
{
    setName("VxPresetDialog");
    VxMessageHandler::registerMessageCallback(this, &VxPresetDialog::onPresetsChanged);

    setUpButton(m_duplicate_button, Resources::translateText(Resources::TextIdDialogButtonsDuplicate),
                [this] { duplicateSelectedPreset(); });
    setUpButton(m_rename_button, Resources::translateText(Resources::TextIdDialogButtonsRename),
                [this] { renameSelectedPreset(); });
    setUpButton(m_delete_button, Resources::translateText(Resources::TextIdDialogButtonsDelete),
                [this] { deleteSelectedPreset(); });
    setUpButton(m_default_button, Resources::translateText(Resources::TextIdDialogButtonsDefault),
                [this] { setDefaultPreset(); });
    setUpButton(m_move_up_button, Resources::translateText(Resources::TextIdDialogButtonsUp),
                [this] { moveSelectedPreset(1); });
    setUpButton(m_move_down_button, Resources::translateText(Resources::TextIdDialogButtonsDown),
                [this] { moveSelectedPreset(2); });
    setUpButton(m_close_button, Resources::translateText(Resources::TextIdDialogButtonsClose), [this] { closeDialog(1); });

    addAndMakeVisible(m_preset_tree);
    // The root only holds the groups. With it hidden, rows open by default and no open/close
    // buttons, the preset rows stay in the tree's row list, which findItem depends on.
    m_preset_tree.setRootItemVisible(false);
    m_preset_tree.setDefaultOpenness(true);
    m_preset_tree.setOpenCloseButtonsVisible(false);
    m_preset_tree.setIndentSize(7);
    m_preset_tree.setMultiSelectEnabled(false);
    // The JUCE tree does not own its root item, so it is deleted explicitly, both on a rebuild and
    // in the destructor.
    m_preset_tree.setRootItem(new VxPresetTreeViewItemRoot());
    m_preset_tree.m_on_selection_changed = [this](std::shared_ptr<Preset::VxPreset> preset) {
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&] { onSelectionChanged(std::move(preset)); }, ErrorHandling::defaultCatchFunction,
            ErrorHandling::defaultFinallyInvocationData);
    };

    addAndMakeVisible(m_description_editor);
    // Set before updateControls fills in the text, because a JUCE editor's setFont applies to text
    // inserted later.
    m_description_editor.setFont(m_style->getFont(Style::VxFontId::Body));
    m_description_editor.setIndents(7, 7);
    m_description_editor.setMultiLine(true, true);
    m_description_editor.setReturnKeyStartsNewLine(true);

    updateControls();
    if (!selectAppliedPresetOfPreset())
        m_select_retry.retryLater();
}

VxPresetDialog::~VxPresetDialog()
{
    m_description_editor.removeListener(this);
    // Cleared before the items go, so that deleting a selected row cannot call back into a dialog
    // being destroyed.
    m_preset_tree.m_on_selection_changed = nullptr;
    m_preset_tree.deleteRootItem();
}

void VxPresetDialog::setUpButton(juce::TextButton& button, const juce::String& text, std::function<void()> action)
{
    addAndMakeVisible(button);
    button.setButtonText(text);
    // Going through VxPendingEdits lets commitPendingEdit store a typed description before the
    // action runs, for instance before a duplicate is made from the preset.
    VxPendingEdits::setClickAction(button, *this, std::move(action));
}

// A factory preset can be duplicated or made the default, but not renamed, deleted or given
// another description. The editor's text is replaced here, which is why onSelectionChanged stores
// the previous description before calling this.
void VxPresetDialog::updateControls()
{
    const bool selected = m_selected_preset != nullptr;
    const bool userPreset = selected && !m_selected_preset->isFactoryPreset();
    m_rename_button.setEnabled(userPreset);
    m_delete_button.setEnabled(userPreset);
    m_default_button.setEnabled(selected);
    m_duplicate_button.setEnabled(selected);
    m_description_editor.setEnabled(selected);
    m_description_editor.setReadOnly(!userPreset);
    m_description_editor.setText(selected ? juce::String::fromUTF8(m_selected_preset->getDescription().c_str())
                                          : juce::String(),
                                 true);
    // Removing first keeps the dialog registered once, however often the controls are refreshed.
    m_description_editor.removeListener(this);
    m_description_editor.addListener(this);
}

// Stores the editor's text as the preset's description when it differs; false when the data was busy.
bool VxPresetDialog::storeDescription(const std::shared_ptr<Preset::VxPreset>& preset)
{
    const auto text = m_description_editor.getText().toStdString();
    // Without a preset, or with unchanged text, there is nothing to write: this counts as success
    // and takes no lock, so merely leaving the editor never shows the busy notice.
    if (preset == nullptr || text == preset->getDescription())
        return true;
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Write))
    {
        VxProjectBusyNotice::show();
        return false;
    }
    // The preset object is changed first and then handed to the handler, both under the write
    // lock.
    preset->setDescription(text);
    const auto status = m_preset_handler->modifyPreset(preset, 0);
    VX_ASSERT(status == VX::Preset::Result::Ok);
    return true;
}

void VxPresetDialog::onSelectionChanged(std::shared_ptr<Preset::VxPreset> preset)
{
    // The editor still shows the old preset's text and m_selected_preset still names that preset,
    // so it must be stored before either is replaced.
    if (!storeDescription(m_selected_preset))
    {
        // The tree shows what the buttons act on: back to the previous selection.
        if (m_selected_preset != nullptr)
        {
            const auto previous = m_selected_preset->getId();
            // Silenced while the old row is selected again: otherwise the callback would re-enter
            // this method, try to store the same text and show the notice once more. The explicit
            // nullptr is needed because a moved-from std::function has no specified state.
            const auto callback = std::move(m_preset_tree.m_on_selection_changed);
            m_preset_tree.m_on_selection_changed = nullptr;
            m_preset_tree.selectItem(previous);
            m_preset_tree.m_on_selection_changed = callback;
        }
        return;
    }
    // A null preset clears the pointer but leaves the id, so that updatePresetTree can still find
    // the row after the items were replaced.
    m_selected_preset = std::move(preset);
    if (m_selected_preset != nullptr)
        m_selected_preset_id = m_selected_preset->getId();
    updateControls();
}

// When the data are busy the text stays in the editor, and a later focus loss, button click or
// selection change tries again.
void VxPresetDialog::textEditorFocusLost(juce::TextEditor& /*editor*/)
{
    storeDescription(m_selected_preset);
}

void VxPresetDialog::commitPendingEdit()
{
    storeDescription(m_selected_preset);
}

void VxPresetDialog::onPresetsChanged(const VxMessagePresetsChanged& message)
{
    const std::uint32_t flags = message.getPayload().getParameter<0>().getValue();
    // Rebuilds when no bit lies outside the order-or-count mask, which includes flags of 0, or
    // when the default changed, whatever else is set. An order change combined with some other
    // bit, but not the default one, rebuilds nothing.
    if ((flags & ~presetDialogOrderOrCount) == 0 || (flags & presetDialogDefaultChanged) != 0)
        updatePresetTree();
}

// The Close button passes 1, which differs from the 2 given to the base class for a cancel.
// Outside a DialogWindow nothing happens.
void VxPresetDialog::closeDialog(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

void VxPresetDialog::duplicateSelectedPreset()
{
    // A row that is not a preset, such as a group, fails the cast and is ignored.
    auto* item = dynamic_cast<VxPresetTreeViewItemPreset*>(m_preset_tree.getSelectedItem(0));
    if (item == nullptr)
        return;
    std::shared_ptr<Preset::VxPreset> copy;
    const auto status = m_preset_handler->duplicatePreset(item->getPreset(), copy);
    VX_ASSERT(status == VX::Preset::Result::Ok);
    if (status != VX::Preset::Result::Ok || copy == nullptr)
        return;
    // The copy becomes the selection, so the next updatePresetTree looks for its id and selects
    // its row.
    m_selected_preset = copy;
    m_selected_preset_id = copy->getId();
}

void VxPresetDialog::renameSelectedPreset()
{
    auto* item = m_preset_tree.getSelectedItem(0);
    if (item == nullptr)
        return;
    // The title is edited in the row itself, so a row that has no component at the moment starts
    // no edit.
    if (auto* component = m_preset_tree.getPresetComponent(item))
        component->startTitleEdit();
}

void VxPresetDialog::deleteSelectedPreset()
{
    if (m_selected_preset == nullptr)
        return;
    const auto interaction = VxUserInteraction::getActiveUserInteraction();
    // Without an active user interaction nobody can confirm, so the preset is kept just as after a
    // refusal.
    if (interaction == nullptr
        || !interaction->showAlertDeletePreset(juce::String::fromUTF8(m_selected_preset->getName().c_str())))
        return;
    const auto status = m_preset_handler->deletePreset(m_selected_preset);
    VX_ASSERT(status == VX::Preset::Result::Ok);
}

void VxPresetDialog::setDefaultPreset()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!tryWriteLockForUser(lock))
        return;
    const auto status = m_preset_handler->setDefaultPreset(m_selected_preset);
    VX_ASSERT(status == VX::Preset::Result::Ok);
}

// Takes 1 for up and 2 for down. updateControls never disables these two buttons, so a click can
// arrive with nothing selected.
void VxPresetDialog::moveSelectedPreset(std::int32_t direction)
{
    // Only a preset that is still selected moves: the id of a deleted one is kept, but it names nothing.
    if (m_selected_preset == nullptr)
        return;
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!tryWriteLockForUser(lock))
        return;
    const auto status = m_preset_handler->changePosition(m_selected_preset_id, direction, 1);
    VX_ASSERT(status == VX::Preset::Result::Ok);
}

// Replaces all items, so pointers to old ones are invalid afterwards and the selection is carried
// over by id. If that preset is gone, findPreset gives null, no row is selected and updateControls
// disables the actions.
void VxPresetDialog::updatePresetTree()
{
    m_preset_tree.deleteRootItem();
    m_preset_tree.setRootItem(new VxPresetTreeViewItemRoot());
    // An empty id means that no preset has been selected yet.
    if (m_selected_preset_id == Util::VxUuid())
        return;
    m_selected_preset = m_preset_tree.findPreset(m_selected_preset_id);
    m_preset_tree.selectItem(m_selected_preset_id);
    updateControls();
    if (m_preset_tree.getNumSelectedItems() > 0)
        m_preset_tree.scrollToKeepItemVisible(m_preset_tree.getSelectedItem(0));
}

bool VxPresetDialog::selectAppliedPresetOfPreset()
{
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return false;
    // Copied, so that the lock can be released before selecting: the selection may lead to
    // storeDescription, which asks for the write lock.
    const auto id = lock.getAccess().getProjectData().getMetadata().m_project_preset_id.get();
    lock.unlock();
    // An id without a row selects nothing, yet the result is true, as the data could be read.
    m_preset_tree.selectItem(id);
    return true;
}

// A selection the user made meanwhile stays.
bool VxPresetDialog::selectAppliedPresetOnceFree()
{
    return m_selected_preset_id != Util::VxUuid() || selectAppliedPresetOfPreset();
}

// Works from the bottom right corner: Close first, then the editor to its left, the tree above the
// editor and the action buttons beside the tree. Each step reads the bounds set before it, so the
// order matters.
void VxPresetDialog::resized()
{
    const float outer = m_style->getDimension(Style::VxDimensionId::OuterMargin);
    const float inner = m_style->getDimension(Style::VxDimensionId::InnerMargin);
    const float spacing = m_style->getDimension(Style::VxDimensionId::Spacing);
    const float small = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    const int buttonWidth = static_cast<int>(m_style->getDimension(Style::VxDimensionId::LabelWidth));
    const int buttonHeight = static_cast<int>(m_style->getDimension(Style::VxDimensionId::RowHeight));

    m_close_button.setBounds(getWidth() - static_cast<int>(outer) - buttonWidth,
                             getHeight() - static_cast<int>(outer) - buttonHeight, buttonWidth, buttonHeight);
    // Four font heights spread by 1.2, plus 7 pixels: a height of 16 gives 76.8 + 7 = 83.8, cut to
    // 83.
    const int editorHeight = static_cast<int>(m_description_editor.getFont().getHeight() * 4.0f * 1.2f + 7.0f);
    const int editorRight = m_close_button.getX() - static_cast<int>(inner);
    m_description_editor.setBounds(static_cast<int>(inner), m_close_button.getBottom() - editorHeight,
                                   editorRight - static_cast<int>(inner), editorHeight);
    const int treeTop = static_cast<int>(outer);
    // The right edge stops one small spacing short of the editor's. With the editor ending at 470,
    // small 5 and outer 20, the width is 445 and the tree ends at 465, so the frame that paint
    // draws ends at 470 too.
    m_preset_tree.setBounds(static_cast<int>(outer), treeTop,
                            m_description_editor.getRight() - static_cast<int>(small) - static_cast<int>(outer),
                            m_description_editor.getY() - static_cast<int>(inner) - treeTop);

    juce::Component* previous = nullptr;
    for (auto* button : {&m_duplicate_button, &m_rename_button, &m_delete_button, &m_default_button,
                         &m_move_up_button, &m_move_down_button})
    {
        button->setSize(buttonWidth, buttonHeight);
        if (previous == nullptr)
            button->setTopLeftPosition(m_preset_tree.getRight() + static_cast<int>(outer), m_preset_tree.getY());
        else
            VxLayout::relative(*previous, *button, AttachBelow | AlignLeftEdge, 0.0f, spacing);
        previous = button;
    }
}

void VxPresetDialog::paint(juce::Graphics& g)
{
    // The frame lies outside the tree's bounds, because the tree is painted after its parent and
    // would cover anything beneath it.
    const float grow = m_style->getDimension(Style::VxDimensionId::SmallSpacing);
    m_style->drawHighlightFrame(g, m_preset_tree.getBounds().toFloat().expanded(grow), 0, 0);
}
} // namespace VX::UI
