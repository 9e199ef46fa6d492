#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"
#include "InterfaceManagement/Interfaceable.h"

#include <string_view>

// The new run level of the application.
struct VxMessagePayloadRunLevel : public VxMessagePayloadParameterTemplate<Interfaceable::RunLevel>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;

    // "Runlevel:" + the run level's name.
    std::string toString() const override;
};

// The name of a run level; the empty text for a value outside the table.
std::string_view getRunLevelName(Interfaceable::RunLevel runLevel);
