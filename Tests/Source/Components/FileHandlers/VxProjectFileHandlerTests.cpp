/*
 * Exercises VxProjectFileHandler: the working folder it owns, the project documents it writes
 * there and reads back, the zip bundles it packs and unpacks, and the application settings file.
 * The usual path is to create a working folder, fill the project, write its documents and pack the
 * folder into a bundle; opening goes the other way, unpacking first and reading second, and a
 * bundle may be refused at either step. Failures arrive as error records, null meaning success,
 * and are checked by code, value and text. Altered bundles come from Python scripts run as a tool.
 * Tests that need a file size limit or a kill do their work in a forked child, so the test process
 * is left as it was.
 */
#include "AudioTestFiles.h"
#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"
#include "ProjectFileHandlerFixture.h"
#include "Source/Components/ProjectHandling/LegacyTestDocuments.h"

#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectHandling/VxProjectState.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "Source/Components/ProjectData/Typewrapper/ChangeNotificationFixture.h"
#include "Support/FifoWatchdog.h"
#include "Support/WaitUntil.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxStringConverter.h"

#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <chrono>
#include <iostream>
#include <map>
#include <future>
#include <stdexcept>
#include <thread>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Quorvin::Test::ProjectFileHandlerFixture;
using VX::ProjectHandling::AccessType;
using VX::ProjectHandling::LockFlags;
using VX::ProjectHandling::VxProjectDataLock;

namespace
{
// The codes are written as plain numbers instead of the product's enumerators, so renumbering an
// error there shows up as failing tests.
constexpr int fileNotFound = 50;
constexpr int fileCorrupt = 51;
constexpr int fileOpen = 53;
constexpr int fileWrite = 54;
constexpr int projectParsingFailed = 150;
constexpr int fileVersionNotSupported = 151;
constexpr int notInitialized = 203;

// Walks the folder recursively and lists files, not folders: notes in the folder sub comes out as
// "sub/notes", and an empty folder leaves no trace. Symbolic links to folders are not descended
// into. The names keep the order of findChildFiles, which the test of the bundle's entry order
// relies on, so sorting here would break that comparison.
std::vector<std::string> relativeNamesBelow(const juce::File& folder)
{
    std::vector<std::string> names;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        names.push_back(file.getRelativePathFrom(folder).toStdString());
    return names;
}

VX::ThreadPool::VxJobControlObject loadJob()
{
    return VX::ThreadPool::VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(), VX::ThreadPool::LoadProject);
}

// Adds the building blocks shared by the tests below: a small project with known contents, the
// bundle saved from it, a printable form of an error record, and bundles written by a Python
// script.
class VxProjectFileHandlerTest : public ProjectFileHandlerFixture
{
protected:
    // A project of two sides, one track each, whose master files the working folder holds, at the rate of its
    // tracks.
    void fillProject()
    {
        // The rate is set before the tracks are added and matches the 44100 given to the generated
        // files. A failing ASSERT leaves this function but not the test that called it, and it
        // needs the void return type to compile here.
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        auto& project = m_handler->m_project;
        // Other tests depend on this exact title: one replaces the bytes of "Night Drive" in the
        // saved documents, another expects the title back after reading. Change it here and those
        // must follow.
        project.getMetadata().m_project_title.set("Night Drive", Ostrel::Typewrapper::NotificationOptions::None,
                                                  Ostrel::Typewrapper::ChangeOrigin::Setter);
        // One call is enough for two sides, because the project starts with one: the loop below
        // then uses sides 0 and 1.
        project.addSide();
        for (int index = 0; index < 2; ++index)
        {
            const auto source = m_root.getChildFile("source" + juce::String(index) + ".wav");
            // The lengths differ by side, 300 samples for side 0 and 301 for side 1, so a test
            // that finds 301 samples on side 1 knows that the right master file was read for it.
            AudioTestFiles::makeNoise(source, 44100, 2, 16, 300 + index);
            // The name is random, so no test can write it out. Tests that need it take it from the
            // track, or from SavedProject::firstMasterFile.
            const auto name = VX::Util::VxUuid::createRandom().toString() + ".wav";
            files().addFile(source, name);
            project.getSideRef(index).addTrack(VX::Data::VxTrack(name, "Track " + juce::String(index), 0, 300 + index));
        }
        m_handler->m_settings.m_layout.m_record.m_record_layout.set(VX::Data::VxRecordLayout::SevenInch,
                                                                    Ostrel::Typewrapper::NotificationOptions::None,
                                                                    Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    struct SavedProject
    {
        juce::File bundle;
        // The name under which the first track of side 0 stores its master file. It is the entry's
        // name in the bundle as well, and the Python scripts receive it as their third argument to
        // find the audio to damage.
        juce::String firstMasterFile;
    };

    // The filled project saved as a bundle: the original that tests make altered copies of.
    SavedProject saveFilledProject()
    {
        // The order matters: adding master files without a working folder raises the
        // not-initialized error, and packing takes what lies in the folder, so the documents must
        // have been written before the save. On return the handler still holds the filled project
        // and its working folder.
        files().createWorkingDirectory();
        fillProject();
        writeProjectFiles();
        const auto saved = m_root.getChildFile("Night Drive.quorvin");
        files().saveProjectBundle(saved, nullptr);
        return {saved, m_handler->m_project.getSideRefConst(0).getTracks()[0].getMasterFilePath()};
    }

    static std::string describe(const ErrorDataPtr& record)
    {
        // A null record is success and gives "no error". Otherwise the code's name, the public
        // text and the additional text are joined by single spaces. One test compares such a
        // string in full, so a changed separator or order breaks it.
        return record == nullptr ? std::string("no error")
                                 : std::string(record->getErrorCodeName()) + " " + record->getPublicText() + " " +
                                       record->getAdditionalText();
    }

    // A bundle of the python zipfile module, made from a script that writes to the path given as argv[1].
    juce::File pythonBundle(const juce::String& name, const juce::String& script)
    {
        const auto bundle = m_root.getChildFile(name + ".quorvin");
        // The import line is put in front of the script, so scripts start directly with zipfile
        // calls. A script that fails is reported with its output, but the path is returned all the
        // same, since a fatal assertion cannot be used in a function that returns a value.
        const auto result = AudioTestFiles::runTool(
            {"/usr/bin/python3", "-c", "import sys, zipfile\n" + script, bundle.getFullPathName()});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return bundle;
    }
};
} // namespace

// Creating and resetting differ in what happens to the folder in use: creating switches to a new
// one and leaves the old on disk, resetting deletes the current one first and then provides a new
// one.
TEST_F(VxProjectFileHandlerTest, WorkingFoldersAreNamedByFreshIdsInTheTemporaryDataFolderAndResetLeavesNoOldOne)
{
    EXPECT_EQ(files().getWorkingDirectory(), juce::File());
    files().createWorkingDirectory();
    const auto first = files().getWorkingDirectory();
    EXPECT_TRUE(first.isDirectory());
    EXPECT_EQ(first.getParentDirectory(), temporaryDataFolder());
    EXPECT_TRUE(first.getFileName().containsOnly("0123456789abcdef")) << first.getFileName();
    // An id of 128 bits written as hexadecimal, four bits to a digit, without separators: 128 / 4
    // = 32 characters.
    EXPECT_EQ(first.getFileName().length(), 32);
    EXPECT_TRUE(m_log.contains("Created temporary directory: " + first.getFullPathName().toStdString()));

    files().createWorkingDirectory();
    const auto second = files().getWorkingDirectory();
    EXPECT_NE(second, first);
    EXPECT_TRUE(first.isDirectory()) << "creating leaves the folder used so far";

    files().resetWorkingDirectory();
    EXPECT_FALSE(second.exists());
    EXPECT_TRUE(files().getWorkingDirectory().isDirectory());
    EXPECT_EQ(files().getProjectBundleFile(), juce::File());
    EXPECT_TRUE(m_log.contains("Deleted temporary directory: " + second.getFullPathName().toStdString()));

    // The path is copied out while the handler lives, as it is still needed after
    // m_handler.reset(). The nested folder and file show that the handler's destructor deletes
    // recursively and not just an empty folder.
    const auto third = files().getWorkingDirectory();
    third.getChildFile("sub").createDirectory();
    third.getChildFile("sub/x").replaceWithText("x");
    m_handler.reset();
    EXPECT_FALSE(third.exists()) << "the handler takes its working folder with it";
}

TEST_F(VxProjectFileHandlerTest, DeletingAWorkingFolderThatIsGoneDoesNothingAndKeepsThePath)
{
    // Without a working folder the call returns quietly, and the path stays the empty file.
    files().deleteWorkingDirectory();
    EXPECT_EQ(files().getWorkingDirectory(), juce::File());

    files().createWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    // The folder is removed behind the handler's back. Clearing the log afterwards makes sure that
    // the check for the deletion message sees what the next call logs and nothing earlier.
    ASSERT_TRUE(folder.deleteRecursively());
    m_log.clear();
    files().deleteWorkingDirectory();
    EXPECT_EQ(files().getWorkingDirectory(), folder);
    EXPECT_FALSE(m_log.contains("Deleted temporary directory"));
}

// Puts one of each kind of thing into the temporary data folder: nested and empty folders, a plain
// file, a link to a folder elsewhere, a socket and the working folder in use. The purge has to
// tell them apart, and the link itself goes while its target stays.
TEST_F(VxProjectFileHandlerTest, PurgingDeletesEveryOtherFolderButNotFilesTheWorkingFolderOrWhatLinksPointTo)
{
    const auto temporary = temporaryDataFolder();
    temporary.getChildFile("0123abcd/deep").createDirectory();
    temporary.getChildFile("0123abcd/deep/audio").replaceWithText("audio");
    temporary.getChildFile("other").createDirectory();
    temporary.getChildFile("start_cookie").replaceWithText("");
    const auto outside = m_root.getChildFile("outside");
    outside.createDirectory();
    outside.getChildFile("keep").replaceWithText("keep");
    // The link points to a folder with a file in it. A purge that deleted through the link would
    // take "keep" with it, which the check of its text at the end would show.
    ASSERT_TRUE(outside.createSymbolicLink(temporary.getChildFile("link"), true));
    // A socket, such as the single-instance one, is no project folder (the framework lists it as one).
    // A socket address holds about 100 bytes, less than a test's folder may take: the socket is bound through
    // the folder's descriptor, whose path is short whatever TMPDIR is.
    const auto socketPath = temporary.getChildFile("instance.socket").getFullPathName().toStdString();
    // O_PATH opens the folder merely as a place to resolve names from, which is enough for the
    // path through /proc/self/fd built from it.
    const int folderDescriptor = ::open(temporary.getFullPathName().toRawUTF8(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderDescriptor, 0);
    // With descriptor 7 this gives "/proc/self/fd/7/instance.socket", 31 bytes, however long the
    // folder's own path is.
    const auto boundPath = "/proc/self/fd/" + std::to_string(folderDescriptor) + "/instance.socket";
    sockaddr_un socketAddress{};
    // The comparison is strict to leave a byte for the terminating zero, which the memcpy below
    // copies along by taking size() + 1 bytes.
    ASSERT_LT(boundPath.size(), sizeof(socketAddress.sun_path));
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path, boundPath.c_str(), boundPath.size() + 1);
    const int socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding creates the socket's file in the folder. After that the folder's descriptor has done
    // its work, so it is closed before the result is asserted and is not left open when the
    // assertion fails.
    const int bound = ::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&socketAddress), sizeof(socketAddress));
    ::close(folderDescriptor);
    ASSERT_EQ(bound, 0);
    ASSERT_TRUE(temporary.getChildFile("instance.socket").exists());
    // Created after the other items and before the purge, so that a working folder in use lies
    // among the folders to be deleted and has to be recognised and spared.
    files().createWorkingDirectory();

    files().purgeTemporaryProjectFolder();
    ::close(socketDescriptor);
    EXPECT_TRUE(temporary.getChildFile("instance.socket").exists());
    ::unlink(socketPath.c_str());

    EXPECT_FALSE(temporary.getChildFile("0123abcd").exists());
    EXPECT_FALSE(temporary.getChildFile("other").exists());
    // Both questions are needed: existsAsFile looks at what a link leads to, while isSymbolicLink
    // sees the link itself, even one whose target is gone.
    EXPECT_FALSE(temporary.getChildFile("link").existsAsFile() || temporary.getChildFile("link").isSymbolicLink());
    EXPECT_TRUE(temporary.getChildFile("start_cookie").existsAsFile());
    EXPECT_TRUE(files().getWorkingDirectory().isDirectory());
    EXPECT_EQ(outside.getChildFile("keep").loadFileAsString(), "keep");
    EXPECT_TRUE(m_log.contains("Purged temporary directory: " +
                               temporary.getChildFile("other").getFullPathName().toStdString()));

    // Once the handler has deleted its own folder there is nothing left to spare, so the second
    // purge must leave no folder at all.
    files().deleteWorkingDirectory();
    files().purgeTemporaryProjectFolder();
    EXPECT_TRUE(temporary.findChildFiles(juce::File::findDirectories, false).isEmpty())
        << "without a working folder every folder goes";
}

