#pragma once

#include "Infrastructure/Messaging/VxMessagePayloadParameterTemplate.h"

#include <memory>

namespace VX::Test::AutomatedTest
{
struct VxTestExecutionParameters;
}

// The parameters of an automated test run to start.
struct VxMessagePayloadStartTest
    : public VxMessagePayloadParameterTemplate<std::shared_ptr<VX::Test::AutomatedTest::VxTestExecutionParameters>>
{
    using VxMessagePayloadParameterTemplate::VxMessagePayloadParameterTemplate;
};
