#pragma once

#include "platform/foundation/WeakPtr.h"

#include <memory>
#include <utility>

namespace zx {

// Gives out WeakPtrs to its owner, which holds the factory as its last field
// so that every handle goes empty before the rest of the owner is destroyed.
// A callback or a task that may outlive its owner holds a handle (or is
// wrapped with guard()), never the owner's address alone.
//
// An owner that is copied makes its own factory for the copy: the copy's
// handles are its own, and the original's do not follow it.
template<typename T> class WeakPtrFactory {
public:
    explicit WeakPtrFactory(T* owner)
        : m_slot(std::make_shared<T* const>(owner))
    { }
    ~WeakPtrFactory() = default;
    WeakPtrFactory(const WeakPtrFactory&) = delete;
    WeakPtrFactory& operator=(const WeakPtrFactory&) = delete;

    WeakPtr<T> weak() const { return WeakPtr<T>(m_slot); }

    // fn wrapped to run only while the owner lives and this factory has not
    // been invalidated since; its result is dropped. For callbacks that run
    // on the owner's thread (the main thread for views): the test and the
    // call are not one atomic step.
    template<typename F> auto guard(F fn) const
    {
        return [owner = weak(), fn = std::move(fn)](auto&&... args) mutable {
            if (!owner.expired())
                fn(std::forward<decltype(args)>(args)...);
        };
    }

    // Empties every handle given so far (work queued for them is dropped,
    // guarded callbacks do nothing); handles given afterwards work again.
    void invalidate() { m_slot = std::make_shared<T* const>(*m_slot); }

private:
    std::shared_ptr<T* const> m_slot;
};

} // namespace zx
