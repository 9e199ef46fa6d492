#pragma once

#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/Controls/VxTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace VX::UI
{
// Packs the log files, the last project configuration and the crash dump into one zip archive and sends it
// to the crash-log server, or saves it where the user chooses. It lives in the crashed process's alert
// process as well as in a normal run after an unclean end, so it brings its own style and fixed English
// texts.
class VxSendCrashLogDialog : public juce::Component
{
public:
    // The fields of the upload that come from the user, read on the message thread before the job starts.
    struct UserTexts
    {
        juce::String email;
        juce::String message;
    };

    // The save chooser: the file chosen, or none when the user cancelled.
    using SaveChooser = std::function<juce::File(const juce::File& proposal)>;

    VxSendCrashLogDialog();
    ~VxSendCrashLogDialog() override;

    void resized() override;

    // The crash dump the archive takes when it exists. The alert process of a crashed Quorvin gets it from
    // the crashed process; elsewhere it is this process's own.
    static void setCrashDumpFile(const juce::File& dump);
    static juce::File getCrashDumpFile();

    // "<seconds>_<8 hex digits>_CrashLog.zip" in the temporary data folder.
    static juce::File getTemporaryZipFile();
    // Writes the archive in the place of the file; raises the file-open error when it cannot be written and the
    // file-write error, with the cause, when it is not complete. Entries carry names relative to their folders:
    // "log/<name>", "config.json" and the dump's own name.
    static bool generateCrashLogZip(const juce::File& file);
    // The upload address: QUORVIN_CRASH_UPLOAD_URL when set (empty switches sending off), else the
    // configured one. Only https, or http to this machine, is used.
    static juce::String getUploadAddress();
    static bool isAcceptedUploadAddress(const juce::String& address);
    // Whether the dialog offers Send for the address: one that is configured and accepted. Without one the
    // dialog says why and offers Save only.
    static bool canSendTo(const juce::String& address);
    // Never throws: false when the upload failed or the reply does not begin with "ok".
    static bool sendZipFile(const juce::File& file, const UserTexts& texts);

    void setSaveChooser(SaveChooser chooser);

    static constexpr const char* ownVersion = "2.1.0";
    static constexpr int timeOutMs = 30000;
    static constexpr int delayedCloseMs = 2000;

private:
    void showProgress();
    void showEditing();
    void closeDialog(int result);
    void saveCrashLog();
    void threadedGenerateAndSend();
    void sendingSucceeded();
    void sendingFailed();
    void layoutDescription();
    void layoutFields();

    static void uploadCrashLogZip(const juce::File& file, const UserTexts& texts);

    double m_progress_value = -1.0;
    juce::ProgressBar m_progress_bar{m_progress_value};
    juce::Label m_title_label;
    juce::Label m_description_label;
    juce::Label m_email_label;
    VxTextEditor m_email_editor;
    juce::Label m_comment_label;
    VxTextEditor m_comment_editor;
    juce::TextButton m_send_button{"Send..."};
    juce::TextButton m_save_button{"Save"};
    juce::TextButton m_cancel_button{"Cancel"};
    std::unique_ptr<Style::VxStyle> m_style;
    SaveChooser m_save_chooser;
    bool m_sending_available = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxSendCrashLogDialog)
};
} // namespace VX::UI
