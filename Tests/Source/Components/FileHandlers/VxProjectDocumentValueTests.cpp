/*
 * Damages single values or whole parts of a project that Quorvin has saved and checks that each
 * copy is either refused with the culprit named or opens and can be processed. The fixture saves a
 * small project as a bundle; a case unpacks it, changes JSON text or a master file, reads the
 * project and, if that succeeds, runs layout, analysis and preview. Presets get the same treatment
 * but answer with a status instead of an error. Cases share the handler's project, the working
 * folder and the log, so the order in which these are reset matters.
 */
#include "AudioTestFiles.h"
#include "ProjectFileHandlerFixture.h"

#include "Components/FileHandlers/VxBundlePartName.h"
#include "Components/FileHandlers/VxCutSheetWriter.h"
#include "Components/Presets/detail/VxPresetDocument.h"
#include "Components/Presets/detail/VxPresetSerializer.h"
#include "Components/ProjectData/Effects/VxAudioEffectElliptic.h"
#include "Components/ProjectData/Effects/VxAudioEffectGain.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectHighShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowPass.h"
#include "Components/ProjectData/Effects/VxAudioEffectLowShelf.h"
#include "Components/ProjectData/Effects/VxAudioEffectsContainer.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/Lifecycle/VxProjectSampleRate.h"
#include "Infrastructure/ThreadPool/VxJobControlObject.h"
#include "SignalProcessing/Analysis/VxGrooveAnalysis.h"
#include "SignalProcessing/Common/VxIGrooveProcessingProject.h"
#include "SignalProcessing/Layout/VxGrooveLayoutInputs.h"
#include "SignalProcessing/Preview/VxGroovePreview.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Quorvin::Test::ProjectFileHandlerFixture;
using VX::ProjectHandling::AccessType;
using VX::ProjectHandling::LockFlags;
using VX::ProjectHandling::VxProjectDataLock;

namespace
{
// The number of the error for a damaged file, as codeOf gives it; a refused bundle is expected to
// carry it whichever part is at fault.
constexpr int documentValueFileCorrupt = 51;

using RangeEnds = std::pair<double, double>;

// Reads the limits of an item in either of two forms: a pool of allowed values gives its smallest
// and largest member, whatever their order, and a ranged item gives its minimum and maximum. A
// pool must not be empty, as both iterators would then point past its end.
template <typename Item>
RangeEnds rangeEndsOf(const Item& item)
{
    // Some items hold plain numbers, others unit types that give their number through value().
    const auto number = [](const auto& value) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            return static_cast<double>(value);
        else
            return static_cast<double>(value.value());
    };
    // Decided at compile time, so that a pooled item needs no getMinimum and a ranged one no
    // getPool.
    if constexpr (std::is_base_of_v<Ostrel::Typewrapper::ValuePool<typename Item::ValueType>, Item>)
    {
        const auto& pool = item.getPool();
        const auto [lowest, highest] = std::minmax_element(pool.begin(), pool.end());
        return {number(*lowest), number(*highest)};
    }
    else
        return {number(item.getMinimum()), number(item.getMaximum())};
}

// Every ranged or pooled number of the settings documents.
template <typename Settings, typename Visit>
void forEachSettingsNumber(Settings& settings, Visit&& visit)
{
    // Settings may be const or not: the same list serves to read ranges and, in the test of both
    // range ends, to set values. It is kept by hand. A number left out is still changed in the
    // documents, but without the two values next to its range ends.
    auto& layout = settings.m_layout;
    auto& analysis = settings.m_analysis;
    visit(layout.m_lathe.m_input_sensitivity);
    visit(layout.m_lathe.m_peak_velocity);
    visit(layout.m_pitch_control.m_min_land);
    visit(layout.m_pitch_control.m_min_depth_reduction);
    visit(layout.m_pitch_control.m_vertical_offset);
    visit(layout.m_pitch_control.m_lateral_offset);
    visit(layout.m_record.m_lead_in_start_diameter);
    visit(layout.m_record.m_lead_in_end_diameter);
    visit(layout.m_record.m_audio_end_diameter);
    visit(layout.m_record.m_lock_out_diameter);
    visit(layout.m_groove.m_basic_width);
    visit(layout.m_groove.m_second_width);
    visit(layout.m_groove.m_lead_in_pitch);
    visit(layout.m_groove.m_lead_in_revolutions);
    visit(layout.m_groove.m_marker_pitch);
    visit(layout.m_groove.m_marker_time);
    visit(layout.m_groove.m_lead_out_pitch);
    visit(analysis.m_groove_width_warning_threshold);
    visit(analysis.m_groove_depth_warning_threshold);
    visit(analysis.m_land_width_warning_threshold);
    visit(analysis.m_stylus_velocity_warning_threshold);
}

template <typename Item>
std::string jsonKeyOfItem(const Item& item)
{
    return std::string(getEnumValueName(item.getItemId()));
}

// The ends of every ranged or pooled number of the settings documents, by JSON key.
std::map<std::string, RangeEnds> settingsRangeEnds()
{
    // These are freshly built settings, so the ends are those of the display units they start
    // with; the other unit system has other ends.
    const VX::Data::VxProjectSettings settings;
    std::map<std::string, RangeEnds> ends;
    forEachSettingsNumber(settings, [&ends](const auto& item) { ends[jsonKeyOfItem(item)] = rangeEndsOf(item); });
    return ends;
}

