#pragma once

#include "Infrastructure/ErrorHandler/VxErrorData.h"
#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

#include <memory>

// The error record of ErrorOccurred and ClearingError.
struct VxMessagePayloadErrorData
    : public VxMessagePayloadParameterTemplate<std::shared_ptr<VX::ErrorHandling::VxErrorData_Base>>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;
};
