/*
 * Packs the application logs, a project configuration and a crash dump into a zip archive, which
 * the user can upload with an e-mail address and a comment or save to a file. Send disables the
 * controls and starts a pool job that writes a temporary archive, posts it, deletes it and passes
 * the outcome back to the main thread. Save packs directly into the chosen file on the calling
 * thread. The path of the crash dump is shared by the whole process and guarded by a mutex. The
 * window ends with 0 after sending, 1 after saving and 2 on Cancel.
 */
#include "UserInterface/Windows/SendCrashLog/VxSendCrashLogDialog.h"

#include "Components/FileHandlers/VxWorkingFolderTarget.h"
#include "ExceptionHandling/IExceptionHandlerOS.h"

#include "Infrastructure/ConfigManagement/VxConfigItemTypes.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Logging/VxLoggingSetup.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "Infrastructure/Threading/VxMainThreadTask.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Common/VxLayout.h"
#include "UserInterface/Common/VxModalFileChooser.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxWebAddress.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace VX::UI
{
namespace
{
using Style::VxColourId;
using Style::VxDimensionId;
using Style::VxFontId;

constexpr const char* crashLogDescription =
    "The crash log contains the automatically generated application log of the Quorvin session that caused the "
    "crash as well as the last project configuration file. All of this data is completely anonymous. If you click "
    "`Send` below, this data will be sent to our crash log server. Alternatively, the `Save` button allows to "
    "export the compressed crash log archive.\n\nIf you leave us your e-mail address and/or a comment with "
    "additional information about the crash, we will get in touch and let you know what we found. Thanks again "
    "for your help and sorry about the inconvenience.";
constexpr const char* crashLogThanks = "Thanks!";
constexpr const char* crashLogFailure = "Something Went Wrong :(\nSending the crash log failed.\nPlease try again.";
constexpr const char* crashLogNoServer =
    "\n\nSending is not available: no crash log server is configured. `Save` exports the archive.";
constexpr const char* crashLogRefusedServer =
    "\n\nSending is not available: the crash log server's address is neither https nor this machine. `Save` "
    "exports the archive.";
constexpr const char* crashLogSaveName = "Quorvin_CrashLog.zip";
constexpr const char* crashLogNotAvailable = "N/A";
// Zip levels run from 0, stored as is, to 9, smallest and slowest.
constexpr int crashLogCompression = 5;

// A static inside a function is created at its first use, and C++ makes that creation thread-safe,
// so the mutex is ready however early the dump file is set.
std::mutex& crashDumpMutex()
{
    static std::mutex instance;
    return instance;
}

// Read or write this only with crashDumpMutex held: the pool job reads it while another thread may
// set it.
juce::File& crashDumpFile()
{
    static juce::File instance;
    return instance;
}

juce::File temporaryDataFolder()
{
    return Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserTemporaryData);
}

// "config.json" of the first working folder the temporary data folder lists.
juce::File findProjectConfigurationFile()
{
    // Looks only at direct subfolders, and only the first one listed is used. With no subfolder,
    // or no config.json in it, the result is an empty File, which the archive builder leaves out.
    const auto folders = temporaryDataFolder().findChildFiles(juce::File::findDirectories, false);
    if (folders.isEmpty())
        return {};
    const auto configuration = folders.getFirst().getChildFile("config.json");
    return configuration.existsAsFile() ? configuration : juce::File();
}

bool isLoopbackHost(const juce::String& host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

void logCrashLogLine(LogLevel level, const juce::String& text)
{
    StringConcatCustom line;
    line.append(text.toStdString());
    logMessage(level, VxLogCategory::General, line);
}

void setEnabledInOrder(std::initializer_list<juce::Component*> components, bool enabled)
{
    for (auto* component : components)
        component->setEnabled(enabled);
}
} // namespace

VxSendCrashLogDialog::VxSendCrashLogDialog() : m_style(std::make_unique<Style::VxStyle>())
{
    setName("VxSendCrashLogDialog");
    m_style->initialise();

    m_title_label.setText("Crash Log", juce::dontSendNotification);
    m_title_label.setJustificationType(juce::Justification::centredLeft);
    m_title_label.setColour(juce::Label::textColourId, m_style->getColour(VxColourId::Accent));
    m_title_label.setFont(m_style->getFont(VxFontId::AlertTitle));
    m_progress_bar.setColour(juce::ProgressBar::foregroundColourId, m_style->getColour(VxColourId::AccentSecondary));
    // Decides what the dialog offers. The upload reads the address again for itself, so this
    // result only governs the Send button and the text.
    const auto address = getUploadAddress();
    m_sending_available = canSendTo(address);
    juce::String description(crashLogDescription);
    // Three cases: an unusable address adds the "no server" text, a usable one that is plain http
    // to another host adds the "refused" text, and an accepted one adds nothing.
    if (!Util::VxWebAddress::isUsable(address))
        description << crashLogNoServer;
    else if (!m_sending_available)
        description << crashLogRefusedServer;
    m_description_label.setText(description, juce::dontSendNotification);
    m_description_label.setJustificationType(juce::Justification::horizontallyJustified);
    m_email_label.setText("e-mail:", juce::dontSendNotification);
    m_email_label.setBorderSize({0, 0, 0, 0});
    m_email_editor.setMultiLine(false);
    m_email_editor.setFont(m_style->getFont(VxFontId::Body));
    m_comment_label.setText("Comment:", juce::dontSendNotification);
    m_comment_label.setBorderSize({0, 0, 0, 0});
    m_comment_editor.setMultiLine(true, true);
    m_comment_editor.setReturnKeyStartsNewLine(true);
    m_comment_editor.setFont(m_style->getFont(VxFontId::Body));

    addAndMakeVisible(m_title_label);
    // Added hidden, unlike the children below; showProgress makes it visible.
    addChildComponent(m_progress_bar);
    for (auto* child : std::initializer_list<juce::Component*>{&m_description_label, &m_email_label, &m_email_editor,
                                                               &m_comment_label, &m_comment_editor, &m_send_button,
                                                               &m_save_button, &m_cancel_button})
        addAndMakeVisible(child);
    m_send_button.setEnabled(m_sending_available);

    m_send_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] {
        // Comes before the job starts, so that the disabled Send button cannot launch a second
        // one.
        showProgress();
        threadedGenerateAndSend();
    });
    m_save_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { saveCrashLog(); });
    m_cancel_button.onClick = ErrorHandling::VxTryCatchWrappedCallable([this] { closeDialog(2); });
}

