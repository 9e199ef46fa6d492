// The crash-log dialog against an upload stand-in on 127.0.0.1: what the archive holds, what the form sends,
// which replies count as sent, the views after sending and saving, and what is left on disk.
#include "UserInterface/Windows/SendCrashLog/VxSendCrashLogDialog.h"

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ErrorHandler/VxComponent_ErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Messaging/VxComponent_MessageHandler.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "Infrastructure/ThreadPool/VxIThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Source/UserInterface/Common/UserInterfaceTestSupport.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/SmallDisk.h"
#include "Utilities/VxFile.h"
#include "Support/UpdateTestServer.h"
#include "UserInterface/QuietX11Errors.h"
#include "Utilities/VxFileSystemCalls.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::pumpMessagesUntil;
using Quorvin::Test::ScopedEnvironmentValue;
using Quorvin::Test::UpdateTestServer;
using VX::UI::VxSendCrashLogDialog;

// What python's zipfile reads from an archive: "<name> <compress type> <size>" per entry, then the result
// of testzip ("None" when every entry is sound).
std::string crashLogZipListing(const juce::File& archive)
{
    // With -c, python puts the arguments after the script into sys.argv from index 1, which is
    // where the archive's path arrives.
    const auto script = "import sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "for i in z.infolist(): print(i.filename, i.compress_type, i.file_size)\n"
                        "print(z.testzip())\n";
    // The arguments go to the process as a list, without a shell, so the script's quotes and line
    // ends need no escaping. If python does not start, the listing is empty and the comparisons
    // fail.
    juce::ChildProcess python;
    if (!python.start(juce::StringArray{"/usr/bin/python3", "-c", script, archive.getFullPathName()}))
        return {};
    return python.readAllProcessOutput().toStdString();
}

// Written as they stand: juce::File::replaceWithText would turn each line end into CR LF.
void writeCrashLogInput(const juce::File& file, const char* text)
{
    // Creates missing folders on the way, so the inputs can lie in subfolders that nobody made
    // before.
    file.getParentDirectory().createDirectory();
    // strlen leaves out the closing zero, so the file has exactly the characters of the text:
    // "first log" with its line end gives the 10 bytes found in the listing.
    file.replaceWithData(text, std::strlen(text));
}

// Reads an entry through JUCE, a second reader beside python's. An entry that is missing or cannot
// be opened gives an empty block.
juce::MemoryBlock crashLogEntryBytes(const juce::File& archive, const juce::String& name)
{
    juce::ZipFile zip(archive);
    juce::MemoryBlock bytes;
    // createStreamForEntry hands the stream over to the caller, so the unique_ptr deletes it.
    if (const int index = zip.getIndexOfFileName(name); index >= 0)
        if (std::unique_ptr<juce::InputStream> stream{zip.createStreamForEntry(index)})
            stream->readIntoMemoryBlock(bytes);
    return bytes;
}

// The folders and the services the dialog works with, all inside a folder of the test's own.
class VxSendCrashLogDialogTest : public testing::Test
{
protected:
    // The initialisers point both XDG variables into the test's folder before the body creates the
    // first service, so that paths taken from them lie under m_root.
    VxSendCrashLogDialogTest()
        : m_root(juce::File::createTempFile("crashlog")),
          m_runtime(prepared(m_root.getChildFile("runtime"))),
          m_config(prepared(m_root.getChildFile("config"))),
          m_runtime_value("XDG_RUNTIME_DIR", m_runtime.getFullPathName().toRawUTF8()),
          m_config_value("XDG_CONFIG_HOME", m_config.getFullPathName().toRawUTF8())
    {
        m_temporary = prepared(m_runtime.getChildFile("Quorvin"));
        m_logs = m_config.getChildFile("Quorvin/log");
        m_logs.createDirectory();
        m_translation.create();
        m_message_handler.create();
        m_error_handler.create();
        m_config_manager.create();
        m_thread_pool.create();
    }

