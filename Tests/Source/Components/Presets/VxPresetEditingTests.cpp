/*
 * Drives the preset handler through adding, duplicating, deleting, modifying, ordering, applying
 * and choosing a default, with files on disk, the project handler and a running message loop. A
 * test makes its handler with makePresetHandler, acts on it, and then checks the result from
 * several sides: the listed presets, the files as Python reads them, the error codes, the failed
 * assertions and the change messages. The helpers announced, codesSinceLastCall and
 * reportsSinceLastCall empty what they return, so calling one before an action sets a fresh
 * baseline for the check after it.
 */
#include "PresetFileTestSupport.h"
#include "PresetHandlerTestSupport.h"
#include "../ProjectData/Serialization/JsonTestSupport.h"

#include "Components/Presets/detail/VxPresetCache.h"
#include "Components/Presets/detail/VxPresetHandler.h"
#include "Components/ProjectData/VxProjectData.h"
#include "Components/ProjectHandling/Lock/VxProjectDataLock.h"
#include "Components/ProjectHandling/VxComponent_ProjectHandler.h"
#include "Components/ProjectHandling/VxComponent_ProjectState.h"
#include "Components/ProjectHandling/VxIProjectState.h"
#include "Components/ProjectHandling/VxProjectStateFlag.h"
#include "Components/ProjectHandling/VxProjectHandler.h"
#include "Infrastructure/ErrorHandler/VxError.h"
#include "Infrastructure/StateMachine/VxComponent_StateMachine.h"
#include "Infrastructure/ThreadPool/VxComponent_ThreadPool.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/ProjectLockHolder.h"
#include "Support/RegexText.h"

#include <gmock/gmock.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::PresetsChangedReceiver;
using Quorvin::Test::ReceivedChange;
using VX::ErrorHandling::VxError;
using VX::Preset::PresetType;
using VX::Preset::Result;
using VX::Preset::VxPreset;
using VX::Preset::VxPresetHandler;
using VX::Preset::VxPresetHandlerTestAccess;
using VX::ProjectHandling::AccessType;
using VX::ProjectHandling::LockFlags;
using VX::ProjectHandling::VxProjectDataLock;
using testing::ElementsAre;

// The flag bits are written as plain numbers and not taken from the preset code, so a change of
// their values there makes these tests fail.
constexpr std::uint32_t editingPresetAdded = 1;
constexpr std::uint32_t editingPresetDeleted = 2;
constexpr std::uint32_t editingPresetDuplicated = 4;
constexpr std::uint32_t editingMetadataModified = 8;
constexpr std::uint32_t editingDefaultChanged = 16;
// A combination: 39 = 1 + 2 + 4 + 32 holds the added, deleted and duplicated bits and one more.
constexpr std::uint32_t editingOrderOrCountChanged = 39;
constexpr std::uint32_t editingPresetApplied = 64;
// The text must match the logged expression exactly, including the leading exclamation mark and
// the inner quotes.
const std::string editingMissingItemReport = "!\"No item found for given preset id.\"";

// Expecting a list of one also rules out a second message for the same action.
std::vector<ReceivedChange> editingAnnouncement(std::uint32_t flags, const VX::Util::VxUuid& id)
{
    return {ReceivedChange{flags, id}};
}

// Prints what the Python expression over the JSON document d of the file gives.
std::string presetEditingPython(const juce::File& file, const std::string& expression)
{
    // The expression is pasted into the print call, so several parts divided by commas come out on
    // one line with blanks between them. The search goes depth first through objects, not through
    // arrays, and returns the first match, so a key that occurs more than once, such as id, gives
    // just the first value. A stored null counts as not found.
    const juce::String script = "import json, sys\nd = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                                "def find(o, key):\n"
                                "    if isinstance(o, dict):\n"
                                "        for k, v in o.items():\n"
                                "            if k == key: return v\n"
                                "            r = find(v, key)\n"
                                "            if r is not None: return r\n"
                                "    return None\n"
                                "print("
                                + juce::String(expression) + ")";
    juce::ChildProcess python;
    // A failed start gives a text no test expects, so the comparison at the call fails and names
    // the reason.
    if (!python.start(juce::StringArray{"/usr/bin/python3", "-c", script, file.getFullPathName()}))
        return "python did not start";
    return python.readAllProcessOutput().trim().toStdString();
}

// Stands for the preview section, which hears of changed preview settings.
class PresetEditingPreviewReceiver : public VxMessageListener<PresetEditingPreviewReceiver>
{
public:
    PresetEditingPreviewReceiver()
    {
        VxMessageHandler::registerMessageCallback(this, &PresetEditingPreviewReceiver::onPreviewSettingsChanged);
    }
    // The message is taken and dropped; no test here looks at it.
    void onPreviewSettingsChanged(const VxMessagePreviewSettingsChanged&) {}
};

