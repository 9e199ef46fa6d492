/*
 * Finds the bytes of an embedded resource by its original file name, looking through the font
 * tables first and the artwork tables second. Each set has parallel arrays, so the index of a
 * matching file name also gives the resource name that the lookup function takes.
 */
#include "UserInterface/Appearance/VxStyleResources.h"

#include "StyleArtwork.h"
#include "StyleFonts.h"

#include <cstring>

namespace VX::UI::Style
{
namespace
{
template <typename Lookup>
VxStyleResourceData findStyleResource(const char* fileName, const char* const* resourceNames,
                                      const char* const* originalFileNames, int count, Lookup lookup)
{
    for (int index = 0; index < count; ++index)
    {
        if (std::strcmp(originalFileNames[index], fileName) != 0)
            continue;
        int size = 0;
        const char* data = lookup(resourceNames[index], size);
        return {data, static_cast<std::size_t>(size)};
    }
    return {};
}
} // namespace

VxStyleResourceData styleResourceData(const char* fileName)
{
    auto found = findStyleResource(fileName, StyleFonts::namedResourceList, StyleFonts::originalFilenames,
                                   StyleFonts::namedResourceListSize, StyleFonts::getNamedResource);
    // The artwork is searched only when the fonts gave no data, so a name in both sets yields the
    // font.
    if (found.data == nullptr)
        found = findStyleResource(fileName, StyleArtwork::namedResourceList, StyleArtwork::originalFilenames,
                                  StyleArtwork::namedResourceListSize, StyleArtwork::getNamedResource);
    return found;
}
} // namespace VX::UI::Style
