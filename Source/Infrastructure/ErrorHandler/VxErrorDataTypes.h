/*
 * Binds each error code to a record class that fixes its code name, message id and value types.
 * The constructors only hand these to VxErrorKind; a record still has code NotSet and an empty
 * message until setErrorCode and computePublicText are called. computePublicText asks
 * getTextReplacements, which the classes with placeholders override to map values by tuple index
 * to placeholder names, while the value names serve getValuesAsString and so the report. The list
 * and lookup at the end turn a code into its class at compile time, so a new class is found only
 * once it is listed there.
 */
#pragma once

#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Resources/VxTextIds.h"

#include <any>
#include <string>
#include <tuple>
#include <type_traits>

// The error kinds: one class per kind with its fixed code, code name, message id and values.
namespace VX::ErrorHandling
{
// The description is a std::any, so objects of different types can be kept with the record. It
// reaches the report through getValuesAsString, while the user sees the generic internal-error
// message. A getTextReplacements override built on valueText<0>() would not compile here, because
// std::any has no data() or size().
class VxErrorData_VxException : public VxErrorKind<ErrorCode::Exception::VxException, std::any>
{
public:
    // A string literal passed in is stored as a const char*, not as a std::string, so the any
    // keeps only the pointer and the characters must outlive the record.
    explicit VxErrorData_VxException(std::any description)
        : VxErrorKind("ErrorCode::Exception::VxException", Resources::TextIdErrorGenericInternalError, {"Description"}, std::move(description))
    {
    }
};

// Here the value is a std::string, so the record owns its text. The message id is shared with the
// other exception kinds, and the code name in the report tells them apart.
class VxErrorData_Assert : public VxErrorKind<ErrorCode::Exception::Assert, std::string>
{
public:
    explicit VxErrorData_Assert(std::string description)
        : VxErrorKind("ErrorCode::Exception::Assert", Resources::TextIdErrorGenericInternalError, {"Description"}, std::move(description))
    {
    }
};

// As getTextReplacements is not overridden, makePublicText gets an empty list and translates the
// id alone; the description does not enter the user message.
class VxErrorData_BoostException : public VxErrorKind<ErrorCode::Exception::BoostException, std::string>
{
public:
    explicit VxErrorData_BoostException(std::string description)
        : VxErrorKind("ErrorCode::Exception::BoostException", Resources::TextIdErrorGenericInternalError, {"Description"}, std::move(description))
    {
    }
};

// Stores a std::any like the VxException kind, with the same limits: the value cannot feed a
// placeholder through valueText, and a raw pointer inside it is not owned.
class VxErrorData_StdException : public VxErrorKind<ErrorCode::Exception::StdException, std::any>
{
public:
    explicit VxErrorData_StdException(std::any description)
        : VxErrorKind("ErrorCode::Exception::StdException", Resources::TextIdErrorGenericInternalError, {"Description"}, std::move(description))
    {
    }
};

class VxErrorData_OstrelException : public VxErrorKind<ErrorCode::Exception::OstrelException, std::string>
{
public:
    // The description is taken by value and moved through every constructor layer into the tuple,
    // so passing a temporary causes no copy of the text.
    explicit VxErrorData_OstrelException(std::string description)
        : VxErrorKind("ErrorCode::Exception::OstrelException", Resources::TextIdErrorGenericInternalError, {"Description"}, std::move(description))
    {
    }
};

class VxErrorData_UnknownException : public VxErrorKind<ErrorCode::Exception::Unknown, std::string>
{
public:
    // Takes no argument, as there is no description to pass for an unknown type; the fixed text
    // keeps the Description value filled as in the other exception kinds.
    VxErrorData_UnknownException()
        : VxErrorKind("ErrorCode::Exception::Unknown", Resources::TextIdErrorGenericInternalError, {"Description"},
                      std::string("Unknown exception type"))
    {
    }
};

// The pattern for many kinds below: one string, called Filename for the report and filename in the
// translated message. The two names are independent, so a placeholder has to match the message
// text and not the value name.
class VxErrorData_FileNotFound : public VxErrorKind<ErrorCode::File::NotFound, std::string>
{
public:
    explicit VxErrorData_FileNotFound(std::string filename)
        : VxErrorKind("ErrorCode::File::NotFound", Resources::TextIdErrorFileNotFound, {"Filename"}, std::move(filename))
    {
    }

