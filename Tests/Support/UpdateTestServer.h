#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace Quorvin::Test
{
// The stand-in of the maker's web endpoints (update_test_server.py: the version check, the crash-log upload)
// in a process of its own, on 127.0.0.1, for as long as this object lives. Every request it received is one
// JSON line of records().
class UpdateTestServer
{
public:
    enum class Mode
    {
        Reply, // answers every request with the reply text
        Hold   // records the request and never answers
    };

    // The reply may hold backslash escapes ("2.1.0\n").
    explicit UpdateTestServer(const std::string& reply, Mode mode = Mode::Reply);
    // The n-th request gets the n-th reply, the last one repeats. With a redirect address every request is
    // sent on there instead.
    explicit UpdateTestServer(const std::vector<std::string>& replies, Mode mode = Mode::Reply,
                              const std::string& redirect = {});
    ~UpdateTestServer();

    UpdateTestServer(const UpdateTestServer&) = delete;
    UpdateTestServer& operator=(const UpdateTestServer&) = delete;

    bool isRunning() const { return m_port > 0; }
    // "http://127.0.0.1:<port>", the value for QUORVIN_UPDATE_URL.
    std::string address() const;
    std::string records() const;

    // An address on 127.0.0.1 at which nothing listens.
    static std::string closedPortAddress();

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_record_file;
};
} // namespace Quorvin::Test