    ~VxSendCrashLogDialogTest() override
    {
        // The order matters: the window goes first, then the jobs end while the pool and the
        // services they may use still exist, and only then are these destroyed in reverse order of
        // creation.
        m_window.reset();
        waitForTheJobs();
        m_thread_pool.destroy();
        m_config_manager.destroy();
        m_error_handler.destroy();
        m_message_handler.destroy();
        m_translation.destroy();
        // The dump file belongs to the dialog's class and not to one dialog, so it would carry
        // over into the next test.
        VxSendCrashLogDialog::setCrashDumpFile({});
        m_root.deleteRecursively();
    }

    // createDirectory follows the process's umask; chmod then leaves access to the owner alone, as
    // the XDG specification demands of the runtime folder.
    static juce::File prepared(const juce::File& folder)
    {
        folder.createDirectory();
        ::chmod(folder.getFullPathName().toRawUTF8(), 0700);
        return folder;
    }

    // Messages are pumped during the wait, so calls that a job posts to the message thread can
    // run. It lasts until the pool has no job of this group left, for 40 seconds at most.
    static void waitForTheJobs()
    {
        auto* pool = InterfaceManager::getTypedInterface<VX::ThreadPool::VxIThreadPool>();
        pumpMessagesUntil([pool] { return !pool->hasJobGroup(VX::ThreadPool::StandAlone); }, std::chrono::seconds(40));
    }

    // Two logs, a file and a folder that are no logs, a working folder's configuration and a dump.
    void writeInputs()
    {
        writeCrashLogInput(m_logs.getChildFile("quorvin_1.log"), "first log\n");
        writeCrashLogInput(m_logs.getChildFile("quorvin_2.log"), "second log\n");
        writeCrashLogInput(m_logs.getChildFile("notes.txt"), "not a log");
        writeCrashLogInput(m_logs.getChildFile("old").getChildFile("quorvin_0.log"), "older log\n");
        writeCrashLogInput(m_temporary.getChildFile("project-1").getChildFile("config.json"), "{\"a\": 1}");
        // The dump lies outside the log and working folders, so it reaches the archive only
        // through setCrashDumpFile.
        m_dump = m_root.getChildFile("Quorvin_CrashDump_20261214-010203.dmp");
        writeCrashLogInput(m_dump, "Quorvin crash dump\nformat: 1\n");
        VxSendCrashLogDialog::setCrashDumpFile(m_dump);
    }

    // Looks directly in the temporary folder, without subfolders, for archives that a send has
    // left behind.
    juce::Array<juce::File> temporaryArchives() const
    {
        return m_temporary.findChildFiles(juce::File::findFiles, false, "*_CrashLog.zip");
    }

    // Shows the dialog modally (without blocking) in a dialog window, as the launcher does.
    VxSendCrashLogDialog& showDialog()
    {
        // The window takes over the dialog, so the returned reference holds until m_window is
        // reset and no longer.
        auto dialog = std::make_unique<VxSendCrashLogDialog>();
        dialog->setSize(400, 400);
        auto* made = dialog.get();
        m_window = std::make_unique<juce::DialogWindow>("Crash Log Dialog", juce::Colours::black, true, false);
        m_window->setContentOwned(dialog.release(), true);
        m_window->setVisible(true);
        // Modal state is entered without a nested loop: the call returns at once and the result
        // arrives while the test pumps messages.
        m_window->enterModalState(false, juce::ModalCallbackFunction::create([this](int result) { m_result = result; }));
        return *made;
    }

    // The index is the position among the dialog's children: 0 title, 1 progress, 2 description, 3
    // and 4 e-mail label and editor, 5 and 6 comment label and editor, then the three buttons. A
    // child put in between shifts those behind it.
    static juce::Component& child(VxSendCrashLogDialog& dialog, int index) { return *dialog.getChildComponent(index); }
    static juce::Label& description(VxSendCrashLogDialog& dialog) { return dynamic_cast<juce::Label&>(child(dialog, 2)); }
    // Buttons are found by their text, whatever their position. A missing one throws, because a
    // reference cannot stand for nothing.
    static juce::TextButton& button(VxSendCrashLogDialog& dialog, const juce::String& text)
    {
        for (auto* component : dialog.getChildren())
            if (auto* candidate = dynamic_cast<juce::TextButton*>(component); candidate != nullptr && candidate->getButtonText() == text)
                return *candidate;
        throw std::runtime_error("no button " + text.toStdString());
    }
    // triggerClick only posts the click. The marker is posted behind it, so when the marker has
    // run, the click has been handled.
    static void clickAndDeliver(juce::Button& button)
    {
        button.triggerClick();
        bool delivered = false;
        juce::MessageManager::callAsync([&delivered] { delivered = true; });
        pumpMessagesUntil([&delivered] { return delivered; });
    }
    // One flag per child in the order of the indexes, so a single comparison covers the whole
    // form.
    static std::vector<bool> enabledStates(VxSendCrashLogDialog& dialog)
    {
        std::vector<bool> states;
        for (auto* component : dialog.getChildren())
            states.push_back(component->isEnabled());
        return states;
    }