// The ends of the effects' numbers, by effect and JSON key.
std::map<std::string, RangeEnds> effectRangeEnds()
{
    using namespace VX::Data;
    // Frequency and AudioGain occur in more than one effect, so the effect's name goes in front,
    // as in HighPass/Frequency.
    const VxAudioEffectsContainer effects;
    std::map<std::string, RangeEnds> ends;
    const auto gain = effects.getEffect<VxAudioEffectGain>();
    ends["Gain/AudioGain"] = rangeEndsOf(gain->getAudioGain());
    const auto highPass = effects.getEffect<VxAudioEffectHighPass>();
    ends["HighPass/Frequency"] = rangeEndsOf(highPass->getFrequency());
    ends["HighPass/FilterSlope"] = rangeEndsOf(highPass->getFilterSlope());
    const auto lowPass = effects.getEffect<VxAudioEffectLowPass>();
    ends["LowPass/Frequency"] = rangeEndsOf(lowPass->getFrequency());
    ends["LowPass/FilterSlope"] = rangeEndsOf(lowPass->getFilterSlope());
    for (const auto& [name, shelf] : {std::pair<std::string, std::shared_ptr<VxAudioEffectBase>>{
                                          "LowShelf", effects.getEffect<VxAudioEffectLowShelf>()},
                                      {"HighShelf", effects.getEffect<VxAudioEffectHighShelf>()}})
    {
        // The capture gives the structured binding a new name, because C++17 does not let a lambda
        // capture it directly. The casts below bring back the concrete type, on which the getters
        // are called.
        const auto addShelf = [&, name = name](const auto& typed) {
            ends[name + "/Frequency"] = rangeEndsOf(typed.getFrequency());
            ends[name + "/FilterQ"] = rangeEndsOf(typed.getFilterQ());
            ends[name + "/AudioGain"] = rangeEndsOf(typed.getAudioGain());
        };
        if (const auto* low = dynamic_cast<const VxAudioEffectLowShelf*>(shelf.get()))
            addShelf(*low);
        else if (const auto* high = dynamic_cast<const VxAudioEffectHighShelf*>(shelf.get()))
            addShelf(*high);
    }
    ends["Elliptic/Frequency"] = rangeEndsOf(effects.getEffect<VxAudioEffectElliptic>()->getFrequency());
    return ends;
}

// Seventeen significant digits bring any finite double back unchanged, so a value one step past a
// limit does not fall back onto the limit. NaN and the infinities are spelled out here because
// printf writes them differently.
std::string jsonNumberText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char text[40];
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

// The values every number of a document is tried with: the shapes that crashed, hung or misled before, and one
// step beyond each end of the item's range where it has one.
std::vector<std::string> hostileValuesFor(const std::optional<RangeEnds>& ends)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Texts, not doubles, since they are put into the document as they are. 5e-324 is the smallest
    // positive double, and 1e308 lies below the largest, about 1.8e308.
    std::vector<std::string> values{"0", "-1", "5e-324", "1e308", "-1e308", "NaN", "Infinity", "-Infinity"};
    if (ends)
    {
        // For a range from 1 to 2 these are 0.99999999999999989 and 2.0000000000000004, so a limit
        // that is checked loosely shows up. A number with a known range is thus tried with ten
        // values, others with eight.
        values.push_back(jsonNumberText(std::nextafter(ends->first, -infinity)));
        values.push_back(jsonNumberText(std::nextafter(ends->second, infinity)));
    }
    return values;
}

// One number of a document: its key, where its text lies, and the ends of its item's range when it has one.
struct DocumentNumber
{
    std::string key;
    // An offset into the text the number was found in; it need not fit another text, not even the
    // same one with an earlier number replaced.
    std::size_t position;
    std::size_t length;
    std::optional<RangeEnds> ends;
};

// Every number held by an item's key in the document; the archive's own bookkeeping is left out.
std::vector<DocumentNumber> numbersOf(const std::string& text, const std::map<std::string, RangeEnds>& ends,
                                      bool effectKeys)
{
    // Matches a quoted key of letters and underscores, a colon, one space and a number. Strings,
    // nested objects, bare array elements and keys with digits are passed over.
    static const std::regex member(R"re("([A-Za-z_]+)": (-?[0-9][0-9.eE+-]*))re");
    static const std::regex effectName(R"re("(Gain|HighPass|LowPass|LowShelf|HighShelf|Elliptic|DCBlocker|RIAAPre|RIAAPost)": \{)re");
    const std::vector<std::string> bookkeeping{"cereal_class_version", "polymorphic_id", "id", "valid",
                                                 "position_index"};
    std::vector<DocumentNumber> numbers;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), member); it != std::sregex_iterator(); ++it)
    {
        const auto& match = *it;
        const auto key = match[1].str();
        if (std::find(bookkeeping.begin(), bookkeeping.end(), key) != bookkeeping.end())
            continue;
        // The offset of the number itself, not of its key, so a replacement leaves the key alone.
        const auto position = static_cast<std::size_t>(match.position(2));
        auto lookup = key;
        if (effectKeys)
        {
            // The last effect name that opens an object before the number is taken as its owner: a
            // Frequency that follows "HighPass" is looked up as HighPass/Frequency. A number
            // before the first effect gets an empty name, finds no range and is tried with just
            // the eight general values.
            std::string effect;
            const auto before = text.substr(0, position);
            for (auto e = std::sregex_iterator(before.begin(), before.end(), effectName); e != std::sregex_iterator();
                 ++e)
                effect = (*e)[1].str();
            lookup = effect + "/" + key;
        }
        const auto found = ends.find(lookup);
        numbers.push_back({key, position, static_cast<std::size_t>(match.length(2)),
                           found == ends.end() ? std::nullopt : std::optional<RangeEnds>(found->second)});
    }
    return numbers;
}

// The text comes by value, so the caller's original stays as it was and its offsets remain valid
// for the next case.
std::string withValue(std::string text, const DocumentNumber& number, const std::string& value)
{
    return text.replace(number.position, number.length, value);
}

// Groove processing's view of the handler's project.
class HandlerGrooveProject : public VX::SignalProcessing::VxIGrooveProcessingProject
{
public:
    explicit HandlerGrooveProject(Quorvin::Test::BundleProjectHandler& handler) : m_handler(handler) {}

    VX::Data::VxProjectData& getProjectData(const VX::ProjectHandling::VxProjectDataAccess&) override
    {
        return m_handler.m_project;
    }
    VX::Data::VxProjectSettings& getProjectSettings(const VX::ProjectHandling::VxProjectDataAccess&) override
    {
        return m_handler.m_settings;
    }
    // Reports no state flag as set, whichever one processing asks for.
    bool isProjectStateSet(VX::SignalProcessing::VxGrooveProjectStateFlag) const override { return false; }

private:
    Quorvin::Test::BundleProjectHandler& m_handler;
};

