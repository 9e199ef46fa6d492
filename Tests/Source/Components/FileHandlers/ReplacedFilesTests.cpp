/*
 * Checks what happens to an existing file when Quorvin replaces it through a link, on a full disk
 * or in a folder that cannot be written. A table pairs each writer with the file it replaces and
 * the error it is expected to report. Two tests loop over the whole table; errorOf runs a writer
 * and turns a raised or a logged error into one number. Disk failures come from substitute
 * file-system calls that are in scope only during the write, except in one test that mounts a real
 * tmpfs. Afterwards the tests look at the file's content, the names left in the folder and the
 * message text.
 */
#include "Components/AudioDevice/VxAudioDeviceHandler.h"
#include "Components/FileHandlers/VxAudioFileWriter.h"
#include "Components/FileHandlers/VxCutSheetWriter.h"
#include "Components/FileHandlers/VxGrooveFileWriter.h"
#include "Components/FileHandlers/VxIssueCSVWriter.h"
#include "Components/FileHandlers/VxIssueWriter.h"
#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "IssueListFixture.h"
#include "Utilities/VxFileSystemCalls.h"

#include "Support/ScopedEnvironmentValue.h"
#include "Support/SmallDisk.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <vector>

using Quorvin::Test::ScopedEnvironmentValue;
using Quorvin::Test::SmallDisk;
using testing::ElementsAre;

namespace
{
using ReplacedFileCode = VX::ErrorHandling::ErrorCode;

// Every writer of a file that Quorvin replaces, each with the folders it needs of its own: the user data folder
// (the audio-device state), the temporary data folder (a project's working folder) and the null audio device.
class ReplacedFilesTest : public Quorvin::Test::IssueListFixture
{
protected:
    // One row of the table. Both functions take the test as an argument, because the rows are
    // built in a static function and their lambdas capture nothing; the argument is their only way
    // to the fixture's export, sources and documents.
    struct Writer
    {
        const char* name;
        // The file the writer replaces when given the folder.
        std::function<juce::File(ReplacedFilesTest&, const juce::File&)> fileIn;
        std::function<void(ReplacedFilesTest&, const juce::File&)> write;
        // The code expected when the write raises its error; for an error that is only logged,
        // errorOf gives -1 whatever the code.
        int errorCode;
        // The start of the message; the full-disk test appends the path and the reason to it.
        const char* errorText;
    };

    void SetUp() override
    {
        // The base fixture goes first, as the lines below build on its m_work, m_project and
        // m_settings.
        IssueListFixture::SetUp();
        m_config_home.emplace("XDG_CONFIG_HOME", m_work.getChildFile("config").getFullPathName().toRawUTF8());
        m_runtime.emplace("XDG_RUNTIME_DIR", m_work.getChildFile("runtime").getFullPathName().toRawUTF8());
        ASSERT_TRUE(m_work.getChildFile("runtime").createDirectory());
        writeProjectDocuments();
    }

    // The documents of the fixture's project, as a save of it puts them into its working folder.
    void writeProjectDocuments()
    {
        using VX::Data::VxProjectDataJsonFile;
        m_documents = m_work.getChildFile("documents");
        ASSERT_TRUE(m_documents.createDirectory());
        const auto path = [this](const char* name) { return m_documents.getChildFile(name).getFullPathName(); };
        VxProjectDataJsonFile(path(VxProjectDataJsonFile::MetadataFileName)).writeMetadataJson(m_project->getMetadata());
        VxProjectDataJsonFile(path(VxProjectDataJsonFile::SettingsFileName)).writeProjectSettingsJson(*m_settings);
        VxProjectDataJsonFile(path(VxProjectDataJsonFile::DataFileName)).writeSidesJson(m_project->getSides());
    }

    void TearDown() override
    {
        // The variables name folders inside m_work, so they are released before the base fixture
        // is torn down.
        m_runtime.reset();
        m_config_home.reset();
        IssueListFixture::TearDown();
    }

