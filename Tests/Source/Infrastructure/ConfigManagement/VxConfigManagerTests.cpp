/*
 * Checks the configuration items, their registry, the change dispatcher and the manager's
 * string-keyed table. Creating the component registers the built-in items and closes registration;
 * destroying it takes them out and reopens it, so tests that need the open state or several runs
 * create the component themselves. The table tests need no component: they fill a manager object
 * through a small subclass. Failed lookups are observed in captured log text, so a capture has to
 * exist before the call that reports.
 */
#include "ConfigManagerFixture.h"
#include "Infrastructure/ConfigManagement/VxConfigItemChangeNotificationDispatcher.h"
#include "Infrastructure/ConfigManagement/VxIConfigChangeNotificationClient.h"
#include "Exception/OstrelException.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Utilities/VxAssertionException.h"
#include "Utilities/VxTemporaryAssertionModeChanger.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace VX::Config;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

namespace
{
// A manager whose string-keyed table a test can fill (nothing in the application does).
class FilledConfigManager : public VxConfigManager
{
public:
    // Replaces an existing value, so a test can run many cases over one key.
    void put(const std::string& key, const std::string& value) { m_config_table[key] = value; }
    // Names come in the table's own iteration order, and the ElementsAre checks below depend on
    // it: "VX_Cloud" before "key".
    std::vector<std::string> keys() const
    {
        std::vector<std::string> names;
        for (const auto& entry : m_config_table)
            names.push_back(entry.first);
        return names;
    }
};

// The item is kept as a bare address, for comparing identity; it is good only as long as the item
// lives.
struct Change
{
    std::int32_t id;
    VxConfigItemHandle* item;
};

// Needs no registration call: the base class enters the client on construction and takes it out on
// destruction. Clients that are locals of a fixture test fit into the dispatcher's lifetime,
// because SetUp runs before them and TearDown after them.
class RecordingClient : public VxIConfigChangeNotificationClient
{
public:
    void configItemChanged(std::int32_t itemId, VxConfigItemHandle& item) override { changes.push_back({itemId, &item}); }
    std::vector<Change> changes;
};

// Usable only while a component is created, because destroying it withdraws the dispatcher's
// interface.
VxConfigItemChangeNotificationDispatcher& dispatcher()
{
    return *dynamic_cast<VxConfigItemChangeNotificationDispatcher*>(
        InterfaceManager::getTypedInterface<VxIConfigItemChangeNotificationDispatcher>());
}

// The plain auto return type hands back a copy, so a later change of the item does not alter a
// value already taken. EXPECT_NE only records the id of a missing item and goes on, so call this
// for registered ids; an ASSERT macro would need a void function.
template <std::int32_t Id>
auto valueOf()
{
    auto* item = getConfigItem<Id>();
    EXPECT_NE(item, nullptr) << "item " << Id;
    return item->get();
}

// The assertion report's first line for an expression in the given function.
bool reportedAssertion(const Quorvin::Test::LogCapture& log, const std::string& function, const std::string& expression)
{
    // Both texts must occur in one message, so the function of one report cannot pair up with the
    // expression of another. The expression only has to be the start of what follows the label,
    // but the label's spacing must match exactly.
    for (const auto& message : log.messages())
        if (message.find("--- " + function + "()\n") != std::string::npos &&
            message.find("Expression failed     : " + expression) != std::string::npos)
            return true;
    return false;
}

// The report carries the source text of the asserted expression, so the quotes around its message
// belong to the string, and rewording the check means changing it here too.
constexpr const char* MissingKeyExpression = "key_exists && \"Config item does not exist.\"";
constexpr const char* RetrieveFunction = "VX::Config::VxConfigManager::retrieveConfigValue";
} // namespace