// A project of one side with one track of a second of noise at 44.1 kHz, saved as a bundle by the file handler
// and unpacked again: the documents as Quorvin writes them.
class ProjectDocumentValueTest : public ProjectFileHandlerFixture
{
protected:
    // A fatal failure in here keeps the test body from running. The sample rate is set for the
    // process, not in the project, and it has to be in place before the track and the documents
    // come about.
    void SetUp() override
    {
        ProjectFileHandlerFixture::SetUp();
        ASSERT_TRUE(VX::Lifecycle::setProjectSampleRate(44100.0));
        ASSERT_TRUE(receiveAllPosted());
        files().createWorkingDirectory();
        const auto source = m_root.getChildFile("source.wav");
        AudioTestFiles::makeNoise(source, 44100, 2, 16, 44100);
        const auto name = VX::Util::VxUuid::createRandom().toString() + ".wav";
        files().addFile(source, name);
        // One second of audio: 44100 samples from sample 0 on, the count that the cases on tracks
        // rely on.
        m_handler->m_project.getSideRef(0).addTrack(VX::Data::VxTrack(name, "Noise", 0, 44100));
        // The order matters: the documents are written to the working folder, packed into the
        // bundle and unpacked again. Reading them once without an error makes sure that a later
        // refusal is due to the change a case makes.
        writeProjectFiles();
        m_bundle = m_root.getChildFile("Values.quorvin");
        files().saveProjectBundle(m_bundle, nullptr);
        unpackBundle();
        ASSERT_EQ(readProjectFiles(), nullptr);
    }

    // A refused open removes its working folder: each case unpacks the saved bundle anew.
    void unpackBundle()
    {
        files().resetWorkingDirectory();
        ASSERT_EQ(raisedBy([&] { files().unzipProjectBundle(m_bundle); }), nullptr);
    }

    // The unpacking comes first because it resets the folder and would wipe out a changed entry.
    void unpackBundleWith(const char* entryName, const std::string& text)
    {
        unpackBundle();
        ASSERT_TRUE(entry(entryName).replaceWithData(text.data(), text.size()));
    }

    juce::File entry(const char* name) { return files().getWorkingDirectory().getChildFile(name); }

    // Lays out, analyses and previews every side as groove processing does, each stage on its own; answers the
    // first error raised.
    ErrorDataPtr processGroove()
    {
        // The lock is taken by an attempt instead of a wait, so a lock held elsewhere fails the
        // test rather than hanging it. It stays held through layout, analysis and preview until
        // the function returns.
        VxProjectDataLock lock(LockFlags::DeferLock, VX_SOURCE_LOCATION());
        EXPECT_TRUE(lock.tryLock(AccessType::Write));
        auto control = VX::ThreadPool::VxJobControlObject(nullptr, VX::Util::VxUuid::createRandom(),
                                                          VX::ThreadPool::GrooveProcessing);
        const auto& settings = m_handler->m_settings;
        HandlerGrooveProject project(*m_handler);
        for (auto& side : m_handler->m_project.getSides())
        {
            const auto model = VX::SignalProcessing::grooveLayoutModelFor(settings.m_layout.m_lathe);
            // Without a model for the lathe there is no layout, and the side is passed over
            // without an error.
            if (!model)
                continue;
            auto record = raisedBy([&] {
                const auto layoutSettings = VX::SignalProcessing::makeGrooveLayoutSettings(
                    settings, VX::Lifecycle::getProjectSampleRate());
                const auto layoutSide = VX::SignalProcessing::makeGrooveLayoutSide(side);
                VX::SignalProcessing::VxGrooveLayout layout(*model, layoutSettings, layoutSide,
                                                            side.getGrooveBuffer());
                layout.createLayout(control);
                // The computed capacity goes into the side's metadata and so into the next
                // document written.
                side.getMetadata().m_used_capacity.assign(layout.getUsedCapacity());
            });
            // A later stage works on the side that the earlier ones have treated, so it is skipped
            // once an error has been raised.
            if (record == nullptr)
                record = raisedBy([&] {
                    VX::SignalProcessing::VxGrooveAnalysis analysis(side, settings, project);
                    analysis.buildAnalysisWindows(control);
                    analysis.generateIssues(control);
                });
            if (record == nullptr)
                record = raisedBy([&] { VX::SignalProcessing::VxGroovePreview(side, settings).process(control); });
            if (record != nullptr)
                return record;
        }
        return {};
    }

    // Takes null as well, since it also words the messages of checks that fail because no error
    // came.
    static std::string describe(const ErrorDataPtr& record)
    {
        return record == nullptr ? std::string("no error")
                                 : std::string(record->getErrorCodeName()) + " " + valueOf(record) + " "
                                       + record->getAdditionalText();
    }

    // Every case either is refused at open as a corrupt entry of the bundle, naming the item when the entry's
    // own content is refused, or opens and processes without any error.
    void expectRefusedOrProcessed(const char* entryName, const DocumentNumber& number, const std::string& value)
    {
        SCOPED_TRACE(std::string(entryName) + " " + number.key + " = " + value);
        // Removes what the last case left, so that the project holds just what this read brings.
        m_handler->m_project.clear();
        const auto record = readProjectFiles();
        if (record != nullptr)
        {
            EXPECT_EQ(codeOf(record), documentValueFileCorrupt) << describe(record);
            const auto named = valueOf(record);
            EXPECT_THAT(named, testing::StartsWith(m_bundle.getFullPathName().toStdString() + " (")) << describe(record);
            // One bad value may surface in another part: a sample rate that is allowed but differs
            // from the master's is blamed on the track. The key is therefore demanded only when
            // the changed entry itself is named.
            if (named == (m_bundle.getFullPathName() + " (" + entryName + ")").toStdString())
            {
                EXPECT_THAT(record->getAdditionalText(), testing::HasSubstr("\"" + number.key + "\""))
                    << describe(record);
            }
            return;
        }
        const auto processing = processGroove();
        EXPECT_EQ(processing, nullptr) << describe(processing);
        // Asked after processing, because processing itself puts values such as the used capacity
        // into the project, and these must survive saving too.
        expectReopensWithTheSameValues();
    }

