/*
 * Checks the whole read of older project documents: settings, metadata and sides, each through its
 * own overload of the reader's parse. Tests typically write JSON documents from Python literals,
 * build a reader on each, parse into fresh project data and compare items, log lines, progress or
 * the error record. The project sample rate belongs to the process and the log to the fixture, so
 * loops that depend on them clear them before each document. Sides need real audio, so their tests
 * first make the master files beside the document.
 */
#include "Source/Components/FileHandlers/AudioTestFiles.h"
#include "Source/Components/ProjectData/Tracks/TrackTestSupport.h"
#include "Source/Components/ProjectData/Typewrapper/ScopedItemGroupHandler.h"
#include "Source/Components/ProjectHandling/LegacyTestDocuments.h"

#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Metadata/VxProjectMetadata.h"
#include "Components/ProjectData/ProjectSettings/VxProjectSettings.h"
#include "Components/ProjectData/Typewrapper/VxComponent_ProjectDataChangeNotificationDispatcher.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangePropagationInhibitor.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/VxLegacyProjectDataReader.h"
#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using Quorvin::Test::writeJsonByPython;
using VX::FileHandling::VxLegacyProjectDataReader;
namespace LegacyData = VX::Data;

namespace
{
// This is 2^-23, about 1.2e-7: room for rounding between the track's float samples and those that
// sox gives, yet so little that noise shifted by one sample would not pass.
constexpr float LegacySoxTolerance = 1.0f / (1 << 23);
// The reader divides a document's peak velocity by this before the item takes it: 10.0 becomes
// about 7.07.
constexpr double LegacySqrtTwo = 1.4142135623730951;

// What the project file handler has around the reader: error handling, translation, configuration, change
// notification (inhibited on the reading thread, as the handler does) and a project handler over the folder of
// "config.json", in which the master files lie.
class VxLegacyProjectReadTest : public FileHandlerFixture
{
protected:
    // The base runs first because m_folder, on which the handler is built, is its member. The
    // inhibitor comes last, so that it lives wholly within the life of the dispatcher.
    void SetUp() override
    {
        FileHandlerFixture::SetUp();
        m_dispatcher.create();
        m_config.create();
        m_handler.emplace(m_folder);
        // The rate is held outside the fixture, so the one found here is kept for TearDown to put
        // back. Clearing it lets each test start without a rate.
        m_previous_rate = VX::Lifecycle::getProjectSampleRate();
        VX::Lifecycle::clearProjectSampleRate();
        m_inhibitor.emplace();
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the inhibitor goes while the dispatcher still
        // exists.
        m_inhibitor.reset();
        // An unset rate reads as -1.0, which is no rate to set again, so in that case the rate is
        // cleared.
        if (m_previous_rate > 0.0)
            VX::Lifecycle::setProjectSampleRate(m_previous_rate);
        else
            VX::Lifecycle::clearProjectSampleRate();
        m_handler.reset();
        m_config.destroy();
        m_dispatcher.destroy();
        FileHandlerFixture::TearDown();
    }

    juce::File config() const { return file("config.json"); }

    // One document per Python value, written in one go: "case0.json", "case1.json", ...
    std::vector<juce::File> writeCases(const std::vector<juce::String>& pythonValues)
    {
        std::vector<std::pair<juce::File, juce::String>> documents;
        // The number in the name is the count of documents so far, taken before the new one is
        // added, so the first becomes case0.json.
        for (const auto& value : pythonValues)
            documents.emplace_back(file("case" + juce::String(documents.size()) + ".json"), value);
        // The values are Python literals, hence the single quotes and the True, False and None in
        // the tests.
        writeJsonByPython(documents);
        // The files come back in the order of the values. Callers rely on that when they pair
        // documents[i] with cases[i].
        std::vector<juce::File> files;
        for (const auto& document : documents)
            files.push_back(document.first);
        return files;
    }

    // 44100 is the rate that legacyProjectAt44100 writes; a track whose master has another rate
    // than the project is refused.
    void makeMaster(const juce::String& name, int samples)
    {
        AudioTestFiles::makeNoise(file(name), 44100, 2, 16, samples);
    }

    // Reads the sides of config.json; answers the error record raised, none when the read went through.
    ErrorDataPtr readSides(LegacyData::VxProjectData& project)
    {
        // The reader is built inside the call, so an error from opening the document is caught
        // like one from parsing, and config.json is read as it stands at that moment.
        return raisedBy([&] {
            VxLegacyProjectDataReader reader(config());
            reader.parse(project, m_job);
        });
    }

    static void expectParsingErrorOf(const ErrorDataPtr& record, const juce::File& document, const std::string& what)
    {
        // An ASSERT in a helper ends the helper alone and the calling test goes on. A caller that
        // uses the record afterwards has to check it for null itself.
        ASSERT_NE(record, nullptr) << what;
        EXPECT_EQ(static_cast<int>(record->getErrorCode()), 150) << what;
        EXPECT_EQ(fileNameOf(record), document.getFullPathName().toStdString()) << what;
    }

    // A document that is JSON but no project of the format is refused as corrupt, naming the document and why.
    static void expectRefusalOf(const ErrorDataPtr& record, const juce::File& document, const std::string& reason)
    {
        ASSERT_NE(record, nullptr) << reason;
        EXPECT_EQ(static_cast<int>(record->getErrorCode()), 51) << reason;
        EXPECT_EQ(fileNameOf(record), document.getFullPathName().toStdString()) << reason;
        EXPECT_EQ(record->getAdditionalText(), reason);
    }

    static std::vector<std::string> trackTitles(const LegacyData::VxSide& side)
    {
        std::vector<std::string> titles;
        for (const auto& track : side.getTracks())
            titles.push_back(track.getTitle().toStdString());
        return titles;
    }

    Quorvin::Test::ScopedItemGroupHandler m_groups;
    VX::Lifecycle::VxComponent_ProjectDataChangeNotificationDispatcher m_dispatcher;
    VX::Lifecycle::VxComponent_ConfigManager m_config;
    // Optional, because it is built in SetUp after the base's set-up and dropped in TearDown
    // before the components go; the inhibitor below is handled likewise.
    std::optional<Quorvin::Test::WorkingFolderProjectHandler> m_handler;
    std::optional<LegacyData::VxProjectDataChangePropagationInhibitor> m_inhibitor;
    // Handed to parse for the sides: the reader reports its progress through this object and finds
    // a stop request in it.
    VX::ThreadPool::VxJobControlObject m_job{nullptr, VX::Util::VxUuid::createRandom(), VX::ThreadPool::LoadProject};
    // Starts at the value of an unset rate, so TearDown clears the rate unless SetUp found one.
    double m_previous_rate = -1.0;
};

// Every key of the settings record with a value the items accept and that differs from their defaults.
const char* const legacyFullSettings = R"({
    'LayoutSettingsVirtualLathe': 'VMS70', 'LayoutSettingsAudioPitch': 3.0,
    'AnalysisSettingsIssueClassFilter': 'AnalysisSettingsIssueClassFilterGeometryOnly',
    'LayoutSettingsDisplayUnits': 'LayoutSettingsDisplayUnitsImperial',
    'LayoutSettingsInputSensitivity': -6.5,
    'LayoutSettingsVelocityCalibration': 'LayoutSettingsVelocityCalibrationNAB',
    'LayoutSettingsPeakVelocity': 10.0,
    'LayoutSettingsPlaybackSpeed': 'LayoutSettingsPlaybackSpeed45',
    'LayoutSettingsRecordLayout': 'LayoutSettingsRecordLayoutSevenInch',
    'LayoutSettingsLeadInStartDiameter': 172.25, 'LayoutSettingsLeadInEndDiameter': 168.25,
    'LayoutSettingsAudioEndDiameter': 108.5, 'LayoutSettingsLockOutDiameter': 97.5,
    'LayoutSettingsDepthReduction': 0.015, 'LayoutSettingsVMS80MinDepthReduction': 0.01,
    'LayoutSettingsBasicWidth': 0.0625, 'LayoutSettingsSecondWidth': 0.09375, 'LayoutSettingsLand': 0.03125,
    'LayoutSettingsSafetyGroove': False, 'LayoutSettingsLeadInPitch': 1.25,
    'LayoutSettingsSecondWidthUseLeadIn': False, 'LayoutSettingsMarkerPitch': 1.5,
    'LayoutSettingsMarkerDuration': 1.8, 'LayoutSettingsSecondWidthUseMarkers': False,
    'LayoutSettingsLeadOutPitch': 4.5, 'LayoutSettingsSecondWidthUseLeadOut': False,
    'AnalysisSettingsGrooveWidthWarningLimit': 0.03125, 'AnalysisSettingsGrooveDepthWarningLimit': 0.125,
    'AnalysisSettingsLandWidthWarningLimit': 0.0625, 'AnalysisSettingsNeedleVelocityWarningLimit': 12.5,
    'AnalysisSettingsIssueLevelFilter': 'AnalysisSettingsIssueLevelFilterErrorsOnly',
    'AnalysisSettingsIssueSorting': 'AnalysisSettingsIssueSortingRelevance',
    'LayoutSettingsPitchControl': 'LayoutSettingsPitchControlFixedPitch'})";

// The settings go in as Python text, braces included. Metadata and sides are left out, so such a
// document serves the settings overload of parse; the other two overloads would refuse it because
// their records are missing.
juce::String legacyDocumentWithSettings(const char* version, const juce::String& settings)
{
    return juce::String("{'ProjectVersion': '") + version + "', 'ProjectSettings': " + settings + "}";
}

// The start of an older project at 44.1 kHz, up to its side list.
juce::String legacyProjectAt44100(const char* version)
{
    // The text ends inside the outer object: the caller appends the side list and the closing
    // brace, for example "[]" and then "}".
    return juce::String("{'ProjectVersion': '") + version
           + "', 'ProjectMetadata': {'ProjectMetadataSampleRate': 44100.0}, 'ProjectSides': ";
}

double legacyMillimeters(const LegacyData::VxProjectDataMillimeterRange& item)
{
    return item.get().to<double>();
}
} // namespace