    // valueText<0>() decodes the stored bytes as UTF-8, so the filename has to be UTF-8 when it is
    // passed in. For "take.wav" the list is {"filename", "take.wav"}; as it is not empty,
    // makePublicText goes through translateAndReplace.
    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

class VxErrorData_FileCorrupt : public VxErrorKind<ErrorCode::File::Corrupt, std::string>
{
public:
    explicit VxErrorData_FileCorrupt(std::string filename)
        : VxErrorKind("ErrorCode::File::Corrupt", Resources::TextIdErrorFileCorrupt, {"Filename"}, std::move(filename))
    {
    }

    // Runs from computePublicText on the finished object. Called from a base constructor, it would
    // resolve to the base version with its empty list, and the filename would not reach the
    // message.
    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

class VxErrorData_FileOpen : public VxErrorKind<ErrorCode::File::Open, std::string>
{
public:
    explicit VxErrorData_FileOpen(std::string filename)
        : VxErrorKind("ErrorCode::File::Open", Resources::TextIdErrorFileOpen, {"Filename"}, std::move(filename))
    {
    }

    // An empty filename still gives a list of one entry, so makePublicText takes the replacing
    // path with an empty text.
    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

// A cause such as a full disk is added with addCause, which appends a newline and the cause to the
// message. That must happen after computePublicText, which assigns the whole message and would
// drop a cause added earlier.
class VxErrorData_FileWrite : public VxErrorKind<ErrorCode::File::Write, std::string>
{
public:
    explicit VxErrorData_FileWrite(std::string filename)
        : VxErrorKind("ErrorCode::File::Write", Resources::TextIdErrorFileWrite, {"Filename"}, std::move(filename))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

// As in the other kinds, the message is stored when it is computed, so it keeps its wording if the
// language changes while the record is alive.
class VxErrorData_FileDelete : public VxErrorKind<ErrorCode::File::Delete, std::string>
{
public:
    explicit VxErrorData_FileDelete(std::string filename)
        : VxErrorKind("ErrorCode::File::Delete", Resources::TextIdErrorFileDelete, {"Filename"}, std::move(filename))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

// Records the file but not the format found in it; the FormatNotSupported kind does the reverse.
class VxErrorData_InvalidFormat : public VxErrorKind<ErrorCode::File::InvalidFormat, std::string>
{
public:
    explicit VxErrorData_InvalidFormat(std::string filename)
        : VxErrorKind("ErrorCode::File::InvalidFormat", Resources::TextIdErrorFileInvalidFormat, {"Filename"}, std::move(filename))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

// The format string goes to the report only. The message is translated without replacements, so
// giving its text a placeholder also requires a getTextReplacements override here.
class VxErrorData_FormatNotSupported : public VxErrorKind<ErrorCode::File::FormatNotSupported, std::string>
{
public:
    explicit VxErrorData_FormatNotSupported(std::string unsupportedFormat)
        : VxErrorKind("ErrorCode::File::FormatNotSupported", Resources::TextIdErrorFileUnsupportedFormat, {"UnsupportedFormat"}, std::move(unsupportedFormat))
    {
    }
};

class VxErrorData_AudioFormatUnknown : public VxErrorKind<ErrorCode::File::AudioFormatUnknown, std::string>
{
public:
    explicit VxErrorData_AudioFormatUnknown(std::string filename)
        : VxErrorKind("ErrorCode::File::AudioFormatUnknown", Resources::TextIdErrorFileAudioFormatUnknown, {"Filename"}, std::move(filename))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

class VxErrorData_AudioSampleRateNotSupported : public VxErrorKind<ErrorCode::File::AudioSampleRateNotSupported, std::string, double>
{
public:
    // The values, their names and the template arguments must keep the same order. std::move on
    // the double is a plain copy.
    VxErrorData_AudioSampleRateNotSupported(std::string filename, double sampleRate)
        : VxErrorKind("ErrorCode::File::AudioSampleRateNotSupported", Resources::TextIdErrorFileAudioSampleRateNotSupported, {"Filename", "SampleRate"}, std::move(filename), std::move(sampleRate))
    {
    }

