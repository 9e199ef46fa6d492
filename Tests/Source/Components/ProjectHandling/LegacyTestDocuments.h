#pragma once

#include "Source/Components/FileHandlers/AudioTestFiles.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace Quorvin::Test
{
// Writes each Python value (a literal such as {"ProjectVersion": "1.1.0"}) as a JSON document with Python's
// json module, so that numbers carry the kind Python gives them (5 an integer, 5.0 a real). One interpreter
// writes them all.
inline void writeJsonByPython(const std::vector<std::pair<juce::File, juce::String>>& documents)
{
    juce::StringArray arguments{
        "/usr/bin/python3", "-c",
        "import json, sys\n"
        "for path, value in zip(sys.argv[1::2], sys.argv[2::2]):\n"
        "    json.dump(eval(value), open(path, 'w'))\n"};
    for (const auto& [file, pythonValue] : documents)
        arguments.addArray(juce::StringArray{file.getFullPathName(), pythonValue});
    const auto result = AudioTestFiles::runTool(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

inline void writeJsonByPython(const juce::File& file, const juce::String& pythonValue)
{
    writeJsonByPython({{file, pythonValue}});
}
} // namespace Quorvin::Test