TEST_F(VxLegacyProjectReadTest, SettingsOfVersion110FillEveryItemOfTheTable)
{
    const auto documents = writeCases({legacyDocumentWithSettings("1.1.0", legacyFullSettings)});
    LegacyData::VxProjectSettings settings;
    LegacyData::VxApplicationSettings applicationSettings;
    auto& lathe = settings.m_layout.m_lathe;
    // The lathe and its pitch computer start on other models, so the VMS80 found after the read
    // comes from the reader. The document's own 'LayoutSettingsVirtualLathe': 'VMS70' does not
    // decide it.
    lathe.m_lathe_model.set(LegacyData::VxLatheModel::VMS70, 0, 0);
    lathe.m_pitch_computer.set(LegacyData::VxPitchComputer::Pitch18, 0, 0);
    ASSERT_EQ(raisedBy([&] { VxLegacyProjectDataReader(documents[0]).parse(settings, applicationSettings); }), nullptr);

    const auto& record = settings.m_layout.m_record;
    const auto& groove = settings.m_layout.m_groove;
    const auto& pitchControl = settings.m_layout.m_pitch_control;
    const auto& analysis = settings.m_analysis;
    // The display units are the one setting checked here that goes to the application's settings
    // instead of the project's.
    EXPECT_EQ(applicationSettings.m_general.m_display_units.get(), LegacyData::VxDisplayUnits::Imperial);
    EXPECT_EQ(lathe.m_input_sensitivity.get().to<double>(), -6.5);
    EXPECT_EQ(lathe.m_velocity_calibration.get(), LegacyData::VxVelocityCalibration::NAB);
    // The document's 10.0 arrives divided, as about 7.07. The same division on the expected side
    // allows an exact comparison.
    EXPECT_EQ(lathe.m_peak_velocity.get().to<double>(), 10.0 / LegacySqrtTwo);
    EXPECT_EQ(lathe.m_lathe_model.get(), LegacyData::VxLatheModel::VMS80);
    EXPECT_EQ(lathe.m_pitch_computer.get(), LegacyData::VxPitchComputer::VMS80);
    EXPECT_EQ(record.m_playback_speed.get(), LegacyData::VxPlaybackSpeed::FourtyFive);
    EXPECT_EQ(record.m_record_layout.get(), LegacyData::VxRecordLayout::SevenInch);
    // Exact comparison suits 172.25, 0.0625 and the like, which are sums of powers of two. 0.01
    // and 1.8 are not, so they get EXPECT_DOUBLE_EQ, which allows four units in the last place.
    EXPECT_EQ(legacyMillimeters(record.m_lead_in_start_diameter), 172.25);
    EXPECT_EQ(legacyMillimeters(record.m_lead_in_end_diameter), 168.25);
    EXPECT_EQ(legacyMillimeters(record.m_audio_end_diameter), 108.5);
    EXPECT_EQ(legacyMillimeters(record.m_lock_out_diameter), 97.5);
    // 0.01 is the value of 'LayoutSettingsVMS80MinDepthReduction'. The document also holds
    // 'LayoutSettingsDepthReduction': 0.015, which version 1.1.0 leaves aside.
    EXPECT_DOUBLE_EQ(pitchControl.m_min_depth_reduction.get().to<double>(), 0.01);
    EXPECT_EQ(legacyMillimeters(groove.m_basic_width), 0.0625);
    EXPECT_EQ(legacyMillimeters(groove.m_second_width), 0.09375);
    EXPECT_EQ(legacyMillimeters(pitchControl.m_min_land), 0.03125);
    EXPECT_FALSE(groove.m_safety_groove.get());
    EXPECT_EQ(legacyMillimeters(groove.m_lead_in_pitch), 1.25);
    EXPECT_FALSE(groove.m_lead_in_second_width.get());
    EXPECT_EQ(legacyMillimeters(groove.m_marker_pitch), 1.5);
    EXPECT_DOUBLE_EQ(groove.m_marker_time.get().to<double>(), 1.8);
    EXPECT_FALSE(groove.m_marker_second_width.get());
    EXPECT_EQ(legacyMillimeters(groove.m_lead_out_pitch), 4.5);
    EXPECT_FALSE(groove.m_lead_out_second_width.get());
    EXPECT_EQ(legacyMillimeters(analysis.m_groove_width_warning_threshold), 0.03125);
    EXPECT_EQ(legacyMillimeters(analysis.m_groove_depth_warning_threshold), 0.125);
    EXPECT_EQ(legacyMillimeters(analysis.m_land_width_warning_threshold), 0.0625);
    EXPECT_EQ(analysis.m_stylus_velocity_warning_threshold.get().to<double>(), 12.5);
    EXPECT_EQ(analysis.m_issue_level_filter.get(), LegacyData::VxIssueFilter::ErrorsOnly);
    EXPECT_EQ(analysis.m_issue_sorting.get(), LegacyData::VxIssueSorting::Relevance);
    // The fixed pitch control of the document is what turns the automation off.
    EXPECT_FALSE(pitchControl.m_automation_enabled.get());
}

TEST_F(VxLegacyProjectReadTest, VersionRulesForCalibrationAndDepthReduction)
{
    struct Case
    {
        const char* version;
        LegacyData::VxVelocityCalibration calibration;
        double depthReduction;
    };
    // Files of version 1.0.0 and 1.0.1 have no calibration of their own and an older depth-reduction key.
    const Case cases[] = {
        {"1.0.0", LegacyData::VxVelocityCalibration::Custom, 0.015},
        {"1.0.1", LegacyData::VxVelocityCalibration::Custom, 0.015},
        {"1.1.0", LegacyData::VxVelocityCalibration::NAB, 0.01},
    };
    // All three documents carry both depth-reduction keys and the NAB calibration, so the version
    // alone decides what arrives: Custom and 0.015 for 1.0.0 and 1.0.1, NAB and 0.01 for 1.1.0.
    std::vector<juce::String> values;
    for (const auto& testCase : cases)
        values.push_back(legacyDocumentWithSettings(testCase.version, legacyFullSettings));
    const auto documents = writeCases(values);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        LegacyData::VxProjectSettings settings;
        LegacyData::VxApplicationSettings applicationSettings;
        VxLegacyProjectDataReader reader(documents[index]);
        reader.parse(settings, applicationSettings);
        EXPECT_EQ(settings.m_layout.m_lathe.m_velocity_calibration.get(), cases[index].calibration)
            << cases[index].version;
        EXPECT_DOUBLE_EQ(settings.m_layout.m_pitch_control.m_min_depth_reduction.get().to<double>(),
                         cases[index].depthReduction)
            << cases[index].version;
    }
}

TEST_F(VxLegacyProjectReadTest, MistypedAndRefusedSettingValuesKeepTheItems)
{
    using Reading = std::function<double(const LegacyData::VxProjectSettings&)>;
    // Each reading turns its item into a double, so that one table can hold items of all kinds: an
    // enumeration gives its number, a switch gives 1 or 0.
    const Reading sensitivity = [](const auto& s) {
        // The type of s is a template parameter here, so the word template is needed for
        // to<double> to be parsed as a member template.
        return s.m_layout.m_lathe.m_input_sensitivity.get().template to<double>();
    };
    const Reading peakVelocity = [](const auto& s) {
        return s.m_layout.m_lathe.m_peak_velocity.get().template to<double>();
    };
    const Reading speed = [](const auto& s) { return static_cast<double>(s.m_layout.m_record.m_playback_speed.get()); };
    const Reading markerTime = [](const auto& s) {
        return s.m_layout.m_groove.m_marker_time.get().template to<double>();
    };
    const Reading depthReduction = [](const auto& s) {
        return s.m_layout.m_pitch_control.m_min_depth_reduction.get().template to<double>();
    };
    const Reading basicWidth = [](const auto& s) { return legacyMillimeters(s.m_layout.m_groove.m_basic_width); };
    const Reading safetyGroove = [](const auto& s) { return s.m_layout.m_groove.m_safety_groove.get() ? 1.0 : 0.0; };
    const Reading automation = [](const auto& s) {
        return s.m_layout.m_pitch_control.m_automation_enabled.get() ? 1.0 : 0.0;
    };
    const Reading layout = [](const auto& s) { return static_cast<double>(s.m_layout.m_record.m_record_layout.get()); };

    struct Case
    {
        const char* settings;
        Reading read;
        // The peak velocity is divided before its range is checked. Without the key the default of
        // 8.0 becomes 8.0 / sqrt(2) = 5.66, while a document's 2.0 becomes 1.41, is refused and
        // leaves the item at 8.0, undivided.
        double expected;
    };
    // Defaults: sensitivity 0 dB, peak velocity 8 cm/s, 33 rpm, marker time 0.9 s, no depth reduction, basic width
    // 0.05 mm, safety groove on, twelve inch.
    const Case cases[] = {
        {"{'LayoutSettingsInputSensitivity': 5}", sensitivity, 5.0},
        {"{'LayoutSettingsInputSensitivity': 5.0}", sensitivity, 5.0},
        {"{'LayoutSettingsInputSensitivity': 100.0}", sensitivity, 0.0},
        {"{'LayoutSettingsInputSensitivity': 1e300}", sensitivity, 0.0},
        {"{'LayoutSettingsPeakVelocity': 10.0}", peakVelocity, 10.0 / LegacySqrtTwo},
        {"{}", peakVelocity, 8.0 / LegacySqrtTwo},
        {"{'LayoutSettingsPeakVelocity': 10}", peakVelocity, 10.0 / LegacySqrtTwo},
        // 2.0 / sqrt(2) lies below the item's range: the item keeps its value.
        {"{'LayoutSettingsPeakVelocity': 2.0}", peakVelocity, 8.0},
        {"{'LayoutSettingsPlaybackSpeed': 45}", speed, 0.0},
        {"{'LayoutSettingsPlaybackSpeed': 'LayoutSettingsRecordLayoutCustom'}", speed, 0.0},
        {"{'LayoutSettingsMarkerDuration': 1.0}", markerTime, 0.9},
        {"{'LayoutSettingsVMS80MinDepthReduction': 0.5}", depthReduction, 0.0},
        {"{'LayoutSettingsBasicWidth': -1.0}", basicWidth, 0.05},
        {"{'LayoutSettingsSafetyGroove': 0}", safetyGroove, 0.0},
        {"{'LayoutSettingsRecordLayout': 'LayoutSettingsRecordLayoutTenInch'}", layout, 1.0},
        {"{'LayoutSettingsRecordLayout': None}", layout, 0.0},
        {"{}", automation, 1.0},
        {"{'LayoutSettingsPitchControl': 'LayoutSettingsPitchControlVarioGroove'}", automation, 1.0},
        {"{'LayoutSettingsPitchControl': 'LayoutSettingsPitchControlVMS80'}", automation, 1.0},
        {"{'LayoutSettingsPitchControl': 3}", automation, 1.0},
        {"{'LayoutSettingsPitchControl': 'LayoutSettingsPitchControlFixedPitch'}", automation, 0.0},
    };
    std::vector<juce::String> values;
    for (const auto& testCase : cases)
        values.push_back(legacyDocumentWithSettings("1.1.0", testCase.settings));
    const auto documents = writeCases(values);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        LegacyData::VxProjectSettings settings;
        LegacyData::VxApplicationSettings applicationSettings;
        // The automation starts off, so a result of 1.0 shows that the reader turned it on. It
        // does so for each pitch control here but the fixed one, also when the key is absent or
        // holds a number.
        settings.m_layout.m_pitch_control.m_automation_enabled.set(false, 0, 0);
        VxLegacyProjectDataReader reader(documents[index]);
        // A refused value must not end the read: this call is not wrapped in raisedBy, so an
        // exception would fail the test.
        reader.parse(settings, applicationSettings);
        EXPECT_DOUBLE_EQ(cases[index].read(settings), cases[index].expected) << cases[index].settings;
        // The lathe model comes out the same for each document, although none of them names one.
        EXPECT_EQ(settings.m_layout.m_lathe.m_lathe_model.get(), LegacyData::VxLatheModel::VMS80);
    }
}