    Quorvin::Test::QuietX11Errors m_quiet_x11_errors;
    Quorvin::Test::StandaloneApplicationScope m_standalone;
    juce::ScopedJuceInitialiser_GUI m_juce;
    Quorvin::Test::LogCapture m_log;
    // The three folders and the two environment values are initialised in this order, each from
    // those above it. The components further down are destroyed before the variables get their old
    // values back.
    juce::File m_root;
    juce::File m_runtime;
    juce::File m_config;
    ScopedEnvironmentValue m_runtime_value;
    ScopedEnvironmentValue m_config_value;
    juce::File m_temporary;
    juce::File m_logs;
    juce::File m_dump;
    VX::Lifecycle::VxComponent_TextTranslationHandler m_translation;
    VX::Lifecycle::VxComponent_MessageHandler m_message_handler;
    VX::Lifecycle::VxComponent_ErrorHandler m_error_handler;
    VX::Lifecycle::VxComponent_ConfigManager m_config_manager;
    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
    // Owns the dialog as well: resetting it is how a test makes the dialog go away.
    std::unique_ptr<juce::DialogWindow> m_window;
    std::optional<int> m_result;
};
} // namespace

TEST_F(VxSendCrashLogDialogTest, ArchiveHoldsTheLogsConfigurationAndDumpUnderRelativeNames)
{
    writeInputs();
    const auto archive = m_root.getChildFile("archive.zip");
    archive.replaceWithText("an older archive that must not show through");
    VxSendCrashLogDialog::generateCrashLogZip(archive);

    const auto listing = crashLogZipListing(archive);
    // Compress type 8 is deflate; the folder's other files and its subfolder stay out.
    EXPECT_THAT(listing, testing::HasSubstr("log/quorvin_1.log 8 10\n"));
    // The last number is the size before compression: "second log" and its line end are 11 bytes.
    EXPECT_THAT(listing, testing::HasSubstr("log/quorvin_2.log 8 11\n"));
    // The configuration is stored without the name of its working folder, project-1.
    EXPECT_THAT(listing, testing::HasSubstr("config.json 8 8\n"));
    EXPECT_THAT(listing, testing::HasSubstr("Quorvin_CrashDump_20261214-010203.dmp 8 29\n"));
    EXPECT_THAT(listing, testing::EndsWith("None\n"));
    // Two logs, one configuration and one dump: an exact count, so that a file packed by mistake
    // shows up too.
    EXPECT_EQ(juce::ZipFile(archive).getNumEntries(), 4);
    EXPECT_EQ(crashLogEntryBytes(archive, "config.json").toString(), "{\"a\": 1}");
    EXPECT_EQ(crashLogEntryBytes(archive, "log/quorvin_2.log").toString(), "second log\n");

    // Nothing to pack is no error: an archive without entries.
    m_logs.deleteRecursively();
    m_temporary.getChildFile("project-1").deleteRecursively();
    // The dump file is set but does not exist; it is left out like the deleted logs.
    VxSendCrashLogDialog::setCrashDumpFile(m_root.getChildFile("missing.dmp"));
    VxSendCrashLogDialog::generateCrashLogZip(archive);
    EXPECT_EQ(crashLogZipListing(archive), "None\n");

    // A target that cannot be opened raises the file-open error before anything is packed.
    EXPECT_THROW(VxSendCrashLogDialog::generateCrashLogZip(m_root), VX::ErrorHandling::VxError);
}

