/*
 * Wraps a shared error record in an exception and caches the record's code, or NotSet when the
 * pointer is null.
 */
#include "Infrastructure/ErrorHandler/VxError.h"

#include "Infrastructure/ErrorHandler/VxErrorData.h"

namespace VX::ErrorHandling
{
VxError::VxError(std::shared_ptr<VxErrorData_Base> errorData, const std::string& text)
    : VxException(text)
    , m_error_data(std::move(errorData))
    , m_error_code(m_error_data ? m_error_data->getErrorCode() : ErrorCode(ErrorCode::NotSet))
{
}
} // namespace VX::ErrorHandling
