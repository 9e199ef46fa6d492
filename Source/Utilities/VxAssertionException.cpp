/*
 * Gives the exception's constructor and destructor one out-of-line definition each.
 */
#include "Utilities/VxAssertionException.h"

namespace VX::Util
{
VxAssertionException::VxAssertionException() = default;

VxAssertionException::~VxAssertionException() = default;
} // namespace VX::Util
