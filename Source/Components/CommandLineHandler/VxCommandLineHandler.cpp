/*
 * Parses the stored command line with Boost.Program_options and dispatches the options found to
 * their actions. The constructor registers the actions, which fills both the option descriptions
 * for the parser and the map of actions by id. setCommandLine has to come before parse or
 * runActions, since both read the stored parameters. runActions parses on demand, looks each
 * action's long name up in the parsed variables and calls its callback. Two further methods apply
 * the same option rules to parameters passed in, without touching the parsed state.
 */
#include "Components/CommandLineHandler/VxCommandLineHandler.h"

#include "Components/CommandLineHandler/VxCommandLineAction_AssertMode.h"
#include "Components/CommandLineHandler/VxCommandLineAction_Config.h"
#include "Components/CommandLineHandler/VxCommandLineAction_CpuDebug.h"
#include "Components/CommandLineHandler/VxCommandLineAction_LoadFile.h"
#include "Components/CommandLineHandler/VxCommandLineAction_LogAll.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"
#include "Utilities/VxAssertUtils.h"
#include "Utilities/VxSourceLocationInfo.h"

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/positional_options.hpp>
#include <boost/program_options/value_semantic.hpp>

#include <exception>
#include <vector>

namespace VX::Lifecycle
{
// The option descriptions are laid out in lines of 80 characters, at least 40 of them for the
// description column.
VxCommandLineHandler::VxCommandLineHandler()
    : m_options("Options", 80, 40)
{
    // The order here sets the order in the option descriptions; the order of running comes from
    // the action ids.
    registerAction(std::make_shared<VxCommandLineAction_Config>());
    registerAction(std::make_shared<VxCommandLineAction_LogAll>());
    registerAction(std::make_shared<VxCommandLineAction_LoadFile>());
    registerAction(std::make_shared<VxCommandLineAction_AssertMode>());
    registerAction(std::make_shared<VxCommandLineAction_CpuDebug>());
}

VxCommandLineHandler::~VxCommandLineHandler() = default;

VxCommandLineHandler::StoredCommandLine& VxCommandLineHandler::storedCommandLine()
{
    // One instance for the process, created on first use, so a handler built later sees what
    // setCommandLine stored earlier.
    static StoredCommandLine stored;
    return stored;
}

void VxCommandLineHandler::setCommandLine(const juce::StringArray& parameters)
{
    // The folder is taken together with the parameters, because a later change of the current
    // folder would give relative paths another meaning.
    storedCommandLine() = {parameters, juce::File::getCurrentWorkingDirectory()};

    StringConcatCustom text;
    text.appendCString("Commandline parameters:");
    text.appendJuceString(getCommandLineText());
    logMessage(LogLevelInfo, VxLogCategory::General, text);
}

juce::String VxCommandLineHandler::getCommandLineText()
{
    return storedCommandLine().m_parameters.joinIntoString({});
}

juce::File VxCommandLineHandler::getFileFromValue(const std::string& value)
{
    if (value.empty())
        return {};
    const auto& folder = storedCommandLine().m_folder;
    // Before setCommandLine has run there is no stored folder, and the current one serves instead.
    const auto base = folder == juce::File() ? juce::File::getCurrentWorkingDirectory() : folder;
    // getChildFile leaves an absolute path as it is: with the folder /work, "a/b.cfg" becomes
    // /work/a/b.cfg while "/etc/b.cfg" stays.
    return base.getChildFile(juce::String::fromUTF8(value.data(), static_cast<int>(value.size())));
}

void VxCommandLineHandler::handleParseError(ErrorHandling::CatchData& catchData)
{
    StringConcatCustom text;
    text.appendCString("Error parsing command line : ");
    text.appendJuceString(getCommandLineText());
    logMessage(LogLevelError, VxLogCategory::General, text);
    VX_ASSERT(!"Error parsing command line.");
    // The error record may be absent. Only the Announce bit is cleared; the other flags keep their
    // values.
    if (catchData.m_error_data)
        catchData.m_error_data->getFlags() &= ~ErrorHandling::VxErrorData_Base::Announce;
}

// Makes an option known to the parser and its action known to runActions. Boost takes both names
// in one text, long name first: "set-config,c". Ids must be unique, as they are the keys of the
// action map.
void VxCommandLineHandler::registerAction(std::shared_ptr<VxCommandLineActionBase> action)
{
    const auto info = action->getOptionInfo();
    auto name = info.m_long_name;
    if (!info.m_short_name.empty())
        name += "," + info.m_short_name;

    switch (action->getOptionType())
    {
    case VxCommandLineOptionType::Switch:
        m_options.add_options()(name.c_str(), info.m_description.c_str());
        break;
    case VxCommandLineOptionType::StringValue:
        m_options.add_options()(name.c_str(), boost::program_options::value<std::string>(),
                                info.m_description.c_str());
        break;
    default:
        VX_ASSERT(!"Unknown option type");
        break;
    }

    const auto id = action->getActionId();
    if (m_actions.count(id) != 0)
    {
        VX_ASSERT(!"Option already added.");
        return;
    }
    m_actions.emplace(id, std::move(action));
}

namespace
{
namespace po = boost::program_options;

constexpr const char* projectFileOption = "project-filename";

// The parser takes the parameters without a program name; the list is as long as the command line.
std::vector<std::string> argumentsOf(const juce::StringArray& parameters)
{
    std::vector<std::string> arguments;
    for (const auto& parameter : parameters)
        arguments.push_back(parameter.toStdString());
    return arguments;
}

// Every bare argument is the project file.
po::parsed_options parseArguments(const std::vector<std::string>& arguments, const po::options_description& options)
{
    po::positional_options_description positional;
    // -1 lets the name stand for any number of bare arguments. The option still holds a single
    // value, so storing two of them throws, and the command line counts as unreadable.
    positional.add(projectFileOption, -1);
    return po::command_line_parser(arguments).options(options).positional(positional).run();
}
} // namespace

void VxCommandLineHandler::parse()
{
    const auto arguments = argumentsOf(storedCommandLine().m_parameters);
    ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
        VX_SOURCE_LOCATION(),
        [this, &arguments] {
            po::store(parseArguments(arguments, m_options), m_variables);
            po::notify(m_variables);
            // Reached only when nothing has thrown. After an unknown option m_variables stays
            // empty, so no action runs, and the next runActions parses again.
            m_parsed = true;
        },
        &VxCommandLineHandler::handleParseError, ErrorHandling::defaultFinallyInvocationData);
}