// Pins the whole built-in set: ids 1 to 24 without a gap, with one expected value for each.
// Adding, renumbering or changing an item has to be followed here.
TEST_F(ConfigManagerFixture, EveryBuiltInItemIsRegisteredWithItsCompiledInValue)
{
    EXPECT_EQ(m_component.getComponentId(), VX::Lifecycle::VxComponentId::ConfigManager);
    EXPECT_EQ(static_cast<int>(m_component.getComponentId()), 19);
    EXPECT_EQ(VxConfigItemRegistry::getItemCount(), 24u);
    for (std::int32_t id = 1; id <= 24; ++id)
        EXPECT_TRUE(VxConfigItemRegistry::isRegistered(id)) << id;
    // 0 and 25 are the neighbours of the valid range; together with the count of 24 they show that
    // nothing else has been registered.
    EXPECT_FALSE(VxConfigItemRegistry::isRegistered(0));
    EXPECT_FALSE(VxConfigItemRegistry::isRegistered(25));
    EXPECT_FALSE(VxConfigItemRegistry::isRegistrationOpen());

    EXPECT_EQ(valueOf<VxConfigItemId::MinFreeDiskSpace>(), 10u);
    EXPECT_EQ(valueOf<VxConfigItemId::ProjectFileExtension>(), ".quorvin");
    EXPECT_EQ(valueOf<VxConfigItemId::PresetFileExtension>(), ".preset");
    EXPECT_TRUE(valueOf<VxConfigItemId::ReservedFlag4>());
    EXPECT_EQ(valueOf<VxConfigItemId::PlaybackRefreshRate>(), 15);
    EXPECT_EQ(valueOf<VxConfigItemId::MaxPresetCount>(), 1000);
    EXPECT_EQ(valueOf<VxConfigItemId::MaxSideCount>(), 4);
    EXPECT_EQ(valueOf<VxConfigItemId::EffectGainRange>().value(), 0.0);
    EXPECT_FALSE(valueOf<VxConfigItemId::QuitInProgress>());
    EXPECT_TRUE(valueOf<VxConfigItemId::SaveProjectInBackground>());
    // Held in a local because begin() and end() must come from the same object; two valueOf()
    // calls would give iterators into two different copies.
    const auto rates = valueOf<VxConfigItemId::SupportedSampleRates>();
    // ElementsAre compares the order as well, and the stored order is not ascending: 88200 comes
    // after 96000.
    EXPECT_THAT(std::vector<double>(rates.begin(), rates.end()),
                ElementsAre(44100.0, 48000.0, 96000.0, 88200.0, 192000.0));
    EXPECT_EQ(valueOf<VxConfigItemId::DefaultInputSensitivity>(), 4.0);
    EXPECT_EQ(valueOf<VxConfigItemId::ProjectFileVersion>(), 200);
    EXPECT_EQ(valueOf<VxConfigItemId::ReservedCount14>(), 1u);
    EXPECT_EQ(valueOf<VxConfigItemId::GrooveFileVersion>(), 3u);
    EXPECT_EQ(valueOf<VxConfigItemId::IssueClusterTimeUnit>().value(), 1.0);
    EXPECT_EQ(valueOf<VxConfigItemId::IssueClusterDistanceLand>(), 500);
    EXPECT_EQ(valueOf<VxConfigItemId::IssueClusterDistanceWidth>(), 500);
    EXPECT_EQ(valueOf<VxConfigItemId::IssueClusterDistanceDepth>(), 500);
    EXPECT_EQ(valueOf<VxConfigItemId::IssueClusterDistanceVelocity>(), 2000);
    EXPECT_FALSE(valueOf<VxConfigItemId::UnattendedMode>());
    EXPECT_FALSE(valueOf<VxConfigItemId::ShowDebugErrorText>());

    // Only the scheme and the end of the path are compared for the two addresses, so a different
    // host does not break the test.
    const juce::String crashUpload = valueOf<VxConfigItemId::CrashLogUploadUrl>();
    EXPECT_TRUE(crashUpload.startsWith("https://"));
    EXPECT_TRUE(crashUpload.endsWith("/vx_crashlogs/vx_crash_upload.php"));
    const juce::String updatePage = valueOf<VxConfigItemId::UpdatePageUrl>();
    EXPECT_TRUE(updatePage.startsWith("https://"));
    EXPECT_TRUE(updatePage.endsWith("/update/"));

    // The ids 4, 9, 10, 23 and 24 are the items that hold a bool. For the other 19 the lookup
    // gives null although the item is registered, so a null result can mean a wrong type as well
    // as a missing id.
    for (std::int32_t id = 1; id <= 24; ++id)
        EXPECT_EQ(getConfigItem<VxConfigItemBool>(id) != nullptr,
                  id == 4 || id == 9 || id == 10 || id == 23 || id == 24)
            << "a lookup with another item type finds nothing, id " << id;
    EXPECT_EQ(getConfigItem<VxConfigItemInt>(7)->getItemId(), 7);
    EXPECT_EQ(getConfigItem<VxConfigItemInt>(7)->getFlags(), 0u);
}