// Earlier versions had other ranges: a finite value outside today's range takes its item's default, and the log
// names it, whatever item it is.
TEST_F(VxLegacyProjectReadTest, AValueOutsideTodaysRangeTakesItsDefaultAndTheLogNamesIt)
{
    // The values are spliced into the documents as text. 1e-300 and 1e308 are finite doubles, so
    // it is the range of the item that turns them away and not the reading of the number.
    const std::pair<const char*, const char*> cases[] = {
        {"LayoutSettingsLeadInPitch", "1e-300"},
        {"LayoutSettingsLeadInStartDiameter", "1e308"},
        {"LayoutSettingsPeakVelocity", "-1.0"},
        {"AnalysisSettingsNeedleVelocityWarningLimit", "0.5"},
    };
    std::vector<juce::String> values;
    for (const auto& [key, value] : cases)
        values.push_back(legacyDocumentWithSettings("1.1.0", juce::String("{'") + key + "': " + value + "}"));
    const auto documents = writeCases(values);
    // Newly built settings hold the defaults to compare with.
    const LegacyData::VxProjectSettings defaults;
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        SCOPED_TRACE(cases[index].first);
        // The log then holds the lines of this document's read alone.
        m_log.clear();
        LegacyData::VxProjectSettings settings;
        LegacyData::VxApplicationSettings applicationSettings;
        VxLegacyProjectDataReader reader(documents[index]);
        reader.parse(settings, applicationSettings);
        // These three are compared after each document, so a refused value of one item may not
        // disturb the others either. The row of the peak velocity is judged by its log line.
        EXPECT_EQ(settings.m_layout.m_groove.m_lead_in_pitch.get(), defaults.m_layout.m_groove.m_lead_in_pitch.get());
        EXPECT_EQ(settings.m_layout.m_record.m_lead_in_start_diameter.get(),
                  defaults.m_layout.m_record.m_lead_in_start_diameter.get());
        EXPECT_EQ(settings.m_analysis.m_stylus_velocity_warning_threshold.get(),
                  defaults.m_analysis.m_stylus_velocity_warning_threshold.get());
        // The message names the key just as the document writes it, and this search rests on that.
        EXPECT_TRUE(m_log.contains(std::string("The older project's value of ") + cases[index].first
                                   + " lies outside its range today"));
    }
}

// JSON does not tell -2 from -2.0: a real item written as an integer takes that real, and a switch written as 0 or 1
// is false or true, in every item of the settings record.
TEST_F(VxLegacyProjectReadTest, RealsWrittenAsIntegersAndSwitchesWrittenAsZeroOrOneAreTaken)
{
    using Reading = std::function<double(const LegacyData::VxProjectSettings&)>;
    // Takes a lambda that picks an item out of the settings and makes a reading from it, so that a
    // row has to name its item and nothing more. The flag lambda below does the same for switches.
    const auto length = [](auto member) -> Reading {
        return [member](const LegacyData::VxProjectSettings& s) { return legacyMillimeters(member(s)); };
    };
    const auto flag = [](auto member) -> Reading {
        return [member](const LegacyData::VxProjectSettings& s) { return member(s).get() ? 1.0 : 0.0; };
    };
    struct Case
    {
        const char* key;
        // An int, so that juce::String writes it without a decimal point: the document gets 290
        // and not 290.0.
        int value;
        Reading read;
        double expected;
    };
    const Case cases[] = {
        {"LayoutSettingsInputSensitivity", -6,
         [](const auto& s) { return s.m_layout.m_lathe.m_input_sensitivity.get().template to<double>(); }, -6.0},
        {"LayoutSettingsPeakVelocity", 10,
         [](const auto& s) { return s.m_layout.m_lathe.m_peak_velocity.get().template to<double>(); },
         10.0 / LegacySqrtTwo},
        {"LayoutSettingsLeadInStartDiameter", 290, length([](const auto& s) -> auto& {
             // The return type auto& passes on a reference to the item; plain deduction would
             // return a copy of it.
             return s.m_layout.m_record.m_lead_in_start_diameter; }), 290.0},
        {"LayoutSettingsLeadInEndDiameter", 288, length([](const auto& s) -> auto& {
             return s.m_layout.m_record.m_lead_in_end_diameter; }), 288.0},
        {"LayoutSettingsAudioEndDiameter", 130, length([](const auto& s) -> auto& {
             return s.m_layout.m_record.m_audio_end_diameter; }), 130.0},
        {"LayoutSettingsLockOutDiameter", 110, length([](const auto& s) -> auto& {
             return s.m_layout.m_record.m_lock_out_diameter; }), 110.0},
        {"LayoutSettingsLand", 0, length([](const auto& s) -> auto& { return s.m_layout.m_pitch_control.m_min_land; }),
         0.0},
        {"LayoutSettingsLeadInPitch", 1, length([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_in_pitch; }), 1.0},
        {"LayoutSettingsMarkerPitch", 1, length([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_marker_pitch; }), 1.0},
        {"LayoutSettingsLeadOutPitch", 4, length([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_out_pitch; }), 4.0},
        {"AnalysisSettingsGrooveWidthWarningLimit", 0, length([](const auto& s) -> auto& {
             return s.m_analysis.m_groove_width_warning_threshold; }), 0.0},
        {"AnalysisSettingsLandWidthWarningLimit", 0, length([](const auto& s) -> auto& {
             return s.m_analysis.m_land_width_warning_threshold; }), 0.0},
        {"AnalysisSettingsNeedleVelocityWarningLimit", 12,
         [](const auto& s) { return s.m_analysis.m_stylus_velocity_warning_threshold.get().template to<double>(); },
         12.0},
        {"LayoutSettingsSafetyGroove", 0, flag([](const auto& s) -> auto& { return s.m_layout.m_groove.m_safety_groove; }),
         0.0},
        {"LayoutSettingsSecondWidthUseLeadIn", 0, flag([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_in_second_width; }), 0.0},
        {"LayoutSettingsSecondWidthUseMarkers", 0, flag([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_marker_second_width; }), 0.0},
        {"LayoutSettingsSecondWidthUseLeadOut", 0, flag([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_out_second_width; }), 0.0},
        {"LayoutSettingsSafetyGroove", 1, flag([](const auto& s) -> auto& { return s.m_layout.m_groove.m_safety_groove; }),
         1.0},
    };
    std::vector<juce::String> values;
    for (const auto& testCase : cases)
        values.push_back(legacyDocumentWithSettings(
            "1.1.0", juce::String("{'") + testCase.key + "': " + juce::String(testCase.value) + "}"));
    const auto documents = writeCases(values);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        const auto& testCase = cases[index];
        // The inner parentheses build a std::string first. Without them key + " " would add two
        // character pointers, which does not compile.
        SCOPED_TRACE(testCase.key + (" " + std::to_string(testCase.value)));
        m_log.clear();
        LegacyData::VxProjectSettings settings;
        LegacyData::VxApplicationSettings applicationSettings;
        // Each item starts away from the value the document gives it.
        auto& groove = settings.m_layout.m_groove;
        // Each switch starts as the opposite of what is expected: on where 0.0 is expected, off
        // otherwise. The rows about lengths and levels set the switches too, which does not touch
        // their own items.
        for (auto* item : {&groove.m_safety_groove, &groove.m_lead_in_second_width, &groove.m_marker_second_width,
                           &groove.m_lead_out_second_width})
            item->set(testCase.expected == 0.0, 0, 0);
        // If the item already held the expected value, a reader that passed over the document's
        // value would go unnoticed.
        ASSERT_NE(testCase.read(settings), testCase.expected);
        ASSERT_EQ(raisedBy([&] { VxLegacyProjectDataReader(documents[index]).parse(settings, applicationSettings); }),
                  nullptr);
        EXPECT_DOUBLE_EQ(testCase.read(settings), testCase.expected);
        // A value turned away for its range would leave this line in the log, so its absence shows
        // that the integer was taken as it is.
        EXPECT_FALSE(m_log.contains("lies outside its range today"));
    }
}

