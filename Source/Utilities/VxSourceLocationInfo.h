#pragma once

#include "Util/FunctionName.h"
#include "Util/SourceLocationInfo.h"

// The source location the application passes around; the foundation library keeps its base part.
class VxSourceLocationInfo : public SourceLocationInfo
{
public:
    using SourceLocationInfo::SourceLocationInfo;

    VxSourceLocationInfo() = default;
    VxSourceLocationInfo(const VxSourceLocationInfo&) = default;
    VxSourceLocationInfo& operator=(const VxSourceLocationInfo&) = default;
    ~VxSourceLocationInfo() override = default;
};

// The location of the call site: file, line and the qualified name of the enclosing function.
#define VX_SOURCE_LOCATION() ::VxSourceLocationInfo(__FILE__, __LINE__, OSTREL_FUNCTION_NAME)