TEST_F(ConfigManagerFixture, GainRangeAndReadOnlyVersionAreEnforcedByTheirMixins)
{
    using VX::Util::Units::decibel_t;
    auto* gain = getConfigItem<VxConfigItemId::EffectGainRange>();
    EXPECT_EQ(gain->getMinimum().value(), -24.0);
    EXPECT_EQ(gain->getMaximum().value(), 24.0);
    // A value outside the range is refused with false, and the bounds belong to the range: 24.5
    // lies above 24.0 and fails, -24.0 is stored.
    EXPECT_FALSE(gain->set(decibel_t(24.5), 0, 0));
    EXPECT_TRUE(gain->set(decibel_t(-24.0), 0, 0));
    EXPECT_EQ(gain->get().value(), -24.0);

    auto* version = getConfigItem<VxConfigItemId::ProjectFileVersion>();
    // Both ways of writing are closed: set() answers false, and assign() answers 200, the value
    // the item keeps, instead of its argument.
    EXPECT_FALSE(version->set(VX::ProjectHandling::ProjectFileVersion110, 0, 0));
    EXPECT_EQ(version->assign(VX::ProjectHandling::ProjectFileVersion101), 200);
    EXPECT_EQ(version->get(), 200);

    // Every other item accepts every value.
    EXPECT_TRUE(getConfigItem<VxConfigItemId::MaxSideCount>()->set(-5, 0, 0));
    EXPECT_EQ(valueOf<VxConfigItemId::MaxSideCount>(), -5);
}

// The copy carries id 8 just like the original, so its destructor has to tell whose entry that is.
// The inner scope ends the copy while the registry can still be asked, and the lookups compare
// addresses, since equal values would not tell the two apart.
TEST_F(ConfigManagerFixture, CopyOfGainItemKeepsIdValueAndRangeAndIsNotRegistered)
{
    auto* original = getConfigItem<VxConfigItemId::EffectGainRange>();
    {
        VxConfigItemDecibelRange copy(*original);
        EXPECT_EQ(copy.getItemId(), 8);
        EXPECT_EQ(copy.get().value(), 0.0);
        EXPECT_EQ(copy.getDefaultValue().value(), 0.0);
        EXPECT_EQ(copy.getMinimum().value(), -24.0);
        EXPECT_EQ(copy.getMaximum().value(), 24.0);
        // The copy enforces the range itself: 30.0 is above its maximum of 24.0.
        EXPECT_FALSE(copy.set(VX::Util::Units::decibel_t(30.0), 0, 0));
        EXPECT_EQ(getConfigItem<VxConfigItemId::EffectGainRange>(), original);
    }
    EXPECT_EQ(getConfigItem<VxConfigItemId::EffectGainRange>(), original) << "the copy's end leaves the entry";
}