    // The rate takes the double branch of valueText, which asks for 0 decimals: 44100.0 becomes
    // "44100". The report formats the same value separately, through valuesToString.
    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}, {"sample_rate", valueText<1>()}}; }
};

class VxErrorData_AudioSampleRateMismatch : public VxErrorKind<ErrorCode::File::AudioSampleRateMismatch, std::string, double, double>
{
public:
    // Two doubles stand side by side, so swapping them still compiles. The file's rate comes first
    // and the project's rate second, as the placeholders below show.
    VxErrorData_AudioSampleRateMismatch(std::string filename, double currentSampleRate, double mismatchSampleRate)
        : VxErrorKind("ErrorCode::File::AudioSampleRateMismatch", Resources::TextIdErrorFileAudioSampleRateMismatch, {"Filename", "CurrentSampleRate", "MismatchSampleRate"}, std::move(filename), std::move(currentSampleRate), std::move(mismatchSampleRate))
    {
    }

    // With 48000 and 44100 passed in that order, file_sample_rate reads 48000 and
    // project_sample_rate reads 44100. CurrentSampleRate in the report is therefore the file's
    // rate.
    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}, {"file_sample_rate", valueText<1>()}, {"project_sample_rate", valueText<2>()}}; }
};

// An empty value pack gives an empty tuple, which the empty name list matches. The number of
// channels is not recorded.
class VxErrorData_AudioTooManyChannels : public VxErrorKind<ErrorCode::File::AudioTooManyChannels>
{
public:
    VxErrorData_AudioTooManyChannels()
        : VxErrorKind("ErrorCode::File::AudioTooManyChannels", Resources::TextIdErrorFileAudioTooManyChannels, {})
    {
    }
};

// Has the same value and placeholder as the FileOpen kind; only the code, code name and message id
// set the two apart.
class VxErrorData_FileReadPermissionDenied : public VxErrorKind<ErrorCode::File::ReadPermissionDenied, std::string>
{
public:
    explicit VxErrorData_FileReadPermissionDenied(std::string filename)
        : VxErrorKind("ErrorCode::File::ReadPermissionDenied", Resources::TextIdErrorFileReadPermissionDenied, {"Filename"}, std::move(filename))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

class VxErrorData_DirectoryCreate : public VxErrorKind<ErrorCode::Directory::Create, std::string>
{
public:
    explicit VxErrorData_DirectoryCreate(std::string path)
        : VxErrorKind("ErrorCode::Directory::Create", Resources::TextIdErrorDirectoryCreate, {"Path"}, std::move(path))
    {
    }

    // The report calls this value Path while the message expects directory; renaming one does not
    // affect the other.
    TextReplacements getTextReplacements() const override { return {{"directory", valueText<0>()}}; }
};

class VxErrorData_DirectoryDelete : public VxErrorKind<ErrorCode::Directory::Delete, std::string>
{
public:
    explicit VxErrorData_DirectoryDelete(std::string path)
        : VxErrorKind("ErrorCode::Directory::Delete", Resources::TextIdErrorDirectoryDelete, {"Path"}, std::move(path))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"directory", valueText<0>()}}; }
};

class VxErrorData_DirectoryAccessDenied : public VxErrorKind<ErrorCode::Directory::AccessDenied, std::string>
{
public:
    explicit VxErrorData_DirectoryAccessDenied(std::string path)
        : VxErrorKind("ErrorCode::Directory::AccessDenied", Resources::TextIdErrorDirectoryAccessDenied, {"Path"}, std::move(path))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

// The sizes are texts as the user reads them ("1.9 GB").
class VxErrorData_DirectoryNotEnoughSpace : public VxErrorKind<ErrorCode::Directory::NotEnoughSpace, std::string, std::string, std::string>
{
public:
    // Three strings compile in any order. They must come as path, needed, available, since the
    // tuple index alone decides which placeholder each one fills.
    VxErrorData_DirectoryNotEnoughSpace(std::string path, std::string needed, std::string available)
        : VxErrorKind("ErrorCode::Directory::NotEnoughSpace", Resources::TextIdErrorDirectoryNotEnoughSpace, {"Path", "Needed", "Available"}, std::move(path), std::move(needed), std::move(available))
    {
    }

