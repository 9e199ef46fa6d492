/*
 * Drives the preset handler as the application does and watches what it announces. Loading starts
 * when setRunLevel receives Initializing: factory presets first, then the user's files. Later,
 * changes of the settings and the entry into the disc layout state refresh the preset cache and
 * post change messages. These messages travel through the JUCE message loop, so tests collect them
 * with receivedAfterMarker, which runs the loop up to a message of its own. Errors are read as
 * codes from m_announced. The fixture installs resolvers and the state machine before a handler is
 * built, and takes them away after it is gone.
 */
#include "PresetFileTestSupport.h"
#include "PresetHandlerTestSupport.h"
#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "Components/Presets/detail/VxPresetApplyTarget.h"
#include "Components/Presets/detail/VxPresetChangeInfo.h"
#include "Components/Presets/detail/VxPresetHandler.h"
#include "Components/ProjectData/ApplicationSettings/VxApplicationSettings.h"
#include "Components/ProjectData/Typewrapper/VxNotificationChangeInfo.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/Messaging/VxMessageHandler.h"
#include "Infrastructure/Messaging/VxMessageListener.h"
#include "Infrastructure/Messaging/VxMessageTypes.h"
#include "Infrastructure/StateMachine/VxIStateMachine.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/ProjectLockHolder.h"

#include <gmock/gmock.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Quorvin::Test::PresetsChangedReceiver;
using Quorvin::Test::ReceivedChange;
using VX::ErrorHandling::VxError;
using VX::Preset::PresetType;
using VX::Preset::Result;
using VX::Preset::VxPresetApplyTarget;
using VX::Preset::VxPresetHandler;
using VX::Preset::VxPresetHandlerTestAccess;
using StateId = StateMachineClient::StateId;
using testing::ElementsAre;
using testing::HasSubstr;

// Change types are bits that can be joined in one message: a pending 8 and a posted 64 arrive as
// 72.
constexpr std::uint32_t metadataModified = 8;
// Doubles as the type of the marker message, where the random id tells it from a real addition.
constexpr std::uint32_t presetAdded = 1;

// Only what a listener of the state machine needs: a place to register.
class ListenerOnlyStateMachine : public VX::StateMachine::VxIStateMachine
{
public:
    void setRunLevel(RunLevel) override {}
    // A fixed answer. Tests do not move this machine between states but call StateEntry and
    // StateExit on the handler themselves.
    StateId getCurrentState() override { return StateId::DiscLayout; }
    void setInitialState() override {}
    // Keeps plain pointers and owns nothing, so a listener has to remove itself before it is
    // destroyed.
    void addListener(VX::StateMachine::VxIStateMachineListener* listener) override { m_listeners.push_back(listener); }
    void removeListener(VX::StateMachine::VxIStateMachineListener* listener) override
    {
        // Removes every entry of the listener and does nothing if it was never added.
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
    }
    void addSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    void removeSecondaryListener(VX::StateMachine::VxIStateMachineListenerTesting*) override {}
    void setAcceptInfo(const StateMachineClient::AcceptInfo&) override {}
    StateMachineClient::AcceptInfo getAcceptInfo() override { return {}; }
    void stateNotRegistered(StateId) override {}
    bool compareEventCounter(bool) override { return false; }
    int getEventCounter() override { return 0; }
    std::string getStateName(StateId) override { return {}; }
    std::string getEventName(EventId) override { return {}; }
    bool isStableState(StateId) override { return true; }
    bool isTransitionalState(StateId) override { return false; }

    // Public, so that tests can count the listeners after a handler is built and after it is
    // destroyed.
    std::vector<VX::StateMachine::VxIStateMachineListener*> m_listeners;
};

