// The update check against a stand-in of the web site on 127.0.0.1: what it sends, how it reads the reply,
// what it logs, and that the shutdown can end a request the site never answers.

#include "Components/Lifecycle/VxUpdateHandler.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironmentValue.h"
#include "Support/UpdateTestServer.h"
#include "Support/WaitUntil.h"

#include <gmock/gmock.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace
{
using Quorvin::Test::LogCapture;
using Quorvin::Test::ScopedEnvironmentValue;
using Quorvin::Test::UpdateTestServer;
using testing::HasSubstr;
using VX::Web::VxUpdateHandler;

// The function name that stands directly before the text in lines logged by checkForUpdate.
// Matching it as part of a line's end ties the text to that function and leaves whatever precedes
// it open.
const std::string updateLinePrefix = "(VX::Web::VxUpdateHandler::checkForUpdate):";

// Whether a captured line ends with the text.
bool hasLineEndingWith(const LogCapture& log, const std::string& text)
{
    // The length is compared first because the subtraction is unsigned: for a line of 10
    // characters and a text of 25 it would wrap to a huge position, and compare would throw.
    for (const auto& message : log.messages())
        if (message.size() >= text.size() && message.compare(message.size() - text.size(), text.size(), text) == 0)
            return true;
    return false;
}

// The form fields of the requests the server recorded, one list of (name, value) per request.
std::vector<std::vector<std::pair<std::string, std::string>>> recordedFields(const UpdateTestServer& server,
                                                                               std::vector<std::string>* paths = nullptr)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> requests;
    juce::StringArray lines;
    // The server's record is text with one JSON object per line. Blank lines are skipped below, so
    // they do not count as requests.
    lines.addLines(juce::String(server.records()));
    for (const auto& line : lines)
    {
        if (line.isEmpty())
            continue;
        const auto record = juce::JSON::parse(line);
        if (paths != nullptr)
            paths->push_back((record["method"].toString() + " " + record["path"].toString()).toStdString());
        // An entry is added even when the record has no field array, so the size of the result
        // equals the number of requests. The reference is valid only until the next emplace_back,
        // which may move the entries.
        auto& fields = requests.emplace_back();
        if (const auto* pairs = record["fields"].getArray())
            for (const auto& pair : *pairs)
                fields.emplace_back(pair[0].toString().toStdString(), pair[1].toString().toStdString());
    }
    return requests;
}
} // namespace

// Each case gets its own server, points the environment variable at it, runs one check and then
// compares three things: the returned verdict, the logged lines and the request the server
// recorded.
TEST(VxUpdateHandlerTest, SendsTheFiveFieldsAndJudgesTheReplyByItsVersionNumber)
{
    struct Case
    {
        std::string reply;
        bool newer;
        // Each text must end some captured line. Neither the order of the lines nor additional
        // lines are judged.
        std::vector<std::string> lineEnds;
    };
    // 3005 characters, of which the first 1024 are read: the version and 1019 times x. The letters
    // after the last digit must not stop the reply from counting as 2.2.0.
    const std::string longReply = "2.2.0" + std::string(3000, 'x');
    // The program's own version 2.1.0 weighs 2 * 100 + 1 * 10 + 0 = 210, and only a larger number
    // is an update. So 2.2.0 with 220 and 3.0.0 with 300 are newer, 2.0.9 with 209 is not, and an
    // equal 210 counts as the latest.
    const std::vector<Case> cases{
        {"2.2.0", true, {updateLinePrefix + "Quorvin update available."}},
        {"3.0.0", true, {updateLinePrefix + "Quorvin update available."}},
        // 2 * 100 + 0 * 10 + 15 = 215, above 210
        {"2.0.15", true, {updateLinePrefix + "Quorvin update available."}},
        {"2.1.0\\n", false, {updateLinePrefix + "Quorvin version is latest."}},
        {"2.0.9", false, {updateLinePrefix + "Quorvin version is latest."}},
        {"2.1", false, {"Version Number Parsing error", updateLinePrefix + "Quorvin version parsing failed."}},
        {"a.b.c", false, {updateLinePrefix + "Quorvin version parsing failed."}},
        {"", false, {updateLinePrefix + "Update check failed."}},
        // Only the first KiB is read.
        {longReply, true,
         {"Current version reported from homepage: " + longReply.substr(0, VxUpdateHandler::maxReplyBytes),
          updateLinePrefix + "Quorvin update available."}},
    };
    // Compared as an ordered list, so the order of the fields matters too. The system values come
    // from the same JUCE calls at run time, which lets the test pass on any machine, including one
    // where JUCE gives no device description or CPU model and "N/A" is expected.
    const std::vector<std::pair<std::string, std::string>> expectedFields{
        {"os_id", juce::SystemStats::getOperatingSystemName().toStdString()},
        {"device_id", "N/A"},
        {"machine_id", juce::SystemStats::getDeviceDescription().isEmpty()
                           ? std::string("N/A")
                           : juce::SystemStats::getDeviceDescription().toStdString()},
        {"cpu_id", juce::SystemStats::getCpuModel().isEmpty() ? std::string("N/A")
                                                               : juce::SystemStats::getCpuModel().toStdString()},
        {"version", "2.1.0"}};

    for (const auto& entry : cases)
    {
        SCOPED_TRACE("reply " + entry.reply.substr(0, 20));
        // A fresh server for each case starts with no records, which is why exactly one request
        // can be expected below.
        UpdateTestServer server(entry.reply);
        ASSERT_TRUE(server.isRunning());
        const ScopedEnvironmentValue address("QUORVIN_UPDATE_URL", server.address().c_str());
        LogCapture log;

        EXPECT_EQ(VxUpdateHandler::checkForUpdate(), entry.newer);

        for (const auto& lineEnd : entry.lineEnds)
            EXPECT_TRUE(hasLineEndingWith(log, lineEnd)) << lineEnd;
        std::vector<std::string> paths;
        const auto requests = recordedFields(server, &paths);
        // An assertion that leaves the test, since the lines after it index the first entry of
        // both lists.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(paths[0], "POST /update/get_version.php");
        EXPECT_EQ(requests[0], expectedFields);
    }
}

