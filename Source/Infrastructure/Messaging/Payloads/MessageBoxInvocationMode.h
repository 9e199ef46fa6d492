#pragma once

#include <cstdint>

namespace VX::UI
{
// How a message box is shown: 0 asynchronously, any other value modally.
enum class MessageBoxInvocationMode : std::int32_t
{
    Asynchronous = 0,
    Modal = 1
};
} // namespace VX::UI
