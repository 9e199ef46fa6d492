/*
 * Creates the configuration component before each test and destroys it afterwards, so every test
 * starts with newly built items. The manager is reached through the interface registry, which ties
 * manager() to the time between SetUp and TearDown.
 */
#pragma once

#include "Infrastructure/ConfigManagement/VxComponent_ConfigManager.h"
#include "Infrastructure/ConfigManagement/VxConfigManager.h"
#include "InterfaceManagement/InterfaceManager.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

// The configuration component created for each test and destroyed after it.
class ConfigManagerFixture : public testing::Test
{
protected:
    void SetUp() override { m_component.create(); }
    void TearDown() override { m_component.destroy(); }

    static VX::Config::VxConfigManager& manager()
    {
        return *dynamic_cast<VX::Config::VxConfigManager*>(
            InterfaceManager::getTypedInterface<VX::Config::VxIConfigManager>());
    }

    // Declared before the component, so it is constructed first and destroyed last.
    Quorvin::Test::LogCapture m_log;
    VX::Lifecycle::VxComponent_ConfigManager m_component;
};
