#pragma once

#include "Components/FileHandlers/VxReportSources.h"

#include <juce_core/juce_core.h>

namespace VX::Data
{
struct VxExportIssueSettings;
}

namespace VX::FileHandling
{
struct VxIssueListSection;
class VxIssueListContent;

// Writes the issues of every side as a printable HTML page: the common page head, a header with the
// application icon, the project title and the version, the project information, then one page per side
// with a table of issues per analysis parameter. Every text from the project is escaped.
class VxIssueWriter
{
public:
    // Neither the settings nor the sources are owned; both must outlive the writer.
    VxIssueWriter(const Data::VxExportIssueSettings& settings, VxReportSources sources);

    // Builds the whole page under one read try-lock of the project data and puts it in the place of the
    // file. Answers false and writes nothing while the data is busy; raises FileOpen (53) and FileWrite (54)
    // as the report file does.
    bool write(const juce::File& file) const;

    // Each part on its own, empty while the project data is busy.
    juce::String generateProjectHeader() const;
    juce::String generateParametersDescription() const;
    juce::String generateIssueList() const;

private:
    juce::String projectHeader() const;
    juce::String parametersDescription() const;
    juce::String issueList() const;
    juce::String section(const VxIssueListContent& content, const VxIssueListSection& section) const;

    const Data::VxExportIssueSettings& m_settings;
    VxReportSources m_sources;
};
} // namespace VX::FileHandling
