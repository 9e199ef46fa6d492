#pragma once

#include "Components/CommandLineHandler/VxCommandLineActionBase.h"

namespace VX::Lifecycle
{
// set-config (c): in the second command-line phase, an existing file becomes the configuration file name;
// anything else is reported in a message box.
class VxCommandLineAction_Config : public VxCommandLineActionBase
{
public:
    VxCommandLineOptionType getOptionType() const override;
    int getActionId() const override;
    VxCommandLineOptionInfo getOptionInfo() const override;
    VxCommandLineCallback getCallback() const override;

    static void run(const std::string& value);
};
} // namespace VX::Lifecycle
