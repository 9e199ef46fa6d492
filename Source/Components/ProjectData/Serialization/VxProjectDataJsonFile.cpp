#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"

#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/ProjectData/Serialization/VxApplicationSettingsSerialization.h"
#include "Components/ProjectData/Serialization/VxAudioEffectSerialization.h"
#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxJsonInputDocument.h"
#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"
#include "Components/ProjectData/Serialization/VxProjectSettingSerializer_v200.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/vector.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace VX::Data
{
void save(cereal::JSONOutputArchive& archive, const VxProjectMetadata& metadata, std::uint32_t)
{
    saveProjectDataItem(archive, metadata.m_project_id);
    saveProjectDataItem(archive, metadata.m_project_title);
    saveProjectDataItem(archive, metadata.m_project_number);
    saveProjectDataItem(archive, metadata.m_project_artist);
    saveProjectDataItem(archive, metadata.m_project_client);
    saveProjectDataItem(archive, metadata.m_project_comments);
    saveProjectDataItem(archive, metadata.m_project_preset_title);
    saveProjectDataItem(archive, metadata.m_project_preset_id);
    archive(cereal::make_nvp("SampleRate", Lifecycle::getProjectSampleRate()));
}

void load(cereal::JSONInputArchive& archive, VxProjectMetadata& metadata, std::uint32_t)
{
    loadItem(archive, metadata.m_project_id);
    loadItem(archive, metadata.m_project_title);
    loadItem(archive, metadata.m_project_number);
    loadItem(archive, metadata.m_project_artist);
    loadItem(archive, metadata.m_project_client);
    loadItem(archive, metadata.m_project_comments);
    loadItem(archive, metadata.m_project_preset_title);
    loadItem(archive, metadata.m_project_preset_id);
    double sampleRate = 0.0;
    archive(cereal::make_nvp("SampleRate", sampleRate));
    // A project that never had audio is written without a sample rate.
    if (sampleRate != Lifecycle::NoProjectSampleRate && !Lifecycle::setProjectSampleRate(sampleRate))
        throw VxRefusedDocumentContent("the value of \"SampleRate\" is no supported sample rate: "
                                       + detail::readValueText(sampleRate));
}

void save(cereal::JSONOutputArchive& archive, const VxSideMetadata& metadata, std::uint32_t)
{
    saveProjectDataItem(archive, metadata.m_side_label);
    saveProjectDataItem(archive, metadata.m_audio_sample_count);
    saveProjectDataItem(archive, metadata.m_used_capacity);
}

void load(cereal::JSONInputArchive& archive, VxSideMetadata& metadata, std::uint32_t)
{
    loadItem(archive, metadata.m_side_label);
    loadItem(archive, metadata.m_audio_sample_count);
    loadItem(archive, metadata.m_used_capacity);
}

void save(cereal::JSONOutputArchive& archive, const VxTrack& track, std::uint32_t)
{
    saveProjectDataItem(archive, track.m_track_title);
    saveProjectDataItem(archive, track.m_master_file);
    saveProjectDataItem(archive, track.m_start_sample);
    saveProjectDataItem(archive, track.m_sample_count);
    archive(cereal::make_nvp("effects", track.getEffects()));
}

void load(cereal::JSONInputArchive& archive, VxTrack& track, std::uint32_t)
{
    loadItem(archive, track.m_track_title);
    loadItem(archive, track.m_master_file);
    loadItem(archive, track.m_start_sample);
    loadItem(archive, track.m_sample_count);
    archive(cereal::make_nvp("effects", track.getEffects()));
}

void save(cereal::JSONOutputArchive& archive, const VxSide& side, std::uint32_t)
{
    archive(cereal::make_nvp("metadata", side.getMetadata()), cereal::make_nvp("effects", side.getEffects()),
            cereal::make_nvp("tracks", side.getTracks()));
}

void load(cereal::JSONInputArchive& archive, VxSide& side, std::uint32_t)
{
    archive(cereal::make_nvp("metadata", side.getMetadata()), cereal::make_nvp("effects", side.getEffects()),
            cereal::make_nvp("tracks", side.getTracks()));
    std::int64_t trackSamples = 0;
    for (const auto& track : side.getTracks())
        trackSamples += track.m_sample_count.valueAccessor();
    if (trackSamples > side.getMetadata().m_audio_sample_count.valueAccessor())
        throw VxRefusedDocumentContent("the value of \"AudioSampleCount\" is less than the samples of its tracks: "
                                       + std::to_string(side.getMetadata().m_audio_sample_count.valueAccessor()));
}

VxProjectDataJsonFile::VxProjectDataJsonFile(const juce::String& path, juce::File bundle)
    : m_file(path)
    , m_bundle(std::move(bundle))
{
}

void VxProjectDataJsonFile::raiseWriteError() const
{
    const auto path = m_file.getFullPathName().toStdString();
    ErrorHandling::VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_FileWrite>(VX_SOURCE_LOCATION(), path);
    throw std::runtime_error("The file " + path + " could not be written");
}

void VxProjectDataJsonFile::raiseCorruptError(const std::string& reason, bool reasonShown) const
{
    const auto path = (m_bundle == juce::File() ? m_file.getFullPathName()
                                                : FileHandling::VxBundlePartName::of(m_bundle, m_file.getFileName()))
                          .toStdString();
    if (ErrorHandling::VxErrorHandler::isInitialized())
    {
        // The reason is part of the record before it is listed, so that the log names the refused item too.
        auto error = ErrorHandling::createErrorData<ErrorHandling::VxErrorData_FileCorrupt>(VX_SOURCE_LOCATION(), path);
        if (reasonShown)
            error->getAdditionalText() = reason;
        ErrorHandling::VxErrorHandler::registerError(error);
        ErrorHandling::VxErrorHandler::raiseError(error);
    }
    throw std::runtime_error("The file " + path + " is corrupt: " + reason);
}

template <typename Write>
void VxProjectDataJsonFile::writeDocument(Write&& write) const
{
    juce::TemporaryFile temporary(m_file);
    {
        std::ofstream stream(temporary.getFile().getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        if (!stream.is_open())
            raiseWriteError();
        {
            cereal::JSONOutputArchive archive(stream);
            write(archive);
        }
        stream.close();
        if (stream.fail())
            raiseWriteError();
    }
    if (!replaceDocumentWith(temporary))
        raiseWriteError();
}

bool VxProjectDataJsonFile::replaceDocumentWith(const juce::TemporaryFile& temporary) const
{
    return temporary.overwriteTargetFileWithTemporary();
}

template <typename Read>
void VxProjectDataJsonFile::readDocument(Read&& read) const
{
    try
    {
        VxJsonInputDocument(documentText()).read(read);
    }
    catch (const VxRefusedDocumentContent& refused)
    {
        raiseCorruptError(refused.what(), true);
    }
    catch (const VxUnreadableMember& failure)
    {
        if (m_bundle == juce::File())
            throw;
        raiseCorruptError(failure.what(), true);
    }
    catch (const cereal::Exception& failure)
    {
        // A damaged document of a bundle is reported as the bundle's damage, not as a failure of the program.
        if (m_bundle == juce::File())
            throw;
        raiseCorruptError(failure.what());
    }
}

void VxProjectDataJsonFile::writeMetadataJson(const VxProjectMetadata& metadata) const
{
    writeDocument([&](cereal::JSONOutputArchive& archive) { archive(cereal::make_nvp("metadata", metadata)); });
}

void VxProjectDataJsonFile::readMetadataJson(VxProjectMetadata& metadata) const
{
    VxProjectMetadata read(metadata);
    readDocument([&](cereal::JSONInputArchive& archive) { archive(cereal::make_nvp("metadata", read)); });
    metadata.m_project_id.valueAccessor() = read.m_project_id.valueAccessor();
    metadata.m_project_title.valueAccessor() = read.m_project_title.valueAccessor();
    metadata.m_project_number.valueAccessor() = read.m_project_number.valueAccessor();
    metadata.m_project_artist.valueAccessor() = read.m_project_artist.valueAccessor();
    metadata.m_project_client.valueAccessor() = read.m_project_client.valueAccessor();
    metadata.m_project_comments.valueAccessor() = read.m_project_comments.valueAccessor();
    metadata.m_project_preset_title.valueAccessor() = read.m_project_preset_title.valueAccessor();
    metadata.m_project_preset_id.valueAccessor() = read.m_project_preset_id.valueAccessor();
}

void VxProjectDataJsonFile::writeProjectSettingsJson(const VxProjectSettings& settings) const
{
    writeDocument(
        [&](cereal::JSONOutputArchive& archive) { saveProjectSettings(archive, "project_settings", settings); });
}

void VxProjectDataJsonFile::readProjectSettingsJson(VxProjectSettings& settings) const
{
    VxProjectSettings read(settings);
    readDocument(
        [&](cereal::JSONInputArchive& archive) { loadProjectSettings(archive, "project_settings", read); });
    settings.assign(read, SettingsChangeOrigin::Unknown);
}

void VxProjectDataJsonFile::writeSidesJson(const VxSideList& sides) const
{
    writeDocument([&](cereal::JSONOutputArchive& archive) { archive(cereal::make_nvp("sides", sides)); });
}

void VxProjectDataJsonFile::readSidesJson(VxSideList& sides, const juce::StringArray& damagedEntries) const
{
    VxSideList read(sides);
    readDocument([&](cereal::JSONInputArchive& archive) {
        archive(cereal::make_nvp("sides", read));
        if (read.empty())
            throw VxRefusedDocumentContent("a project has at least one side");
    });
    refuseDamagedEntries(read, damagedEntries);
    readMasterFiles(read);
    sides = std::move(read);
}

void VxProjectDataJsonFile::refuseDamagedEntries(const VxSideList& sides, const juce::StringArray& damagedEntries) const
{
    if (damagedEntries.isEmpty())
        return;
    const auto& entry = damagedEntries[0];
    const auto tracks = FileHandling::VxBundlePartName::ofMasterFile(sides, entry);
    const auto name = FileHandling::VxBundlePartName::of(m_bundle, tracks.isEmpty() ? entry : tracks);
    ErrorHandling::VxErrorHandler::setErrorAndThrow<ErrorHandling::VxErrorData_FileCorrupt>(VX_SOURCE_LOCATION(),
                                                                                             name.toStdString());
    throw std::runtime_error("The file " + name.toStdString() + " is corrupt");
}

void VxProjectDataJsonFile::readMasterFiles(VxSideList& sides) const
{
    for (auto& side : sides)
        for (auto& track : side.getTracks())
        {
            if (m_bundle == juce::File())
                track.readMasterFile();
            else
                track.readMasterFile(FileHandling::VxBundlePartName::of(
                    m_bundle, FileHandling::VxBundlePartName::ofTrack(side.getLabel(), track.getTitle())));
        }
}

void VxProjectDataJsonFile::writeApplicationSettingsJson(const VxApplicationSettings& settings) const
{
    writeDocument(
        [&](cereal::JSONOutputArchive& archive) { archive(cereal::make_nvp("application_settings", settings)); });
}

void VxProjectDataJsonFile::readApplicationSettingsJson(VxApplicationSettings& settings) const
{
    const auto text = documentText();
    const auto readInto = [&text](VxApplicationSettings& target) {
        VxJsonInputDocument(text).read(
            [&target](cereal::JSONInputArchive& archive) { archive(cereal::make_nvp("application_settings", target)); });
    };
    try
    {
        VxApplicationSettings trial(settings);
        VxProjectDataChangePropagationInhibitor silently;
        readInto(trial);
    }
    catch (...)
    {
        keepUnreadableDocument();
        throw;
    }
    readInto(settings);
}

// The whole file; empty when it cannot be opened, which the reader then refuses like any document that is no
// JSON object.
std::string VxProjectDataJsonFile::documentText() const
{
    std::ifstream stream(m_file.getFullPathName().toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

void VxProjectDataJsonFile::keepUnreadableDocument() const
{
    if (!m_file.existsAsFile())
        return;
    const auto backup = m_file.getSiblingFile(m_file.getFileName() + ".bak");
    StringConcatCustom text;
    if (m_file.copyFileTo(backup))
        text.appendCString("The unreadable file is kept as ");
    else
        text.appendCString("The unreadable file could not be kept as ");
    text.appendJuceString(backup.getFullPathName());
    logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
}
} // namespace VX::Data