// The handler on real preset files with the message loop, the change notification, a state machine to listen
// to and the project's and application's settings reached through the presets' resolvers.
class VxPresetHandlerTest : public Quorvin::Test::PresetFileFixture
{
protected:
    void SetUp() override
    {
        PresetFileFixture::SetUp();
        // The presets reach the project's settings through this resolver, which here returns the
        // fixture's own object. The resolver installed before is kept, so that TearDown can put it
        // back.
        m_previous_project = VxPresetApplyTarget::install(
            [this](const VX::ProjectHandling::VxProjectDataAccess&) -> VX::Data::VxProjectSettings& {
                return m_project_settings;
            });
        m_previous_application = VxPresetApplyTarget::installApplicationSettings(
            [this](const VX::ProjectHandling::VxProjectDataAccess&) -> VX::Data::VxApplicationSettings& {
                return m_application_settings;
            });
        // Has to be in place before a test builds its handler, because the constructor registers
        // with the machine.
        InterfaceManager::setInterface<VX::StateMachine::VxIStateMachine>(&m_machine);
        // Created at the end of the set-up and reset first in TearDown, so the receiver exists
        // only while everything installed above is in place.
        m_receiver.emplace();
    }

    // Undoes SetUp in reverse order. The resolvers return references to members of this fixture,
    // so they must be replaced before it is destroyed.
    void TearDown() override
    {
        m_receiver.reset();
        InterfaceManager::removeInterface<VX::StateMachine::VxIStateMachine>();
        VxPresetApplyTarget::installApplicationSettings(m_previous_application);
        VxPresetApplyTarget::install(m_previous_project);
        PresetFileFixture::TearDown();
    }

    // Announces a marker and runs the loop until it arrives: everything posted before it has arrived too.
    std::vector<ReceivedChange> receivedAfterMarker(VxPresetHandler& handler)
    {
        // A fresh random id makes the marker unmistakable even when the code under test posts an
        // addition too.
        const auto marker = VX::Util::VxUuid::createRandom();
        // Pending changes join the next message, so a change left pending would alter the marker:
        // 1 with a pending 8 would arrive as 9, never match, and end in the timeout.
        VxPresetHandlerTestAccess::postPresetsChanged(handler, presetAdded, marker);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The test for an empty list comes first because back() needs an element. Comparing the
        // last message is enough, since nothing is expected after the marker.
        while (m_receiver->m_received.empty() || !(m_receiver->m_received.back() == ReceivedChange{presetAdded, marker}))
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                ADD_FAILURE() << "the marker never arrived";
                return {};
            }
            // Runs the loop in slices of 5 milliseconds, so the condition and the deadline are
            // looked at again between them.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        auto received = std::move(m_receiver->m_received);
        // A vector that has been moved from is in an unspecified state; clearing it makes sure the
        // next call starts empty.
        m_receiver->m_received.clear();
        // Takes off the marker, so the caller sees just the messages of the code under test.
        received.pop_back();
        return received;
    }

    void writeUserPreset(const std::string& file_name, const std::string& preset_name, std::int32_t position)
    {
        writeText(userPresetFolder().getChildFile(file_name), documentOf(*userItem(preset_name, position)));
    }

    // Gives the codes in the order of their announcement, so one comparison checks which errors
    // occurred, how many and in what sequence.
    std::vector<int> announcedCodes() const
    {
        std::vector<int> codes;
        for (const auto& record : m_announced)
            codes.push_back(record->getErrorCode());
        return codes;
    }

    static std::vector<std::string> namesOf(const VX::Preset::VxIPresetHandler::PresetVector& presets)
    {
        std::vector<std::string> names;
        for (const auto& preset : presets)
            names.push_back(preset->getName());
        return names;
    }

    // Sends the notification along with the value, which is how the handler learns of the change.
    // With the same value for settings and notification options, two calls differ in the width
    // alone.
    static void setBasicWidth(VX::Data::VxProjectSettings& settings, double millimeter)
    {
        settings.m_layout.m_groove.m_basic_width.set(VX::Util::Units::millimeter_t(millimeter),
                                                     Ostrel::Typewrapper::NotificationOptions::SendNotification,
                                                     Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    // Declared before the other members of this class, so the message manager is there before they
    // are built and is shut down after they are gone.
    juce::ScopedJuceInitialiser_GUI m_juce;
    ListenerOnlyStateMachine m_machine;
    VX::Data::VxProjectSettings m_project_settings;
    VX::Data::VxApplicationSettings m_application_settings;
    // The resolvers that were installed before SetUp, kept to be put back by TearDown.
    VxPresetApplyTarget::Resolver m_previous_project;
    VxPresetApplyTarget::ApplicationSettingsResolver m_previous_application;
    std::optional<PresetsChangedReceiver> m_receiver;
};
} // namespace

