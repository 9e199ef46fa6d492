#pragma once

#include <juce_core/juce_core.h>

namespace VX::ThreadPool
{
// Asks every job of the JUCE pool to stop and waits for as long as it runs, then ends each worker and waits for
// it without a limit. JUCE's own end of the pool gives jobs and workers a few seconds and then kills by force
// what still runs (a job slow to stop, or an idle worker that a loaded machine wakes late); after this it finds
// nothing left to kill. Not while others still add jobs to the pool.
void endThreadPoolWorkers(juce::ThreadPool& pool);
} // namespace VX::ThreadPool
