#pragma once

#include "Components/ProjectData/ApplicationSettings/VxExportIssueSettings.h"
#include "Components/ProjectHandling/Lock/VxProjectDataRetry.h"
#include "UserInterface/Controls/VxControlGroup.h"
#include "UserInterface/Controls/VxControlSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VX::UI
{
class VxExportedFiles;

// The export page of the issue list: the analysis issues as an HTML report or a CSV file, sorted, filtered and
// restricted to the chosen parameters, in a new folder named after the project. Edits a copy of the issue
// export settings, stored only after a successful export.
class VxExportDialogIssues : public VxControlSet
{
public:
    VxExportDialogIssues();

    std::function<void()> onBack;

    void updateControls() override { updateSettings(); }
    void updateSettings();
    void resized() override;
    void paint(juce::Graphics& g) override;

    void applySettings();
    void exportIssues();
    // Abandons the export while the project data is busy, so that nothing is made without a title.
    void createExportDirectory(const juce::File& base, juce::File& folder);

    // Whether the settings copy was read from the application settings (false while the data was busy; the
    // page reads them once they are free).
    bool hasSettings() const { return m_has_settings; }
    Data::VxExportIssueSettings& getSettingsCopy() { return m_settings; }
    VxControlGroup& getFilterGroup() { return m_filter_group; }
    VxControlGroup& getParameterGroup() { return m_parameter_group; }
    VxControlGroup& getExportGroup() { return m_export_group; }
    juce::TextButton& getExportButton() { return m_export_button; }
    juce::TextButton& getBackButton() { return m_back_button; }

private:
    void exportAction();
    void writeIssues(VxExportedFiles& written);
    bool loadSettings();

    Data::VxExportIssueSettings m_settings;
    VxControlGroup m_filter_group;
    VxControlGroup m_parameter_group;
    VxControlGroup m_export_group;
    juce::TextButton m_export_button;
    juce::TextButton m_back_button;
    bool m_has_settings = false;
    ProjectHandling::VxProjectDataRetry m_load{[this] { return loadSettings(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VxExportDialogIssues)
};
} // namespace VX::UI