// Closed registration covers both cases. Id 30 is free and still gets no entry, and id 7 keeps the
// built-in item with 4 instead of 99.
TEST_F(ConfigManagerFixture, ItemsConstructedAfterTheManagerAreNotRegistered)
{
    VxConfigItemInt late(30, 1);
    VxConfigItemInt duplicate(7, 99);
    EXPECT_FALSE(VxConfigItemRegistry::isRegistered(30));
    EXPECT_EQ(valueOf<VxConfigItemId::MaxSideCount>(), 4);
}

// Runs without the fixture because the items must be built before the component closes
// registration. The first one then holds id 7 against the second and against the manager's own.
// Declared before the component, both items outlive it.
TEST(VxConfigItemRegistryTest, FirstItemRegisteredUnderAnIdStays)
{
    // An ASSERT because, had an earlier test left registration closed, neither item would be
    // entered and the checks below would say nothing.
    ASSERT_TRUE(VxConfigItemRegistry::isRegistrationOpen());
    VxConfigItemInt first(VxConfigItemId::MaxSideCount, 11);
    VxConfigItemInt second(VxConfigItemId::MaxSideCount, 22);
    EXPECT_EQ(getConfigItem<VxConfigItemInt>(7), &first);

    VX::Lifecycle::VxComponent_ConfigManager component;
    component.create();
    EXPECT_EQ(getConfigItem<VxConfigItemInt>(7), &first) << "the manager's own item 7 stays unregistered";
    EXPECT_EQ(valueOf<VxConfigItemId::MaxSideCount>(), 11);
    // The clash on id 7 does not stop the manager from registering its other items.
    EXPECT_EQ(valueOf<VxConfigItemId::MaxPresetCount>(), 1000);
    component.destroy();
    EXPECT_TRUE(VxConfigItemRegistry::isRegistrationOpen());
}

// Uses one component object for two runs, so create() and destroy() must be repeatable on it.
TEST(VxConfigManagerLifecycleTest, DestroyedManagerLeavesNoEntriesAndANewOneRegistersAgain)
{
    VX::Lifecycle::VxComponent_ConfigManager component;
    component.create();
    // This pointer is for the first run only; after destroy() the item has to be looked up again.
    auto* firstRun = getConfigItem<VxConfigItemId::PlaybackRefreshRate>();
    // 99 marks the first run: the second one must show the compiled-in 15 again, so no value may
    // survive destroy().
    firstRun->set(99, 0, 0);
    component.destroy();

    EXPECT_EQ(VxConfigItemRegistry::getItemCount(), 0u);
    EXPECT_TRUE(VxConfigItemRegistry::isRegistrationOpen());
    EXPECT_EQ(getConfigItem<VxConfigItemId::PlaybackRefreshRate>(), nullptr);
    // Both interfaces have to be withdrawn, otherwise the next create() would fail with "Interface
    // already registered."
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIConfigManager>());
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered<VxIConfigItemChangeNotificationDispatcher>());

    component.create();
    EXPECT_EQ(VxConfigItemRegistry::getItemCount(), 24u);
    EXPECT_EQ(valueOf<VxConfigItemId::PlaybackRefreshRate>(), 15);
    EXPECT_FALSE(VxConfigItemRegistry::isRegistrationOpen());
    component.destroy();
}

TEST(VxConfigManagerLifecycleTest, SecondCreationWithoutDestructionFailsOnTheDispatcher)
{
    VX::Lifecycle::VxComponent_ConfigManager component;
    component.create();
    // A try block instead of EXPECT_THROW, because the description has to be read from the
    // exception; ADD_FAILURE covers the case that nothing is thrown.
    try
    {
        component.create();
        ADD_FAILURE() << "a second creation must throw";
    }
    catch (const Ostrel::Lib::Exception::OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Interface already registered.");
    }
    // The failed attempt must leave the first run whole: all 24 entries remain, and a single
    // destroy() still brings the count to 0.
    EXPECT_EQ(VxConfigItemRegistry::getItemCount(), 24u);
    component.destroy();
    EXPECT_EQ(VxConfigItemRegistry::getItemCount(), 0u);
}