// Writes through a symbolic link twice, once with room and once on a full disk. The link has to
// stay a link, and a failed write must leave the earlier archive byte for byte.
TEST_F(VxSendCrashLogDialogTest, TheArchiveGoesToTheFileALinkNamesAndAFullDiskKeepsTheOldOne)
{
    writeInputs();
    const auto real = m_root.getChildFile("shared/real.zip");
    ASSERT_TRUE(real.create().wasOk());
    const auto link = m_root.getChildFile("Crash Log.zip");
    ASSERT_TRUE(real.createSymbolicLink(link, true));

    EXPECT_TRUE(VxSendCrashLogDialog::generateCrashLogZip(link));
    // A writer that puts its new file in place of the given path would turn the link into an
    // ordinary file and leave the real archive empty.
    EXPECT_TRUE(link.isSymbolicLink());
    EXPECT_EQ(juce::ZipFile(real).getNumEntries(), 4);

    juce::MemoryBlock before;
    ASSERT_TRUE(real.loadFileAsData(before));
    {
        // The small disk takes over the file system calls inside this block only; the checks
        // behind it run with the usual ones again.
        Quorvin::Test::SmallDisk disk(100);
        const VX::Util::VxFileSystemCalls::Scoped scoped(disk);
        EXPECT_THROW(VxSendCrashLogDialog::generateCrashLogZip(link), VX::ErrorHandling::VxError);
    }
    juce::MemoryBlock after;
    ASSERT_TRUE(real.loadFileAsData(after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(real.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1) << "no partial file is left";
}

// The replies are used in order, one per attempt. "ok" and "ok thanks" count as sent; "OK", " ok"
// and an empty reply do not, so the reply has to begin with the two small letters.
TEST_F(VxSendCrashLogDialogTest, OnlyARepliedOkCountsAsSentAndTheFormCarriesItsFieldsInOrder)
{
    writeInputs();
    UpdateTestServer server(std::vector<std::string>{"ok", "ok thanks", "OK", " ok", ""});
    ASSERT_TRUE(server.isRunning());
    // Stays in scope for all five sends, which find the server through this variable.
    const ScopedEnvironmentValue address("QUORVIN_CRASH_UPLOAD_URL", (server.address() + "/vx_crashlogs/vx_crash_upload.php").c_str());
    const auto archive = m_root.getChildFile("1765674123_0a1b2c3d_CrashLog.zip");
    VxSendCrashLogDialog::generateCrashLogZip(archive);

    std::vector<bool> sent;
    // Only the first attempt carries an e-mail address and a message, so the second record shows
    // how empty ones are sent.
    for (int attempt = 0; attempt < 5; ++attempt)
        sent.push_back(VxSendCrashLogDialog::sendZipFile(archive, {attempt == 0 ? "me@example.org" : "", attempt == 0 ? "it\nbroke" : ""}));
    EXPECT_EQ(sent, (std::vector<bool>{true, true, false, false, false}));

    // Field order, values and the file as it arrived.
    const auto records = juce::StringArray::fromLines(server.records().c_str());
    ASSERT_GE(records.size(), 2);
    const auto first = juce::JSON::parse(records[0]);
    EXPECT_EQ(first["path"].toString(), "/vx_crashlogs/vx_crash_upload.php");
    const auto* fields = first["fields"].getArray();
    ASSERT_NE(fields, nullptr);
    // Each field is a pair of name and value. An array keeps their order, which is compared too.
    std::vector<std::string> names;
    for (const auto& field : *fields)
        names.push_back((*field.getArray())[0].toString().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"submit", "email", "message", "os_id", "device_id", "version", "file1"}));
    // The first index selects the field in the order just checked, the second one its value:
    // [1][1] is the e-mail address and [5][1] the version.
    EXPECT_EQ((*(*fields)[0].getArray())[1].toString(), "upload");
    EXPECT_EQ((*(*fields)[1].getArray())[1].toString(), "me@example.org");
    EXPECT_EQ((*(*fields)[2].getArray())[1].toString(), "it\nbroke");
    EXPECT_EQ((*(*fields)[4].getArray())[1].toString(), "N/A");
    EXPECT_EQ((*(*fields)[5].getArray())[1].toString(), "2.1.0");
    // For the file the value is an object with its name, its content type and the path under which
    // the server saved what arrived.
    const auto file = (*(*fields)[6].getArray())[1];
    EXPECT_EQ(file["filename"].toString(), archive.getFileName());
    EXPECT_EQ(file["content_type"].toString(), "application/octet-stream");
    juce::MemoryBlock arrived;
    juce::File(file["saved"].toString()).loadFileAsData(arrived);
    juce::MemoryBlock written;
    archive.loadFileAsData(written);
    // Compares the raw bytes, since an archive damaged by text conversion could still arrive under
    // the right name.
    EXPECT_TRUE(arrived == written);
    // Nothing typed: both fields go with empty values.
    const auto second = juce::JSON::parse(records[1]);
    EXPECT_EQ((*(*second["fields"].getArray())[1].getArray())[1].toString(), "");
    EXPECT_EQ((*(*second["fields"].getArray())[2].getArray())[1].toString(), "");
}

