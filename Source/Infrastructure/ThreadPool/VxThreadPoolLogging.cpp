/*
 * Turns jobs and job groups into text and writes trace lines about them. For a job, the control
 * object is the source: its state and flags are read, rendered as text and joined with the
 * abbreviated id and the owner's name into one bracketed description, which the job log line
 * embeds. The owner may be null, so the functions that read it check for that first. Group lines
 * use the name table instead of a control object.
 */
#include "Infrastructure/ThreadPool/VxThreadPoolLogging.h"

#include "Infrastructure/Logging/VxLogging.h"
#include "Infrastructure/ThreadPool/VxJob.h"
#include "Utilities/VxAssertUtils.h"

#include <array>

namespace VX::ThreadPool
{
const char* VxThreadPoolLogging::getStateAsString(int state)
{
    switch (state)
    {
    case Pending:
        return "Pending";
    case Running:
        return "Running";
    case Finished:
        return "Finished";
    default:
        // An unknown value trips the assertion; where that does not end the program, the log line
        // still gets a readable placeholder.
        VX_ASSERT(!"Unknown job state");
        return "UnknownJobState";
    }
}

// The fields are joined in the order id, state, flags, name, as in [id|Running|SFC:100|"Load"].
// The group is accepted but does not appear in the text.
std::string VxThreadPoolLogging::getJobDescription(const juce::String& name, const VX::Util::VxUuid& jobId,
                                                   VxJobGroupId /*group*/, const std::string& state,
                                                   const std::string& flags)
{
    return "[" + jobId.getAbbreviatedString() + "|" + state + "|" + flags + "|\"" + name.toStdString() + "\"]";
}

std::string VxThreadPoolLogging::getJobDescription(const VxJobControlObject& control)
{
    const auto* owner = control.getOwner();
    // Without an owner there is no name to ask for, and the description ends in an empty pair of
    // quotes.
    const juce::String name = owner != nullptr ? owner->getJobName() : juce::String();
    return getJobDescription(name, control.getJobId(), control.getGroup(), getStateAsString(getJobState(control)),
                             getJobFlagsText(control));
}

std::string VxThreadPoolLogging::getJobDescriptionWithoutState(const juce::String& name, const VX::Util::VxUuid& jobId,
                                                               VxJobGroupId group)
{
    return getJobDescription(name, jobId, group, "NoJobStateAvailable", "n/a");
}

std::string VxThreadPoolLogging::getJobGroupIdAsString(VxJobGroupId group)
{
    // The position in the table is the group's numeric value, so a new group needs its name at the
    // matching place.
    static const std::array<const char*, 7> names{"StandAlone",       "MasterThumbnailGeneration",
                                                  "PreviewThumbnailGeneration", "GrooveProcessing",
                                                  "ClearGroove",      "SaveProjectBundle",
                                                  "LoadProject"};
    // The range is checked before the cast, since a negative value would become a huge index.
    // Group 6 gives "LoadProject", group 7 the empty text.
    if (group < 0 || group >= static_cast<int>(names.size()))
        return {};
    return names[static_cast<std::size_t>(group)];
}

int VxThreadPoolLogging::getJobState(const VxJobControlObject& control)
{
    // Finished comes first because it is known to the control object itself: a finished job
    // without an owner is still reported as Finished. An unfinished one without an owner counts as
    // Pending.
    if (control.isFinished())
        return Finished;
    const auto* owner = control.getOwner();
    if (owner != nullptr && owner->isRunning())
        return Running;
    return Pending;
}

std::string VxThreadPoolLogging::getJobFlagsText(const VxJobControlObject& control)
{
    const auto* owner = control.getOwner();
    // S and F come from the owner and C from the control object. A control object without an owner
    // that is marked finished and cancelled therefore gives "SFC:001", although getJobState calls
    // it Finished.
    std::string text = "SFC:";
    text += owner != nullptr && owner->isStarted() ? '1' : '0';
    text += owner != nullptr && owner->hasFinishedRunning() ? '1' : '0';
    text += control.isCancelled() ? '1' : '0';
    return text;
}

void VxThreadPoolLogging::logJobLine(const char* function, const VxJobControlObject& control,
                                     const std::string& message)
{
    StringConcatCustom text;
    text.appendCString("Job ");
    text.append(getJobDescription(control));
    if (!message.empty())
    {
        text.appendCString(" : ");
        text.append(message);
        text.appendCString(", Function ");
        text.appendCString(function);
        text.appendCString("()");
    }
    logMessage(LogLevelTrace, VxLogCategory::ThreadPool, text);
}

void VxThreadPoolLogging::logGroupLine(const char* function, VxJobGroupId group, const std::string& message)
{
    StringConcatCustom text;
    text.appendCString("JobGroup [");
    text.append(getJobGroupIdAsString(group));
    text.appendCString("] : ");
    text.append(message);
    text.appendCString(", Function ");
    text.appendCString(function);
    text.appendCString("()");
    logMessage(LogLevelTrace, VxLogCategory::ThreadPool, text);
}
} // namespace VX::ThreadPool