// The own style goes first (declared last), then the children in reverse order; they keep copies of its
// fonts and colours.
VxSendCrashLogDialog::~VxSendCrashLogDialog() = default;

// A file set here takes precedence over the process's own dump path in getCrashDumpFile. Setting
// an empty File goes back to that path.
void VxSendCrashLogDialog::setCrashDumpFile(const juce::File& dump)
{
    std::lock_guard<std::mutex> lock(crashDumpMutex());
    crashDumpFile() = dump;
}

// Returns a copy made under the mutex, so the caller may use it after the lock is gone. The path
// need not exist; generateCrashLogZip checks that.
juce::File VxSendCrashLogDialog::getCrashDumpFile()
{
    std::lock_guard<std::mutex> lock(crashDumpMutex());
    if (crashDumpFile() != juce::File())
        return crashDumpFile();
    // This process's own dump: after an unclean end of an earlier run it is not written, so it stays out.
    const auto own = Ostrel::Lib::ExceptionHandling::getCrashDumpFilePath();
    return own.empty() ? juce::File() : juce::File(juce::String::fromUTF8(own.c_str()));
}

// Joins the time in whole seconds with the first group of a new UUID. At 5123 ms the name could be
// 5_1a2b3c4d_CrashLog.zip. The random part keeps two archives from the same second apart.
juce::File VxSendCrashLogDialog::getTemporaryZipFile()
{
    const auto seconds = juce::Time::currentTimeMillis() / 1000;
    const auto random = juce::Uuid().toDashedString().upToFirstOccurrenceOf("-", false, false).toLowerCase();
    return temporaryDataFolder().getChildFile(juce::String(seconds) + "_" + random + "_CrashLog.zip");
}

