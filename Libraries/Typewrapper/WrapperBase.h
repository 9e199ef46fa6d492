#pragma once

#include "Typewrapper/TypewrapperLockGuard.h"
#include "Typewrapper/TypewrapperTypes.h"

namespace Ostrel::Typewrapper
{
// The value and default of a typed value constructed without an initial value. Specialise it for types whose
// default-constructed value is not the one wanted.
template <typename T>
struct DefaultValue
{
    static T make() { return T{}; }
};

// The polymorphic root of every typed value: the current value, the default it was initialised with, and
// whether it has been initialised. Every write is validated and bracketed by the write hooks, every read
// through get by the read hooks; a write asked to notify calls notifyChange after the bracket is closed.
template <typename T>
class WrapperBase
{
public:
    using ValueType = T;

    WrapperBase() = default;
    WrapperBase(const WrapperBase&) = default;
    WrapperBase& operator=(const WrapperBase&) = default;
    WrapperBase(WrapperBase&&) = default;
    virtual ~WrapperBase() = default;

    // set with SendNotification and the origin Assignment; the current value, changed or not.
    virtual const T& assign(const T& value)
    {
        set(value, NotificationOptions::SendNotification, ChangeOrigin::Assignment);
        return m_value;
    }

    virtual T get() const
    {
        lockRead();
        TypewrapperLockGuard closeRead([this] { unlockRead(); });
        return m_value;
    }

    // The stored value without the read hooks, for code that reads many values in a loop.
    virtual T& valueAccessor() { return m_value; }
    virtual const T& valueAccessor() const { return m_value; }

    virtual void lockWrite() {}
    virtual void unlockWrite() {}
    virtual void lockRead() const {}
    virtual void unlockRead() const {}

    virtual void notifyChange(int /*flags*/, int /*origin*/) {}
    virtual bool isValid(const T& /*value*/) const { return true; }

    // Stores a value the validation accepts and, when bit 0 of the flags is set, notifies. Equal values are
    // stored and notified again.
    bool set(T value, int flags, int origin)
    {
        if (!isValid(value))
            return false;
        {
            lockWrite();
            TypewrapperLockGuard closeWrite([this] { unlockWrite(); });
            m_value = std::move(value);
        }
        if ((flags & NotificationOptions::SendNotification) != 0)
            notifyChange(flags, origin);
        return true;
    }

    // The first initial value wins: later ones change nothing and answer false.
    bool setInitialValue(const T& value)
    {
        if (m_initialised)
            return false;
        lockWrite();
        TypewrapperLockGuard closeWrite([this] { unlockWrite(); });
        m_default_value = value;
        m_value = value;
        m_initialised = true;
        return true;
    }

    // Replaces the default alone: the value and the initialised flag stay. No validation, no notification.
    void setDefaultValue(const T& value)
    {
        lockWrite();
        TypewrapperLockGuard closeWrite([this] { unlockWrite(); });
        m_default_value = value;
    }

    const T& getDefaultValue() const { return m_default_value; }
    bool isInitialised() const { return m_initialised; }

protected:
    bool m_initialised = false;
    T m_default_value = DefaultValue<T>::make();
    T m_value = DefaultValue<T>::make();
};
} // namespace Ostrel::Typewrapper
