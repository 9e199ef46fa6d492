// Time taken by the longest texts the project holds: an editor of a text item opened with the longest text of
// each shape, painted, given the keys of a user who replaces the last character and painted again (target well
// under a second), and the markers of a side of as many tracks as a side can show, each with the longest title,
// sized and painted over a waveform 1000 pixels wide (target under two seconds). The unit tests bound the
// work these do; the time lives here.

#include "Components/ProjectData/Typewrapper/VxProjectDataType.h"
#include "Components/ProjectData/VxProjectData.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "UserInterface/Appearance/VxStyle.h"
#include "UserInterface/Controls/VxTextEditor.h"
#include "UserInterface/QuietX11Errors.h"
#include "UserInterface/Sections/Waveform/VxTrackMarker.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int benchLongestTextBytes = static_cast<int>(VX::Data::MaximumTextBytes);

struct BenchTextShape
{
    const char* name;
    const char* piece;
    int bytesEach;
};

const BenchTextShape benchTextShapes[] = {{"one word", "b", 1},
                                          {"short lines", "ab\n", 3},
                                          {"three-byte characters", "\xe2\x82\xac", 3},
                                          {"four-byte characters", "\xf0\x9f\x8e\xb5", 4},
                                          {"words", "word ", 5}};

juce::String benchLongestText(const BenchTextShape& shape)
{
    return juce::String::repeatedString(juce::String::fromUTF8(shape.piece), benchLongestTextBytes / shape.bytesEach);
}

void BM_LongTextEditorOpensAndTakesKeys(benchmark::State& state)
{
    const auto& shape = benchTextShapes[state.range(0)];
    const auto text = benchLongestText(shape);
    for (auto _ : state)
    {
        VX::UI::VxTextEditor editor;
        editor.setMultiLine(true, true);
        editor.setSize(400, 200);
        editor.setText(text, false);
        editor.createComponentSnapshot(editor.getLocalBounds());
        editor.keyPressed(juce::KeyPress(juce::KeyPress::endKey, juce::ModifierKeys::ctrlModifier, 0));
        editor.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
        editor.keyPressed(juce::KeyPress('x', juce::ModifierKeys(), 'x'));
        editor.createComponentSnapshot(editor.getLocalBounds());
    }
    state.SetLabel(shape.name);
    state.counters["target_ms"] = 1000.0;
}
BENCHMARK(BM_LongTextEditorOpensAndTakesKeys)
    ->DenseRange(0, static_cast<int>(std::size(benchTextShapes)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Sized and painted as the waveform section does it: each marker as wide as the part of its title that reaches
// the section's edge.
void BM_MarkersOfTheLongestTitles(benchmark::State& state)
{
    constexpr int tracks = VX::Data::VxProjectData::MaximumTrackCount / 2;
    constexpr int width = 1000;
    const auto title = juce::String::repeatedString("b", benchLongestTextBytes);
    const auto& style = *InterfaceManager::getTypedInterface<VX::UI::Style::VxIStyle>();
    const auto& font = style.getFont(VX::UI::Style::VxFontId::Marker);
    const auto markerSize = style.getDimension(VX::UI::Style::VxDimensionId::MarkerSize);
    for (auto _ : state)
    {
        juce::Component section;
        section.setSize(width, 100);
        std::vector<std::unique_ptr<VX::UI::VxTrackMarker>> markers;
        for (int i = 0; i < tracks; ++i)
        {
            const int centre = i * width / tracks;
            auto marker = std::make_unique<VX::UI::VxTrackMarker>(title, i);
            const auto shown = VX::UI::VxTrackMarker::shownTitle(title, width - centre);
            marker->setBounds(centre, 0, static_cast<int>(std::ceil(font.getStringWidthFloat(shown) + markerSize)) + 2,
                              100);
            section.addAndMakeVisible(*marker);
            markers.push_back(std::move(marker));
        }
        section.createComponentSnapshot(section.getLocalBounds());
    }
    state.counters["target_ms"] = 2000.0;
}
BENCHMARK(BM_MarkersOfTheLongestTitles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Quorvin::Test::QuietX11Errors quietX11Errors;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        VX::UI::Style::VxStyle style;
        style.setRunLevel(Interfaceable::Initializing);
        InterfaceManager::setInterface<VX::UI::Style::VxIStyle>(&style);
        benchmark::RunSpecifiedBenchmarks();
        InterfaceManager::removeInterface<VX::UI::Style::VxIStyle>();
    }
    benchmark::Shutdown();
    return 0;
}