// Follows files through the working folder by their size, which getWorkingDirectorySize sums over
// subfolders too.
TEST_F(VxProjectFileHandlerTest, FilesOfTheWorkingFolderAreFoundCopiedDeletedAndCounted)
{
    files().createWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    const auto source = m_root.getChildFile("take.wav");
    source.replaceWithText("0123456789");

    files().addFile(source, "copy");
    // Adding under a name that is taken must replace the file and not fail. The size checked below
    // confirms it: one copy of 10 bytes plus 20 bytes in sub/more make 30.
    files().addFile(source, "copy");
    EXPECT_EQ(files().getFile("copy"), folder.getChildFile("copy"));
    EXPECT_EQ(folder.getChildFile("copy").loadFileAsString(), "0123456789");
    folder.getChildFile("sub").createDirectory();
    folder.getChildFile("sub/more").replaceWithText("01234567890123456789");
    EXPECT_EQ(files().getWorkingDirectorySize(), 30);

    // Deleting the copy takes its 10 bytes off again and leaves the 20 of sub/more.
    files().deleteFile("copy");
    EXPECT_FALSE(folder.getChildFile("copy").exists());
    EXPECT_EQ(files().getWorkingDirectorySize(), 20);
    EXPECT_TRUE(m_log.contains("Adding file : " + source.getFullPathName().toStdString()));
    EXPECT_TRUE(m_log.contains("Deleting file : copy"));
}

// An error carries a value that tells the user which file is meant, and the form of that value
// differs by method: the bare name for getFile, the full path for deleteFile, the source's path
// for addFile.
TEST_F(VxProjectFileHandlerTest, MissingFilesAndAMissingWorkingFolderRaiseTheirErrorsWithTheValuesCallersPassed)
{
    const auto source = m_root.getChildFile("take.wav");
    source.replaceWithText("audio");
    const auto target = m_root.getChildFile("Album.quorvin");

    // Pairs an action with the code it must raise. The name is printed when a check fails, since
    // the loop's line alone would not tell which action it was.
    struct Case
    {
        const char* name;
        std::function<void()> action;
        int code;
    };
    const std::vector<Case> withoutFolder = {
        {"getFile", [&] { files().getFile("a"); }, notInitialized},
        {"deleteFile", [&] { files().deleteFile("a"); }, notInitialized},
        {"addFile", [&] { files().addFile(source, "a"); }, notInitialized},
        {"writeProjectFile", [&] { writeProjectFiles(); }, notInitialized},
        {"saveProjectBundle", [&] { files().saveProjectBundle(target, nullptr); }, notInitialized},
    };
    for (const auto& testCase : withoutFolder)
        EXPECT_EQ(codeOf(raisedBy(testCase.action)), testCase.code) << testCase.name;
    // Asking for the size is the exception among these calls: without a folder it answers 0 and
    // raises nothing.
    EXPECT_EQ(files().getWorkingDirectorySize(), 0);

    files().createWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    // An empty name is treated like a missing folder even though a working folder now exists; the
    // code is the not-initialized one, not file-not-found.
    EXPECT_EQ(codeOf(raisedBy([&] { files().getFile(""); })), notInitialized);
    EXPECT_EQ(codeOf(raisedBy([&] { files().saveProjectBundle(juce::File(), nullptr); })), notInitialized)
        << "no target and no stored bundle";

    auto record = raisedBy([&] { files().getFile("missing"); });
    EXPECT_EQ(codeOf(record), fileNotFound);
    EXPECT_EQ(valueOf(record), "missing");
    record = raisedBy([&] { files().deleteFile("missing"); });
    EXPECT_EQ(codeOf(record), fileNotFound);
    EXPECT_EQ(valueOf(record), folder.getChildFile("missing").getFullPathName().toStdString());
    record = raisedBy([&] { files().addFile(m_root.getChildFile("gone.wav"), "a"); });
    EXPECT_EQ(codeOf(record), fileNotFound);
    EXPECT_EQ(valueOf(record), m_root.getChildFile("gone.wav").getFullPathName().toStdString());
    record = raisedBy([&] { files().addFile(m_root, "a"); });
    EXPECT_EQ(codeOf(record), fileNotFound) << "a folder is no file to add";
}

// A name must be a plain file name directly in the working folder. The methods that take a name
// refuse others with the corrupt code before touching anything, whether or not the named file
// exists.
TEST_F(VxProjectFileHandlerTest, NamesThatLeaveTheWorkingFolderAreRefusedAndNothingOutsideIsTouched)
{
    files().createWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    // Lying beside the working folder, this file is exactly what "../canary" names. If a refused
    // name were followed by deleteFile or addFile, its text would be gone or changed.
    const auto canary = folder.getSiblingFile("canary");
    canary.replaceWithText("alive");
    const auto source = m_root.getChildFile("take.wav");
    source.replaceWithText("audio");
    ASSERT_TRUE(canary.createSymbolicLink(folder.getChildFile("link"), true));

    // The list covers a step to the parent, an absolute path, a subfolder, the two dot names, a
    // backslash used as separator, and a path that goes through a link before stepping up. Even
    // "sub/x", which would stay inside the folder, is refused.
    const juce::String names[] = {"../canary", canary.getFullPathName(), "sub/x", "..", ".", "a\\b", "link/.."};
    for (const auto& name : names)
    {
        EXPECT_EQ(codeOf(raisedBy([&] { files().getFile(name); })), fileCorrupt) << name;
        EXPECT_EQ(codeOf(raisedBy([&] { files().deleteFile(name); })), fileCorrupt) << name;
        EXPECT_EQ(codeOf(raisedBy([&] { files().addFile(source, name); })), fileCorrupt) << name;
    }
    EXPECT_EQ(codeOf(raisedBy([&] { files().getFile("link"); })), fileCorrupt)
        << "a link out of the folder is not handed out";
    EXPECT_EQ(canary.loadFileAsString(), "alive");
}

// Writes the filled project, changes the values in memory, then reads the documents back. The
// notifications that reading might send are watched from two places, a recording client and a
// project state.
TEST_F(VxProjectFileHandlerTest, TheProjectFilesAreWrittenAndReadBackWithoutAnnouncingTheSettings)
{
    files().createWorkingDirectory();
    fillProject();
    writeProjectFiles();
    EXPECT_THAT(relativeNamesBelow(files().getWorkingDirectory()),
                testing::IsSupersetOf({"settings.json", "metadata.json", "data.json"}));

    auto& project = m_handler->m_project;
    // The side list, the title and the layout are overwritten with other values first, so that the
    // values found afterwards can only have come from the files.
    project.getSides() = VX::Data::VxSideList(1);
    project.getMetadata().m_project_title.set("Other", Ostrel::Typewrapper::NotificationOptions::None,
                                              Ostrel::Typewrapper::ChangeOrigin::Setter);
    m_handler->m_settings.m_layout.m_record.m_record_layout.set(VX::Data::VxRecordLayout::TwelveInch,
                                                                Ostrel::Typewrapper::NotificationOptions::None,
                                                                Ostrel::Typewrapper::ChangeOrigin::Setter);
    // Messages posted by the setup above must be delivered before the state exists. Otherwise they
    // could reach it later and change its flags, and reading would look guilty of it.
    ASSERT_TRUE(receiveAllPosted()) << "what the test did so far is not heard by the state";
    VX::ProjectHandling::VxProjectState state;
    // A flag is set beforehand so that the comparison below also notices a flag being cleared, not
    // just one being added.
    state.addFlag(VX::ProjectHandling::VxProjectStateFlag::HasGrooveData);
    const auto flagsBefore = state.getFlags();
    Quorvin::Test::RecordingClient client;

    const auto failure = readProjectFiles();
    EXPECT_EQ(failure, nullptr) << describe(failure);

    EXPECT_EQ(project.getMetadata().m_project_title.get(), "Night Drive");
    EXPECT_EQ(m_handler->m_settings.m_layout.m_record.m_record_layout.get(), VX::Data::VxRecordLayout::SevenInch);
    ASSERT_EQ(project.getSideCount(), 2);
    for (int index = 0; index < 2; ++index)
    {
        ASSERT_EQ(project.getSideRefConst(index).getTrackCount(), 1);
        EXPECT_EQ(project.getSideRefConst(index).getTrackRefConst(0).getMasterAudio().getNumSamples(), 300 + index);
    }
    EXPECT_TRUE(client.records().empty()) << "reading changes the project without notifying";

    // The settings are handed over with the layout dialog's origin, which the project state leaves alone.
    ASSERT_TRUE(receiveAllPosted());
    EXPECT_EQ(state.getFlags(), flagsBefore);
}

// Runs three failures one after another on the same folder. The first two are undone before the
// next begins, so the order of the steps and the restoring lines between them matter.
TEST_F(VxProjectFileHandlerTest, ReadingRefusesIncompleteFoldersAndTheOlderFormatAndAFailedWriteStops)
{
    files().createWorkingDirectory();
    fillProject();
    writeProjectFiles();
    const auto folder = files().getWorkingDirectory();

    // The file is moved aside, not deleted, so that it can be put back unchanged for the next
    // part.
    folder.getChildFile("data.json").moveFileTo(folder.getChildFile("data.away"));
    auto record = readProjectFiles();
    EXPECT_EQ(codeOf(record), fileNotFound);
    EXPECT_EQ(valueOf(record), folder.getChildFile("data.json").getFullPathName().toStdString())
        << "without a bundle, the missing file is named by its path";
    folder.getChildFile("data.away").moveFileTo(folder.getChildFile("data.json"));

    // The current documents are complete again here, so the unsupported-version code can only come
    // from config.json having been preferred over them. An empty object names no version.
    folder.getChildFile("config.json").replaceWithText("{}");
    EXPECT_EQ(codeOf(readProjectFiles()), fileVersionNotSupported)
        << "a folder holding config.json is an older project even beside the current files, read by its reader";
    folder.getChildFile("config.json").deleteFile();

    const auto oldData = folder.getChildFile("data.json").loadFileAsString();
    // A folder with a file in it takes the place of metadata.json. It cannot be overwritten by a
    // document, which makes this write fail while the folder around it stays writable.
    folder.getChildFile("metadata.json").deleteFile();
    folder.getChildFile("metadata.json/keep").create();
    EXPECT_EQ(codeOf(raisedBy([&] { writeProjectFiles(); })), fileWrite);
    EXPECT_EQ(folder.getChildFile("data.json").loadFileAsString(), oldData)
        << "data.json comes after metadata.json and is not written once that failed";
}

