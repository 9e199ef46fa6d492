#pragma once

#include <cstddef>
#include <sys/types.h>

namespace VX::Util
{
// The system calls through which Quorvin replaces its files. Tests put a failing disk or a folder that refuses
// writing in their place; everything else uses the system's own.
class VxFileSystemCalls
{
public:
    virtual ~VxFileSystemCalls() = default;

    // A new file, opened for writing only; -1 with errno when it exists or cannot be made.
    virtual int createNew(const char* path, mode_t mode);
    virtual ssize_t write(int descriptor, const void* data, std::size_t count);
    virtual int sync(int descriptor);
    virtual int close(int descriptor);
    virtual int rename(const char* from, const char* to);

    static VxFileSystemCalls& current();

    // Puts the calls in the place of the system's own while it lives, for tests only.
    class Scoped
    {
    public:
        explicit Scoped(VxFileSystemCalls& calls);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        VxFileSystemCalls* m_previous;
    };
};
} // namespace VX::Util
