#pragma once

namespace VX::Data
{
// Counts, on the calling thread and while it lives, the stored values a reading did not take as they were: one that
// took its default, one mended into its range, one of an enumeration value this release lacks. A reader that
// writes the document anew afterwards learns from it that the user's own values would otherwise be lost.
class VxValueFallbackCount
{
public:
    VxValueFallbackCount();
    ~VxValueFallbackCount();

    VxValueFallbackCount(const VxValueFallbackCount&) = delete;
    VxValueFallbackCount& operator=(const VxValueFallbackCount&) = delete;

    int get() const { return m_count; }

    // Counted by the innermost count living on the calling thread, if there is one.
    static void noteFallback();

private:
    VxValueFallbackCount* m_outer;
    int m_count = 0;
};
} // namespace VX::Data