// Checks the saved bundle with independent tools before the handler unpacks it, so an error that
// packing and unpacking had in common would still show.
TEST_F(VxProjectFileHandlerTest, ABundleHoldsEveryFileStoredUnderItsRelativeNameAndUnpacksAsItWas)
{
    files().createWorkingDirectory();
    fillProject();
    writeProjectFiles();
    const auto folder = files().getWorkingDirectory();
    folder.getChildFile("sub").createDirectory();
    folder.getChildFile("sub/notes").replaceWithText("notes");
    const auto bundle = m_root.getChildFile("Night Drive.quorvin");
    // Starts outside the range a finished save reports, so that the value 1.0 below proves that
    // the save wrote to it.
    double progress = -1.0;

    files().saveProjectBundle(bundle, &progress);

    EXPECT_EQ(progress, 1.0);
    EXPECT_EQ(files().getProjectBundleFile(), bundle);
    const auto test = AudioTestFiles::runTool({"unzip", "-t", bundle.getFullPathName()});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    // Prints a line for each entry with its compression method and name. Method 0 is stored, so
    // sub/notes is expected as "0 sub/notes".
    const auto listing = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c",
         "import sys, zipfile\nfor i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.compress_type, i.filename)",
         bundle.getFullPathName()},
        false);
    std::vector<std::string> expected;
    for (const auto& name : relativeNamesBelow(folder))
        expected.push_back("0 " + name);
    std::vector<std::string> entries;
    for (const auto& line : juce::StringArray::fromLines(juce::String(listing.output).trim()))
        entries.push_back(line.toStdString());
    EXPECT_EQ(entries, expected) << "stored entries in the order of the folder listing";
    EXPECT_TRUE(m_log.contains("Save project: putting file to zip:notes"));
    EXPECT_TRUE(m_log.contains("Save project: End saving zipped project file: Success"));

    // Unpacking takes the documents; the files they name follow when they are read, and the rest stays packed.
    VxProjectFileHandler other;
    other.createWorkingDirectory();
    other.unzipProjectBundle(bundle);
    EXPECT_EQ(other.getProjectBundleFile(), bundle);
    EXPECT_THAT(relativeNamesBelow(other.getWorkingDirectory()),
                testing::UnorderedElementsAre("settings.json", "data.json", "metadata.json"));
    for (const auto& name : relativeNamesBelow(other.getWorkingDirectory()))
        EXPECT_EQ(AudioTestFiles::bytesOf(other.getWorkingDirectory().getChildFile(name)),
                  AudioTestFiles::bytesOf(folder.getChildFile(name)))
            << name;

    // The changed text can be in the bundle only if the second save wrote it there. That save gets
    // an empty target, so it has to use the path remembered from the first one.
    folder.getChildFile("sub/notes").replaceWithText("changed");
    files().saveProjectBundle(juce::File(), nullptr);
    const auto reread = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c", "import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read('sub/notes').decode())",
         bundle.getFullPathName()},
        false);
    EXPECT_EQ(juce::String(reread.output).trim(), "changed") << "an empty target saves to the stored bundle";
}