    // For "Takes", "1.9 GB" and "700 MB", the indexes 0, 1 and 2 fill directory, needed and
    // available in turn. The sizes pass through unchanged, so the caller has to format and round
    // them.
    TextReplacements getTextReplacements() const override { return {{"directory", valueText<0>()}, {"needed", valueText<1>()}, {"available", valueText<2>()}}; }
};

// The class name differs from its code, Project::ParsingFailed. That is harmless to the lookup,
// which compares only the Code constant.
class VxErrorData_ProjectDataParsingFailed : public VxErrorKind<ErrorCode::Project::ParsingFailed, std::string>
{
public:
    explicit VxErrorData_ProjectDataParsingFailed(std::string filename)
        : VxErrorKind("ErrorCode::Project::ParsingFailed", Resources::TextIdErrorProjectParsingProjectFileFailed, {"Filename"}, std::move(filename))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}}; }
};

// The version is kept as text and reaches the report only; the message is translated without it.
class VxErrorData_FileVersionNotSupported : public VxErrorKind<ErrorCode::Project::FileVersionNotSupported, std::string>
{
public:
    explicit VxErrorData_FileVersionNotSupported(std::string fileVersion)
        : VxErrorKind("ErrorCode::Project::FileVersionNotSupported", Resources::TextIdErrorProjectFileVersionNotSupported, {"FileVersion"}, std::move(fileVersion))
    {
    }
};

// No file is named in the record. Anything more specific has to go into the additional text, which
// the report prints when it is not empty.
class VxErrorData_ReadingDefaultProjectFailed : public VxErrorKind<ErrorCode::Project::ReadingDefaultProjectFailed>
{
public:
    VxErrorData_ReadingDefaultProjectFailed()
        : VxErrorKind("ErrorCode::Project::ReadingDefaultProjectFailed", Resources::TextIdErrorProjectReadingDefaultProjectFailed, {})
    {
    }
};

// The sizes are texts as the user reads them ("1.9 GB").
class VxErrorData_ProjectNotEnoughMemory : public VxErrorKind<ErrorCode::Project::NotEnoughMemory, std::string, std::string, std::string>
{
public:
    // Has the shape of the not-enough-space kind, but the first value is a filename and fills
    // filename instead of directory. The same care about the order of the three strings applies.
    VxErrorData_ProjectNotEnoughMemory(std::string filename, std::string needed, std::string available)
        : VxErrorKind("ErrorCode::Project::NotEnoughMemory", Resources::TextIdErrorProjectNotEnoughMemory, {"Filename", "Needed", "Available"}, std::move(filename), std::move(needed), std::move(available))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"filename", valueText<0>()}, {"needed", valueText<1>()}, {"available", valueText<2>()}}; }
};

class VxErrorData_SideSampleCountExceeded : public VxErrorKind<ErrorCode::Project::SideSampleCountExceeded, std::string>
{
public:
    explicit VxErrorData_SideSampleCountExceeded(std::string side)
        : VxErrorKind("ErrorCode::Project::SideSampleCountExceeded", Resources::TextIdErrorProjectSideSampleCountExceeded, {"Side"}, std::move(side))
    {
    }

    // Placeholder spelling is not uniform across the kinds: this one is Side, others are filename
    // or sample_rate. The value is inserted as passed, without being translated itself.
    TextReplacements getTextReplacements() const override { return {{"Side", valueText<0>()}}; }
};

// The internal kinds from here to the TryLockError kind share one generic message and carry no
// values, so the user cannot tell them apart. The code name and the location in the report do
// that.
class VxErrorData_GeneralError : public VxErrorKind<ErrorCode::Internal::GeneralError>
{
public:
    VxErrorData_GeneralError()
        : VxErrorKind("ErrorCode::Internal::GeneralError", Resources::TextIdErrorGenericInternalError, {})
    {
    }
};

// The constructor takes no arguments, so a detail such as which entity was meant belongs in
// getAdditionalText(), which returns a writable reference.
class VxErrorData_UndefinedEntity : public VxErrorKind<ErrorCode::Internal::UndefinedEntity>
{
public:
    VxErrorData_UndefinedEntity()
        : VxErrorKind("ErrorCode::Internal::UndefinedEntity", Resources::TextIdErrorGenericInternalError, {})
    {
    }
};

