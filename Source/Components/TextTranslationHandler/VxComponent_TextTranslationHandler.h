#pragma once

#include "Infrastructure/Lifecycle/VxComponentBase.h"

namespace VX::Lifecycle
{
// Lifecycle component 6: installs the English text table once per process and publishes the
// translation handler under VxITextTranslationHandler.
class VxComponent_TextTranslationHandler : public VxComponentBase
{
public:
    void create() override;
    void destroy() override;
    VxComponentId getComponentId() const override { return VxComponentId::TextTranslationHandler; }

    // Whether the English table has been installed as JUCE's current mappings.
    static bool isEnglishTableInstalled();
    // Starts reading the English table on a thread of its own, so that the start-up goes on meanwhile; create
    // installs what was read. Without it, create reads the table itself. Message thread only.
    static void prepareEnglishTable();
};
} // namespace VX::Lifecycle