// Each case builds a bundle that would write outside the working folder, write a name twice, or
// cannot be read properly. Beside the error code, the test checks the disk: nothing may appear
// outside, and the working folder itself must be gone.
TEST_F(VxProjectFileHandlerTest, HostileBundlesAreRefusedAsCorruptBeforeAnythingIsWrittenAndLeaveNoWorkingFolder)
{
    // The file that "../e" would create, seen from a working folder, since working folders lie
    // directly in the temporary data folder.
    const auto outside = temporaryDataFolder().getChildFile("e");
    const auto canary = m_root.getChildFile("canary");
    canary.replaceWithText("alive");
    struct Case
    {
        const char* name;
        juce::String script;
        // Null when the bundle as a whole is refused: the error's value is then its path alone. If
        // one entry is at fault the value names it too, as in "<path> (data.json)".
        const char* damagedEntry = nullptr;
    };
    // In the symlink cases the upper 16 bits of external_attr hold a Unix file mode that marks a
    // link; the first adds an entry of the same name, which would be written through it. The name
    // that is not UTF-8 is patched in with the same length, so the offsets in the zip still hold.
    // In the broken data, bytes 300 to 339 lie within the compressed data: that begins at 30 + 9 =
    // 39, and 1000 random bytes hardly shrink.
    const Case cases[] = {
        {"parent", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.writestr('../e', 'x')"},
        {"absolute", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr(zipfile.ZipInfo('" +
                         canary.getFullPathName() + "'), 'x')"},
        {"backslash", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('a\\\\..\\\\..\\\\e', 'x')"},
        {"symlink", "z = zipfile.ZipFile(sys.argv[1], 'w')\ni = zipfile.ZipInfo('link')\ni.create_system = 3\n"
                    "i.external_attr = 0o120777 << 16\nz.writestr(i, '" +
                        canary.getFullPathName() + "')\nz.writestr('link', 'overwritten')"},
        {"lonely symlink", "z = zipfile.ZipFile(sys.argv[1], 'w')\ni = zipfile.ZipInfo('link')\n"
                           "i.create_system = 3\ni.external_attr = 0o120777 << 16\nz.writestr(i, '../../e')"},
        {"duplicate", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\n"
                      "z.writestr('data.json', '[]')"},
        {"name not UTF-8", "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\n"
                           "z.writestr('dXta/x', 'x')\nz.close()\n"
                           "b = open(sys.argv[1], 'rb').read().replace(b'dXta', b'd\\xd1ta')\n"
                           "open(sys.argv[1], 'wb').write(b)"},
        {"empty", "zipfile.ZipFile(sys.argv[1], 'w').close()"},
        {"not a zip", "open(sys.argv[1], 'w').write('plain text')"},
        {"broken data", "import os\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                        "z.writestr('data.json', os.urandom(1000) * 50)\nz.close()\n"
                        "b = bytearray(open(sys.argv[1], 'rb').read())\nb[300:340] = b'\\xff' * 40\n"
                        "open(sys.argv[1], 'wb').write(b)",
         "data.json"},
    };
    for (const auto& testCase : cases)
    {
        const auto bundle = pythonBundle(testCase.name, testCase.script);
        // A handler of its own for each case, because a refused bundle takes the working folder
        // with it and the next case has to start with one.
        VxProjectFileHandler handler;
        handler.createWorkingDirectory();
        const auto folder = handler.getWorkingDirectory();

        const auto record = raisedBy([&] { handler.unzipProjectBundle(bundle); });

        EXPECT_EQ(codeOf(record), fileCorrupt) << testCase.name;
        const auto named = testCase.damagedEntry == nullptr
                               ? bundle.getFullPathName()
                               : bundle.getFullPathName() + " (" + testCase.damagedEntry + ")";
        EXPECT_EQ(valueOf(record), named.toStdString()) << testCase.name;
        EXPECT_FALSE(folder.exists()) << testCase.name;
        EXPECT_EQ(handler.getWorkingDirectory(), juce::File()) << testCase.name;
        EXPECT_EQ(handler.getProjectBundleFile(), juce::File()) << testCase.name;
        EXPECT_FALSE(outside.exists()) << testCase.name;
        EXPECT_EQ(canary.loadFileAsString(), "alive") << testCase.name;
    }
    // A bundle that does not exist is reported as not found, which the user can tell from one that
    // is damaged.
    EXPECT_EQ(codeOf(raisedBy([&] { files().unzipProjectBundle(m_root.getChildFile("none.quorvin")); })),
              fileNotFound);
}

// Sizes that an entry declares are checked against what the bundle can hold and bound what is written: the
// unpacking runs in a child process that may write no file larger than 16 MB (the kernel ends it otherwise).
TEST_F(VxProjectFileHandlerTest, EntriesThatDeclareWrongSizesAreRefusedWithoutWritingMoreThanDeclared)
{
    // Sets the declared size of the only entry, in its local header and in the central directory.
    const auto largestDataDocument = VX::Data::VxProjectDocumentLimits::largestDataBytes();
    // The uncompressed size lies 22 bytes into a local header and 24 bytes into a central
    // directory record, as four bytes with the lowest first: 1000 becomes e8 03 00 00. Both places
    // get the same value, so the headers agree with each other and only the data contradicts them.
    // The script expects the variable size to be set before it.
    const juce::String declare = "b = bytearray(open(sys.argv[1], 'rb').read())\n"
                                 "for signature, offset in ((b'PK\\x03\\x04', 22), (b'PK\\x01\\x02', 24)):\n"
                                 "    at = b.index(signature) + offset\n"
                                 "    b[at:at + 4] = size.to_bytes(4, 'little')\n"
                                 "open(sys.argv[1], 'wb').write(b)\n";
    struct Case
    {
        const char* name;
        juce::String script;
        bool unpacks;
    };
    // The first case holds 64 MiB behind a declared 1000 bytes, so unpacking it in full would
    // break the 16 MiB limit. The stored one declares 6000 bytes for 5000. The padding entry is
    // stored and random, so the bundle stays large although its document shrinks, leaving the
    // document's bound as the reason to refuse. The last is honest, 8 MiB of zeros in a few
    // kilobytes, and guards against refusing a file just because it is densely compressed.
    const Case cases[] = {
        {"expands beyond what it declares",
         "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9)\n"
         "z.writestr('data.json', bytes(64 * 1024 * 1024))\nz.close()\nsize = 1000\n" + declare,
         false},
        {"declares more than it can hold",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', '{}')\nz.close()\nsize = 0xFFFFFF00\n" +
             declare,
         false},
        {"stored entry declaring more than its data",
         "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('data.json', 'x' * 5000)\nz.close()\nsize = 6000\n" +
             declare,
         false},
        {"a document declaring more than its bound, as much as it holds",
         "import os\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9)\n"
         "z.writestr('data.json', bytes(" + juce::String(largestDataDocument + 1) + "))\n"
         "z.writestr(zipfile.ZipInfo('padding.wav'), os.urandom(200000))\nz.close()",
         false},
        {"densely deflated as declared",
         "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9)\n"
         "z.writestr('data.json', bytes(8 * 1024 * 1024))\nz.close()",
         true},
    };
    for (const auto& testCase : cases)
    {
        const auto bundle = pythonBundle(testCase.name, testCase.script);
        // The limit on file size holds for a whole process and its hard part cannot normally be
        // raised again, so it is set in a child and the test process keeps its own.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // 16 MiB is above the 8 MiB that the good case writes and below the 64 MiB that the
            // first case would.
            const rlimit largestFile{16 * 1024 * 1024, 16 * 1024 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &largestFile);
            // The child reports through its exit status: 0 unpacked to full size, 1 refused as
            // corrupt with the folder gone, 2 refused in another way or with the folder left, 3 an
            // exception escaped, 4 unpacked to a wrong size. It leaves by _exit, which skips the
            // test's destructors and the framework's own exit work; those belong to the parent.
            int outcome = 3;
            try
            {
                VxProjectFileHandler handler;
                handler.createWorkingDirectory();
                const auto folder = handler.getWorkingDirectory();
                const auto record = raisedBy([&] { handler.unzipProjectBundle(bundle); });
                if (record == nullptr)
                    outcome = folder.getChildFile("data.json").getSize() == 8 * 1024 * 1024 ? 0 : 4;
                else
                    outcome = codeOf(record) == fileCorrupt && !folder.exists() ? 1 : 2;
            }
            catch (...)
            {
            }
            ::_exit(outcome);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child ended by a signal has no exit status to read. This is how a write beyond the
        // limit would show, so it is checked before the status is used.
        ASSERT_TRUE(WIFEXITED(status)) << testCase.name << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), testCase.unpacks ? 0 : 1) << testCase.name;
    }
}

// The old bundle can survive a kill because the save writes to another file in the same folder
// first. The test waits for that file to appear, kills the child at that moment and compares the
// old bundle byte by byte.
TEST_F(VxProjectFileHandlerTest, ASaveThatIsKilledLeavesTheOldBundleByteIdentical)
{
    files().createWorkingDirectory();
    fillProject();
    writeProjectFiles();
    const auto folder = files().getWorkingDirectory();
    // The bundle gets a folder to itself, so that counting the files there gives the bundle plus
    // the temporary files of its saves and nothing else.
    const auto target = m_root.getChildFile("bundles/Night Drive.quorvin");
    target.getParentDirectory().createDirectory();
    files().saveProjectBundle(target, nullptr);
    const auto oldBytes = AudioTestFiles::bytesOf(target);
    // Counts the bundle itself as well: 1 means a clean folder, 2 means that a temporary file lies
    // beside it.
    const auto leftovers = [&] { return target.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*").size(); };

    // A save killed while it writes.
    const auto big = folder.getChildFile("big");
    big.create();
    // Extends the empty file to 700 million bytes without writing them. Packing them takes long
    // enough for the parent to see the save under way and to kill it before it ends.
    std::filesystem::resize_file(big.getFullPathName().toStdString(), 700'000'000LL);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        try
        {
            files().saveProjectBundle(target, nullptr);
        }
        catch (...)
        {
        }
        ::_exit(0);
    }
    // Looks each millisecond for a second file in the folder and gives up after 20 seconds, so a
    // save that never creates one fails the check below and does not hang the test.
    const bool writing = Quorvin::Test::pollUntil([&] { return leftovers() > 1; }, std::chrono::seconds(20),
                                                  std::chrono::milliseconds(1));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(writing);
    // Tells a child that was killed from one that had finished by itself; in the latter case the
    // comparison of the bytes would prove nothing.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the save had already ended";
    EXPECT_EQ(AudioTestFiles::bytesOf(target), oldBytes);

    // The next save of the bundle removes what the killed one left.
    EXPECT_EQ(leftovers(), 2);
    // Without the large file the next save is short. The file that the kill left behind is still
    // there, so this save has to clear it away.
    big.deleteFile();
    files().saveProjectBundle(target, nullptr);
    EXPECT_EQ(leftovers(), 1);
    EXPECT_TRUE(m_log.contains("Save project: removed the leftover of an earlier save: "));
}

// The working folder is packed into the bundle and deleted when the project closes: a bundle saved inside it would
// be packed into itself and lost with it, as one in any folder the next start purges.
TEST_F(VxProjectFileHandlerTest, ABundleIsNeverSavedIntoTheFoldersThatHoldWorkingFolders)
{
    files().createWorkingDirectory();
    writeProjectFiles();
    const auto working = files().getWorkingDirectory();
    // Shaped like the name of a working folder, 32 hexadecimal digits, but belonging to another
    // handler than this one.
    const auto other = temporaryDataFolder().getChildFile("0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(other.createDirectory());
    const auto linkToWorking = m_root.getChildFile("link to working");
    // Two links from outside: one to the working folder itself, one to a file in it that does not
    // exist. Their paths look harmless as text, so a comparison of path names alone would let them
    // through.
    ASSERT_TRUE(working.createSymbolicLink(linkToWorking, true));
    const auto linkedBundle = m_root.getChildFile("Linked.quorvin");
    ASSERT_TRUE(working.getChildFile("Linked.quorvin").createSymbolicLink(linkedBundle, true));
    // Lists files and folders, sorted so that two listings compare equal whatever order the disk
    // gives. As folders count too, even an empty "sub" created for a refused target would show.
    const auto namesInWorking = [&] {
        std::vector<std::string> names;
        for (const auto& entry : working.findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                                        juce::File::FollowSymlinks::no))
            names.push_back(entry.getFileName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = namesInWorking();
    // The target is the path as the user would give it, the folder the one that the message must
    // name. For the links the two differ: the target is shown as given, the folder after following
    // the link.
    const struct
    {
        const char* name;
        juce::File target;
        juce::File folder;
    } cases[] = {
        {"in the working folder", working.getChildFile("Album.quorvin"), working},
        {"below it", working.getChildFile("sub/Album.quorvin"), working},
        {"through a link to it", linkToWorking.getChildFile("Album.quorvin"), working},
        {"a link into it", linkedBundle, working},
        {"in another working folder", other.getChildFile("Album.quorvin"), other},
        {"in the temporary data folder", temporaryDataFolder().getChildFile("Album.quorvin"), temporaryDataFolder()},
    };
    for (const auto& testCase : cases)
    {
        const auto record = raisedBy([&] { files().saveProjectBundle(testCase.target, nullptr); });

        ASSERT_EQ(codeOf(record), 54) << testCase.name;
        EXPECT_EQ(valueOf(record), testCase.target.getFullPathName().toStdString()) << testCase.name;
        EXPECT_EQ(record->getPublicText(),
                  "Error writing file: " + testCase.target.getFullPathName().toStdString() +
                      "\nThis folder holds Quorvin's temporary project files and is deleted with them: " +
                      testCase.folder.getFullPathName().toStdString() + "\nChoose another folder.")
            << testCase.name;
        EXPECT_EQ(namesInWorking(), before) << testCase.name;
        EXPECT_FALSE(testCase.target.existsAsFile()) << testCase.name;
        // A refused target must not be remembered as the project's bundle, or a later save without
        // a target would go there.
        EXPECT_EQ(files().getProjectBundleFile(), juce::File()) << testCase.name;
    }
    EXPECT_FALSE(temporaryDataFolder().getChildFile("Album.quorvin").exists());
    EXPECT_EQ(other.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    const auto elsewhere = m_root.getChildFile("Album.quorvin");
    // The same handler then saves to an ordinary folder, which shows that the refusals left it
    // usable and that an accepted target is remembered.
    files().saveProjectBundle(elsewhere, nullptr);
    EXPECT_EQ(files().getProjectBundleFile(), elsewhere);
}

// Fills the bundle's folder with files whose names are close to those of a temporary file and
// saves once. Leftovers of this bundle must go, and files that merely resemble them must stay.
TEST_F(VxProjectFileHandlerTest, ASaveRemovesOnlyLeftoversOfSavesOfThatBundle)
{
    files().createWorkingDirectory();
    fillProject();
    writeProjectFiles();
    const auto folder = m_root.getChildFile("bundles");
    folder.createDirectory();
    const auto target = folder.getChildFile("Side 2.quorvin");
    // True marks a name that the save must delete. The names that go consist of a dot, the
    // bundle's name, "_temp", lower-case hexadecimal digits, perhaps an underscore and a number,
    // and the bundle's extension. So "_temp12_2" goes, while a name without digits, with "zz", in
    // capitals, with another ending or of another bundle stays.
    const std::vector<std::pair<const char*, bool>> names{
        {".Side 2_temp1a2b3c4d.quorvin", true},
        {".Side 2_temp7.quorvin", true},
        {".Side 2_temp12_2.quorvin", true},
        {".Side 2_tempff3.quorvin", true},
        {".Side 2_temp.quorvin", false},
        {".Side 2_temp_2.quorvin", false},
        {".Side 2_temp12zz.quorvin", false},
        {".Side 2_tempABC.quorvin", false},
        {".Side 2_temp12.quorvin.bak", false},
        {".Side 2_temp12.zip", false},
        {"Side 2_temp12.quorvin", false},
        {".Side 3_temp12.quorvin", false},
        {".Other_temp12.quorvin", false},
        {"Side 2.quorvin.txt", false},
    };
    for (const auto& [name, leftover] : names)
        folder.getChildFile(name).replaceWithText("earlier");
    const auto elsewhere = m_root.getChildFile("elsewhere");
    elsewhere.replaceWithText("keep");
    // Its name fits the pattern exactly, so being a link is the one thing that keeps it from being
    // deleted.
    ASSERT_TRUE(elsewhere.createSymbolicLink(folder.getChildFile(".Side 2_temp99.quorvin"), true));

    files().saveProjectBundle(target, nullptr);

    for (const auto& [name, leftover] : names)
        EXPECT_EQ(folder.getChildFile(name).exists(), !leftover) << name;
    EXPECT_TRUE(folder.getChildFile(".Side 2_temp99.quorvin").isSymbolicLink()) << "a link is none of ours";
    EXPECT_EQ(elsewhere.loadFileAsString(), "keep");
    EXPECT_TRUE(juce::ZipFile(target).getNumEntries() > 0);
}

// Puts a recording document in place of the real one, to look from within at the state in which
// the handler calls it: which lock is held, which change information is current and whether the
// old file is still there.
TEST_F(VxProjectFileHandlerTest, TheApplicationSettingsFileIsReadUnderTheWriteLockAndItsFailuresAreNotAnnounced)
{
    // Filled by the document and read by the test. It lies outside the document because the
    // handler takes ownership of that, and the test has no access to it afterwards.
    struct Seen
    {
        int changeInfo = 0;
        AccessType lock = AccessType::Unknown;
        bool existedWhenWritten = false;
        int writes = 0;
    };
    class RecordingDocument : public VX::FileHandling::VxIApplicationSettingsDocument
    {
    public:
        explicit RecordingDocument(Seen& seen) : m_seen(seen) {}
        void read(const juce::File& file, VX::Data::VxApplicationSettings& settings) const override
        {
            // Both values belong to the surroundings of the call and are gone when it returns, so
            // they have to be captured here.
            m_seen.changeInfo = static_cast<int>(VX::Data::VxNotificationChangeInfo::getCurrent());
            m_seen.lock = VxProjectDataLock::getCurrentAccessType();
            // Throws an exception that is not one of the application's own errors, to see the
            // handler turn it into a proper record.
            if (file.loadFileAsString() == "unreadable")
                throw std::runtime_error("unreadable settings");
            settings.m_general.m_studio_info.set(file.loadFileAsString().toStdString(),
                                                 Ostrel::Typewrapper::NotificationOptions::None,
                                                 Ostrel::Typewrapper::ChangeOrigin::Setter);
        }
        void write(const juce::File& file, const VX::Data::VxApplicationSettings&) const override
        {
            // Looked at before the file is replaced, to find out whether the handler removes the
            // old file before it calls the document.
            m_seen.existedWhenWritten = file.existsAsFile();
            ++m_seen.writes;
            file.replaceWithText("written");
        }

    private:
        Seen& m_seen;
    };
    Seen seen;
    files().setApplicationSettingsDocument(std::make_unique<RecordingDocument>(seen));
    std::vector<std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>> announced;
    // The announcer is set for the whole process and this one refers to local variables of the
    // test. It therefore has to be taken out before the test ends, as is done below; the checks
    // between are non-fatal ones, so that they do not skip it.
    VX::ErrorHandling::VxErrorHandler::setAnnouncer(
        [&](auto, std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> record) { announced.push_back(record); });
    const auto settingsFile = userDataFolder().getChildFile("app_settings.json");
    // Reading rethrows its failures to the caller's scope, whose catch handler sees the record.
    const auto readInScope = [&] {
        std::shared_ptr<VX::ErrorHandling::VxErrorData_Base> caught;
        VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&] { files().readApplicationSettingsFile(); },
            [&](VX::ErrorHandling::CatchData& data) {
                // A raised error travels as the VxError that carries its record.
                const auto* raised = std::any_cast<VX::ErrorHandling::VxError>(&data.m_exception);
                caught = raised != nullptr ? raised->getErrorData() : data.m_error_data;
            },
            VX::ErrorHandling::defaultFinallyInvocationData);
        return caught;
    };

    // There is no settings file yet, and a missing one raises the code that a failed reading of
    // the defaults has, not file-not-found.
    auto record = raisedBy([&] { files().readApplicationSettingsFile(); });
    EXPECT_EQ(codeOf(record), 153);

    settingsFile.replaceWithText("Studio B");
    EXPECT_EQ(readInScope(), nullptr);
    EXPECT_EQ(m_handler->m_application_settings.m_general.m_studio_info.get(), "Studio B");
    EXPECT_EQ(seen.changeInfo, 257);
    EXPECT_EQ(seen.lock, AccessType::Write);

    settingsFile.replaceWithText("unreadable");
    record = readInScope();
    EXPECT_EQ(codeOf(record), static_cast<int>(VX::ErrorHandling::ErrorCode::Project::ReadingDefaultProjectFailed));
    EXPECT_EQ(record->getFlags() & VX::ErrorHandling::VxErrorData_Base::Announce, 0u);

    // On the message thread the lock is only tried: another holder is no reading failure (which would put the
    // defaults in the file's place), and nothing is read until the caller tries again.
    settingsFile.replaceWithText("Studio C");
    // The two promises set the order between the threads: the main thread goes on when the holder
    // has the lock, and the holder keeps it until it is told to let go. The read in between thus
    // meets a lock that is taken for certain.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    // Starts as true, so that the false expected below must have been returned by the call. The
    // lambda assigns it, as raisedBy itself hands back just the error record.
    bool read = true;
    record = raisedBy([&] { read = files().readApplicationSettingsFile(); });
    release.set_value();
    holder.join();
    EXPECT_EQ(record, nullptr) << describe(record);
    EXPECT_FALSE(read);
    // The value of the earlier read is still there and "Studio C" is still in the file: neither
    // side was changed by the attempt.
    EXPECT_EQ(m_handler->m_application_settings.m_general.m_studio_info.get(), "Studio B");
    EXPECT_EQ(settingsFile.loadFileAsString(), "Studio C");

    for (const auto& each : announced)
        ADD_FAILURE() << "announced: " << each->getErrorCodeName();
    VX::ErrorHandling::VxErrorHandler::setAnnouncer({});

    {
        // Writing is done under a read lock, as it changes the file but not the settings. The lock
        // is made without being taken, so that tryLock can ask for it without waiting.
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(AccessType::Read));
        files().writeApplicationSettingsFile();
    }
    EXPECT_EQ(seen.writes, 1);
    EXPECT_TRUE(seen.existedWhenWritten) << "the old file stays until the document replaces it";
    EXPECT_EQ(settingsFile.loadFileAsString(), "written");
}

// No document is set in this test, so the handler uses the one it has from the start. The value
// goes to the file and back.
TEST_F(VxProjectFileHandlerTest, TheApplicationSettingsAreStoredAsTheJsonDocumentUnlessAnotherIsGiven)
{
    const auto settingsFile = userDataFolder().getChildFile("app_settings.json");
    // The quotes in the name have to be escaped in JSON, so the round trip also checks that they
    // come back as they were.
    m_handler->m_application_settings.m_general.m_studio_info.set(
        "Studio \"J\"", Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    {
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        ASSERT_TRUE(lock.tryLock(AccessType::Read));
        files().writeApplicationSettingsFile();
    }
    const auto written = juce::JSON::parse(settingsFile);
    ASSERT_TRUE(written.isObject()) << settingsFile.loadFileAsString();
    EXPECT_TRUE(written.hasProperty("application_settings"));

    // Emptied before reading, so that the name found afterwards must come from the file.
    m_handler->m_application_settings.m_general.m_studio_info.set(
        "", Ostrel::Typewrapper::NotificationOptions::None, Ostrel::Typewrapper::ChangeOrigin::Setter);
    files().readApplicationSettingsFile();
    EXPECT_EQ(m_handler->m_application_settings.m_general.m_studio_info.get(), "Studio \"J\"");
}

// Reading an older project also converts its folder: config.json disappears and the three current
// documents take its place. Since config.json would be preferred if it were still there, its
// removal is what makes the second read take the current path.
TEST_F(VxProjectFileHandlerTest, AnOlderProjectIsReadByItsReaderAndTheFolderThenHoldsTheCurrentFormatOnly)
{
    files().createWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    Quorvin::Test::writeJsonByPython(folder.getChildFile("config.json"),
                                     "{'ProjectVersion': '1.1.0', 'ProjectMetadata': {'ProjectMetadataTitle': 'Live', "
                                     "'ProjectMetadataSampleRate': 48000}, 'ProjectSettings': {}, 'ProjectSides': []}");

    const auto record = readProjectFiles();
    ASSERT_EQ(record, nullptr) << describe(record);
    EXPECT_EQ(m_handler->m_project.getMetadata().m_project_title.get(), "Live");
    EXPECT_FALSE(folder.getChildFile("config.json").exists());
    EXPECT_THAT(relativeNamesBelow(folder), testing::IsSupersetOf({"settings.json", "metadata.json", "data.json"}));

    // The title is changed in memory and not written, so the second read has to replace it with
    // the one that the conversion stored.
    m_handler->m_project.getMetadata().m_project_title.set("changed", Ostrel::Typewrapper::NotificationOptions::None,
                                                          Ostrel::Typewrapper::ChangeOrigin::Setter);
    EXPECT_EQ(readProjectFiles(), nullptr);
    EXPECT_EQ(m_handler->m_project.getMetadata().m_project_title.get(), "Live") << "read back in the current format";
}

namespace
{
// Python helpers over a saved bundle (argv[1]), writing the changed bundle to argv[2]; argv[3] names the
// master file of the first track.
const juce::String bundleSurgery = R"(import sys, zipfile
src, dst, audio = sys.argv[1], sys.argv[2], sys.argv[3]
b = bytearray(open(src, 'rb').read())
def data_at(name):
    o = zipfile.ZipFile(src).getinfo(name).header_offset
    return o + 30 + int.from_bytes(b[o + 26:o + 28], 'little') + int.from_bytes(b[o + 28:o + 30], 'little')
def directory_record_of(name):
    at = b.index(b'PK\x01\x02')
    while b[at + 46:at + 46 + int.from_bytes(b[at + 28:at + 30], 'little')] != name.encode():
        at = b.index(b'PK\x01\x02', at + 4)
    return at
def flip(at):
    b[at] ^= 0x55
    open(dst, 'wb').write(b)
def rezip(change, compression=zipfile.ZIP_STORED):
    z = zipfile.ZipFile(src)
    out = zipfile.ZipFile(dst, 'w', compression)
    for name in z.namelist():
        data = change(name, z.read(name))
        if data is not None:
            out.writestr(name, data)
    out.close()
)";
} // namespace

// The damage is found by different checks, of the zip's checksums, of the documents' content or of
// the audio, yet the user must see one form: the bundle's path with the part at fault in brackets.
// Audio is named by side and track, as the random file name would tell nobody anything.
TEST_F(VxProjectFileHandlerTest, DamagedBundlesAreRefusedAsCorruptNamingTheBundleAndWhatInItIsDamaged)
{
    const auto original = saveFilledProject();
    const auto& saved = original.bundle;
    const auto& audio = original.firstMasterFile;
    const auto bundle = m_root.getChildFile("Damaged.quorvin");
    const auto inBundle = [&](const juce::String& part) {
        return (bundle.getFullPathName() + " (" + part + ")").toStdString();
    };

    struct Case
    {
        const char* name;
        juce::String script;
        int code;
        std::string value;
    };
    // The cases go in pairs where possible. A flipped byte with a stale checksum is caught by the
    // zip's check, and the same with a fresh checksum must be caught by the parser. Offset 16 in a
    // directory record is its copy of the checksum, so there the data is intact and the two copies
    // disagree. The title of 65,537 characters is one beyond 64 KiB.
    const Case cases[] = {
        {"byte flipped in an audio entry", "flip(data_at(audio) + 100)", fileCorrupt,
         inBundle("side A, track \"Track 0\"")},
        {"checksum of an audio entry wrong in the central directory only", "flip(directory_record_of(audio) + 16)",
         fileCorrupt, inBundle("side A, track \"Track 0\"")},
        {"byte flipped in a JSON entry", "flip(data_at('data.json') + 5)", fileCorrupt, inBundle("data.json")},
        {"checksum wrong in the central directory only", "flip(directory_record_of('metadata.json') + 16)",
         fileCorrupt, inBundle("metadata.json")},
        {"JSON entry truncated, checksum right",
         "rezip(lambda name, data: data[:len(data) // 2] if name == 'settings.json' else data)", fileCorrupt,
         inBundle("settings.json")},
        {"JSON entry with a flipped byte, checksum right",
         "rezip(lambda name, data: bytes([data[0] ^ 0x55]) + data[1:] if name == 'data.json' else data)",
         fileCorrupt, inBundle("data.json")},
        {"audio entry missing", "rezip(lambda name, data: None if name == audio else data)", fileNotFound,
         inBundle("side A, track \"Track 0\"")},
        {"audio entry truncated, checksum right",
         "rezip(lambda name, data: data[:len(data) // 2] if name == audio else data)", fileCorrupt,
         inBundle("side A, track \"Track 0\"")},
        {"data.json missing", "rezip(lambda name, data: None if name == 'data.json' else data)", fileNotFound,
         inBundle("data.json")},
        {"metadata.json missing", "rezip(lambda name, data: None if name == 'metadata.json' else data)",
         fileNotFound, inBundle("metadata.json")},
        {"a folder named settings.json",
         "rezip(lambda name, data: None if name == 'settings.json' else data)\n"
         "z = zipfile.ZipFile(dst, 'a')\nz.writestr('settings.json/', '')\nz.writestr('settings.json/x', 'x')",
         fileNotFound, inBundle("settings.json")},
        {"a document declaring more than its bound",
         "import os\nrezip(lambda name, data: bytes("
             + juce::String(VX::Data::VxProjectDocumentLimits::largestDataBytes() + 1)
             + ") if name == 'data.json' else "
         "data + os.urandom(200000) if name == audio else data, zipfile.ZIP_DEFLATED)",
         fileCorrupt, inBundle("data.json")},
        {"an older project that is no JSON",
         "rezip(lambda name, data: data)\nzipfile.ZipFile(dst, 'a').writestr('config.json', 'no JSON')",
         projectParsingFailed, inBundle("config.json")},
        {"an older project whose title is longer than 64 KiB",
         "rezip(lambda name, data: data)\nzipfile.ZipFile(dst, 'a').writestr('config.json', "
         "'{\"ProjectVersion\": \"1.1.0\", \"ProjectMetadata\": {\"ProjectMetadataTitle\": \"' + 'x' * 65537 + "
         "'\", \"ProjectMetadataSampleRate\": 48000}, \"ProjectSettings\": {}, \"ProjectSides\": []}')",
         fileCorrupt, inBundle("config.json")},
        // JSON that is no older project is refused as corrupt, never as a text that is no JSON.
        {"an older project nested 100,000 levels deep",
         "rezip(lambda name, data: data)\nzipfile.ZipFile(dst, 'a').writestr('config.json', "
         "'{\"ProjectVersion\": \"1.1.0\", \"Deep\": ' + '[' * 100000 + ']' * 100000 + '}')",
         fileCorrupt, inBundle("config.json")},
        {"an older project whose sides are an object",
         "rezip(lambda name, data: data)\nzipfile.ZipFile(dst, 'a').writestr('config.json', "
         "'{\"ProjectVersion\": \"1.1.0\", \"ProjectMetadata\": {}, \"ProjectSettings\": {}, "
         "\"ProjectSides\": {\"a\": 1}}')",
         fileCorrupt, inBundle("config.json")},
    };
    for (const auto& testCase : cases)
    {
        // Removes the previous case's bundle, so that a script that writes nothing cannot have its
        // case judged by an old file.
        bundle.deleteFile();
        const auto result = AudioTestFiles::runTool({"/usr/bin/python3", "-c", bundleSurgery + testCase.script,
                                                     saved.getFullPathName(), bundle.getFullPathName(), audio});
        ASSERT_EQ(result.exitCode, 0) << testCase.name << ": " << result.output;
        // The refusal in the case before has taken the working folder away; this provides a new
        // one for unpacking.
        files().resetWorkingDirectory();
        const auto folder = files().getWorkingDirectory();

        // A bundle may pass unpacking and fail when it is read. Either record is accepted here,
        // and reading is left out after a failed unpacking because there is no folder left to read
        // from.
        auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
        if (record == nullptr)
            record = readProjectFiles();

        EXPECT_EQ(codeOf(record), testCase.code) << testCase.name << ": " << describe(record);
        EXPECT_EQ(valueOf(record), testCase.value) << testCase.name;
        // Holds for refusals in reading as well: by then the folder existed and held documents,
        // and the bundle had been accepted as the project's own.
        EXPECT_FALSE(folder.exists()) << testCase.name << ": nothing of a refused bundle is kept";
        EXPECT_EQ(files().getProjectBundleFile(), juce::File()) << testCase.name;
    }
}

// A project whose documents hold a number that crashed the parser on open (a zero written with many fraction digits
// and a far negative exponent, and one whose exponent sum overflowed) opens where its item takes zero; one holding
// a number beyond the range of a double is refused as corrupt, naming the bundle and the document.
TEST_F(VxProjectFileHandlerTest, BundlesWhoseDocumentsHoldCraftedNumbersOpenOrAreRefusedAsCorrupt)
{
    const auto original = saveFilledProject();
    const auto& saved = original.bundle;
    const auto& audio = original.firstMasterFile;
    const auto bundle = m_root.getChildFile("Crafted.quorvin");

    // One number in each of the three documents, so the parsing of each is put to the test. With
    // three numbers apiece this makes nine bundles.
    const std::pair<const char*, const char*> numbersIn[] = {
        {"settings.json", "InputSensitivity"}, {"metadata.json", "SampleRate"}, {"data.json", "UsedCapacity"}};
    // The flag tells whether the number itself must be refused. The first two are zero whatever
    // their exponent says; 1e400 is beyond the largest double, about 1.8e308.
    const std::pair<const char*, bool> numbers[] = {{"0.000000000000000000000000e-325", false},
                                                    {"0.0000000000000000000001e-2147483630", false},
                                                    {"1e400", true}};
    for (const auto& [entry, key] : numbersIn)
        for (const auto& [number, refused] : numbers)
        {
            SCOPED_TRACE(std::string(entry) + " " + number);
            bundle.deleteFile();
            // Replaces the first value that follows the key, up to the next comma, brace or line
            // end, and leaves the rest of the document alone.
            const auto script = juce::String("import re\n") + "rezip(lambda name, data: re.sub(rb'\"" + key
                                + "\": [^,\\n}]+', b'\"" + key + "\": " + number + "', data, count=1) if name == '"
                                + entry + "' else data)";
            const auto result = AudioTestFiles::runTool({"/usr/bin/python3", "-c", bundleSurgery + script,
                                                         saved.getFullPathName(), bundle.getFullPathName(), audio});
            ASSERT_EQ(result.exitCode, 0) << result.output;
            files().resetWorkingDirectory();
            auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
            ASSERT_EQ(record, nullptr) << describe(record);
            // Makes sure that the number did get into the document. If the key were renamed, the
            // pattern would match nothing and the cases that should open would pass without
            // testing anything.
            ASSERT_TRUE(files().getWorkingDirectory().getChildFile(entry).loadFileAsString().contains(number));

            record = readProjectFiles();
            // The numbers read as zero, which is no sample rate.
            if (refused || std::string(key) == "SampleRate")
            {
                EXPECT_EQ(codeOf(record), fileCorrupt) << describe(record);
                EXPECT_EQ(valueOf(record), (bundle.getFullPathName() + " (" + entry + ")").toStdString());
            }
            else
                EXPECT_EQ(record, nullptr) << describe(record);
        }
}

// A title holding a lone surrogate, escaped in a bundle or as bytes in an older project, was saved as invalid
// UTF-8, and the saved bundle was then refused as corrupt: it is read as U+FFFD and the project opens again as saved.
TEST_F(VxProjectFileHandlerTest, ATitleWithALoneSurrogateIsReadAsAReplacementAndTheSavedBundleOpensAgain)
{
    // U+FFFD, the replacement character, in its three bytes of UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    const auto original = saveFilledProject();
    const auto crafted = m_root.getChildFile("Surrogate.quorvin");
    const auto result = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c",
         bundleSurgery + "rezip(lambda name, data: data.replace(b'\"Night Drive\"', b'\"\\\\udc00 Night Drive\"'))",
         original.bundle.getFullPathName(), crafted.getFullPathName(), original.firstMasterFile});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const auto title = [this] { return m_handler->m_project.getMetadata().m_project_title.get(); };
    // Opens a bundle the whole way, with a new folder, unpacking and reading, and gives back the
    // first failure or null.
    const auto open = [&](const juce::File& bundle) {
        files().resetWorkingDirectory();
        auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
        return record != nullptr ? record : readProjectFiles();
    };
    auto record = open(crafted);
    ASSERT_EQ(record, nullptr) << describe(record);
    EXPECT_EQ(title(), replacement + " Night Drive");

    writeProjectFiles();
    const auto resaved = m_root.getChildFile("Resaved.quorvin");
    files().saveProjectBundle(resaved, nullptr);
    // Python's decoder raises an exception on invalid UTF-8, and the tool then ends with a code
    // other than 0. This judges the saved documents by a reader other than the project's own.
    const auto strict = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c",
         "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
         "[z.read(n).decode('utf-8') for n in z.namelist() if n.endswith('.json')]",
         resaved.getFullPathName()});
    EXPECT_EQ(strict.exitCode, 0) << "every saved document is strict UTF-8: " << strict.output;
    // Another title is put in place directly, so that the reopened bundle has to bring the right
    // one back.
    m_handler->m_project.getMetadata().m_project_title.valueAccessor() = "other";
    record = open(resaved);
    ASSERT_EQ(record, nullptr) << describe(record);
    EXPECT_EQ(title(), replacement + " Night Drive");

    files().resetWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    // The bytes ED A0 80 would be U+D800 if surrogates were allowed in UTF-8. They are not, so
    // each of the three bytes is replaced by itself and the title ends in three replacement
    // characters, not one. The file is written as raw bytes to keep them as they are.
    const std::string legacy = "{\"ProjectVersion\": \"1.1.0\", \"ProjectMetadata\": {\"ProjectMetadataTitle\": "
                               "\"Live \xED\xA0\x80\", \"ProjectMetadataSampleRate\": 48000}, "
                               "\"ProjectSettings\": {}, \"ProjectSides\": []}";
    ASSERT_TRUE(folder.getChildFile("config.json").replaceWithData(legacy.data(), legacy.size()));
    record = readProjectFiles();
    ASSERT_EQ(record, nullptr) << describe(record);
    EXPECT_EQ(title(), "Live " + replacement + replacement + replacement);
}