    juce::File m_bundle;
};

std::string textOf(const juce::File& file)
{
    return file.loadFileAsString().toStdString();
}

void writeText(const juce::File& file, const std::string& text)
{
    ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
}
} // namespace

TEST_F(ProjectDocumentValueTest, EveryNumberOfEveryDocumentOutsideItsItemIsRefusedNamingItOrProcessesWithoutError)
{
    const auto settingsEnds = settingsRangeEnds();
    const std::map<std::string, RangeEnds> noEnds;
    const auto effectEnds = effectRangeEnds();
    struct Document
    {
        const char* name;
        // A reference, so the maps above have to outlive the table. The empty map stands for a
        // document whose numbers have no known range.
        const std::map<std::string, RangeEnds>& ends;
        bool effectKeys;
    };
    const Document documents[] = {{"settings.json", settingsEnds, false},
                                  {"metadata.json", noEnds, false},
                                  {"data.json", effectEnds, true}};
    int cases = 0;
    for (const auto& document : documents)
    {
        unpackBundle();
        // Read once per document. The offsets belong to this text, so each case replaces one
        // number in it and not in the file the last case changed.
        const auto original = textOf(entry(document.name));
        const auto numbers = numbersOf(original, document.ends, document.effectKeys);
        ASSERT_FALSE(numbers.empty()) << document.name;
        for (const auto& number : numbers)
            for (const auto& value : hostileValuesFor(number.ends))
            {
                unpackBundleWith(document.name, withValue(original, number, value));
                expectRefusedOrProcessed(document.name, number, value);
                ++cases;
            }
    }
    // Guards against a pattern that finds little or nothing: with at most ten values per number,
    // more than 400 cases take more than 40 numbers.
    EXPECT_GT(cases, 400) << "every number of the three documents was tried";
}

TEST_F(ProjectDocumentValueTest, ValuesTheItemsCannotHoldAreRefusedAtOpenNamingTheItemAndTheValue)
{
    struct Case
    {
        const char* entry;
        const char* key;
        const char* value;
        // The value as the refusal shows it.
        const char* shown;
    };
    // The last two columns differ where the reader has turned the text into a number and back:
    // 1e308 is shown as 1e+308.
    const Case cases[] = {
        {"settings.json", "LeadInPitch", "0", "0"},
        {"settings.json", "LeadInPitch", "5e-324", "5e-324"},
        {"settings.json", "LeadInStartDiameter", "Infinity", "Infinity"},
        {"settings.json", "LeadInStartDiameter", "1e308", "1e+308"},
        {"settings.json", "LeadInEndDiameter", "-Infinity", "-Infinity"},
        {"settings.json", "LeadInEndDiameter", "-1e308", "-1e+308"},
        {"settings.json", "PeakVelocity", "0", "0"},
        {"settings.json", "PeakVelocity", "NaN", "NaN"},
        {"settings.json", "LandWidthWarningThreshold", "-1", "-1"},
        {"settings.json", "MarkerTime", "0.5", "0.5"},
        {"metadata.json", "SampleRate", "NaN", "NaN"},
        {"metadata.json", "SampleRate", "Infinity", "Infinity"},
        {"metadata.json", "SampleRate", "0", "0"},
        {"metadata.json", "SampleRate", "1e308", "1e+308"},
        {"metadata.json", "SampleRate", "5e-324", "5e-324"},
        {"metadata.json", "SampleRate", "12345", "12345"},
        // The rate another project left in the process is not this project's.
        {"metadata.json", "SampleRate", "-1", "-1"},
        {"data.json", "Frequency", "-1", "-1"},
        {"data.json", "UsedCapacity", "NaN", "NaN"},
        // Where a track lies in its master is set at import, not computed: a damaged one is not moved.
        {"data.json", "StartSample", "-44100", "-44100"},
        {"data.json", "StartSample", "-1", "-1"},
        {"data.json", "SampleCount", "-5", "-5"},
        {"data.json", "SampleCount", "-2147483648", "-2147483648"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.entry) + " " + testCase.key + " = " + testCase.value);
        // Cleared for each case, so that the reason searched for below cannot come from an earlier
        // one.
        m_log.clear();
        unpackBundle();
        const auto original = textOf(entry(testCase.entry));
        // Takes the value up to the next comma, line end or closing brace, whatever its type. Only
        // the first match is replaced, so of several Frequency members just the first in the text
        // changes.
        const std::regex member("\"" + std::string(testCase.key) + "\": [^,\\n}]+");
        unpackBundleWith(testCase.entry, std::regex_replace(original, member, "\"" + std::string(testCase.key)
                                                                                  + "\": " + testCase.value,
                                                            std::regex_constants::format_first_only));
        const auto record = readProjectFiles();
        EXPECT_EQ(codeOf(record), documentValueFileCorrupt) << describe(record);
        // The changed entry must be named exactly, with no other part allowed, because each of
        // these values is refused by the item that was to hold it.
        EXPECT_EQ(valueOf(record), (m_bundle.getFullPathName() + " (" + testCase.entry + ")").toStdString());
        if (record == nullptr)
            continue;
        const auto& reason = record->getAdditionalText();
        EXPECT_THAT(reason, testing::HasSubstr(std::string("\"") + testCase.key + "\""));
        EXPECT_THAT(reason, testing::EndsWith(std::string(": ") + testCase.shown));
        EXPECT_TRUE(m_log.contains("Additional text : " + reason)) << "the log records the reason with the error";
    }
}