// The class says NotInitialized, but its code and code name say Uninitialized, and the latter is
// what a report shows.
class VxErrorData_NotInitialized : public VxErrorKind<ErrorCode::Internal::Uninitialized>
{
public:
    VxErrorData_NotInitialized()
        : VxErrorKind("ErrorCode::Internal::Uninitialized", Resources::TextIdErrorGenericInternalError, {})
    {
    }
};

class VxErrorData_NotImplemented : public VxErrorKind<ErrorCode::Internal::NotImplemented>
{
public:
    VxErrorData_NotImplemented()
        : VxErrorKind("ErrorCode::Internal::NotImplemented", Resources::TextIdErrorGenericInternalError, {})
    {
    }
};

class VxErrorData_LogicError : public VxErrorKind<ErrorCode::Internal::LogicError>
{
public:
    VxErrorData_LogicError()
        : VxErrorKind("ErrorCode::Internal::LogicError", Resources::TextIdErrorGenericInternalError, {})
    {
    }
};

class VxErrorData_TryLockError : public VxErrorKind<ErrorCode::Internal::TryLockError>
{
public:
    VxErrorData_TryLockError()
        : VxErrorKind("ErrorCode::Internal::TryLockError", Resources::TextIdErrorGenericInternalError, {})
    {
    }
};

// The value becomes part of the user message, because AudioDeviceErrorText takes it as written.
// The caller should pass text that a user can read, not only a log detail.
class VxErrorData_AudioDeviceError : public VxErrorKind<ErrorCode::Audio::DeviceError, std::string>
{
public:
    explicit VxErrorData_AudioDeviceError(std::string customText)
        : VxErrorKind("ErrorCode::Audio::DeviceError", Resources::TextIdErrorAudioDevice, {"CustomText"}, std::move(customText))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"AudioDeviceErrorText", valueText<0>()}}; }
};

// The response stays out of the message and is kept for the report.
class VxErrorData_NetworkServerResponse : public VxErrorKind<ErrorCode::Network::ServerResponse, std::string>
{
public:
    explicit VxErrorData_NetworkServerResponse(std::string response)
        : VxErrorKind("ErrorCode::Network::ServerResponse", Resources::TextIdErrorNetworkServerResponse, {"Response"}, std::move(response))
    {
    }
};

class VxErrorData_ProcessingLayoutOverrun : public VxErrorKind<ErrorCode::Processing::LayoutOverrun, std::string, std::string>
{
public:
    // The percentage is a string, so the caller fixes its digits: "12.5" is passed on unchanged,
    // whereas a double would go through the 0-decimals formatting of valueText. Both arguments are
    // strings, so their order is not checked by the compiler.
    VxErrorData_ProcessingLayoutOverrun(std::string excessPercentage, std::string side)
        : VxErrorKind("ErrorCode::Processing::LayoutOverrun", Resources::TextIdErrorProcessingLayoutOverrun, {"ExcessPercentage", "Side"}, std::move(excessPercentage), std::move(side))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"ExcessPercentage", valueText<0>()}, {"Side", valueText<1>()}}; }
};

class VxErrorData_ContainerAddingPresetFailed : public VxErrorKind<ErrorCode::Preset::ContainerAddingPresetFailed, std::string>
{
public:
    explicit VxErrorData_ContainerAddingPresetFailed(std::string presetName)
        : VxErrorKind("ErrorCode::Preset::ContainerAddingPresetFailed", Resources::TextIdErrorPresetContainerAddingPresetFailed, {"PresetName"}, std::move(presetName))
    {
    }

    // Value name and placeholder are the same word here, but they are still two separate strings:
    // a placeholder renamed in the message text has to be changed in this line.
    TextReplacements getTextReplacements() const override { return {{"PresetName", valueText<0>()}}; }
};

class VxErrorData_ContainerDeletingPresetFailed : public VxErrorKind<ErrorCode::Preset::ContainerDeletingPresetFailed, std::string>
{
public:
    explicit VxErrorData_ContainerDeletingPresetFailed(std::string presetName)
        : VxErrorKind("ErrorCode::Preset::ContainerDeletingPresetFailed", Resources::TextIdErrorPresetContainerDeletingPresetFailed, {"PresetName"}, std::move(presetName))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"PresetName", valueText<0>()}}; }
};