// A master file is named by every track that plays it; a document that names none, or cannot be read, names
// nothing, and the entry keeps its own name.
TEST_F(VxProjectFileHandlerTest, AMasterFileIsNamedByTheTracksThatPlayIt)
{
    VX::Data::VxSideList sides(2);
    sides[0].addTrack(VX::Data::VxTrack("a.wav", "Intro", 0, 1));
    sides[0].addTrack(VX::Data::VxTrack("b.wav", "Theme", 0, 1));
    sides[1].addTrack(VX::Data::VxTrack("a.wav", "Reprise", 0, 1));
    // The second side gets its label here; the first is expected to be called A without one being
    // set.
    sides[1].getMetadata().m_side_label.valueAccessor() = "B";
    // The first file is played on both sides, so its name lists both tracks in the order of the
    // sides, joined by a semicolon. For a file that no track plays the answer is empty.
    const std::pair<const char*, const char*> cases[] = {
        {"a.wav", "side A, track \"Intro\"; side B, track \"Reprise\""},
        {"b.wav", "side A, track \"Theme\""},
        {"c.wav", ""},
        {"data.json", ""},
    };
    for (const auto& [masterFile, named] : cases)
        EXPECT_EQ(VX::FileHandling::VxBundlePartName::ofMasterFile(sides, masterFile), named) << masterFile;
}

