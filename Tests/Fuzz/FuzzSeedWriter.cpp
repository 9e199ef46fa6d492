// Writes the generated part of the fuzz targets' seed corpora, one folder per target, with the application's
// own writers where it has them: audio files with cue points, labels, regions and a broadcast-WAV chunk; the
// project documents, the application settings and presets; project bundles of both formats.
//
//   QuorvinFuzzSeeds <folder>

#include "FuzzServices.h"

#include "Components/FileHandlers/VxBWFMetadataHandler.h"
#include "Components/FileHandlers/VxStoredZipWriter.h"
#include "Components/Presets/detail/VxFactoryPresetTexts.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"
#include "Components/ProjectData/Tracks/VxTrack.h"
#include "Components/ProjectData/VxProjectData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using VX::Data::VxProjectDataJsonFile;

// 2205 samples at this rate are 50 ms of audio, which keeps each seed small. The marker lengths in
// trackAndIssueMarkers add up to the same 2205, so a change here needs one there.
constexpr int seedSampleRate = 44100;
constexpr int seedSamples = 2205;

// Ends the whole program with code 1, so callers need no path for a failed write; seeds written
// before stay on disk.
[[noreturn]] void failSeed(const juce::File& file)
{
    std::fprintf(stderr, "cannot write the seed %s\n", file.getFullPathName().toRawUTF8());
    std::exit(1);
}

juce::AudioBuffer<float> seedAudio(int channels)
{
    // Every channel gets its own tone: channel 0 advances 0.05 radians per sample, about 351 Hz at
    // 44.1 kHz, and channel 1 twice that. The factor 0.5 keeps the peaks at half of full scale.
    juce::AudioBuffer<float> audio(channels, seedSamples);
    for (int channel = 0; channel < channels; ++channel)
        for (int sample = 0; sample < seedSamples; ++sample)
            audio.setSample(channel, sample,
                            0.5f * std::sin(0.05f * static_cast<float>((channel + 1) * sample)));
    return audio;
}

void writeAudio(juce::AudioFormat& format, const juce::File& file, int channels, int bits,
                const juce::StringPairArray& metadata)
{
    // JUCE opens an existing file for appending, so without this a second run would add the new
    // audio behind the old seed.
    file.deleteFile();
    // The writer takes over the released stream. Its destructor completes the file, lengths in the
    // header included, so the seed is finished only once this function has returned.
    std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(
        file.createOutputStream().release(), seedSampleRate, static_cast<unsigned int>(channels), bits, metadata, 0));
    // A null writer means that the format refused this combination of channels, rate and bit
    // depth, or that there was no stream to write to.
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer(seedAudio(channels), 0, seedSamples))
        failSeed(file);
}

juce::StringPairArray trackAndIssueMarkers()
{
    using namespace VX::FileHandling;
    // The three tracks join without gap or overlap and fill the seed: 0 to 700, 700 to 1500, and
    // 1500 to 2205, which is seedSamples. An importer that splits at them gets three stretches
    // that all lie inside the file.
    juce::Array<VxBWFMarker> tracks;
    tracks.add(VxBWFMarker{"Opening", 0, 700});
    tracks.add(VxBWFMarker{"Second", 700, 800});
    tracks.add(VxBWFMarker{"Last", 1500, 705});
    std::vector<VxBWFIssueMarker> issues{
        {VX::Data::VxAnalysisParameter::Velocity, VX::Data::VxIssueLevel::Error, 100, 180, 31.24},
        {VX::Data::VxAnalysisParameter::Width, VX::Data::VxIssueLevel::Warning, 900, 900, 0.0185}};
    return VxBWFMetadataHandler::createTrackAndIssueMarkers(tracks, issues, true);
}