// The record holds the preset's name and not the path of a file; a path can be added as additional
// text.
class VxErrorData_FileSavePresetFailed : public VxErrorKind<ErrorCode::Preset::FileSavePresetFailed, std::string>
{
public:
    explicit VxErrorData_FileSavePresetFailed(std::string presetName)
        : VxErrorKind("ErrorCode::Preset::FileSavePresetFailed", Resources::TextIdErrorPresetFileSavePresetFailed, {"PresetName"}, std::move(presetName))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"PresetName", valueText<0>()}}; }
};

// Unlike the save and delete kinds, this one takes no preset name, so neither the message nor the
// values can say which preset was meant.
class VxErrorData_FileLoadPresetFailed : public VxErrorKind<ErrorCode::Preset::FileLoadPresetFailed>
{
public:
    VxErrorData_FileLoadPresetFailed()
        : VxErrorKind("ErrorCode::Preset::FileLoadPresetFailed", Resources::TextIdErrorPresetFileLoadPresetFailed, {})
    {
    }
};

class VxErrorData_FileDeletePresetFailed : public VxErrorKind<ErrorCode::Preset::FileDeletePresetFailed, std::string>
{
public:
    explicit VxErrorData_FileDeletePresetFailed(std::string presetName)
        : VxErrorKind("ErrorCode::Preset::FileDeletePresetFailed", Resources::TextIdErrorPresetFileDeletePresetFailed, {"PresetName"}, std::move(presetName))
    {
    }

    TextReplacements getTextReplacements() const override { return {{"PresetName", valueText<0>()}}; }
};

// The limit is not part of the record, so the message can state it only if the translated text
// contains it.
class VxErrorData_MaxPresetLimitReached : public VxErrorKind<ErrorCode::Preset::MaxPresetLimitReached>
{
public:
    VxErrorData_MaxPresetLimitReached()
        : VxErrorKind("ErrorCode::Preset::MaxPresetLimitReached", Resources::TextIdErrorPresetMaxPresetLimitReached, {})
    {
    }
};

class VxErrorData_NoFactoryPresetsFound : public VxErrorKind<ErrorCode::Preset::NoFactoryPresetsFound>
{
public:
    VxErrorData_NoFactoryPresetsFound()
        : VxErrorKind("ErrorCode::Preset::NoFactoryPresetsFound", Resources::TextIdErrorPresetNoFactoryPresetsFound, {})
    {
    }
};

// The refused preset is not named in the record, and the message is translated without
// replacements.
class VxErrorData_OverwritingFactoryPresetNotAllowed : public VxErrorKind<ErrorCode::Preset::OverwritingFactoryPresetNotAllowed>
{
public:
    VxErrorData_OverwritingFactoryPresetNotAllowed()
        : VxErrorKind("ErrorCode::Preset::OverwritingFactoryPresetNotAllowed", Resources::TextIdErrorPresetOverwritingFactoryPresetNotAllowed, {})
    {
    }
};

// The undefined text id makes makePublicText return an empty string at once, so this record has no
// user message and needs no translation handler.
class VxErrorData_TestsStopped : public VxErrorKind<ErrorCode::Test::FlowControl_TestsStopped>
{
public:
    VxErrorData_TestsStopped()
        : VxErrorKind("ErrorCode::Test::FlowControl_TestsStopped", Resources::not_defined_text_id, {})
    {
    }
};

// The code is AutomatedTestFailed, not the class name. Like the kind above it has no message, so
// details of the failure belong in the additional text.
class VxErrorData_FunctionalityTestFailed : public VxErrorKind<ErrorCode::Test::AutomatedTestFailed>
{
public:
    VxErrorData_FunctionalityTestFailed()
        : VxErrorKind("ErrorCode::Test::AutomatedTestFailed", Resources::not_defined_text_id, {})
    {
    }
};