// The preset handler with the real project handler, so that applied presets reach the project and the default
// preset reaches "app_settings.json"; every file lies in the test's own folders. The factory presets are the
// embedded ones unless a test makes its handler itself.
class VxPresetEditingTest : public Quorvin::Test::PresetFileFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it creates the configuration, message and error components
        // that the ones below are built on top of.
        PresetFileFixture::SetUp();
        m_runtime_root = juce::File::createTempFile("preset-runtime");
        ASSERT_TRUE(m_runtime_root.createDirectory());
        // Set before the project components exist, so that runtime files they may place there stay
        // in the test's own folder.
        m_runtime_value.emplace("XDG_RUNTIME_DIR", m_runtime_root.getFullPathName().toRawUTF8());
        m_state_machine.create();
        m_thread_pool.create();
        m_project_state.create();
        m_project_handler.create();
        // The receivers register themselves when constructed, so they are made after the message
        // handler and dropped in TearDown before it is destroyed.
        m_receiver.emplace();
        m_preview_receiver.emplace();
    }

    void TearDown() override
    {
        // The preset handler goes first, while the project handler and the other components it
        // works with still exist.
        dropPresetHandler();
        m_preview_receiver.reset();
        m_receiver.reset();
        m_project_handler.destroy();
        m_project_state.destroy();
        m_thread_pool.destroy();
        m_state_machine.destroy();
        m_runtime_value.reset();
        m_runtime_root.deleteRecursively();
        PresetFileFixture::TearDown();
    }

    // The handler as the application makes it, with the presets loaded.
    VxPresetHandler& makePresetHandler(std::optional<std::vector<juce::String>> factory_texts = std::nullopt)
    {
        // Dropping a handler made earlier lets a test call this more than once.
        dropPresetHandler();
        // No value means the embedded factory presets, whereas an empty list means a handler
        // without any.
        if (factory_texts)
            m_presets = std::make_unique<VxPresetHandler>(*factory_texts);
        else
            m_presets = std::make_unique<VxPresetHandler>();
        // Registered before the run level is raised, so that code reached while the presets load
        // can already find the handler.
        InterfaceManager::setInterface<VX::Preset::VxIPresetHandler>(m_presets.get());
        // Loading happens here and may throw. By then the handler is stored in m_presets and
        // registered, so a test can catch the error and go on with it.
        m_presets->setRunLevel(Interfaceable::Initializing);
        return *m_presets;
    }

    void dropPresetHandler()
    {
        // Having no handler is a normal case, as this is called before each new one and again in
        // TearDown.
        if (m_presets == nullptr)
            return;
        // The interface holds a plain pointer, so it is withdrawn before the handler is destroyed
        // and nobody can look up an object that is gone.
        InterfaceManager::removeInterface<VX::Preset::VxIPresetHandler>();
        m_presets.reset();
        VX::Preset::VxPresetCache::createInstance(); // the fixture releases it again
    }

    static VX::ProjectHandling::VxProjectHandler& project()
    {
        // The cast to a reference throws std::bad_cast if another implementation is registered, so
        // a wrong setup stops the test at once.
        return dynamic_cast<VX::ProjectHandling::VxProjectHandler&>(
            *InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectHandler>());
    }

    static double basicWidth() { return project().getProjectSettings().m_layout.m_groove.m_basic_width.get().value(); }

    // Changes a project setting as the settings dialog does: on this thread under the write lock.
    static void setProjectBasicWidth(double millimeter)
    {
        VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        // Sent with a notification, unlike the items that tests build silently, so that whatever
        // follows the project hears of the new width.
        project().getProjectSettings().m_layout.m_groove.m_basic_width.set(
            VX::Util::Units::millimeter_t(millimeter), Ostrel::Typewrapper::NotificationOptions::SendNotification,
            Ostrel::Typewrapper::ChangeOrigin::Setter);
    }

    // Runs the work under the project-data write lock, as the user interface does.
    static void underWriteLock(const std::function<void()>& work)
    {
        VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        // ASSERT_TRUE leaves just this helper: without the lock the work is skipped and the
        // failure is recorded.
        ASSERT_TRUE(lock.isLocked());
        work();
    }

    // Runs the work on a thread of its own under the write lock, as the state machine's actions run, while this
    // thread keeps the message loop going.
    static void underWriteLockElsewhere(const std::function<void()>& work)
    {
        // The references captured here stay valid because the function does not return before the
        // work has ended. The lock is released on the same thread, before the future becomes
        // ready.
        auto done = std::async(std::launch::async, [&] {
            VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
            work();
        });
        // Polls without waiting and runs the loop in slices of 5 ms. If this thread simply
        // blocked, work that waits for the message thread could not finish.
        while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        // Passes on an exception thrown by the work, which would otherwise be lost with the
        // thread.
        done.get();
    }

    // Everything announced since the last call: a marker is announced and the loop runs until it arrives.
    std::vector<ReceivedChange> announced()
    {
        // A random id tells the marker apart from a real announcement with the same flag.
        const auto marker = VX::Util::VxUuid::createRandom();
        // The marker takes the same way as the handler's own messages, so what was posted before
        // it should have arrived once it is here.
        VxPresetHandlerTestAccess::postPresetsChanged(*m_presets, editingPresetAdded, marker);
        // The limit turns a lost marker into a failed test instead of an endless loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Just the last entry is compared, so the loop ends when the marker is the newest message
        // received.
        while (m_receiver->m_received.empty() || !(m_receiver->m_received.back() == ReceivedChange{editingPresetAdded, marker}))
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                ADD_FAILURE() << "the marker never arrived";
                return {};
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        auto received = std::move(m_receiver->m_received);
        // A moved-from vector has no guaranteed content, so it is cleared explicitly before the
        // next round.
        m_receiver->m_received.clear();
        // Takes the marker off again; what remains are the announcements of the code under test.
        received.pop_back();
        return received;
    }

    // Gives the codes in the order the errors were announced and empties the list.
    std::vector<int> codesSinceLastCall()
    {
        std::vector<int> codes;
        for (const auto& record : m_announced)
            codes.push_back(record->getErrorCode());
        m_announced.clear();
        return codes;
    }

    // Clears the whole log and not just the assertions, so checks of other log lines have to come
    // before this call.
    std::vector<std::string> reportsSinceLastCall()
    {
        auto expressions = Quorvin::Test::reportedExpressions(m_log);
        m_log.clear();
        return expressions;
    }

    // Fits presets the handler has made, whose files are named after the id and not after the
    // preset. Renaming one therefore leaves its file where it was.
    juce::File presetFile(const VxPreset& preset) const
    {
        return userPresetFolder().getChildFile(preset.getId().toString() + ".preset");
    }

    // Joins name and place, as in "Warm cut@1000", so that one comparison covers names, positions
    // and order.
    static std::vector<std::string> namesOf(const VX::Preset::VxIPresetHandler::PresetVector& presets)
    {
        std::vector<std::string> names;
        for (const auto& preset : presets)
            names.push_back(preset->getName() + "@" + std::to_string(preset->getPositionIndex()));
        return names;
    }

    // A result other than Ok is recorded but does not stop the test; the returned record is then
    // whatever addPreset left, so callers that depend on it check for null.
    std::shared_ptr<VxPreset> addUserPreset(const std::string& name)
    {
        std::shared_ptr<VxPreset> added;
        EXPECT_EQ(m_presets->addPreset(PresetType::User, name, added), Result::Ok);
        return added;
    }

    // Gives the tests their message manager. As the first member of this class it is built before
    // the handler and the receivers and destroyed after them.
    juce::ScopedJuceInitialiser_GUI m_juce;
    juce::File m_runtime_root;
    std::optional<Quorvin::Test::ScopedEnvironmentValue> m_runtime_value;
    VX::Lifecycle::VxComponent_StateMachine m_state_machine;
    VX::ThreadPool::VxComponent_ThreadPool m_thread_pool;
    VX::Lifecycle::VxComponent_ProjectState m_project_state;
    VX::Lifecycle::VxComponent_ProjectHandler m_project_handler;
    // The handler is also registered as an interface by plain pointer, so it should be released
    // through dropPresetHandler and not by resetting this member.
    std::unique_ptr<VxPresetHandler> m_presets;
    std::optional<PresetsChangedReceiver> m_receiver;
    std::optional<PresetEditingPreviewReceiver> m_preview_receiver;
};
} // namespace

