/*
 * Fills the command map with one entry for each production command, and with a few developer
 * commands when these are switched on. setupCommands lets the installed binder add its commands
 * first, then the section, audio controller and dialog groups, and at last gives every table id
 * still absent an empty action; since insertCommand keeps the first entry for an id, this order
 * decides which action wins. Default keys come from one table, which also serves as the list of
 * ids to fill. Actions bound to a target capture this builder and read its pointers as they run,
 * so it must outlive them.
 */
#include "UserInterface/Command/VxCommands.h"

#include "Components/TextTranslationHandler/VxTextTranslation.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Components/AudioController/VxIAudioController.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "UserInterface/Dialogs/VxIDialogs.h"
#include "UserInterface/Sections/Record/VxRecordSection.h"
#include "UserInterface/Sections/Scope/VxScopeSection.h"
#include "UserInterface/Sections/Tracks/VxTracksSection.h"
#include "UserInterface/Sections/Waveform/VxWaveformSection.h"
#include "Utilities/VxAssertUtils.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace VX::UI
{
namespace
{
struct CommandKeyRow
{
    VxCommandIdentifier id;
    // 0 where the command has no default key.
    std::uint64_t key;
};

// The default key of every production command, in id order. JUCE's special key codes are only known at
// run time on this platform, so the rows are built on demand.
std::vector<CommandKeyRow> productionCommandKeys()
{
    using juce::KeyPress;
    constexpr auto shift = CommandKeyShift;
    constexpr auto ctrl = CommandKeyCtrl;
    constexpr auto alt = CommandKeyAlt;
    const auto key = [](int code, std::uint32_t modifiers = 0) { return makeCommandKey(code, modifiers); };
    // Modifiers choose the arrow steps: Left and Right move 1000 ms alone, 100 ms with Shift, 10
    // ms with Ctrl and 1 ms with both, while Up and Down move 10 samples alone, 1 with Shift and
    // one revolution with Alt. A letter may serve several rows as long as the modifiers differ: G,
    // Ctrl+G and Ctrl+Shift+G are three commands. The rows also tell setupCommands which commands
    // must exist, so an id without a key still needs a row, with 0.
    return {
        {ApplicationQuit, key(KeyPress::F4Key, alt)},
        {ProjectNew, key('n', ctrl)},
        {ProjectOpen, key('o', ctrl)},
        {ProjectSave, key('s', ctrl)},
        {ProjectSaveAs, key('s', ctrl | shift)},
        {ProjectExport, key('e', ctrl)},
        {ProjectInfo, key('i', ctrl)},
        {ProjectGenerate, key('g', ctrl)},
        {ProjectClear, key('g', ctrl | shift)},
        {TracklistAddSide, 0},
        {TracklistAddTracks, key('t', ctrl)},
        {TracklistDeleteItems, key(KeyPress::deleteKey, ctrl)},
        {TracklistEditTitle, 0},
        {TracklistShowEffects, key('f', ctrl)},
        {TracklistSelectAllTracks, key('a', ctrl)},
        {PresetLoad, 0},
        {PresetSave, 0},
        {PresetDelete, 0},
        {PresetEdit, key('m', ctrl)},
        {ShowLayoutSettings, key('l', ctrl)},
        {ShowAnalysisSettings, key('k', ctrl)},
        {ShowApplicationSettings, key('p', ctrl)},
        {ShowGrooveStatistics, 0},
        {TransportTogglePlayback, key(KeyPress::spaceKey)},
        {TransportReturnToLastPlayPosition, key(KeyPress::returnKey)},
        {TransportSkipToNextTrack, key(KeyPress::rightKey, alt)},
        {TransportSkipToPreviousTrack, key(KeyPress::leftKey, alt)},
        {TransportSkipToTimestamp, key('j', ctrl)},
        {TransportForward, 0},
        {TransportForward1smpl, key(KeyPress::upKey, shift)},
        {TransportForward10smpl, key(KeyPress::upKey)},
        {TransportForwardOneRevolution, key(KeyPress::upKey, alt)},
        {TransportForward1ms, key(KeyPress::rightKey, ctrl | shift)},
        {TransportForward10ms, key(KeyPress::rightKey, ctrl)},
        {TransportForward100ms, key(KeyPress::rightKey, shift)},
        {TransportForward1000ms, key(KeyPress::rightKey)},
        {TransportRewind, 0},
        {TransportRewind1smpl, key(KeyPress::downKey, shift)},
        {TransportRewind10smpl, key(KeyPress::downKey)},
        {TransportRewindOneRevolution, key(KeyPress::downKey, alt)},
        {TransportRewind1ms, key(KeyPress::leftKey, ctrl | shift)},
        {TransportRewind10ms, key(KeyPress::leftKey, ctrl)},
        {TransportRewind100ms, key(KeyPress::leftKey, shift)},
        {TransportRewind1000ms, key(KeyPress::leftKey)},
        {TransportPlayDigitalMaster, key('d')},
        {TransportPlayAnalogPreview, key('a')},
        {WaveformZoomIn, key('+', ctrl)},
        {WaveformZoomOut, key('-', ctrl)},
        {WaveformZoomFull, key('\\')},
        {AnalysisShowGrooveWidth, key('2')},
        {AnalysisShowGrooveDepth, key('3')},
        {AnalysisShowLand, key('4')},
        {AnalysisShowStylusVelocity, key('1')},
        {AnalysisShowGrooveView, key('g')},
        {AnalysisShowScopeView, key('m')},
        {AnalysisToggleScopeZoom, key('z')},
        {AnalysisToggleScopeRuler, key('r')},
        {AnalysisCenterScopeRuler, key('c')},
        {AnalysisToggleScopeDetails, key('v')},
        {AnalysisToggleScopeLegend, key('l')},
        {HelpShowHelp, key(KeyPress::F1Key)},
        {HelpContactSupport, 0},
        {HelpFeedback, 0},
        {HelpWhatsNew, 0},
        {HelpAbout, 0},
        {HelpShowAcknowledgements, 0},
    };
}

// The developer's commands have keys of their own, outside the production table.
constexpr std::uint64_t developerCommandKey(char key)
{
    // These ids have no row in the table, so getDefaultKey would answer 0 for them. No table row
    // uses Ctrl and Alt together, which keeps Ctrl+Alt+S apart from the Ctrl+S of ProjectSave.
    return makeCommandKey(key, CommandKeyCtrl | CommandKeyAlt);
}

// One binder for the whole process, shared by every VxCommands and empty at first. As a function's
// static it is made at the first call, so it is ready even for a static initialiser elsewhere.
VxCommands::Binder& mainComponentBinder()
{
    static VxCommands::Binder binder;
    return binder;
}
} // namespace

std::uint64_t VxCommands::getDefaultKey(VxCommandIdentifier id)
{
    // Each call builds the table anew and walks it until the id matches. The answer 0 means either
    // a row without a key or an id that has no row.
    for (const auto& row : productionCommandKeys())
        if (row.id == id)
            return row.key;
    return 0;
}

VxCommands::Binder VxCommands::installMainComponentBinder(Binder binder)
{
    // Takes effect at the next setupCommands; commands already in a map stay as they are. An empty
    // binder removes the present one.
    return std::exchange(mainComponentBinder(), std::move(binder));
}

// Only a reference is kept: the map belongs to the caller and must stay alive while this object
// uses it.
VxCommands::VxCommands(VxCommandMap& commandMap) : m_command_map(commandMap) {}

void VxCommands::initialise(Main::MainComponent& mainComponent)
{
    // Set before setupCommands, because the binder called there receives this object and may need
    // the main component.
    m_main_component = &mainComponent;
    m_dialogs = InterfaceManager::getTypedInterface<VxIDialogs>();
    m_audio_controller = InterfaceManager::getTypedInterface<VxIAudioController>();
    setupCommands();
}

void VxCommands::setupCommands()
{
    // Calling an empty std::function throws, hence the test.
    if (const auto& binder = mainComponentBinder())
        binder(*this);
    // These three groups bind different ids, so their order among themselves is free, but all must
    // come before the loop below: an empty action inserted first would make insertCommand drop the
    // real one.
    bindSectionCommands();
    bindAudioControllerCommands();
    bindDialogCommands();
    // Without a main component binder (a table built for a test) its commands exist and run nothing.
    for (const auto& row : productionCommandKeys())
        addCommand(row.id, row.key, [] {});
    // Needs a map that was empty at the start and a binder that added no id outside the table; the
    // loop has then filled every gap, and repeated ids were dropped.
    VX_ASSERT(static_cast<int>(m_command_map.size()) == num_production_items);
    // The developer's commands come after the check of the production table.
    if (isDeveloperAccessOn())
        bindDeveloperCommands();
}

bool VxCommands::isDeveloperAccessOn()
{
    const char* value = std::getenv(developerAccessVariable);
    // Only the exact text "1" counts; "true" or "01" leaves access off. The null test comes first
    // because a string_view must not be built from a null pointer.
    return value != nullptr && std::string_view(value) == "1";
}

void VxCommands::bindDeveloperCommands()
{
    addCommand(TestStartTestDialog, developerCommandKey('t'), [this] {
        if (m_dialogs != nullptr)
            m_dialogs->showTestDialog(m_main_component_view);
    });
    // Posts a message instead of calling a target, so this action captures nothing and needs no
    // null check.
    addCommand(TestStopTest, developerCommandKey('s'), [] {
        VxMessageHandler::postMessageAsync(VxMessageHandler::createMessage<VxMessageStopTest>());
    });
    addCommand(TestEffectDialog, developerCommandKey('f'), [this] {
        if (m_dialogs != nullptr)
            m_dialogs->showEffectsDialogTest();
    });
}

void VxCommands::bindSectionCommands()
{
    // Passes a pointer to the member m_tracks_section, not its value, so a command can be bound
    // while the section is still null and works once it is set.
    const auto tracks = [this](VxCommandIdentifier id, void (VxTracksSection::*action)()) {
        addCommand(id, getDefaultKey(id), &VxCommands::m_tracks_section, action);
    };
    tracks(TracklistAddSide, &VxTracksSection::handleCommandAddSide);
    tracks(TracklistAddTracks, &VxTracksSection::handleCommandAddTracks);
    tracks(TracklistDeleteItems, &VxTracksSection::handleCommandDeleteItems);
    tracks(TracklistEditTitle, &VxTracksSection::handleCommandEditTitle);
    tracks(TracklistShowEffects, &VxTracksSection::handleCommandShowEffects);
    tracks(TracklistSelectAllTracks, &VxTracksSection::handleCommandSelectAllTracks);

    // Both flags are copied into the action and reach zoomStep in this order; the full view passes
    // true for both.
    const auto zoom = [this](VxCommandIdentifier id, bool zoomIn, bool fullView) {
        addCommand(id, getDefaultKey(id), &VxCommands::m_waveform_section, &VxWaveformSection::zoomStep, zoomIn,
                   fullView);
    };
    zoom(WaveformZoomIn, true, false);
    zoom(WaveformZoomOut, false, false);
    zoom(WaveformZoomFull, true, true);

    const auto scope = [this](VxCommandIdentifier id, void (VxScopeSection::*action)()) {
        addCommand(id, getDefaultKey(id), &VxCommands::m_scope_section, action);
    };
    scope(AnalysisToggleScopeZoom, &VxScopeSection::handleCommandAnalysisToggleScopeZoom);
    scope(AnalysisToggleScopeRuler, &VxScopeSection::handleCommandAnalysisToggleScopeRuler);
    scope(AnalysisCenterScopeRuler, &VxScopeSection::handleCommandAnalysisCenterScopeRuler);
    scope(AnalysisToggleScopeDetails, &VxScopeSection::handleCommandAnalysisParameterWindow);
    scope(AnalysisToggleScopeLegend, &VxScopeSection::handleCommandAnalysisToggleScopeLegend);
}

void VxCommands::bindAudioControllerCommands()
{
    using Audio = VxIAudioController;
    // The generic parameters let one helper serve operations with different arguments, which are
    // copied into the command. TransportTogglePlayback, TransportSkipToTimestamp,
    // TransportPlayDigitalMaster and TransportPlayAnalogPreview are not bound here: without a
    // binder that adds them they get the empty action.
    const auto bind = [this](VxCommandIdentifier id, auto action, auto... args) {
        addCommand(id, getDefaultKey(id), &VxCommands::m_audio_controller, action, args...);
    };
    bind(TransportReturnToLastPlayPosition, &Audio::returnToLastPlayPosition);
    bind(TransportSkipToNextTrack, &Audio::skipPlayhead, true);
    bind(TransportSkipToPreviousTrack, &Audio::skipPlayhead, false);
    bind(TransportForward, &Audio::stepPlayheadPosition, true);
    bind(TransportRewind, &Audio::stepPlayheadPosition, false);
    // The sign gives the direction: TransportForward10smpl passes 10 and TransportRewind10smpl
    // passes -10.
    for (const auto& [id, samples] : {std::pair{TransportForward1smpl, 1}, std::pair{TransportForward10smpl, 10},
                                      std::pair{TransportRewind1smpl, -1}, std::pair{TransportRewind10smpl, -10}})
        bind(id, &Audio::offsetPlayheadPositionSamples, samples);
    bind(TransportForwardOneRevolution, &Audio::offsetPlayheadPositionRevolutions, 1);
    bind(TransportRewindOneRevolution, &Audio::offsetPlayheadPositionRevolutions, -1);
    // Steps are in seconds, so 10 ms is 0.01. All pairs in the list must have the same type, which
    // is why a whole second is written 1.0: an int there would not compile.
    for (const auto& [id, seconds] :
         {std::pair{TransportForward1ms, 0.001}, std::pair{TransportForward10ms, 0.01},
          std::pair{TransportForward100ms, 0.1}, std::pair{TransportForward1000ms, 1.0},
          std::pair{TransportRewind1ms, -0.001}, std::pair{TransportRewind10ms, -0.01},
          std::pair{TransportRewind100ms, -0.1}, std::pair{TransportRewind1000ms, -1.0}})
        bind(id, &Audio::offsetPlayheadPositionSeconds, seconds);
}

void VxCommands::addDialogCommand(VxCommandIdentifier id, void (VxIDialogs::*show)(juce::Component*),
                                  bool overRecordSection)
{
    addCommand(id, getDefaultKey(id), [this, show, overRecordSection] {
        // A null parent is passed on as it is; only a null launcher makes the command do nothing.
        juce::Component* parent = overRecordSection ? static_cast<juce::Component*>(m_record_section)
                                                     : m_main_component_view;
        if (m_dialogs != nullptr)
            (m_dialogs->*show)(parent);
    });
}

void VxCommands::bindDialogCommands()
{
    constexpr bool overMain = false;
    constexpr bool overRecord = true;
    addDialogCommand(ProjectExport, &VxIDialogs::showExportDialog, overMain);
    addDialogCommand(ProjectInfo, &VxIDialogs::showProjectInfo, overMain);
    // Loading a preset from the command opens the preset manager; deleting one opens the save-preset dialog.
    addDialogCommand(PresetLoad, &VxIDialogs::showPresetDialog, overMain);
    addDialogCommand(PresetSave, &VxIDialogs::showSavePresetDialog, overMain);
    addDialogCommand(PresetDelete, &VxIDialogs::showSavePresetDialog, overMain);
    addDialogCommand(PresetEdit, &VxIDialogs::showPresetDialog, overMain);
    addDialogCommand(ShowLayoutSettings, &VxIDialogs::showLayoutSettings, overMain);
    addDialogCommand(ShowAnalysisSettings, &VxIDialogs::showAnalysisSettings, overRecord);
    addDialogCommand(ShowApplicationSettings, &VxIDialogs::showApplicationSettings, overMain);
    addDialogCommand(ShowGrooveStatistics, &VxIDialogs::showGrooveStatistics, overRecord);
    // showHelp takes a second argument, so it does not fit the member pointer type of
    // addDialogCommand and the null check is written out here.
    addCommand(HelpShowHelp, getDefaultKey(HelpShowHelp), [this] {
        if (m_dialogs != nullptr)
            m_dialogs->showHelp(m_main_component_view, juce::String());
    });
    addDialogCommand(HelpWhatsNew, &VxIDialogs::showWhatsNew, overMain);
    addDialogCommand(HelpAbout, &VxIDialogs::showAbout, overRecord);
    addDialogCommand(HelpShowAcknowledgements, &VxIDialogs::showAcknowledgements, overMain);
}

void VxCommands::addCommand(VxCommandIdentifier id, std::uint64_t key, std::function<void()> action)
{
    // The template overload in the header ends in insertCommand too, so the rule for repeated ids
    // holds for both.
    insertCommand(id, key, std::move(action));
}

void VxCommands::insertCommand(VxCommandIdentifier id, std::uint64_t key, std::function<void()> action)
{
    // For example, bindDialogCommands adds ProjectExport with its dialog, and the empty action
    // that setupCommands offers for the same id later stops here.
    if (m_command_map.count(id) != 0)
        return;
    // The display name is looked up once, as the command is built.
    m_command_map.emplace(id, std::make_shared<VxCommand>(id, Resources::translateEnumValue(id), key, std::move(action)));
}
} // namespace VX::UI
