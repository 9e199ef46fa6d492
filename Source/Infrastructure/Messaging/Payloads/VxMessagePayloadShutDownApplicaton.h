#pragma once

#include "Infrastructure/Lifecycle/ApplicationExitCode.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

#include <string>

// Asks the application to shut down: exit code, reason and whether to force it.
struct VxMessagePayloadShutDownApplicaton
    : public VxMessagePayloadParameterTemplate<VX::Lifecycle::ApplicationExitCode, std::string, bool>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;
};