    static juce::File named(const juce::File& folder, const char* name) { return folder.getChildFile(name); }

    juce::File m_documents;

    static std::vector<Writer> writers()
    {
        using Code = ReplacedFileCode;
        // Rows keep this bare pointer after the function has returned, which works because a
        // string literal lives as long as the program.
        const char* writeError = "Error writing file: ";
        return {
            {"project bundle", [](auto&, const auto& folder) { return named(folder, "Night Drive.quorvin"); },
             [](ReplacedFilesTest& test, const auto& file) {
                 VxProjectFileHandler handler;
                 handler.createWorkingDirectory();
                 // A save refuses a bundle that would not open: the project's documents, copied past the writer
                 // under test.
                 for (const auto& document : test.m_documents.findChildFiles(juce::File::findFiles, false))
                     ASSERT_TRUE(document.copyFileTo(handler.getWorkingDirectory().getChildFile(document.getFileName())));
                 handler.saveProjectBundle(file, nullptr);
                 handler.deleteWorkingDirectory();
             },
             Code::File::Open, "File opening error: "},
            {"HTML issue list", [](auto&, const auto& folder) { return named(folder, "Issues.html"); },
             [](ReplacedFilesTest& test, const auto& file) {
                 VX::FileHandling::VxIssueWriter(*test.m_export, test.sources()).write(file);
             },
             Code::File::Write, writeError},
            {"CSV issue list", [](auto&, const auto& folder) { return named(folder, "Issues.csv"); },
             [](ReplacedFilesTest& test, const auto& file) {
                 VX::FileHandling::VxIssueCSVWriter(*test.m_export, test.sources()).write(file);
             },
             Code::File::Write, writeError},
            {"cut sheet", [](auto&, const auto& folder) { return named(folder, "Cut Sheet.html"); },
             [](ReplacedFilesTest& test, const auto& file) {
                 VX::FileHandling::VxCutSheetWriter(true, true, test.sources()).write(file);
             },
             Code::File::Write, writeError},
            {"audio export", [](auto&, const auto& folder) { return named(folder, "Master - Side A.wav"); },
             [](auto&, const auto& file) {
                 VX::FileHandling::VxAudioFileWriter writer(file, 44100.0, VX::Data::VxExportAudioFormat::WAV24);
                 juce::AudioBuffer<float> silence(2, 4410);
                 // JUCE leaves the samples of a newly sized buffer undefined, so they are cleared
                 // to make the written content the same on each run. 4410 frames at 44100 Hz are a
                 // tenth of a second.
                 silence.clear();
                 writer.write(silence, 0, 0);
                 // Closed explicitly inside the lambda, so that an error raised while the file is
                 // being finished reaches errorOf.
                 writer.close();
             },
             Code::File::Write, writeError},
            {"groove file", [](auto&, const auto& folder) { return named(folder, "Side A.grv"); },
             [](auto&, const auto& file) {
                 VX::FileHandling::VxGrooveFileWriter writer(file);
                 writer.write(VX::Data::VxGrooveBuffer(0), 0x10101);
             },
             Code::File::Write, writeError},
            {"application settings", [](auto&, const auto& folder) { return named(folder, "app_settings.json"); },
             [](auto&, const auto& file) {
                 VX::Data::VxProjectDataJsonFile(file.getFullPathName())
                     .writeApplicationSettingsJson(VX::Data::VxApplicationSettings());
             },
             Code::File::Write, writeError},
            {"audio-device state",
             [](auto&, const auto&) { return VX::Audio::VxAudioDeviceHandler::getAudioDeviceStateFile(); },
             [](auto&, const auto&) {
                 // This row ignores the folder and the file it is given: the handler takes its
                 // path from the application. The tests therefore work with the parent of the file
                 // that fileIn returns, not with the folder they passed in.
                 VX::Audio::VxAudioDeviceHandler handler;
                 ASSERT_TRUE(handler.setDeviceSampleRate(48000.0, false));
                 handler.saveAudioDeviceState();
             },
             Code::File::Write, writeError},
        };
    }