// A real, switch or count of another kind costs only its item's value: the document is read, the item keeps the
// value it has when the document lacks the member (its default), and the log names the item. Every such item of
// the settings, side and marker records, each with a text, an object, an array and null, and the switches also
// with numbers other than 0 and 1.
TEST_F(VxLegacyProjectReadTest, ANumberOrSwitchOfAnotherKindKeepsTheDocumentAndTheItemsDefaultAndTheLogNamesIt)
{
    // Each of the sides documents below cuts its two markers out of this master.
    makeMaster("m.wav", 100);
    using SettingsReading = std::function<double(const LegacyData::VxProjectSettings&)>;
    using SidesReading = std::function<double(const LegacyData::VxProjectData&)>;
    // Makes one kind of reading for switches and quantities alike. The choice is made at compile
    // time, because a bool has no to<double> to call.
    const auto setting = [](auto member) -> SettingsReading {
        return [member](const LegacyData::VxProjectSettings& s) {
            const auto value = member(s).get();
            // value is declared const, so its type is const bool. A comparison with plain bool
            // would send the switches into the other branch, where they do not compile.
            if constexpr (std::is_same_v<decltype(value), const bool>)
                return value ? 1.0 : 0.0;
            else
                return value.template to<double>();
        };
    };
    const auto gainOf = [](const LegacyData::VxProjectData& project, bool ofMarker) {
        const auto& side = project.getSideRefConst(0);
        // The first marker of the document becomes track 0, so the gain and switch of that marker
        // are found in the effects of that track.
        return (ofMarker ? side.getTrackRefConst(0).getEffects() : side.getEffects())
            .getEffect<LegacyData::VxAudioEffectGain>();
    };
    struct Case
    {
        const char* key;
        bool isSwitch;
        // A row fills one of the two readings and leaves the other empty, and sidesRecord tells
        // which one to call. Calling an empty std::function throws.
        SettingsReading readSetting;
        SidesReading readSides;
        const char* sidesRecord; // the side or marker record that holds the key; none for the settings
        // A row may ask for another version. The row of the older depth-reduction key does, since
        // 1.1.0 takes its value from the newer key.
        const char* version = "1.1.0";
    };
    const Case cases[] = {
        {"LayoutSettingsInputSensitivity", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_lathe.m_input_sensitivity; }), {}, nullptr},
        {"LayoutSettingsPeakVelocity", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_lathe.m_peak_velocity; }), {}, nullptr},
        {"LayoutSettingsLeadInStartDiameter", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_record.m_lead_in_start_diameter; }), {}, nullptr},
        {"LayoutSettingsLeadInEndDiameter", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_record.m_lead_in_end_diameter; }), {}, nullptr},
        {"LayoutSettingsAudioEndDiameter", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_record.m_audio_end_diameter; }), {}, nullptr},
        {"LayoutSettingsLockOutDiameter", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_record.m_lock_out_diameter; }), {}, nullptr},
        {"LayoutSettingsVMS80MinDepthReduction", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_pitch_control.m_min_depth_reduction; }), {}, nullptr},
        {"LayoutSettingsDepthReduction", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_pitch_control.m_min_depth_reduction; }), {}, nullptr, "1.0.1"},
        {"LayoutSettingsBasicWidth", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_basic_width; }), {}, nullptr},
        {"LayoutSettingsSecondWidth", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_second_width; }), {}, nullptr},
        {"LayoutSettingsLand", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_pitch_control.m_min_land; }), {}, nullptr},
        {"LayoutSettingsSafetyGroove", true, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_safety_groove; }), {}, nullptr},
        {"LayoutSettingsLeadInPitch", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_in_pitch; }), {}, nullptr},
        {"LayoutSettingsSecondWidthUseLeadIn", true, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_in_second_width; }), {}, nullptr},
        {"LayoutSettingsMarkerPitch", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_marker_pitch; }), {}, nullptr},
        {"LayoutSettingsMarkerDuration", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_marker_time; }), {}, nullptr},
        {"LayoutSettingsSecondWidthUseMarkers", true, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_marker_second_width; }), {}, nullptr},
        {"LayoutSettingsLeadOutPitch", false, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_out_pitch; }), {}, nullptr},
        {"LayoutSettingsSecondWidthUseLeadOut", true, setting([](const auto& s) -> auto& {
             return s.m_layout.m_groove.m_lead_out_second_width; }), {}, nullptr},
        {"AnalysisSettingsGrooveWidthWarningLimit", false, setting([](const auto& s) -> auto& {
             return s.m_analysis.m_groove_width_warning_threshold; }), {}, nullptr},
        {"AnalysisSettingsGrooveDepthWarningLimit", false, setting([](const auto& s) -> auto& {
             return s.m_analysis.m_groove_depth_warning_threshold; }), {}, nullptr},
        {"AnalysisSettingsLandWidthWarningLimit", false, setting([](const auto& s) -> auto& {
             return s.m_analysis.m_land_width_warning_threshold; }), {}, nullptr},
        {"AnalysisSettingsNeedleVelocityWarningLimit", false, setting([](const auto& s) -> auto& {
             return s.m_analysis.m_stylus_velocity_warning_threshold; }), {}, nullptr},
        {"SideMetadataAudioSampleCount", false, {},
         [](const auto& p) { return double(p.getSideRefConst(0).getMetadata().m_audio_sample_count.get()); },
         "SideMetadata"},
        {"SideMetadataUsedDiscCapacity", false, {},
         [](const auto& p) { return p.getSideRefConst(0).getMetadata().m_used_capacity.get(); }, "SideMetadata"},
        {"SideSettingsEnabled", true, {},
         [&](const auto& p) { return gainOf(p, false)->getEffectEnabled().get() ? 1.0 : 0.0; }, "SideSettings"},
        {"SideSettingsGain", false, {},
         [&](const auto& p) { return gainOf(p, false)->getAudioGain().get().template to<double>(); }, "SideSettings"},
        {"MarkerSettingsEnabled", true, {},
         [&](const auto& p) { return gainOf(p, true)->getEffectEnabled().get() ? 1.0 : 0.0; }, "MarkerSettings"},
        {"MarkerSettingsGain", false, {},
         [&](const auto& p) { return gainOf(p, true)->getAudioGain().get().template to<double>(); },
         "MarkerSettings"},
    };
    // Each value with the text that the log shows for it.
    const std::pair<const char*, const char*> otherKinds[] = {
        {"'-1.5'", "a text"}, {"{'mm': 1.2}", "an object"}, {"[10.0]", "an array"}, {"None", "null"}};
    const std::pair<const char*, const char*> otherSwitchNumbers[] = {{"2", "2"}, {"0.5", "0.5"}, {"-1", "-1"}};
    // A count takes whole numbers, so 10.5 is of another kind for it, while an item that holds a
    // real could take it.
    const std::pair<const char*, const char*> fraction[] = {{"10.5", "10.5"}};

    // A member read after the one of another kind shows the rest of its record still read; a second marker shows
    // the rest of the sides.
    const auto settingsDocument = [](const char* version, const juce::String& member) {
        // member is either empty or ends in a comma, so the members written after it form a valid
        // record both ways.
        return legacyDocumentWithSettings(version, "{" + member
                                                       + "'AnalysisSettingsIssueSorting': "
                                                         "'AnalysisSettingsIssueSortingRelevance', "
                                                         "'LayoutSettingsPitchControl': "
                                                         "'LayoutSettingsPitchControlFixedPitch'}");
    };
    const auto sidesDocument = [](const char* record, const juce::String& member) {
        // Puts the member into the record it belongs to and nothing into the others. juce::String
        // makes == compare the texts, where two character pointers would compare by address. The
        // comma left at the end is allowed in a Python dict, as in {'SideSettingsGain': None, }.
        const auto in = [&](const char* name) { return juce::String(name) == record ? member : juce::String(); };
        return legacyProjectAt44100("1.1.0") + "[{'SideMetadata': {" + in("SideMetadata") + "}, 'SideSettings': {"
               + in("SideSettings")
               + "}, 'SideTracks': [{'TrackMasterFileId': 'm.wav', 'TrackSampleCount': 100, 'TrackMarkers': ["
                 "{'MarkerTitle': 't', 'MarkerStartSample': 0, 'MarkerSampleCount': 10, 'MarkerSettings': {"
               + in("MarkerSettings")
               + "}}, {'MarkerTitle': 'u', 'MarkerStartSample': 10, 'MarkerSampleCount': 10, 'MarkerSettings': "
                 "{'MarkerSettingsGain': 2.0}}]}]}]}";
    };
    const auto documentOf = [&](const Case& testCase, const juce::String& member) {
        return testCase.sidesRecord != nullptr ? sidesDocument(testCase.sidesRecord, member)
                                               : settingsDocument(testCase.version, member);
    };

    struct Run
    {
        // Points into cases, which therefore has to outlive the runs.
        const Case* testCase;
        // Null stands for the document that lacks the member.
        const char* value;
        const char* valueText;
    };
    std::vector<Run> runs;
    std::vector<juce::String> values;
    for (const auto& testCase : cases)
    {
        // The document without the member: what the item holds then is the value it must keep.
        runs.push_back({&testCase, nullptr, nullptr});
        // This run has to go in before the others of its case, because the loop over the runs
        // takes the value to compare with from it.
        values.push_back(documentOf(testCase, {}));
        // Generic, since the lists differ in length and so in type. runs and values grow together,
        // which keeps runs[i] and documents[i] a pair.
        const auto add = [&](const auto& kinds) {
            for (const auto& [value, valueText] : kinds)
            {
                runs.push_back({&testCase, value, valueText});
                values.push_back(documentOf(testCase, juce::String("'") + testCase.key + "': " + value + ", "));
            }
        };
        add(otherKinds);
        // A switch thus gets eight documents: one without the member, four with other kinds and
        // three with numbers. A real gets five, and the audio sample count six.
        if (testCase.isSwitch)
            add(otherSwitchNumbers);
        if (juce::String(testCase.key) == "SideMetadataAudioSampleCount")
            add(fraction);
    }
    const auto documents = writeCases(values);

    const LegacyData::VxProjectSettings defaults;
    // Carried from the run without the member to the later runs of the same case, so the loop
    // depends on the order in which the runs were added.
    double keptValue = 0.0;
    for (std::size_t index = 0; index < runs.size(); ++index)
    {
        const auto& run = runs[index];
        const auto& testCase = *run.testCase;
        SCOPED_TRACE(testCase.key + std::string(" ") + (run.value != nullptr ? run.value : "absent"));
        m_log.clear();
        LegacyData::VxProjectSettings settings;
        LegacyData::VxApplicationSettings applicationSettings;
        LegacyData::VxProjectData project;
        // The rate is shared by the whole process; clearing it lets each document start without
        // one.
        VX::Lifecycle::clearProjectSampleRate();
        const auto record = raisedBy([&] {
            VxLegacyProjectDataReader reader(documents[index]);
            if (testCase.sidesRecord != nullptr)
                reader.parse(project, m_job);
            else
                reader.parse(settings, applicationSettings);
        });
        // The text after << is evaluated when the check has failed, and then record is not null.
        ASSERT_EQ(record, nullptr) << record->getAdditionalText();
        const double value = testCase.sidesRecord != nullptr ? testCase.readSides(project)
                                                             : testCase.readSetting(settings);
        if (run.value == nullptr)
        {
            keptValue = value;
            // The peak velocity is divided on reading whether the document has one or not.
            if (testCase.sidesRecord == nullptr && juce::String(testCase.key) != "LayoutSettingsPeakVelocity")
                EXPECT_EQ(keptValue, testCase.readSetting(defaults));
            continue;
        }
        // For the peak velocity both values are the divided default, 8.0 / sqrt(2) = 5.66, and not
        // the plain 8.0. That is why the comparison is with keptValue and not with defaults.
        EXPECT_EQ(value, keptValue);
        // valueText is how the log describes the value: "a text" for '-1.5', "null" for None, and
        // for a number the number itself.
        EXPECT_TRUE(m_log.contains(std::string("The older project's value of ") + testCase.key
                                   + " is not of the kind its item takes (" + run.valueText
                                   + "); the item keeps its default value."));
        if (testCase.sidesRecord != nullptr)
        {
            // Both titles and the gain of the second marker show that the read went on past the
            // member of another kind.
            EXPECT_THAT(trackTitles(project.getSideRefConst(0)), testing::ElementsAre("t", "u"));
            EXPECT_EQ(project.getSideRefConst(0)
                          .getTrackRefConst(1)
                          .getEffects()
                          .getEffect<LegacyData::VxAudioEffectGain>()
                          ->getAudioGain()
                          .get()
                          .to<double>(),
                      2.0);
        }
        else
        {
            EXPECT_EQ(settings.m_analysis.m_issue_sorting.get(), LegacyData::VxIssueSorting::Relevance);
            EXPECT_FALSE(settings.m_layout.m_pitch_control.m_automation_enabled.get());
            EXPECT_EQ(settings.m_layout.m_lathe.m_lathe_model.get(), LegacyData::VxLatheModel::VMS80);
        }
    }
}

