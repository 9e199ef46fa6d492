#pragma once

#include "Components/FileHandlers/VxReportSources.h"

#include <juce_core/juce_core.h>

namespace VX::FileHandling
{
using VxCutSheetSources = VxReportSources;

// The kinds of numbers a cut sheet shows, each with its metric and imperial form.
enum class VxCutSheetQuantity
{
    Width,
    Diameter,
    Pitch,
    Sensitivity,
    Velocity,
    Offset,
    Time,
    Revolutions
};

// Writes the cut sheet: one HTML page with the project, the lathe set-up of the project settings and,
// when asked for, the track list of every side. Values from the project are escaped.
class VxCutSheetWriter
{
public:
    struct FormattedValue
    {
        juce::String value;
        juce::String unit;
    };

    VxCutSheetWriter(bool metric, bool includeTrackList, VxCutSheetSources sources);

    // Builds the page and puts it in the place of the file (an existing file is replaced as a whole).
    // Raises FileOpen when the file cannot be opened and FileWrite when writing or replacing fails.
    void write(const juce::File& file) const;

    // Each part is empty while the project data is busy.
    juce::String generateProjectHeader() const;
    juce::String generateParametersDescription() const;
    juce::String generateTracksList() const;

    // A stored value (lengths in millimetres) as the page shows it.
    static FormattedValue format(VxCutSheetQuantity quantity, double storedValue, bool metric);

    static juce::String begin_tracks_table();
    static juce::String end_table();
    static juce::String begin_row();
    static juce::String end_row();
    static juce::String tracks_header_row();
    static juce::String index_cell(const juce::String& text);
    static juce::String title_cell(const juce::String& text);
    static juce::String timestamp_cell(const juce::String& text);
    static juce::String total_row(const juce::String& text);

private:
    juce::String buildPage() const;
    juce::String grooveSections() const;
    juce::String quantityRow(const juce::String& label, VxCutSheetQuantity quantity, double storedValue) const;

    bool m_metric;
    bool m_include_track_list;
    VxCutSheetSources m_sources;
};
} // namespace VX::FileHandling
