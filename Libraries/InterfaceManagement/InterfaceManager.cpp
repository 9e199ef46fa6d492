/*
 * Keeps one sorted map from type name to object pointer, which the lookups, the run-level
 * broadcast and the typed templates of the header share.
 */
#include "InterfaceManagement/InterfaceManager.h"

std::map<std::string, Interfaceable*>& InterfaceManager::registry()
{
    // Created on first use, so it exists even for callers that run during static initialisation.
    static std::map<std::string, Interfaceable*> interfaces;
    return interfaces;
}

Interfaceable* InterfaceManager::getInterface(const std::string& key)
{
    const auto& interfaces = registry();
    const auto found = interfaces.find(key);
    if (found == interfaces.end())
        Ostrel::Lib::Exception::throwOstrelException(
            Ostrel::Lib::Exception::OstrelException(OSTREL_SOURCE_LOCATION(), "Interface not found: " + key));
    return found->second;
}

bool InterfaceManager::isInterfaceRegistered(const char* key)
{
    return registry().count(key) != 0;
}

bool InterfaceManager::isInterfaceRegistered(const std::string& key)
{
    return registry().count(key) != 0;
}

void InterfaceManager::setRunLevel(Interfaceable::RunLevel runLevel)
{
    // An object must not remove its own entry from within this call, since that would invalidate
    // the loop's iterator.
    for (const auto& [key, object] : registry())
        object->setRunLevel(runLevel);
}

std::vector<std::string> InterfaceManager::getKeys()
{
    std::vector<std::string> keys;
    for (const auto& entry : registry())
        keys.push_back(entry.first);
    return keys;
}

void InterfaceManager::clear()
{
    registry().clear();
}