TEST_F(ConfigManagerFixture, NotifiedSetReachesEveryClientOnceInOrder)
{
    RecordingClient first;
    RecordingClient second;
    auto* quitting = getConfigItem<VxConfigItemId::QuitInProgress>();

    // The second argument decides whether clients are told. With 1 each client gets one call; with
    // 0, further down, the value changes to false and both lists stay at one entry. The third
    // argument is 3 both times and so does not make the difference.
    EXPECT_TRUE(quitting->set(true, 1, 3));
    // An ASSERT, since the lines below read the first element.
    ASSERT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(first.changes[0].id, 9);
    // Clients receive the item as its handle base, so the typed pointer is converted to the same
    // type before the addresses are compared.
    EXPECT_EQ(first.changes[0].item, static_cast<VxConfigItemHandle*>(quitting));
    ASSERT_EQ(second.changes.size(), 1u);

    EXPECT_TRUE(quitting->set(false, 0, 3));
    EXPECT_FALSE(quitting->get());
    EXPECT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(second.changes.size(), 1u);
}

TEST_F(ConfigManagerFixture, ClientsRegisterWhenBuiltAndUnregisterWhenDestroyed)
{
    // The list keeps clients in the order of their construction. The inner scope ends the second
    // one while the dispatcher can still be asked.
    RecordingClient kept;
    {
        RecordingClient temporary;
        EXPECT_THAT(dispatcher().getClients(), ElementsAre(&kept, &temporary));
    }
    EXPECT_THAT(dispatcher().getClients(), ElementsAre(&kept));
}

// Duplicates are allowed, and each unregisterClient() call takes out one entry, searching from the
// front: (a, b, a) becomes (b, a) and then (b). When the test ends, the destructor of a
// unregisters once more and meets a list that no longer contains it.
TEST_F(ConfigManagerFixture, UnregisteringRemovesOnlyTheFirstEntryOfAClient)
{
    RecordingClient a;
    RecordingClient b;
    dispatcher().registerClient(&a);
    EXPECT_THAT(dispatcher().getClients(), ElementsAre(&a, &b, &a));
    dispatcher().unregisterClient(&a);
    EXPECT_THAT(dispatcher().getClients(), ElementsAre(&b, &a));
    // Null serves as a client that was never entered; removing it leaves the list as it is.
    RecordingClient* unknown = nullptr;
    dispatcher().unregisterClient(unknown);
    EXPECT_THAT(dispatcher().getClients(), ElementsAre(&b, &a));
    dispatcher().unregisterClient(&a);
    EXPECT_THAT(dispatcher().getClients(), ElementsAre(&b));
}

// In the assertion mode used here a failed check is written to the log and the lookup carries on,
// which is why callers still receive their default.
TEST_F(ConfigManagerFixture, MissingKeyReportsTheAssertionAndTypedLookupsGiveTheirDefaults)
{
    EXPECT_EQ(manager().retrieveConfigString("anything", "abc"), "abc");
    EXPECT_TRUE(reportedAssertion(m_log, RetrieveFunction, MissingKeyExpression));
    // The bool lookup reports the same function and expression, so without clearing, the earlier
    // message would satisfy the next check.
    m_log.clear();
    EXPECT_TRUE(manager().retrieveConfigBool("anything", true));
    EXPECT_TRUE(reportedAssertion(m_log, RetrieveFunction, MissingKeyExpression));
    EXPECT_EQ(manager().retrieveConfigInt("anything", 7), 7);

    // The output argument is written only when the key is found, so callers must look at the
    // returned bool before they use it.
    std::string value = "untouched";
    EXPECT_FALSE(manager().retrieveConfigValue("anything", value));
    EXPECT_EQ(value, "untouched");
}

