#pragma once

class VxLogWriter;

// Reports of the machine the program runs on, written as rows through a log writer. With the prefix,
// every row name starts with "OS:", "HW:" or "Mem:".
void logOperatingSystemInfo(const VxLogWriter& writer, bool withPrefix);
void logHardwareInfo(const VxLogWriter& writer, bool withPrefix);
void logMemoryInfo(const VxLogWriter& writer, bool withPrefix);

// The long report (operating system, hardware, memory, memory status, processor features) through the
// crash information writer. Once prepared, only the memory status is read anew, without allocating.
void logSystemInformation();
// Collects the long report's unchanging rows for logSystemInformation; called at start-up.
void prepareSystemInformation();
// The eight memory-status rows alone, through the crash information writer.
void logMemoryStatus();
