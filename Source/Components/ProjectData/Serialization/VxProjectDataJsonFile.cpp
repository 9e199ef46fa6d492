#include "Components/ProjectData/Serialization/VxProjectDataJsonFile.h"

#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/ProjectData/Serialization/VxApplicationSettingsSerialization.h"
#include "Components/ProjectData/Serialization/VxAudioEffectSerialization.h"
#include "Components/ProjectData/Serialization/VxJsonClassVersions.h"
#include "Components/ProjectData/Serialization/VxJsonInputDocument.h"
#include "Components/ProjectData/Serialization/VxJsonItemSerialization.h"
#include "Components/ProjectData/Serialization/VxProjectSettingSerializer_v200.h"
#include "Components/ProjectData/Serialization/VxProjectDocumentLimits.h"
#include "Components/ProjectData/Serialization/VxValueFallbackCount.h"
#include "Components/ProjectData/Tracks/VxMasterFileReaders.h"
#include "Infrastructure/ErrorHandler/VxErrorDataTypes.h"
#include "Infrastructure/ErrorHandler/VxErrorHandler.h"
#include "Infrastructure/ErrorHandler/VxFileWriteFailureError.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/vector.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace VX::Data
{
namespace
{
// A side's sample count is derived from its tracks: the stored copy sizes nothing, and one that differs is
// only logged.
void adoptSampleCountOfTracks(VxSide& side)
{
    const auto sum = side.getTracksSampleCount();
    if (sum > std::numeric_limits<int>::max())
        throw VxRefusedDocumentContent("the values of \"SampleCount\" of a side's tracks add up to more samples "
                                       "than a side can hold");
    auto& count = side.getMetadata().m_audio_sample_count.valueAccessor();
    if (count == sum)
        return;
    StringConcatCustom text;
    text.appendCString("The stored AudioSampleCount ");
    text.appendInt(count);
    text.appendCString(" of side ");
    text.appendJuceString(side.getLabel());
    text.appendCString(" differs from its tracks' samples; the side takes their sum ");
    text.appendInt(static_cast<int>(sum));
    logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
    count = static_cast<int>(sum);
}

// The name under which a side's exports are written, told apart as a file system that ignores case tells them.
juce::String exportNameOfSideLabel(const juce::String& label)
{
    const auto name = juce::File::createLegalFileName(label).toLowerCase();
    return name.isEmpty() || name == "." || name == ".." ? juce::String("_") : name;
}

// Sides whose labels name the same export would be exported one over the other: then every side takes the label
// of its position, as the side list labels the sides it makes.
void labelSidesApart(VxSideList& sides)
{
    std::set<juce::String> names;
    const bool apart = std::all_of(sides.begin(), sides.end(), [&names](const VxSide& side) {
        return names.insert(exportNameOfSideLabel(side.getLabel())).second;
    });
    if (apart)
        return;
    for (std::size_t index = 0; index < sides.size(); ++index)
    {
        const auto label = VxProjectData::labelOfPosition(static_cast<int>(index));
        auto& stored = sides[index].getMetadata().m_side_label.valueAccessor();
        if (juce::String::fromUTF8(stored.c_str()) == label)
            continue;
        StringConcatCustom text;
        text.appendCString("Two sides of the project share an export name; side ");
        text.appendInt(static_cast<int>(index) + 1);
        text.appendCString(" labelled \"");
        text.append(stored);
        text.appendCString("\" is labelled \"");
        text.appendJuceString(label);
        text.appendCString("\" by its position");
        logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
        stored = label.toStdString();
    }
}

// A project document's bound follows from the model's bounds; any other document the reader takes has the
// general one.
std::int64_t documentBytesBound(const juce::File& file)
{
    const auto largest = VxProjectDocumentLimits::largestBytesOf(file.getFileName());
    return largest >= 0 ? largest : VxProjectDataJsonFile::MaximumDocumentBytes;
}
} // namespace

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
    // A rate that is not supported changes nothing here: only a project with tracks needs one, and the reading
    // of its sides refuses it.
    archive(cereal::make_nvp("SampleRate", metadata.m_document_sample_rate));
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

// Whether the side held a groove, so that the project is processed again when it is opened.
constexpr const char* SideGrooveKey = "HasGrooveData";

void save(cereal::JSONOutputArchive& archive, const VxSide& side, std::uint32_t)
{
    archive(cereal::make_nvp("metadata", side.getMetadata()), cereal::make_nvp("effects", side.getEffects()),
            cereal::make_nvp("tracks", side.getTracks()),
            cereal::make_nvp(SideGrooveKey, side.getGrooveBuffer().getNumSamples() > 0 || side.wasSavedWithGroove()));
}

namespace
{
void refuseTrackCount(std::uint64_t count)
{
    if (count > static_cast<std::uint64_t>(VxProjectData::MaximumTrackCount))
        throw VxRefusedDocumentContent("a project holds at most " + std::to_string(VxProjectData::MaximumTrackCount)
                                       + " tracks");
}

// The tracks of a side, counted before any is made: a document of a few megabytes may list a great many.
void loadTracks(cereal::JSONInputArchive& archive, VxTrackList& tracks)
{
    archive.setNextName("tracks");
    archive.startNode();
    cereal::size_type count = 0;
    archive.loadSize(count);
    refuseTrackCount(count);
    tracks.clear();
    tracks.resize(static_cast<std::size_t>(count));
    for (auto& track : tracks)
        archive(track);
    archive.finishNode();
}
} // namespace

namespace
{
// Documents of earlier releases lack the member: their sides count as saved without a groove.
bool loadSavedWithGroove(cereal::JSONInputArchive& archive)
{
    bool saved = false;
    try
    {
        archive(cereal::make_nvp(SideGrooveKey, saved));
    }
    catch (const cereal::RapidJSONException& failure)
    {
        throw VxUnreadableMember(SideGrooveKey, failure);
    }
    catch (const cereal::Exception&)
    {
        return false;
    }
    return saved;
}
} // namespace

void load(cereal::JSONInputArchive& archive, VxSide& side, std::uint32_t)
{
    archive(cereal::make_nvp("metadata", side.getMetadata()), cereal::make_nvp("effects", side.getEffects()));
    loadTracks(archive, side.getTracks());
    adoptSampleCountOfTracks(side);
    side.setSavedWithGroove(loadSavedWithGroove(archive));
}

VxProjectDataJsonFile::VxProjectDataJsonFile(const juce::String& path, juce::File bundle)
    : m_file(path)
    , m_bundle(std::move(bundle))
{
}

// The file beside the bundle only carries the entry's name into the errors; nothing opens it.
VxProjectDataJsonFile::VxProjectDataJsonFile(const juce::String& entryName, const juce::File& bundle, std::string text)
    : m_file(bundle.getSiblingFile(entryName))
    , m_bundle(bundle)
    , m_text(std::move(text))
{
}

void VxProjectDataJsonFile::raiseWriteError(const Util::VxFileReplacement::Failure& failure) const
{
    const auto path = m_file.getFullPathName().toStdString();
    if (ErrorHandling::VxErrorHandler::isInitialized())
        ErrorHandling::raiseFileWriteFailure<ErrorHandling::ErrorCode::File::Write>(VX_SOURCE_LOCATION(), path,
                                                                                    failure);
    throw std::runtime_error("The file " + path + " could not be written");
}

void VxProjectDataJsonFile::raiseCorruptError(const std::string& reason, bool reasonShown) const
{
    const auto path = (m_bundle == juce::File() ? m_file.getFullPathName()
                                                : FileHandling::VxBundlePartName::of(m_bundle, m_file.getFileName()))
                          .toStdString();
    raiseCorruptErrorOf(path, reason, reasonShown);
}

void VxProjectDataJsonFile::raiseCorruptErrorOf(const std::string& path, const std::string& reason, bool reasonShown)
{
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
    Util::VxFileReplacement replacement(m_file);
    if (!replacement.isOpen())
        raiseWriteError(replacement.getFailure());
    {
        cereal::JSONOutputArchive archive(replacement.getStandardStream());
        write(archive);
    }
    if (!replacement.finishWriting() || !replaceDocumentWith(replacement))
        raiseWriteError(replacement.getFailure());
}

bool VxProjectDataJsonFile::replaceDocumentWith(Util::VxFileReplacement& replacement) const
{
    return replacement.replaceTarget();
}

template <typename Read>
void VxProjectDataJsonFile::readDocument(Read&& read) const
{
    try
    {
        // The file's text goes once the parser has its own copy: a document may take hundreds of megabytes.
        if (m_text)
            VxJsonInputDocument(*m_text).read(read);
        else
        {
            const VxJsonInputDocument document(documentText(documentBytesBound(m_file)));
            document.read(read);
        }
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

void VxProjectDataJsonFile::readMetadata(VxProjectMetadata& metadata) const
{
    readDocument([&](cereal::JSONInputArchive& archive) { archive(cereal::make_nvp("metadata", metadata)); });
}

void VxProjectDataJsonFile::readMetadataJson(VxProjectMetadata& metadata) const
{
    VxProjectMetadata read(metadata);
    readMetadata(read);
    Lifecycle::setProjectSampleRate(read.m_document_sample_rate);
    metadata.m_project_id.valueAccessor() = read.m_project_id.valueAccessor();
    metadata.m_project_title.valueAccessor() = read.m_project_title.valueAccessor();
    metadata.m_project_number.valueAccessor() = read.m_project_number.valueAccessor();
    metadata.m_project_artist.valueAccessor() = read.m_project_artist.valueAccessor();
    metadata.m_project_client.valueAccessor() = read.m_project_client.valueAccessor();
    metadata.m_project_comments.valueAccessor() = read.m_project_comments.valueAccessor();
    metadata.m_project_preset_title.valueAccessor() = read.m_project_preset_title.valueAccessor();
    metadata.m_project_preset_id.valueAccessor() = read.m_project_preset_id.valueAccessor();
    metadata.m_document_sample_rate = read.m_document_sample_rate;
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

void VxProjectDataJsonFile::readSidesJson(VxSideList& sides,
                                          const std::function<void(const VxSideList&)>& beforeMasterFiles,
                                          double documentSampleRate) const
{
    VxSideList read(sides);
    readSides(read);
    adoptSampleRateOfTracks(read, documentSampleRate);
    if (beforeMasterFiles)
        beforeMasterFiles(read);
    readMasterFiles(read);
    sides = std::move(read);
}

double VxProjectDataJsonFile::verifyMetadataJson() const
{
    VxProjectMetadata read;
    readMetadata(read);
    return read.m_document_sample_rate;
}

void VxProjectDataJsonFile::verifyProjectSettingsJson() const
{
    VxProjectSettings read;
    readDocument([&](cereal::JSONInputArchive& archive) { loadProjectSettings(archive, "project_settings", read); });
}

bool VxProjectDataJsonFile::verifySidesJson(double documentSampleRate,
                                            const std::function<juce::File(const juce::String&)>& masterFileOf) const
{
    VxSideList read;
    readSides(read);
    adoptSampleRateOfTracks(read, documentSampleRate, false);
    VxMasterFileReaders readers;
    for (const auto& side : read)
        for (const auto& track : side.getTracks())
            if (!track.verifyMasterFile(readers, masterFileOf(track.getMasterFilePath()),
                                        trackNameInErrors(side, track), documentSampleRate))
                return false;
    return true;
}

void VxProjectDataJsonFile::readSides(VxSideList& read) const
{
    readDocument([&](cereal::JSONInputArchive& archive) {
        // Counted side by side, so that no more tracks are made than one side beyond the bound.
        archive.setNextName("sides");
        archive.startNode();
        cereal::size_type sideCount = 0;
        archive.loadSize(sideCount);
        if (sideCount == 0)
            throw VxRefusedDocumentContent("a project has at least one side");
        if (sideCount > static_cast<cereal::size_type>(VxProjectData::getMaximumSideCount()))
            throw VxRefusedDocumentContent("the project has more sides than " +
                                           std::to_string(VxProjectData::getMaximumSideCount()));
        if (read.size() > sideCount)
            read.resize(static_cast<std::size_t>(sideCount));
        std::uint64_t tracks = 0;
        for (std::size_t index = 0; index < sideCount; ++index)
        {
            if (index == read.size())
                read.emplace_back();
            archive(read[index]);
            tracks += static_cast<std::uint64_t>(read[index].getTrackCount());
            refuseTrackCount(tracks);
        }
        archive.finishNode();
    });
    labelSidesApart(read);
}

// Tracks are processed at the project's rate, so it must be the document's own and a supported one; a project
// without tracks keeps whatever rate the process holds.
void VxProjectDataJsonFile::adoptSampleRateOfTracks(const VxSideList& sides, double documentSampleRate,
                                                    bool adopt) const
{
    const bool hasTracks =
        std::any_of(sides.begin(), sides.end(), [](const VxSide& side) { return side.getTrackCount() > 0; });
    if (!hasTracks || (adopt ? Lifecycle::setProjectSampleRate(documentSampleRate)
                             : Lifecycle::isSupportedSampleRate(documentSampleRate)))
        return;
    const auto metadataName =
        m_bundle == juce::File() ? m_file.getSiblingFile(MetadataFileName).getFullPathName()
                                 : FileHandling::VxBundlePartName::of(m_bundle, MetadataFileName);
    raiseCorruptErrorOf(metadataName.toStdString(),
                        "the value of \"SampleRate\" is no supported sample rate for the project's tracks: "
                            + detail::readValueText(documentSampleRate));
}

juce::String VxProjectDataJsonFile::trackNameInErrors(const VxSide& side, const VxTrack& track) const
{
    if (m_bundle == juce::File())
        return {};
    return FileHandling::VxBundlePartName::of(m_bundle,
                                              FileHandling::VxBundlePartName::ofTrack(side.getLabel(), track.getTitle()));
}

void VxProjectDataJsonFile::readMasterFiles(VxSideList& sides) const
{
    VxMasterFileReaders readers;
    for (auto& side : sides)
        for (auto& track : side.getTracks())
            track.readMasterFile(readers, trackNameInErrors(side, track));
}

void VxProjectDataJsonFile::writeApplicationSettingsJson(const VxApplicationSettings& settings) const
{
    writeDocument(
        [&](cereal::JSONOutputArchive& archive) { archive(cereal::make_nvp("application_settings", settings)); });
}

void VxProjectDataJsonFile::readApplicationSettingsJson(VxApplicationSettings& settings) const
{
    const auto content = Util::VxFile::readOwnFile(m_file, MaximumApplicationSettingsBytes);
    if (!content.wasRead)
    {
        if (!content.wasMissing)
            moveUnreadDocumentAside();
        throw cereal::Exception("The application settings file " + m_file.getFullPathName().toStdString()
                                + " is not read: " + content.refusal);
    }
    // Only a document that is no JSON object or lacks the root object fails, and it fails before any setting is
    // read: the settings stay as they were.
    try
    {
        const VxValueFallbackCount fallbacks;
        VxJsonInputDocument(content.bytes).read(
            [&settings](cereal::JSONInputArchive& archive) { loadApplicationSettingsDocument(archive, settings); });
        if (fallbacks.get() > 0)
            keepDocumentAsRead(content.bytes, "The file with the stored settings that were not taken");
    }
    catch (...)
    {
        keepDocumentAsRead(content.bytes, "The unreadable file");
        throw;
    }
}

// The whole file; empty when it cannot be read, which the reader then refuses like any document that is no JSON
// object.
std::string VxProjectDataJsonFile::documentText(std::int64_t maximumBytes) const
{
    return Util::VxFile::readOwnFile(m_file, maximumBytes).bytes;
}

// The bytes as read, not the file again: it may have changed meanwhile, and the copy is what the user had.
void VxProjectDataJsonFile::keepDocumentAsRead(const std::string& bytes, const char* whatIsKept) const
{
    const auto backup = m_file.getSiblingFile(m_file.getFileName() + ".bak");
    // Replacing a file with no data deletes it.
    const bool written = bytes.empty() ? backup.deleteFile() && backup.create().wasOk()
                                       : backup.replaceWithData(bytes.data(), bytes.size());
    StringConcatCustom text;
    text.appendCString(whatIsKept);
    if (written && backup.getSize() == static_cast<juce::int64>(bytes.size()))
        text.appendCString(" is kept as ");
    else
        text.appendCString(" could not be kept as ");
    text.appendJuceString(backup.getFullPathName());
    logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
}

// Nothing of it was read: the file itself, whatever it is, goes aside, so that the defaults written in its place
// leave it as it was.
void VxProjectDataJsonFile::moveUnreadDocumentAside() const
{
    const auto backup = m_file.getSiblingFile(m_file.getFileName() + ".bak");
    const bool moved = ::rename(m_file.getFullPathName().toRawUTF8(), backup.getFullPathName().toRawUTF8()) == 0;
    StringConcatCustom text;
    text.appendCString(moved ? "The unread file is moved aside as " : "The unread file could not be moved aside as ");
    text.appendJuceString(backup.getFullPathName());
    logMessage(LogLevelWarning, VxLogCategory::FileHandling, text);
}
} // namespace VX::Data
