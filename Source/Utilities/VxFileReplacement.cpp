/*
 * Writes new content into a temporary file and renames it over the resolved target. The
 * constructor follows links and opens the file, callers write through one of two streams that end
 * in the same descriptor, finishWriting closes and checks the file, and replaceTarget renames it,
 * which it refuses while the descriptor is open. The first error stays in m_failure and makes the
 * later writes and the rename refuse. The standard stream has its own buffer in front of the
 * other's, so mixing the two without a flush puts bytes out of order.
 */
#include "Utilities/VxFileReplacement.h"

#include "Utilities/VxFileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <streambuf>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace VX::Util
{
namespace
{
constexpr std::size_t replacementBufferSize = 65536;
constexpr std::size_t standardBufferSize = 8192;
// As many links as the system itself follows before it gives up with ELOOP.
constexpr int mostLinksFollowed = 40;
constexpr int temporaryNameAttempts = 8;

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be put
// before a slash and a name.
std::string folderPartOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string namePartOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isSymbolicLinkPath(const std::string& path)
{
    // lstat looks at the link itself, where stat would look at what it points to. A path that does
    // not exist counts as no link, which ends the walk in resolveLinks at a dangling link's
    // target.
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string linkTextOf(const std::string& path)
{
    std::vector<char> buffer(4096);
    for (;;)
    {
        const auto length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink cuts a long text without an error, so a result that fills the buffer may be
        // incomplete and is read again into one twice the size.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// The folder as the system finds it, so that ".." in a link's text means what it means to the system, not to
// the text of the path.
std::string physicalFolder(const std::string& folder)
{
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return folder;
    std::string result(real);
    std::free(real);
    return result;
}

// The mode an existing file has, so that its replacement is as private or as shared as it was.
bool existingModeOf(const juce::File& file, mode_t& mode)
{
    struct stat status{};
    if (::stat(file.getFullPathName().toRawUTF8(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Keeps the permission, set-id and sticky bits and drops the file type. When there is no
    // regular file, mode is left alone and the caller's default stands.
    mode = status.st_mode & 07777;
    return true;
}
} // namespace

// Unlike juce::FileOutputStream, which drops the outcome of writing out its last buffer and takes a short
// write for a whole one, this stream writes every byte or keeps the system's reason why not.
class VxFileReplacement::Stream : public juce::OutputStream
{
public:
    explicit Stream(VxFileReplacement& owner) : m_owner(owner) { m_buffer.reserve(replacementBufferSize); }

    void flush() override { writeOut(); }

    bool setPosition(juce::int64 newPosition) override
    {
        // Buffered bytes belong to the old position and must reach the file before the descriptor
        // moves.
        if (!writeOut())
            return false;
        if (newPosition < 0 || ::lseek(m_owner.m_descriptor, static_cast<off_t>(newPosition), SEEK_SET) != newPosition)
        {
            m_owner.fail(errno != 0 ? errno : EINVAL);
            return false;
        }
        m_position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return m_position + static_cast<juce::int64>(m_buffer.size()); }

    bool write(const void* data, size_t count) override
    {
        if (m_owner.m_failure.failed() || m_owner.m_descriptor < 0)
            return false;
        // With 60000 bytes buffered, 10000 more would pass 65536, so the buffer is written out
        // first and then takes the new bytes. A block of 65536 or more finds the buffer empty here
        // and goes straight to the file, which keeps the order.
        if (m_buffer.size() + count > replacementBufferSize && !writeOut())
            return false;
        if (count >= replacementBufferSize)
            return writeAll(static_cast<const char*>(data), count);
        const auto* bytes = static_cast<const char*>(data);
        m_buffer.insert(m_buffer.end(), bytes, bytes + count);
        return true;
    }

    bool writeOut()
    {
        if (m_buffer.empty())
            return !m_owner.m_failure.failed();
        const bool written = writeAll(m_buffer.data(), m_buffer.size());
        // Cleared after a failure too, so that a later call cannot write part of the same bytes
        // twice; the recorded failure still makes that call return false.
        m_buffer.clear();
        return written;
    }

    // Going back to overwrite does not shorten the file: after 100 bytes, a seek to 0 and 4 more
    // bytes, this is still 100. finishWriting compares it with the size on disk.
    juce::int64 end() const { return std::max(m_end, m_position + static_cast<juce::int64>(m_buffer.size())); }

private:
    bool writeAll(const char* data, size_t count)
    {
        auto& calls = VxFileSystemCalls::current();
        while (count > 0)
        {
            const auto written = calls.write(m_owner.m_descriptor, data, count);
            if (written < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes sets no errno and would loop forever if tried again, so it counts
            // as an input/output error. A short write just goes round again with the rest.
            if (written <= 0)
            {
                m_owner.fail(written < 0 ? errno : EIO);
                return false;
            }
            data += written;
            count -= static_cast<size_t>(written);
            m_position += written;
            m_end = std::max(m_end, m_position);
        }
        return true;
    }

    VxFileReplacement& m_owner;
    std::vector<char> m_buffer;
    // The descriptor's offset, without the bytes still in m_buffer.
    juce::int64 m_position = 0;
    juce::int64 m_end = 0;
};

// Lets a std::ostream write into a juce stream. Its destructor passes nothing on, so characters
// not flushed by then are lost; finishWriting does that flush.
class VxFileReplacement::StandardBuffer : public std::streambuf
{
public:
    explicit StandardBuffer(juce::OutputStream& target) : m_target(target), m_area(standardBufferSize)
    {
        setp(m_area.data(), m_area.data() + m_area.size());
    }

protected:
    int_type overflow(int_type character) override
    {
        if (!passOn())
            return traits_type::eof();
        // The area is empty again, so the character that did not fit goes in first. An end-of-file
        // value means there is none to store.
        if (!traits_type::eq_int_type(character, traits_type::eof()))
        {
            *pptr() = traits_type::to_char_type(character);
            pbump(1);
        }
        return traits_type::not_eof(character);
    }

    // Hands the characters to the target stream, which may still hold them in its own buffer.
    int sync() override { return passOn() ? 0 : -1; }

private:
    bool passOn()
    {
        // The count has to be taken before setp, which moves the write pointer back to the start.
        const auto count = static_cast<size_t>(pptr() - pbase());
        setp(m_area.data(), m_area.data() + m_area.size());
        return count == 0 || m_target.write(m_area.data(), count);
    }

    juce::OutputStream& m_target;
    std::vector<char> m_area;
};

bool VxFileReplacement::Failure::isDiskFull() const
{
    // A used-up quota counts as a full disk.
    return error_number == ENOSPC || error_number == EDQUOT;
}

bool VxFileReplacement::Failure::isFolderNotWritable() const
{
    return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

std::string VxFileReplacement::Failure::describe() const
{
    return std::string(std::strerror(error_number)) + " (" + folder.getFullPathName().toStdString() + ")";
}

VxFileReplacement::VxFileReplacement(const juce::File& target)
    : m_resolved_target(resolveLinks(target)), m_stream(std::make_unique<Stream>(*this))
{
    // Set before anything can fail, so that each failure names its folder.
    m_failure.folder = m_resolved_target.getParentDirectory();
    // Still a link after resolveLinks means too many hops or a link that could not be read. Going
    // on would replace the link itself.
    if (isSymbolicLinkPath(m_resolved_target.getFullPathName().toStdString()))
    {
        fail(ELOOP);
        return;
    }

    mode_t mode = 0666;
    const bool keepMode = existingModeOf(m_resolved_target, mode);
    auto& calls = VxFileSystemCalls::current();
    // Creation fails with EEXIST when another file has taken the name, and only then is a new name
    // worth trying.
    for (int attempt = 0; attempt < temporaryNameAttempts && m_descriptor < 0; ++attempt)
    {
        m_temporary = juce::TemporaryFile(m_resolved_target, juce::TemporaryFile::useHiddenFile).getFile();
        m_descriptor = calls.createNew(m_temporary.getFullPathName().toRawUTF8(), mode);
        if (m_descriptor < 0 && errno != EEXIST)
            break;
    }
    if (m_descriptor < 0)
    {
        fail(errno != 0 ? errno : EEXIST);
        // The last name tried may belong to someone else's file, so it is forgotten before
        // removeTemporary could delete it.
        m_temporary = juce::File();
        return;
    }
    // The umask may have taken bits away at creation: with 022, a file of mode 0664 starts as 0644
    // and gets its group write bit back here.
    if (keepMode)
        ::fchmod(m_descriptor, mode);
}

VxFileReplacement::~VxFileReplacement()
{
    // The stream points to the buffer and therefore goes first.
    m_standard_stream.reset();
    m_standard_buffer.reset();
    closeDescriptor();
    if (!m_replaced)
        removeTemporary();
}

bool VxFileReplacement::isOpen() const
{
    return m_descriptor >= 0 && !m_failure.failed();
}

juce::OutputStream& VxFileReplacement::getStream()
{
    return *m_stream;
}

std::ostream& VxFileReplacement::getStandardStream()
{
    if (m_standard_stream == nullptr)
    {
        m_standard_buffer = std::make_unique<StandardBuffer>(*m_stream);
        m_standard_stream = std::make_unique<std::ostream>(m_standard_buffer.get());
    }
    return *m_standard_stream;
}

// Meant to be called once: a second call finds no descriptor, records EBADF and removes the
// temporary file. Use this and then replaceTarget, or commit alone.
bool VxFileReplacement::finishWriting()
{
    if (m_descriptor < 0)
    {
        if (!m_failure.failed())
            fail(EBADF);
        removeTemporary();
        return false;
    }
    // From the outside in: the standard buffer empties into the stream, and writeOut then empties
    // that into the descriptor.
    if (m_standard_stream != nullptr)
        m_standard_stream->flush();
    auto& calls = VxFileSystemCalls::current();
    // Synced before the rename, since otherwise a crash could leave the new name with content that
    // never reached the disk.
    if (m_stream->writeOut() && calls.sync(m_descriptor) != 0)
        fail(errno);
    const int descriptor = m_descriptor;
    // Forgotten before closing, so that the destructor cannot close the number again after it has
    // been given to another file.
    m_descriptor = -1;
    if (calls.close(descriptor) != 0)
        fail(errno);

    // What the disk holds is the last word: a file system may take a write and still end the file short.
    if (!m_failure.failed() && m_temporary.getSize() != m_stream->end())
        fail(EIO);
    if (m_failure.failed())
        removeTemporary();
    return !m_failure.failed();
}

bool VxFileReplacement::replaceTarget()
{
    if (m_failure.failed() || m_descriptor >= 0 || m_temporary == juce::File())
        return false;
    // Both names lie in one folder, so the rename swaps the file in one step and a reader finds
    // either the old content or the new.
    if (VxFileSystemCalls::current().rename(m_temporary.getFullPathName().toRawUTF8(),
                                            m_resolved_target.getFullPathName().toRawUTF8())
        != 0)
    {
        // Read errno before unlink can change it.
        fail(errno);
        removeTemporary();
        return false;
    }
    m_replaced = true;
    return true;
}

juce::File VxFileReplacement::resolveLinks(const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();
    bool followed = false;
    // The limit ends a circle of links, which the constructor then reports.
    for (int hop = 0; hop < mostLinksFollowed && isSymbolicLinkPath(path); ++hop)
    {
        const auto text = linkTextOf(path);
        if (text.empty())
            break;
        // A relative text counts from the link's own folder: "/a/link" with the text "../b/file"
        // becomes "/a/../b/file", and the folder step after the loop makes that "/b/file".
        path = text.front() == '/' ? text : physicalFolder(folderPartOf(path)) + "/" + text;
        followed = true;
    }
    if (!followed)
        return file;
    const auto folder = physicalFolder(folderPartOf(path));
    const auto resolved = (folder == "/" ? folder : folder + "/") + namePartOf(path);
    return juce::File(juce::String::fromUTF8(resolved.c_str()));
}

VxFileReplacement::Failure VxFileReplacement::replaceWithData(const juce::File& target, const void* data,
                                                              std::size_t size)
{
    VxFileReplacement replacement(target);
    if (replacement.isOpen())
    {
        // The result needs no check here, because the stream records a failure and commit then
        // returns false.
        replacement.getStream().write(data, size);
        replacement.commit();
    }
    return replacement.getFailure();
}

void VxFileReplacement::fail(int errorNumber)
{
    // The first cause wins, so a failing close cannot hide a full disk. A zero would read as no
    // failure and becomes EIO.
    if (!m_failure.failed())
        m_failure.error_number = errorNumber != 0 ? errorNumber : EIO;
}

void VxFileReplacement::closeDescriptor()
{
    if (m_descriptor >= 0)
        VxFileSystemCalls::current().close(m_descriptor);
    m_descriptor = -1;
}

void VxFileReplacement::removeTemporary()
{
    // May run again from the destructor after a failure; unlink then finds nothing, and its result
    // is ignored.
    if (m_temporary != juce::File())
        ::unlink(m_temporary.getFullPathName().toRawUTF8());
}
} // namespace VX::Util