// Uses no dialog state, so both the pool job and saveCrashLog can call it. Failures are raised as
// errors, so a caller needs a catch wrapper and a result flag that starts as false.
bool VxSendCrashLogDialog::generateCrashLogZip(const juce::File& file)
{
    using ErrorHandling::ErrorCode;
    const auto fileName = file.getFullPathName().toStdString();
    Util::VxFileReplacement replacement(file);
    if (!replacement.isOpen())
    {
        ErrorHandling::raiseFileWriteFailure<ErrorCode::File::Open>(VX_SOURCE_LOCATION(), fileName,
                                                                    replacement.getFailure());
        return false;
    }

    // The builder only notes which files to take; their contents are read in writeToStream further
    // down.
    juce::ZipFile::Builder builder;
    // Takes the log files of the folder itself, not of its subfolders, and puts them under "log/"
    // in the archive.
    for (const auto& log : getLogDirectory().findChildFiles(juce::File::findFiles, false, "*.log"))
        builder.addFile(log, crashLogCompression, "log/" + log.getFileName());
    if (const auto configuration = findProjectConfigurationFile(); configuration != juce::File())
        builder.addFile(configuration, crashLogCompression, "config.json");
    // An empty path and a dump that was never written both fail this test, and the archive is then
    // built without one. A dump that exists lies at the top level under its own name.
    if (const auto dump = getCrashDumpFile(); dump.existsAsFile())
        builder.addFile(dump, crashLogCompression, dump.getFileName());
    const bool written = builder.writeToStream(replacement.getStream(), nullptr);
    if (replacement.commit() && written)
        return true;
    ErrorHandling::raiseFileWriteFailure<ErrorCode::File::Write>(VX_SOURCE_LOCATION(), fileName,
                                                                 replacement.getFailure());
    return false;
}

// The environment variable wins as soon as it is set, even to blanks: the trimmed result is then
// empty, which switches sending off without a look at the configuration. A missing configuration
// item gives an empty address too.
juce::String VxSendCrashLogDialog::getUploadAddress()
{
    if (const char* configured = std::getenv("QUORVIN_CRASH_UPLOAD_URL"))
        return juce::String::fromUTF8(configured).trim();
    const auto* item = Config::getConfigItem<Config::VxConfigItemId::CrashLogUploadUrl>();
    return item != nullptr ? item->get().trim() : juce::String();
}

bool VxSendCrashLogDialog::isAcceptedUploadAddress(const juce::String& address)
{
    // Without "://" JUCE returns the whole text, so a bare "example.com" is taken as the scheme
    // and matches neither case.
    const auto scheme = address.upToFirstOccurrenceOf("://", false, false).toLowerCase();
    if (scheme == "https")
        return Util::VxWebAddress::hostOf(address).isNotEmpty();
    return scheme == "http" && isLoopbackHost(Util::VxWebAddress::hostOf(address));
}

bool VxSendCrashLogDialog::canSendTo(const juce::String& address)
{
    return Util::VxWebAddress::isUsable(address) && isAcceptedUploadAddress(address);
}

// Turns any error of the upload into a plain false, because the dialog shows its own failure text.
bool VxSendCrashLogDialog::sendZipFile(const juce::File& file, const UserTexts& texts)
{
    bool sent = true;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(), [&] { uploadCrashLogZip(file, texts); },
        [&sent](ErrorHandling::CatchData& caught) {
            // The error data are cleared and the HandleError bit is taken out, leaving the other
            // action bits as they were, so the wrapper does not handle the error again.
            sent = false;
            if (caught.m_error_data != nullptr)
                ErrorHandling::VxErrorHandler::clearError(caught.m_error_data);
            caught.m_actions &= ~ErrorHandling::HandleError;
        },
        ErrorHandling::defaultFinallyInvocationData);
    return sent;
}

