#pragma once

#include <juce_core/juce_core.h>

namespace el
{
class Configurations;
}

// The run's logger set-up: one new log file per run in the user data folder's "log" folder, the ten
// newest log files kept, the layout from "logging.conf" beside the executable or built-in defaults,
// and the start-up header.

// The whole set-up; called once, as the first step of the start-up.
void initializeLogging();
// Fills the set with the default layout and file, and filters the DataLock lines.
void applyDefaultLogConfiguration(el::Configurations& configuration);
// The run's new, empty log file, named after the current local time.
juce::File createLogFile();
// Deletes all but the ten newest log files of the log folder; other files are left alone.
void deleteOldLogFiles();
void logStartupHeader();

juce::File getLogDirectory();
// Every "*.log" file of the log folder (not recursive).
juce::Array<juce::File> getLogFiles();
juce::File getLogConfigurationFile();

// Empties the level and category filter lists: every line is written.
void enableAllLogging();
