#pragma once

#include "Components/FileHandlers/VxReportSources.h"

#include <juce_core/juce_core.h>

namespace VX::Data
{
struct VxExportIssueSettings;
}

namespace VX::FileHandling
{
// Writes the issues of every side as semicolon-separated UTF-8 text: the project block, the project
// information lines, then per side the level filter, the sort order, the side and one section per
// analysis parameter. Every line ends with ";" and a line feed; a cell holding ";", '"', CR or LF is
// quoted, its quotes doubled, so that a spreadsheet reads it as one cell.
class VxIssueCSVWriter
{
public:
    // Neither the settings nor the sources are owned; both must outlive the writer.
    VxIssueCSVWriter(const Data::VxExportIssueSettings& settings, VxReportSources sources);

    // Builds the whole list under one read try-lock of the project data and puts it in the place of the
    // file. Answers false and writes nothing while the data is busy; raises FileOpen (53) and FileWrite (54)
    // as the report file does.
    bool write(const juce::File& file) const;

    // Each part on its own, empty while the project data is busy.
    juce::String generateProjectHeader() const;
    juce::String generateParametersDescription() const;
    juce::String generateIssueList() const;

    // The text as one cell, followed by its ";".
    static juce::String cell(const juce::String& text);
    // Key cell, value cell when the value is not empty, line feed.
    static juce::String keyLine(const juce::String& key, const juce::String& value = {});

private:
    juce::String projectHeader() const;
    juce::String parametersDescription() const;
    juce::String issueList() const;

    const Data::VxExportIssueSettings& m_settings;
    VxReportSources m_sources;
};
} // namespace VX::FileHandling
