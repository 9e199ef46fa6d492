#pragma once

#include "Components/CommandLineHandler/VxCommandLineActionBase.h"

namespace VX::Lifecycle
{
// project-filename (every bare argument): in the second command-line phase, an existing path is loaded as
// the project.
class VxCommandLineAction_LoadFile : public VxCommandLineActionBase
{
public:
    VxCommandLineOptionType getOptionType() const override;
    int getActionId() const override;
    VxCommandLineOptionInfo getOptionInfo() const override;
    VxCommandLineCallback getCallback() const override;

    static void run(const std::string& value);
};
} // namespace VX::Lifecycle