// Gains and their switches of an older project, as another tool writes them: integers for the gains, 0 and 1 for
// the switches.
TEST_F(VxLegacyProjectReadTest, GainsWrittenAsIntegersAndSwitchesAsZeroOrOneKeepTheirValues)
{
    makeMaster("m.wav", 100);
    // The three gains differ, -2 for the side and -3 and 2 for the markers, so a mix-up between
    // the side and its tracks would show.
    writeJsonByPython(config(), legacyProjectAt44100("1.1.0") + R"([
        {'SideMetadata': {}, 'SideSettings': {'SideSettingsEnabled': 0, 'SideSettingsGain': -2},
         'SideTracks': [{'TrackMasterFileId': 'm.wav', 'TrackSampleCount': 100, 'TrackMarkers': [
            {'MarkerTitle': 'One', 'MarkerStartSample': 0, 'MarkerSampleCount': 10,
             'MarkerSettings': {'MarkerSettingsEnabled': 0, 'MarkerSettingsGain': -3}},
            {'MarkerTitle': 'Two', 'MarkerStartSample': 10, 'MarkerSampleCount': 10,
             'MarkerSettings': {'MarkerSettingsEnabled': 1, 'MarkerSettingsGain': 2}}]}]}]})");
    LegacyData::VxProjectData project;
    ASSERT_EQ(readSides(project), nullptr);

    const auto& side = project.getSideRefConst(0);
    // The side's settings end up in its own effects, those of a marker in the effects of the track
    // that the marker becomes.
    const auto sideGain = side.getEffects().getEffect<LegacyData::VxAudioEffectGain>();
    const auto firstGain = side.getTrackRefConst(0).getEffects().getEffect<LegacyData::VxAudioEffectGain>();
    const auto secondGain = side.getTrackRefConst(1).getEffects().getEffect<LegacyData::VxAudioEffectGain>();
    EXPECT_FALSE(sideGain->getEffectEnabled().get());
    EXPECT_EQ(sideGain->getAudioGain().get().to<double>(), -2.0);
    EXPECT_FALSE(firstGain->getEffectEnabled().get());
    EXPECT_EQ(firstGain->getAudioGain().get().to<double>(), -3.0);
    // The 1 here beside the 0 of the first marker shows that the number decides, and not the mere
    // presence of the key.
    EXPECT_TRUE(secondGain->getEffectEnabled().get());
    EXPECT_EQ(secondGain->getAudioGain().get().to<double>(), 2.0);
}

TEST_F(VxLegacyProjectReadTest, MetadataTakesIdTitleAndSupportedRates)
{
    struct Case
    {
        const char* metadata;
        const char* id;
        const char* title;
        // -1.0 means that no rate is set after the read.
        double rate;
    };
    // An id is brought to 32 hex digits: 'abcd' is filled up with zeros on the right, and a longer
    // one loses its last eight. Other kinds are taken by their text here: the number 1234 as an
    // id, 7 as a title and '96000' as a rate. Rates of 0, 1e300 and 22050 are not taken, and they
    // raise no error.
    const Case cases[] = {
        {"{'ProjectMetadataId': '00112233445566778899aabbccddeeff', 'ProjectMetadataTitle': 'Live', "
         "'ProjectMetadataSampleRate': 48000}",
         "00112233445566778899aabbccddeeff", "Live", 48000.0},
        {"{'ProjectMetadataId': 'abcd', 'ProjectMetadataSampleRate': 0}", "abcd0000000000000000000000000000", "", -1.0},
        {"{'ProjectMetadataId': 'ffffffffffffffffffffffffffffffff01234567', 'ProjectMetadataSampleRate': 1e300}",
         "ffffffffffffffffffffffffffffffff", "", -1.0},
        {"{'ProjectMetadataId': 1234, 'ProjectMetadataTitle': 7, 'ProjectMetadataSampleRate': '96000'}",
         "12340000000000000000000000000000", "7", 96000.0},
        {"{'ProjectMetadataSampleRate': 44100.0}", "00000000000000000000000000000000", "", 44100.0},
        {"{'ProjectMetadataSampleRate': 22050}", "00000000000000000000000000000000", "", -1.0},
    };
    std::vector<juce::String> values;
    for (const auto& testCase : cases)
        values.push_back(juce::String("{'ProjectVersion': '1.1.0', 'ProjectMetadata': ") + testCase.metadata + "}");
    const auto documents = writeCases(values);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        // A rate that is not taken leaves the old one in place, so without this the second case
        // would still see the 48000 of the first.
        VX::Lifecycle::clearProjectSampleRate();
        LegacyData::VxProjectMetadata metadata;
        VxLegacyProjectDataReader reader(documents[index]);
        reader.parse(metadata);
        EXPECT_EQ(metadata.m_project_id.get().toString(), cases[index].id) << cases[index].metadata;
        EXPECT_EQ(metadata.m_project_title.get(), cases[index].title) << cases[index].metadata;
        EXPECT_EQ(VX::Lifecycle::getProjectSampleRate(), cases[index].rate) << cases[index].metadata;
    }
}

TEST_F(VxLegacyProjectReadTest, ReaderRefusesCurrentAndUnknownVersionsAndRecordsOfTheWrongShape)
{
    // The first two have no version of the older format: one holds a number in place of the text,
    // the other lacks the key. The last two have a valid version, so with them the shape of the
    // records comes under test.
    const auto documents = writeCases({
        "{'ProjectVersion': 200, 'ProjectMetadata': {}}",
        "{'metadata': {'cereal_class_version': 200}}",
        "{'ProjectVersion': '1.1.0', 'ProjectMetadata': [], 'ProjectSettings': 5, 'ProjectSides': {}}",
        "{'ProjectVersion': '1.1.0'}",
    });
    for (const auto& document : {documents[0], documents[1]})
    {
        // The constructor alone has to raise the error here; parse is not called.
        const auto record = raisedBy([&] { VxLegacyProjectDataReader reader(document); });
        ASSERT_NE(record, nullptr);
        // Code 151 sets these documents apart from those of the wrong shape, which get 51.
        EXPECT_EQ(static_cast<int>(record->getErrorCode()), 151);
        EXPECT_EQ(fileNameOf(record), document.getFullPathName().toStdString());
    }

    // The reasons stand in the order of the three parse calls below: metadata, settings, sides.
    const std::pair<juce::File, std::vector<std::string>> refused[] = {
        {documents[2],
         {"the value of \"ProjectMetadata\" is not an object", "the value of \"ProjectSettings\" is not an object",
          "the value of \"ProjectSides\" is not an array"}},
        {documents[3],
         {"\"ProjectMetadata\" is missing", "\"ProjectSettings\" is missing", "\"ProjectSides\" is missing"}},
    };
    for (const auto& [document, reasons] : refused)
    {
        // The constructor has to accept these documents, since the shape of the records is left to
        // parse. One reader serves all three calls, so a refusal by one overload must not change
        // what the next one answers.
        VxLegacyProjectDataReader reader(document);
        LegacyData::VxProjectMetadata metadata;
        LegacyData::VxProjectSettings settings;
        LegacyData::VxApplicationSettings applicationSettings;
        LegacyData::VxProjectData project;
        expectRefusalOf(raisedBy([&] { reader.parse(metadata); }), document, reasons[0]);
        expectRefusalOf(raisedBy([&] { reader.parse(settings, applicationSettings); }), document, reasons[1]);
        expectRefusalOf(raisedBy([&] { reader.parse(project, m_job); }), document, reasons[2]);
    }
}

