/*
 * Checks that a run level set on the shared handler reaches its clients in registration order, and
 * that a repeated registration or an unknown removal leaves one entry per client. The clients
 * append "name:level" to one common vector, and the tests compare it as a whole, so order, count
 * and level are judged together. Both tests use the same handler instance, so a client has to
 * leave it before its own lifetime ends.
 */
#include "Components/Lifecycle/RunlevelHandler/VxRunlevelClient.h"
#include "Components/Lifecycle/RunlevelHandler/VxRunlevelHandler.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using VX::Lifecycle::VxRunlevelClient;
using VX::Lifecycle::VxRunlevelClientBase;
using VX::Lifecycle::VxRunlevelHandler;

namespace
{
std::vector<std::string> runlevelCalls;

class NamedRunlevelClient : public VxRunlevelClient<NamedRunlevelClient>
{
public:
    explicit NamedRunlevelClient(std::string name) : m_name(std::move(name)) {}
    void setRunLevel(Interfaceable::RunLevel runLevel) override
    {
        runlevelCalls.push_back(m_name + ":" + std::to_string(runLevel));
    }

private:
    std::string m_name;
};

class PlainRunlevelClient : public VxRunlevelClientBase
{
public:
    void setRunLevel(Interfaceable::RunLevel runLevel) override
    {
        runlevelCalls.push_back("plain:" + std::to_string(runLevel));
    }
};

class VxRunlevelHandlerTest : public testing::Test
{
protected:
    // The vector outlives the fixture, so entries left here would show up in the next test's
    // comparison.
    void TearDown() override { runlevelCalls.clear(); }

    Quorvin::Test::LogCapture m_log;
};
} // namespace

TEST_F(VxRunlevelHandlerTest, ClientsHearEveryLevelInRegistrationOrderWhileTheyExist)
{
    auto& handler = VxRunlevelHandler::getInstance();
    {
        NamedRunlevelClient first("first");
        NamedRunlevelClient second("second");
        handler.setRunLevel(Interfaceable::Initializing);
        {
            NamedRunlevelClient third("third");
            handler.setRunLevel(Interfaceable::Running);
        }
        handler.setRunLevel(Interfaceable::Shutdown);
    }
    handler.setRunLevel(Interfaceable::Shutdown);

    // The levels appear as their numbers 2, 3 and 4. The third client exists only during level 3,
    // and the last Shutdown call finds no client, so it adds no entry.
    EXPECT_EQ(runlevelCalls, (std::vector<std::string>{"first:2", "second:2", "first:3", "second:3", "third:3",
                                                        "first:4", "second:4"}));
}

TEST_F(VxRunlevelHandlerTest, ASecondRegistrationIsReportedAndKeepsOneEntry)
{
    auto& handler = VxRunlevelHandler::getInstance();
    PlainRunlevelClient client;
    PlainRunlevelClient neverRegistered;
    handler.registerClient(&client);
    EXPECT_FALSE(m_log.contains("Attempt to add client a second time"));

    handler.registerClient(&client);
    EXPECT_TRUE(m_log.contains("!\"Attempt to add client a second time\""));
    EXPECT_TRUE(m_log.contains("VX::Lifecycle::VxRunlevelHandler::registerClient"));

    handler.unregisterClient(&neverRegistered);
    handler.setRunLevel(Interfaceable::Running);
    EXPECT_EQ(runlevelCalls, (std::vector<std::string>{"plain:3"})) << "told once, and the unknown removal changed nothing";

    // This client type is registered by hand, so it is also removed by hand before the stack
    // object goes away.
    handler.unregisterClient(&client);
    handler.setRunLevel(Interfaceable::Shutdown);
    EXPECT_EQ(runlevelCalls, (std::vector<std::string>{"plain:3"}));
}
