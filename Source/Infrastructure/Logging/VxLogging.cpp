/*
 * Tests the filter first, so a dropped line neither waits for another thread's block nor reaches
 * the logger; the block's own holder passes without waiting.
 */
#include "Infrastructure/Logging/VxLogging.h"

#include "Infrastructure/Logging/VxLogBlockGuard.h"
#include "Infrastructure/Logging/VxLogFilter.h"
#include "Logging/LoggerImplEasylogging.h"

void logMessage(LogLevel level, VxLogCategory category, StringConcatCustom& text)
{
    if (VxLogFilter::containsLevel(level) || VxLogFilter::containsCategory(category))
        return;

    VxLogBlockGuard::waitWhileHeldByOtherThread();
    Ostrel::Lib::Logging::LoggerImplEasylogging::Log(level, getLogCategoryName(category), text);
}
