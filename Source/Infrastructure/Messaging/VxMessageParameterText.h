/*
 * Writes single payload values as text, with the form chosen at compile time by overload
 * resolution. A type with its own overload uses that one, a shared pointer uses the pointer
 * template, and the rest fall to the generic template, which picks a branch by type trait. The
 * message payload template calls these functions once per parameter.
 */
#pragma once

#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Messaging/Payloads/PresetsChangedType.h"
#include "Infrastructure/Messaging/Payloads/VxDialogId.h"
#include "Util/EnumFlags.h"
#include "Util/StringConcatCustom.h"
#include "Utilities/VxUuid.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace VX::Messaging
{
// The text of one payload parameter. Types without a text form (enumerations without their own overload,
// callables) write nothing.
template <typename T>
void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text, const T& value)
{
    // Character types count as integral, so 'A' is written as 65. Floating-point values match no
    // branch and write nothing.
    if constexpr (std::is_same_v<T, bool>)
        text.appendChar(value ? '1' : '0');
    else if constexpr (std::is_integral_v<T>)
        text.append(std::to_string(value));
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        text.append(std::string_view(value));
}

inline void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text, const juce::String& value)
{
    text.append(value.toStdString());
}

inline void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text, const VX::Util::VxUuid& value)
{
    text.appendStreamed(value);
}

// The dialog a CloseDialog addresses, in decimal: the trace of the automated dialog tests names it.
inline void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text, VX::UI::VxDialogId value)
{
    text.appendInt(static_cast<int>(value));
}

// Writes the exit code's name instead of its number.
inline void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text, VX::Lifecycle::ApplicationExitCode value)
{
    text.append(VX::Lifecycle::getApplicationExitCodeName(value));
}

inline void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text,
                                const Ostrel::Lib::Util::EnumFlags<VX::Preset::PresetsChangedType>& value)
{
    text.append(VX::Preset::getPresetsChangedTypeName(value.getValue()));
}

// An error with code 5 gives "VxErrorData<5>", a null pointer "VxErrorData<>".
inline void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text,
                                const std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>& value)
{
    text.appendCString("VxErrorData<");
    if (value)
        text.appendInt(value->getErrorCode());
    text.appendChar('>');
}

// For a pointer to a derived error class this template is the exact match and would win over the
// overload above, so it has to route error data there itself.
template <typename T>
void appendParameterText(Ostrel::Lib::Util::StringConcatCustom& text, const std::shared_ptr<T>& value)
{
    if constexpr (std::is_base_of_v<VX::ErrorHandling::VxErrorData_Base, T>)
    {
        // The explicit conversion to the base pointer makes the non-template overload the better
        // match. That overload must stay declared above this template, or the call would pick this
        // template again without end.
        appendParameterText(text, std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>(value));
    }
    else
    {
        // Other objects are identified by address; the cast to void pointer keeps a character
        // pointer from being printed as text.
        std::ostringstream stream;
        stream << static_cast<const void*>(value.get());
        text.append(stream.str());
    }
}
} // namespace VX::Messaging