TEST_F(VxPresetHandlerTest, InitializingLoadsFactoryThenUserPresetsAndListsThem)
{
    // Written in reverse, so the expected order cannot come from the order of creation.
    writeUserPreset("b.preset", "Second user", 1001);
    writeUserPreset("a.preset", "First user", 1000);
    VxPresetHandler handler;
    EXPECT_EQ(m_machine.m_listeners.size(), 1u) << "listens to the state machine";
    EXPECT_EQ(VxPresetHandlerTestAccess::itemCount(handler), 0u) << "nothing loaded before Initializing";

    // Another run level must not load anything; the count is checked between the two calls to
    // separate their effects.
    handler.setRunLevel(Interfaceable::Running);
    EXPECT_EQ(VxPresetHandlerTestAccess::itemCount(handler), 0u);
    // The listing compared below should come from the start-up and the calls after it, not from
    // building the handler.
    m_log.clear();
    handler.setRunLevel(Interfaceable::Initializing);

    const auto factory = handler.getPresets(PresetType::Factory);
    ASSERT_EQ(factory.size(), 8u);
    EXPECT_TRUE(factory.front()->isDefaultPreset()) << "no default id: the first factory preset";
    EXPECT_THAT(namesOf(handler.getPresets(PresetType::User)), ElementsAre("First user", "Second user"));
    EXPECT_TRUE(announcedCodes().empty());

    // Builds the listing as the log should show it: a heading for each type, followed by its
    // presets indented by three spaces.
    std::vector<std::string> expected{"Presets of type Factory"};
    for (const auto& preset : factory)
        expected.push_back("   " + preset->toString());
    expected.push_back("Presets of type User");
    for (const auto& preset : handler.getPresets(PresetType::User))
        expected.push_back("   " + preset->toString());
    std::vector<std::string> listing;
    // Picks headings and indented lines out of the log, because the lines about loading the files
    // stand among them. rfind with start 0 is a test for the beginning of the line.
    for (const auto& line : presetLines())
        if (line.rfind("Presets of type ", 0) == 0 || line.rfind("   ", 0) == 0)
            listing.push_back(line);
    EXPECT_EQ(listing, expected);
    EXPECT_TRUE(receivedAfterMarker(handler).empty()) << "loading announces nothing";

    // A list that is already built is handed out again without a listing; a change rebuilds it with one.
    m_log.clear();
    // The combined list has not been asked for before, so this call builds and lists it. The
    // second call finds it ready and logs nothing.
    handler.getPresets(PresetType::Both);
    const auto first_both = presetLines();
    EXPECT_FALSE(first_both.empty());
    EXPECT_EQ(first_both.front(), "Presets of type Both");
    m_log.clear();
    handler.getPresets(PresetType::Both);
    EXPECT_TRUE(presetLines().empty());
}

