/*
 * Keeps the project's condition as bits in one atomic integer and the chosen analysis parameter
 * beside it. The constructor sets the starting flags and then subscribes to the settings, metadata
 * and title messages; their handlers change flags through addFlag and removeFlag, which log each
 * change. A handler that changes flags finishes by posting one asynchronous announcement. Direct
 * calls to the flag operations post none, so such callers have to announce the change themselves
 * if listeners need it.
 */
#include "Components/ProjectHandling/VxProjectState.h"

#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Util/NameTable.h"

#include <array>

namespace VX::ProjectHandling
{
namespace
{
// The change information stamped on the notifications of a new analysis parameter.
constexpr auto analysisParameterChangeInfo = static_cast<Data::NotificationAction>(0x8000);

void logProjectStateLine(const char* text, int flag)
{
    StringConcatCustom line;
    line.appendCString(text);
    line.append(getProjectStateFlagName(flag));
    logMessage(LogLevelDebug, VxLogCategory::General, line);
}
} // namespace

// Matches single flags only: a combination of several bits, or an unknown value, gives an empty
// view, and the log line then ends after its prefix.
std::string_view getProjectStateFlagName(int flag)
{
    switch (flag)
    {
        case VxProjectStateFlag::Empty: return "Empty";
        case VxProjectStateFlag::IsTemporary: return "IsTemporary";
        case VxProjectStateFlag::IsSaved: return "IsSaved";
        case VxProjectStateFlag::HasTrackData: return "HasTrackData";
        case VxProjectStateFlag::HasGrooveData: return "HasGrooveData";
        case VxProjectStateFlag::HasAnalysisData: return "HasAnalysisData";
        case VxProjectStateFlag::HasPreviewData: return "HasPreviewData";
        case VxProjectStateFlag::GrooveNeedsUpdate: return "GrooveNeedsUpdate";
        case VxProjectStateFlag::AnalysisNeedsUpdate: return "AnalysisNeedsUpdate";
        case VxProjectStateFlag::PreviewNeedsUpdate: return "PreviewNeedsUpdate";
        default: return {};
    }
}

VxProjectState::VxProjectState()
{
    // The starting flags are set before the callbacks are registered, so no message handler can
    // meet an empty flag set during construction.
    addFlag(VxProjectStateFlag::IsSaved);
    addFlag(VxProjectStateFlag::IsTemporary);
    VxMessageHandler::registerMessageCallback(this, &VxProjectState::handleMessageEffectSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxProjectState::handleMessageLayoutSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxProjectState::handleMessageAnalysisSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxProjectState::handleMessageApplicationSettingsChanged);
    VxMessageHandler::registerMessageCallback(this, &VxProjectState::handleMessageProjectMetadataChanged);
    VxMessageHandler::registerMessageCallback(this, &VxProjectState::handleMessageTrackTitlesChanged);
    // The pool holds the four selectable values; the last argument is the default.
    m_analysis_parameter.setPool({Data::VxAnalysisParameter::Width, Data::VxAnalysisParameter::Depth,
                                  Data::VxAnalysisParameter::Land, Data::VxAnalysisParameter::Velocity},
                                 Data::VxAnalysisParameter::Width);
}

// Returns to the same two flags the constructor sets, dropping the data and update flags too. The
// cleared line is logged after the lines for the two flags added again, and nothing is announced.
void VxProjectState::resetFlags()
{
    m_flags.store(0);
    addFlag(VxProjectStateFlag::IsSaved);
    addFlag(VxProjectStateFlag::IsTemporary);
    StringConcatCustom line;
    line.appendCString("Project State Flags cleared.");
    logMessage(LogLevelDebug, VxLogCategory::General, line);
}

bool VxProjectState::isFlagSet(int flag) const
{
    // With a combined mask, every bit must be set. For flags 6, asking for 2 gives 2 and true,
    // while asking for 3 also gives 2, which is not 3, so false. A mask of 0 is always reported as
    // set.
    return (m_flags.load() & flag) == flag;
}

void VxProjectState::addFlag(int flag)
{
    // The atomic OR keeps bits that other threads change at the same moment; a separate load and
    // store could lose them. Adding a flag already set changes nothing but is still logged.
    m_flags.fetch_or(flag);
    logProjectStateLine("Project State Flag added: ", flag);
}

void VxProjectState::removeFlag(int flag)
{
    m_flags.fetch_and(~flag);
    logProjectStateLine("Project State Flag removed: ", flag);
}

int VxProjectState::getFlags() const
{
    return m_flags.load();
}

void VxProjectState::setAnalysisParameter(Data::VxAnalysisParameter parameter)
{
    // Created before the set call and kept in scope through it, so the change information is in
    // place when the notification goes out.
    Data::VxNotificationChangeInfo changeInfo(analysisParameterChangeInfo);
    m_analysis_parameter.set(parameter, Ostrel::Typewrapper::NotificationOptions::SendNotification,
                             Ostrel::Typewrapper::ChangeOrigin::Setter);
}

Data::VxAnalysisParameter VxProjectState::getAnalysisParameter() const
{
    return m_analysis_parameter.get();
}

// No origin is checked here, so an effect change counts wherever it was made.
void VxProjectState::handleMessageEffectSettingsChanged(const VxMessageEffectSettingsChanged&)
{
    markGrooveOutOfDate();
}

void VxProjectState::handleMessageLayoutSettingsChanged(const VxMessageLayoutSettingsChanged& message)
{
    // Returns before any flag is touched, so neither the saved state nor an announcement results
    // from this origin.
    if (message.getPayload().getParameter<0>() == Data::SettingsChangeOrigin::LayoutSettingsDialog_General)
        return;
    markGrooveOutOfDate();
}

void VxProjectState::handleMessageAnalysisSettingsChanged(const VxMessageAnalysisSettingsChanged& message)
{
    if (message.getPayload().getParameter<0>() == Data::SettingsChangeOrigin::LayoutSettingsDialog_General)
        return;
    removeFlag(VxProjectStateFlag::IsSaved);
    // Only existing analysis data can go stale. Groove and preview flags stay as they are, because
    // this handler treats analysis settings as not affecting them.
    if (isFlagSet(VxProjectStateFlag::HasAnalysisData))
        addFlag(VxProjectStateFlag::AnalysisNeedsUpdate);
    announceFlagsChanged();
}

// Changes no flag and posts nothing, so a project stays saved when only application settings
// change.
void VxProjectState::handleMessageApplicationSettingsChanged(const VxMessageApplicationSettingsChanged&)
{
}

void VxProjectState::handleMessageProjectMetadataChanged(const VxMessageProjectMetadataChanged&)
{
    removeFlag(VxProjectStateFlag::IsSaved);
    announceFlagsChanged();
}

// A title is part of the project, not of its audio: the groove stays as it is.
void VxProjectState::handleMessageTrackTitlesChanged(const VxMessageTrackTitlesChanged&)
{
    removeFlag(VxProjectStateFlag::IsSaved);
    announceFlagsChanged();
}

void VxProjectState::markGrooveOutOfDate()
{
    removeFlag(VxProjectStateFlag::IsSaved);
    // Without a groove nothing can be outdated: IsSaved and HasTrackData become HasTrackData
    // alone. With one, all three update flags are raised, whether or not analysis or preview data
    // exist. This class takes them off again only in resetFlags; otherwise a caller does so
    // through removeFlag.
    if (isFlagSet(VxProjectStateFlag::HasGrooveData))
    {
        addFlag(VxProjectStateFlag::GrooveNeedsUpdate);
        addFlag(VxProjectStateFlag::AnalysisNeedsUpdate);
        addFlag(VxProjectStateFlag::PreviewNeedsUpdate);
    }
    announceFlagsChanged();
}

void VxProjectState::announceFlagsChanged()
{
    // Posted after the flags were changed, and without the flags themselves. A listener reads the
    // state current at delivery, which may already include later changes.
    VxMessageHandler::postMessageAsync(new VxMessageProjectStateFlagsChanged());
}
} // namespace VX::ProjectHandling
