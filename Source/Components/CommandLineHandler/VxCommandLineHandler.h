#pragma once

#include "Components/CommandLineHandler/VxCommandLineActionBase.h"

#include <juce_core/juce_core.h>

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/variables_map.hpp>

#include <map>
#include <memory>
#include <string>

namespace VX::ErrorHandling
{
struct CatchData;
}

namespace VX::Lifecycle
{
// Reads the program's parameters and runs the actions of the options given. The parameters are stored
// once per process; each start-up phase builds a handler of its own, which parses them again. The actions
// decide from the start-up state whether they act.
class VxCommandLineHandler
{
public:
    // Registers the five actions of the application.
    VxCommandLineHandler();
    ~VxCommandLineHandler();

    VxCommandLineHandler(const VxCommandLineHandler&) = delete;
    VxCommandLineHandler& operator=(const VxCommandLineHandler&) = delete;

    // Stores the parameters (without the program path) and the folder they were given in, and logs them.
    static void setCommandLine(const juce::StringArray& parameters);
    // The stored parameters run together without any separator.
    static juce::String getCommandLineText();
    // The file a path value names; a relative path is taken from the folder current when the parameters
    // were stored. An empty value names no file.
    static juce::File getFileFromValue(const std::string& value);
    // What a command line that cannot be read leads to: the log line, the assertion, and an error record
    // that is kept without being announced by message.
    static void handleParseError(ErrorHandling::CatchData& catchData);

    void registerAction(std::shared_ptr<VxCommandLineActionBase> action);
    // Parses the stored parameters; a parse error is handled here.
    void parse();

    // What parameters other than the stored ones give for the project file, read by the same rules; nothing is
    // stored and no action runs. A value is empty when none is given; a command line that cannot be read answers
    // the parser's complaint instead.
    struct ProjectFileValue
    {
        std::string m_value;
        std::string m_error;
    };
    ProjectFileValue findProjectFileValue(const juce::StringArray& parameters) const;
    // The parameters with the project file's value, in whichever form it was given, replaced by the path of the file
    // it names seen from the folder. Parameters that cannot be read are answered as they are.
    juce::StringArray withProjectFileFrom(const juce::StringArray& parameters, const juce::File& folder) const;
    // Parses when that has not been done, then calls the actions of the options given, in ascending
    // action id. Exceptions from an action go to the caller.
    void runActions();

private:
    struct StoredCommandLine
    {
        juce::StringArray m_parameters;
        juce::File m_folder;
    };
    static StoredCommandLine& storedCommandLine();

    boost::program_options::variables_map m_variables;
    boost::program_options::options_description m_options;
    std::map<int, std::shared_ptr<VxCommandLineActionBase>> m_actions;
    bool m_parsed = false;
};
} // namespace VX::Lifecycle
