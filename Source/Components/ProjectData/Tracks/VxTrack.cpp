#include "Components/ProjectData/Tracks/VxTrack.h"

#include "Components/FileHandlers/VxAudioFileReader.h"
#include "Components/FileHandlers/VxWorkingFolderFileName.h"
#include "Components/ProjectData/Tracks/VxMasterFileReaders.h"
#include "Components/ProjectHandling/VxIProjectHandler.h"
#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Utilities/VxUtf8Text.h"

#include <functional>
#include <limits>
#include <string>

namespace VX::Data
{
namespace
{
using ErrorHandling::ErrorCode;
using FileHandling::VxWorkingFolderFileName;

// Raises the corrupt-file error when the condition fails; answers the condition, so that the caller also stops
// while the error handler is off and nothing is thrown.
bool trackFileCheckPasses(const VxSourceLocationInfo& location, bool condition, const std::string& title)
{
    ErrorHandling::VxConditionVerifier<ErrorCode::File::Corrupt> verifier(location, condition, title);
    return condition;
}

// The not-found error for a master file the working folder lacks; answers the condition as above.
bool trackFileFound(const VxSourceLocationInfo& location, bool condition, const std::string& name)
{
    ErrorHandling::VxConditionVerifier<ErrorCode::File::NotFound> verifier(location, condition, name);
    return condition;
}

// A master file a save finds gone: the error names the file, and below it the track that plays it and that removing
// the track lets the save go on, since the file cannot come back. A file not given is named by the track's name of
// it. Answers whether the file is there, as above.
bool masterFileThereForSave(const VxSourceLocationInfo& location, const juce::File& file,
                            const juce::String& masterFileName, const juce::String& track)
{
    if (file.existsAsFile())
        return true;
    const auto named = file == juce::File() ? masterFileName : file.getFullPathName();
    ErrorHandling::VxConditionVerifier<ErrorCode::File::NotFound> verifier(ErrorHandling::PreparedRecord{}, location,
                                                                          named.toStdString());
    verifier.getErrorData()->addCause(
        ErrorHandling::makePublicText(Resources::TextIdErrorCauseMasterFileGone, {{"track", track}}));
    if (!verifier.check(location, false))
        verifier.raiseError();
    return false;
}

juce::String masterFileShortfallText(std::int64_t expected, std::int64_t available)
{
    return "Master file has not enough samples. Expected:" + juce::String(expected) + ", Got:" + juce::String(available);
}

juce::String masterFileRateText(double expected, double found)
{
    return "Master file has another sample rate than the project. Expected:" + juce::String(expected)
           + ", Got:" + juce::String(found);
}
} // namespace

VxTrack::VxTrack()
    : m_project_handler(InterfaceManager::getTypedInterface<ProjectHandling::VxIProjectHandler>())
{
}

VxTrack::VxTrack(const juce::String& masterFile, const juce::String& title, int startSample, int sampleCount)
    : VxTrack()
{
    namespace Options = Ostrel::Typewrapper::NotificationOptions;
    namespace Origin = Ostrel::Typewrapper::ChangeOrigin;
    m_master_file.set(masterFile.toStdString(), Options::None, Origin::Assignment);
    m_track_title.set(Util::VxUtf8Text::of(title), Options::None, Origin::Assignment);
    m_start_sample.set(startSample, Options::None, Origin::Assignment);
    m_sample_count.set(sampleCount, Options::None, Origin::Assignment);
}

void VxTrack::readMasterFile(const juce::String& nameInErrors)
{
    VxMasterFileReaders readers;
    readMasterFile(readers, nameInErrors);
}

void VxTrack::readMasterFile(VxMasterFileReaders& readers, const juce::String& nameInErrors)
{
    const auto location = VX_SOURCE_LOCATION();
    const bool named = nameInErrors.isNotEmpty();
    const std::string title = named ? nameInErrors.toStdString() : m_track_title.valueAccessor();
    const auto masterFileName = getMasterFilePath();
    const int startSample = getStartSample();
    const int sampleCount = getSampleCount();

    if (!hasPlayableStretch(location, title))
        return;
    if (named && !trackFileFound(location, m_project_handler->hasFile(masterFileName), title))
        return;
    const auto file = m_project_handler->getFile(masterFileName);
    if (!trackFileCheckPasses(location, VxWorkingFolderFileName::staysInItsFolder(file), title))
        return;

    const auto emptyStretch = [this] {
        m_sample_count.assign(0);
        m_start_sample.assign(0);
    };
    auto* reader = readerOfFittingMaster(readers, file, nameInErrors, title, Lifecycle::getProjectSampleRate(),
                                         emptyStretch);
    if (reader == nullptr)
        return;

    m_master_audio.setSize(2, sampleCount, true, true);
    // The reader takes a count of 0 for the whole file: a track of no length reads nothing.
    if (sampleCount == 0)
        return;
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        location,
        [&] { reader->read(m_master_audio, startSample, sampleCount); },
        [this](ErrorHandling::CatchData& catchData) {
            clearAfterFailedRead();
            catchData.m_actions |= ErrorHandling::Rethrow;
        },
        ErrorHandling::defaultFinallyInvocationData);
}