// Bundles of earlier releases hold a negative used capacity; no value that Quorvin computes refuses a document
// while it is a finite number.
TEST_F(ProjectDocumentValueTest, AComputedValueOutsideItsRangeOpensAtTheNearestValueItsItemHoldsAndTheLogNamesIt)
{
    struct Case
    {
        const char* key;
        const char* value;
        double opened;
    };
    // Both negative values open as 0, however far off they are. NaN has no nearest value, and the
    // test above lists it among the refused.
    const Case cases[] = {
        {"UsedCapacity", "-0.0625", 0.0},
        {"UsedCapacity", "-1e308", 0.0},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.key) + " = " + testCase.value);
        unpackBundle();
        const auto original = textOf(entry("data.json"));
        const std::regex member("\"" + std::string(testCase.key) + "\": [^,\\n}]+");
        unpackBundleWith("data.json", std::regex_replace(original, member,
                                                         "\"" + std::string(testCase.key) + "\": " + testCase.value,
                                                         std::regex_constants::format_first_only));
        // Cleared after the unpacking and before the read, so the message found comes from reading
        // this value.
        m_log.clear();
        const auto record = readProjectFiles();
        ASSERT_EQ(record, nullptr) << describe(record);
        const auto& side = m_handler->m_project.getSideRef(0);
        // Keyed by item name; at() throws for a case whose key has no entry here, so a case for
        // another item needs one.
        const std::map<std::string, double> opened{{"UsedCapacity", side.getMetadata().m_used_capacity.get()}};
        EXPECT_EQ(opened.at(testCase.key), testCase.opened);
        EXPECT_TRUE(m_log.contains(std::string("The stored value of ") + testCase.key));
        const auto processing = processGroove();
        EXPECT_EQ(processing, nullptr) << describe(processing);
        expectReopensWithTheSameValues();
    }
}

// A length of the other unit system's range is kept, as a switch of the display units keeps it.
TEST_F(ProjectDocumentValueTest, ALengthInsideEitherUnitSystemsRangeOpens)
{
    const auto file = entry("settings.json");
    const auto original = textOf(file);
    // 4.8 mil is imperial's widest groove, beyond metric's 0.12 mm; 14 lines per inch beyond metric's 1.6 mm.
    const std::pair<const char*, double> lengths[] = {{"BasicWidth", 4.8 * 0.0254}, {"LeadInPitch", 25.4 / 14.0}};
    // 4.8 mil is 0.12192 mm, and 25.4 / 14 is about 1.814 mm. Each round starts from the original
    // text, so the first length is back at its own value when the second is tried.
    for (const auto& [key, value] : lengths)
    {
        SCOPED_TRACE(key);
        const std::regex member("\"" + std::string(key) + "\": [^,\\n}]+");
        writeText(file, std::regex_replace(original, member, "\"" + std::string(key) + "\": " + jsonNumberText(value),
                                           std::regex_constants::format_first_only));
        const auto record = readProjectFiles();
        EXPECT_EQ(record, nullptr) << describe(record);
    }
    writeText(file, original);
}

TEST_F(ProjectDocumentValueTest, EveryNumberOfAPresetMadeTheProjectsPresetIsSetAsideOrProcessesWithoutError)
{
    using VX::Preset::VxPresetItem;
    VxPresetItem item("Values");
    // The preset starts from the settings of a project that opens and processes, so a failure
    // comes from the one value changed.
    item.getSettings().assign(m_handler->m_settings, VX::Data::SettingsChangeOrigin::Unknown);
    std::ostringstream written;
    VX::Preset::VxPresetDocument::write(written, item);
    const auto original = written.str();
    const auto file = m_root.getChildFile("values.preset");
    const auto settingsEnds = settingsRangeEnds();
    int cases = 0;
    int setAside = 0;
    for (const auto& number : numbersOf(original, settingsEnds, false))
        for (const auto& value : hostileValuesFor(number.ends))
        {
            SCOPED_TRACE(number.key + " = " + value);
            writeText(file, withValue(original, number, value));
            std::shared_ptr<VxPresetItem> loaded;
            const auto status = VX::Preset::VxPresetSerializer().loadUserPreset(file, loaded);
            ++cases;
            if (status != VX::Preset::FileStatus::Success)
            {
                ++setAside;
                // A refusal has to show twice: in the status and in a pointer left empty.
                EXPECT_EQ(loaded, nullptr);
                continue;
            }
            // Brings the loaded settings into the project, so that processing and saving run on
            // what the preset held.
            m_handler->m_settings.assign(loaded->getSettings(), VX::Data::SettingsChangeOrigin::Unknown);
            const auto processing = processGroove();
            EXPECT_EQ(processing, nullptr) << describe(processing);
            expectReopensWithTheSameValues();
        }
    EXPECT_GT(cases, 150) << "every number of the preset was tried";
    // Fails if the loader starts to accept nearly anything, which the checks on single values
    // would not notice as long as processing copes.
    EXPECT_GT(setAside, cases / 2) << "most of the values are none the items can hold";
}

// Files Quorvin writes keep loading: settings at either end of every range, in metric and in imperial units.
TEST_F(ProjectDocumentValueTest, SettingsAtBothEndsOfEveryRangeInEitherUnitSystemAreReadBack)
{
    auto& settings = m_handler->m_settings;
    for (const bool metric : {true, false})
        for (const bool lowest : {true, false})
        {
            SCOPED_TRACE(std::string(metric ? "metric" : "imperial") + (lowest ? " lowest" : " highest"));
            // The units come first because they change the ranges; the ends read below would
            // otherwise be those of the other system.
            settings.m_layout.m_pitch_control.applyDisplayUnits(metric);
            settings.m_layout.m_record.applyDisplayUnits(metric);
            settings.m_layout.m_groove.applyDisplayUnits(metric);
            settings.m_analysis.applyDisplayUnits(metric);
            std::map<std::string, double> written;
            forEachSettingsNumber(settings, [&](auto& item) {
                using Value = typename std::decay_t<decltype(item)>::ValueType;
                const auto ends = rangeEndsOf(item);
                const double end = lowest ? ends.first : ends.second;
                // The number is wrapped in the item's own value type, as the items differ in their
                // units.
                item.valueAccessor() = Value(end);
                // Kept aside by key, because the read fills the same settings object again.
                written[jsonKeyOfItem(item)] = end;
            });
            writeProjectFiles();
            const auto record = readProjectFiles();
            ASSERT_EQ(record, nullptr) << describe(record);
            forEachSettingsNumber(settings, [&](const auto& item) {
                EXPECT_DOUBLE_EQ(item.get().value(), written[jsonKeyOfItem(item)]) << jsonKeyOfItem(item);
            });
        }
}