// None of the six addresses may lead to a successful send. Four fail the address check; the
// redirecting and the closed one pass it and fail during the request.
TEST_F(VxSendCrashLogDialogTest, AddressesThatAreOffRemoteHttpRedirectingOrClosedSendNothing)
{
    writeInputs();
    const auto archive = m_root.getChildFile("archive.zip");
    VxSendCrashLogDialog::generateCrashLogZip(archive);
    UpdateTestServer target("ok");
    // Answers by pointing to the target, which would reply "ok": a client that followed the
    // redirect would report success and leave a record there.
    UpdateTestServer redirecting(std::vector<std::string>{"ok"}, UpdateTestServer::Mode::Reply, target.address() + "/");
    ASSERT_TRUE(target.isRunning() && redirecting.isRunning());

    struct Case
    {
        std::string address;
        bool accepted;
        // An empty text means that the log is not checked for this case.
        std::string logged;
    };
    // The host has to match as a whole: "localhost.example.invalid" begins like this machine's
    // name but is another host. The ftp address does name this machine and is refused for its
    // scheme.
    const std::vector<Case> cases{
        {"", false, "Crash log sending switched off: no upload address."},
        {"http://example.invalid/vx_crashlogs/vx_crash_upload.php", false, "neither https nor this machine"},
        {"ftp://127.0.0.1/upload", false, "neither https nor this machine"},
        {"http://localhost.example.invalid/x", false, "neither https nor this machine"},
        {redirecting.address() + "/vx", true, ""},
        {UpdateTestServer::closedPortAddress() + "/vx", true, ""},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.address);
        EXPECT_EQ(VxSendCrashLogDialog::isAcceptedUploadAddress(testCase.address), testCase.accepted);
        m_log.clear();
        // Set anew for each round and restored at its end, so that every send sees the address of
        // its own case.
        const ScopedEnvironmentValue address("QUORVIN_CRASH_UPLOAD_URL", testCase.address.c_str());
        EXPECT_FALSE(VxSendCrashLogDialog::sendZipFile(archive, {}));
        if (!testCase.logged.empty())
        {
            EXPECT_TRUE(m_log.contains(testCase.logged));
        }
    }
    // The redirect was not followed; https is accepted as it stands.
    EXPECT_THAT(redirecting.records(), testing::HasSubstr("\"POST\""));
    // An empty record shows that not even a request without the archive reached the target.
    EXPECT_EQ(target.records(), "");
    EXPECT_TRUE(VxSendCrashLogDialog::isAcceptedUploadAddress("https://crash.example.org/vx_crashlogs/vx_crash_upload.php"));
    // The IPv6 form of this machine's own address, with brackets and port, is accepted over plain
    // http.
    EXPECT_TRUE(VxSendCrashLogDialog::isAcceptedUploadAddress("http://[::1]:8080/x"));
}

