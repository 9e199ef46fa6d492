#pragma once

namespace VX::Lifecycle
{
// Lifecycle component 6: installs the English text table once per process and publishes the
// translation handler under VxITextTranslationHandler.
class VxComponent_TextTranslationHandler
{
public:
    static constexpr int ComponentId = 6;

    virtual ~VxComponent_TextTranslationHandler() = default;

    virtual void create();
    virtual void destroy();
    virtual int getId() const;

    // Whether the English table has been installed as JUCE's current mappings.
    static bool isEnglishTableInstalled();
};
} // namespace VX::Lifecycle