// Walks both sides of the limit: 1000 files, which must all load without an error, and 1001, where
// one must stay behind.
TEST_F(VxPresetHandlerTest, UserPresetLimit)
{
    // Exactly the limit loads; one more keeps the first presets by position, then by file name, registers the
    // limit without ending the start-up, says so in the log and leaves the other file where it is. How recently
    // a file was written plays no part: a preset the user has just edited is as safe as any other.
    const auto lastWeek = juce::Time::getCurrentTime() - juce::RelativeTime::days(7);
    for (const int count : {1000, 1001})
    {
        SCOPED_TRACE(count);
        // Removes the files of the first round, which would otherwise be counted in the second.
        userPresetFolder().deleteRecursively();
        for (int index = 0; index < count; ++index)
        {
            // u0000 shares the highest position with u1000 and comes first by name; it is the newest file.
            const int position = index == 0 ? 1000 + count - 1 : 1000 + index;
            auto item = userItem("User " + std::to_string(index), position);
            char file_name[32];
            // The number is padded to four digits so that the order of the file names equals the
            // order of the numbers; without it "u10" would come before "u2".
            std::snprintf(file_name, sizeof(file_name), "u%04d.preset", index);
            const auto file = userPresetFolder().getChildFile(file_name);
            writeText(file, documentOf(*item));
            // Set after writing, since writing the file would replace the time again.
            file.setLastModificationTime(index == 0 ? juce::Time::getCurrentTime() : lastWeek);
        }
        m_announced.clear();
        m_log.clear();
        VxPresetHandler handler;
        EXPECT_NO_THROW(handler.setRunLevel(Interfaceable::Initializing));

        const auto users = handler.getPresets(PresetType::User);
        ASSERT_EQ(users.size(), 1000u);
        EXPECT_EQ(handler.getPresets(PresetType::Factory).size(), 8u);
        // The preset with index 1 has the lowest position, 1001, because index 0 was moved to the
        // end.
        EXPECT_EQ(users.front()->getName(), "User 1");
        const std::string limitLine = "1001 user presets, more than the maximum of 1000: the first 1000 by position "
                                      "are loaded, 1 stay in the folder unloaded.";
        const auto names = namesOf(users);
        const bool newestKept = std::find(names.begin(), names.end(), "User 0") != names.end();
        EXPECT_TRUE(newestKept) << "the file written last is kept";
        if (count == 1000)
        {
            EXPECT_TRUE(announcedCodes().empty());
            EXPECT_FALSE(m_log.contains(limitLine));
        }
        else
        {
            EXPECT_EQ(std::count(names.begin(), names.end(), "User 1000"), 0) << "last by position and name";
            EXPECT_EQ(users.back()->getName(), "User 0");
            EXPECT_EQ(users.back()->getPositionIndex(), 2000);
            // The limit is announced as error 405, although the start-up has returned without
            // throwing.
            EXPECT_THAT(announcedCodes(), ElementsAre(405));
            EXPECT_TRUE(m_log.contains(limitLine));
        }
        // Counts the files still ending in .preset: the one beyond the limit is neither deleted
        // nor set aside.
        EXPECT_EQ(userPresetFolder().findChildFiles(juce::File::findFiles, false, "*.preset").size(), count);
    }
}

TEST_F(VxPresetHandlerTest, UnplacedUnnamedAndOverlongUserPresetsAreReadAndPlaced)
{
    // The item is built with a valid position and -1 is written into the finished text, so the
    // negative value reaches the handler only by way of the file. The replacement relies on the
    // position being 1000 in that text.
    const auto document = [](const std::string& name, std::int32_t position, const std::string& description) {
        auto item = userItem(name, position == -1 ? 1000 : position);
        item->getPresetPtr()->setDescription(description);
        auto text = documentOf(*item);
        if (position == -1)
            text = Quorvin::Test::replaced(text, "\"position_index\": 1000", "\"position_index\": -1");
        return text;
    };
    writeText(userPresetFolder().getChildFile("a.preset"), document("Placed", 1000, ""));
    writeText(userPresetFolder().getChildFile("b.preset"), document("Unplaced", -1, ""));
    // The name is emptied in the text as well, so the reader and not the item has to cope with it.
    writeText(userPresetFolder().getChildFile("c.preset"),
              Quorvin::Test::replaced(document("Nameless", 1001, ""), "\"preset_name\": \"Nameless\"",
                                      "\"preset_name\": \"\""));
    writeText(userPresetFolder().getChildFile("d.preset"), document("Long", 1002, std::string(65535, 'x')));

    VxPresetHandler handler;
    handler.setRunLevel(Interfaceable::Initializing);

    EXPECT_TRUE(announcedCodes().empty()) << "no file failed";
    EXPECT_THAT(entriesOf(userPresetFolder()), ElementsAre("a.preset", "b.preset", "c.preset", "d.preset"));
    std::map<std::string, std::int32_t> positions;
    // Keyed by name, so the size of 4 also shows that no two presets ended up with the same name.
    for (const auto& preset : handler.getPresets(PresetType::User))
        positions[preset->getName()] = preset->getPositionIndex();
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions["Placed"], 1000);
    // The files load in the folder's order: whichever comes later to a taken place is placed after the others.
    std::set<std::int32_t> distinct;
    // Four different positions that all lie between 1000 and 1003 can only be 1000, 1001, 1002 and
    // 1003. This proves that the places are filled without a gap, while leaving open which preset
    // got which place.
    for (const auto& [name, position] : positions)
    {
        EXPECT_GE(position, 1000) << name;
        EXPECT_LE(position, 1003) << name;
        distinct.insert(position);
    }
    EXPECT_EQ(distinct.size(), 4u);
    // The stored -1 is caught and logged before it could reach the assertion on negative
    // positions.
    EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), testing::Not(testing::Contains("m_position_index >= 0")));
    EXPECT_TRUE(m_log.contains("The stored position_index -1 of the preset Unplaced lies outside its range"));
}

