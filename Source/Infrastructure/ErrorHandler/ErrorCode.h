/*
 * Defines the error numbers and a small value type that carries one of them. The constants are
 * plain integers, so a number can select the error data type at compile time, as the parameter N
 * of VxConditionVerifier does through VxErrorDataKindOf. ErrorCode converts implicitly from and to
 * its number, so a stored code compares directly with a constant.
 */
#pragma once

#include <cstdint>

namespace VX::ErrorHandling
{
// The numeric code of an error kind. The codes are grouped in blocks of fifty; the nested names
// (ErrorCode::File::NotFound) are plain integer constants, so they also serve as template arguments.
class ErrorCode
{
public:
    using Value = std::int32_t;

    // Lies far outside the blocks below, the highest of which starts at 450, so it cannot clash
    // with a code in them.
    static constexpr Value NotSet = 5000;

    // Integer division by 50 gives the block: 3 / 50 is 0 here, 64 / 50 is 1 for File and 407 / 50
    // is 8 for Preset. Zero is a real code, VxException, so it must not be used to mean no error.
    struct Exception
    {
        static constexpr Value VxException = 0;
        static constexpr Value Assert = 1;
        static constexpr Value BoostException = 2;
        static constexpr Value StdException = 3;
        static constexpr Value OstrelException = 4;
        static constexpr Value Unknown = 5;
    };

    // Numbers such as 52, 55 and 59 have no name. A new code needs a number unused in its block:
    // equal constants compile, but as template arguments they are the same and select the same
    // data type.
    struct File
    {
        static constexpr Value NotFound = 50;
        static constexpr Value Corrupt = 51;
        static constexpr Value Open = 53;
        static constexpr Value Write = 54;
        static constexpr Value Delete = 56;
        static constexpr Value InvalidFormat = 57;
        static constexpr Value FormatNotSupported = 58;
        static constexpr Value AudioFormatUnknown = 60;
        static constexpr Value AudioSampleRateNotSupported = 61;
        static constexpr Value AudioSampleRateMismatch = 62;
        static constexpr Value AudioTooManyChannels = 63;
        static constexpr Value ReadPermissionDenied = 64;
    };

    struct Directory
    {
        static constexpr Value Create = 101;
        static constexpr Value Delete = 102;
        static constexpr Value AccessDenied = 103;
        static constexpr Value NotEnoughSpace = 104;
    };

    struct Project
    {
        static constexpr Value ParsingFailed = 150;
        static constexpr Value FileVersionNotSupported = 151;
        static constexpr Value ReadingDefaultProjectFailed = 153;
        static constexpr Value NotEnoughMemory = 154;
        static constexpr Value SideSampleCountExceeded = 155;
    };

    struct Internal
    {
        static constexpr Value GeneralError = 201;
        static constexpr Value UndefinedEntity = 202;
        static constexpr Value Uninitialized = 203;
        static constexpr Value NotImplemented = 204;
        static constexpr Value LogicError = 206;
        static constexpr Value TryLockError = 207;
    };

    struct Audio
    {
        static constexpr Value DeviceError = 250;
    };

    struct Network
    {
        static constexpr Value ServerResponse = 300;
    };

    struct Processing
    {
        static constexpr Value LayoutOverrun = 350;
    };

    struct Preset
    {
        static constexpr Value ContainerAddingPresetFailed = 400;
        static constexpr Value ContainerDeletingPresetFailed = 401;
        static constexpr Value FileSavePresetFailed = 402;
        static constexpr Value FileLoadPresetFailed = 403;
        static constexpr Value FileDeletePresetFailed = 404;
        static constexpr Value MaxPresetLimitReached = 405;
        static constexpr Value NoFactoryPresetsFound = 406;
        static constexpr Value OverwritingFactoryPresetNotAllowed = 407;
    };

    struct Test
    {
        static constexpr Value FlowControl_TestsStopped = 450;
        static constexpr Value AutomatedTestFailed = 451;
    };

    // Takes a number without checking that it names a code; with no argument the result is NotSet.
    constexpr ErrorCode(Value value = NotSet) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

private:
    Value m_value;
};

// The id of a record that has no id yet.
constexpr std::int32_t ErrorIdUndefined = -1;
} // namespace VX::ErrorHandling