namespace
{
// The sample-rate member of a master file's "fmt " chunk, put to the given rate.
void putWaveHeaderRate(const juce::File& wave, std::uint32_t rate)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE(wave.loadFileAsData(bytes));
    const auto* data = static_cast<const char*>(bytes.getData());
    // Built with an explicit length, since a wave file holds zero bytes that would end the text
    // early.
    const std::string text(data, bytes.getSize());
    const auto fmt = text.find("fmt ");
    ASSERT_NE(fmt, std::string::npos);
    // In a RIFF file the chunk's name and size take 8 bytes and the format tag and channel count 4
    // more, so the rate starts 12 bytes after the name. It is stored lowest byte first: a rate of
    // 1 becomes 01 00 00 00. The other header members keep their values.
    for (int index = 0; index < 4; ++index)
        bytes[fmt + 12 + static_cast<std::size_t>(index)] = static_cast<char>((rate >> (8 * index)) & 0xFF);
    ASSERT_TRUE(wave.replaceWithData(bytes.getData(), bytes.getSize()));
}

// Replaces the value of the first member with this key. The new value is put in as JSON text, so a
// string has to bring its own quotes; a text without the key comes back unchanged.
std::string withMember(const std::string& text, const std::string& key, const std::string& value)
{
    const std::regex member("\"" + key + "\": [^,\\n}]+");
    return std::regex_replace(text, member, "\"" + key + "\": " + value, std::regex_constants::format_first_only);
}
} // namespace

// Bundles that differ from one Quorvin wrote in how their parts agree: each is refused at open naming the
// bundle and the part, or opens with the side's count taken from its tracks, processes, gives the cut sheet of its
// audio and is saved back to a bundle that opens again the same.
TEST_F(ProjectDocumentValueTest, BundlesWhosePartsDisagreeAreRefusedNamingThePartOrOpenProcessAndSaveBack)
{
    const auto trackPart = VX::FileHandling::VxBundlePartName::ofTrack("A", "Noise").toStdString();
    // The master files are unpacked as the sides are read: a changed master is put into the bundle itself, which
    // each case starts from as Quorvin wrote it.
    const auto original = m_root.getChildFile("Original.quorvin");
    ASSERT_TRUE(m_bundle.copyFileTo(original));
    const auto changeMaster = [this](std::function<void(const juce::File&)> change) {
        // The action is run later, from the case table, so it holds its own copy of the change.
        return [this, change] {
            const auto folder = m_root.getChildFile("changed-bundle");
            folder.deleteRecursively();
            ASSERT_TRUE(juce::ZipFile(m_bundle).uncompressTo(folder).wasOk());
            const auto masters = folder.findChildFiles(juce::File::findFiles, false, "*.wav");
            ASSERT_EQ(masters.size(), 1);
            change(masters[0]);
            // The bundle is rebuilt flat: each file goes back under its bare name, without a
            // folder, and uncompressed.
            juce::ZipFile::Builder builder;
            for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
                builder.addFile(file, 0, file.getFileName());
            {
                // JUCE's file stream appends to a file that exists, so the old bundle is deleted
                // first. The enclosing block ends the stream's life and thereby closes the file
                // before the bundle is unpacked.
                ASSERT_TRUE(m_bundle.deleteFile());
                juce::FileOutputStream stream(m_bundle);
                ASSERT_TRUE(stream.openedOk());
                ASSERT_TRUE(builder.writeToStream(stream, nullptr));
            }
            folder.deleteRecursively();
            unpackBundle();
        };
    };
    const auto changeEntry = [this](const char* name, const std::string& key, const std::string& value) {
        return [this, name, key, value] { writeText(entry(name), withMember(textOf(entry(name)), key, value)); };
    };
    // The read project's sides, as many as asked, written by the file handler as Quorvin writes any project.
    const auto writeSides = [this](int count) {
        // Grows the project by copies of its first side, whose tracks name the same master file.
        // The documents are then written from the project instead of being edited as text.
        return [this, count] {
            ASSERT_EQ(readProjectFiles(), nullptr);
            auto& sides = m_handler->m_project.getSides();
            while (static_cast<int>(sides.size()) < count)
                sides.push_back(sides.front());
            writeProjectFiles();
        };
    };
    struct Case
    {
        const char* what;
        std::function<void()> change;
        std::string refusedPart; // empty: opens
        const char* reason;
    };
    // A count that disagrees with the tracks is put right and opens. A rate of 48 or 192 kHz is
    // valid by itself and shows as wrong only against the master, so the track is named; -1 is
    // refused in metadata.json itself. Four sides still open, five do not.
    const Case cases[] = {
        {"count one above the tracks", changeEntry("data.json", "AudioSampleCount", "44101"), "", ""},
        {"count of 3e8", changeEntry("data.json", "AudioSampleCount", "300000000"), "", ""},
        {"count near the int's end", changeEntry("data.json", "AudioSampleCount", "2147483646"), "", ""},
        {"count below the tracks", changeEntry("data.json", "AudioSampleCount", "0"), "", ""},
        {"metadata at 48 kHz", changeEntry("metadata.json", "SampleRate", "48000.0"), trackPart, "sample rate"},
        {"metadata at 192 kHz", changeEntry("metadata.json", "SampleRate", "192000.0"), trackPart, "sample rate"},
        {"master at 48 kHz",
         changeMaster([](const juce::File& master) { AudioTestFiles::makeNoise(master, 48000, 2, 16, 44100); }),
         trackPart, "sample rate"},
        {"master header of 1 Hz", changeMaster([](const juce::File& master) { putWaveHeaderRate(master, 1); }),
         trackPart, "sample rate"},
        {"tracks without a rate", changeEntry("metadata.json", "SampleRate", "-1"), "metadata.json", "\"SampleRate\""},
        {"pitch computer without a layout", changeEntry("settings.json", "PitchComputer", "\"ComingSoon\""),
         "settings.json", "\"PitchComputer\""},
        {"lathe of another pitch computer", changeEntry("settings.json", "LatheModel", "\"VMS70\""), "settings.json",
         "\"LatheModel\""},
        {"the VMS70 with its own computer",
         [&] {
             // Both changes are needed: the lathe alone is refused in the case before. Each one
             // reads the file anew, so the second keeps what the first has written.
             changeEntry("settings.json", "LatheModel", "\"VMS70\"")();
             changeEntry("settings.json", "PitchComputer", "\"Pitch18\"")();
         },
         "", ""},
        {"four sides", writeSides(4), "", ""},
        {"five sides", writeSides(5), "data.json", "more sides than 4"},
        {"fifty sides", writeSides(50), "data.json", "more sides than 4"},
    };

    const auto saved = m_root.getChildFile("Saved.quorvin");
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        // The order counts: some changes edit the bundle and unpack it themselves, others edit the
        // unpacked entries, so a whole bundle and a fresh folder must be there first.
        ASSERT_TRUE(original.copyFileTo(m_bundle));
        unpackBundle();
        testCase.change();
        // A change that adds sides has read the project already; those sides must not be left over
        // for the read under test.
        m_handler->m_project.clear();
        const auto record = readProjectFiles();
        if (!testCase.refusedPart.empty())
        {
            EXPECT_EQ(codeOf(record), documentValueFileCorrupt) << describe(record);
            EXPECT_EQ(valueOf(record), m_bundle.getFullPathName().toStdString() + " (" + testCase.refusedPart + ")");
            if (record != nullptr)
                EXPECT_THAT(record->getAdditionalText(), testing::HasSubstr(testCase.reason));
            continue;
        }
        ASSERT_EQ(record, nullptr) << describe(record);
        const auto expectCountsOfTracks = [this] {
            for (const auto& side : m_handler->m_project.getSides())
            {
                int tracksSamples = 0;
                for (const auto& track : side.getTracks())
                    tracksSamples += track.getSampleCount();
                // The stored count must follow from the tracks: an edited 44101 has to open as
                // 44100, the samples of the one track.
                EXPECT_EQ(side.getMetadata().m_audio_sample_count.get(), tracksSamples);
            }
        };
        expectCountsOfTracks();
        const auto processing = processGroove();
        EXPECT_EQ(processing, nullptr) << describe(processing);
        const VX::FileHandling::VxCutSheetWriter cutSheet(
            true, true, {m_handler->m_project, m_handler->m_settings, m_handler->m_application_settings.m_general});
        // 300000000 samples at 44100 per second last a little over 113 minutes. A list that took a
        // length from that damaged count would show it.
        EXPECT_THAT(cutSheet.generateTracksList().toStdString(), testing::Not(testing::HasSubstr("113:")));

        writeProjectFiles();
        files().saveProjectBundle(saved, nullptr);
        // Empties the folder that was just packed, so that the reopened project comes from the new
        // bundle and not from files left behind.
        files().resetWorkingDirectory();
        ASSERT_EQ(raisedBy([&] { files().unzipProjectBundle(saved); }), nullptr);
        m_handler->m_project.clear();
        const auto reopened = readProjectFiles();
        ASSERT_EQ(reopened, nullptr) << describe(reopened);
        expectCountsOfTracks();
    }
}

