/*
 * Exercises the static interface registry and the singleton base. Objects are registered by raw
 * pointer under a key made from their type, such as "class VX::Probe::VxIAlpha", and are found
 * again by type or by that key string. The registry outlives a single test, so the fixture takes
 * out after each test what the test may have put in, and empties the journal that the run-level
 * overrides fill. The tests own the objects; the registry is expected neither to delete them nor
 * to accept a second one for a key.
 */
#include "InterfaceManagement/InterfaceManager.h"
#include "Util/Singleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using Ostrel::Lib::Exception::OstrelException;

namespace VX::Probe
{
// Journal shared by the setRunLevel overrides; the order of its entries shows the order in which
// the manager visited the interfaces.
std::vector<std::string> runLevelCalls;

class VxIBeta : public Interfaceable, public InterfaceClass<VxIBeta>
{
public:
    void setRunLevel(RunLevel level) override { runLevelCalls.push_back("Beta:" + std::to_string(level)); }
};

class VxIAlpha : public Interfaceable, public InterfaceClass<VxIAlpha>
{
public:
    void setRunLevel(RunLevel level) override { runLevelCalls.push_back("Alpha:" + std::to_string(level)); }
};

// An interface whose Interfaceable part is not its first base.
class Payload
{
public:
    virtual ~Payload() = default;
    int m_value = 7;
};

// Payload has a virtual destructor and a data member and comes first, so the Interfaceable part
// starts at another address than the whole object.
class VxILate : public Payload, public Interfaceable, public InterfaceClass<VxILate>
{
public:
    void setRunLevel(RunLevel) override {}
};

class Counter : public Ostrel::Lib::Util::Singleton<Counter>
{
public:
    int m_value = 0;
};
} // namespace VX::Probe

using namespace VX::Probe;

class InterfaceManagerTest : public testing::Test
{
protected:
    // The test's local objects are already destroyed here, so removal has to work on the key
    // alone. Removing a key that is not registered just answers false, which is why each test can
    // share this list.
    void TearDown() override
    {
        InterfaceManager::removeInterface<VxIAlpha>();
        InterfaceManager::removeInterface<VxIBeta>();
        InterfaceManager::removeInterface<VxILate>();
        runLevelCalls.clear();
    }
};

TEST_F(InterfaceManagerTest, SecondRegistrationThrowsAndKeepsTheFirst)
{
    VxIAlpha first;
    VxIAlpha second;
    InterfaceManager::setInterface<VxIAlpha>(&first);
    EXPECT_THROW(InterfaceManager::setInterface<VxIAlpha>(&second), OstrelException);
    EXPECT_EQ(InterfaceManager::getTypedInterface<VxIAlpha>(), &first);
}

TEST_F(InterfaceManagerTest, LookupOfAnUnregisteredInterfaceThrowsWithTheKey)
{
    try
    {
        InterfaceManager::getTypedInterface<VxIAlpha>();
        FAIL() << "lookup must throw";
    }
    catch (const OstrelException& exception)
    {
        EXPECT_EQ(exception.getDescription(), "Interface not found: class VX::Probe::VxIAlpha");
        // The typed lookup goes through the lookup by key, so the location names getInterface
        // although the test called getTypedInterface.
        EXPECT_EQ(exception.getLocation().getFunction(), "InterfaceManager::getInterface");
    }
}

TEST_F(InterfaceManagerTest, RemovalAnswersOnceAndTheEntryIsGone)
{
    VxIBeta beta;
    InterfaceManager::setInterface<VxIBeta>(&beta);
    EXPECT_TRUE(InterfaceManager::isInterfaceRegistered("class VX::Probe::VxIBeta"));
    EXPECT_TRUE(InterfaceManager::removeInterface<VxIBeta>());
    EXPECT_FALSE(InterfaceManager::removeInterface<VxIBeta>());
    EXPECT_FALSE(InterfaceManager::isInterfaceRegistered(std::string("class VX::Probe::VxIBeta")));
    EXPECT_THROW(InterfaceManager::getTypedInterface<VxIBeta>(), OstrelException);
}

TEST_F(InterfaceManagerTest, TypedLookupReturnsTheInterfacePointerForALaterInterfaceableBase)
{
    VxILate late;
    InterfaceManager::setInterface<VxILate>(&late);
    auto* found = InterfaceManager::getTypedInterface<VxILate>();
    EXPECT_EQ(found, &late);
    EXPECT_EQ(found->m_value, 7);
    // Both sides are cast to void* to compare raw addresses. Without the casts &late would be
    // converted to the interface pointer type first, and the two would compare equal.
    EXPECT_NE(static_cast<void*>(InterfaceManager::getInterface("class VX::Probe::VxILate")), static_cast<void*>(&late));
}

TEST_F(InterfaceManagerTest, RunLevelReachesEntriesInKeyOrder)
{
    InterfaceManager::setRunLevel(Interfaceable::Running);
    EXPECT_TRUE(runLevelCalls.empty());

    VxIBeta beta;
    VxIAlpha alpha;
    InterfaceManager::setInterface<VxIBeta>(&beta);
    InterfaceManager::setInterface<VxIAlpha>(&alpha);
    InterfaceManager::setRunLevel(Interfaceable::Initializing);
    // Beta was registered first, yet Alpha comes first because its key sorts lower; 2 is the value
    // of Initializing.
    EXPECT_EQ(runLevelCalls, (std::vector<std::string>{"Alpha:2", "Beta:2"}));
}

TEST_F(InterfaceManagerTest, KeysInVisitingOrderAndClearDropsEntriesWithoutDeleting)
{
    auto beta = std::make_unique<VxIBeta>();
    VxIAlpha alpha;
    InterfaceManager::setInterface<VxIBeta>(beta.get());
    InterfaceManager::setInterface<VxIAlpha>(&alpha);
    // Nothing else is registered between the tests of this binary.
    EXPECT_EQ(InterfaceManager::getKeys(),
              (std::vector<std::string>{"class VX::Probe::VxIAlpha", "class VX::Probe::VxIBeta"}));

    InterfaceManager::clear();
    EXPECT_TRUE(InterfaceManager::getKeys().empty());
    EXPECT_THROW(InterfaceManager::getTypedInterface<VxIAlpha>(), OstrelException);
    beta->setRunLevel(Interfaceable::Running); // still alive: clear deletes nothing
    EXPECT_EQ(runLevelCalls, (std::vector<std::string>{"Beta:3"}));
}

TEST(Singleton, OneInstanceForEveryCallerAndThread)
{
    std::set<Counter*> seen;
    std::mutex seenMutex;
    std::vector<std::thread> threads;
    for (int index = 0; index < 8; ++index)
        threads.emplace_back([&] {
            // Called before the mutex is taken, so the eight threads can really race for the first
            // access. The set merges equal addresses, hence a size of 1 means one instance.
            auto* instance = &Counter::getInstance();
            std::lock_guard lock(seenMutex);
            seen.insert(instance);
        });
    for (auto& thread : threads)
        thread.join();
    seen.insert(&Counter::getInstance());
    EXPECT_EQ(seen.size(), 1u);
}
