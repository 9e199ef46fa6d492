#pragma once

#include "Components/TextTranslationHandler/VxComponent_TextTranslationHandler.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

// Runs each test with the translation component created, as the components factory would.
class TextTranslationFixture : public testing::Test
{
protected:
    void SetUp() override { m_component.create(); }
    void TearDown() override { m_component.destroy(); }

    VX::Lifecycle::VxComponent_TextTranslationHandler m_component;
    Quorvin::Test::LogCapture m_capture;
};
