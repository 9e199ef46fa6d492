#include "AudioTestFiles.h"
#include "ProjectFileHandlerFixture.h"

#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Utilities/VxUuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using Quorvin::Test::ProjectFileHandlerFixture;

namespace
{
constexpr int saveCheckFileNotFound = 50;
constexpr int saveCheckFileCorrupt = 51;
constexpr int saveCheckFrames = 300;

namespace Options = Ostrel::Typewrapper::NotificationOptions;
namespace Origin = Ostrel::Typewrapper::ChangeOrigin;

class VxBundleSaveCheckTest : public ProjectFileHandlerFixture
{
protected:
    // Three sides of one track each, every track playing a master file of its own, saved as a bundle.
    void saveThreeSides()
    {
        files().createWorkingDirectory();
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        auto& project = m_handler->m_project;
        project.addSide();
        project.addSide();
        for (int index = 0; index < 3; ++index)
        {
            const auto source = m_root.getChildFile("source" + juce::String(index) + ".wav");
            AudioTestFiles::makeNoise(source, 44100, 2, 16, saveCheckFrames + index);
            const auto name = VX::Util::VxUuid::createRandom().toString();
            files().addFile(source, name);
            project.getSideRef(index).addTrack(
                VX::Data::VxTrack(name, "Mark" + juce::String(index + 1), 0, saveCheckFrames + index));
        }
        writeProjectFiles();
        m_bundle = m_root.getChildFile("bundles/Album.quorvin");
        m_bundle.getParentDirectory().createDirectory();
        files().saveProjectBundle(m_bundle, nullptr);
    }

    juce::File masterOfSide(int side)
    {
        const auto name = m_handler->m_project.getSideRefConst(side).getTracks()[0].getMasterFilePath();
        return files().getWorkingDirectory().getChildFile(name);
    }

    // A change, then Ctrl+S: the documents are written again and the bundle the project came from is replaced.
    ErrorDataPtr changeAndSave()
    {
        m_handler->m_project.getMetadata().m_project_title.set("Changed " + std::to_string(++m_changes),
                                                                Options::None, Origin::Setter);
        writeProjectFiles();
        return raisedBy([&] { files().saveProjectBundle(juce::File(), nullptr); });
    }

    ErrorDataPtr reopen(const juce::File& bundle)
    {
        files().resetWorkingDirectory();
        m_handler->m_project.clear();
        auto record = raisedBy([&] { files().unzipProjectBundle(bundle); });
        return record != nullptr ? record : readProjectFiles();
    }

    std::string inBundle(const juce::String& part) const
    {
        return VX::FileHandling::VxBundlePartName::of(m_bundle, part).toStdString();
    }

    static std::string describe(const ErrorDataPtr& record)
    {
        return record == nullptr ? std::string("no error")
                                 : std::string(record->getErrorCodeName()) + " " + valueOf(record) + " "
                                       + record->getAdditionalText();
    }

    int filesBesideTheBundle() const
    {
        return m_bundle.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories);
    }

    juce::File m_bundle;
    int m_changes = 0;
};
} // namespace