// Three sends from the same dialog: a reply of "fail", an empty one and "ok". After the first two
// the form has to be usable again; the third closes the dialog.
TEST_F(VxSendCrashLogDialogTest, FailedSendsLetTheUserRetryAndASuccessThanksAndCloses)
{
    writeInputs();
    UpdateTestServer server(std::vector<std::string>{"fail", "", "ok"});
    ASSERT_TRUE(server.isRunning());
    const ScopedEnvironmentValue address("QUORVIN_CRASH_UPLOAD_URL", (server.address() + "/x").c_str());
    auto& dialog = showDialog();
    auto& send = button(dialog, "Send...");
    const juce::String failure = "Something Went Wrong :(\nSending the crash log failed.\nPlease try again.";

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        clickAndDeliver(send);
        // Off as soon as the click is handled, so a second send cannot start while the first is
        // running.
        EXPECT_FALSE(send.isEnabled());
        // The button coming back marks the end of the attempt, since the sending itself runs in a
        // job.
        ASSERT_TRUE(pumpMessagesUntil([&] { return send.isEnabled(); }, std::chrono::seconds(40)));
        EXPECT_EQ(description(dialog).getText(), failure);
        // Progress hidden; cancel, send, save and the description enabled; title, field labels, editors not.
        EXPECT_FALSE(child(dialog, 1).isVisible());
        // In child order, index 1 is the progress: it counts as enabled although it is hidden.
        EXPECT_EQ(enabledStates(dialog),
                  (std::vector<bool>{false, true, true, false, false, false, false, true, true, true}));
        // The packed archive is removed after a failed attempt too.
        EXPECT_TRUE(temporaryArchives().isEmpty());
    }
    clickAndDeliver(send);
    ASSERT_TRUE(pumpMessagesUntil([&] { return description(dialog).getText() == "Thanks!"; }, std::chrono::seconds(40)));
    EXPECT_TRUE(child(dialog, 1).isVisible());
    EXPECT_FALSE(send.isEnabled());
    EXPECT_TRUE(temporaryArchives().isEmpty());
    // The thanks are on screen before the modal state ends; the result 0 follows after the pause.
    EXPECT_FALSE(m_result.has_value()) << "closes only after its pause";
    ASSERT_TRUE(pumpMessagesUntil([this] { return m_result.has_value(); }, std::chrono::seconds(10)));
    EXPECT_EQ(*m_result, 0);

    // Each send packed and named a new archive.
    std::set<std::string> names;
    // Field 6 is the uploaded file, and its value carries the name. The records end with an empty
    // line, which is skipped.
    for (const auto& line : juce::StringArray::fromLines(server.records().c_str()))
        if (line.isNotEmpty())
            names.insert((*(*juce::JSON::parse(line)["fields"].getArray())[6].getArray())[1]["filename"].toString().toStdString());
    // A set drops repeated names, so three entries for three sends mean that none was used twice.
    EXPECT_EQ(names.size(), 3u);
    for (const auto& name : names)
        EXPECT_THAT(name, testing::MatchesRegex("[0-9]+_[0-9a-f]{8}_CrashLog\\.zip"));
}

