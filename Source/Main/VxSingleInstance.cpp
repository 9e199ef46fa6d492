/*
 * Makes one process the first for a folder and lets later ones hand it their command line. The
 * constructor tries for a file lock; its holder may call startListening, which binds a Unix socket
 * in the same folder and starts a thread that takes one connection at a time. Another process
 * builds its text with makeHandOverText and delivers it with sendToRunningInstance. The sender
 * closes its writing side to mark the end of the text, and the receiver callback then gets the
 * whole of it on the listening thread.
 */
#include "Main/VxSingleInstance.h"

#include "Components/CommandLineHandler/VxCommandLineHandler.h"
#include "Infrastructure/ErrorHandler/VxCrashReport.h"
#include "Infrastructure/ErrorHandler/VxErrorHandlerTryCatch.h"
#include "Infrastructure/Logging/VxLogging.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace VX::Main
{
namespace
{
// The lock decides who is first. The socket file could not, since it stays behind when its process
// dies.
constexpr const char* instanceLockName = "instance.lock";
constexpr const char* instanceSocketName = "instance.socket";
// How long a peer may take to deliver its message, and how long a later process keeps trying to reach a
// first one that has taken its lock but is not listening yet.
constexpr auto singleInstancePeerTimeout = std::chrono::seconds(2);
// With the two seconds above, this gives roughly 100 tries at most.
constexpr auto singleInstanceConnectRetry = std::chrono::milliseconds(20);

void logSingleInstanceLine(const std::string& text)
{
    StringConcatCustom line;
    line.append(text);
    logMessage(LogLevelWarning, VxLogCategory::General, line);
}

bool socketAddressFor(const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    address = {};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing null: with Linux's 108 bytes, 107 characters fit and 108
    // are refused.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The kernel supplies the user id, not the peer. Sender and receiver both ask, and a failed query
// counts as another user.
bool isPeerSameUser(int socket)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == ::getuid();
}

// A recv or send that makes no progress for two seconds then fails, so a silent peer cannot block
// the thread for good.
void setPeerTimeouts(int socket)
{
    timeval timeout{};
    timeout.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(singleInstancePeerTimeout).count();
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

bool writeAll(int socket, const char* data, std::size_t size)
{
    while (size > 0)
    {
        // send may take only part: of 10 bytes with 4 written, the next round starts at the fifth
        // with 6 left. MSG_NOSIGNAL turns a peer that has gone into an error; otherwise SIGPIPE
        // would by default end the process.
        const auto written = ::send(socket, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Resets the caller's descriptor to -1, so closing twice does no harm and stopListening can run
// again from the destructor.
void closeIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The first line of a handed-over text; a text without it comes the way the framework joins a command line.
const juce::String handOverFormLine = "Quorvin parameters, one a line";

juce::String escapedParameter(const juce::String& parameter)
{
    // Backslashes are doubled first; the other way round, the backslash just written for a line
    // break would be doubled too.
    return parameter.replace("\\", "\\\\").replace("\n", "\\n");
}

// Reads once from left to right, so that a doubled backslash followed by n gives a backslash and
// an n, not a line break. A single backslash at the very end is kept.
juce::String unescapedParameter(const juce::String& line)
{
    juce::String parameter;
    for (auto character = line.getCharPointer(); !character.isEmpty();)
    {
        auto next = character.getAndAdvance();
        if (next == '\\' && !character.isEmpty())
        {
            next = character.getAndAdvance();
            if (next == 'n')
                next = '\n';
        }
        parameter += juce::String::charToString(next);
    }
    return parameter;
}

// The tokens keep their quotes, which are taken off afterwards: a "b c" gives a and b c. An empty
// pair of quotes survives the removal of empty strings and becomes an empty parameter; a lone
// quote is left as it is.
juce::StringArray splitAsTheFrameworkJoins(const juce::String& text)
{
    juce::StringArray parameters;
    parameters.addTokens(text, " ", "\"");
    parameters.removeEmptyStrings();
    for (auto& parameter : parameters)
        if (parameter.length() >= 2 && parameter.startsWithChar('"') && parameter.endsWithChar('"'))
            parameter = parameter.substring(1, parameter.length() - 1);
    return parameters;
}
} // namespace

VxSingleInstance::VxSingleInstance(const juce::File& folder)
    : juce::Thread("VxSingleInstance")
{
    if (folder == juce::File())
        return;
    m_socket_file = folder.getChildFile(instanceSocketName);
    const auto lockPath = folder.getChildFile(instanceLockName).getFullPathName().toStdString();
    // The lock belongs to the open file, so a child program that inherited the descriptor would
    // keep it held after this process ended; O_CLOEXEC prevents that.
    m_lock_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock_fd < 0)
        return;
    if (::flock(m_lock_fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Only EWOULDBLOCK means that another holder has the lock; other failures leave the flag
        // alone. errno is read before the close, which may change it.
        m_lock_taken_elsewhere = errno == EWOULDBLOCK;
        closeIfOpen(m_lock_fd);
    }
}

VxSingleInstance::~VxSingleInstance()
{
    // The socket file is removed while the lock is still held. With the lock released first, the
    // next process could have bound its own socket there, and this one would delete it.
    stopListening();
    closeIfOpen(m_lock_fd);
}

bool VxSingleInstance::startListening(Receiver receiver)
{
    sockaddr_un address{};
    if (m_lock_fd < 0 || m_listen_fd >= 0 || !socketAddressFor(m_socket_file, address))
        return false;
    // Holding the lock, any socket file there is one a process that died left behind.
    ::unlink(address.sun_path);
    m_listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The steps run in this order and stop at the first failure. The file mode is set before
    // listen, so it is in place before a connection can be made.
    if (m_listen_fd < 0 || ::bind(m_listen_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(address.sun_path, 0600) != 0 || ::listen(m_listen_fd, 8) != 0
        || ::pipe2(m_wake_fds, O_CLOEXEC) != 0)
    {
        // The text of errno is taken before stopListening, whose calls may change it.
        logSingleInstanceLine("Cannot listen for other instances: " + std::string(std::strerror(errno)));
        stopListening();
        return false;
    }
    // Stored before the thread starts, because that thread reads it without a lock.
    m_receiver = std::move(receiver);
    startThread();
    return true;
}

// The byte in the pipe ends the thread's poll, which has no timeout of its own. The descriptors
// are closed only after the thread has ended, since it polls them. Also cleans up after a
// startListening that failed halfway.
void VxSingleInstance::stopListening()
{
    if (m_wake_fds[1] >= 0)
    {
        const char wake = 1;
        [[maybe_unused]] const auto written = ::write(m_wake_fds[1], &wake, 1);
    }
    stopThread(-1);
    // Only a process that opened a listening socket removes the file, so a later one leaves the
    // first one's in place.
    if (m_listen_fd >= 0)
        ::unlink(m_socket_file.getFullPathName().toRawUTF8());
    closeIfOpen(m_listen_fd);
    closeIfOpen(m_wake_fds[0]);
    closeIfOpen(m_wake_fds[1]);
}

bool VxSingleInstance::sendToRunningInstance(const juce::String& commandLine) const
{
    sockaddr_un address{};
    const std::string text = commandLine.toStdString();
    if (text.size() > maxMessageSize || !socketAddressFor(m_socket_file, address))
        return false;

    // Limits the connecting only. It is looked at after a failed try, so at least one is made.
    const auto deadline = std::chrono::steady_clock::now() + singleInstancePeerTimeout;
    for (;;)
    {
        // Each try gets a new socket, as POSIX leaves the state of one whose connect failed
        // unspecified.
        int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connection < 0)
            return false;
        if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        {
            setPeerTimeouts(connection);
            // Shutting down the writing side makes the receiver's recv answer 0, its sign that the
            // text is complete. True means that the text was sent, not that it was acted on.
            const bool sent = isPeerSameUser(connection) && writeAll(connection, text.data(), text.size())
                              && ::shutdown(connection, SHUT_WR) == 0;
            closeIfOpen(connection);
            return sent;
        }
        // No socket file yet, or one nobody listens on: the first process may still be starting,
        // so it is worth another try. Other errors end the attempt at once.
        const bool notListeningYet = errno == ENOENT || errno == ECONNREFUSED;
        closeIfOpen(connection);
        if (!notListeningYet || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(singleInstanceConnectRetry);
    }
}

// The sender's folder goes along because the receiving process may run in another one and opens
// absolute paths only.
juce::String VxSingleInstance::makeHandOverText(const juce::StringArray& parameters, const juce::File& currentFolder)
{
    auto text = handOverFormLine + "\n";
    for (const auto& parameter : Lifecycle::VxCommandLineHandler().withProjectFileFrom(parameters, currentFolder))
        text << escapedParameter(parameter) << "\n";
    return text;
}

juce::StringArray VxSingleInstance::splitHandOverText(const juce::String& text)
{
    if (!text.startsWith(handOverFormLine + "\n"))
        return splitAsTheFrameworkJoins(text);
    juce::StringArray parameters;
    // An x followed by two line breaks gives x and an empty parameter: breaks at 1 and 2, then
    // none from 3 on, which ends the loop.
    const auto lines = text.fromFirstOccurrenceOf("\n", false, false);
    // Every parameter ends with its line break, an empty one too.
    for (int start = 0, end = 0; (end = lines.indexOfChar(start, '\n')) >= 0; start = end + 1)
        parameters.add(unescapedParameter(lines.substring(start, end)));
    return parameters;
}

// For display only. Escaping keeps a parameter's line break from splitting the shown line; the
// parameters a, b c and an empty one read a "b c" "".
juce::String VxSingleInstance::describeHandOverText(const juce::String& text)
{
    juce::StringArray shown;
    for (const auto& parameter : splitHandOverText(text))
    {
        const auto escaped = escapedParameter(parameter);
        shown.add(escaped.isEmpty() || escaped.containsAnyOf(" \"") ? escaped.quoted() : escaped);
    }
    return shown.joinIntoString(" ");
}

void VxSingleInstance::run()
{
    ErrorHandling::registerThreadExceptionHandler("VxSingleInstance");
    while (!threadShouldExit())
    {
        ErrorHandling::VxTryCatchWrapper::tryCatchFinally(
            VX_SOURCE_LOCATION(),
            [this] {
                pollfd waits[2] = {{m_listen_fd, POLLIN, 0}, {m_wake_fds[0], POLLIN, 0}};
                // The wake-up pipe goes before a waiting connection. This return leaves only the
                // lambda, so the loop goes on to its own look at the pipe.
                if (::poll(waits, 2, -1) <= 0 || (waits[1].revents & POLLIN) != 0 || (waits[0].revents & POLLIN) == 0)
                    return;
                int connection = ::accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    return;
                receiveFrom(connection);
                closeIfOpen(connection);
            },
            ErrorHandling::defaultCatchFunction, ErrorHandling::defaultFinallyInvocationData);
        // The wake-up byte is never read, so the pipe stays readable and the thread leaves here
        // even if the exit flag is not set yet.
        if (m_wake_fds[0] >= 0)
        {
            pollfd wake{m_wake_fds[0], POLLIN, 0};
            if (::poll(&wake, 1, 0) > 0)
                return;
        }
    }
}

void VxSingleInstance::receiveFrom(int connection) const
{
    if (!isPeerSameUser(connection))
    {
        logSingleInstanceLine("Refused a command line handed over by another user.");
        return;
    }
    setPeerTimeouts(connection);
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const auto count = ::recv(connection, buffer, sizeof(buffer), 0);
        if (count < 0 && errno == EINTR)
            continue;
        // Takes in the timeout from setPeerTimeouts; a text that has arrived only in part is not
        // passed on.
        if (count < 0)
        {
            logSingleInstanceLine("Dropped a command line that did not arrive in time.");
            return;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        // Checked after each piece, so the text never grows past the limit by more than one buffer
        // of 4096 bytes.
        if (text.size() > maxMessageSize)
        {
            logSingleInstanceLine("Dropped a command line longer than " + std::to_string(maxMessageSize) + " bytes.");
            return;
        }
    }
    // Runs on the listening thread: a receiver that needs the message thread, as
    // VxProjectOpenHandOver does, has to get there itself.
    if (m_receiver)
        m_receiver(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
}
} // namespace VX::Main
