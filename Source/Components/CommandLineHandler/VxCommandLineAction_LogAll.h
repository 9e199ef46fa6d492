#pragma once

#include "Components/CommandLineHandler/VxCommandLineActionBase.h"

namespace VX::Lifecycle
{
// log-all (l): from the second command-line phase on, every log line is written.
class VxCommandLineAction_LogAll : public VxCommandLineActionBase
{
public:
    VxCommandLineOptionType getOptionType() const override;
    int getActionId() const override;
    VxCommandLineOptionInfo getOptionInfo() const override;
    VxCommandLineCallback getCallback() const override;

    static void run(const std::string& value);
};
} // namespace VX::Lifecycle