// Every kind, so that the kind of a code can be found at compile time.
using VxErrorDataKinds = std::tuple<
    VxErrorData_VxException,
    VxErrorData_Assert,
    VxErrorData_BoostException,
    VxErrorData_StdException,
    VxErrorData_OstrelException,
    VxErrorData_UnknownException,
    VxErrorData_FileNotFound,
    VxErrorData_FileCorrupt,
    VxErrorData_FileOpen,
    VxErrorData_FileWrite,
    VxErrorData_FileDelete,
    VxErrorData_InvalidFormat,
    VxErrorData_FormatNotSupported,
    VxErrorData_AudioFormatUnknown,
    VxErrorData_AudioSampleRateNotSupported,
    VxErrorData_AudioSampleRateMismatch,
    VxErrorData_AudioTooManyChannels,
    VxErrorData_FileReadPermissionDenied,
    VxErrorData_DirectoryCreate,
    VxErrorData_DirectoryDelete,
    VxErrorData_DirectoryAccessDenied,
    VxErrorData_DirectoryNotEnoughSpace,
    VxErrorData_ProjectDataParsingFailed,
    VxErrorData_FileVersionNotSupported,
    VxErrorData_ReadingDefaultProjectFailed,
    VxErrorData_ProjectNotEnoughMemory,
    VxErrorData_SideSampleCountExceeded,
    VxErrorData_GeneralError,
    VxErrorData_UndefinedEntity,
    VxErrorData_NotInitialized,
    VxErrorData_NotImplemented,
    VxErrorData_LogicError,
    VxErrorData_TryLockError,
    VxErrorData_AudioDeviceError,
    VxErrorData_NetworkServerResponse,
    VxErrorData_ProcessingLayoutOverrun,
    VxErrorData_ContainerAddingPresetFailed,
    VxErrorData_ContainerDeletingPresetFailed,
    VxErrorData_FileSavePresetFailed,
    VxErrorData_FileLoadPresetFailed,
    VxErrorData_FileDeletePresetFailed,
    VxErrorData_MaxPresetLimitReached,
    VxErrorData_NoFactoryPresetsFound,
    VxErrorData_OverwritingFactoryPresetNotAllowed,
    VxErrorData_TestsStopped,
    VxErrorData_FunctionalityTestFailed>;

namespace Detail
{
// Ends the recursion: with no kinds left the result is void. The assertion in
// VxErrorDataKindLookup rejects a code that no kind owns, so void does not pass as a valid answer.
template <ErrorCode::Value Code, typename... Kinds>
struct VxErrorDataKindSearch
{
    using Type = void;
};

// Takes one kind off the list per step and compares its Code. For File::NotFound the first six
// kinds differ and the seventh, VxErrorData_FileNotFound, matches. std::conditional_t needs both
// types named, so the rest of the list is instantiated even after a match and the depth grows with
// the list. With a duplicate code the earlier kind would win.
template <ErrorCode::Value Code, typename First, typename... Rest>
struct VxErrorDataKindSearch<Code, First, Rest...>
{
    using Type = std::conditional_t<First::Code == Code, First, typename VxErrorDataKindSearch<Code, Rest...>::Type>;
};

// Declared without a body, so a lookup in anything but a std::tuple fails to compile as an
// incomplete type.
template <ErrorCode::Value Code, typename Kinds>
struct VxErrorDataKindLookup;

// Unpacks the tuple into a parameter pack, which both the fold below and the search need.
template <ErrorCode::Value Code, typename... Kinds>
struct VxErrorDataKindLookup<Code, std::tuple<Kinds...>>
{
    // Each kind adds 1 or 0, and the sum must be 1. A code whose class is not listed in
    // VxErrorDataKinds gives 0, and a code copied into a second listed class gives 2; both stop
    // the build. The check runs for the codes that are looked up, not for the list as a whole. The
    // list must not be empty, because a fold over + has no value for an empty pack.
    static_assert(((Kinds::Code == Code ? 1 : 0) + ...) == 1, "Every error code belongs to exactly one kind");
    using Type = typename VxErrorDataKindSearch<Code, Kinds...>::Type;
};
} // namespace Detail

// The record kind of an error code: VxErrorDataKindOf<ErrorCode::File::NotFound> is VxErrorData_FileNotFound.
template <ErrorCode::Value Code>
using VxErrorDataKindOf = typename Detail::VxErrorDataKindLookup<Code, VxErrorDataKinds>::Type;

} // namespace VX::ErrorHandling