TEST(VxUpdateHandlerTest, NoServerOrNoAddressOnlyLogs)
{
    {
        // Here an address is configured but nothing listens on it, so the check gets as far as
        // trying and logs a failure. The cases below have no usable address and must log a
        // different line.
        const ScopedEnvironmentValue address("QUORVIN_UPDATE_URL", UpdateTestServer::closedPortAddress().c_str());
        LogCapture log;
        EXPECT_FALSE(VxUpdateHandler::checkForUpdate());
        EXPECT_TRUE(hasLineEndingWith(log, updateLinePrefix + "Update check failed."));
    }
    // Empty, the built-in placeholder (the variable unset) or another host that never resolves: one line, no
    // request and no failure.
    for (const char* configured : {"", static_cast<const char*>(nullptr), "https://updates.example.invalid/"})
    {
        SCOPED_TRACE(configured == nullptr ? "unset" : configured);
        const ScopedEnvironmentValue address("QUORVIN_UPDATE_URL", configured == nullptr ? "" : configured);
        // Removed after the scoped object has set it. In the reverse order the variable would be
        // set again, and this case would only repeat the first one.
        if (configured == nullptr)
            ::unsetenv("QUORVIN_UPDATE_URL");
        EXPECT_EQ(VxUpdateHandler::getRequestAddress(), "");
        LogCapture log;
        EXPECT_FALSE(VxUpdateHandler::checkForUpdate());
        EXPECT_TRUE(hasLineEndingWith(log, updateLinePrefix + "Update check switched off: no update address."));
        // Neither a reply nor a failure is logged, which shows that the check stopped before it
        // tried to connect.
        EXPECT_FALSE(log.contains("Current version reported from homepage"));
        EXPECT_FALSE(log.contains("Update check failed."));
    }
    // Only the address is built here and no request is sent. The configured base ends with a
    // slash, and the result must have a single one where the script path is joined to it.
    const ScopedEnvironmentValue address("QUORVIN_UPDATE_URL", "http://127.0.0.1:8/");
    EXPECT_EQ(VxUpdateHandler::getRequestAddress(), "http://127.0.0.1:8/update/get_version.php");
}

TEST(VxUpdateHandlerTest, CancellingEndsARequestTheSiteNeverAnswers)
{
    // In this mode the server records the request but holds back its answer. The version it was
    // given would count as newer, so a false result below cannot stem from a reply that got
    // through.
    UpdateTestServer server("2.2.0", UpdateTestServer::Mode::Hold);
    ASSERT_TRUE(server.isRunning());
    const ScopedEnvironmentValue address("QUORVIN_UPDATE_URL", server.address().c_str());
    LogCapture log;

    // The check blocks until it has a reply or is cancelled, so it needs its own thread. The
    // future waits for that thread on destruction, even when an assertion ends the test early.
    auto check = std::async(std::launch::async, [] { return VxUpdateHandler::checkForUpdate(); });
    // The site has the request, so the request is registered and waiting for the reply.
    ASSERT_TRUE(Quorvin::Test::pollUntil([&server] { return !server.records().empty(); }, std::chrono::seconds(20),
                                         std::chrono::milliseconds(10)));

    VxUpdateHandler::cancelPendingRequest();
    // Well below the 10 s read time-out that would end it otherwise.
    ASSERT_EQ(check.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // A cancelled request comes back as an ordinary failure. Had the check thrown, get would
    // rethrow the exception here.
    EXPECT_FALSE(check.get());
    EXPECT_TRUE(hasLineEndingWith(log, updateLinePrefix + "Update check failed."));
}
