#pragma once

#include "Exception/OstrelException.h"
#include "InterfaceManagement/Interfaceable.h"
#include "Util/FunctionName.h"
#include "Util/TypeName.h"

#include <map>
#include <string>
#include <vector>

// Process-wide registry of the services, keyed by the interface's type name ("class VX::...").
// It never owns the objects. It changes only while components are created and destroyed on the
// message thread; in between every thread only reads it.
class InterfaceManager
{
public:
    template <typename I>
    static void setInterface(I* object)
    {
        auto key = Ostrel::Lib::Util::typeNameOf<I>();
        auto& interfaces = registry();
        if (interfaces.count(key) != 0)
            Ostrel::Lib::Exception::throwOstrelException(
                Ostrel::Lib::Exception::OstrelException(OSTREL_SOURCE_LOCATION(), "Interface already registered."));
        interfaces.emplace(std::move(key), static_cast<Interfaceable*>(object));
    }

    template <typename I>
    static bool removeInterface()
    {
        return registry().erase(Ostrel::Lib::Util::typeNameOf<I>()) > 0;
    }

    template <typename I>
    static I* getTypedInterface()
    {
        return dynamic_cast<I*>(getInterface(Ostrel::Lib::Util::typeNameOf<I>()));
    }

    static Interfaceable* getInterface(const std::string& key);
    static bool isInterfaceRegistered(const char* key);
    static bool isInterfaceRegistered(const std::string& key);

    template <typename I>
    static bool isInterfaceRegistered()
    {
        return isInterfaceRegistered(Ostrel::Lib::Util::typeNameOf<I>());
    }

    // Tells every registered object, in the byte-wise order of their type names.
    static void setRunLevel(Interfaceable::RunLevel runLevel);
    // The keys of the registered objects in the byte-wise order in which setRunLevel visits them.
    static std::vector<std::string> getKeys();
    // Drops every entry at once; the objects are not deleted.
    static void clear();

private:
    static std::map<std::string, Interfaceable*>& registry();
};