// The bundles hold the same files but differ in how they are zipped: stored or deflated, with
// Zip64 records, or with sizes that come after the data. This is the counterpart of the tests that
// refuse bundles, guarding against checks that are too strict.
TEST_F(VxProjectFileHandlerTest, IntactBundlesLoadAlsoWhenZippedAgainByOtherTools)
{
    const auto original = saveFilledProject();
    const auto& saved = original.bundle;
    const auto& audio = original.firstMasterFile;
    const auto unpacked = m_root.getChildFile("unpacked");
    ASSERT_EQ(AudioTestFiles::runTool({"unzip", "-q", saved.getFullPathName(), "-d", unpacked.getFullPathName()}).exitCode,
              0);
    // The option -j drops the folders from the names, so the entries are called "data.json" and
    // not by their path on disk. Without it the bundle would not have its documents where the
    // handler looks for them.
    const auto zipped = [&](const juce::String& name, const char* level) {
        const auto bundle = m_root.getChildFile(name + ".quorvin");
        juce::StringArray arguments{"zip", "-q", "-j", level, bundle.getFullPathName()};
        for (const auto& file : unpacked.findChildFiles(juce::File::findFiles, false))
            arguments.add(file.getFullPathName());
        EXPECT_EQ(AudioTestFiles::runTool(arguments).exitCode, 0) << name;
        return bundle;
    };
    const auto python = [&](const juce::String& name, const juce::String& script) {
        const auto bundle = m_root.getChildFile(name + ".quorvin");
        const auto result = AudioTestFiles::runTool({"/usr/bin/python3", "-c", bundleSurgery + script,
                                                     saved.getFullPathName(), bundle.getFullPathName(), audio});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return bundle;
    };
    // Written to a stream that cannot seek, each entry's checksum and sizes follow its data.
    const juce::String streamed = "class Unseekable:\n"
                                  "    def __init__(self, f): self.f = f\n"
                                  "    def write(self, data): return self.f.write(data)\n"
                                  "    def flush(self): self.f.flush()\n"
                                  "z = zipfile.ZipFile(src)\n"
                                  "out = zipfile.ZipFile(Unseekable(open(dst, 'wb')), 'w', zipfile.ZIP_DEFLATED)\n"
                                  "for name in z.namelist(): out.writestr(name, z.read(name))\n"
                                  "out.close()";
    const juce::File bundles[] = {
        saved,
        zipped("zip stored", "-0"),
        zipped("zip deflated", "-9"),
        zipped("zip with Zip64 records", "-fz"),
        python("python stored", "rezip(lambda name, data: data)"),
        python("python deflated", "rezip(lambda name, data: data, zipfile.ZIP_DEFLATED)"),
        python("python streamed", streamed),
    };
    for (const auto& bundle : bundles)
    {
        files().resetWorkingDirectory();
        // Clears the project of the bundle before, so that the two sides and the 301 samples
        // checked below must come from this one.
        m_handler->m_project.clear();
        auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
        if (record == nullptr)
            record = readProjectFiles();
        EXPECT_EQ(record, nullptr) << bundle.getFileName() << ": " << describe(record);
        ASSERT_EQ(m_handler->m_project.getSideCount(), 2) << bundle.getFileName();
        EXPECT_EQ(m_handler->m_project.getSideRefConst(1).getTracks()[0].getMasterAudio().getNumSamples(), 301)
            << bundle.getFileName();
    }
}