TEST_F(VxPresetHandlerTest, FailedPresetFilesAreRegisteredAndLoadingGoesOn)
{
    // One start-up with a damaged user file: the factory texts to use, whether valid files lie
    // beside it, and the errors, counts and names expected.
    struct Case
    {
        const char* label;
        std::vector<juce::String> factory_texts;
        bool with_valid_user_files;
        std::vector<int> codes;
        std::size_t factory_count;
        std::vector<std::string> user_names;
        bool thrown;
    };
    const auto factory_text = juce::String(documentOf(*placedItem("Factory A", 0, PresetType::Factory)));
    // A damaged file gives 403 and the start-up goes on. Without a factory preset the start-up
    // throws 406 before the user's files are read, so the damaged file causes no 403 and the valid
    // ones are not loaded.
    const std::vector<Case> cases{
        {"damaged among valid", {factory_text}, true, {403}, 1, {"Kept 1", "Kept 2"}, false},
        {"only damaged", {factory_text}, false, {403}, 1, {}, false},
        {"no factory preset", {}, true, {406}, 0, {}, true},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        userPresetFolder().deleteRecursively();
        if (test_case.with_valid_user_files)
        {
            writeUserPreset("a.preset", "Kept 1", 1000);
            writeUserPreset("c.preset", "Kept 2", 1001);
        }
        writeText(userPresetFolder().getChildFile("b.preset"), "{ not a preset");
        m_announced.clear();
        // Passing texts replaces the embedded factory presets, which makes the case without any
        // possible.
        VxPresetHandler handler(test_case.factory_texts);
        bool thrown = false;
        // Caught by hand because whether an exception is right depends on the case.
        try
        {
            handler.setRunLevel(Interfaceable::Initializing);
        }
        catch (const VxError&)
        {
            thrown = true;
        }
        EXPECT_EQ(thrown, test_case.thrown);
        EXPECT_EQ(announcedCodes(), test_case.codes);
        // Counts factory and user presets together: 1 + 2 in the first case, 1 + 0 in the second
        // and 0 + 0 in the third.
        EXPECT_EQ(VxPresetHandlerTestAccess::itemCount(handler),
                  test_case.factory_count + test_case.user_names.size());
        if (test_case.factory_count > 0)
        {
            EXPECT_EQ(namesOf(handler.getPresets(PresetType::User)), test_case.user_names);
        }
        // The damaged file is renamed just where the start-up reached the user's files, so its
        // name shows how far the loading came.
        EXPECT_EQ(userPresetFolder().getChildFile("b.preset.inactive").existsAsFile(), !test_case.thrown)
            << "user files are read only after the factory presets";
    }
}