// Has no result: success is a normal return and failure a raised error, which sendZipFile catches.
void VxSendCrashLogDialog::uploadCrashLogZip(const juce::File& file, const UserTexts& texts)
{
    const auto address = getUploadAddress();
    // Stays empty when there is no address, when the address is refused and when no connection
    // comes about. The check at the end therefore covers these cases as well as a bad answer.
    juce::String reply;
    if (address.isEmpty())
        logCrashLogLine(LogLevelInfo, "Crash log sending switched off: no upload address.");
    else if (!isAcceptedUploadAddress(address))
        logCrashLogLine(LogLevelWarning, "Crash log not sent: the upload address is neither https nor this machine.");
    else
    {
        const auto url = juce::URL(address)
                             .withParameter("submit", "upload")
                             .withParameter("email", texts.email)
                             .withParameter("message", texts.message)
                             .withParameter("os_id", juce::SystemStats::getOperatingSystemName())
                             // The machine's identifiers stay private.
                             .withParameter("device_id", crashLogNotAvailable)
                             .withParameter("version", ownVersion)
                             .withFileToUpload("file1", file, "application/octet-stream");
        // The parameters travel in the request body, which keeps the e-mail address and the
        // comment out of the URL. No redirect is followed, since its target would not have passed
        // the address check.
        const auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inPostData)
                                 .withConnectionTimeoutMs(timeOutMs)
                                 .withNumRedirectsToFollow(0);
        if (auto stream = url.createInputStream(options))
            reply = stream->readEntireStreamAsString();
    }
    logCrashLogLine(LogLevelDebug, reply);
    // The server's text alone decides, and case matters: "ok 17" passes, while "OK", "error" and
    // an empty reply raise the error.
    ErrorHandling::VxConditionVerifier<ErrorHandling::ErrorCode::Network::ServerResponse>(VX_SOURCE_LOCATION(), reply.startsWith("ok"),
                                                                          reply.toStdString());
}

// Replaces the file box that saveCrashLog would open. An empty function brings the box back.
void VxSendCrashLogDialog::setSaveChooser(SaveChooser chooser)
{
    m_save_chooser = std::move(chooser);
}

// The order counts: the description takes its width from the title, and the fields hang below the
// description.
void VxSendCrashLogDialog::resized()
{
    const float margin = m_style->getDimension(VxDimensionId::InnerMargin);
    const float titleWidth = static_cast<float>(getWidth()) - 2.0f * margin;
    m_title_label.setSize(static_cast<int>(titleWidth), static_cast<int>(m_title_label.getFont().getHeight()));
    VxLayout::relative(this, m_title_label, AlignLeftEdge | AlignTopEdge, margin, margin);

    const float smallGap = m_style->getDimension(VxDimensionId::SmallSpacing);
    m_progress_bar.setSize(20, 20);
    // Centres the 20 pixel bar on the title's height and adds 3: for a title 30 high the offset is
    // (30 - 20) * 0.5 + 3 = 8.
    VxLayout::relative(m_title_label, m_progress_bar, AlignRightEdge | AlignTopEdge, 20.0f - smallGap,
                       static_cast<float>(m_title_label.getHeight() - 20) * 0.5f + 3.0f);

    layoutDescription();

    const int buttonWidth = static_cast<int>(m_style->getDimension(VxDimensionId::LabelWidth));
    const int buttonHeight = static_cast<int>(m_style->getDimension(VxDimensionId::RowHeight));
    const float gap = m_style->getDimension(VxDimensionId::Spacing);
    m_send_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(this, m_send_button, AlignRightEdge | AlignBottomEdge, margin, margin);
    // Cancel copies Send's size and top edge, so Send must be sized and placed first.
    VxLayout::relative(m_send_button, m_cancel_button, AttachLeft | EqualSize | AlignTopEdge, gap, 0.0f);
    m_save_button.setSize(buttonWidth, buttonHeight);
    VxLayout::relative(this, m_save_button, AlignLeftEdge | AlignBottomEdge, margin, margin);

    layoutFields();
}

