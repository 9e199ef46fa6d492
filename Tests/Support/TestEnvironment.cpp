/*
 * Creates a uniquely named root folder, points the environment variables at folders below it and
 * deletes the whole tree at the end. It has to exist before code that reads these variables and
 * keeps the result.
 */
#include "Support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

namespace Quorvin::Test
{
namespace
{
std::string makeFolder(const std::string& root, const char* name)
{
    const auto path = std::filesystem::path(root) / name;
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), 0700);
    return path.string();
}
} // namespace

TestEnvironment::TestEnvironment()
{
    // Read before TMPDIR is replaced below: the root lies in the caller's temporary folder, or in
    // /tmp when the variable is unset or empty.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quorvin-test-XXXXXX";
    // mkdtemp writes the unique name over the X's in place.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create the test folder " + pattern);
    m_root = pattern;

    ::setenv("HOME", makeFolder(m_root, "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", makeFolder(m_root, "home/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", makeFolder(m_root, "home/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", makeFolder(m_root, "home/.cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", makeFolder(m_root, "runtime").c_str(), 1);
    ::setenv("TMPDIR", makeFolder(m_root, "tmp").c_str(), 1);
}

TestEnvironment::~TestEnvironment()
{
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}
} // namespace Quorvin::Test