// A preset whose lathe and pitch computer have no groove layout is set aside as damaged; one of a pair the layout
// supports loads.
TEST_F(ProjectDocumentValueTest, APresetOfALatheAndPitchComputerWithoutALayoutIsSetAside)
{
    using VX::Preset::VxPresetItem;
    VxPresetItem item("Pair");
    item.getSettings().assign(m_handler->m_settings, VX::Data::SettingsChangeOrigin::Unknown);
    std::ostringstream written;
    VX::Preset::VxPresetDocument::write(written, item);
    const auto file = m_root.getChildFile("pair.preset");
    struct Case
    {
        // The JSON quotes are part of the text, as withMember puts it in unchanged.
        const char* lathe;
        const char* computer;
        bool loads;
    };
    // The pair decides, not the lathe alone: VMS70 loads with Pitch18 but not with VMS80, and
    // VMS80 loads with its namesake but not with ComingSoon.
    const Case cases[] = {{"\"VMS80\"", "\"ComingSoon\"", false},
                          {"\"VMS70\"", "\"VMS80\"", false},
                          {"\"ComingSoon\"", "\"ComingSoon\"", false},
                          {"\"VMS70\"", "\"Pitch18\"", true},
                          {"\"VMS80\"", "\"VMS80\"", true}};
    for (const auto& [lathe, computer, loads] : cases)
    {
        SCOPED_TRACE(std::string(lathe) + " " + computer);
        writeText(file, withMember(withMember(written.str(), "LatheModel", lathe), "PitchComputer", computer));
        std::shared_ptr<VxPresetItem> loaded;
        const auto status = VX::Preset::VxPresetSerializer().loadUserPreset(file, loaded);
        EXPECT_EQ(status == VX::Preset::FileStatus::Success, loads);
        EXPECT_EQ(loaded != nullptr, loads);
    }
}