namespace
{
// Each entry of a bundle by name, with the bytes it unpacks to.
std::map<std::string, juce::int64> entriesOf(const juce::File& bundle)
{
    // As a map, two bundles compare equal when names and sizes agree, whatever the order of their
    // entries.
    std::map<std::string, juce::int64> entries;
    juce::ZipFile zip(bundle);
    for (int index = 0; index < zip.getNumEntries(); ++index)
        entries[zip.getEntry(index)->filename.toStdString()] = zip.getEntry(index)->uncompressedSize;
    return entries;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    // The steady clock is not moved by changes of the system time. The tests print these durations
    // and do not compare them with a limit, so a slow machine does not fail them.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// Bundles that hold more than the project they carry: entries no document names are left in the bundle and the
// project saves back to a bundle of its own entries and size; a master file that inflates beyond what its tracks
// play is refused before it is unpacked. A master file stored whole, as Quorvin stores it, opens however long.
TEST_F(VxProjectFileHandlerTest, OnlyWhatTheProjectPlaysIsUnpackedAndSavedAgain)
{
    const auto original = saveFilledProject();
    const auto bundle = m_root.getChildFile("Crafted.quorvin");
    const auto inBundle = [&](const juce::String& part) {
        return (bundle.getFullPathName() + " (" + part + ")").toStdString();
    };
    // A code of 0 stands for a bundle that must open; value and reason are then left empty and not
    // looked at.
    struct Case
    {
        const char* name;
        juce::String script;
        int code = 0;
        std::string value;
        std::string reason;
    };
    // The count of entries in a zip's plain end record has 16 bits, hence 65,535. The script tops
    // the bundle up to it: if five entries are there, 65,530 empty ones are added. The last two
    // cases both lengthen a master file with zeros. The one stored whole opens; the deflated one,
    // whose 32 MiB take little room in the bundle, is refused.
    const Case cases[] = {
        {"an entry no document names, 32 MiB of zeros deflated",
         "rezip(lambda name, data: data)\n"
         "zipfile.ZipFile(dst, 'a', zipfile.ZIP_DEFLATED).writestr('extra.bin', bytes(32 << 20))"},
        {"documents no project reads", "rezip(lambda name, data: data)\nz = zipfile.ZipFile(dst, 'a')\n"
                                       "z.writestr('notes.json', '{}')\nz.writestr('sub/data.json', '{}')"},
        {"65,535 entries, the most a bundle holds",
         "rezip(lambda name, data: data)\nz = zipfile.ZipFile(dst, 'a')\n"
         "for i in range(65535 - len(z.namelist())): z.writestr('e%d' % i, b'')"},
        {"a master file stored with 2 MiB of zeros after its samples",
         "rezip(lambda name, data: data + bytes(2 << 20) if name == audio else data)"},
        {"a master file deflated with 32 MiB of zeros after its samples",
         "rezip(lambda name, data: data + bytes(32 << 20) if name == audio else data, zipfile.ZIP_DEFLATED)",
         fileCorrupt, inBundle("side A, track \"Track 0\""), "the master file is larger than its tracks need"},
    };
    const auto originalEntries = entriesOf(original.bundle);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        bundle.deleteFile();
        const auto result = AudioTestFiles::runTool({"/usr/bin/python3", "-c", bundleSurgery + testCase.script,
                                                     original.bundle.getFullPathName(), bundle.getFullPathName(),
                                                     original.firstMasterFile});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        files().resetWorkingDirectory();
        m_handler->m_project.clear();
        const auto folder = files().getWorkingDirectory();
        const auto started = std::chrono::steady_clock::now();

        auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
        if (record == nullptr)
            record = readProjectFiles();

        std::cout << testCase.name << ": " << secondsSince(started) << " s\n";
        if (testCase.code != 0)
        {
            EXPECT_EQ(codeOf(record), testCase.code) << describe(record);
            EXPECT_EQ(valueOf(record), testCase.value);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->getAdditionalText(), testCase.reason);
            EXPECT_FALSE(folder.exists());
            // A refused bundle leaves neither a project nor a folder, so there is nothing to save
            // back.
            continue;
        }
        ASSERT_EQ(record, nullptr) << describe(record);
        ASSERT_EQ(m_handler->m_project.getSideCount(), 2);
        EXPECT_EQ(m_handler->m_project.getSideRefConst(0).getTracks()[0].getMasterAudio().getNumSamples(), 300);
        std::vector<std::string> unpacked = relativeNamesBelow(folder);
        std::vector<std::string> played;
        // The names in the untouched bundle are what the project needs. The working folder must
        // hold these and nothing that the script added.
        for (const auto& entry : originalEntries)
            played.push_back(entry.first);
        EXPECT_THAT(unpacked, testing::UnorderedElementsAreArray(played));

        // Saved back, and once more from the bundle saved: the entries the crafted bundle plays, as it holds them.
        auto expected = entriesOf(bundle);
        // Takes the crafted bundle's own sizes but keeps the names the original has. The master
        // file with 2 MiB of zeros is thus expected at its longer size, while extra.bin drops out.
        // erase returns the next position, so the loop does not advance separately after it.
        for (auto entry = expected.begin(); entry != expected.end();)
            entry = originalEntries.count(entry->first) == 0 ? expected.erase(entry) : std::next(entry);
        const auto resaved = m_root.getChildFile("Resaved.quorvin");
        writeProjectFiles();
        files().saveProjectBundle(resaved, nullptr);
        EXPECT_EQ(entriesOf(resaved), expected);
        const auto savedSize = resaved.getSize();
        // A second round, opening what was saved and saving it to the remembered bundle, must give
        // the same size and entries. Growth from one save to the next would show here.
        files().resetWorkingDirectory();
        ASSERT_EQ(raisedBy([&] { files().unzipProjectBundle(resaved); }), nullptr);
        ASSERT_EQ(readProjectFiles(), nullptr);
        writeProjectFiles();
        files().saveProjectBundle(juce::File(), nullptr);
        EXPECT_EQ(resaved.getSize(), savedSize);
        EXPECT_EQ(entriesOf(resaved), expected);
        // Where the entries are the original's, the saved bundle has the original's size. In the
        // case with the lengthened master file it has the size of the crafted bundle, which was
        // stored without compression and has no entries added.
        EXPECT_EQ(savedSize, expected == originalEntries ? original.bundle.getSize() : bundle.getSize());
    }
}

// The most tracks a project holds, each playing a master file of its own, open and save back in seconds; one more
// track in data.json, or one more marker in an older project, each of which becomes a track, is refused naming the
// document.
TEST_F(VxProjectFileHandlerTest, TheMostTracksAProjectHoldsOpenInSecondsAndOneMoreIsRefused)
{
    // Taken from the product's constant, so the project built here stays exactly at the limit when
    // that changes. The message for one track more is built from the same number.
    constexpr int most = VX::Data::VxProjectData::MaximumTrackCount;
    const auto tooMany = "a project holds at most " + std::to_string(most) + " tracks";
    auto& project = m_handler->m_project;
    const auto source = m_root.getChildFile("source.wav");
    AudioTestFiles::makeNoise(source, 44100, 2, 16, 100);
    files().createWorkingDirectory();
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    project.addSide();
    for (int index = 0; index < most; ++index)
    {
        // The one source is copied under a new name for each track. With a shared master file the
        // bundle would have a single audio entry, and the many files would not be put to the test.
        const auto name = VX::Util::VxUuid::createRandom().toString();
        files().addFile(source, name);
        // Tracks alternate between the two sides by index % 2: track 0 goes to side 0, track 1 to
        // side 1, track 2 to side 0 again.
        project.getSideRef(index % 2).addTrack(VX::Data::VxTrack(name, "Track " + juce::String(index), 0, 100));
    }
    writeProjectFiles();
    const auto largest = m_root.getChildFile("Largest.quorvin");
    files().saveProjectBundle(largest, nullptr);

    const auto open = [&](const juce::File& bundle) {
        files().resetWorkingDirectory();
        // The project is emptied as well as the folder, so that the track count found after
        // opening comes from the bundle.
        project.clear();
        auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
        return record != nullptr ? record : readProjectFiles();
    };
    auto started = std::chrono::steady_clock::now();
    auto record = open(largest);
    std::cout << most << " tracks opened in " << secondsSince(started) << " s\n";
    ASSERT_EQ(record, nullptr) << describe(record);
    EXPECT_EQ(project.getTrackCount(), most);
    EXPECT_EQ(project.getSideRefConst(1).getTracks().back().getMasterAudio().getNumSamples(), 100);
    started = std::chrono::steady_clock::now();
    writeProjectFiles();
    const auto resaved = m_root.getChildFile("Resaved.quorvin");
    files().saveProjectBundle(resaved, nullptr);
    std::cout << most << " tracks saved in " << secondsSince(started) << " s\n";
    EXPECT_EQ(entriesOf(resaved), entriesOf(largest));
    EXPECT_EQ(resaved.getSize(), largest.getSize());

    const auto beyond = m_root.getChildFile("Beyond.quorvin");
    // Repeats the last track of the second side and raises the side's sample count by that track's
    // length. The document's totals then agree with its tracks, which leaves their number as the
    // thing to refuse. The argument "none" fills the place of the master file's name, which the
    // shared script reads but this one does not use.
    const auto result = AudioTestFiles::runTool(
        {"/usr/bin/python3", "-c",
         bundleSurgery + "import json\n"
                         "def more(name, data):\n"
                         "    if name != 'data.json': return data\n"
                         "    d = json.loads(data)\n"
                         "    side = d['sides'][1]\n"
                         "    track = dict(side['tracks'][-1])\n"
                         "    side['tracks'].append(track)\n"
                         "    side['metadata']['AudioSampleCount'] += track['SampleCount']\n"
                         "    return json.dumps(d, indent=4).encode()\n"
                         "rezip(more)",
         largest.getFullPathName(), beyond.getFullPathName(), "none"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    record = open(beyond);
    EXPECT_EQ(codeOf(record), fileCorrupt) << describe(record);
    EXPECT_EQ(valueOf(record), (beyond.getFullPathName() + " (data.json)").toStdString());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getAdditionalText(), tooMany);

    // Older projects, whose markers of no length each become a track.
    const juce::String olderProject =
        "import json, sys, zipfile\n"
        "marker = {'MarkerTitle': 'M', 'MarkerStartSample': 0, 'MarkerSampleCount': 0, 'MarkerSettings': {}}\n"
        "doc = {'ProjectVersion': '1.1.0', 'ProjectMetadata': {'ProjectMetadataTitle': 'Live', "
        "'ProjectMetadataSampleRate': 44100}, 'ProjectSettings': {}, 'ProjectSides': [{'SideMetadata': {}, "
        "'SideSettings': {}, 'SideTracks': [{'TrackMasterFileId': 'm.wav', 'TrackSampleCount': 100, "
        "'TrackMarkers': [marker] * int(sys.argv[3])}]}]}\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w')\nz.writestr('config.json', json.dumps(doc))\n"
        "z.write(sys.argv[2], 'm.wav')\nz.close()";
    // The exact limit must open and one more must not, so a comparison that is off by one fails in
    // either direction.
    for (const int markers : {most, most + 1})
    {
        SCOPED_TRACE(markers);
        const auto older = m_root.getChildFile("Older " + juce::String(markers) + ".quorvin");
        const auto made = AudioTestFiles::runTool({"/usr/bin/python3", "-c", olderProject, older.getFullPathName(),
                                                   source.getFullPathName(), juce::String(markers)});
        ASSERT_EQ(made.exitCode, 0) << made.output;
        started = std::chrono::steady_clock::now();
        record = open(older);
        std::cout << markers << " markers of an older project read in " << secondsSince(started) << " s\n";
        if (markers == most)
        {
            EXPECT_EQ(record, nullptr) << describe(record);
            EXPECT_EQ(project.getTrackCount(), most);
            continue;
        }
        EXPECT_EQ(codeOf(record), fileCorrupt) << describe(record);
        EXPECT_EQ(valueOf(record), (older.getFullPathName() + " (config.json)").toStdString());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getAdditionalText(), tooMany);
    }
}

