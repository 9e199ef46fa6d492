#pragma once

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Utilities/VxFileReplacement.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace VX::Data
{
// One JSON document of a project in the working folder. Each operation opens the file, processes one root key
// and closes it. Writing goes to a temporary file beside the document that replaces it only when everything
// was written; a failure raises the file-write error. Reading fills fresh objects and hands them over only
// when the whole document was read, so a failure leaves the project as it was; a document whose content the
// data model cannot hold raises the corrupt-file error, and the JSON library's own failures leave as its
// exceptions. A document unpacked from a bundle is named in errors by the bundle and its entry, and a
// document that is no JSON then raises the corrupt-file error too.
class VxProjectDataJsonFile
{
public:
    static constexpr const char* MetadataFileName = "metadata.json";
    static constexpr const char* SettingsFileName = "settings.json";
    static constexpr const char* DataFileName = "data.json";
    static constexpr const char* ApplicationSettingsFileName = "app_settings.json";
    // The documents are read whole into memory; a project of a thousand tracks writes about 8 MB of them.
    static constexpr std::int64_t MaximumDocumentBytes = 64LL * 1024 * 1024;
    // Far beyond what the settings of any release write.
    static constexpr std::int64_t MaximumApplicationSettingsBytes = 16LL * 1024 * 1024;

    explicit VxProjectDataJsonFile(const juce::String& path, juce::File bundle = juce::File());
    // A document as a bundle holds it, named in errors by the bundle and the entry name; text is its whole content.
    VxProjectDataJsonFile(const juce::String& entryName, const juce::File& bundle, std::string text);
    virtual ~VxProjectDataJsonFile() = default;

    VxProjectDataJsonFile(const VxProjectDataJsonFile&) = delete;
    VxProjectDataJsonFile& operator=(const VxProjectDataJsonFile&) = delete;

    void writeMetadataJson(const VxProjectMetadata& metadata) const;
    // Also hands the stored sample rate to the project, and keeps it in the metadata; a rate that is not
    // supported changes nothing.
    void readMetadataJson(VxProjectMetadata& metadata) const;
    void writeProjectSettingsJson(const VxProjectSettings& settings) const;
    void readProjectSettingsJson(VxProjectSettings& settings) const;
    void writeSidesJson(const VxSideList& sides) const;
    // The list takes the document's side count; each track then reads its master file, named in errors by
    // the bundle, its side and its title when the document came from a bundle. A side's AudioSampleCount is the
    // sum of its tracks' counts, whatever the document stores. A project with tracks takes the sample rate its
    // metadata document stored, which must be a supported one, before any master file is read; each master file
    // must have that rate. Before the master files are read, the sides as read are handed to beforeMasterFiles,
    // which may fetch the files they name.
    void readSidesJson(VxSideList& sides, const std::function<void(const VxSideList&)>& beforeMasterFiles = nullptr,
                       double documentSampleRate = Lifecycle::getProjectSampleRate()) const;

    // What a save checks before its bundle replaces the old one: the document read as the open reads it, with the
    // same errors, into objects of the check's own; neither the project nor the process's sample rate changes.
    // Answers the sample rate the document stores.
    double verifyMetadataJson() const;
    void verifyProjectSettingsJson() const;
    // Each track's master file is checked as the track reads it, without reading its audio (VxTrack::verifyMasterFile):
    // masterFileOf gives the file for the name the track plays, none when the bundle has none of that name. Answers
    // whether every track passed, for the case that the error handler is off and nothing is raised.
    bool verifySidesJson(double documentSampleRate,
                         const std::function<juce::File(const juce::String&)>& masterFileOf) const;

    void writeApplicationSettingsJson(const VxApplicationSettings& settings) const;
    // Setting by setting: one that cannot be read takes its default, and the log names it. Only a document that is
    // no JSON object, or one without its root object, fails, before any setting is read; it is kept beside it as
    // "<name>.bak" before the failure leaves, so that the defaults written afterwards do not destroy the user's
    // only copy. So is a document of which a single setting was not taken as stored. A file that is no regular
    // file or larger than MaximumApplicationSettingsBytes fails unread, moved aside under that name.
    void readApplicationSettingsJson(VxApplicationSettings& settings) const;

protected:
    // The last step of every write: the complete temporary file takes the document's place.
    virtual bool replaceDocumentWith(Util::VxFileReplacement& replacement) const;

private:
    template <typename Write>
    void writeDocument(Write&& write) const;
    template <typename Read>
    void readDocument(Read&& read) const;
    [[noreturn]] void raiseWriteError(const Util::VxFileReplacement::Failure& failure) const;
    // A reason shown is the error's additional text: one the data model gives, not the JSON library's words.
    [[noreturn]] void raiseCorruptError(const std::string& reason, bool reasonShown = false) const;
    [[noreturn]] static void raiseCorruptErrorOf(const std::string& path, const std::string& reason,
                                                 bool reasonShown = true);
    std::string documentText(std::int64_t maximumBytes) const;
    void keepDocumentAsRead(const std::string& bytes, const char* whatIsKept) const;
    void moveUnreadDocumentAside() const;

    void readMetadata(VxProjectMetadata& metadata) const;
    void readSides(VxSideList& sides) const;
    // With adopt false the rate is only checked, not handed to the project.
    void adoptSampleRateOfTracks(const VxSideList& sides, double documentSampleRate, bool adopt = true) const;
    juce::String trackNameInErrors(const VxSide& side, const VxTrack& track) const;
    void readMasterFiles(VxSideList& sides) const;

    juce::File m_file;
    juce::File m_bundle;
    std::optional<std::string> m_text;
};
} // namespace VX::Data