TEST_F(ConfigManagerFixture, MissingKeyThrowsWhenTheAssertionModeSaysSo)
{
    // In this mode the default passed by the caller is not reached, because the assertion leaves
    // the lookup with an exception.
    VX::Util::VxTemporaryAssertionModeChanger mode(VX::Util::VxAssertionMode::ThrowException);
    EXPECT_THROW(manager().retrieveConfigString("anything", "abc"), VX::Util::VxAssertionException);
}

// The capture is declared before the manager, so the final check for an empty log covers the
// manager's construction as well.
TEST(VxConfigManagerTableTest, TypedLookupsReadTheTableText)
{
    Quorvin::Test::LogCapture log;
    FilledConfigManager manager;
    struct BoolCase
    {
        const char* text;
        bool expected;
    };
    // Letter case is ignored, but the whole text has to match: "tru" and " yes" with its leading
    // space read as false. Unknown words give false, not the default.
    for (const auto& [text, expected] : {BoolCase{"1", true}, BoolCase{"ON", true}, BoolCase{"True", true},
                                         BoolCase{"yEs", true}, BoolCase{"0", false}, BoolCase{"no", false},
                                         BoolCase{"tru", false}, BoolCase{" yes", false}})
    {
        manager.put("flag", text);
        // The default is the opposite of the expected answer, so a lookup that merely fell back to
        // it would fail.
        EXPECT_EQ(manager.retrieveConfigBool("flag", !expected), expected) << text;
    }
    manager.put("flag", "");
    EXPECT_TRUE(manager.retrieveConfigBool("flag", true)) << "an empty value gives the default";

    // Numbers are read as std::stoi reads them: leading spaces are skipped and text after the
    // digits is ignored, so "  42abc" gives 42.
    manager.put("number", "  42abc");
    EXPECT_EQ(manager.retrieveConfigInt("number", 7), 42);
    manager.put("number", "-3");
    EXPECT_EQ(manager.retrieveConfigInt("number", 7), -3);
    manager.put("number", "");
    EXPECT_EQ(manager.retrieveConfigInt("number", 7), 7);
    // Only empty text falls back to the default. Text without a number, or one too large for int
    // such as 99999999999, ends in an exception that the caller has to expect.
    manager.put("number", "abc");
    EXPECT_THROW(manager.retrieveConfigInt("number", 7), std::invalid_argument);
    manager.put("number", "99999999999");
    EXPECT_THROW(manager.retrieveConfigInt("number", 7), std::out_of_range);

    manager.put("text", "value");
    EXPECT_EQ(manager.retrieveConfigString("text", "abc"), "value");
    // An empty value counts as no value for strings too, yet the key is present, so nothing is
    // reported.
    manager.put("text", "");
    EXPECT_EQ(manager.retrieveConfigString("text", "abc"), "abc");
    EXPECT_TRUE(log.messages().empty()) << "present keys report nothing";
}

