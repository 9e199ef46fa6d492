/*
 * Sets up the logger for one run. initializeLogging locates the configuration file, silences
 * standard output, creates the run's log file, removes old ones, configures the loggers and writes
 * the start-up header. What the steps find out is kept in one shared state. The default
 * configuration and the header read that state, so the paths must be stored before either of them
 * runs.
 */
#include "Infrastructure/Logging/VxLoggingSetup.h"

#include "Infrastructure/Logging/VxLogFilter.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Logging/LoggerImplEasylogging.h"
#include "Utilities/VxBuildInfo.h"
#include "Utilities/VxFile.h"

#include <easylogging++.h>

#include <algorithm>
#include <cstdint>
#include <string>

using VX::Util::VxApplicationPathType;
using VX::Util::VxFile;

namespace
{
// The @ becomes the time stamp for a new file and * for the search for old ones, so both follow
// the same pattern.
constexpr const char* logFilePattern = "quorvin_@.log";
// Year first and fixed widths: sorting the names as text sorts them by time.
constexpr const char* logFileTimeFormat = "%Y%m%d-%H%M%S";
constexpr const char* defaultLogFormat = "%datetime{%M%d%y %H:%m:%s,%g} %levshort %msg";
constexpr int keptLogFiles = 10;
// A configuration of every level and logger stays within a few kilobytes.
constexpr std::int64_t largestLogConfigurationBytes = 1024 * 1024;

struct LoggingSetupState
{
    std::string configurationFilePath;
    std::string logFilePath;
    bool configurationFound = false;
    // Why a configuration file that is there was not read; empty when it was read or is missing.
    std::string configurationRefusal;
};

LoggingSetupState& setupState()
{
    static LoggingSetupState state;
    return state;
}

// Setting the global level sets every level as well (the library's setGlobally leaves the global
// entry alone, and that entry wins when the set is merged into a logger).
void setForAllLevels(el::Configurations& configuration, el::ConfigurationType type, const std::string& value)
{
    configuration.set(el::Level::Global, type, value);
}

juce::String logFileNameWith(const juce::String& replacement)
{
    return juce::String(logFilePattern).replace("@", replacement);
}

void logHeaderLine(const std::string& line)
{
    StringConcatCustom text;
    text.append(line);
    logMessage(LogLevelInfo, VxLogCategory::Logger, text);
}

// Lines logged before the logger is configured go nowhere, as they would in a program without a
// console: the library's own default would print them on standard output.
void silenceStandardOutput()
{
    // Asking for the logger registers it if it does not exist yet; otherwise the next call would
    // not reach it.
    el::Loggers::getLogger(Ostrel::Lib::Logging::LoggerImplEasylogging::LoggerId);
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::ToStandardOutput, "false");
}
} // namespace

void initializeLogging()
{
    auto& state = setupState();
    // Cleared first, so that a repeated set-up does not report the outcome of the previous one.
    state.configurationFound = false;
    state.configurationRefusal.clear();
    state.configurationFilePath = getLogConfigurationFile().getFullPathName().toStdString();
    silenceStandardOutput();
    state.logFilePath = createLogFile().getFullPathName().toStdString();
    // Runs after the new file exists, so that file counts as one of the ten kept.
    deleteOldLogFiles();

    el::Configurations configuration;
    // Read before the logger is configured: a refusal is logged with the start-up header.
    const auto content = state.configurationFilePath.empty()
                             ? VxFile::OwnFileContent{}
                             : VxFile::readOwnFile(juce::File(state.configurationFilePath), largestLogConfigurationBytes);
    // Neither read nor missing means that the file is there but was refused; only then is there a
    // reason to keep.
    if (!content.wasRead && !content.wasMissing)
        state.configurationRefusal = content.refusal;
    if (content.wasRead)
    {
        configuration.parseFromText(content.bytes);
        state.configurationFound = true;
        // Has to follow the parsing, so that the run's own file replaces any file name the
        // configuration gives.
        setForAllLevels(configuration, el::ConfigurationType::Filename, state.logFilePath);
    }
    else
    {
        applyDefaultLogConfiguration(configuration);
    }

    // Without this flag the library aborts the process after logging a line of level fatal.
    el::Loggers::addFlag(el::LoggingFlag::DisableApplicationAbortOnFatalLog);
    el::Loggers::reconfigureLogger(Ostrel::Lib::Logging::LoggerImplEasylogging::LoggerId, configuration);
    // The other registered loggers get the same set, so their lines go to the run's file as well.
    el::Loggers::reconfigureAllLoggers(configuration);

    // Has to come last: before the configuration is applied the header lines would go nowhere.
    logStartupHeader();
}