void writeAudioSeeds(const juce::File& folder)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    // Container, channel count and bit depth vary between the seeds, so that the fuzzer starts
    // with several sample layouts instead of having to find them by mutation.
    writeAudio(wav, folder.getChildFile("stereo16.wav"), 2, 16, {});
    writeAudio(wav, folder.getChildFile("mono24.wav"), 1, 24, {});
    // JUCE writes 32-bit WAV samples as floating point, hence the file's name.
    writeAudio(wav, folder.getChildFile("float32.wav"), 2, 32, {});
    writeAudio(wav, folder.getChildFile("markers.wav"), 2, 16, trackAndIssueMarkers());

    // A broadcast-WAV file from Logic, whose tempo markers are no split points.
    auto broadcast = juce::WavAudioFormat::createBWAVMetadata("seed", "Logic Pro X", "seed-1",
                                                              juce::Time(2020, 0, 1, 0, 0), 0, "");
    broadcast.addArray(trackAndIssueMarkers());
    // Has to follow addArray, which overwrites equal keys: set earlier, this text would give way
    // to a marker label stored under the same key.
    broadcast.set("CueLabel1Text", "Tempo: 120");
    writeAudio(wav, folder.getChildFile("broadcast.wav"), 2, 24, broadcast);

    writeAudio(aiff, folder.getChildFile("stereo16.aiff"), 2, 16, {});
    writeAudio(aiff, folder.getChildFile("markers.aiff"), 2, 24, trackAndIssueMarkers());
    writeAudio(flac, folder.getChildFile("stereo16.flac"), 2, 16, {});
    writeAudio(flac, folder.getChildFile("mono24.flac"), 1, 24, {});
}

// A project of two sides, two tracks each, on the master file the fuzz targets put into their working folder.
void fillSeedProject(VX::Data::VxProjectData& project)
{
    // The loop below fills sides 0 and 1 although addSide is called once, so it relies on clear()
    // leaving one side in the project.
    project.clear();
    project.getMetadata().m_project_title.set("Seed Project", Ostrel::Typewrapper::NotificationOptions::None,
                                              Ostrel::Typewrapper::ChangeOrigin::Setter);
    project.addSide();
    for (int side = 0; side < 2; ++side)
    {
        project.getSideRef(side).addTrack(VX::Data::VxTrack("master", "First " + juce::String(side), 0, 1000));
        // Starts where the first track ends: 1000 + 3410 = 4410, the length of the master file
        // that writeMasterFiles creates and the sample count given to the side below.
        project.getSideRef(side).addTrack(VX::Data::VxTrack("master", "Second " + juce::String(side), 1000, 3410));
        project.getSideRef(side).getMetadata().m_audio_sample_count.assign(4410);
    }
}

// Writes metadata, settings and sides as three separate documents under the names the application
// uses. The folder then serves both as the source of the single-document seeds and as the content
// of a bundle.
void writeProjectDocuments(const juce::File& folder, const VX::Data::VxProjectData& project,
                           const VX::Data::VxProjectSettings& settings)
{
    folder.createDirectory();
    VxProjectDataJsonFile(folder.getChildFile(VxProjectDataJsonFile::MetadataFileName).getFullPathName())
        .writeMetadataJson(project.getMetadata());
    VxProjectDataJsonFile(folder.getChildFile(VxProjectDataJsonFile::SettingsFileName).getFullPathName())
        .writeProjectSettingsJson(settings);
    VxProjectDataJsonFile(folder.getChildFile(VxProjectDataJsonFile::DataFileName).getFullPathName())
        .writeSidesJson(project.getSides());
}

