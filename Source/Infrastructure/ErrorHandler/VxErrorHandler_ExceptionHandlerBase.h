#pragma once

#include <cstdint>
#include <memory>

namespace VX::ErrorHandling
{
class VxErrorData_Base;

// The answer of a handler of the error handler's chain; values other than Handled and Unhandled pass on.
enum VxExceptionHandlerResult : std::int32_t
{
    Handled = 1,
    PassOn = 2,
    Unhandled = 3
};

// A handler of the chain that handleError asks in order.
class VxErrorHandler_ExceptionHandlerBase
{
public:
    virtual ~VxErrorHandler_ExceptionHandlerBase() = default;
    virtual int handleException(std::shared_ptr<VxErrorData_Base> errorData) = 0;
};

// Deals with every error; the component installs it as the only handler of the chain.
class VxErrorHandler_AlwaysHandledExceptionHandler : public VxErrorHandler_ExceptionHandlerBase
{
public:
    int handleException(std::shared_ptr<VxErrorData_Base>) override { return Handled; }
};
} // namespace VX::ErrorHandling
