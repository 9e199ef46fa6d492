#pragma once

#include "Components/Presets/VxIPresetHandler.h"
#include "Components/Presets/detail/VxPresetFileHandler.h"
#include "Components/Presets/detail/VxPresetItem.h"
#include "Components/Presets/detail/VxPresetItemContainer.h"
#include "Components/Presets/detail/VxPresetResult.h"
#include "Components/ProjectData/Typewrapper/VxProjectDataChangeNotificationClient.h"
#include "Infrastructure/Messaging/Payloads/PresetsChangedType.h"
#include "Infrastructure/StateMachine/VxIStateMachineListener.h"
#include "Util/EnumFlags.h"
#include "Utilities/VxUuid.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::Preset
{
// The preset service: owns the preset items and the preset files, loads the factory presets and then the
// user presets at Initializing, hands out sorted lists and keeps the process-wide preset cache following the
// project settings, so that every preset shows whether the project still matches it.
// Change notifications reach it on any thread that changes project data; state entries on the message thread.
class VxPresetHandler : public VxIPresetHandler,
                        public Data::VxProjectDataChangeNotificationClient<VxPresetHandler>,
                        public StateMachine::VxIStateMachineListener
{
public:
    using ItemPtr = std::shared_ptr<VxPresetItem>;
    using ChangedFlags = Ostrel::Lib::Util::EnumFlags<PresetsChangedType>;

    // Needs the configuration, the change-notification dispatcher and the state machine. Makes the
    // process-wide preset cache; loads nothing.
    VxPresetHandler();
    // With other factory texts than the embedded ones.
    explicit VxPresetHandler(std::vector<juce::String> factory_texts);
    ~VxPresetHandler() override;
    VxPresetHandler(const VxPresetHandler&) = delete;
    VxPresetHandler& operator=(const VxPresetHandler&) = delete;

    void setRunLevel(RunLevel run_level) override;
    // No more user presets than configuration item 6 allows: one more raises MaxPresetLimitReached before
    // anything is made. A new preset whose file cannot be saved is taken out again.
    Result addPreset(PresetType preset_type, std::string preset_name,
                     std::shared_ptr<VxPreset>& new_preset_ptr) override;
    Result duplicatePreset(std::shared_ptr<VxPreset> preset_to_duplicate_ptr,
                           std::shared_ptr<VxPreset>& duplicated_preset_ptr) override;
    Result deletePreset(std::shared_ptr<VxPreset> preset_ptr) override;
    // Kinds 0 and 2 copy name and description into the preset's own record; the caller keeps its copy.
    Result modifyPreset(std::shared_ptr<VxPreset> preset_ptr, std::int32_t modification_kind) override;
    Result setDefaultPreset(std::shared_ptr<VxPreset> preset_ptr) override;
    Result changePosition(const Util::VxUuid& preset_id, std::int32_t direction, std::int32_t steps) override;
    PresetVector getPresets(PresetType preset_type) override;
    Result applyPreset(const Util::VxUuid& preset_id) override;
    // Without any factory preset to fall back on, answers PresetNotFound without raising, so that a new
    // project takes the default settings.
    Result applyDefaultPreset() override;

    void projectDataItemChanged(std::shared_ptr<Data::VxNotificationData> data) override;
    Data::VxNotificationProfile getNotificationProfile() override;

    void StateEntry(StateId state, EventPtr event) override;
    void StateExit(StateId state, EventPtr event) override;

private:
    friend class VxPresetHandlerTestAccess;

    void startFollowingTheProject();
    // The name of the preset followed by " Copy", numbered from 2 on while a preset has that name: two presets of
    // one name would leave it to chance which one a later save under that name replaces.
    std::string freeCopyName(const std::string& name);
    void loadPresets();
    void loadPresets(PresetType preset_type);
    void logPresets(PresetType preset_type);
    // Over the maximum: the first count by position index, then by file name, and a line that says so.
    static void keepFirstUserPresets(VxPresetFileHandler::ItemVector& items, std::size_t count);
    // Announces the flags together with the pending ones; nothing when there is no flag at all.
    void postPresetsChanged(ChangedFlags flags, const Util::VxUuid& preset_id);
    // A change that the next announcement carries.
    void addPendingChange(ChangedFlags flags);
    Result addPresetItem(ItemPtr preset_item_to_add);
    Result savePresetToDisk(ItemPtr preset_item_ptr);
    Result deletePresetFromDisk(ItemPtr preset_item_ptr);
    // Raises MaxPresetLimitReached when the user presets already number the maximum.
    void checkRoomForUserPreset();
    // Saves a preset just added; when that fails, takes it out of the container again and raises the error.
    void saveNewPresetToDisk(const ItemPtr& preset_item_ptr);
    // The settings flag: announced as a dialog's change when true, as read settings when false.
    Result applyPreset(const Util::VxUuid& preset_id, bool notify);
    // Names the preset in the project metadata, without announcing it.
    // A preset named by the user's choice is announced as a change of the project; the default preset of a new
    // project is part of making it and is not.
    void updateProjectMetaData(const ItemPtr& preset_item_ptr, bool announce);
    // The first factory preset by position; empty when there is none.
    std::shared_ptr<VxPreset> firstFactoryPreset();

    VxPresetItemContainer m_preset_item_container;
    VxPresetFileHandler m_preset_file_handler;
    std::int32_t m_max_user_presets;
    std::atomic<std::uint32_t> m_pending_changes{0};
};
} // namespace VX::Preset