    // The code of the error the write raised or recorded; 0 when there was none.
    int errorOf(const Writer& writer, const juce::File& file)
    {
        // Cleared before the write, not after it, so that an error logged earlier does not count
        // and the caller can still search the log for this write's message.
        m_log.clear();
        const auto raised = raisedBy([&] { writer.write(*this, file); });
        if (raised != nullptr)
            return static_cast<int>(raised->getErrorCode());
        // A writer may log its error instead of raising it. The code is not read back from the
        // log, so -1 only says that some error was recorded.
        return m_log.contains("Error occurred.") ? -1 : 0;
    }

    static std::vector<std::string> namesIn(const juce::File& folder)
    {
        std::vector<std::string> names;
        // Files and folders are both listed, hidden ones too, so that a leftover temporary shows
        // up whatever its name or kind.
        for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*",
                                                       juce::File::FollowSymlinks::no))
            names.push_back(entry.getFileName().toStdString());
        // The order of a directory listing is not defined; sorting makes the result comparable
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    juce::ScopedJuceInitialiser_GUI m_juce;
    // Set while the fixture is being constructed, hence before any test body creates an audio
    // device handler.
    ScopedEnvironmentValue m_null_device{"QUORVIN_AUDIO_DEVICE", "null"};
    std::optional<ScopedEnvironmentValue> m_config_home;
    std::optional<ScopedEnvironmentValue> m_runtime;
};

TEST_F(ReplacedFilesTest, EveryWriterWritesTheFileALinkPointsToAndTheLinkStays)
{
    for (const auto& writer : writers())
    {
        SCOPED_TRACE(writer.name);
        const auto folder = m_work.getChildFile(juce::String("links ") + writer.name);
        const auto link = writer.fileIn(*this, folder);
        ASSERT_TRUE(link.getParentDirectory().createDirectory());
        const auto shared = m_work.getChildFile(juce::String("shared ") + writer.name);
        // The real file has another folder and another name than the link. A temporary left beside
        // the link and one left beside the target thus show up in different listings.
        const auto real = shared.getChildFile("real " + link.getFileName());
        ASSERT_TRUE(real.create().wasOk());
        ASSERT_TRUE(real.replaceWithText("old bytes"));
        ASSERT_TRUE(real.createSymbolicLink(link, true));

        EXPECT_EQ(errorOf(writer, link), 0);

        EXPECT_TRUE(link.isSymbolicLink());
        EXPECT_EQ(link.getLinkedTarget(), real);
        EXPECT_GT(real.getSize(), 0);
        // New content in the real file, together with a link that still points to it, shows that
        // the write went through the link and did not put a new file in its place.
        EXPECT_NE(real.loadFileAsString(), "old bytes");
        EXPECT_THAT(namesIn(link.getParentDirectory()), ElementsAre(link.getFileName().toStdString()));
        EXPECT_THAT(namesIn(shared), ElementsAre(real.getFileName().toStdString())) << "no temporary is left";
        link.getParentDirectory().deleteRecursively();
    }
}

TEST_F(ReplacedFilesTest, OnAFullDiskEveryWriterKeepsTheOldFileLeavesNothingAndSaysTheDiskIsFull)
{
    for (const auto& writer : writers())
    {
        SCOPED_TRACE(writer.name);
        const auto folder = m_work.getChildFile(juce::String("full ") + writer.name);
        const auto file = writer.fileIn(*this, folder);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText("old bytes"));

        SmallDisk disk(20);
        int error = 0;
        {
            // The substitute is active for the write alone; preparing the old file and checking
            // the result use the real file system.
            const VX::Util::VxFileSystemCalls::Scoped scoped(disk);
            error = errorOf(writer, file);
        }

        // Either the row's own code was raised or an error was only logged; 0, meaning no error,
        // fails here.
        EXPECT_TRUE(error == writer.errorCode || error == -1) << error;
        EXPECT_EQ(file.loadFileAsString(), "old bytes");
        EXPECT_THAT(namesIn(file.getParentDirectory()), ElementsAre(file.getFileName().toStdString()))
            << "no partial file is left";
        // The expected message has two lines: the row's text with the full path of the file, then
        // the reason with the folder that has no space left.
        const auto shown = writer.errorText + file.getFullPathName().toStdString()
                           + "\nThe disk is full: there is no space left in "
                           + file.getParentDirectory().getFullPathName().toStdString();
        EXPECT_TRUE(m_log.contains(shown)) << shown;
        file.getParentDirectory().deleteRecursively();
    }
}

