#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace VX::FileHandling
{
// A new file written without a buffer of its own, every write checked: what the system takes only in part is
// continued, so that a write that fails, fails with the system's reason (a full disk, a size limit), where
// JUCE's file stream answers a shortened write without one. Closing is checked too.
class VxCheckedFileOutputStream : public juce::OutputStream
{
public:
    // Creates the file, or empties the one there.
    explicit VxCheckedFileOutputStream(const juce::File& file);
    ~VxCheckedFileOutputStream() override;

    VxCheckedFileOutputStream(const VxCheckedFileOutputStream&) = delete;
    VxCheckedFileOutputStream& operator=(const VxCheckedFileOutputStream&) = delete;

    bool write(const void* data, size_t numberOfBytes) override;
    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return m_position; }

    // Closes the file; answers whether every write and the closing succeeded.
    bool close();
    // The first failure, as the system words it; OK while none happened.
    juce::Result getStatus() const;

private:
    int m_descriptor = -1;
    int m_failure = 0;
    juce::int64 m_position = 0;
};
} // namespace VX::FileHandling