void applyDefaultLogConfiguration(el::Configurations& configuration)
{
    setForAllLevels(configuration, el::ConfigurationType::ToFile, "true");
    setForAllLevels(configuration, el::ConfigurationType::Format, defaultLogFormat);
    // Read from the shared state, so the path of the new log file must already be stored there.
    setForAllLevels(configuration, el::ConfigurationType::Filename, setupState().logFilePath);
    setForAllLevels(configuration, el::ConfigurationType::ToStandardOutput, "false");

    // Happens only with the defaults: after a configuration file was read, this step does not
    // filter the DataLock lines.
    if (!VxLogFilter::containsCategory(VxLogCategory::DataLock))
        VxLogFilter::addCategory(VxLogCategory::DataLock);
}

juce::File createLogFile()
{
    auto folder = getLogDirectory();
    if (folder.getFullPathName().isEmpty() || !folder.exists())
        folder.createDirectory();

    const auto stamp = juce::Time::getCurrentTime().formatted(logFileTimeFormat);
    auto file = folder.getChildFile(logFileNameWith(stamp));
    // The stamp counts whole seconds, so a second start within the same second gets the same name;
    // the existing file is removed to begin with an empty one.
    if (file.exists())
        VxFile::deleteFile(file);

    file.create();
    return file;
}

void deleteOldLogFiles()
{
    const auto folder = getLogDirectory();
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;

    // File names are case-sensitive here, and so is the match.
    const auto wildcard = logFileNameWith("*");
    auto files = folder.findChildFiles(juce::File::findFiles, false, wildcard);
    files.removeIf([&wildcard](const juce::File& file) { return !file.getFileName().matchesWildcard(wildcard, false); });
    // Oldest first, going by the stamp in the name and not by the file's date.
    std::sort(files.begin(), files.end(), [](const juce::File& first, const juce::File& second) {
        return first.getFileNameWithoutExtension().toStdString() < second.getFileNameWithoutExtension().toStdString();
    });

    // With 13 files the bound is 3 and the three oldest go. With ten or fewer it is zero or
    // negative, and the loop does not run.
    for (int index = 0; index < files.size() - keptLogFiles; ++index)
        VxFile::deleteFile(files.getReference(index));
}

void logStartupHeader()
{
    const auto& state = setupState();
    logHeaderLine(std::string(54, '-'));
    logHeaderLine("Application Quorvin is starting ...");
    logHeaderLine(" ");
    if (state.configurationFound)
    {
        logHeaderLine("Log configuration file: " + state.configurationFilePath);
    }
    else
    {
        // No refusal text means that the file was missing; otherwise the header gives the reason.
        if (state.configurationRefusal.empty())
            logHeaderLine("Log configuration file not found: " + state.configurationFilePath);
        else
            logHeaderLine("Log configuration file not read: " + state.configurationFilePath + " ("
                          + state.configurationRefusal + ")");
        logHeaderLine("Use default values to logging instead.");
    }
    logHeaderLine(std::string("App version     : ") + VX::Util::getAppVersion());
    logHeaderLine(std::string("Dev stage       : ") + VX::Util::getDevelopmentStage());
    logHeaderLine(std::string("Version hash    : ") + VX::Util::getVersionHash());
    logHeaderLine("Version counter : " + std::to_string(VX::Util::getVersionCounter()));
}

juce::File getLogDirectory()
{
    // Only builds the path; createLogFile makes the folder when it is not there.
    return VxFile::getApplicationPath(VxApplicationPathType::UserApplicationData).getChildFile("log");
}

juce::Array<juce::File> getLogFiles()
{
    // Wider than the pattern of deleteOldLogFiles: log files with other names are included, and
    // the list is not sorted.
    return getLogDirectory().findChildFiles(juce::File::findFiles, false, "*.log");
}

juce::File getLogConfigurationFile()
{
    return VxFile::getApplicationPath(VxApplicationPathType::SystemApplicationData).getChildFile("logging.conf");
}

void enableAllLogging()
{
    // This also lifts the DataLock filter that the default configuration sets.
    VxLogFilter::clear();
}