// An older project: one side of one track whose two markers become tracks.
const char* const legacySeedDocument = R"({
    "ProjectVersion": "1.1.0",
    "ProjectMetadata": {"ProjectMetadataId": "0123456789abcdef0123456789abcdef", "ProjectMetadataTitle": "Old",
                        "ProjectMetadataSampleRate": 44100.0},
    "ProjectSettings": {"LayoutSettingsDisplayUnits": "LayoutSettingsDisplayUnitsImperial",
                        "LayoutSettingsInputSensitivity": 6.5,
                        "LayoutSettingsVelocityCalibration": "LayoutSettingsVelocityCalibrationNAB",
                        "LayoutSettingsPeakVelocity": 30.5, "LayoutSettingsPlaybackSpeed": "LayoutSettingsPlaybackSpeed45",
                        "LayoutSettingsRecordLayout": "LayoutSettingsRecordLayoutSevenInch",
                        "LayoutSettingsSafetyGroove": true, "LayoutSettingsPitchControl": "LayoutSettingsPitchControlFixedPitch",
                        "AnalysisSettingsIssueSorting": "AnalysisSettingsIssueSortingRelevance"},
    "ProjectSides": [{"SideMetadata": {"SideMetadataAudioSampleCount": 4410, "SideMetadataUsedDiscCapacity": 0.5},
                      "SideSettings": {"SideSettingsEnabled": true, "SideSettingsGain": -3.0},
                      "SideTracks": [{"TrackMasterFileId": "master", "TrackSampleCount": 4410,
                                      "TrackMarkers": [{"MarkerTitle": "One", "MarkerStartSample": 0,
                                                        "MarkerSampleCount": 2000,
                                                        "MarkerSettings": {"MarkerSettingsEnabled": false,
                                                                           "MarkerSettingsGain": 1.5}},
                                                       {"MarkerTitle": "Two", "MarkerStartSample": 2000,
                                                        "MarkerSampleCount": 2410}]}]}]
})";

