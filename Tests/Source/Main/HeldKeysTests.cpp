// The display's held keys, which the tests that type on Quorvin's windows must not leave behind: they are seen
// and let go of.

#include "Source/Main/HeldKeys.h"
#include "Support/WaitUntil.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace
{
bool isHeld(const std::string& key)
{
    const auto held = Quorvin::Test::heldKeys();
    return std::find(held.begin(), held.end(), key) != held.end();
}

// An xdotool that presses the key on the server's keyboard and keeps its connection (and so the key) until it
// is ended.
class KeyHolder
{
public:
    explicit KeyHolder(const std::string& key)
    {
        std::vector<std::string> arguments{"xdotool", "keydown", key, "sleep", "30"};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
    }
    ~KeyHolder()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;

    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};
} // namespace

TEST(HeldKeysTest, AKeyHeldOnTheDisplayIsSeenAndLetGoOf)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "needs a display";
    ASSERT_THAT(Quorvin::Test::heldKeys(), testing::IsEmpty());

    const KeyHolder holder("Alt_L");
    ASSERT_TRUE(holder.started());
    ASSERT_TRUE(Quorvin::Test::pollUntil([] { return isHeld("Alt_L"); }, std::chrono::seconds(10)));

    Quorvin::Test::releaseHeldKeys();
    EXPECT_THAT(Quorvin::Test::heldKeys(), testing::IsEmpty());
}
