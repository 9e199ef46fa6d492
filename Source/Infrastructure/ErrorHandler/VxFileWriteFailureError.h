#pragma once

#include "Infrastructure/ErrorHandler/VxConditionVerifier.h"
#include "Utilities/VxFileReplacement.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <string>

namespace VX::ErrorHandling
{
// The cause of a failed write as the user reads it: the disk is full, the folder cannot be written, or the
// system's own words; naming the folder.
std::string describeFileWriteFailure(const Util::VxFileReplacement::Failure& failure);

// Records the error of code N (the file-open or the file-write error) for the file, with the failure's cause, when
// one is known, below its message; raiseFileWriteFailure raises it as well.
template <ErrorCode::Value N>
void recordFileWriteFailure(VxConditionVerifier<N>& verifier, const VxSourceLocationInfo& location,
                            const Util::VxFileReplacement::Failure& failure, const std::string& additionalText = {})
{
    verifier.getErrorData()->getAdditionalText() = additionalText;
    if (failure.failed())
        verifier.getErrorData()->addCause(describeFileWriteFailure(failure));
    verifier.check(location, false);
}

template <ErrorCode::Value N>
void raiseFileWriteFailure(const VxSourceLocationInfo& location, const std::string& fileName,
                           const Util::VxFileReplacement::Failure& failure, const std::string& additionalText = {})
{
    VxConditionVerifier<N> verifier(PreparedRecord{}, location, fileName);
    recordFileWriteFailure(verifier, location, failure, additionalText);
    verifier.raiseError();
}
} // namespace VX::ErrorHandling
