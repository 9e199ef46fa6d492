#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <memory>

namespace VX::UI::Style
{
// A typeface read by FreeType from font data, with the outlines, metrics and kerning the framework's own Linux
// typeface gives. Unlike the framework's, making one does not first open every font file of the system.
class VxFreeTypeTypeface : public juce::CustomTypeface
{
public:
    // nullptr when FreeType cannot read the face. The data are copied.
    static juce::Typeface::Ptr fromData(const void* data, std::size_t size);
    // The same for data embedded in the program, which live as long as it does: read where they are, uncopied.
    static juce::Typeface::Ptr fromEmbeddedData(const void* data, std::size_t size);

    ~VxFreeTypeTypeface() override;

    bool loadGlyphIfPossible(juce::juce_wchar character) override;

private:
    struct Face;
    explicit VxFreeTypeTypeface(std::unique_ptr<Face> face);
    // Reads the face from ownData when it holds any, else from data, which outlive the typeface.
    static juce::Typeface::Ptr fromFace(juce::MemoryBlock ownData, const void* data, std::size_t size);

    std::unique_ptr<Face> m_face;

    JUCE_DECLARE_NON_COPYABLE(VxFreeTypeTypeface)
};
} // namespace VX::UI::Style