TEST_F(VxLegacyProjectReadTest, MarkersBecomeTracksCutFromTheirMasterFiles)
{
    makeMaster("a.wav", 1000);
    makeMaster("b.wav", 500);
    // No file 'ghost.wav' is made. Its track has no markers, so nothing is cut from it and the
    // read goes through, although the file is missing and the sample count is 0.
    writeJsonByPython(config(), legacyProjectAt44100("1.1.0") + R"([
        {'SideMetadata': {'SideMetadataAudioSampleCount': 12345, 'SideMetadataUsedDiscCapacity': 0.5},
         'SideSettings': {'SideSettingsEnabled': True, 'SideSettingsGain': -3.5},
         'SideIssues': [],
         'SideTracks': [
            {'TrackMasterFileId': 'a.wav', 'TrackSampleCount': 1000, 'TrackMarkers': [
                {'MarkerTitle': 'One', 'MarkerStartSample': 0, 'MarkerSampleCount': 400,
                 'MarkerSettings': {'MarkerSettingsEnabled': True, 'MarkerSettingsGain': 1.5}},
                {'MarkerTitle': 'Two', 'MarkerStartSample': 400, 'MarkerSampleCount': 200,
                 'MarkerSettings': {}}]},
            {'TrackMasterFileId': 'ghost.wav', 'TrackSampleCount': 0, 'TrackMarkers': []}]},
        {'SideMetadata': {}, 'SideSettings': {},
         'SideTracks': [{'TrackMasterFileId': 'b.wav', 'TrackSampleCount': 500, 'TrackMarkers': [
                {'MarkerTitle': 'Three', 'MarkerStartSample': 100, 'MarkerSampleCount': 300,
                 'MarkerSettings': {'MarkerSettingsGain': 1}}]}]}]})");
    std::vector<int> progress;
    // The function refers to the local list above, so it is good for reads within this test body.
    m_job.setProgressFunction(
        [&progress](VX::ThreadPool::VxJobControlObject& job) { progress.push_back(job.getValue()); });

    LegacyData::VxProjectData project;
    ASSERT_EQ(readSides(project), nullptr);

    ASSERT_EQ(project.getSideCount(), 2);
    const auto& sideA = project.getSideRefConst(0);
    const auto& sideB = project.getSideRefConst(1);
    EXPECT_EQ(trackTitles(sideA), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(trackTitles(sideB), (std::vector<std::string>{"Three"}));
    EXPECT_EQ(sideB.getLabel(), "B");
    // The count is the sum of the side's tracks, 400 + 200 = 600, and not the 12345 that the
    // document states. The used capacity, in contrast, is taken from the document.
    EXPECT_EQ(sideA.getMetadata().m_audio_sample_count.get(), 600);
    EXPECT_EQ(sideB.getMetadata().m_audio_sample_count.get(), 300);
    EXPECT_EQ(sideA.getMetadata().m_used_capacity.get(), 0.5);
    // The metadata record of the second side is empty, which is accepted and leaves the capacity
    // at 0.0.
    EXPECT_EQ(sideB.getMetadata().m_used_capacity.get(), 0.0);

    const auto sideGain = sideA.getEffects().getEffect<LegacyData::VxAudioEffectGain>();
    EXPECT_TRUE(sideGain->getEffectEnabled().get());
    EXPECT_EQ(sideGain->getAudioGain().get().to<double>(), -3.5);
    const auto firstGain = sideA.getTrackRefConst(0).getEffects().getEffect<LegacyData::VxAudioEffectGain>();
    const auto secondGain = sideA.getTrackRefConst(1).getEffects().getEffect<LegacyData::VxAudioEffectGain>();
    const auto thirdGain = sideB.getTrackRefConst(0).getEffects().getEffect<LegacyData::VxAudioEffectGain>();
    EXPECT_TRUE(firstGain->getEffectEnabled().get());
    EXPECT_EQ(firstGain->getAudioGain().get().to<double>(), 1.5);
    EXPECT_EQ(secondGain->getAudioGain().get().to<double>(), 0.0);
    EXPECT_EQ(thirdGain->getAudioGain().get().to<double>(), 1.0) << "an integer gain is that real";

    struct Expected
    {
        // A reference into project, which therefore has to outlive the table.
        const LegacyData::VxTrack& track;
        const char* master;
        int start;
        int count;
    };
    const Expected expected[] = {{sideA.getTrackRefConst(0), "a.wav", 0, 400},
                                 {sideA.getTrackRefConst(1), "a.wav", 400, 200},
                                 {sideB.getTrackRefConst(0), "b.wav", 100, 300}};
    for (const auto& [track, master, start, count] : expected)
    {
        EXPECT_EQ(track.getMasterFilePath(), master);
        EXPECT_EQ(track.getStartSample(), start);
        EXPECT_EQ(track.getSampleCount(), count);
        // sox gives the whole master with its two channels interleaved, so a sample of the track
        // lies at (start + sample) * 2 + channel. For the first sample of 'Two' in channel 1 that
        // is (400 + 0) * 2 + 1 = 801.
        const auto reference = AudioTestFiles::samplesBySox(file(master));
        const auto& audio = track.getMasterAudio();
        // Has to hold before the loop below asks for samples up to count.
        ASSERT_EQ(audio.getNumSamples(), count);
        for (int sample = 0; sample < count; ++sample)
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_NEAR(audio.getSample(channel, sample),
                            reference[static_cast<std::size_t>((start + sample) * 2 + channel)], LegacySoxTolerance)
                    << master << " sample " << sample;
    }
    // Three markers over both sides make steps of 100 / 3, cut to 33. The list starts at 0 and
    // ends at 66, so a full 100 is not reported by the reader itself.
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66}));
}

TEST_F(VxLegacyProjectReadTest, SideListsAndProgressPerMarker)
{
    makeMaster("m.wav", 100);
    // The capacity comes in as text and marks its side, so that sides read in the wrong order show
    // in the result.
    const auto side = [](const char* capacity, const juce::String& tracks) {
        return juce::String("{'SideMetadata': {'SideMetadataUsedDiscCapacity': ") + capacity +
               "}, 'SideSettings': {}, 'SideTracks': " + tracks + "}";
    };
    // Several tracks may cut from the same master, so one file serves all the lists below.
    const juce::String oneMarkerTrack = "{'TrackMasterFileId': 'm.wav', 'TrackSampleCount': 100, 'TrackMarkers': "
                                        "[{'MarkerTitle': 't', 'MarkerStartSample': 0, 'MarkerSampleCount': 10, "
                                        "'MarkerSettings': {}}]}";
    const auto fourTracks =
        "[" + oneMarkerTrack + ", " + oneMarkerTrack + ", " + oneMarkerTrack + ", " + oneMarkerTrack + "]";
    // Seven markers of no length, the count 0 or left out: steps of 100 / 7 = 14.
    juce::String zeroLengthMarkers;
    // The starts run from 0 to 60. Even markers state a count of 0 and odd ones leave it out, and
    // both have to give a track of no length. None of these markers has a title.
    for (int marker = 0; marker < 7; ++marker)
        zeroLengthMarkers << (marker == 0 ? "" : ", ") << "{'MarkerStartSample': " << marker * 10
                          << (marker % 2 == 0 ? ", 'MarkerSampleCount': 0" : "") << ", 'MarkerSettings': {}}";
    const auto zeroLengthTrack =
        "[{'TrackMasterFileId': 'm.wav', 'TrackSampleCount': 100, 'TrackMarkers': [" + zeroLengthMarkers + "]}]";

    struct Case
    {
        juce::String sides;
        std::vector<double> capacities;
        std::vector<int> trackCounts;
        // One entry per marker, while the two lists above have one entry per side that is there
        // after the read.
        std::vector<int> progress;
    };
    // An empty list still leaves one empty side. Sides without markers report no progress. Four
    // markers make steps of 25, and markers count over all sides together: 1 + 0 + 2 make steps of
    // 33.
    const Case cases[] = {
        {"[]", {0.0}, {0}, {}},
        {"[" + side("0.25", "[]") + ", " + side("0.5", "[]") + ", " + side("0.75", "[]") + "]",
         {0.25, 0.5, 0.75}, {0, 0, 0}, {}},
        {"[" + side("0.25", fourTracks) + "]", {0.25}, {4}, {0, 25, 50, 75}},
        {"[" + side("0.25", "[" + oneMarkerTrack + "]") + ", " + side("0.5", "[]") + ", " +
             side("0.75", "[" + oneMarkerTrack + ", " + oneMarkerTrack + "]") + "]",
         {0.25, 0.5, 0.75}, {1, 0, 2}, {0, 33, 66}},
        {"[" + side("0.25", zeroLengthTrack) + "]", {0.25}, {7}, {0, 14, 28, 42, 56, 70, 84}},
    };
    for (const auto& testCase : cases)
    {
        writeJsonByPython(config(), legacyProjectAt44100("1.0.1") + testCase.sides + "}");
        std::vector<int> progress;
        // Set anew for each document, because the function of the round before refers to a list
        // that ended with that round.
        m_job.setProgressFunction(
            [&progress](VX::ThreadPool::VxJobControlObject& job) { progress.push_back(job.getValue()); });
        LegacyData::VxProjectData project;
        // A side that is in the project before the read must not stay beside those of the
        // document: afterwards the count is the document's own, or one for an empty list.
        project.addSide();
        ASSERT_EQ(readSides(project), nullptr) << testCase.sides;
        // The loop below uses the side's index on the expected lists, so the sizes have to agree
        // first.
        ASSERT_EQ(project.getSideCount(), static_cast<int>(testCase.capacities.size())) << testCase.sides;
        for (int index = 0; index < project.getSideCount(); ++index)
        {
            const auto& readSide = project.getSideRefConst(index);
            const auto position = static_cast<std::size_t>(index);
            EXPECT_EQ(readSide.getMetadata().m_used_capacity.get(), testCase.capacities[position]);
            EXPECT_EQ(readSide.getTrackCount(), testCase.trackCounts[position]);
            EXPECT_EQ(readSide.getLabel(), juce::String::charToString(static_cast<juce::juce_wchar>('A' + index)));
            // Seven tracks mark the document whose markers have no length; in the others each
            // marker has 10 samples.
            for (int track = 0; track < readSide.getTrackCount(); ++track)
                EXPECT_EQ(readSide.getTrackRefConst(track).getSampleCount(), testCase.trackCounts[position] == 7 ? 0 : 10);
        }
        EXPECT_EQ(progress, testCase.progress) << testCase.sides;
    }
}

