/*
 * Holds the body of the pure virtual destructor, which derived destructors call.
 */
#include "Components/ProjectHandling/Lock/VxProjectDataAccessInterface.h"

namespace VX::ProjectHandling
{
VxProjectDataAccessInterface::~VxProjectDataAccessInterface() = default;
} // namespace VX::ProjectHandling