// Every pair of the lathes and pitch computers this release knows, offers or does not know, as a project's settings
// and as a preset: a name the item does not take falls back to a pair the layout supports, which the log names; a
// pair of two names the items take opens only where the layout supports it.
TEST_F(ProjectDocumentValueTest, EveryPairOfKnownAndUnknownLathesAndPitchComputersOpensWithAPairTheLayoutSupports)
{
    using VX::Data::VxLatheModel;
    using VX::Data::VxPitchComputer;
    using Pair = std::pair<VxLatheModel, VxPitchComputer>;
    // The two pairs that have a layout; each case that opens ends in one of them.
    const Pair vms80{VxLatheModel::VMS80, VxPitchComputer::VMS80};
    const Pair vms70{VxLatheModel::VMS70, VxPitchComputer::Pitch18};
    struct Case
    {
        const char* lathe;
        const char* computer;
        std::optional<Pair> opened; // none: refused, or set aside
        // What the log names for a stored name the item does not take.
        const char* logged;
    };
    // Pieces of the log text for the two ways of falling back. A lathe name the item does not take
    // drops the stored pair and leaves VMS80 with VMS80, even right after cases that opened with
    // VMS70. A computer name it does not take is replaced by the computer that belongs to the
    // stored lathe.
    const char* const keptPair = "LatheModel and PitchComputer keep their values, VMS80 and VMS80";
    const char* const vms80Own = "PitchComputer takes the one of the lathe VMS80, VMS80";
    const char* const vms70Own = "PitchComputer takes the one of the lathe VMS70, Pitch18";
    // Five lathes by eight computers make 40 pairs. ComingSoon is a name both items take, so it
    // does not fall back but is refused for lack of a layout: with each computer when it is the
    // lathe, and with either VMS lathe when it is the computer. Beside a lathe name that is not
    // taken, the computer's name no longer matters.
    const Case cases[] = {
        {"VMS80", "VMS80", vms80, nullptr},
        {"VMS80", "Pitch18", std::nullopt, nullptr},
        {"VMS80", "VMS70", vms80, vms80Own},
        {"VMS80", "Zuma", vms80, vms80Own},
        {"VMS80", "DJR", vms80, vms80Own},
        {"VMS80", "Kestrane", vms80, vms80Own},
        {"VMS80", "ComingSoon", std::nullopt, nullptr},
        {"VMS80", "Computer9", vms80, vms80Own},
        {"VMS70", "VMS80", std::nullopt, nullptr},
        {"VMS70", "Pitch18", vms70, nullptr},
        {"VMS70", "VMS70", vms70, vms70Own},
        {"VMS70", "Zuma", vms70, vms70Own},
        {"VMS70", "DJR", vms70, vms70Own},
        {"VMS70", "Kestrane", vms70, vms70Own},
        {"VMS70", "ComingSoon", std::nullopt, nullptr},
        {"VMS70", "Computer9", vms70, vms70Own},
        {"Kestrane", "VMS80", vms80, keptPair},
        {"Kestrane", "Pitch18", vms80, keptPair},
        {"Kestrane", "VMS70", vms80, keptPair},
        {"Kestrane", "Zuma", vms80, keptPair},
        {"Kestrane", "DJR", vms80, keptPair},
        {"Kestrane", "Kestrane", vms80, keptPair},
        {"Kestrane", "ComingSoon", vms80, keptPair},
        {"Kestrane", "Computer9", vms80, keptPair},
        {"ComingSoon", "VMS80", std::nullopt, nullptr},
        {"ComingSoon", "Pitch18", std::nullopt, nullptr},
        {"ComingSoon", "VMS70", std::nullopt, nullptr},
        {"ComingSoon", "Zuma", std::nullopt, nullptr},
        {"ComingSoon", "DJR", std::nullopt, nullptr},
        {"ComingSoon", "Kestrane", std::nullopt, nullptr},
        {"ComingSoon", "ComingSoon", std::nullopt, nullptr},
        {"ComingSoon", "Computer9", std::nullopt, nullptr},
        {"Lathe9", "VMS80", vms80, keptPair},
        {"Lathe9", "Pitch18", vms80, keptPair},
        {"Lathe9", "VMS70", vms80, keptPair},
        {"Lathe9", "Zuma", vms80, keptPair},
        {"Lathe9", "DJR", vms80, keptPair},
        {"Lathe9", "Kestrane", vms80, keptPair},
        {"Lathe9", "ComingSoon", vms80, keptPair},
        {"Lathe9", "Computer9", vms80, keptPair},
    };

    using VX::Preset::VxPresetItem;
    VxPresetItem item("Pair");
    item.getSettings().assign(m_handler->m_settings, VX::Data::SettingsChangeOrigin::Unknown);
    std::ostringstream written;
    VX::Preset::VxPresetDocument::write(written, item);
    const auto presetFile = m_root.getChildFile("pair.preset");
    unpackBundle();
    // Read before the first case; each pair is put into this text, so no case builds on another.
    const auto settingsText = textOf(entry("settings.json"));
    const auto withPair = [](const std::string& text, const Case& testCase) {
        return withMember(withMember(text, "LatheModel", std::string("\"") + testCase.lathe + "\""), "PitchComputer",
                          std::string("\"") + testCase.computer + "\"");
    };
    const auto pairOf = [](const VX::Data::VxProjectSettings& settings) {
        return Pair{settings.m_layout.m_lathe.m_lathe_model.get(), settings.m_layout.m_lathe.m_pitch_computer.get()};
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.lathe) + " " + testCase.computer);
        unpackBundleWith("settings.json", withPair(settingsText, testCase));
        m_log.clear();
        const auto record = readProjectFiles();
        if (testCase.opened)
        {
            ASSERT_EQ(record, nullptr) << describe(record);
            EXPECT_EQ(pairOf(m_handler->m_settings), *testCase.opened);
        }
        else
        {
            EXPECT_EQ(codeOf(record), documentValueFileCorrupt) << describe(record);
            if (record != nullptr)
                EXPECT_THAT(record->getAdditionalText(), testing::HasSubstr("has no groove layout"));
        }
        // The log has to quote the stored name that was not taken: the lathe's when the pair was
        // kept, otherwise the computer's. Wrapping the expected text in a string makes the
        // comparison one of characters instead of addresses.
        if (testCase.logged != nullptr)
        {
            EXPECT_TRUE(m_log.contains(testCase.logged));
            EXPECT_TRUE(m_log.contains(std::string("\"") + (std::string(testCase.logged) == keptPair
                                                                 ? testCase.lathe
                                                                 : testCase.computer)
                                       + "\""));
        }

        // The preset gets the same pair and must come to the same end, with a status in place of
        // the error.
        writeText(presetFile, withPair(written.str(), testCase));
        std::shared_ptr<VxPresetItem> loaded;
        const auto status = VX::Preset::VxPresetSerializer().loadUserPreset(presetFile, loaded);
        EXPECT_EQ(status == VX::Preset::FileStatus::Success, testCase.opened.has_value());
        // The null check keeps a failed load from being dereferenced; the expectation below
        // reports it.
        if (testCase.opened && loaded != nullptr)
            EXPECT_EQ(pairOf(loaded->getSettings()), *testCase.opened);
        EXPECT_EQ(loaded != nullptr, testCase.opened.has_value());
    }
}