TEST_F(VxPresetEditingTest, AddingMakesAPresetOfTheCurrentSettingsWithItsOwnFile)
{
    auto& handler = makePresetHandler();
    setProjectBasicWidth(0.061);
    // Called for its side effect: messages caused by the setup are taken out, so the next call
    // returns just those of the add.
    announced();

    std::shared_ptr<VxPreset> added;
    ASSERT_EQ(handler.addPreset(PresetType::User, "Warm cut", added), Result::Ok);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(announced(), editingAnnouncement(editingPresetAdded, added->getId()));
    // Eight embedded factory presets and the new one.
    EXPECT_EQ(VxPresetHandlerTestAccess::itemCount(handler), 9u);
    EXPECT_THAT(namesOf(handler.getPresets(PresetType::User)), ElementsAre("Warm cut@1000"));

    const auto file = presetFile(*added);
    // The file is named after the id as 32 hexadecimal digits without dashes.
    EXPECT_TRUE(Quorvin::Test::matchesRegex(file.getFileName().toStdString(), "[0-9a-f]{32}\\.preset"))
        << file.getFileName();
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(presetEditingPython(file, "find(d, 'preset_name'), find(d, 'position_index'), find(d, 'BasicWidth')"),
              "Warm cut 1000 0.061");

    // The caller holds a copy.
    added->setName("Renamed by the caller");
    added->setPositionIndex(7);
    EXPECT_THAT(namesOf(handler.getPresets(PresetType::User)), ElementsAre("Warm cut@1000"));
    // The place comes from the handler's own list, where Warm cut is still at 1000. Had the
    // caller's change to 7 got through, the result would not be 1001.
    EXPECT_EQ(addUserPreset("Second")->getPositionIndex(), 1001);

    // The file handler keeps factory presets read-only: nothing is written and nothing stays behind.
    std::shared_ptr<VxPreset> factory;
    const auto before = handler.getPresets(PresetType::Both).size();
    announced();
    codesSinceLastCall();
    EXPECT_THROW(handler.addPreset(PresetType::Factory, "Lathe default", factory), VxError);
    EXPECT_THAT(codesSinceLastCall(), ElementsAre(402));
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(handler.getPresets(PresetType::Both).size(), before);
    // The files are those of Warm cut and Second; the refused factory preset has left none.
    EXPECT_EQ(userPresetFolder().findChildFiles(juce::File::findFiles, false).size(), 2);
    EXPECT_TRUE(announced().empty());

    // What follows a failed precondition is the assertion mode's choice.
    reportsSinceLastCall();
    std::shared_ptr<VxPreset> unnamed;
    // Both outcomes are allowed, an exception or a normal return; what counts is that the failed
    // precondition was reported.
    try
    {
        handler.addPreset(PresetType::User, "", unnamed);
    }
    catch (const VxError&)
    {
    }
    EXPECT_THAT(reportsSinceLastCall(), testing::Contains("preset_name.size() > 0"));
}

TEST_F(VxPresetEditingTest, TheUserPresetLimitHoldsBeforeAnythingIsMade)
{
    auto& handler = makePresetHandler();
    // These 999 items go straight into the handler's container and get no files, so the one file
    // in the folder later is that of the thousandth preset.
    for (int index = 0; index < 999; ++index)
        ASSERT_EQ(VxPresetHandlerTestAccess::addPresetItem(
                      handler, placedItem("Kept " + std::to_string(index), 1000 + index, PresetType::User)),
                  Result::Ok);
    const auto factory = handler.getPresets(PresetType::Factory).front();
    const auto last = addUserPreset("The thousandth");
    ASSERT_NE(last, nullptr);
    announced();
    codesSinceLastCall();

    struct Case
    {
        const char* label;
        std::function<Result(std::shared_ptr<VxPreset>&)> call;
    };
    const std::vector<Case> cases{
        {"add", [&](std::shared_ptr<VxPreset>& made) { return handler.addPreset(PresetType::User, "One more", made); }},
        {"duplicate", [&](std::shared_ptr<VxPreset>& made) { return handler.duplicatePreset(factory, made); }},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        std::shared_ptr<VxPreset> made;
        EXPECT_THROW(test_case.call(made), VxError);
        // Code 405 is the limit's own error. Together with the unchanged list, the single file and
        // the missing announcement it shows that the check comes before any work.
        EXPECT_THAT(codesSinceLastCall(), ElementsAre(405));
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(handler.getPresets(PresetType::User).size(), 1000u);
        EXPECT_EQ(userPresetFolder().findChildFiles(juce::File::findFiles, false).size(), 1) << "no file written";
        EXPECT_TRUE(announced().empty());
    }

    // Room again once one is gone; adding a factory preset is no user preset.
    ASSERT_EQ(handler.deletePreset(last), Result::Ok);
    std::shared_ptr<VxPreset> duplicate;
    EXPECT_EQ(handler.duplicatePreset(factory, duplicate), Result::Ok);
    // 999 left after the delete and one duplicate make 1000, so the limit is reached again when
    // the factory preset is tried below.
    EXPECT_EQ(handler.getPresets(PresetType::User).size(), 1000u);
    std::shared_ptr<VxPreset> factory_preset;
    // The user list is full at this point, so code 402 instead of 405 shows that the limit does
    // not count for factory presets.
    EXPECT_THROW(handler.addPreset(PresetType::Factory, "Lathe default", factory_preset), VxError);
    EXPECT_THAT(codesSinceLastCall(), ElementsAre(402)) << "refused by the file handler, not by the limit";
}