// A user preset holding a number that crashed the parser at every start, or one beyond the range of a double, never
// keeps the presets from loading: it loads, or it is refused with the preset error and set aside, and the others load.
TEST_F(VxPresetHandlerTest, UserPresetsHoldingCraftedNumbersLoadOrAreSetAsideAndTheOthersLoad)
{
    const auto factory_text = juce::String(documentOf(*placedItem("Factory A", 0, PresetType::Factory)));
    // Made once and reused, so the rounds differ in nothing but the number put into it.
    const auto crafted_text = documentOf(*userItem("Crafted", 1001));
    // Each entry is the text of a number and whether it lies beyond the range of a double, which
    // decides between refusal and loading.
    for (const auto& [number, beyond] : Quorvin::Test::craftedNumbers())
    {
        // Cut to 40 characters so that a very long number does not flood the failure message.
        SCOPED_TRACE(number.substr(0, 40));
        userPresetFolder().deleteRecursively();
        m_announced.clear();
        writeUserPreset("a.preset", "Kept", 1000);
        writeText(userPresetFolder().getChildFile("b.preset"),
                  Quorvin::Test::withNumberOf(crafted_text, "InputSensitivity", number));
        VxPresetHandler handler({factory_text});
        EXPECT_NO_THROW(handler.setRunLevel(Interfaceable::Initializing));
        // A number beyond the range costs exactly this one file: error 403, "Kept" alone in the
        // list and the file renamed. For any other number both presets load, in the order of their
        // positions 1000 and 1001.
        const std::vector<int> codes = beyond ? std::vector<int>{403} : std::vector<int>{};
        const std::vector<std::string> names = beyond ? std::vector<std::string>{"Kept"}
                                                      : std::vector<std::string>{"Kept", "Crafted"};
        EXPECT_EQ(announcedCodes(), codes);
        EXPECT_EQ(namesOf(handler.getPresets(PresetType::User)), names);
        EXPECT_EQ(userPresetFolder().getChildFile("b.preset.inactive").existsAsFile(), beyond);
    }
}

TEST_F(VxPresetHandlerTest, DamagedFactoryTextAmongGoodOnesIsRegistered)
{
    const auto good = juce::String(documentOf(*placedItem("Factory A", 0, PresetType::Factory)));
    // "{}" is well-formed JSON that holds no preset. One good text is enough to avoid the error
    // for missing factory presets, so the loss is registered as 403 and does not throw.
    VxPresetHandler handler({good, "{}"});
    EXPECT_NO_THROW(handler.setRunLevel(Interfaceable::Initializing));
    EXPECT_THAT(namesOf(handler.getPresets(PresetType::Factory)), ElementsAre("Factory A"));
    EXPECT_THAT(announcedCodes(), ElementsAre(403));
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetHandlerTest, PendingChangesJoinTheNextAnnouncement)
{
    VxPresetHandler handler;
    const auto id = VX::Util::VxUuid::createRandom();
    // Without a flag and with nothing pending there is nothing to tell, so no message is posted.
    VxPresetHandlerTestAccess::postPresetsChanged(handler, 0, id);
    EXPECT_TRUE(receivedAfterMarker(handler).empty()) << "no flag, none pending";

    // Marks a change without posting it; it waits for the next call of postPresetsChanged.
    VxPresetHandlerTestAccess::addPendingChange(handler, VX::Preset::PresetsChangedType::PresetMetadataModified);
    // The waiting 8 joins the posted 64 and one message with 72 goes out. The call after it has
    // flag 0 and finds nothing pending. If the flag were not used up, that call would send a
    // second message with 8.
    VxPresetHandlerTestAccess::postPresetsChanged(handler, 64, id);
    VxPresetHandlerTestAccess::postPresetsChanged(handler, 0, id);
    EXPECT_THAT(receivedAfterMarker(handler), ElementsAre(ReceivedChange{72, id})) << "the pending flag is used up";
}

