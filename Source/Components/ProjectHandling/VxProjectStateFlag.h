#pragma once

#include <string_view>

namespace VX::ProjectHandling
{
// What the open project holds and how it stands, one bit each; a set of them is a plain int.
namespace VxProjectStateFlag
{
enum Value : int
{
    Empty = 0,
    IsTemporary = 1,
    IsSaved = 2,
    HasTrackData = 4,
    HasGrooveData = 8,
    HasAnalysisData = 16,
    HasPreviewData = 32,
    GrooveNeedsUpdate = 64,
    AnalysisNeedsUpdate = 128,
    PreviewNeedsUpdate = 256
};
} // namespace VxProjectStateFlag

// The name of a single flag as the log prints it; the empty text for any other value, combinations included.
std::string_view getProjectStateFlagName(int flag);
} // namespace VX::ProjectHandling