TEST_F(VxPresetEditingTest, AddingNeedsNoHoldOfTheProjectAndTakesThePresetsSnapshot)
{
    auto& handler = makePresetHandler();
    setProjectBasicWidth(0.063);
    announced();
    codesSinceLastCall();

    // Another thread holds the project for writing.
    std::shared_ptr<VxPreset> added;
    // Starts with a value the call must overwrite, so that work which was never run cannot pass as
    // Ok.
    auto result = Result::PresetNotFound;
    // An addPreset that asked for the project lock would have to wait for the other thread or
    // fail; here it has to succeed while that lock is held.
    Quorvin::Test::whileAnotherThreadWritesTheProject(
        [&] { result = handler.addPreset(PresetType::User, "While busy", added); });
    EXPECT_EQ(result, Result::Ok);
    EXPECT_TRUE(codesSinceLastCall().empty());
    ASSERT_NE(added, nullptr);
    // The saved width is the one set before the other thread took the project, so it was known to
    // the presets without a read of the locked data.
    EXPECT_EQ(presetEditingPython(presetFile(*added), "find(d, 'BasicWidth')"), "0.063");
    EXPECT_EQ(handler.getPresets(PresetType::User).size(), 1u);

    // A caller that holds the lock itself adds the same way.
    std::shared_ptr<VxPreset> second;
    underWriteLock([&] { EXPECT_EQ(handler.addPreset(PresetType::User, "Under my lock", second), Result::Ok); });
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(presetEditingPython(presetFile(*second), "find(d, 'BasicWidth')"), "0.063");
    EXPECT_TRUE(codesSinceLastCall().empty());
}

TEST_F(VxPresetEditingTest, APresetThatCannotBeSavedIsNotKept)
{
    auto& handler = makePresetHandler();
    const auto kept = addUserPreset("Kept");
    // A plain file where the preset folder belongs: no preset file can be written, even by root.
    ASSERT_TRUE(userPresetFolder().deleteRecursively());
    // With a file in the way the folder cannot be created, whereas removed write permission would
    // not stop a root user.
    ASSERT_TRUE(userPresetFolder().replaceWithText("not a folder"));
    // Kept is still in this list although its file went with the folder, because the handler lists
    // what it holds in memory.
    const auto before = namesOf(handler.getPresets(PresetType::Both));
    announced();
    codesSinceLastCall();

    std::shared_ptr<VxPreset> added;
    EXPECT_THROW(handler.addPreset(PresetType::User, "Lost", added), VxError);
    EXPECT_THAT(codesSinceLastCall(), ElementsAre(402));
    std::shared_ptr<VxPreset> duplicate;
    EXPECT_THROW(handler.duplicatePreset(kept, duplicate), VxError);
    EXPECT_THAT(codesSinceLastCall(), ElementsAre(402));

    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(duplicate, nullptr);
    // Names and places are the same as before, so neither failed call has left a half-made preset
    // in the list.
    EXPECT_EQ(namesOf(handler.getPresets(PresetType::Both)), before);
    EXPECT_TRUE(announced().empty());
    EXPECT_EQ(userPresetFolder().loadFileAsString(), "not a folder");
}

TEST_F(VxPresetEditingTest, DuplicatingMakesAUserPresetNamedAfterTheGivenRecord)
{
    auto& handler = makePresetHandler();
    const auto factory = handler.getPresets(PresetType::Factory).at(2);
    const auto user = addUserPreset("Mine");
    // The copy keeps the id, so the handler finds the item of Mine behind it although the name
    // differs.
    auto renamed = user->clone(true);
    renamed->setName("Renamed");
    // This copy does not carry the original's id, so the handler has no item for it.
    auto unknown = factory->clone(false);
    unknown->setName("Nowhere");
    unknown->setPositionIndex(3);
    announced();

    struct Case
    {
        const char* label;
        std::shared_ptr<VxPreset> original;
        std::string expected_name;
        std::int32_t expected_position;
    };
    // Mine holds 1000, so the duplicates follow at 1001 and 1002. The name is taken from the
    // record passed in, while the settings come from the handler's own item with that id.
    const std::vector<Case> cases{
        {"factory preset", factory, factory->getName() + " Copy", 1001},
        {"the caller's name", renamed, "Renamed Copy", 1002},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        std::shared_ptr<VxPreset> duplicate;
        ASSERT_EQ(handler.duplicatePreset(test_case.original, duplicate), Result::Ok);
        ASSERT_NE(duplicate, nullptr);
        EXPECT_EQ(duplicate->getName(), test_case.expected_name);
        EXPECT_EQ(duplicate->getPresetType(), PresetType::User);
        EXPECT_NE(duplicate->getId(), test_case.original->getId());
        EXPECT_EQ(duplicate->getPositionIndex(), test_case.expected_position);
        EXPECT_FALSE(duplicate->isDefaultPreset());
        // Records carry no settings, so the items themselves are fetched from the handler and
        // compared by hash.
        EXPECT_EQ(VxPresetHandlerTestAccess::item(handler, duplicate->getId())->getSettings().getHash(),
                  VxPresetHandlerTestAccess::item(handler, test_case.original->getId())->getSettings().getHash());
        EXPECT_EQ(presetEditingPython(presetFile(*duplicate), "find(d, 'preset_name')"), test_case.expected_name);
        EXPECT_EQ(announced(), editingAnnouncement(editingPresetDuplicated, duplicate->getId()));
    }
    // Duplicating under the caller's new name must not rename the original.
    EXPECT_EQ(VxPresetHandlerTestAccess::item(handler, user->getId())->getPresetPtr()->getName(), "Mine");

    reportsSinceLastCall();
    std::shared_ptr<VxPreset> nothing;
    // An unknown preset gives Ok with a null record and a reported assertion, so a caller cannot
    // tell success from the result alone and has to look at the pointer.
    EXPECT_EQ(handler.duplicatePreset(unknown, nothing), Result::Ok);
    EXPECT_EQ(nothing, nullptr);
    EXPECT_THAT(reportsSinceLastCall(), ElementsAre(editingMissingItemReport));
    EXPECT_TRUE(announced().empty());
    EXPECT_EQ(handler.getPresets(PresetType::User).size(), 3u);
}

