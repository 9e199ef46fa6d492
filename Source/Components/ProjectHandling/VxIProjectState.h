#pragma once

#include "Components/ProjectData/VxProjectSettingsEnums.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "InterfaceManagement/Interfaceable.h"

namespace VX::ProjectHandling
{
// The project state flags (VxProjectStateFlag) and the analysis parameter the main window shows. Flags
// change only through addFlag, removeFlag and resetFlags; none of them posts a message. Every operation
// takes any int, a combination of bits too, and may be called from any thread.
class VxIProjectState : public Interfaceable, public InterfaceClass<VxIProjectState>
{
public:
    ~VxIProjectState() override = default;

    // The flags become IsSaved | IsTemporary.
    virtual void resetFlags() = 0;
    // True when every bit of the argument is set; Empty always is.
    virtual bool isFlagSet(int flag) const = 0;
    virtual void addFlag(int flag) = 0;
    virtual void removeFlag(int flag) = 0;
    // The whole flag word.
    virtual int getFlags() const = 0;
    // A value outside Width, Depth, Land and Velocity is refused and changes nothing.
    virtual void setAnalysisParameter(Data::VxAnalysisParameter parameter) = 0;
    virtual Data::VxAnalysisParameter getAnalysisParameter() const = 0;
};
} // namespace VX::ProjectHandling
