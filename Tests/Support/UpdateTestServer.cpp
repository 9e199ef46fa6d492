/*
 * Runs a Python HTTP server as a child process for as long as the object lives. The constructor
 * creates the record file, starts the server with its replies as arguments and blocks until the
 * server has reported its port on standard output or has ended. Tests then use address() for
 * requests and records() for what the server wrote down. A failed step does not throw; it leaves
 * the port as it was.
 */
#include "Support/UpdateTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace Quorvin::Test
{
namespace
{
// The first line the process writes, without its line end; empty when it ends first.
std::string readFirstLine(int descriptor)
{
    std::string line;
    char character = 0;
    for (;;)
    {
        // Reading single bytes finds the line end without waiting for more output. An interrupted
        // read is tried again; end of file or another error returns what has come so far.
        const auto count = ::read(descriptor, &character, 1);
        if (count == 1 && character != '\n')
            line += character;
        else if (count == 1 || count == 0 || errno != EINTR)
            return line;
    }
}
} // namespace

UpdateTestServer::UpdateTestServer(const std::string& reply, Mode mode)
    : UpdateTestServer(std::vector<std::string>{reply}, mode)
{
}

UpdateTestServer::UpdateTestServer(const std::vector<std::string>& replies, Mode mode, const std::string& redirect)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/update-records-XXXXXX";
    // mkstemp creates the file and fills in its name. The descriptor is not needed, as the server
    // gets the path.
    const int recordDescriptor = ::mkstemp(pattern.data());
    if (recordDescriptor < 0)
        return;
    ::close(recordDescriptor);
    m_record_file = pattern;

    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the server; the copy that dup2 makes as its
    // standard output does not carry the flag and stays open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    std::vector<std::string> arguments{"/usr/bin/python3", QUORVIN_UPDATE_TEST_SERVER, "--record", m_record_file};
    for (const auto& reply : replies)
        arguments.insert(arguments.end(), {"--reply", reply});
    if (mode == Mode::Hold)
        arguments.emplace_back("--hold");
    if (!redirect.empty())
        arguments.insert(arguments.end(), {"--redirect", redirect});
    // These pointers refer to the strings in arguments, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // posix_spawn returns its error instead of setting errno. The -1 tells the destructor that
    // there is no child to end.
    if (spawned != 0)
        m_pid = -1;
    else
    {
        // The parent's writing end has to be closed by now, or a server that ends without a line
        // would never give end of file here.
        const auto line = readFirstLine(pipeEnds[0]);
        // "PORT 8123" gives 8123: the number starts after the five characters of the prefix.
        if (line.rfind("PORT ", 0) == 0)
            m_port = std::atoi(line.c_str() + 5);
    }
    ::close(pipeEnds[0]);
}

UpdateTestServer::~UpdateTestServer()
{
    // The check matters, since kill with 0 or -1 would signal a whole group of processes. Waiting
    // reaps the child, so it can no longer write when its files are removed.
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_record_file.empty())
        return;
    std::remove(m_record_file.c_str());
    // The copies of uploaded files lie beside the record file, named after it.
    const std::filesystem::path record(m_record_file);
    std::error_code ignored;
    // The added dot limits the match to this server's copies: for a record file named "r1", "r1.0"
    // goes and "r10" stays.
    for (const auto& entry : std::filesystem::directory_iterator(record.parent_path(), ignored))
        if (entry.path().filename().string().rfind(record.filename().string() + ".", 0) == 0)
            std::filesystem::remove(entry.path(), ignored);
}

std::string UpdateTestServer::address() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::string UpdateTestServer::records() const
{
    // Read afresh at each call, so the text grows as the server records more; a file that cannot
    // be opened gives empty text.
    std::ifstream stream(m_record_file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string UpdateTestServer::closedPortAddress()
{
    // A port the system handed out and that was closed again: nothing listens there now.
    const int socketDescriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which asks the system for a free one; getsockname then tells which it
    // chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(socketDescriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketDescriptor);
    return "http://127.0.0.1:" + std::to_string(port);
}
} // namespace Quorvin::Test
