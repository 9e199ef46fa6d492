/*
 * Holds the stage of the running build, both as text and as an enum value. setStage takes the text
 * from the build information and has it parsed; isRelease relies on that having happened. The
 * names compared are those of getStageName, so a new stage needs a name there and an entry in the
 * parsing list here.
 */
#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Util/StringFunctions.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxBuildInfo.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Util
{
namespace
{

constexpr DevelopmentStage stagesInParsingOrder[] = {
    DevelopmentStage::Unknown, DevelopmentStage::PreAlpha, DevelopmentStage::Alpha,
    DevelopmentStage::Beta,    DevelopmentStage::RC1,      DevelopmentStage::RC2,
    DevelopmentStage::RC3,     DevelopmentStage::RC4,      DevelopmentStage::Release};
} // namespace

void VxDevelopmentStageHandler::setStage()
{
    setStage(getDevelopmentStage());
}

void VxDevelopmentStageHandler::setStage(const std::string& stageText)
{
    // A stage that is already set must not be replaced.
    VX_PRECONDITION(m_stage_as_string.size() == 0);
    m_stage_as_string = stageText;
    VX_POSTCONDITION(setEnumFromString() && "Unknown stage set as string. Check config variable.");
}

DevelopmentStage VxDevelopmentStageHandler::getInvalidStage() const
{
    return DevelopmentStage::Unknown;
}

bool VxDevelopmentStageHandler::isRelease() const
{
    // Before setStage there is no stage to judge, and the answer would mean nothing.
    VX_PRECONDITION(m_stage_as_string.size() > 0);
    switch (m_stage)
    {
    case DevelopmentStage::RC1:
    case DevelopmentStage::RC2:
    case DevelopmentStage::RC3:
    case DevelopmentStage::RC4:
    case DevelopmentStage::Release:
        return true;
    default:
        return false;
    }
}

bool VxDevelopmentStageHandler::setEnumFromString()
{
    // Reset first, so that a text matching no name ends as Unknown and not as an earlier stage.
    m_stage = getInvalidStage();
    for (const DevelopmentStage stage : stagesInParsingOrder)
    {
        // The whole name has to match here, with case ignored: "rc1" gives RC1. The text "Unknown"
        // matches too, but the result is still false.
        if (Ostrel::Lib::Util::equalsIgnoreCase(m_stage_as_string, getStageName(stage), false))
            m_stage = stage;
    }
    return m_stage != getInvalidStage();
}
} // namespace VX::Util
