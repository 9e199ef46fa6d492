#pragma once

// Base of every interface registered with the InterfaceManager.
class Interfaceable
{
public:
    enum RunLevel
    {
        Unknown = 0,
        NotInitialized = 1,
        Initializing = 2,
        Running = 3,
        Shutdown = 4
    };

    virtual ~Interfaceable() = default;
    virtual void setRunLevel(RunLevel runLevel) = 0;
};

// Tag base naming the interface: every interface I derives from Interfaceable and InterfaceClass<I>.
template <typename I>
class InterfaceClass
{
};