// Each way the master file of a track can be gone or unfit when the project is saved: the save refuses with the
// error the open would raise for the bundle, naming the track, and the bundle on disk stays as it was.
TEST_F(VxBundleSaveCheckTest, ASaveWhoseBundleLacksAMasterTheTracksNeedIsRefusedAndTheOldBundleStays)
{
    saveThreeSides();
    const auto kept = m_root.getChildFile("kept master");
    const auto sideB = inBundle("side B, track \"Mark2\"");
    // A master that is gone is named itself, by where it was: the bundle is there, and the user can act only on
    // the track.
    const auto masterB = masterOfSide(1).getFullPathName().toStdString();
    const auto goneText = "File not found: " + masterB + "\nThis master file of " + sideB
                          + " is gone. Remove the track, and the project can be saved.";
    struct Case
    {
        const char* name;
        std::function<void(const juce::File& master)> damage;
        int code;
        std::string value;
        std::string reason;
    };
    const Case cases[] = {
        {"removed from the working folder", [](const juce::File& master) { master.deleteFile(); },
         saveCheckFileNotFound, masterB, ""},
        {"a folder in its place",
         [](const juce::File& master) {
             master.deleteFile();
             master.getChildFile("inside").create();
         },
         saveCheckFileNotFound, masterB, ""},
        {"emptied", [](const juce::File& master) { master.replaceWithText(""); }, saveCheckFileCorrupt, sideB,
         "Master file has not enough samples. Expected:301, Got:0"},
        {"cut short",
         [](const juce::File& master) {
             AudioTestFiles::makeNoise(master.withFileExtension("wav"), 44100, 2, 16, 100);
             master.withFileExtension("wav").moveFileTo(master);
         },
         saveCheckFileCorrupt, sideB, "Master file has not enough samples. Expected:301, Got:100"},
        {"of another rate",
         [](const juce::File& master) {
             AudioTestFiles::makeNoise(master.withFileExtension("wav"), 48000, 2, 16, 301);
             master.withFileExtension("wav").moveFileTo(master);
         },
         saveCheckFileCorrupt, sideB, "Master file has another sample rate than the project. Expected:44100, Got:48000"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const auto master = masterOfSide(1);
        ASSERT_TRUE(master.copyFileTo(kept));
        const auto oldBytes = AudioTestFiles::bytesOf(m_bundle);
        testCase.damage(master);

        const auto record = changeAndSave();

        EXPECT_EQ(codeOf(record), testCase.code) << describe(record);
        EXPECT_EQ(valueOf(record), testCase.value);
        if (record != nullptr && !testCase.reason.empty())
        {
            EXPECT_EQ(record->getAdditionalText(), testCase.reason);
        }
        if (record != nullptr && testCase.code == saveCheckFileNotFound)
        {
            EXPECT_EQ(record->getPublicText(), goneText);
        }
        EXPECT_TRUE(AudioTestFiles::bytesOf(m_bundle) == oldBytes) << "the old bundle was replaced";
        EXPECT_EQ(filesBesideTheBundle(), 1) << "the refused bundle is not left beside the old one";
        EXPECT_EQ(files().getProjectBundleFile(), m_bundle);
        EXPECT_TRUE(m_log.contains("Save project: End saving zipped project file: FAILED"));

        // Once the master is back, the save goes through.
        master.deleteRecursively();
        ASSERT_TRUE(kept.moveFileTo(master));
        ASSERT_EQ(changeAndSave(), nullptr);
        m_log.clear();
    }

    ASSERT_EQ(reopen(m_bundle), nullptr);
    EXPECT_EQ(m_handler->m_project.getTrackCount(), 3);
    EXPECT_EQ(m_handler->m_project.getSideRefConst(1).getTracks()[0].getMasterAudio().getNumSamples(), 301);
}

// A text the model holds as no document may (only a direct assignment can put one there: a broken byte is written
// as three) makes the document fail the open's read check, and the save refuses it naming the document.
TEST_F(VxBundleSaveCheckTest, ASaveWhoseDocumentTheOpenWouldRefuseIsRefusedNamingTheDocument)
{
    saveThreeSides();
    const std::string broken(VX::Data::MaximumTextBytes, '\xff');
    struct Case
    {
        const char* name;
        std::function<VX::Data::VxProjectDataString&()> item;
        const char* document;
        const char* key;
    };
    auto& project = m_handler->m_project;
    const Case cases[] = {
        {"the project's client", [&]() -> auto& { return project.getMetadata().m_project_client; }, "metadata.json",
         "ProjectClient"},
        {"a track's title", [&]() -> auto& { return project.getSideRef(2).getTrackRef(0).m_track_title; },
         "data.json", "TrackTitle"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        const auto oldBytes = AudioTestFiles::bytesOf(m_bundle);
        const auto before = testCase.item().valueAccessor();
        testCase.item().valueAccessor() = broken;

        const auto record = changeAndSave();

        EXPECT_EQ(codeOf(record), saveCheckFileCorrupt) << describe(record);
        EXPECT_EQ(valueOf(record), inBundle(testCase.document));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getAdditionalText(),
                  "the text of " + std::string(testCase.key) + " is longer than 65536 bytes");
        EXPECT_TRUE(AudioTestFiles::bytesOf(m_bundle) == oldBytes) << "the old bundle was replaced";
        EXPECT_EQ(filesBesideTheBundle(), 1);
        testCase.item().valueAccessor() = before;
    }
    EXPECT_EQ(changeAndSave(), nullptr);
}

// The largest project the model admits: the most tracks and sides, every text at its longest and of a character
// that JSON writes as six bytes. It is saved, passes the save's check and opens again with every text.
TEST_F(VxBundleSaveCheckTest, TheLargestProjectTheModelAdmitsIsSavedAndOpensAgain)
{
    using VX::Data::VxProjectDocumentLimits;
    const std::string longest(VX::Data::MaximumTextBytes, '\x01');
    auto& project = m_handler->m_project;
    files().createWorkingDirectory();
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
    while (project.getSideCount() < VX::Data::VxProjectData::getMaximumSideCount())
        project.addSide();
    auto& metadata = project.getMetadata();
    for (auto* text : {&metadata.m_project_title, &metadata.m_project_number, &metadata.m_project_artist,
                       &metadata.m_project_client, &metadata.m_project_comments, &metadata.m_project_preset_title})
        text->set(longest, Options::None, Origin::Setter);
    // Labels that name one export are made apart at the open: each side's starts with a letter of its own.
    const auto labelOfSide = [&longest](std::size_t index) { return char('A' + index) + longest.substr(1); };
    for (std::size_t index = 0; index < project.getSides().size(); ++index)
        project.getSides()[index].getMetadata().m_side_label.set(labelOfSide(index), Options::None, Origin::Setter);
    const auto source = m_root.getChildFile("source.wav");
    AudioTestFiles::makeNoise(source, 44100, 2, 16, 10);
    const auto master = VX::Util::VxUuid::createRandom().toString();
    files().addFile(source, master);
    constexpr int tracks = VX::Data::VxProjectData::MaximumTrackCount;
    for (int index = 0; index < tracks; ++index)
    {
        VX::Data::VxTrack track(master, {}, 0, 10);
        track.m_track_title.set(longest, Options::None, Origin::Setter);
        project.getSideRef(index % project.getSideCount()).addTrack(track);
    }

    auto started = std::chrono::steady_clock::now();
    writeProjectFiles();
    m_bundle = m_root.getChildFile("Largest.quorvin");
    const auto saved = raisedBy([&] { files().saveProjectBundle(m_bundle, nullptr); });
    std::cout << "the largest project saved in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
    ASSERT_EQ(saved, nullptr) << describe(saved);

    // Far beyond the 64 MiB the open took before, within the bound derived for it, and what each track adds
    // besides its texts is well inside what the bound allows for it.
    const auto folder = files().getWorkingDirectory();
    const auto dataBytes = folder.getChildFile("data.json").getSize();
    const auto metadataBytes = folder.getChildFile("metadata.json").getSize();
    const auto escaped = VxProjectDocumentLimits::largestEscapedTextBytes(static_cast<std::int64_t>(longest.size()));
    EXPECT_GT(dataBytes, 64LL * 1024 * 1024);
    EXPECT_LE(dataBytes, VxProjectDocumentLimits::largestDataBytes());
    EXPECT_LE(metadataBytes, VxProjectDocumentLimits::largestMetadataBytes());
    EXPECT_GE(metadataBytes, 6 * escaped);
    const auto sides = static_cast<std::int64_t>(project.getSideCount());
    const auto structurePerTrack = (dataBytes - (tracks + sides) * escaped) / tracks;
    EXPECT_LT(structurePerTrack * 4, VxProjectDocumentLimits::TrackStructureBytes);
    EXPECT_LE(folder.getChildFile("settings.json").getSize() * 4, VxProjectDocumentLimits::largestSettingsBytes());

    started = std::chrono::steady_clock::now();
    const auto opened = reopen(m_bundle);
    std::cout << "the largest project opened in "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
    ASSERT_EQ(opened, nullptr) << describe(opened);
    EXPECT_EQ(project.getTrackCount(), tracks);
    EXPECT_EQ(project.getSideRefConst(sides - 1).getTracks().back().m_track_title.valueAccessor(), longest);
    EXPECT_EQ(project.getSideRefConst(sides - 1).getMetadata().m_side_label.valueAccessor(),
              labelOfSide(static_cast<std::size_t>(sides - 1)));
    EXPECT_EQ(project.getMetadata().m_project_comments.valueAccessor(), longest);
}
