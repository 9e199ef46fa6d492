/*
 * Turns audio files into tracks of one side in two passes. askAboutMarkers runs first and stores
 * the full paths of the files to be split; addFiles then takes each file through its checks, the
 * copy, the cutting into tracks and the insertion. The stored paths are the only thing the second
 * pass knows of the first, so both must run on the same object. Checks that need no copy come
 * before it, and whatever fails between the copy and the insertion deletes that copy again.
 */
#include "Components/ProjectHandling/VxAddFile.h"

#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Components/FileHandlers/VxAvailableMemory.h"
#include "Components/FileHandlers/VxBWFMetadataHandler.h"
#include "Components/FileHandlers/VxProjectFileHandler.h"
#include "Components/FileHandlers/VxReadPermission.h"
#include "Components/ProjectData/Tracks/VxMasterFileReaders.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataAccess.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/ThreadPool/VxThreadPoolJobLock.h"
#include "UserInterface/Common/VxUserInteractionRegistry.h"
#include "Utilities/VxFile.h"
#include "Utilities/VxUuid.h"

#include <limits>
#include <string>
#include <vector>

namespace VX::ProjectHandling
{
namespace
{
using ErrorHandling::ErrorCode;
using ErrorHandling::VxConditionVerifier;

// 2147483647 samples, about 13.5 hours at 44100 Hz. It is held as a 64-bit value so that lengths
// and sums are compared before they are narrowed to int.
constexpr juce::int64 largestSampleCount = std::numeric_limits<int>::max();

void logAddingFile(const juce::File& file)
{
    StringConcatCustom line;
    line.appendCString("Start adding file: ");
    line.append(file.getFullPathName().toStdString());
    logMessage(LogLevelInfo, VxLogCategory::ProjectHandling, line);
}

// The verifier is built without a condition, so that the text is already in its record when the
// check fails and the error is raised.
template <ErrorCode::Value N>
void verifyWithText(const VxSourceLocationInfo& location, bool condition, const std::string& additionalText)
{
    VxConditionVerifier<N> verifier(ErrorHandling::PreparedRecord{}, location);
    verifier.getErrorData()->getAdditionalText() = additionalText;
    if (!verifier.check(location, condition))
        verifier.raiseError();
}

// A FIFO or a device would block the reader's open, or never end.
void verifyRegularFile(const VxSourceLocationInfo& location, const juce::File& file)
{
    VxConditionVerifier<ErrorCode::File::Open> verifier(ErrorHandling::PreparedRecord{}, location,
                                                        file.getFullPathName().toStdString());
    verifier.getErrorData()->getAdditionalText() = "It is no regular file.";
    if (!verifier.check(location, Util::VxFile::isRegularFile(file)))
        verifier.raiseError();
}

// Called before the file's tracks are inserted, so the project's count does not include them yet.
// A total equal to the maximum passes. Files added earlier by the same event are already counted.
void verifyRoomForTracks(const VxSourceLocationInfo& location, const Data::VxProjectData& project,
                         std::size_t newTracks, const std::string& fileName)
{
    VxConditionVerifier<ErrorCode::File::FormatNotSupported> verifier(ErrorHandling::PreparedRecord{}, location,
                                                                      fileName);
    verifier.getErrorData()->getAdditionalText() =
        "A project holds at most " + std::to_string(Data::VxProjectData::MaximumTrackCount) + " tracks.";
    const auto total = static_cast<std::size_t>(project.getTrackCount()) + newTracks;
    if (!verifier.check(location, total <= static_cast<std::size_t>(Data::VxProjectData::MaximumTrackCount)))
        verifier.raiseError();
}

// Where the new tracks go: the side and the position of the first of them, -1 for appending.
struct AddFilesTarget
{
    int side = 0;
    int position = -1;
};

// Works out the target once, for the first track of the event. On a side with 3 tracks, position 3
// is kept and inserts behind the last track, while 4 becomes -1 and appends; both end in the same
// place.
AddFilesTarget targetOf(const VxEventAddTracks& event, const Data::VxProjectData& project)
{
    AddFilesTarget target;
    if (event.getSideIndex() < 0)
    {
        // Without a side index the last side is meant, and a position of -1 stays -1, so the
        // tracks are appended.
        target.side = project.getSideCount() - 1;
        target.position = event.getInsertPosition();
    }
    else
    {
        verifyWithText<ErrorCode::Internal::LogicError>(VX_SOURCE_LOCATION(),
                                                        event.getSideIndex() < project.getSideCount(),
                                                        "Tracks were to be added to a side that does not exist: " +
                                                            std::to_string(event.getSideIndex()));
        target.side = event.getSideIndex();
        // With an explicit side, -1 means the front instead. Another negative value passes through
        // here and appends by the test below.
        target.position = event.getInsertPosition() == -1 ? 0 : event.getInsertPosition();
    }
    // A position past the last track appends.
    if (target.position < 0 || target.position > project.getSideRefConst(target.side).getTrackCount())
        target.position = -1;
    return target;
}

// With no active user interaction the answer is no, and a file with several markers becomes one
// track.
bool askToUseMarkers(const juce::File& file)
{
    const auto interaction = UI::VxUserInteractionRegistry::getActiveUserInteraction();
    return interaction != nullptr && interaction->showAlertUseMarkers(file.getFileName());
}
} // namespace

// The file handler is borrowed: addFiles uses it without a null test, and it has to outlive this
// object.
VxAddFile::VxAddFile(VxProjectFileHandler* files)
    : m_files(files)
{
}

void VxAddFile::askAboutMarkers(const std::shared_ptr<VxEventAddTracks>& event)
{
    for (const auto& file : event->getFiles())
    {
        // Only what the adding reads: a pipe or device would block the opening, and adding stops there anyway.
        if (!Util::VxFile::isRegularFile(file))
            return;
        const FileHandling::VxAudioFileReader reader(file);
        const auto length = reader.getDeclaredLengthInSamples();
        // A negative sample rate is how the reader shows an unknown format, which addFiles refuses
        // too. The bounds on the length also make the cast to int below lossless.
        if (reader.getSampleRate() < 0.0 || length < 0 || length > largestSampleCount)
            return;
        const auto markers =
            FileHandling::VxBWFMetadataHandler::findTrackMarkers(reader.getMetadata(), static_cast<int>(length));
        // Only files with two or more markers raise a question; useMarkerTracks decides about none
        // or one by itself.
        if (markers.size() >= 2 && askToUseMarkers(file))
            m_split_files.addIfNotAlreadyThere(file.getFullPathName());
    }
}

// A single marker is used without asking if it starts at sample 0, which gives the track the
// marker's title. One that starts at 480 is ignored, because its track would leave out the first
// 480 samples. No marker at all answers false.
bool VxAddFile::useMarkerTracks(const juce::Array<FileHandling::VxBWFMarker>& markers, const juce::File& file) const
{
    if (markers.size() == 1)
        return markers.getReference(0).startSample == 0;
    return markers.size() >= 2 && m_split_files.contains(file.getFullPathName());
}

juce::String VxAddFile::titleOf(const juce::File& file)
{
    const auto name = file.getFileName();
    const auto dot = name.lastIndexOfChar('.');
    // "Take.1.wav" gives "Take.1". ".wav" has its dot at 0 and "Take" has none (-1), so both are
    // kept whole.
    return dot > 0 ? name.substring(0, dot) : name;
}

void VxAddFile::addFiles(const std::shared_ptr<VxEventAddTracks>& event)
{
    // Declared before the data access, so it is destroyed after it: the two thumbnail groups stay
    // locked out until the adding is over, also when a file throws.
    const ThreadPool::VxThreadPoolJobLock jobLock(
        ThreadPool::VxThreadPoolJobLock::CancelAndWait,
        {ThreadPool::PreviewThumbnailGeneration, ThreadPool::MasterThumbnailGeneration}, VX_SOURCE_LOCATION());
    const VxProjectDataAccess access(AccessType::Write, true);
    auto& project = access.getProjectData();
    auto target = targetOf(*event, project);
    auto& side = project.getSideRef(target.side);
    // Decides how the sample rate is treated. In an empty project the first file sets the rate and
    // the flag turns true; after 48000 a second file with 44100 then fails as a mismatch. The
    // comparison is exact.
    bool projectHasTracks = !project.hasNoTracks();

    for (const auto& file : event->getFiles())
    {
        logAddingFile(file);
        const auto fileName = file.getFileName().toStdString();
        // Existence is tested first so that a missing path is reported as not found, and not as
        // something that is no regular file. Opening the reader has to wait for all three checks.
        VxConditionVerifier<ErrorCode::File::NotFound> found(VX_SOURCE_LOCATION(), file.existsAsFile(),
                                                             file.getFullPathName().toStdString());
        verifyRegularFile(VX_SOURCE_LOCATION(), file);
        FileHandling::VxReadPermission::verify(VX_SOURCE_LOCATION(), file);
        const FileHandling::VxAudioFileReader reader(file);
        const double sampleRate = reader.getSampleRate();
        VxConditionVerifier<ErrorCode::File::AudioFormatUnknown> known(VX_SOURCE_LOCATION(), sampleRate >= 0.0,
                                                                       fileName);
        if (projectHasTracks)
            VxConditionVerifier<ErrorCode::File::AudioSampleRateMismatch> sameRate(
                VX_SOURCE_LOCATION(), sampleRate == Lifecycle::getProjectSampleRate(), fileName, sampleRate,
                Lifecycle::getProjectSampleRate());
        else
            VxConditionVerifier<ErrorCode::File::AudioSampleRateNotSupported> supported(
                VX_SOURCE_LOCATION(), Lifecycle::setProjectSampleRate(sampleRate), fileName, sampleRate);
        projectHasTracks = true;

        // Sample positions are 32-bit throughout the project, for a track and for the sum of a side.
        const auto length = reader.getDeclaredLengthInSamples();
        // Read anew for each file, since files added before it may have lengthened the side. With
        // 2000000000 samples on the side, a file of 200000000 is refused; the sum is formed in 64
        // bits and does not overflow.
        const auto sideLength = static_cast<juce::int64>(side.getMetadata().m_audio_sample_count.get());
        {
            VxConditionVerifier<ErrorCode::File::FormatNotSupported> verifier(ErrorHandling::PreparedRecord{},
                                                                             VX_SOURCE_LOCATION(), fileName);
            verifier.getErrorData()->getAdditionalText() = "The file holds more samples than a side can take.";
            if (!verifier.check(VX_SOURCE_LOCATION(), length + sideLength <= largestSampleCount))
                verifier.raiseError();
        }
        const auto sampleCount = static_cast<int>(length);
        FileHandling::VxAvailableMemory::verifyHolds(VX_SOURCE_LOCATION(),
                                                     FileHandling::VxAvailableMemory::bytesOfTrack(sampleCount),
                                                     FileHandling::VxAvailableMemory::bytes(), file.getFullPathName());

        // A fresh random name for each addition, so the same file added twice, or two files of
        // equal name from different folders, get separate copies.
        const auto masterFile = Util::VxUuid::createRandom().toString();
        m_files->addFile(file, masterFile);

        std::vector<Data::VxTrack> tracks;
        try
        {
            // The markers are searched again because the first pass kept only paths.
            const auto markers = FileHandling::VxBWFMetadataHandler::findTrackMarkers(reader.getMetadata(), sampleCount);
            // Room for every marker, or for the one whole-file track when there are no markers.
            tracks.reserve(static_cast<std::size_t>(markers.size()) + 1);
            if (useMarkerTracks(markers, file))
                for (const auto& marker : markers)
                    tracks.emplace_back(masterFile, marker.title, marker.startSample, marker.sampleCount);
            else
                tracks.emplace_back(masterFile, titleOf(file), 0, sampleCount);
            // Refusing here, before the samples are read, spares the reading of a file whose
            // tracks would not fit.
            verifyRoomForTracks(VX_SOURCE_LOCATION(), project, tracks.size(), fileName);
            // Every track of the file is read before any is inserted, so a failure leaves nothing of the file.
            Data::VxMasterFileReaders readers;
            for (auto& track : tracks)
                track.readMasterFile(readers, file.getFullPathName());
        }
        catch (...)
        {
            // The error in flight is the one to report; the copy goes quietly.
            m_files->getWorkingDirectory().getChildFile(masterFile).deleteFile();
            // Leaves the loop as well, so the remaining files of the event are not looked at.
            throw;
        }

        for (auto& track : tracks)
        {
            // The position moves on across files, which keeps the tracks in event order. From
            // position 2, a file with one track and a file with two fill 2, 3 and 4. A target of
            // -1 is never advanced and appends each time.
            if (target.position < 0)
                side.addTrack(std::move(track));
            else
                side.insertTrack(target.position++, std::move(track));
            // Counted at each insertion, so the number is right even when a later file throws.
            ++m_added_tracks;
        }
    }
}
} // namespace VX::ProjectHandling