// A FIFO named like a bundle blocked the open in its first read: anything but a regular file is refused at once.
TEST_F(VxProjectFileHandlerTest, AFifoIsRefusedAsAProjectAtOnce)
{
    // Keeps an open that does block from hanging the test run: after five seconds the watchdog
    // steps in, and hasFired tells that it had to.
    Quorvin::Test::FifoWatchdog fifo(m_root.getChildFile("fifo.quorvin"), std::chrono::seconds(5));
    ASSERT_TRUE(fifo.wasCreated());
    files().createWorkingDirectory();
    const auto started = std::chrono::steady_clock::now();

    const auto record = raisedBy([&] { files().unzipProjectBundle(fifo.getFile()); });

    std::cout << "refused in " << secondsSince(started) << " s\n";
    EXPECT_FALSE(fifo.hasFired()) << "the open read the FIFO and blocked";
    EXPECT_EQ(codeOf(record), fileOpen) << describe(record);
    EXPECT_EQ(valueOf(record), fifo.getFile().getFullPathName().toStdString());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getAdditionalText(), "It is no regular file.");
    EXPECT_EQ(files().getProjectBundleFile(), juce::File());
}

namespace
{
constexpr int notEnoughSpace = 104;

// The bytes of the bundle's entries as they declare them, the documents apart from the other files.
struct DeclaredBundleBytes
{
    std::int64_t documents = 0;
    std::int64_t others = 0;
};

// Splits the sum by the ending .json, following the two steps of opening: the documents are
// unpacked first, the master files when the project is read. Each step asks for its own share of
// the disk.
DeclaredBundleBytes declaredBytesOf(const juce::File& bundle)
{
    DeclaredBundleBytes bytes;
    juce::ZipFile zip(bundle);
    for (int index = 0; index < zip.getNumEntries(); ++index)
    {
        const auto& name = zip.getEntry(index)->filename;
        auto& sum = name.endsWith(".json") ? bytes.documents : bytes.others;
        sum += zip.getEntry(index)->uncompressedSize;
    }
    return bytes;
}

// The size needed goes through the application's own formatter, while the free space is given as
// finished text, so the tests state themselves how "100 bytes" must read.
std::string fullDiskText(std::int64_t needed, const std::string& available)
{
    return "The disk is full: " + VX::Util::VxStringConverter::bytesToString(static_cast<std::uint64_t>(needed)).toStdString() +
           " are needed in the folder " + VX::Util::VxFile::getApplicationPath(VX::Util::VxApplicationPathType::UserTemporaryData)
                                              .getFullPathName()
                                              .toStdString() +
           ", but only " + available + " are free.";
}

// Runs the action in a child process that may write no file beyond the given size: a write beyond it fails as a
// write to a full disk does. Answers what the child wrote as its outcome.
std::string outcomeWithFilesBoundTo(const juce::File& outcomeFile, rlim_t largestFile,
                                    const std::function<std::string()>& action)
{
    // The old outcome is removed first. If the child ends before it writes, the parent reads an
    // empty text and not the result of an earlier run.
    outcomeFile.deleteFile();
    const pid_t child = ::fork();
    if (child == 0)
    {
        std::string outcome = "no outcome";
        try
        {
            ::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write beyond the limit no longer ends the process but fails
            // with an error, "File too large". The handler can then react as it would to other
            // failed writes.
            const rlimit limit{largestFile, largestFile};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            outcome = action();
        }
        catch (...)
        {
            outcome = "exception";
        }
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // That matters because _exit right after it would not write out anything still buffered.
        std::ofstream(outcomeFile.getFullPathName().toStdString()) << outcome;
        ::_exit(0);
    }
    // The child has ended when waitpid returns, so its outcome file is complete by the time it is
    // read.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    return outcomeFile.loadFileAsString().toStdString();
}
} // namespace

// A good bundle is never called corrupt for want of disk space: a user told so may delete it.
TEST_F(VxProjectFileHandlerTest, AGoodBundleOnAFullDiskIsRefusedAsAFullDiskNamingWhatItNeedsAndWhere)
{
    const auto saved = saveFilledProject();
    const auto bundleBytes = AudioTestFiles::bytesOf(saved.bundle);
    const auto declared = declaredBytesOf(saved.bundle);
    ASSERT_GT(declared.others, 0);
    // A volume of that many bytes, of which the working folder takes its share.
    std::int64_t volumeBytes = 100;
    files().setFreeSpaceQuery([this, &volumeBytes](const juce::File&) {
        return volumeBytes - files().getWorkingDirectorySize();
    });

    // Not even the documents fit.
    files().resetWorkingDirectory();
    auto folder = files().getWorkingDirectory();
    auto record = raisedBy([&] { files().unzipProjectBundle(saved.bundle); });
    ASSERT_EQ(codeOf(record), notEnoughSpace) << describe(record);
    EXPECT_EQ(record->getPublicText(), fullDiskText(declared.documents, "100 bytes"));
    EXPECT_FALSE(folder.exists());

    // The documents fit, the master files do not.
    volumeBytes = declared.documents + 500;
    // The refusal before has removed the working folder, so a new one is needed ahead of the next
    // attempt.
    files().createWorkingDirectory();
    folder = files().getWorkingDirectory();
    ASSERT_EQ(raisedBy([&] { files().unzipProjectBundle(saved.bundle); }), nullptr);
    record = readProjectFiles();
    ASSERT_EQ(codeOf(record), notEnoughSpace) << describe(record);
    EXPECT_EQ(record->getPublicText(), fullDiskText(declared.others, "500 bytes"));
    EXPECT_FALSE(folder.exists());

    // With room, the same bundle opens.
    volumeBytes = declared.documents + declared.others;
    files().createWorkingDirectory();
    ASSERT_EQ(raisedBy([&] { files().unzipProjectBundle(saved.bundle); }), nullptr);
    EXPECT_EQ(readProjectFiles(), nullptr);
    EXPECT_EQ(AudioTestFiles::bytesOf(saved.bundle), bundleBytes);
}

// A second of noise takes far more than the 1000 bytes reported as free. The copy is refused on
// that report alone, as the real disk has room for it, and the text names the source's full size.
TEST_F(VxProjectFileHandlerTest, ACopyIntoAFullDiskIsRefusedAsAFullDiskAndLeavesNoCopy)
{
    files().createWorkingDirectory();
    const auto source = m_root.getChildFile("healthy.wav");
    AudioTestFiles::makeNoise(source, 44100, 2, 16, 44100);
    files().setFreeSpaceQuery([](const juce::File&) { return std::int64_t{1000}; });

    const auto record = raisedBy([&] { files().addFile(source, "copy.wav"); });

    ASSERT_EQ(codeOf(record), notEnoughSpace) << describe(record);
    EXPECT_EQ(record->getPublicText(), fullDiskText(source.getSize(), "1000 bytes"));
    EXPECT_FALSE(files().getWorkingDirectory().getChildFile("copy.wav").exists());
}

// The format library's copy and the unpacking once took a write that failed for a whole one; a write cut short
// is refused as a write error with the system's reason, not blamed on the file that was copied.
TEST_F(VxProjectFileHandlerTest, WritesCutShortAreRefusedAsWriteErrorsWithTheirReasonAndLeaveNoPart)
{
    files().createWorkingDirectory();
    const auto folder = files().getWorkingDirectory();
    const auto source = m_root.getChildFile("healthy.wav");
    AudioTestFiles::makeNoise(source, 44100, 2, 16, 441000);
    const auto outcomeFile = m_root.getChildFile("outcome.txt");

    // The action runs in the child, where a failed check would not reach the test's result. It
    // therefore puts what it saw into one line of text, and the parent compares that.
    auto outcome = outcomeWithFilesBoundTo(outcomeFile, 100000, [&] {
        const auto record = raisedBy([&] { files().addFile(source, "copy.wav"); });
        return describe(record) + " | copy left: " + (folder.getChildFile("copy.wav").exists() ? "yes" : "no");
    });
    // The whole text is compared: the code's name, the message with the path of the copy that
    // could not be written, and the system's reason. Naming the target and not the source is the
    // point, since the source is a good file.
    EXPECT_EQ(outcome, "ErrorCode::File::Write Error writing file: " +
                           folder.getChildFile("copy.wav").getFullPathName().toStdString() +
                           " File too large | copy left: no");

    // A million spaces deflate to a small bundle, but the unpacked document goes beyond the limit
    // of 100,000 bytes. The bundle itself is sound, so the error has to name the file being
    // written and not the bundle.
    const auto bundle = pythonBundle("large document", "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                                       "z.writestr('data.json', ' ' * 1000000)");
    outcome = outcomeWithFilesBoundTo(outcomeFile, 100000, [&] {
        const auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
        return describe(record) + " | working folder left: " + (folder.exists() ? "yes" : "no");
    });
    EXPECT_EQ(outcome, "ErrorCode::File::Write Error writing file: " +
                           folder.getChildFile("data.json").getFullPathName().toStdString() +
                           " File too large | working folder left: no");
}

// A settings file without its root object is the settings' fallback to their defaults, not an internal error.
TEST_F(VxProjectFileHandlerTest, ASettingsFileWithoutItsRootObjectIsLoggedAsTheFallbackItIs)
{
    const auto settingsFile = userDataFolder().getChildFile("app_settings.json");
    ASSERT_TRUE(settingsFile.getParentDirectory().createDirectory());
    // Three texts that are valid JSON but lack the root object "application_settings": an empty
    // object, an object with another root and an array. The failure thus lies in the document's
    // structure and not in its syntax.
    for (const char* text : {"{}", "{\"settings\": {\"General\": {}}}", "[]"})
    {
        settingsFile.replaceWithText(text);
        // Cleared in each round, so that a message logged for an earlier text cannot satisfy or
        // spoil the checks of this one.
        m_log.clear();

        // Reading rethrows its failures to the caller's scope, whose catch handler sees the record.
        ErrorDataPtr record;
        VX::ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(), [&] { files().readApplicationSettingsFile(); },
            [&](VX::ErrorHandling::CatchData& data) {
                const auto* raised = std::any_cast<VX::ErrorHandling::VxError>(&data.m_exception);
                record = raised != nullptr ? raised->getErrorData() : data.m_error_data;
            },
            VX::ErrorHandling::defaultFinallyInvocationData);

        ASSERT_EQ(codeOf(record), 153) << text << ": " << describe(record);
        EXPECT_EQ(record->getFlags() & VX::ErrorHandling::VxErrorData_Base::Announce, 0u) << text;
        // rfind with position 0 looks for the text at the very start and nowhere else, so a result
        // of 0 means that the message begins with it. The reason in the brackets is left open
        // here, since it differs with the text read.
        EXPECT_EQ(record->getAdditionalText().rfind("The settings file " + settingsFile.getFullPathName().toStdString() +
                                                        " cannot be read (",
                                                    0),
                  0u)
            << text << ": " << record->getAdditionalText();
        EXPECT_NE(record->getAdditionalText().find("); the application settings start from their defaults."),
                  std::string::npos)
            << record->getAdditionalText();
        EXPECT_FALSE(m_log.contains("An internal error has occurred")) << text;
        EXPECT_TRUE(m_log.contains("Error reading the default project file")) << text;
    }
}