TEST_F(VxPresetEditingTest, EachDuplicateTakesANameNoPresetHas)
{
    auto& handler = makePresetHandler();
    const auto factory = handler.getPresets(PresetType::Factory).front();
    const auto original = addUserPreset("MyP1");
    // This name is taken in advance, so the numbering has to step over it.
    addUserPreset("MyP1 Copy 2");
    addUserPreset(factory->getName() + " Copy");

    const auto duplicateName = [&handler](const std::shared_ptr<VxPreset>& preset) {
        std::shared_ptr<VxPreset> duplicate;
        EXPECT_EQ(handler.duplicatePreset(preset, duplicate), Result::Ok);
        return duplicate ? duplicate->getName() : std::string("(none)");
    };
    // The plain suffix is free here. The next call finds "MyP1 Copy" and "MyP1 Copy 2" in use and
    // takes 3, and the one after that takes 4. For the factory preset the plain suffix is taken
    // already, which leads to 2.
    EXPECT_EQ(duplicateName(original), "MyP1 Copy");
    EXPECT_EQ(duplicateName(original), "MyP1 Copy 3");
    EXPECT_EQ(duplicateName(original), "MyP1 Copy 4");
    EXPECT_EQ(duplicateName(factory), factory->getName() + " Copy 2");

    std::vector<std::string> names;
    for (const auto& preset : handler.getPresets(PresetType::Both))
        names.push_back(preset->getName());
    std::sort(names.begin(), names.end());
    // In a sorted list equal names stand next to each other, so finding no equal neighbours proves
    // that all names differ.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST_F(VxPresetEditingTest, DeletingRemovesTheFileFirstAndKeepsWhatCannotGo)
{
    auto& handler = makePresetHandler();
    const auto factory = handler.getPresets(PresetType::Factory).front();
    const auto with_file = addUserPreset("With file");
    const auto file_gone = addUserPreset("File gone");
    // The file is removed behind the handler's back, while the preset stays in its list.
    ASSERT_TRUE(presetFile(*file_gone).deleteFile());
    // A copy without the original's id stands for a preset the handler does not know.
    auto unknown = with_file->clone(false);
    unknown->setPositionIndex(1500);
    announced();
    codesSinceLastCall();
    reportsSinceLastCall();

    struct Case
    {
        const char* label;
        std::shared_ptr<VxPreset> preset;
        bool throws;
        std::vector<int> codes;
        std::vector<std::string> reports;
        std::vector<ReceivedChange> announcements;
        std::vector<std::string> users_after;
    };
    // The rows run in this order on one handler, so each users_after builds on the deletions of
    // the rows before it.
    const std::vector<Case> cases{
        {"factory preset", factory, true, {404}, {}, {}, {"With file@1000", "File gone@1001"}},
        {"unknown preset", unknown, false, {}, {editingMissingItemReport}, {}, {"With file@1000", "File gone@1001"}},
        {"file removed by hand", file_gone, false, {}, {}, {{editingPresetDeleted, file_gone->getId()}}, {"With file@1000"}},
        {"user preset", with_file, false, {}, {}, {{editingPresetDeleted, with_file->getId()}}, {}},
    };
    for (const auto& test_case : cases)
    {
        SCOPED_TRACE(test_case.label);
        if (test_case.throws)
        {
            EXPECT_THROW(handler.deletePreset(test_case.preset), VxError);
        }
        else
        {
            EXPECT_EQ(handler.deletePreset(test_case.preset), Result::Ok);
        }
        EXPECT_EQ(codesSinceLastCall(), test_case.codes);
        // Reports are compared just for calls that return. A throwing call may log assertions of
        // its own, which the next line clears away for the following row.
        if (!test_case.throws)
        {
            EXPECT_EQ(reportsSinceLastCall(), test_case.reports);
        }
        reportsSinceLastCall();
        EXPECT_EQ(announced(), test_case.announcements);
        EXPECT_EQ(namesOf(handler.getPresets(PresetType::User)), test_case.users_after);
    }
    EXPECT_EQ(handler.getPresets(PresetType::Factory).size(), 8u);
    // No file is left, including the one of the preset whose file was missing from the start.
    EXPECT_TRUE(userPresetFolder().findChildFiles(juce::File::findFiles, false).isEmpty());
}

TEST_F(VxPresetEditingTest, ModifyingTakesTheEditedTextsOrTheProjectSettings)
{
    auto& handler = makePresetHandler();
    setProjectBasicWidth(0.052);
    const auto preset = addUserPreset("Original");
    // The project moves from 0.052 to 0.058 after the preset was made, so the preset counts as
    // modified until kind 1 takes the new width over.
    setProjectBasicWidth(0.058);
    ASSERT_TRUE(handler.getPresets(PresetType::User).front()->isModified()) << "the project has moved on";
    announced();
    codesSinceLastCall();

    // Kinds 0 and 2 are expected to behave alike: both take name and description and leave
    // settings and place alone.
    for (const std::int32_t kind : {0, 2})
    {
        SCOPED_TRACE(kind);
        auto edited = preset->clone(true);
        const auto name = "Edited " + std::to_string(kind);
        edited->setName(name);
        edited->setDescription("For side A");
        edited->setPositionIndex(1400); // stale
        {
            // A read lock is enough for this call. The block ends before announced runs the
            // message loop, so the lock is not held while messages are handled.
            VxProjectDataLock lock(LockFlags::AccessRead, VX_SOURCE_LOCATION());
            EXPECT_EQ(handler.modifyPreset(edited, kind), Result::Ok);
        }
        // The metadata announcement carries an empty id, so a receiver learns that something
        // changed but not in which preset.
        EXPECT_EQ(announced(), editingAnnouncement(editingMetadataModified, {}));
        EXPECT_EQ(presetEditingPython(presetFile(*preset), "find(d, 'preset_name'), find(d, 'description')"),
                  name + " For side A");

        // The caller's copy stays the caller's: changing it afterwards reaches neither list nor file.
        edited->setName("Changed later");
        edited->setPositionIndex(1300);
        const auto listed = handler.getPresets(PresetType::User).front();
        EXPECT_EQ(listed->getName(), name);
        EXPECT_EQ(listed->getDescription(), "For side A");
        // The place stays 1000, although the record passed in said 1400 and the caller's copy now
        // says 1300.
        EXPECT_EQ(listed->getPositionIndex(), 1000);
        EXPECT_TRUE(listed->isModified()) << "the settings are not touched";
    }

    // Kind 1 takes the project's settings.
    {
        VxProjectDataLock lock(LockFlags::AccessRead, VX_SOURCE_LOCATION());
        // The record still says "Original", yet the file keeps "Edited 2": this kind ignores the
        // texts of the record it is given.
        EXPECT_EQ(handler.modifyPreset(preset, 1), Result::Ok);
    }
    EXPECT_EQ(announced(), editingAnnouncement(editingMetadataModified, {}));
    EXPECT_FALSE(handler.getPresets(PresetType::User).front()->isModified());
    EXPECT_EQ(presetEditingPython(presetFile(*preset), "find(d, 'preset_name'), find(d, 'BasicWidth')"),
              "Edited 2 0.058");

    // Another kind only saves the preset again.
    ASSERT_TRUE(presetFile(*preset).deleteFile());
    {
        VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        // The file was deleted just before, so its return proves that the preset was written, and
        // its name that the handler's own data was used.
        EXPECT_EQ(handler.modifyPreset(preset, 3), Result::Ok);
    }
    EXPECT_EQ(announced(), editingAnnouncement(editingMetadataModified, {}));
    EXPECT_EQ(presetEditingPython(presetFile(*preset), "find(d, 'preset_name')"), "Edited 2");
    EXPECT_TRUE(codesSinceLastCall().empty());

    // An invalid record changes nothing and saves nothing.
    auto invalid = preset->clone(true);
    // One byte past the limit is the smallest description that makes the record invalid.
    invalid->setDescription(std::string(VxPreset::MaximumDescriptionSize + 1, 'x'));
    // With the file gone, a save made in spite of the error would be seen as a new file.
    ASSERT_TRUE(presetFile(*preset).deleteFile());
    reportsSinceLastCall();
    {
        VxProjectDataLock lock(LockFlags::AccessWrite, VX_SOURCE_LOCATION());
        EXPECT_THROW(handler.modifyPreset(invalid, 0), VxError);
    }
    EXPECT_THAT(codesSinceLastCall(), ElementsAre(201));
    EXPECT_THAT(reportsSinceLastCall(), testing::Contains("preset_ptr->isValid()"));
    EXPECT_FALSE(presetFile(*preset).existsAsFile());
    EXPECT_EQ(handler.getPresets(PresetType::User).front()->getDescription(), "For side A");
    EXPECT_TRUE(announced().empty());

    // Without a hold on the project data the caller is told.
    auto again = preset->clone(true);
    // The missing lock is reported as a failed assertion, but the call still does its work and
    // returns Ok.
    EXPECT_EQ(handler.modifyPreset(again, 3), Result::Ok);
    EXPECT_THAT(reportsSinceLastCall(),
                testing::Contains("VxProjectDataLock::getCurrentAccessType() == AccessType::Read || "
                                  "VxProjectDataLock::getCurrentAccessType() == AccessType::Write"));
}

TEST_F(VxPresetEditingTest, TheDefaultPresetIsStoredAtOnceAndMarked)
{
    auto& handler = makePresetHandler();
    setProjectBasicWidth(0.057); // the cache follows the project from now on
    const auto chosen = addUserPreset("House default");
    const auto settings_file = project().getProjectFileHandler().getApplicationSettingsFile();
    // Checked before the default is stored, so that the test stops rather than write into settings
    // outside its own folder.
    ASSERT_TRUE(settings_file.isAChildOf(m_config_home));
    announced();

    underWriteLock([&] { EXPECT_EQ(handler.setDefaultPreset(chosen), Result::Ok); });
    // The mark is set on the caller's own record as well, not just on the one in the handler's
    // list.
    EXPECT_TRUE(chosen->isDefaultPreset());
    EXPECT_EQ(announced(), editingAnnouncement(editingDefaultChanged, chosen->getId()));
    EXPECT_EQ(VX::Preset::VxPresetCache::getInstance()->getDefaultPresetId(), chosen->getId());
    EXPECT_EQ(project().getApplicationSettings().m_general.m_project_preset_id.get(), chosen->getId());
    ASSERT_TRUE(settings_file.existsAsFile());
    EXPECT_EQ(presetEditingPython(settings_file, "find(d, 'ProjectPresetId')"), chosen->getId().toStdString());

    // Collected over both kinds, so a factory preset that kept the mark would show as a second
    // entry.
    std::vector<std::string> defaults;
    for (const auto& preset : handler.getPresets(PresetType::Both))
        if (preset->isDefaultPreset())
            defaults.push_back(preset->getName());
    EXPECT_THAT(defaults, ElementsAre("House default"));
    EXPECT_TRUE(reportsSinceLastCall().empty());
}

TEST_F(VxPresetEditingTest, ReorderingSavesBothPresetsAndAlwaysAnnounces)
{
    auto& handler = makePresetHandler();
    const auto first = addUserPreset("A");
    const auto second = addUserPreset("B");
    const auto third = addUserPreset("C");
    announced();

    // C moves from 1002 to 1001 and B takes 1002 in exchange, so the files of both have to be
    // written again.
    EXPECT_EQ(handler.changePosition(third->getId(), 1, 1), Result::Ok);
    EXPECT_THAT(namesOf(handler.getPresets(PresetType::User)), ElementsAre("A@1000", "C@1001", "B@1002"));
    EXPECT_EQ(presetEditingPython(presetFile(*second), "find(d, 'position_index')"), "1002");
    EXPECT_EQ(presetEditingPython(presetFile(*third), "find(d, 'position_index')"), "1001");
    // The message concerns the list as a whole, so it carries no preset id.
    EXPECT_EQ(announced(), editingAnnouncement(editingOrderOrCountChanged, {}));

    // The last preset of its kind has nothing behind it: nothing changes, nothing is saved.
    for (const auto& preset : {first, second, third})
        ASSERT_TRUE(presetFile(*preset).deleteFile());
    // B is the last user preset by now, and the call still returns Ok.
    EXPECT_EQ(handler.changePosition(second->getId(), 2, 1), Result::Ok);
    EXPECT_THAT(namesOf(handler.getPresets(PresetType::User)), ElementsAre("A@1000", "C@1001", "B@1002"));
    // All three files were deleted before the call, so any save would have brought one back.
    EXPECT_TRUE(userPresetFolder().findChildFiles(juce::File::findFiles, false).isEmpty());
    EXPECT_EQ(announced(), editingAnnouncement(editingOrderOrCountChanged, {}));
    EXPECT_TRUE(reportsSinceLastCall().empty());
}

TEST_F(VxPresetEditingTest, ApplyingSetsTheProjectSettingsAndNamesThePreset)
{
    auto& handler = makePresetHandler();
    // The preset is made at 0.047 and the project then moves to 0.066, so the width shows whether
    // applying took effect.
    setProjectBasicWidth(0.047);
    const auto preset = addUserPreset("Tight");
    setProjectBasicWidth(0.066);
    announced();
    m_log.clear();

    underWriteLock([&] { EXPECT_EQ(handler.applyPreset(preset->getId()), Result::Ok); });
    EXPECT_DOUBLE_EQ(basicWidth(), 0.047);
    // Held as a reference, so the checks after the second, failing call see the project's current
    // values and not an old copy.
    const auto& metadata = project().getProjectData().getMetadata();
    EXPECT_EQ(metadata.m_project_preset_title.get(), "Tight");
    EXPECT_EQ(metadata.m_project_preset_id.get(), preset->getId());
    EXPECT_THAT(presetLines(), testing::Contains("preset applied : Tight"));
    EXPECT_EQ(announced(), editingAnnouncement(editingPresetApplied, preset->getId()))
        << "the project's own change notifications find the cache up to date";
    EXPECT_FALSE(handler.getPresets(PresetType::User).front()->isModified());

    // An id that no preset has changes nothing.
    codesSinceLastCall();
    reportsSinceLastCall();
    setProjectBasicWidth(0.071);
    announced();
    // Applying an unknown id throws, unlike duplicating or deleting an unknown preset, which
    // return Ok.
    underWriteLock([&] { EXPECT_THROW(handler.applyPreset(VX::Util::VxUuid::createRandom()), VxError); });
    EXPECT_THAT(codesSinceLastCall(), ElementsAre(201));
    EXPECT_THAT(reportsSinceLastCall(), ElementsAre(editingMissingItemReport));
    EXPECT_DOUBLE_EQ(basicWidth(), 0.071);
    EXPECT_EQ(metadata.m_project_preset_title.get(), "Tight");
    EXPECT_TRUE(announced().empty());
}

// Saving the current settings as a preset applies it at once: settings the project already has leave the groove
// processed, other settings mark it; naming another preset is a change of the project all the same.
TEST_F(VxPresetEditingTest, ApplyingSettingsTheProjectAlreadyHasLeavesTheGrooveAndNamingAPresetUnsavesTheProject)
{
    using Flag = VX::ProjectHandling::VxProjectStateFlag::Value;
    auto& handler = makePresetHandler();
    auto* state = InterfaceManager::getTypedInterface<VX::ProjectHandling::VxIProjectState>();
    setProjectBasicWidth(0.049);
    const auto preset = addUserPreset("Night Drive Cut");

    struct Case
    {
        const char* label;
        // The project's width before applying; the preset itself was saved with 0.049.
        double project_width;
        // Whether the groove has to be marked as needing an update.
        bool changed;
        // Whether the project still counts as saved afterwards.
        bool saved;
    };
    // The order matters. The first row names the preset in the project for the first time, which
    // is a change even with equal settings. In the second the name is the same but 0.067 differs
    // from 0.049. In the third both agree, so the project stays saved.
    for (const auto& [label, project_width, changed, saved] :
         {Case{"the project's own settings, another preset named", 0.049, false, false},
          Case{"the named preset, other settings", 0.067, true, false},
          Case{"the named preset and its settings", 0.049, false, true}})
    {
        SCOPED_TRACE(label);
        setProjectBasicWidth(project_width);
        announced();
        // Done after the width was set and its messages were handled, so that flags raised by this
        // preparation do not count as effects of applying.
        state->resetFlags();
        // The project is given groove data, so that there is something an update mark could refer
        // to.
        state->addFlag(Flag::HasGrooveData);
        m_log.clear();

        underWriteLock([&] { EXPECT_EQ(handler.applyPreset(preset->getId()), Result::Ok); });
        EXPECT_EQ(announced(), editingAnnouncement(editingPresetApplied, preset->getId()));
        EXPECT_DOUBLE_EQ(basicWidth(), 0.049);
        EXPECT_EQ(project().getProjectData().getMetadata().m_project_preset_title.get(), "Night Drive Cut");
        EXPECT_THAT(presetLines(), testing::Contains("preset applied : Night Drive Cut"));
        EXPECT_EQ(state->isFlagSet(Flag::GrooveNeedsUpdate), changed);
        EXPECT_EQ(state->isFlagSet(Flag::IsSaved), saved);
    }
}

// A preset file read without a name or with a description past the limit gives a valid preset, named after its
// file and with the description cut at the limit (never inside a character), so that every operation works on
// it.
TEST_F(VxPresetEditingTest, PresetsReadWithoutANameOrWithAnOverlongDescriptionAreMadeValid)
{
    const auto writePreset = [this](const std::string& file_name, const std::string& name, std::int32_t position,
                                    const std::string& description) {
        // The item is built with a stand-by name that is emptied in the text afterwards, so the
        // file is a regular document in every other respect.
        auto item = userItem(name.empty() ? "placeholder" : name, position);
        item->getPresetPtr()->setDescription(description);
        auto text = documentOf(*item);
        if (name.empty())
            text = Quorvin::Test::replaced(text, "\"preset_name\": \"placeholder\"", "\"preset_name\": \"\"");
        writeText(userPresetFolder().getChildFile(file_name), text);
    };
    // 65535 bytes, the last character's two bytes on both sides of the limit.
    const std::string overlong = std::string(65533, 'x') + "\xc3\xa9";
    writePreset("Night Drive.preset", "", 1000, "Late");
    writePreset("long.preset", "Long", 1001, overlong);

    auto& handler = makePresetHandler();
    const auto users = handler.getPresets(PresetType::User);
    ASSERT_EQ(users.size(), 2u);
    // The name is that of the file without its extension.
    EXPECT_EQ(users[0]->getName(), "Night Drive");
    EXPECT_EQ(users[0]->getDescription(), "Late");
    EXPECT_EQ(users[1]->getName(), "Long");
    // The limit falls between the bytes C3 and A9. Cutting exactly there would keep half a
    // character, so the cut goes back to the 65533 bytes before it.
    EXPECT_EQ(users[1]->getDescription(), std::string(65533, 'x'));
    EXPECT_TRUE(codesSinceLastCall().empty());
    EXPECT_THAT(reportsSinceLastCall(), ElementsAre());
    announced();

    for (const auto& preset : users)
    {
        SCOPED_TRACE(preset->getName());
        ASSERT_TRUE(preset->isValid());
        // Applying and modifying share one write lock, and modifying with kind 0 passes the mended
        // record back, which would be refused if it were still invalid.
        underWriteLock([&] {
            EXPECT_EQ(handler.applyPreset(preset->getId()), Result::Ok);
            EXPECT_EQ(handler.modifyPreset(preset, 0), Result::Ok);
        });
        std::shared_ptr<VxPreset> duplicate;
        EXPECT_EQ(handler.duplicatePreset(preset, duplicate), Result::Ok);
        ASSERT_NE(duplicate, nullptr);
        EXPECT_EQ(duplicate->getName(), preset->getName() + " Copy");
        EXPECT_EQ(handler.deletePreset(preset), Result::Ok);
        EXPECT_TRUE(codesSinceLastCall().empty());
        EXPECT_THAT(reportsSinceLastCall(), ElementsAre());
    }
    // The files held 1000 and 1001, so the first duplicate got 1002 and the second 1003; deleting
    // the originals does not move the duplicates up.
    EXPECT_THAT(namesOf(handler.getPresets(PresetType::User)), ElementsAre("Night Drive Copy@1002", "Long Copy@1003"));
}

// A stored place no list has is mended as the preset's other damaged values are: the preset is placed after the
// others, without an assertion at every list it is in.
TEST_F(VxPresetEditingTest, PresetsReadWithAPlaceOutOfRangeArePlacedAfterTheOthers)
{
    // The position is replaced in the text and passed as a string, so the file can hold a number
    // that the item itself is not asked to take.
    const auto writePreset = [this](const std::string& name, const std::string& position) {
        const auto text = Quorvin::Test::replaced(documentOf(*userItem(name, 1000)), "\"position_index\": 1000",
                                                  "\"position_index\": " + position);
        writeText(userPresetFolder().getChildFile(name + ".preset"), text);
    };
    writePreset("Kept", "1001");
    writePreset("Minus five", "-5");
    writePreset("Unplaced", "-1");
    writePreset("Far", "2147483647");
    writePreset("Edge", "1000000000");

    auto& handler = makePresetHandler();
    // The list is fetched twice to show that the places given stay the same. Kept and Edge keep
    // theirs, and the others continue from the highest valid one: 1000000000 + 1 for Far, then 2
    // and 3 for Minus five and Unplaced.
    for (int build = 0; build < 2; ++build)
        EXPECT_THAT(namesOf(handler.getPresets(PresetType::User)),
                    ElementsAre("Kept@1001", "Edge@1000000000", "Far@1000000001", "Minus five@1000000002",
                                "Unplaced@1000000003"));
    EXPECT_TRUE(m_log.contains("The stored position_index -5 of the preset Minus five lies outside its range; "
                               "the preset is placed after the others."));
    EXPECT_TRUE(m_log.contains("The stored position_index 2147483647 of the preset Far lies outside its range"));
    // 1000000000 still lies within the range, so nothing is logged about it.
    EXPECT_FALSE(m_log.contains("The stored position_index 1000000000"));
    EXPECT_THAT(reportsSinceLastCall(), ElementsAre());
    EXPECT_TRUE(codesSinceLastCall().empty());
}

TEST_F(VxPresetEditingTest, ANewProjectTakesTheDefaultPresetOrTheFirstFactoryPresetWhenItIsGone)
{
    auto& handler = makePresetHandler();
    setProjectBasicWidth(0.044);
    const auto chosen = addUserPreset("House default");
    underWriteLock([&] { ASSERT_EQ(handler.setDefaultPreset(chosen), Result::Ok); });
    // Moves the project away from the preset's 0.044, so that the width after projectNew can only
    // match if the default was applied.
    setProjectBasicWidth(0.069);
    announced();

    // The new project is made on another thread while this one handles messages, as
    // underWriteLockElsewhere arranges.
    underWriteLockElsewhere([] { project().projectNew(); });
    EXPECT_DOUBLE_EQ(basicWidth(), 0.044);
    EXPECT_EQ(project().getProjectData().getMetadata().m_project_preset_title.get(), "House default");
    EXPECT_EQ(announced(), editingAnnouncement(editingPresetApplied, chosen->getId()));

    ASSERT_EQ(handler.deletePreset(chosen), Result::Ok);
    announced();
    const auto first_factory = handler.getPresets(PresetType::Factory).front();
    // The record from getPresets holds no settings, so the expected width is read from the
    // handler's own item.
    const auto factory_width =
        VxPresetHandlerTestAccess::item(handler, first_factory->getId())->getSettings().m_layout.m_groove.m_basic_width.get();
    setProjectBasicWidth(0.069);
    announced();

    underWriteLockElsewhere([] { project().projectNew(); });
    EXPECT_DOUBLE_EQ(basicWidth(), factory_width.value());
    EXPECT_EQ(project().getProjectData().getMetadata().m_project_preset_id.get(), first_factory->getId());
    // Two messages in this order: first the default moves to the factory preset (16), then that
    // preset is applied together with a metadata change (64 | 8 = 72).
    EXPECT_EQ(announced(), (std::vector<ReceivedChange>{{editingDefaultChanged, first_factory->getId()},
                                                         {editingPresetApplied | editingMetadataModified, first_factory->getId()}}));
    // The replacement is stored as the new default, so the id of the deleted preset does not
    // remain in the settings file.
    EXPECT_EQ(presetEditingPython(project().getProjectFileHandler().getApplicationSettingsFile(),
                                  "find(d, 'ProjectPresetId')"),
              first_factory->getId().toStdString());
    EXPECT_TRUE(handler.getPresets(PresetType::Factory).front()->isDefaultPreset());
    EXPECT_TRUE(codesSinceLastCall().empty());
    EXPECT_THAT(reportsSinceLastCall(), ElementsAre());
}

TEST_F(VxPresetEditingTest, WithoutAnyFactoryPresetANewProjectKeepsTheDefaultSettings)
{
    // Loading reports the missing factory presets; the application goes on without them.
    auto* handler = static_cast<VxPresetHandler*>(nullptr);
    // The exception comes after the handler was stored in the fixture but before the assignment
    // here, so the pointer stays null and is fetched from m_presets below.
    EXPECT_THROW(handler = &makePresetHandler(std::vector<juce::String>{}), VxError);
    handler = m_presets.get();
    ASSERT_NE(handler, nullptr);
    codesSinceLastCall();
    setProjectBasicWidth(0.069);

    // Having nothing to apply is told by the result and a registered error, not by an exception as
    // during loading.
    underWriteLock([&] { EXPECT_EQ(handler->applyDefaultPreset(), Result::PresetNotFound); });
    EXPECT_THAT(codesSinceLastCall(), ElementsAre(201)) << "registered, not raised";
    underWriteLockElsewhere([] { project().projectNew(); });
    // The expected width is taken from newly built settings; the 0.069 of the project before must
    // be gone.
    EXPECT_DOUBLE_EQ(basicWidth(), VX::Data::VxProjectSettings().m_layout.m_groove.m_basic_width.get().value());
    // No preset was applied, so the project names none.
    EXPECT_EQ(project().getProjectData().getMetadata().m_project_preset_title.get(), "");
}