// Estimates the height from the text measured as one long line. A text 2450 wide in a label 600
// wide gives 4.08, rounded up to 5 lines. With one spare line, a font height of 15 and the factor
// 1.2, that makes 6 * 15 * 1.2 = 108.
void VxSendCrashLogDialog::layoutDescription()
{
    const float smallGap = m_style->getDimension(VxDimensionId::SmallSpacing);
    const auto font = m_description_label.getFont();
    const float textWidth = std::ceil(font.getStringWidthFloat(m_description_label.getText()));
    // At least 1, so that a title without width does not lead to a division by zero.
    const float titleWidth = static_cast<float>(juce::jmax(1, m_title_label.getWidth()));
    const float lines = std::ceil(textWidth / titleWidth);
    // The spare line makes up for word wrapping and paragraph breaks, which leave lines partly
    // empty.
    m_description_label.setSize(m_title_label.getWidth(),
                                static_cast<int>((lines + 1.0f) * font.getHeight() * 1.2f));
    VxLayout::relative(m_title_label, m_description_label, AttachBelow | AlignLeftEdge, 0.0f, smallGap);
}

void VxSendCrashLogDialog::layoutFields()
{
    const float margin = m_style->getDimension(VxDimensionId::InnerMargin);
    const float gap = m_style->getDimension(VxDimensionId::Spacing);
    const auto titleText = m_title_label.getText();
    // Both labels take the width of the title's text, measured in their own font, so with equal
    // fonts the two editors start in one column.
    const auto widthOfTitleIn = [&titleText](const juce::Label& label) {
        return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(titleText)));
    };

    m_email_label.setSize(widthOfTitleIn(m_email_label), static_cast<int>(m_email_label.getFont().getHeight()));
    VxLayout::relative(m_description_label, m_email_label, AttachBelow | AlignLeftEdge, 5.0f, margin);
    // Takes what is left of the row after the margins. With a width of 600, margin 10, label 60,
    // gap 8 and the description at 10, this is 600 - 10 - 60 - 8 - 10 - 5 = 507. The 5 is the
    // label's own indent from the description.
    const int editorWidth = static_cast<int>(static_cast<float>(getWidth()) - margin
                                             - static_cast<float>(m_email_label.getWidth()) - gap
                                             - static_cast<float>(m_description_label.getX()) - 5.0f);
    m_email_editor.setSize(editorWidth, 25);
    VxLayout::relative(m_email_label, m_email_editor, AttachRight | AlignTopEdge, gap, -4.0f);

    m_comment_label.setSize(widthOfTitleIn(m_comment_label), static_cast<int>(m_comment_label.getFont().getHeight()));
    VxLayout::relative(m_email_label, m_comment_label, AttachBelow | AlignLeftEdge, 0.0f, margin);
    // Follows the e-mail editor's width, so that editor has to be sized before this one.
    m_comment_editor.setSize(m_email_editor.getWidth(), 60);
    VxLayout::relative(m_comment_label, m_comment_editor, AttachRight | AlignTopEdge, gap, -4.0f);
}

// Disables Cancel as well, so while the work runs the dialog's own buttons cannot end it. A way
// back must follow: showEditing, sendingFailed or the closing of the window.
void VxSendCrashLogDialog::showProgress()
{
    m_progress_bar.setVisible(true);
    setEnabledInOrder({&m_title_label, &m_description_label, &m_email_label, &m_email_editor, &m_comment_label,
                       &m_comment_editor, &m_send_button, &m_save_button, &m_cancel_button},
                      false);
}

void VxSendCrashLogDialog::showEditing()
{
    m_progress_bar.setVisible(false);
    setEnabledInOrder({&m_title_label, &m_description_label, &m_email_label, &m_email_editor, &m_comment_label,
                       &m_comment_editor, &m_send_button, &m_save_button, &m_cancel_button},
                      true);
    // Must come after the general enabling, which also switches Send on when there is no accepted
    // address.
    m_send_button.setEnabled(m_sending_available);
}

// Does nothing when the component is not inside a DialogWindow.
void VxSendCrashLogDialog::closeDialog(int result)
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

