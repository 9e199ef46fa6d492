/*
 * Turns font data held in memory into a JUCE typeface whose glyphs are filled in on demand. The
 * two factories check their arguments and meet in fromFace, which opens the face and turns away
 * what cannot be scaled; the constructor then passes the names and the ascent to the base class.
 * When a character is first needed, loadGlyphIfPossible loads its outline in font units, has
 * freeTypeOutlineToPath convert it, and stores path, advance and kerning in the base class.
 * Library, font bytes and face are kept together in Face, because the open face depends on the
 * other two.
 */
#include "UserInterface/Appearance/VxFreeTypeTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <memory>

namespace VX::UI::Style
{
namespace
{
// Each face has a FreeType library of its own: faces are then independent of each other, and typefaces may be
// made and used on different threads.
struct FreeTypeLibraryDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// The outline in units of the face's height (ascender to descender), y pointing down.
bool freeTypeOutlineToPath(const FT_Outline& outline, float scale, juce::Path& path)
{
    const auto* contours = outline.contours;
    const auto* tags = outline.tags;
    const auto* points = outline.points;
    const auto x = [&](int index) { return scale * static_cast<float>(points[index].x); };
    // Font units have y pointing up, hence the minus sign. With a height of 1000 units, scale is
    // 0.001 and the point (500, 700) becomes (0.5, -0.7).
    const auto y = [&](int index) { return -scale * static_cast<float>(points[index].y); };

    for (int contour = 0; contour < outline.n_contours; ++contour)
    {
        // FreeType stores the index of each contour's last point: with ends {3, 7} the second
        // contour runs from point 4 to point 7.
        const int startPoint = contour == 0 ? 0 : contours[contour - 1] + 1;
        const int endPoint = contours[contour];

        for (int p = startPoint; p <= endPoint; ++p)
        {
            if (p == startPoint)
            {
                if (FT_CURVE_TAG(tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    // A contour may begin with a control point, which the curve does not pass
                    // through. It then starts at its last point, if that lies on the curve, or
                    // else halfway between the first and the last.
                    auto x2 = x(endPoint);
                    auto y2 = y(endPoint);
                    if (FT_CURVE_TAG(tags[endPoint]) != FT_CURVE_TAG_ON)
                    {
                        x2 = (x(p) + x2) * 0.5f;
                        y2 = (y(p) + y2) * 0.5f;
                    }
                    path.startNewSubPath(x2, y2);
                }
                else
                {
                    path.startNewSubPath(x(p), y(p));
                }
            }

            if (FT_CURVE_TAG(tags[p]) == FT_CURVE_TAG_ON)
            {
                // The first point has already opened the subpath, so a line to it would have no
                // length.
                if (p != startPoint)
                    path.lineTo(x(p), y(p));
            }
            else if (FT_CURVE_TAG(tags[p]) == FT_CURVE_TAG_CONIC)
            {
                // A control point at the end of the contour bends the curve back to the contour's
                // first point.
                const int next = p == endPoint ? startPoint : p + 1;
                auto x2 = x(next);
                auto y2 = y(next);
                const auto controlX = x(p);
                const auto controlY = y(p);
                if (FT_CURVE_TAG(tags[next]) == FT_CURVE_TAG_CONIC)
                {
                    // Between two conic control points in a row lies an implied point of the
                    // curve, halfway: controls at x 0.2 and 0.6 end this curve at 0.4. The second
                    // control is left for the next round.
                    x2 = (controlX + x2) * 0.5f;
                    y2 = (controlY + y2) * 0.5f;
                }
                else
                {
                    // The end point is used up by this curve; without the step the loop would
                    // visit it again and add a line to it.
                    ++p;
                }
                path.quadraticTo(controlX, controlY, x2, y2);
            }
            else if (FT_CURVE_TAG(tags[p]) == FT_CURVE_TAG_CUBIC)
            {
                const int next1 = p + 1;
                const int next2 = p == endPoint - 1 ? startPoint : p + 2;
                // A cubic needs two control points and then a point on the curve, which may be the
                // contour's first. The range test comes first, so that no tag past the contour is
                // read.
                if (p >= endPoint || FT_CURVE_TAG(tags[next1]) != FT_CURVE_TAG_CUBIC ||
                    FT_CURVE_TAG(tags[next2]) != FT_CURVE_TAG_ON)
                    return false;
                path.cubicTo(x(p), y(p), x(next1), y(next1), x(next2), y(next2));
                p += 2;
            }
        }
        path.closeSubPath();
    }
    return true;
}
} // namespace

struct VxFreeTypeTypeface::Face
{
    // The body runs before the members are destroyed, so the face is closed while its library and
    // bytes still exist.
    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }

    std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDeleter> library;
    juce::MemoryBlock data;
    FT_Face face = nullptr;
};

juce::Typeface::Ptr VxFreeTypeTypeface::fromData(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    juce::MemoryBlock copy(data, size);
    return fromFace(std::move(copy), nullptr, 0);
}

juce::Typeface::Ptr VxFreeTypeTypeface::fromEmbeddedData(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    // The empty block tells fromFace to read the data in place.
    return fromFace({}, data, size);
}

juce::Typeface::Ptr VxFreeTypeTypeface::fromFace(juce::MemoryBlock ownData, const void* data, std::size_t size)
{
    auto face = std::make_unique<Face>();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return nullptr;
    // Face owns the library from here on, so every later return frees it.
    face->library.reset(library);
    face->data = std::move(ownData);
    if (face->data.getSize() > 0)
    {
        // Taken after the move, from the block that stays with the face for its whole life.
        data = face->data.getData();
        size = face->data.getSize();
    }
    if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), 0, &face->face) != 0)
    {
        face->face = nullptr;
        return nullptr;
    }
    // Outlines are needed, and the height divides every coordinate, so it has to be above zero.
    if ((face->face->face_flags & FT_FACE_FLAG_SCALABLE) == 0 || face->face->ascender - face->face->descender <= 0)
        return nullptr;
    // A font without a Unicode map, such as a symbol font, falls back to its first map.
    if (FT_Select_Charmap(face->face, FT_ENCODING_UNICODE) != 0 && face->face->num_charmaps > 0)
        FT_Set_Charmap(face->face, face->face->charmaps[0]);
    return new VxFreeTypeTypeface(std::move(face));
}

VxFreeTypeTypeface::VxFreeTypeTypeface(std::unique_ptr<Face> face) : m_face(std::move(face))
{
    const auto* ft = m_face->face;
    const auto text = [](const char* name) { return name != nullptr ? juce::String::fromUTF8(name) : juce::String(); };
    // The ascent is given as a share of the height: ascender 800 and descender -200 give 0.8.
    setCharacteristics(text(ft->family_name), text(ft->style_name),
                       static_cast<float>(ft->ascender) / static_cast<float>(ft->ascender - ft->descender), L' ');
}

// Defined here because the unique_ptr can delete Face only where that type is complete.
VxFreeTypeTypeface::~VxFreeTypeTypeface() = default;

bool VxFreeTypeTypeface::loadGlyphIfPossible(juce::juce_wchar character)
{
    auto* face = m_face->face;
    // A character the font lacks gives index 0, the font's glyph for missing characters, which is
    // then loaded like any other.
    const auto glyphIndex = FT_Get_Char_Index(face, static_cast<FT_ULong>(character));
    if (FT_Load_Glyph(face, glyphIndex,
                      FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    // Scaled by the reciprocal and kerning divided, as the framework's typeface does: the same text then takes
    // the same width to the last bit.
    const auto height = static_cast<float>(face->ascender - face->descender);
    const auto scale = 1.0f / height;
    juce::Path shape;
    if (!freeTypeOutlineToPath(face->glyph->outline, scale, shape))
        return false;
    // The glyph has to be added before its kerning, since the base class stores the pairs with the
    // glyph. An advance of 600 at a height of 1200 becomes 0.5.
    addGlyph(character, shape, static_cast<float>(face->glyph->metrics.horiAdvance) * scale);

    if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
    {
        // Asks for the kerning against every character of the current map, this one as the left of
        // the pair. Index 0 marks the end of the map, and an empty map gives it at once.
        FT_UInt rightGlyphIndex = 0;
        auto rightCharacter = FT_Get_First_Char(face, &rightGlyphIndex);
        while (rightGlyphIndex != 0)
        {
            FT_Vector kerning;
            if (FT_Get_Kerning(face, glyphIndex, rightGlyphIndex, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair(character, static_cast<juce::juce_wchar>(rightCharacter),
                               static_cast<float>(kerning.x) / height);
            rightCharacter = FT_Get_Next_Char(face, rightCharacter, &rightGlyphIndex);
        }
    }
    return true;
}
} // namespace VX::UI::Style
