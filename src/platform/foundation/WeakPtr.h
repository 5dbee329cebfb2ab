#pragma once

#include <memory>

namespace zx {

template<typename T> class WeakPtrFactory;

// A handle on an object that may go before work started for it ends: the
// work holds the handle, never the object's address, and asks for the object
// only where the object lives (the main thread), so that the answer cannot
// change while it is used. Whether it is gone may be asked on any thread,
// for work that need not start once its owner went.
template<typename T> class WeakPtr {
public:
    WeakPtr() = default;

    // The object, or null once it went. On the owner's thread only.
    T* get() const
    {
        auto slot = m_slot.lock();
        return slot ? *slot : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Any thread.
    bool expired() const { return m_slot.expired(); }

private:
    friend class WeakPtrFactory<T>;
    explicit WeakPtr(std::weak_ptr<T* const> slot)
        : m_slot(std::move(slot))
    { }

    std::weak_ptr<T* const> m_slot;
};

} // namespace zx
