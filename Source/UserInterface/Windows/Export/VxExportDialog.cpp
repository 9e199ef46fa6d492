/*
 * Lets the user choose a kind of export and then shows the matching page inside the same dialog.
 * Next reads the radio choices, builds the page, hides the chooser beneath it and takes over the
 * page's size; the page's onBack destroys it and brings the chooser back. One choice has no page
 * and writes its files straight from here, after a save chooser. Project data is read only under a
 * read lock that is tried, not waited for, and that is not held while the save chooser is open.
 * Cancel and the close message share one way out.
 */
#include "UserInterface/Windows/Export/VxExportDialog.h"

#include "Components/FileHandlers/VxGrooveFileWriter.h"
#include "Components/FileHandlers/VxWorkingFolderTarget.h"
#include "UserInterface/Common/VxModalFileChooser.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Resources/VxTextIds.h"
#include "UserInterface/Common/VxChosenFileName.h"
#include "UserInterface/Controls/VxDefaultButtonKey.h"
#include "UserInterface/Windows/Export/VxExportDialogAnalogPreview.h"
#include "UserInterface/Windows/Export/VxExportDialogIssues.h"
#include "UserInterface/Windows/Export/VxExportDialogLatheMaster.h"
#include "UserInterface/Windows/Export/VxExportFiles.h"
#include "UserInterface/Windows/Export/VxExportedFiles.h"
#include "Utilities/VxStringConverter.h"

#include <optional>

namespace VX::UI
{
namespace
{
constexpr int exportChooserRadioGroup = 1001;
constexpr int exportChooserWidth = 500;
constexpr int exportChooserHeight = 300;
constexpr int exportPageHeight = 500;
constexpr int kestraneDefaultNameLength = 250;

juce::File runExportSaveChooser(const juce::String& title, const juce::File& initial, const juce::String& pattern)
{
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::warnAboutOverwriting;
    // The callers take a default juce::File to mean that nothing was chosen.
    return VxModalFileChooser::choose({title, initial, pattern, flags, true}).getFirst();
}

// The project title (read under a read try-lock); nothing while the project data is busy.
std::optional<juce::String> exportDialogProjectTitle()
{
    // The lock is created unlocked so that tryLock below can report a busy project instead of
    // holding up the message thread.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return std::nullopt;
    // The title is copied into the result before the lock is released. An empty title is still a
    // value, so callers can tell it from a busy project.
    return lock.getAccess().getProjectData().getMetadata().getProjectTitle();
}
} // namespace

VxExportDialog::VxExportDialog()
    : VxIDialogBase(*this, VxDialogId::Export)
    , m_save_chooser(runExportSaveChooser)
{
    setName("VxExportDialog");
    // CloseDialog ends this dialog as a cancel (result 2), not with the common dialogs' result 1.
    VxMessageHandler::unregisterReceiver(static_cast<VxIDialogBase*>(this));
    VxMessageHandler::registerMessageCallback(this, &VxExportDialog::onCloseDialog);

    const auto choiceFont = m_style->getFont(Style::VxFontId::GroupTitle).withPointHeight(16.0f);
    const auto setUpChoice = [&](VxToggleButton& choice, const juce::Identifier& text, juce::Label& description,
                                 const juce::Identifier& descriptionText) {
        choice.setLabelText(Resources::translateText(text));
        choice.setLabelFont(choiceFont);
        // The shared group lets only one of these choices be on at a time, which is what the chain
        // of tests in onClickNextButton builds on.
        choice.setRadioGroupId(exportChooserRadioGroup);
        addAndMakeVisible(choice);
        description.setText(Resources::translateText(descriptionText), juce::dontSendNotification);
        description.setJustificationType(juce::Justification::centredLeft);
        description.setFont(m_style->getFont(Style::VxFontId::Body));
        addAndMakeVisible(description);
    };
    setUpChoice(m_issues_choice, Resources::TextIdDialogExportIssuesTitle, m_issues_description,
                Resources::TextIdDialogExportIssuesDescription);
    setUpChoice(m_preview_choice, Resources::TextIdDialogExportAnalogPreviewTitle, m_preview_description,
                Resources::TextIdDialogExportAnalogPreviewDescription);
    setUpChoice(m_lathe_master_choice, Resources::TextIdDialogExportLatheMasterTitle, m_lathe_master_description,
                Resources::TextIdDialogExportLatheMasterDescription);
    // Gives Next a choice to act on from the start; the group would not turn one on by itself.
    m_lathe_master_choice.setToggleState(true, juce::dontSendNotification);
    addChildComponent(m_kestrane_master_choice);
    m_kestrane_master_description.setJustificationType(juce::Justification::centredLeft);
    m_kestrane_master_description.setFont(m_style->getFont(Style::VxFontId::Body));
    addChildComponent(m_kestrane_master_description);

    m_next_button.setButtonText(Resources::translateText(Resources::TextIdDialogButtonsNext));
    VxDefaultButtonKey::makeDefault(m_next_button);
    m_next_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { onClickNextButton(); });
    addAndMakeVisible(m_next_button);
    m_cancel_button.setButtonText(Resources::translateText(Resources::TextIdDialogButtonsCancel));
    m_cancel_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { closeDialog(); });
    addAndMakeVisible(m_cancel_button);

    // Comes last because it sets the size, and the resulting resized() lays out the children
    // prepared above. The dialog has no parent window yet, so the title set on the way has no
    // effect here.
    showExportTypeSelection();
}

