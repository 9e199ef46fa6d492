#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>

namespace VX::Main
{
// One running Quorvin per user: the first process holds a lock file in the private temporary data folder
// and listens on a Unix-domain socket beside it (mode 0600). A later process finds the lock taken and
// hands its command line over the socket. Each side checks that the peer runs as the same user; a
// message is bounded in size and in the time it may take to arrive.
class VxSingleInstance : private juce::Thread
{
public:
    using Receiver = std::function<void(const juce::String& commandLine)>;

    // The largest command line handed over, in bytes; a longer one is neither sent nor taken.
    static constexpr std::size_t maxMessageSize = 64 * 1024;

    // Takes the lock in the folder when no other process holds it. Without a usable folder this process
    // counts as the first.
    explicit VxSingleInstance(const juce::File& folder);
    ~VxSingleInstance() override;

    bool isFirstInstance() const { return m_lock_fd >= 0 || !m_lock_taken_elsewhere; }

    // First instance: listens for the command lines of later processes and gives each received one to
    // the receiver on the listening thread. A socket left by a process that died is replaced.
    bool startListening(Receiver receiver);
    void stopListening();

    // Later instance: hands the text to the running instance; true when it was delivered.
    bool sendToRunningInstance(const juce::String& commandLine) const;

    // The command line as one text: a first line naming the form, then each parameter on a line of its own with
    // its backslashes and line breaks escaped, so that every parameter passes whole, whatever it holds. The project
    // file, in whichever form the command line gives it, is made absolute from the given folder; other option
    // values stay as they are.
    static juce::String makeHandOverText(const juce::StringArray& parameters, const juce::File& currentFolder);
    // The parameters of a handed-over text again. A text without the first line is read as the framework joins a
    // command line: blanks between the parameters, a parameter with a blank in double quotes.
    static juce::StringArray splitHandOverText(const juce::String& text);
    // The parameters of a handed-over text on one line for the log.
    static juce::String describeHandOverText(const juce::String& text);

private:
    void run() override;
    void receiveFrom(int connection) const;

    juce::File m_socket_file;
    int m_lock_fd = -1;
    bool m_lock_taken_elsewhere = false;
    int m_listen_fd = -1;
    int m_wake_fds[2] = {-1, -1};
    Receiver m_receiver;

    JUCE_DECLARE_NON_COPYABLE(VxSingleInstance)
};
} // namespace VX::Main
