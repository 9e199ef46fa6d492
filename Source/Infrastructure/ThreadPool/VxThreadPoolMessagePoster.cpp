#include "Infrastructure/ThreadPool/VxThreadPoolMessagePoster.h"

namespace VX::ThreadPool
{
// MESSAGING SEAM: posts 43 and 44 once the message handler exists.
void VxThreadPoolMessagePoster::announceJobFinished(const VxJobControlObject& /*control*/)
{
}

void VxThreadPoolMessagePoster::announceGroupFinished(VxJobGroupId /*group*/, bool /*wasCancelled*/,
                                                      std::vector<VX::Util::VxUuid> /*jobIds*/)
{
}
} // namespace VX::ThreadPool