// The exported issue list on a real small file system, where this process may mount one of its own.
TEST_F(ReplacedFilesTest, AnIssueListThatDoesNotFitOnTheDiskIsReportedAndNotLeftBehind)
{
    const auto disk = m_work.getChildFile("disk");
    ASSERT_TRUE(disk.createDirectory());
    // Mounting needs a privilege that the process may lack, so a refusal skips the test. The 4k
    // limit is 4096 bytes, which the 200 issues added below exceed as soon as each takes 21 bytes
    // of the list.
    if (::mount("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
    // A failed ASSERT returns from the test body early; the guard unmounts on that way out too.
    const juce::ScopeGuard unmount{[&] { ::umount(disk.getFullPathName().toRawUTF8()); }};
    for (int issue = 0; issue < 200; ++issue)
        addIssue(0, Parameter::Width, Level::Warning, issue * 100, issue * 100 + 50, 0.02);
    const auto target = disk.getChildFile("Issues.html");

    const auto raised = raisedBy([&] { VX::FileHandling::VxIssueWriter(*m_export, sources()).write(target); });

    ASSERT_NE(raised, nullptr) << "a list cut short is reported as written";
    EXPECT_EQ(static_cast<int>(raised->getErrorCode()), ReplacedFileCode::File::Write);
    EXPECT_EQ(raised->getPublicText(), "Error writing file: " + target.getFullPathName().toStdString()
                                           + "\nThe disk is full: there is no space left in "
                                           + disk.getFullPathName().toStdString());
    // Read before the guard unmounts at the end of the body, so the listing shows the small file
    // system and not the bare folder beneath it.
    EXPECT_TRUE(namesIn(disk).empty()) << "no partial file is left";
}

TEST_F(ReplacedFilesTest, ASaveIntoAFolderThatCannotBeWrittenSaysSo)
{
    struct ReadOnlyFolder : VX::Util::VxFileSystemCalls
    {
        // Fails as the system call would, with -1 and the reason in errno; the message expected
        // below depends on that reason.
        int createNew(const char*, mode_t) override
        {
            errno = EROFS;
            return -1;
        }
    } readOnly;
    const auto bundle = m_work.getChildFile("read-only/Night Drive.quorvin");
    ASSERT_TRUE(bundle.getParentDirectory().createDirectory());
    const auto all = writers();
    // A reference into the vector, which is why the table is held in a local variable: taken from
    // a temporary, it would dangle.
    const auto& save = all.front();
    // Stops the test if the table is reordered and its first row is no longer the project save.
    ASSERT_STREQ(save.name, "project bundle");

    int error = 0;
    {
        const VX::Util::VxFileSystemCalls::Scoped scoped(readOnly);
        error = errorOf(save, bundle);
    }

    // Stricter than the full-disk test: -1 is not accepted, so the save has to raise the error and
    // not just log it.
    EXPECT_EQ(error, ReplacedFileCode::File::Open);
    EXPECT_FALSE(bundle.exists());
    EXPECT_TRUE(m_log.contains("File opening error: " + bundle.getFullPathName().toStdString()
                               + "\nThe folder cannot be written: "
                               + bundle.getParentDirectory().getFullPathName().toStdString()));
}
} // namespace
