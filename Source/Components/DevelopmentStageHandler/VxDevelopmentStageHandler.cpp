#include "Components/DevelopmentStageHandler/VxDevelopmentStageHandler.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Util/StringFunctions.h"
#include "Utilities/VxSourceLocationInfo.h"

namespace VX::Util
{
namespace
{
const std::string buildStageText = QUORVIN_DEVELOPMENT_STAGE;

constexpr DevelopmentStage stagesInParsingOrder[] = {
    DevelopmentStage::Unknown, DevelopmentStage::PreAlpha, DevelopmentStage::Alpha,
    DevelopmentStage::Beta,    DevelopmentStage::RC1,      DevelopmentStage::RC2,
    DevelopmentStage::RC3,     DevelopmentStage::RC4,      DevelopmentStage::Release};

// Reports a failed check of this class's assumptions; execution goes on.
void reportFailedCheck(const VxSourceLocationInfo& location, const char* expression)
{
    StringConcatCustom text;
    text.appendCString("\nAssertion occurred in : ");
    text.append(location.toString());
    text.appendCString("\nExpression failed     : ");
    text.appendCString(expression);
    logMessage(LogLevelError, VxLogCategory::ErrorHandling, text);
}
} // namespace

void VxDevelopmentStageHandler::setStage()
{
    setStage(buildStageText);
}

void VxDevelopmentStageHandler::setStage(const std::string& stageText)
{
    if (!m_stage_as_string.empty())
        reportFailedCheck(VX_SOURCE_LOCATION(), "m_stage_as_string.size() == 0");
    m_stage_as_string = stageText;
    if (!setEnumFromString())
        reportFailedCheck(VX_SOURCE_LOCATION(),
                          R"(setEnumFromString() && "Unknown stage set as string. Check config variable.")");
}

DevelopmentStage VxDevelopmentStageHandler::getInvalidStage() const
{
    return DevelopmentStage::Unknown;
}

bool VxDevelopmentStageHandler::isRelease() const
{
    if (m_stage_as_string.empty())
        reportFailedCheck(VX_SOURCE_LOCATION(), "m_stage_as_string.size() > 0");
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
    m_stage = getInvalidStage();
    for (const DevelopmentStage stage : stagesInParsingOrder)
    {
        if (Ostrel::Lib::Util::equalsIgnoreCase(m_stage_as_string, getStageName(stage), false))
            m_stage = stage;
    }
    return m_stage != getInvalidStage();
}
} // namespace VX::Util