VxExportDialog::~VxExportDialog()
{
    // Destroys the page while the dialog's other members still exist, whatever order they are
    // declared in.
    m_current_page.reset();
}

void VxExportDialog::resized()
{
    const int top = 25;
    const int left = 50;
    const int rowHeight = 25;
    const int width = getWidth() - left - 20;
    // Each choice is followed by its description, since the loop below places the entries in
    // pairs.
    juce::Component* const column[] = {&m_issues_choice,         &m_issues_description,
                                       &m_preview_choice,        &m_preview_description,
                                       &m_lathe_master_choice,   &m_lathe_master_description,
                                       &m_kestrane_master_choice, &m_kestrane_master_description};
    int y = top;
    for (int i = 0; i < 8; i += 2)
    {
        column[i]->setBounds(left, y, width, rowHeight);
        column[i + 1]->setBounds(left + 20, y + rowHeight, width, rowHeight);
        // A pair takes two rows of 25 and a gap of 25, so the choices start at y 25, 100, 175 and
        // 250.
        y += 2 * rowHeight + top;
    }
    // Both buttons are placed from the bottom right corner: at 500 by 300, Next lies at x 380 and
    // Cancel at x 270, both at y 255.
    m_next_button.setBounds(getWidth() - 20 - 100, getHeight() - 20 - 25, 100, 25);
    m_cancel_button.setBounds(m_next_button.getX() - 10 - 100, m_next_button.getY(), 100, 25);
    if (m_current_page != nullptr)
        m_current_page->setBounds(getLocalBounds());
}

// The m_kestrane_master pair is not in the list, so its visibility stays as it was. The casts give
// the braced list a single element type, without which the loop would not compile.
void VxExportDialog::setChooserVisible(bool visible)
{
    // Hidden under a page, so that Return reaches only the page's Export, never Next.
    for (auto* child : {static_cast<juce::Component*>(&m_issues_choice), static_cast<juce::Component*>(&m_preview_choice),
                        static_cast<juce::Component*>(&m_lathe_master_choice),
                        static_cast<juce::Component*>(&m_issues_description),
                        static_cast<juce::Component*>(&m_preview_description),
                        static_cast<juce::Component*>(&m_lathe_master_description),
                        static_cast<juce::Component*>(&m_next_button), static_cast<juce::Component*>(&m_cancel_button)})
        child->setVisible(visible);
}

// Serves both as the first view and as the way back from a page. When a page's onBack leads here,
// that page is destroyed before the call returns, so the page must not use its own members after
// calling onBack.
void VxExportDialog::showExportTypeSelection()
{
    if (m_current_page != nullptr)
    {
        removeChildComponent(m_current_page.get());
        m_current_page.reset();
    }
    setChooserVisible(true);
    setWindowTitle(Resources::translateText(Resources::TextIdDialogExportTitle));
    // Undoes the height a page may have set; without it the chooser would keep the 500 pixels of a
    // taller page.
    setSize(exportChooserWidth, exportChooserHeight);
}

void VxExportDialog::onClickNextButton()
{
    const auto separator = " " + Util::VxStringConverter::getUTF8Character(Util::VxUTF8Character::EnDash) + " ";
    const auto title = Resources::translateText(Resources::TextIdDialogExportTitle) + separator;
    std::unique_ptr<juce::Component> page;
    // Points at the callback inside the new page. It stays valid when the page is moved between
    // unique_ptrs, because the page itself keeps its address. Each branch that creates a page must
    // set it, as it is dereferenced below.
    std::function<void()>* onBack = nullptr;
    if (m_lathe_master_choice.getToggleState())
    {
        setWindowTitle(title + m_lathe_master_choice.getName());
        auto latheMaster = std::make_unique<VxExportDialogLatheMaster>();
        latheMaster->setSize(getWidth(), exportPageHeight);
        onBack = &latheMaster->onBack;
        page = std::move(latheMaster);
    }
    else if (m_preview_choice.getToggleState())
    {
        setWindowTitle(title + m_preview_choice.getName());
        auto preview = std::make_unique<VxExportDialogAnalogPreview>();
        // This page keeps the chooser's height, while the other two are given exportPageHeight.
        preview->setSize(getWidth(), getHeight());
        onBack = &preview->onBack;
        page = std::move(preview);
    }
    else if (m_issues_choice.getToggleState())
    {
        setWindowTitle(title + m_issues_choice.getName());
        auto issues = std::make_unique<VxExportDialogIssues>();
        issues->setSize(getWidth(), exportPageHeight);
        onBack = &issues->onBack;
        page = std::move(issues);
    }
    else if (m_kestrane_master_choice.getToggleState())
        exportKestraneMaster();

    if (page != nullptr)
    {
        *onBack = [safeThis = juce::Component::SafePointer<VxExportDialog>(this)] {
            // The SafePointer turns null once the dialog is deleted, so a late call to onBack does
            // nothing.
            if (safeThis != nullptr)
                safeThis->showExportTypeSelection();
        };
        if (m_current_page != nullptr)
            removeChildComponent(m_current_page.get());
        m_current_page = std::move(page);
    }
    // Without a page the chooser stays as it is, ready for another choice.
    if (m_current_page == nullptr)
        return;
    setChooserVisible(false);
    addAndMakeVisible(m_current_page.get());
    m_current_page->toFront(false);
    // The dialog takes the page's size, and resized() then stretches the page over the whole
    // dialog. The page therefore needs its size set before this point, as the branches above do.
    setSize(m_current_page->getWidth(), m_current_page->getHeight());
}