TEST(VxConfigManagerTableTest, RunLevelsAndFileNameEmptyTheTableAsSpecified)
{
    Quorvin::Test::LogCapture log;
    FilledConfigManager manager;
    manager.put("key", "value");
    manager.setRunLevel(Interfaceable::Running);
    manager.setRunLevel(Interfaceable::Shutdown);
    EXPECT_THAT(manager.keys(), ElementsAre("VX_Cloud", "key"));
    EXPECT_TRUE(log.messages().empty());

    // A state that setRunLevel() does not know is reported, but the table keeps its contents.
    manager.setRunLevel(Interfaceable::NotInitialized);
    EXPECT_THAT(manager.keys(), ElementsAre("VX_Cloud", "key"));
    EXPECT_TRUE(reportedAssertion(log, "VX::Config::VxConfigManager::setRunLevel", "!\"Unknown Interfaceable state\""));

    // Of the four levels tried here this is the one that empties the table. The test data entry is
    // put in again as part of it, while "key" is lost.
    manager.setRunLevel(Interfaceable::Initializing);
    EXPECT_THAT(manager.keys(), ElementsAre("VX_Cloud")) << "only the test data folder stays";

    // The file has to exist, because setConfigFilename() asserts that. Its text "x" adds no key to
    // the table.
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("quorvin.conf");
    ASSERT_TRUE(file.replaceWithText("x"));
    // The report of the unknown run level is still in the log and would spoil the check for an
    // empty log below.
    log.clear();
    manager.put("key", "value");
    manager.setConfigFilename(file.getFullPathName());
    EXPECT_EQ(manager.getConfigFilename(), file);
    EXPECT_THAT(manager.keys(), ElementsAre("VX_Cloud")) << "only the test data folder stays";
    EXPECT_TRUE(log.messages().empty());

    // Put in again because the call before emptied the table. A missing file empties it just the
    // same, with the failed assertion reported on top.
    manager.put("key", "value");
    manager.setConfigFilename(file.getSiblingFile("missing.conf").getFullPathName());
    EXPECT_THAT(manager.keys(), ElementsAre("VX_Cloud")) << "only the test data folder stays";
    EXPECT_TRUE(reportedAssertion(log, "VX::Config::VxConfigManager::setConfigFilename",
                                  "m_config_filename.existsAsFile()"));
}

TEST(VxConfigManagerTableTest, TheTestDataFolderIsAlwaysPresentAndNamesOnlyAnExistingAbsoluteFolder)
{
    Quorvin::Test::LogCapture log;
    // createTempFile() only supplies an unused path; the folder comes into being with the next
    // call.
    const auto folder = juce::File::createTempFile("test-data");
    ASSERT_TRUE(folder.createDirectory());
    struct Case
    {
        std::string environment;
        std::string expected;
    };
    const std::string existing = folder.getFullPathName().toStdString();
    const Case cases[] = {
        {"", ""},
        {existing, existing},
        {existing + "/missing", ""},
        {"relative/folder", ""},
        {folder.getChildFile("file").getFullPathName().toStdString(), ""},
    };
    // The cases above only hold this path; the file must exist before the loop so that the last
    // case means "exists but is no folder" and not "missing".
    ASSERT_TRUE(folder.getChildFile("file").replaceWithText("not a folder"));
    for (const auto& testCase : cases)
    {
        // Has to come before the manager, which reads the variable while it is built.
        Quorvin::Test::ScopedEnvironmentValue environment("QUORVIN_TEST_DATA", testCase.environment.c_str());
        FilledConfigManager manager;
        EXPECT_EQ(manager.retrieveConfigString("VX_Cloud", "default"),
                  testCase.expected.empty() ? "default" : testCase.expected)
            << testCase.environment;
        // The second lookup tells an empty value from a missing key: retrieveConfigString() gives
        // the default for both, while retrieveConfigValue() answers true and overwrites
        // "untouched" when the key is there.
        std::string value = "untouched";
        EXPECT_TRUE(manager.retrieveConfigValue("VX_Cloud", value));
        EXPECT_EQ(value, testCase.expected) << testCase.environment;
    }
    EXPECT_TRUE(log.messages().empty()) << "the key is never missing";

    FilledConfigManager manager;
    {
        Quorvin::Test::ScopedEnvironmentValue environment("QUORVIN_TEST_DATA", existing.c_str());
        manager.setRunLevel(Interfaceable::Initializing);
    }
    // Read after the scoped variable has ended, so the path must have been stored in the table by
    // setRunLevel() and is not fetched on demand.
    std::string value;
    EXPECT_TRUE(manager.retrieveConfigValue("VX_Cloud", value));
    EXPECT_EQ(value, existing) << "the environment is read again when the table is emptied";
    folder.deleteRecursively();
}