// Sides that are JSON but not of the format are refused as a corrupt file naming the reason, never as a file that
// is no JSON.
TEST_F(VxLegacyProjectReadTest, SidesOfTheWrongShapeOrUnsafeContentAreRefusedNamingTheReason)
{
    makeMaster("m.wav", 100);
    // A folder passes as a plain name inside the project's folder but is no file, so a track that
    // names it gets the reason for a missing master.
    ASSERT_TRUE(m_folder.getChildFile("sub").createDirectory());
    // This file lies beside m_folder and not in it, so the test deletes it itself once the cases
    // are through.
    const auto outside = m_folder.getParentDirectory().getChildFile(m_folder.getFileName() + "-outside.wav");
    AudioTestFiles::makeNoise(outside, 44100, 2, 16, 100);

    const auto marker = [](const char* start, const char* count) {
        return juce::String("{'MarkerTitle': 't', 'MarkerStartSample': ") + start + ", 'MarkerSampleCount': " + count +
               ", 'MarkerSettings': {}}";
    };
    // master is a Python literal that brings its own quotes. The count is a text too, so that a
    // case can write 3000000000, which a 32-bit int cannot hold.
    const auto track = [](const juce::String& master, const char* sampleCount, const juce::String& markers) {
        return "{'TrackMasterFileId': " + master + ", 'TrackSampleCount': " + sampleCount + ", 'TrackMarkers': " +
               markers + "}";
    };
    const auto side = [](const juce::String& tracks) {
        return "{'SideMetadata': {}, 'SideSettings': {}, 'SideTracks': " + tracks + "}";
    };
    // These two are valid as they stand, so in the cases that use them the fault lies in the part
    // around them.
    const auto goodMarker = marker("0", "10");
    const auto goodTrack = track("'m.wav'", "100", "[" + goodMarker + "]");

    const std::string notInFolder = "the value of \"TrackMasterFileId\" is no file name in the project's folder";
    const std::string masterMissing = "the master file that \"TrackMasterFileId\" names is missing from the project";
    struct Case
    {
        const char* what;
        juce::String sides;
        std::string reason;
    };
    // An absent sample count gets the same reason as 0. 3000000000 lies above 2147483647, the
    // largest 32-bit integer, and the reason names it in full. Each row states the whole text of
    // its reason, because expectRefusalOf compares it exactly.
    const Case cases[] = {
        {"sides not an array", "{}", "the value of \"ProjectSides\" is not an array"},
        {"sides an object of a number", "{'a': 1}", "the value of \"ProjectSides\" is not an array"},
        {"side not an object", "[5]", "an element of \"ProjectSides\" is not an object"},
        {"side metadata missing", "[{'SideSettings': {}, 'SideTracks': []}]", "\"SideMetadata\" is missing"},
        {"side settings an array", "[{'SideMetadata': {}, 'SideSettings': [], 'SideTracks': []}]",
         "the value of \"SideSettings\" is not an object"},
        {"side tracks an object", "[{'SideMetadata': {}, 'SideSettings': {}, 'SideTracks': {}}]",
         "the value of \"SideTracks\" is not an array"},
        {"track not an object", "[" + side("['m.wav']") + "]", "an element of \"SideTracks\" is not an object"},
        {"markers missing", "[" + side("[{'TrackMasterFileId': 'm.wav', 'TrackSampleCount': 100}]") + "]",
         "\"TrackMarkers\" is missing"},
        {"marker not an object", "[" + side("[" + track("'m.wav'", "100", "[3]") + "]") + "]",
         "an element of \"TrackMarkers\" is not an object"},
        {"marker settings missing",
         "[" + side("[" + track("'m.wav'", "100", "[{'MarkerStartSample': 0, 'MarkerSampleCount': 10}]") + "]") + "]",
         "\"MarkerSettings\" is missing"},
        {"master missing", "[" + side("[" + track("'missing.wav'", "100", "[" + goodMarker + "]") + "]") + "]",
         masterMissing},
        {"master sample count 0", "[" + side("[" + track("'m.wav'", "0", "[" + goodMarker + "]") + "]") + "]",
         "the value of \"TrackSampleCount\" is not above 0"},
        {"master sample count absent",
         "[" + side("[{'TrackMasterFileId': 'm.wav', 'TrackMarkers': [" + goodMarker + "]}]") + "]",
         "the value of \"TrackSampleCount\" is not above 0"},
        {"master sample count beyond 32 bits",
         "[" + side("[" + track("'m.wav'", "3000000000", "[" + goodMarker + "]") + "]") + "]",
         "the value of \"TrackSampleCount\" is not one its item can hold: 3000000000"},
        {"master outside the folder",
         "[" + side("[" + track("'../" + outside.getFileName() + "'", "100", "[" + goodMarker + "]") + "]") + "]",
         notInFolder},
        {"master by absolute path",
         "[" + side("[" + track("'" + outside.getFullPathName() + "'", "100", "[" + goodMarker + "]") + "]") + "]",
         notInFolder},
        {"master a folder", "[" + side("[" + track("'sub'", "100", "[" + goodMarker + "]") + "]") + "]",
         masterMissing},
    };
    for (const auto& [what, sides, reason] : cases)
    {
        SCOPED_TRACE(what);
        writeJsonByPython(config(), legacyProjectAt44100("1.1.0") + sides + "}");
        LegacyData::VxProjectData project;
        expectRefusalOf(readSides(project), config(), reason);
        // A refused read may leave sides behind, but no more than the four that a project holds.
        EXPECT_LE(project.getSideCount(), 4) << what;
    }
    // Naming the file in a refused document must leave it in place.
    EXPECT_TRUE(outside.existsAsFile());
    outside.deleteFile();

    // Errors of the audio itself come from the track, with its own kind.
    writeJsonByPython(config(), legacyProjectAt44100("1.1.0") + "[" +
                                    side("[" + track("'m.wav'", "100", "[" + marker("50", "51") + "]") + "]") + "]}");
    // The marker written above starts at sample 50 and takes 51, so it ends at 101, one beyond the
    // 100 samples of the master.
    LegacyData::VxProjectData project;
    const auto record = readSides(project);
    ASSERT_NE(record, nullptr);
    // The code alone is compared, because this record comes from the track and not from the checks
    // of the document's shape.
    EXPECT_EQ(static_cast<int>(record->getErrorCode()), 51);
}

// JUCE's text reading, which read the older documents, takes a text with a UTF-16 byte-order mark in either byte
// order; such a project opens with its texts, a character beyond the basic plane included.
TEST_F(VxLegacyProjectReadTest, AProjectInUtf16WithItsByteOrderMarkOpensWithItsTexts)
{
    // The last character takes four bytes here and two units, a surrogate pair, in UTF-16.
    const juce::String title(juce::CharPointer_UTF8("Caf\xc3\xa9 \xf0\x9f\x8e\xb5"));
    // Plain JSON with double quotes, since this document is written unit by unit and does not pass
    // through Python.
    const juce::String text = "{\"ProjectVersion\": \"1.1.0\", \"ProjectMetadata\": {\"ProjectMetadataTitle\": \""
                              + title + "\", \"ProjectMetadataSampleRate\": 44100.0}}";
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        juce::MemoryOutputStream bytes;
        const auto writeUnit = [&](std::uint16_t unit) {
            // writeShort puts the low byte first on every platform, so the two branches give both
            // byte orders whatever the machine's own order is.
            if (bigEndian)
                bytes.writeShortBigEndian(static_cast<short>(unit));
            else
                bytes.writeShort(static_cast<short>(unit));
        };
        // The mark goes through the same writer as the text, so it comes out as FE FF in
        // big-endian and as FF FE in little-endian order. That is what tells the orders apart on
        // reading.
        writeUnit(0xFEFF);
        // The pointer leads into storage that belongs to text, so text has to stay alive and
        // unchanged while the loop runs.
        const auto utf16 = text.toUTF16();
        // Steps by unit and not by character, so that both halves of a surrogate pair are written.
        // The closing zero does not go into the file.
        for (const auto* unit = utf16.getAddress(); *unit != 0; ++unit)
            writeUnit(static_cast<std::uint16_t>(*unit));
        ASSERT_TRUE(config().replaceWithData(bytes.getData(), bytes.getDataSize()));
        LegacyData::VxProjectMetadata metadata;
        const auto record = raisedBy([&] {
            VxLegacyProjectDataReader reader(config());
            reader.parse(metadata);
        });
        ASSERT_EQ(record, nullptr) << record->getPublicText();
        EXPECT_EQ(metadata.m_project_title.get(), title.toStdString());
    }
}

