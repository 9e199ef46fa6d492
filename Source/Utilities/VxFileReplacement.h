#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

namespace VX::Util
{
// Replaces a file as a whole: the new content goes to a hidden temporary file beside the file the target names
// (symbolic links followed, so that a link stays and the file it points to gets the content), is written out,
// synced and closed, counts as written only when the file on disk holds every byte, and then takes the place
// of that file by rename. Whatever fails leaves the old file as it was and removes the temporary file, and
// the failure keeps the system's cause. One instance belongs to one thread.
class VxFileReplacement
{
public:
    // Why a file could not be written: the system's error number and the folder it was written in.
    struct Failure
    {
        int error_number = 0;
        juce::File folder;

        bool failed() const { return error_number != 0; }
        bool isDiskFull() const;
        bool isFolderNotWritable() const;
        // The system's words and the folder, for the log.
        std::string describe() const;
    };

    // Opens the temporary file; isOpen tells whether that worked.
    explicit VxFileReplacement(const juce::File& target);
    // Removes the temporary file unless it replaced the target.
    ~VxFileReplacement();

    VxFileReplacement(const VxFileReplacement&) = delete;
    VxFileReplacement& operator=(const VxFileReplacement&) = delete;

    bool isOpen() const;
    // Writes into the temporary file. Seeking is allowed; the file is complete up to the furthest byte written.
    juce::OutputStream& getStream();
    // The same stream for writers of the standard library.
    std::ostream& getStandardStream();

    // Writes out, syncs and closes the temporary file and checks its size on disk; true when it is complete.
    bool finishWriting();
    // Puts the finished temporary file in the place of the file the target names.
    bool replaceTarget();
    bool commit() { return finishWriting() && replaceTarget(); }

    // The file that is replaced: the target with its links followed.
    const juce::File& getResolvedTarget() const { return m_resolved_target; }
    const juce::File& getTemporaryFile() const { return m_temporary; }
    const Failure& getFailure() const { return m_failure; }

    // The file a path names once every symbolic link of its last part is followed; a link that points nowhere
    // names the file it would point to, which a write then creates, as a shell's would.
    static juce::File resolveLinks(const juce::File& file);
    // The whole data as the file's new content; the failure, or none.
    static Failure replaceWithData(const juce::File& target, const void* data, std::size_t size);

private:
    class Stream;
    class StandardBuffer;

    void fail(int errorNumber);
    void closeDescriptor();
    void removeTemporary();

    juce::File m_resolved_target;
    juce::File m_temporary;
    int m_descriptor = -1;
    bool m_replaced = false;
    Failure m_failure;
    std::unique_ptr<Stream> m_stream;
    std::unique_ptr<StandardBuffer> m_standard_buffer;
    std::unique_ptr<std::ostream> m_standard_stream;
};
} // namespace VX::Util