// Three outcomes: no server configured, an address that is refused, and a usable one. A host under
// .invalid counts as no server even with https, whereas plain http to a remote host is refused
// with a note of its own.
TEST_F(VxSendCrashLogDialogTest, WithoutAUsableServerSendIsOffAndTheDialogSaysWhyWhileSaveStays)
{
    const juce::String noServer =
        "Sending is not available: no crash log server is configured. `Save` exports the archive.";
    const juce::String refused = "Sending is not available: the crash log server's address is neither https nor "
                                 "this machine. `Save` exports the archive.";
    struct Case
    {
        const char* address; // nullptr: unset, the configured placeholder applies
        bool sendable;
        juce::String note;
    };
    for (const auto& testCase : {Case{nullptr, false, noServer}, Case{"", false, noServer},
                                 Case{"https://crash.example.invalid/x", false, noServer},
                                 Case{"http://crash.example.org/x", false, refused},
                                 Case{"http://127.0.0.1:9/x", true, ""},
                                 Case{"https://crash.example.org/x", true, ""}})
    {
        SCOPED_TRACE(testCase.address == nullptr ? "unset" : testCase.address);
        // Created for the unset case as well, because it restores the variable's former value at
        // the end of the round; the variable is removed only after that.
        const ScopedEnvironmentValue address("QUORVIN_CRASH_UPLOAD_URL", testCase.address == nullptr ? "" : testCase.address);
        if (testCase.address == nullptr)
            ::unsetenv("QUORVIN_CRASH_UPLOAD_URL");
        auto& dialog = showDialog();
        EXPECT_EQ(button(dialog, "Send...").isEnabled(), testCase.sendable);
        EXPECT_TRUE(button(dialog, "Save").isEnabled());
        EXPECT_EQ(description(dialog).getText().endsWith(testCase.note), true) << description(dialog).getText();
        // Checked both ways: the words must be there when Send is off and must be missing when it
        // can be used.
        EXPECT_EQ(description(dialog).getText().contains("not available"), !testCase.sendable);

        // Back at editing after a save that failed: Send stays as it was.
        dialog.setSaveChooser([this](const juce::File&) { return m_root.getChildFile("no-such-folder/saved.zip"); });
        clickAndDeliver(button(dialog, "Save"));
        EXPECT_EQ(button(dialog, "Send...").isEnabled(), testCase.sendable);
        EXPECT_TRUE(button(dialog, "Save").isEnabled());
        // The dialog goes while this round's address still applies, and the next round starts with
        // a new one.
        m_window.reset();
    }
}

