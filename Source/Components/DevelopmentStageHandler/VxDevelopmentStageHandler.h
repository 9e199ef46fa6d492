#pragma once

#include "Components/DevelopmentStageHandler/DevelopmentStage.h"
#include "Util/DevelopmentStageHandler.h"

namespace VX::Util
{
// The application's development stage, taken from the build configuration ("Release" in delivered
// builds). Release candidates count as releases.
class VxDevelopmentStageHandler : public Ostrel::Lib::Util::DevelopmentStageHandler<DevelopmentStage>
{
public:
    // Takes the build's stage text; done once, at start-up.
    void setStage() override;
    DevelopmentStage getInvalidStage() const override;
    bool isRelease() const override;
    // Parses the stage text, ignoring case; false when it names no known stage.
    bool setEnumFromString() override;

protected:
    void setStage(const std::string& stageText);
};
} // namespace VX::Util