// Packs the files lying directly in the content folder, each under its bare name, so the bundle
// has no folders inside. Compression 0 stores the entries as they are and 9 deflates them as far
// as possible.
void writeBundle(const juce::File& bundle, const juce::File& contentFolder, int compression)
{
    // The builder only notes the files here and reads them in writeToStream, so the content folder
    // must stay untouched until then.
    juce::ZipFile::Builder builder;
    for (const auto& file : contentFolder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        builder.addFile(file, compression, file.getFileName());
    // An old bundle has to go first, because the stream would otherwise append the new archive to
    // it.
    bundle.deleteFile();
    juce::FileOutputStream stream(bundle);
    if (!stream.openedOk() || !builder.writeToStream(stream, nullptr))
        failSeed(bundle);
}

// Zip64 records on every entry and at the end, as `zip -fz` writes them.
void writeZip64Bundle(const juce::File& bundle, const juce::File& contentFolder)
{
    // Zip64 records are needed from sizes around 4 GiB, which these small files never reach, so
    // they have to be asked for.
    VX::FileHandling::VxStoredZipWriter writer(VX::FileHandling::VxStoredZipWriter::Zip64Records::Always);
    for (const auto& file : contentFolder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        writer.addFile(file, file.getFileName());
    bundle.deleteFile();
    juce::FileOutputStream stream(bundle);
    if (!stream.openedOk() || !writer.writeToStream(stream, nullptr))
        failSeed(bundle);
}

// Fills the target folders from two staging folders, bundle-current and bundle-legacy, which lie
// in the root and are removed at the end. The master file comes first, since the audio seeds and
// both bundles copy it.
void writeSeeds(const juce::File& root)
{
    auto& services = Quorvin::Fuzz::FuzzServices::get();
    services.writeMasterFiles();
    const auto master = services.projectHandler().files().getWorkingDirectory().getChildFile("master");

    const auto folderOf = [&root](const char* target) {
        // Creating a folder that already exists succeeds, so this can be called for each seed
        // without keeping track of which targets have theirs.
        const auto folder = root.getChildFile(target);
        folder.createDirectory();
        return folder;
    };
    writeAudioSeeds(folderOf("AudioImport"));
    // The master file has no extension in the working folder; the copy gets one because an audio
    // import opens its file by extension.
    master.copyFileTo(folderOf("AudioImport").getChildFile("master.wav"));

    auto& project = services.projectHandler().getProjectData();
    fillSeedProject(project);
    // Left at its defaults, so the settings seed is a complete document with the values a new
    // object starts with.
    VX::Data::VxProjectSettings settings;
    const auto current = root.getChildFile("bundle-current");
    writeProjectDocuments(current, project, settings);
    // Completes the bundle's content: the tracks in the sides document refer to this file by the
    // name "master".
    master.copyFileTo(current.getChildFile("master"));
    current.getChildFile(VxProjectDataJsonFile::MetadataFileName)
        .copyFileTo(folderOf("ProjectMetadata").getChildFile("metadata.json"));
    current.getChildFile(VxProjectDataJsonFile::SettingsFileName)
        .copyFileTo(folderOf("ProjectSettings").getChildFile("settings.json"));
    current.getChildFile(VxProjectDataJsonFile::DataFileName)
        .copyFileTo(folderOf("ProjectSides").getChildFile("data.json"));

    VX::Data::VxApplicationSettings applicationSettings;
    // Two absolute paths and one bare file name, so that the reader meets both forms.
    applicationSettings.m_recent_projects = {"/home/user/one.quorvin", "/home/user/two.quorvin", "three.quorvin"};
    VxProjectDataJsonFile(folderOf("ApplicationSettings").getChildFile("app_settings.json").getFullPathName())
        .writeApplicationSettingsJson(applicationSettings);

    // Numbers the presets in the order of the table, from factory0.preset upwards.
    int presetIndex = 0;
    for (const auto* text : VX::Preset::VxFactoryPresetTexts::getTexts())
        folderOf("Preset").getChildFile("factory" + juce::String(presetIndex++) + ".preset").replaceWithText(text);

    const auto legacy = root.getChildFile("bundle-legacy");
    legacy.createDirectory();
    // The legacy form keeps the whole project in one document, so its bundle holds just
    // config.json and the master file.
    legacy.getChildFile("config.json").replaceWithText(legacySeedDocument);
    legacy.getChildFile("config.json").copyFileTo(folderOf("LegacyProject").getChildFile("config.json"));
    master.copyFileTo(legacy.getChildFile("master"));

    // Nested far deeper than any document: JSON readers that recurse per level must refuse it, not overflow.
    const auto deeplyNested = juce::String::repeatedString("[", 100000) + juce::String::repeatedString("]", 100000);
    // Each seed is an object whose single member holds 100000 arrays, one inside the other.
    for (const auto* target : {"ProjectMetadata", "ProjectSettings", "ProjectSides", "ApplicationSettings", "Preset"})
        folderOf(target).getChildFile("deep-nesting.json").replaceWithText("{\"root\": " + deeplyNested + "}");
    // Here the nesting sits under ProjectSides, beside a version number, so that the document
    // still resembles an older project up to the point where it gets deep.
    folderOf("LegacyProject")
        .getChildFile("deep-nesting.json")
        .replaceWithText("{\"ProjectVersion\": \"1.1.0\", \"ProjectSides\": " + deeplyNested + "}");

    // The current project is packed three times from the same folder, stored, deflated and with
    // Zip64 records, so these bundles differ in their archive format and not in their content.
    writeBundle(folderOf("ProjectBundle").getChildFile("current.quorvin"), current, 0);
    writeBundle(folderOf("ProjectBundle").getChildFile("current-deflated.quorvin"), current, 9);
    writeBundle(folderOf("ProjectBundle").getChildFile("legacy.quorvin"), legacy, 0);
    writeZip64Bundle(folderOf("ProjectBundle").getChildFile("current-zip64.quorvin"), current);
    // Possible only now, since the bundles read their content from these folders. Left behind,
    // they would lie among the target folders as if they were corpora.
    current.deleteRecursively();
    legacy.deleteRecursively();
    // The project belongs to the process-wide services and outlives this function, so the seed
    // content is taken out again.
    project.clear();
}
} // namespace

// Exit codes: 0 when all seeds are written, 1 from failSeed when a write fails, 2 for a wrong
// number of arguments.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    // getChildFile answers an absolute path unchanged, so both forms of argument work: started in
    // /work, "seeds" becomes /work/seeds, while /tmp/seeds stays as it is.
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (!root.createDirectory())
        failSeed(root);
    writeSeeds(root);
    return 0;
}
