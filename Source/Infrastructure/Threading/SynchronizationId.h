#pragma once

#include <string_view>

namespace VX::Threading
{
// The synchronization points that threads wait on.
enum class SynchronizationId : int
{
    SaveProject = 0,
    LoadProject = 1,
    SavingGrooveDataDone = 2,
    MessageFilterThread = 3
};

// The name of a synchronization point; the empty text for a value without a name.
std::string_view getSynchronizationIdName(SynchronizationId id);

// The trace line of an event operation: "Synchronization: <eventClass>::<operation><id name>)".
void logSynchronizationTrace(const char* eventClass, const char* operation, SynchronizationId id);
} // namespace VX::Threading
