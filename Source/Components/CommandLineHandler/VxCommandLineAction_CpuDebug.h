#pragma once

#include "Components/CommandLineHandler/VxCommandLineActionBase.h"

namespace VX::Lifecycle
{
// cpu-debug (C), "MaxCount,BusyThreads": from the first command-line phase on, restricts the process to the
// first MaxCount processors and keeps BusyThreads threads busy; 0 leaves a setting alone.
class VxCommandLineAction_CpuDebug : public VxCommandLineActionBase
{
public:
    VxCommandLineOptionType getOptionType() const override;
    int getActionId() const override;
    VxCommandLineOptionInfo getOptionInfo() const override;
    VxCommandLineCallback getCallback() const override;

    static void run(const std::string& value);
};
} // namespace VX::Lifecycle
