#pragma once

#include "Components/CommandLineHandler/VxCommandLineOptionInfo.h"

#include <cstdint>
#include <functional>
#include <string>

namespace VX::Lifecycle
{
enum class VxCommandLineOptionType : std::int32_t
{
    Switch = 0,     // an option without value
    StringValue = 1 // an option with one text value
};

// Called with the option's value (empty for a switch) when the option was given.
using VxCommandLineCallback = std::function<void(const std::string& value)>;

// One option of the command line and what it does.
class VxCommandLineActionBase
{
public:
    virtual ~VxCommandLineActionBase() = default;

    virtual VxCommandLineOptionType getOptionType() const = 0;
    // Unique among the registered actions; the actions of one command line run in ascending id.
    virtual int getActionId() const = 0;
    virtual VxCommandLineOptionInfo getOptionInfo() const = 0;
    virtual VxCommandLineCallback getCallback() const = 0;
};
} // namespace VX::Lifecycle