// Works on a variables map of its own and catches the exception itself, so a complaint goes back
// to the caller without the log line and assertion of handleParseError.
VxCommandLineHandler::ProjectFileValue VxCommandLineHandler::findProjectFileValue(
    const juce::StringArray& parameters) const
{
    try
    {
        po::variables_map variables;
        po::store(parseArguments(argumentsOf(parameters), m_options), variables);
        po::notify(variables);
        const auto found = variables.find(projectFileOption);
        if (found == variables.end() || found->second.empty())
            return {};
        return {found->second.as<std::string>(), {}};
    }
    catch (const std::exception& error)
    {
        return {{}, error.what()};
    }
}

// Walks the parsed options in command-line order and finds the parameter each came from, so that
// only the project file's own text is replaced and the rest keeps its form and place.
juce::StringArray VxCommandLineHandler::withProjectFileFrom(const juce::StringArray& parameters,
                                                            const juce::File& folder) const
{
    auto result = parameters;
    try
    {
        const auto parsed = parseArguments(argumentsOf(parameters), m_options);
        int next = 0;
        for (const auto& option : parsed.options)
        {
            if (option.original_tokens.empty())
                continue;
            // The option's last token holds its value: alone, or after the option's name and "=".
            const juce::String token = juce::String::fromUTF8(option.original_tokens.back().c_str());
            const int index = parameters.indexOf(token, false, next);
            if (index < 0)
                continue;
            // Moved on for other options too. In "-c a.x a.x" the first a.x belongs to set-config;
            // searching on from behind it finds the second, which is the project file.
            next = index + 1;
            if (option.string_key != projectFileOption || option.value.size() != 1 || option.value[0].empty())
                continue;
            const auto value = juce::String::fromUTF8(option.value[0].c_str());
            if (!token.endsWith(value))
                continue;
            // What precedes the value is kept: with the folder /work, "--project-filename=song.x"
            // loses its last 6 characters and becomes "--project-filename=/work/song.x". A bare
            // "song.x" becomes "/work/song.x".
            result.set(index, token.dropLastCharacters(value.length()) + folder.getChildFile(value).getFullPathName());
        }
    }
    catch (const std::exception&)
    {
        return parameters;
    }
    return result;
}

void VxCommandLineHandler::runActions()
{
    if (storedCommandLine().m_parameters.isEmpty())
        return;
    if (!m_parsed)
        parse();

    // The map is sorted by id, so the actions run as log-all (2), project-filename (5), set-config
    // (6), set-assert-mode (7) and cpu-debug (8), whatever their order on the command line.
    for (const auto& [id, action] : m_actions)
    {
        const auto found = m_variables.find(action->getOptionInfo().m_long_name);
        // empty() asks whether a value is stored at all, not whether its text is empty; a switch
        // that was given passes.
        if (found == m_variables.end() || found->second.empty())
            continue;
        const auto callback = action->getCallback();
        // The type must match the registration in registerAction: as<std::string>() throws when
        // the stored value has another type.
        if (action->getOptionType() == VxCommandLineOptionType::Switch)
            callback({});
        else
            callback(found->second.as<std::string>());
    }
}
} // namespace VX::Lifecycle