TEST_F(VxPresetHandlerTest, HelpersRaiseTheirErrors)
{
    VxPresetHandler handler;
    handler.setRunLevel(Interfaceable::Initializing);
    // This item was never added to the handler; it serves to be refused by saving and deleting.
    const auto factory = placedItem("Factory X", 50, PresetType::Factory);
    struct Case
    {
        const char* label;
        std::function<Result()> call;
        int code;
        std::string expression;
    };
    // Adding fails with 400, saving with 402 and deleting with 404. A missing item raises an
    // assertion on the pointer in addition to its error.
    const std::vector<Case> cases{
        {"add nothing", [&] { return VxPresetHandlerTestAccess::addPresetItem(handler, nullptr); }, 400,
         "preset_item_to_add.operator bool()"},
        {"save a factory preset", [&] { return VxPresetHandlerTestAccess::savePresetToDisk(handler, factory); }, 402,
         ""},
        {"delete a factory preset", [&] { return VxPresetHandlerTestAccess::deletePresetFromDisk(handler, factory); },
         404, ""},
        {"save nothing", [&] { return VxPresetHandlerTestAccess::savePresetToDisk(handler, nullptr); }, 402,
         "preset_item_ptr.operator bool()"},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        // Cleared for every case, so that the single code expected below belongs to this call.
        m_announced.clear();
        m_log.clear();
        EXPECT_THROW(test_case.call(), VxError);
        EXPECT_THAT(announcedCodes(), ElementsAre(test_case.code));
        if (!test_case.expression.empty())
        {
            EXPECT_THAT(Quorvin::Test::reportedExpressions(m_log), testing::Contains(test_case.expression));
        }
    }

    // The same helpers on a user preset, in the order add, save, delete. The item keeps its file
    // name after the deletion, which lets the last check look for the file at the same path.
    const auto user = userItem("Mine", 1500);
    m_announced.clear();
    EXPECT_EQ(VxPresetHandlerTestAccess::addPresetItem(handler, user), Result::Ok);
    EXPECT_EQ(VxPresetHandlerTestAccess::savePresetToDisk(handler, user), Result::Ok);
    EXPECT_TRUE(juce::File(user->getFilename()).existsAsFile());
    EXPECT_EQ(VxPresetHandlerTestAccess::deletePresetFromDisk(handler, user), Result::Ok);
    EXPECT_FALSE(juce::File(user->getFilename()).existsAsFile());
    EXPECT_TRUE(announcedCodes().empty());
}

