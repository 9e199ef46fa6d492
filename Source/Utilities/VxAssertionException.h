#pragma once

#include "Exception/OstrelException.h"

namespace VX::Util
{
// Thrown by a failed check in the assertion mode ThrowException; carries no description and no location.
class VxAssertionException : public Ostrel::Lib::Exception::OstrelException
{
public:
    VxAssertionException();
    VxAssertionException(const VxAssertionException&) = default;
    ~VxAssertionException() override;
};
} // namespace VX::Util