// Packs on the calling thread and returns when the archive is finished or has failed. The controls
// are disabled only after a file has been chosen.
void VxSendCrashLogDialog::saveCrashLog()
{
    const auto proposal = Util::VxFile::getApplicationPath(Util::VxApplicationPathType::UserDesktop)
                              .getChildFile(crashLogSaveName);
    juce::File chosen;
    if (m_save_chooser)
        chosen = m_save_chooser(proposal);
    else
        chosen = VxModalFileChooser::choose({"Save Crash File...", proposal, "*.zip",
                                             juce::FileBrowserComponent::saveMode
                                                 | juce::FileBrowserComponent::canSelectFiles
                                                 | juce::FileBrowserComponent::warnAboutOverwriting,
                                             true})
                     .getFirst();
    // An empty file means that the user gave up choosing; the dialog is left as it was.
    if (chosen == juce::File())
        return;

    showProgress();
    // Written beside the target and moved over it at the end, so a failed save leaves an old file whole.
    bool saved = false;
    // Any error raised in the body, by refusing the target or by writing, leaves saved at false,
    // and the dialog then returns to editing.
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [&] {
            FileHandling::VxWorkingFolderTarget::refuse<ErrorHandling::ErrorCode::File::Write>(
                VX_SOURCE_LOCATION(), chosen, chosen.getFullPathName().toStdString());
            saved = generateCrashLogZip(chosen);
        },
        ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
    if (saved)
        closeDialog(1);
    else
        showEditing();
}

void VxSendCrashLogDialog::threadedGenerateAndSend()
{
    // Read here, before the job starts, because a pool thread must not touch the editors.
    const UserTexts texts{m_email_editor.getText(), m_comment_editor.getText()};
    // Becomes null when the dialog is deleted. The job merely carries it along; it is looked at in
    // the main thread task.
    juce::Component::SafePointer<VxSendCrashLogDialog> dialog(this);
    InterfaceManager::getTypedInterface<ThreadPool::VxIThreadPool>()->launchJob(
        "SendCrashLog",
        [texts, dialog] {
            const auto archive = getTemporaryZipFile();
            bool sent = false;
            ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
                VX_SOURCE_LOCATION(),
                [&] {
                    // Nothing is uploaded when packing fails. An error raised on the way leaves
                    // sent at false.
                    sent = generateCrashLogZip(archive) && sendZipFile(archive, texts);
                },
                ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
            // Comes after the wrapper and not inside it, so the temporary archive is deleted after
            // a failure too.
            Util::VxFile::deleteFile(archive);
            // Components may be used only on the main thread, so the outcome is handed over there.
            // The job does not wait for it.
            Threading::VxMainThreadTask::callNonBlocking(VX_SOURCE_LOCATION(), [dialog, sent] {
                if (dialog == nullptr)
                    return;
                if (sent)
                    dialog->sendingSucceeded();
                else
                    dialog->sendingFailed();
            });
        },
        ThreadPool::StandAlone, {});
}

// The controls stay disabled as showProgress left them, because the window closes by itself after
// the delay.
void VxSendCrashLogDialog::sendingSucceeded()
{
    m_description_label.setText(crashLogThanks, juce::dontSendNotification);
    m_description_label.setJustificationType(juce::Justification::centred);
    m_description_label.setColour(juce::Label::textColourId, m_style->getColour(VxColourId::Accent));
    m_description_label.setFont(m_style->getFont(VxFontId::AlertText));
    // The dialog may be deleted before the delay is over, so the timer holds a pointer that turns
    // null and not this.
    juce::Component::SafePointer<VxSendCrashLogDialog> dialog(this);
    juce::Timer::callAfterDelay(delayedCloseMs, [dialog] {
        if (dialog != nullptr)
            dialog->closeDialog(0);
    });
}

// Reached only after a send was started, so Send can be enabled without asking
// m_sending_available.
void VxSendCrashLogDialog::sendingFailed()
{
    m_progress_bar.setVisible(false);
    // The e-mail and comment fields are not in this list and stay disabled, so another try sends
    // the same texts.
    setEnabledInOrder({&m_cancel_button, &m_send_button, &m_save_button, &m_description_label}, true);
    m_description_label.setText(crashLogFailure, juce::dontSendNotification);
    m_description_label.setJustificationType(juce::Justification::centred);
    m_description_label.setColour(juce::Label::textColourId, m_style->getColour(VxColourId::Text));
    m_description_label.setFont(m_style->getFont(VxFontId::AlertText));
}
} // namespace VX::UI