// Walks one dialog through four saves: cancelled, not writable, refused and successful. After the
// first three the form has to be as before, so that the next can follow.
TEST_F(VxSendCrashLogDialogTest, SavingReplacesTheChosenFileAndCancellingKeepsEditing)
{
    writeInputs();
    // An accepted address keeps Send enabled, which lets the checks below expect all ten children
    // to be enabled. Nothing is sent in this test.
    const ScopedEnvironmentValue address("QUORVIN_CRASH_UPLOAD_URL", "http://127.0.0.1:9/x");
    auto& dialog = showDialog();
    const auto target = m_root.getChildFile("saved.zip");
    // The old content is a marker that can be searched for after the save.
    target.replaceWithText("OLD-MARKER-BYTES");

    // Cancelled: nothing changes.
    juce::File proposed;
    // An empty file as answer means that the user cancelled. The proposal is kept to check the
    // suggested name.
    dialog.setSaveChooser([&proposed](const juce::File& proposal) {
        proposed = proposal;
        return juce::File();
    });
    clickAndDeliver(button(dialog, "Save"));
    EXPECT_EQ(proposed.getFileName(), "Quorvin_CrashLog.zip");
    EXPECT_EQ(enabledStates(dialog), std::vector<bool>(10, true));
    EXPECT_FALSE(child(dialog, 1).isVisible());
    EXPECT_EQ(target.loadFileAsString(), "OLD-MARKER-BYTES");

    // A target that cannot be written: reported, and the user is back at editing.
    dialog.setSaveChooser([this](const juce::File&) { return m_root.getChildFile("no-such-folder/saved.zip"); });
    clickAndDeliver(button(dialog, "Save"));
    EXPECT_EQ(enabledStates(dialog), std::vector<bool>(10, true));
    EXPECT_FALSE(m_result.has_value());

    // Into a folder that is deleted with the projects' working folders: refused, back at editing.
    const auto working = VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserTemporaryData)
                             .getChildFile("0123456789abcdef0123456789abcdef");
    // The folder has to exist, or the save would fail for want of it and the refusal would not be
    // tested.
    ASSERT_TRUE(working.createDirectory());
    dialog.setSaveChooser([&working](const juce::File&) { return working.getChildFile("saved.zip"); });
    clickAndDeliver(button(dialog, "Save"));
    // Neither the archive nor a partial file may appear there.
    EXPECT_EQ(working.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ(enabledStates(dialog), std::vector<bool>(10, true));
    EXPECT_FALSE(m_result.has_value());

    dialog.setSaveChooser([&target](const juce::File&) { return target; });
    clickAndDeliver(button(dialog, "Save"));
    EXPECT_THAT(crashLogZipListing(target), testing::EndsWith("None\n"));
    juce::MemoryBlock bytes;
    target.loadFileAsData(bytes);
    // Python's zipfile also reads archives with foreign bytes in front of them, so a sound listing
    // does not yet show that the old content is gone.
    EXPECT_EQ(bytes.toString().indexOf("OLD-MARKER"), -1);
    EXPECT_EQ(target.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.tmp").size(), 0);
    ASSERT_TRUE(pumpMessagesUntil([this] { return m_result.has_value(); }));
    // A save ends with 1, where a successful send ends with 0.
    EXPECT_EQ(*m_result, 1);
}

// Destroys the dialog in the middle of a request. The job has to finish without it and still
// remove its archive.
TEST_F(VxSendCrashLogDialogTest, ClosingWhileSendingLeavesTheJobNothingToTouch)
{
    writeInputs();
    // This server takes the request and holds back its reply, which keeps the job busy until the
    // server is destroyed; the unique_ptr lets the test choose that moment.
    auto server = std::make_unique<UpdateTestServer>("ok", UpdateTestServer::Mode::Hold);
    ASSERT_TRUE(server->isRunning());
    const ScopedEnvironmentValue address("QUORVIN_CRASH_UPLOAD_URL", (server->address() + "/x").c_str());
    auto& dialog = showDialog();
    button(dialog, "Send...").triggerClick();
    // Waits for the request to arrive, so that the dialog really goes during the send and not
    // before it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return server->records().find("POST") != std::string::npos; }, std::chrono::seconds(20)));

    // The reference to the dialog must not be used from here on.
    m_window.reset();
    server.reset(); // the held request ends without a reply
    waitForTheJobs();
    // The failure view was posted for a dialog that is gone.
    pumpMessagesUntil([] { return false; }, std::chrono::milliseconds(100));
    // Clearing up is the job's work and does not depend on the dialog.
    EXPECT_TRUE(temporaryArchives().isEmpty());
}

TEST_F(VxSendCrashLogDialogTest, FieldLabelsTakeTheTitlesWidthAndTheEditorsLineUp)
{
    auto& dialog = showDialog();
    const auto& title = dynamic_cast<juce::Label&>(child(dialog, 0));
    const auto& emailLabel = child(dialog, 3);
    const auto& emailEditor = child(dialog, 4);
    const auto& commentLabel = child(dialog, 5);
    const auto& commentEditor = child(dialog, 6);
    // The title's text is measured in the font of the e-mail label and rounded up to whole pixels:
    // a width of 120.3 gives 121.
    const int titleTextWidth = static_cast<int>(std::ceil(dynamic_cast<const juce::Label&>(emailLabel).getFont().getStringWidthFloat(title.getText())));
    EXPECT_EQ(emailLabel.getWidth(), titleTextWidth);
    EXPECT_EQ(commentLabel.getWidth(), titleTextWidth);
    EXPECT_EQ(emailEditor.getX(), commentEditor.getX());
    EXPECT_EQ(emailEditor.getWidth(), commentEditor.getWidth());
    EXPECT_EQ(emailEditor.getY(), emailLabel.getY() - 4);
    // The comment editor has a fixed height, unlike its width, which follows the e-mail editor.
    EXPECT_EQ(commentEditor.getHeight(), 60);
    EXPECT_EQ(title.getBounds().getTopLeft(), juce::Point<int>(20, 20)) << "inner margin 20";

    const auto& send = button(dialog, "Send...");
    const auto& cancel = button(dialog, "Cancel");
    const auto& save = button(dialog, "Save");
    // The dialog is 400 by 400, so the margin of 20 puts the right and lower edges at 380.
    EXPECT_EQ(send.getRight(), 380);
    EXPECT_EQ(send.getBottom(), 380);
    // Moved to the x of Send, the Cancel button must cover it exactly: both have the same size and
    // height on the form.
    EXPECT_EQ(cancel.getBounds().withX(send.getX()), send.getBounds());
    EXPECT_EQ(cancel.getRight(), send.getX() - 10);
    // Save stands apart at the left margin, on the same lower edge as the other two.
    EXPECT_EQ(save.getX(), 20);
    EXPECT_EQ(save.getBottom(), 380);
}
