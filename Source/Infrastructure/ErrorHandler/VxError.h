#pragma once

#include "Infrastructure/ErrorHandler/ErrorCode.h"
#include "Infrastructure/ErrorHandler/VxException.h"

#include <memory>

namespace VX::ErrorHandling
{
class VxErrorData_Base;

// The exception that carries an error record of the error handler.
class VxError : public VxException
{
public:
    // The form built at the end of every try/catch scope: no record, code NotSet. Never thrown.
    VxError() = default;
    VxError(std::shared_ptr<VxErrorData_Base> errorData, const std::string& text);
    VxError(const VxError&) = default;
    VxError& operator=(const VxError&) = default;
    ~VxError() override = default;

    const std::shared_ptr<VxErrorData_Base>& getErrorData() const { return m_error_data; }
    ErrorCode getErrorCode() const { return m_error_code; }

private:
    std::shared_ptr<VxErrorData_Base> m_error_data;
    ErrorCode m_error_code = ErrorCode::NotSet;
};
} // namespace VX::ErrorHandling
