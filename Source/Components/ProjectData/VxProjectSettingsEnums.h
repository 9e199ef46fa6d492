/*
 * Gives the settings enums fixed integer values and turns a value into its untranslated name. Each
 * enum has its own getEnumValueName overload, chosen by the argument's type, which passes a
 * constexpr table through detail::enumValueName to nameFromTable. Only the position ties an
 * enumerator to its string, so an enum and its table must change together. The returned views
 * point at string literals and stay valid for the whole run.
 */
#pragma once

#include "Util/NameTable.h"

#include "Components/ProjectData/Effects/VxEffectId.h"

#include <array>
#include <string_view>

// Enumerations of the project and application settings, with their name tables (index = value).
// The names are part of the text ids of the values' display names.
namespace VX::Data
{
namespace detail
{
// Enum and Count are both deduced from the arguments, so one body serves tables of two names as
// well as of seven, and the table's length travels with its type.
template <typename Enum, std::size_t Count>
std::string_view enumValueName(const std::array<std::string_view, Count>& names, Enum value)
{
    return Ostrel::Lib::Util::nameFromTable(names, value);
}
} // namespace detail

enum class VxLatheModel : int
{
    VMS80 = 0,
    VMS70 = 1,
    Kestrane = 2,
    ComingSoon = 3,
};

inline std::string_view getEnumValueName(VxLatheModel value)
{
    // The array size is written out by hand: one string too many does not compile, but one too few
    // does and leaves an empty view at the end. ComingSoon needs an entry like the other values.
    // As an example, Kestrane is 2 and picks the third string.
    static constexpr std::array<std::string_view, 4> names{"VMS80", "VMS70", "Kestrane", "ComingSoon"};
    return detail::enumValueName(names, value);
}

// Not interchangeable with VxLatheModel, although names recur: VMS70 is 2 here but 1 there,
// Kestrane 5 against 2, ComingSoon 6 against 3. A cast between the two compiles and yields a
// different model, so convert by enumerator.
enum class VxPitchComputer : int
{
    VMS80 = 0,
    Pitch18 = 1,
    VMS70 = 2,
    Zuma = 3,
    DJR = 4,
    Kestrane = 5,
    ComingSoon = 6,
};

inline std::string_view getEnumValueName(VxPitchComputer value)
{
    static constexpr std::array<std::string_view, 7> names{"VMS80", "Pitch18", "VMS70", "Zuma", "DJR", "Kestrane", "ComingSoon"};
    return detail::enumValueName(names, value);
}

// The number of Custom is not shared between enums: it is 2 here and in VxPlaybackSpeed, but 3 in
// VxRecordLayout.
enum class VxVelocityCalibration : int
{
    DIN = 0,
    NAB = 1,
    Custom = 2,
};

inline std::string_view getEnumValueName(VxVelocityCalibration value)
{
    static constexpr std::array<std::string_view, 3> names{"DIN", "NAB", "Custom"};
    return detail::enumValueName(names, value);
}

enum class VxRecordLayout : int
{
    TwelveInch = 0,
    TenInch = 1,
    SevenInch = 2,
    Custom = 3,
};

inline std::string_view getEnumValueName(VxRecordLayout value)
{
    static constexpr std::array<std::string_view, 4> names{"TwelveInch", "TenInch", "SevenInch", "Custom"};
    return detail::enumValueName(names, value);
}

enum class VxPlaybackSpeed : int
{
    ThirtyThree = 0,
    FourtyFive = 1,
    Custom = 2,
};

inline std::string_view getEnumValueName(VxPlaybackSpeed value)
{
    // Since the strings feed text ids, respelling one changes the id under which its display name
    // is found, even if the enumerator is renamed with it.
    static constexpr std::array<std::string_view, 3> names{"ThirtyThree", "FourtyFive", "Custom"};
    return detail::enumValueName(names, value);
}

enum class VxPitchControlAlgorithm : int
{
    Fast = 0,
    Slow = 1,
};

inline std::string_view getEnumValueName(VxPitchControlAlgorithm value)
{
    static constexpr std::array<std::string_view, 2> names{"Fast", "Slow"};
    return detail::enumValueName(names, value);
}

enum class VxPitchControlMode : int
{
    Eco = 0,
    Norm = 1,
};

inline std::string_view getEnumValueName(VxPitchControlMode value)
{
    static constexpr std::array<std::string_view, 2> names{"Eco", "Norm"};
    return detail::enumValueName(names, value);
}

enum class VxPreviewStylus : int
{
    Spherical = 0,
    Elliptical = 1,
    SuperFine = 2,
};

inline std::string_view getEnumValueName(VxPreviewStylus value)
{
    static constexpr std::array<std::string_view, 3> names{"Spherical", "Elliptical", "SuperFine"};
    return detail::enumValueName(names, value);
}

enum class VxPreviewCartridge : int
{
    MovingMagnet = 0,
    MovingIron = 1,
    MovingCoil = 2,
    StrainGauge = 3,
};

inline std::string_view getEnumValueName(VxPreviewCartridge value)
{
    static constexpr std::array<std::string_view, 4> names{"MovingMagnet", "MovingIron", "MovingCoil", "StrainGauge"};
    return detail::enumValueName(names, value);
}

// These are choices, not levels: WarningsOnly is 1 and ErrorsOnly is 2, while VxIssueLevel has
// Warning at 3 and Error at 4. Comparing the two needs a mapping, not a cast.
enum class VxIssueFilter : int
{
    WarningsAndErrors = 0,
    WarningsOnly = 1,
    ErrorsOnly = 2,
};

inline std::string_view getEnumValueName(VxIssueFilter value)
{
    static constexpr std::array<std::string_view, 3> names{"WarningsAndErrors", "WarningsOnly", "ErrorsOnly"};
    return detail::enumValueName(names, value);
}

enum class VxIssueSorting : int
{
    Timestamp = 0,
    Relevance = 1,
};

inline std::string_view getEnumValueName(VxIssueSorting value)
{
    static constexpr std::array<std::string_view, 2> names{"Timestamp", "Relevance"};
    return detail::enumValueName(names, value);
}

// The values rise from Info at 1 to Error at 4, with Undefined below them at 0. A level inserted
// in between shifts the numbers after it, and its name must go to the same place in the table.
enum class VxIssueLevel : int
{
    Undefined = 0,
    Info = 1,
    Notice = 2,
    Warning = 3,
    Error = 4,
};

inline std::string_view getEnumValueName(VxIssueLevel value)
{
    static constexpr std::array<std::string_view, 5> names{"Undefined", "Info", "Notice", "Warning", "Error"};
    return detail::enumValueName(names, value);
}

enum class VxAnalysisParameter : int
{
    Width = 0,
    Depth = 1,
    Land = 2,
    Velocity = 3,
};

inline std::string_view getEnumValueName(VxAnalysisParameter value)
{
    static constexpr std::array<std::string_view, 4> names{"Width", "Depth", "Land", "Velocity"};
    return detail::enumValueName(names, value);
}

// The remedy suggested for an issue.
enum class VxIssueFix : int
{
    Undefined = 0,
    ReduceBass = 1,
    ReduceTreble = 2,
    ReduceStereoWidth = 3,
    IncreaseLand = 4,
};

inline std::string_view getEnumValueName(VxIssueFix value)
{
    // Undefined has an entry of its own, so a zero-initialized value still has a name and
    // IncreaseLand stays at index 4.
    static constexpr std::array<std::string_view, 5> names{"Undefined", "ReduceBass", "ReduceTreble", "ReduceStereoWidth", "IncreaseLand"};
    return detail::enumValueName(names, value);
}

enum class VxExportIssueFormat : int
{
    Html = 0,
    Csv = 1,
};

inline std::string_view getEnumValueName(VxExportIssueFormat value)
{
    static constexpr std::array<std::string_view, 2> names{"Html", "Csv"};
    return detail::enumValueName(names, value);
}

// The two WAV variants are separate values, so code that asks for WAV in general has to accept
// both 0 and 1.
enum class VxExportAudioFormat : int
{
    WAV32 = 0,
    WAV24 = 1,
    FLAC = 2,
};

inline std::string_view getEnumValueName(VxExportAudioFormat value)
{
    static constexpr std::array<std::string_view, 3> names{"WAV32", "WAV24", "FLAC"};
    return detail::enumValueName(names, value);
}

enum class VxDisplayUnits : int
{
    Metric = 0,
    Imperial = 1,
};

inline std::string_view getEnumValueName(VxDisplayUnits value)
{
    static constexpr std::array<std::string_view, 2> names{"Metric", "Imperial"};
    return detail::enumValueName(names, value);
}

// Off is 0, so a value-initialized VxGeneratorMode is off.
enum class VxGeneratorMode : int
{
    Off = 0,
    Sine = 1,
    Noise = 2,
    Sweep = 3,
};

inline std::string_view getEnumValueName(VxGeneratorMode value)
{
    static constexpr std::array<std::string_view, 4> names{"Off", "Sine", "Noise", "Sweep"};
    return detail::enumValueName(names, value);
}
} // namespace VX::Data