TEST_F(VxLegacyProjectReadTest, StopRequestEndsTheReadWithAnUnannouncedError)
{
    makeMaster("m.wav", 100);
    writeJsonByPython(config(), legacyProjectAt44100("1.1.0") + R"([{'SideMetadata': {},
        'SideSettings': {}, 'SideTracks': [{'TrackMasterFileId': 'm.wav', 'TrackSampleCount': 100,
        'TrackMarkers': [{'MarkerTitle': 'a', 'MarkerStartSample': 0, 'MarkerSampleCount': 10, 'MarkerSettings': {}},
                         {'MarkerTitle': 'b', 'MarkerStartSample': 10, 'MarkerSampleCount': 10, 'MarkerSettings': {}},
                         {'MarkerTitle': 'c', 'MarkerStartSample': 20, 'MarkerSampleCount': 10,
                          'MarkerSettings': {}}]}]}]})");
    // The stop is asked for while the first marker is being reported.
    m_job.setProgressFunction([](VX::ThreadPool::VxJobControlObject& job) { job.setCancelled(true); });
    LegacyData::VxProjectData project;
    const auto record = readSides(project);
    expectParsingErrorOf(record, config(), "stopped");
    // The check inside the helper does not end this test, and the record is used below.
    ASSERT_NE(record, nullptr);
    // A stop that was asked for still raises the error that ends the read, but it must not be
    // announced as one.
    EXPECT_EQ(record->getFlags() & VX::ErrorHandling::VxErrorData_Base::Announce, 0u);
    // The request comes with the report of 'a', yet 'b' is still added and 'c' is not. What was
    // read before the stop stays in the project.
    EXPECT_EQ(trackTitles(project.getSideRefConst(0)), (std::vector<std::string>{"a", "b"}));
}

// Content that the project cannot hold is no fault of the document's shape: it is refused as a corrupt file,
// naming the project file and giving the reason, as a bundle's documents are.
TEST_F(VxLegacyProjectReadTest, ContentTheProjectCannotHoldIsRefusedAsCorruptNamingTheProjectAndTheReason)
{
    makeMaster("m.wav", 100);
    // The one master at another rate, for the case of a 48 kHz file in a project at 44.1 kHz.
    AudioTestFiles::makeNoise(file("fast.wav"), 48000, 2, 16, 100);
    // The title is a parameter for the case that passes the length limit; elsewhere "t" will do.
    const auto marker = [](const char* start, const char* count, const juce::String& title = "t") {
        return "{'MarkerTitle': '" + title + "', 'MarkerStartSample': " + start + ", 'MarkerSampleCount': " + count +
               ", 'MarkerSettings': {}}";
    };
    // master is a bare file name here, as the quotes around it are part of the text.
    const auto side = [](const char* master, const juce::String& markers) {
        return juce::String("{'SideMetadata': {}, 'SideSettings': {}, 'SideTracks': [{'TrackMasterFileId': '") +
               master + "', 'TrackSampleCount': 100, 'TrackMarkers': [" + markers + "]}]}";
    };
    const auto goodSide = side("m.wav", marker("0", "10"));
    // Repeats the good side. Five is the first count past the limit of four, and a single side is
    // enough for the cases about the rate, which matters as soon as there is a track.
    const auto sides = [&](int count) {
        juce::StringArray list;
        for (int index = 0; index < count; ++index)
            list.add(goodSide);
        return "[" + list.joinIntoString(", ") + "]";
    };
    const juce::String at44100 = "{'ProjectMetadataSampleRate': 44100.0}";

    struct Case
    {
        const char* what;
        juce::String metadata;
        juce::String sides;
        // A part of the expected text, searched for as a substring. For 1e300 it stops at the
        // first digit, so it does not matter how the rest of the number is printed.
        const char* reason;
    };
    // In the side total each count fits on its own, but 10 + 2147483640 = 2147483650 passes
    // 2147483647. 65537 characters are one more than 64 * 1024. A start of 5.0 is refused although
    // it is a whole number, because a position has to be written as an integer.
    const Case cases[] = {
        {"negative start", at44100, "[" + side("m.wav", marker("-100", "10")) + "]", "\"MarkerStartSample\""},
        {"negative count", at44100, "[" + side("m.wav", marker("0", "-5")) + "]", "\"MarkerSampleCount\""},
        // A number of another kind is not taken as 0, which would play another track's audio or none.
        {"start beyond a 32-bit integer", at44100, "[" + side("m.wav", marker("1e300", "10")) + "]",
         "the value of \"MarkerStartSample\" is not one its item can hold: 1"},
        {"count beyond a 32-bit integer", at44100, "[" + side("m.wav", marker("0", "3000000000")) + "]",
         "the value of \"MarkerSampleCount\" is not one its item can hold: 3000000000"},
        {"start with a fraction", at44100, "[" + side("m.wav", marker("5.0", "10")) + "]",
         "the value of \"MarkerStartSample\" is not one its item can hold: 5"},
        {"start as a text", at44100, "[" + side("m.wav", marker("'10'", "10")) + "]",
         "the value of \"MarkerStartSample\" is not one its item can hold: a text"},
        {"side total beyond 32 bits", at44100,
         "[" + side("m.wav", marker("0", "10") + ", " + marker("0", "2147483640")) + "]", "than a side can hold"},
        {"five sides", at44100, sides(5), "more sides than 4"},
        {"fifty sides", at44100, sides(50), "more sides than 4"},
        {"tracks at an unsupported rate", "{'ProjectMetadataSampleRate': 1e308}", sides(1),
         "\"ProjectMetadataSampleRate\""},
        {"tracks without a rate", "{}", sides(1), "\"ProjectMetadataSampleRate\""},
        {"project at 48 kHz over a master at 44.1 kHz", "{'ProjectMetadataSampleRate': 48000.0}", sides(1),
         "another sample rate"},
        {"master at 48 kHz in a project at 44.1 kHz", at44100, "[" + side("fast.wav", marker("0", "10")) + "]",
         "another sample rate"},
        {"marker title beyond 64 KiB", at44100,
         "[" + side("m.wav", marker("0", "10", juce::String::repeatedString("x", 65537))) + "]", "longer than 65536"},
        {"project title beyond 64 KiB",
         "{'ProjectMetadataSampleRate': 44100.0, 'ProjectMetadataTitle': '" + juce::String::repeatedString("x", 65537) +
             "'}",
         "[]", "longer than 65536"},
    };
    std::vector<juce::String> values;
    for (const auto& testCase : cases)
        values.push_back("{'ProjectVersion': '1.1.0', 'ProjectMetadata': " + testCase.metadata +
                         ", 'ProjectSides': " + testCase.sides + "}");
    const auto documents = writeCases(values);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        SCOPED_TRACE(cases[index].what);
        // Otherwise a rate left by an earlier document could serve the cases that bring none of
        // their own.
        VX::Lifecycle::clearProjectSampleRate();
        LegacyData::VxProjectMetadata metadata;
        LegacyData::VxProjectData project;
        const auto record = raisedBy([&] {
            VxLegacyProjectDataReader reader(documents[index]);
            // The metadata are read before the sides. An unsupported rate raises nothing in this
            // call, so such a document is refused in the next one, where a track needs the rate.
            reader.parse(metadata);
            reader.parse(project, m_job);
        });
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(static_cast<int>(record->getErrorCode()), 51);
        EXPECT_EQ(fileNameOf(record), documents[index].getFullPathName().toStdString());
        EXPECT_THAT(record->getAdditionalText(), testing::HasSubstr(cases[index].reason));
        // This holds for the document with fifty sides too: the sides in the project stay within
        // the limit although the document lists more.
        EXPECT_LE(project.getSideCount(), 4);
    }
}

// A project without tracks needs no rate: one the project cannot use leaves the rate as it was.
TEST_F(VxLegacyProjectReadTest, AnUnsupportedRateOfAProjectWithoutTracksLeavesTheRate)
{
    const auto documents = writeCases({"{'ProjectVersion': '1.1.0', 'ProjectMetadata': "
                                       "{'ProjectMetadataSampleRate': 1e308}, 'ProjectSides': [{'SideMetadata': {}, "
                                       "'SideSettings': {}, 'SideTracks': []}]}"});
    // This rate is neither the unset value nor the one in the document, so it can be recognised
    // after the read. The assertion makes sure that it was accepted in the first place.
    ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(96000.0));
    LegacyData::VxProjectMetadata metadata;
    LegacyData::VxProjectData project;
    EXPECT_EQ(raisedBy([&] {
                  VxLegacyProjectDataReader reader(documents[0]);
                  reader.parse(metadata);
                  reader.parse(project, m_job);
              }),
              nullptr);
    EXPECT_EQ(VX::Lifecycle::getProjectSampleRate(), 96000.0);
    // The side without tracks is read as usual in spite of the rate.
    EXPECT_EQ(project.getSideCount(), 1);
}

// Older projects hold lengths in millimetres whatever units their user showed: a length inside either units
// column is kept, whichever units the user shows now.
TEST_F(VxLegacyProjectReadTest, ALengthInsideEitherUnitsColumnIsKeptWhateverUnitsAreShown)
{
    // 1.2 mm lies in metric's lead-in pitches only (imperial: 18 to 14 lines per inch, 1.41 to 1.81 mm); 1.75 mm in
    // imperial's only.
    const std::pair<bool, double> cases[] = {{false, 1.2}, {true, 1.75}};
    // Each length is paired with the units it does not fit: 1.2 with imperial (false) and 1.75
    // with metric (true). The imperial bounds follow from the lines per inch, 25.4 / 18 = 1.41 and
    // 25.4 / 14 = 1.81.
    std::vector<juce::String> values;
    for (const auto& [metric, pitch] : cases)
        values.push_back(legacyDocumentWithSettings("1.1.0", "{'LayoutSettingsLeadInPitch': " + juce::String(pitch) +
                                                                 "}"));
    const auto documents = writeCases(values);
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        const auto [metric, pitch] = cases[index];
        SCOPED_TRACE(metric ? "metric" : "imperial");
        m_log.clear();
        LegacyData::VxProjectSettings settings;
        LegacyData::VxApplicationSettings applicationSettings;
        // Has to come before the read, so that the item already stands in the other units when the
        // length arrives.
        settings.m_layout.m_groove.applyDisplayUnits(metric);
        VxLegacyProjectDataReader(documents[index]).parse(settings, applicationSettings);
        EXPECT_DOUBLE_EQ(legacyMillimeters(settings.m_layout.m_groove.m_lead_in_pitch), pitch);
        // A length taken for out of range would fall back to the default and leave this line in
        // the log.
        EXPECT_FALSE(m_log.contains("lies outside its range today"));
    }
}
