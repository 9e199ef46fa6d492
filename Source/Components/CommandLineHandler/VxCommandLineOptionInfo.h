#pragma once

#include <string>

namespace VX::Lifecycle
{
// How an option is written on the command line and described.
struct VxCommandLineOptionInfo
{
    std::string m_short_name; // one letter, or empty when the option has none
    std::string m_long_name;
    std::string m_description;
};
} // namespace VX::Lifecycle