bool VxTrack::verifyMasterFile(VxMasterFileReaders& readers, const juce::File& file, const juce::String& nameInErrors,
                               double projectRate) const
{
    const auto location = VX_SOURCE_LOCATION();
    const std::string title = nameInErrors.toStdString();
    if (!hasPlayableStretch(location, title) || !masterFileThereForSave(location, file, getMasterFilePath(), nameInErrors)
        || !trackFileCheckPasses(location, VxWorkingFolderFileName::staysInItsFolder(file), title))
        return false;
    return readerOfFittingMaster(readers, file, nameInErrors, title, projectRate, [] {}) != nullptr;
}

bool VxTrack::hasPlayableStretch(const VxSourceLocationInfo& location, const std::string& title) const
{
    return trackFileCheckPasses(location,
                                VxWorkingFolderFileName::isPlainFileName(getMasterFilePath()) && getStartSample() >= 0
                                    && getSampleCount() >= 0,
                                title);
}

FileHandling::VxAudioFileReader* VxTrack::readerOfFittingMaster(VxMasterFileReaders& readers, const juce::File& file,
                                                                const juce::String& nameInErrors,
                                                                const std::string& title, double projectRate,
                                                                const std::function<void()>& onShortfall) const
{
    const auto location = VX_SOURCE_LOCATION();
    const int startSample = getStartSample();
    const int sampleCount = getSampleCount();
    const std::int64_t expected = static_cast<std::int64_t>(startSample) + sampleCount;
    // Projects saved before MPEG tracks left out the encoder's delays counted a file's track over all the decoder
    // gives: a track of exactly that stretch keeps the timing it was saved with. Every other track is counted
    // without the delays, so a file that holds fewer frames than it declares falls short on the same count.
    auto* skipping = &readers.readerOf(file, nameInErrors);
    const bool keepsDelays = skipping->skipsEncoderDelays() && startSample == 0
                             && sampleCount == skipping->getLengthWithEncoderDelays();
    auto& reader = keepsDelays ? readers.readerOf(file, nameInErrors, true) : *skipping;
    const std::int64_t available = reader.getReadableLengthInSamples();

    ErrorHandling::VxConditionVerifier<ErrorCode::File::Corrupt> verifier(ErrorHandling::PreparedRecord(), location,
                                                                         title);
    verifier.getErrorData()->getAdditionalText() = masterFileShortfallText(expected, available).toStdString();
    if (!verifier.check(location, available >= 1 && available >= expected))
    {
        onShortfall();
        verifier.raiseError();
        return nullptr;
    }

    // A master at another rate would play and cut at the project's rate, too fast or too slow.
    verifier.getErrorData()->getAdditionalText() = masterFileRateText(projectRate, reader.getSampleRate()).toStdString();
    if (!verifier.check(location, reader.getSampleRate() == projectRate))
    {
        verifier.raiseError();
        return nullptr;
    }
    return &reader;
}

void VxTrack::clearAfterFailedRead()
{
    m_sample_count.assign(0);
    m_master_audio.setSize(2, 0);
    m_master_file.assign("");
    m_track_title.assign("");
}

juce::String VxTrack::getTitle() const
{
    return juce::String::fromUTF8(m_track_title.valueAccessor().c_str());
}

void VxTrack::setTitle(const juce::String& title)
{
    m_track_title.assign(Util::VxUtf8Text::of(title));
}

juce::String VxTrack::getMasterFilePath() const
{
    return juce::String::fromUTF8(m_master_file.valueAccessor().c_str());
}

std::int64_t VxTrack::getMemorySize() const
{
    return 4 * static_cast<std::int64_t>(m_master_audio.getNumChannels()) * m_master_audio.getNumSamples();
}
} // namespace VX::Data