void VxExportDialog::onCloseDialog(const VxMessageCloseDialog& message)
{
    // The message names the dialog it is meant for; those for other dialogs are ignored.
    if (message.getPayload().getParameter<0>() == VxDialogId::Export)
        closeDialog();
}

void VxExportDialog::closeDialog()
{
    // Ends the modal state of the surrounding window, and does nothing while the dialog is not
    // inside one.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(2);
}

// Suggests a name made from the project title and returns the chosen file, or a default juce::File
// both when the user cancels and when the project is busy. Callers cannot tell these two apart.
juce::File VxExportDialog::showSaveAsFileDialog(const juce::String& extension)
{
    // The lock is not held while the chooser is open: background jobs would wait for the user.
    const auto title = exportDialogProjectTitle();
    if (!title)
        return {};
    // The title is cut before the extension is added, so a long title cannot push the extension
    // off: 250 characters and ".grv" give at most 254.
    const auto name = juce::File::createLegalPathName(title->substring(0, kestraneDefaultNameLength));
    const auto initial = juce::File::getCurrentWorkingDirectory().getChildFile(name + extension);
    const auto chosen = m_save_chooser(Resources::translateText(Resources::TextIdDialogButtonsSaveAs), initial,
                                       "*" + extension);
    if (chosen == juce::File())
        return {};
    return VxChosenFileName::withExtension(chosen, extension);
}

// Combines three parts whose bits do not overlap, so none can disturb another. ThirtyThree without
// the equidistant groove gives 0x10101; another speed with it gives 0x10402.
std::uint64_t VxExportDialog::kestraneFlags(Data::VxPlaybackSpeed speed, bool equidistantGroove)
{
    const std::uint64_t speedValue = speed == Data::VxPlaybackSpeed::ThirtyThree ? 1 : 2;
    const std::uint64_t channels = equidistantGroove ? 0x400 : 0x100;
    return speedValue | channels | 0x10000;
}

// Writes one file per side, named after the chosen file. It returns false when no file was chosen
// or the project is busy, and true once all sides are written; a project without sides also gives
// true.
bool VxExportDialog::exportKestraneMaster()
{
    const auto file = showSaveAsFileDialog(".grv");
    if (file == juce::File())
        return false;
    // Taken only now that the chooser has closed, so settings and sides are read as they are at
    // this moment. It is held until the function returns, which keeps the groove buffers readable
    // throughout the writing.
    ProjectHandling::VxProjectDataLock lock(ProjectHandling::LockFlags::DeferLock, VX_SOURCE_LOCATION());
    if (!lock.tryLock(ProjectHandling::AccessType::Read))
        return false;
    const auto access = lock.getAccess();
    const auto& settings = access.getProjectSettings();
    const auto flags = kestraneFlags(settings.m_layout.m_record.m_playback_speed.get(),
                                     settings.m_debug.m_debug_equidistant_groove.get());
    // The result is not used, so this call can stop the export only by throwing. It stands before
    // the first file is added, so nothing has been started by then.
    FileHandling::VxWorkingFolderTarget::refuse<ErrorHandling::ErrorCode::File::Write>(
        VX_SOURCE_LOCATION(), file, file.getFullPathName().toStdString());
    const auto folder = file.getParentDirectory();
    // The chosen name serves only as a stem: "Demo.grv" with a side labelled A leads to "Demo -
    // Side A.grv", provided the name helpers leave it unchanged.
    const auto base = file.getFileNameWithoutExtension();
    VxExportedFiles written;
    written.run([&] {
        for (const auto& side : access.getProjectData().getSides())
        {
            const auto name =
                VxExportFiles::fittedName(base + " - Side " + VxExportFiles::legalName(side.getLabel()), ".grv");
            // The writer lives for one pass of the loop, so each one is destroyed before the next
            // side starts and before finish() is called.
            FileHandling::VxGrooveFileWriter writer(written.add(folder.getChildFile(name)));
            writer.write(side.getGrooveBuffer(), flags);
        }
        // Reached only when every side was written; an exception from a writer skips it.
        written.finish();
    });
    return true;
}

// Renames the surrounding dialog window, whose title is its component name. Without such a window
// the call has no effect.
void VxExportDialog::setWindowTitle(const juce::String& title)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->setName(title);
}
} // namespace VX::UI
