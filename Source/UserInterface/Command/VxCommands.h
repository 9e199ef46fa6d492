#pragma once

#include "UserInterface/Command/ICommand.h"
#include "UserInterface/Command/VxCommand.h"
#include "UserInterface/Command/VxCommandIdentifier.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace juce
{
class Component;
} // namespace juce

namespace VX::Main
{
class MainComponent;
} // namespace VX::Main
class VxIAudioController;

namespace VX::UI
{
class VxIDialogs;
class VxRecordSection;
class VxScopeSection;
class VxTracksSection;
class VxWaveformSection;

using VxCommandMap = std::map<VxCommandIdentifier, std::shared_ptr<ICommand>>;

// Builds the command table once: every production command with its display name, default key and action.
// The actions read the targets stored here only when they run.
class VxCommands
{
public:
    explicit VxCommands(VxCommandMap& commandMap);

    // Stores the main component, takes the dialogs and the audio controller from the registry, builds the table.
    void initialise(Main::MainComponent& mainComponent);
    // Registers the production commands 1 to 66; a table of another size is reported, not repaired. With
    // developer access it adds the developer's commands: the test dialog (Ctrl+Alt+T), stopping a test run
    // (Ctrl+Alt+S) and the filter test dialog (Ctrl+Alt+F).
    void setupCommands();

    // Developer access is on while the environment variable holds "1".
    static constexpr const char* developerAccessVariable = "QUORVIN_DEVELOPER";
    static bool isDeveloperAccessOn();

    // A member function of a stored target (for example &VxCommands::m_main_component), called with the
    // bound arguments. The target pointer is read when the command runs; a null target runs nothing.
    template <typename Target, typename... Params, typename... Args>
    void addCommand(VxCommandIdentifier id, std::uint64_t key, Target* VxCommands::*target,
                    void (Target::*action)(Params...), Args... args)
    {
        insertCommand(id, key, [this, target, action, args...] {
            if (auto* object = this->*target)
                (object->*action)(args...);
        });
    }

    // A function object, usually a lambda that captures this builder.
    void addCommand(VxCommandIdentifier id, std::uint64_t key, std::function<void()> action);

    // The key the table gives a production command; 0 for none.
    static std::uint64_t getDefaultKey(VxCommandIdentifier id);

    // Binds commands to the main component, which this layer cannot see, and stores the main component's
    // sections and its component view: runs first in setupCommands, so the commands it adds keep their
    // actions. Answers the binder it replaces, so that it can be put back.
    using Binder = std::function<void(VxCommands&)>;
    static Binder installMainComponentBinder(Binder binder);

    Main::MainComponent* m_main_component = nullptr;
    VxIDialogs* m_dialogs = nullptr;
    VxIAudioController* m_audio_controller = nullptr;
    VxRecordSection* m_record_section = nullptr;
    // The main component as the component most dialogs are centred on, and its sections.
    juce::Component* m_main_component_view = nullptr;
    VxTracksSection* m_tracks_section = nullptr;
    VxScopeSection* m_scope_section = nullptr;
    VxWaveformSection* m_waveform_section = nullptr;

private:
    void bindSectionCommands();
    void bindAudioControllerCommands();
    void bindDialogCommands();
    void bindDeveloperCommands();
    // A dialog command: the launcher's operation with the component it is centred on, both read when it runs.
    void addDialogCommand(VxCommandIdentifier id, void (VxIDialogs::*show)(juce::Component*), bool overRecordSection);

    // An id already in the table keeps its command; the new one is dropped.
    void insertCommand(VxCommandIdentifier id, std::uint64_t key, std::function<void()> action);

    VxCommandMap& m_command_map;
};
} // namespace VX::UI
