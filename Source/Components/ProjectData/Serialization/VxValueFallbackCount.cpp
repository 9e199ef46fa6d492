/*
 * Links the living counts of each thread through m_outer like a stack, so they must end in reverse
 * order; a fallback raises only the innermost.
 */
#include "Components/ProjectData/Serialization/VxValueFallbackCount.h"

namespace VX::Data
{
namespace
{
thread_local VxValueFallbackCount* innermostFallbackCount = nullptr;
}

VxValueFallbackCount::VxValueFallbackCount()
    : m_outer(innermostFallbackCount)
{
    innermostFallbackCount = this;
}

VxValueFallbackCount::~VxValueFallbackCount()
{
    innermostFallbackCount = m_outer;
}

void VxValueFallbackCount::noteFallback()
{
    if (innermostFallbackCount != nullptr)
        ++innermostFallbackCount->m_count;
}
} // namespace VX::Data