TEST_F(VxPresetHandlerTest, FollowsTheProjectSettings)
{
    VxPresetHandler handler;
    handler.setRunLevel(Interfaceable::Initializing);
    const auto profile = handler.getNotificationProfile();
    // Must hold before front() is called on the entries.
    ASSERT_EQ(profile.getEntries().size(), 1u);
    EXPECT_EQ(profile.getEntries().front()->m_action, 256);
    EXPECT_TRUE(profile.getEntries().front()->m_all_items);

    // Brings the cache level with the project, so that a difference found in the first case can
    // only come from the change made there.
    cache().update(m_project_settings);
    const auto second_factory = handler.getPresets(PresetType::Factory).at(1);

    // A change to the settings, the messages it should cause, and whether the cache matches the
    // project once it is done.
    struct Case
    {
        const char* label;
        std::function<void()> change;
        std::vector<ReceivedChange> announced;
        bool cache_follows;
    };
    // The order of the cases matters. The first moves the width to 0.041 without the cache
    // following, the second moves it to 0.042 and the cache catches up. The last two leave the
    // project settings alone, so the cache still matches, and they announce nothing.
    const std::vector<Case> cases{
        {"a copy of the presets' own",
         [&] {
             // While this object lives, the change counts as the presets' own copying and the
             // handler passes over it. It therefore has to stay in scope until the width is set.
             const VX::Data::VxNotificationChangeInfo copy(VX::Preset::PresetSettingsCopyChangeInfo);
             setBasicWidth(m_project_settings, 0.041);
         },
         {}, false},
        {"a project setting", [&] { setBasicWidth(m_project_settings, 0.042); }, {{metadataModified, {}}}, true},
        {"an item outside the project settings",
         [&] {
             m_application_settings.m_general.m_studio_info.set(
                 "Studio B", Ostrel::Typewrapper::NotificationOptions::SendNotification,
                 Ostrel::Typewrapper::ChangeOrigin::Setter);
         },
         {}, true},
        {"the default preset id",
         [&] {
             m_application_settings.m_general.m_project_preset_id.set(
                 second_factory->getId(), Ostrel::Typewrapper::NotificationOptions::SendNotification,
                 Ostrel::Typewrapper::ChangeOrigin::Setter);
         },
         {}, true},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        {
            // Holds the project for writing during the change. The block ends before the messages
            // are collected, so the lock is free again when the message loop runs.
            VX::ProjectHandling::VxProjectDataLock lock(VX::ProjectHandling::LockFlags::AccessWrite,
                                                        VX_SOURCE_LOCATION());
            test_case.change();
        }
        EXPECT_EQ(cache().getHash() == m_project_settings.getHash(), test_case.cache_follows);
        EXPECT_EQ(receivedAfterMarker(handler), test_case.announced);
    }
    // The chosen id has reached the cache although the change was not announced, and the mark has
    // moved from the first factory preset to the second.
    EXPECT_EQ(cache().getDefaultPresetId(), second_factory->getId());
    const auto factory = handler.getPresets(PresetType::Factory);
    EXPECT_FALSE(factory.at(0)->isDefaultPreset());
    EXPECT_TRUE(factory.at(1)->isDefaultPreset());
    EXPECT_TRUE(factory.at(1)->isModified()) << "the project no longer matches the factory settings";
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetHandlerTest, EnteringDiscLayoutRefreshesTheSnapshotWhenTheLockIsFreeAndTheMarksAlways)
{
    VxPresetHandler handler;
    handler.setRunLevel(Interfaceable::Initializing);
    // Remembered from before the change, to show later that a refused refresh leaves the cache as
    // it was.
    const auto before = cache().getHash();
    {
        // A change the handler does not hear of.
        const VX::Data::VxNotificationChangeInfo copy(VX::Preset::PresetSettingsCopyChangeInfo);
        setBasicWidth(m_project_settings, 0.043);
    }

    // Entering a different state and leaving the disc layout are both passed over; the refresh
    // belongs to entering the disc layout.
    handler.StateEntry(StateId::GrooveProcessing, nullptr);
    handler.StateExit(StateId::DiscLayout, nullptr);
    EXPECT_TRUE(receivedAfterMarker(handler).empty()) << "other states and exits do nothing";

    // Another thread writes: the snapshot stays, the announcement comes all the same.
    Quorvin::Test::whileAnotherThreadWritesTheProject([&] {
        // The marks still follow what the cache holds: a default preset chosen meanwhile is marked.
        const auto chosen = handler.getPresets(PresetType::Factory).at(2);
        ASSERT_FALSE(chosen->isDefaultPreset());
        // Written straight into the cache, so the preset list does not know of it yet. The mark
        // found afterwards must therefore come from the state entry that follows.
        cache().setDefaultPresetId(chosen->getId());
        handler.StateEntry(StateId::DiscLayout, nullptr);
    });
    // The other thread held the project, so the new width was not taken over. The entry did not
    // wait for the lock but went on with the old snapshot.
    EXPECT_EQ(cache().getHash(), before);
    EXPECT_THAT(receivedAfterMarker(handler), ElementsAre(ReceivedChange{metadataModified, {}}));
    EXPECT_TRUE(handler.getPresets(PresetType::Factory).at(2)->isDefaultPreset());

    // The same entry again, now with the lock free: this time the cache takes over the project's
    // settings, and the message goes out as before.
    handler.StateEntry(StateId::DiscLayout, nullptr);
    EXPECT_EQ(cache().getHash(), m_project_settings.getHash());
    EXPECT_THAT(receivedAfterMarker(handler), ElementsAre(ReceivedChange{metadataModified, {}}));
    // The width of 0.043 set above is in the cache now and fits none of the factory presets, so
    // each of them is marked as modified.
    for (const auto& preset : handler.getPresets(PresetType::Factory))
        EXPECT_TRUE(preset->isModified()) << preset->getName();
    EXPECT_TRUE(Quorvin::Test::reportedExpressions(m_log).empty());
}

TEST_F(VxPresetHandlerTest, DestructionReleasesTheCacheAndLeavesTheMachine)
{
    {
        // The inner block ends the handler's life in the middle of the test, so that what it
        // leaves behind can be looked at.
        VxPresetHandler handler;
        EXPECT_NE(VX::Preset::VxPresetCache::getInstance(), nullptr);
    }
    EXPECT_EQ(VX::Preset::VxPresetCache::getInstance(), nullptr);
    // The machine keeps plain pointers, so a listener left in the list would dangle after the
    // handler is gone.
    EXPECT_TRUE(m_machine.m_listeners.empty());
    VX::Preset::VxPresetCache::createInstance(); // the fixture releases it again
}
